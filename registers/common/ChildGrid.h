#pragma once
#include "registers/common/DialogPattern.h"
#include "registers/common/ListStatement.h"
#include <QtCore/QMetaObject>
#include <QtCore/QStringList>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

class QGroupBox;
class QLabel;
class QStatusBar;
class QWidget;
class TDataSet;
class TDbGridQPL;
class TDialogForm;
class TForm;
class TIBQuery;
class TIBTransaction;
class TToolButton;

// What a child grid needs of the dialog it sits in: the transaction its
// rows are read and written on, the key of the owner row (0 while there is
// none) and the working year handed to the child dialogs. One flag, shared
// by all child grids of the owner, says a child dialog is running.
class TChildGridOwner {
public:
  virtual ~TChildGridOwner() = default;
  virtual TIBTransaction& ChildTransaction() const = 0;
  virtual int ChildOwnerKey() const = 0;
  virtual quint16 ChildYear() const = 0;
  // Where a child grid keeps what was typed in its rows; an owner whose row
  // cannot be made again keeps nothing.
  virtual void KeepTyped(TTypedChildRows&) {}

  bool childDialogRunning = false;
};

// A register dialog (`TDialogForm`) as the owner of child grids: its
// transaction `dlg.ibt1`, its key `Jedin` and its year `dlg.Rok`.
class TDialogChildOwner : public TChildGridOwner {
public:
  explicit TDialogChildOwner(TDialogForm& dialog) : dialog_(dialog) {}
  TIBTransaction& ChildTransaction() const override;
  int ChildOwnerKey() const override;
  quint16 ChildYear() const override;
  void KeepTyped(TTypedChildRows& rows) override;

private:
  TDialogForm& dialog_;
};

// The rows of a child table inside an owner dialog: a group box with a tool
// bar (add, edit, delete, refresh) over a grid, the child's own small dialog
// for add and edit (each save commits at once), deletes of the marked rows,
// the keys P/F2, O/F4/Enter, Delete/F8 and R, and an add started when the
// user enters the grid while it is empty (a click, Tab, Enter from the field
// before: the grid's OnEnter). The focus coming back to the empty grid (a
// child dialog cancelled, the last row deleted, the window activated again)
// starts nothing: the user would otherwise meet the add dialog again at
// every cancel.
//
// `statement` reads the children of the owner bound as :JEDIN, with the
// child's key as JEDIN, and renders the grid's order. `createDialog` makes the child
// dialog (a `TDialogForm`) and `tieToOwner` hands it the owner's key before
// every pass. The register adds its columns to `grid` after `Build`.
//
// Each row the child dialog saves is kept as it wrote it, for as long as the
// grid lists it, and written again through that dialog when the owner's row
// went with it (TTypedChildRows).
class TChildGrid : public TTypedChildRows {
public:
  TChildGrid(TChildGridOwner& owner, QString table, TListStatement statement,
             std::function<std::unique_ptr<TForm>()> createDialog, std::function<void(TForm&, int)> tieToOwner);
  ~TChildGrid() override;
  TChildGrid(const TChildGrid&) = delete;
  TChildGrid& operator=(const TChildGrid&) = delete;

  // Makes the box inside `parent`: tool bar `barName`, buttons btnPridaj,
  // btnOprav, btnVymaz and btnRefresh, grid gr and query ib, each name
  // followed by `suffix`.
  QGroupBox* Build(QWidget& parent, const QString& caption, const QString& boxName, const QString& barName,
                   const QString& suffix);

  // A status bar `name` under the grid with one label per element of
  // `panels` (the owner's totals); after `Build`.
  QStatusBar* AddStatusBar(const QString& name, std::span<QLabel*> panels);

  TToolButton *add = nullptr, *edit = nullptr, *del = nullptr, *refresh = nullptr;
  TDbGridQPL* grid = nullptr;
  TIBQuery* query = nullptr;
  // Asked before a delete; false keeps the rows.
  std::function<bool()> BeforeDelete;
  // Called after rows were deleted (each delete commits at once).
  std::function<void()> AfterDelete;
  // After each refresh opened the rows, before the kept row is located
  // (totals the owner shows).
  std::function<void()> AfterOpen;
  // Binds the select's values beyond :JEDIN (a price the owner shows).
  std::function<void(TIBQuery&)> BindParams;

  void Refresh();
  void Add();
  void Edit();
  void Delete();
  // The keys a delete would take: the marked rows, else the current one.
  QList<int> Doomed() const;
  void KeyDown(int& key, Qt::KeyboardModifiers modifiers);

  void ForgetTyped() override;
  void SetTypedAside() override;
  QStringList WriteTypedAgain() override;

private:
  void Entered();
  // After each pass of a child dialog: the row it saved, as it wrote it.
  void KeepWritten(TDialogPattern& pattern);
  // The kept rows the refreshed list no longer holds (deleted) are let go.
  void ForgetUnlisted();
  // What a kept row was, as its child dialog shows it, for the user.
  static QString TypedText(const TDialogPattern& pattern);

  TChildGridOwner& owner_;
  QString table_;
  TListStatement statement_;
  std::function<std::unique_ptr<TForm>()> createDialog_;
  std::function<void(TForm&, int)> tieToOwner_;
  QMetaObject::Connection enterWatch_;
  // A row as its child dialog wrote it, and what the dialog showed of it then.
  struct TTypedRow {
    std::unique_ptr<TDataSet> Row;
    QString Text;
  };
  // By key, in the order they were entered.
  std::map<int, TTypedRow> typed_;
  std::vector<TTypedRow> setAside_;
};
