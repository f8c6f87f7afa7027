#pragma once
#include "core/ui/Form.h"

class TrpSyntaxMemo;
class TrpSpeedButton;

// The SQL editor of a query: open and save the text to a file, cut, copy,
// paste, the SQL builder (which has no action), cancel and OK above the
// syntax memo in SQL colouring and the script font of the designer options.
// Ctrl+Enter closes with OK, Esc in the memo with cancel.
class TrpDBSQLEditorForm : public TForm {
  Q_OBJECT
public:
  explicit TrpDBSQLEditorForm(QWidget* parent = nullptr);

  TrpSyntaxMemo* Memo = nullptr;

  // Shows the form over the lines; true (the lines replaced by the memo's) after OK.
  static bool Edit(QStringList& lines);

protected:
  bool FormKeyDown(QKeyEvent* event) override;
  // OK, by any way, refuses a character the template cannot hold.
  void FormCloseQuery(bool& canClose) override;

private:
  void LoadFromFile();
  void SaveToFile();
};
