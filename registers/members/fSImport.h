#pragma once
#include "core/ui/Form.h"
#include <QtCore/QDate>
#include <QtCore/QVariantMap>
#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QRadioButton;
class TIBCheckBox;
class TIBDatabase;
class TIBEdit;
class TIBQuery;
class TIBTransaction;
class TQPLBtn;
class TUxFormPlacement;
class TXbTable;

// One member read from a source record: its record number, the name the
// progress list shows and the values of the member's row.
struct TImportedMember {
  int RecNo = 0;
  QString Name;
  QVariantMap Values;
};

// The member import: reads the dBASE member file of one of two older
// member-keeping programs whole and inserts every record as a new member,
// optionally after emptying the member register, all in one transaction. A
// file that cannot be read whole (a copy cut short, its memo file missing,
// text in a code page the program cannot read, a value that is no value of
// its field, a text the register cannot hold whole) changes nothing; a failure of the database leaves the register
// as it was. The key generator is never lowered.
class TfrmSImport : public TForm {
  Q_OBJECT
public:
  // Works on the given connection (the main connection when null).
  explicit TfrmSImport(QWidget* owner = nullptr, TIBDatabase* database = nullptr);

  void eDBFileButtonClick();
  void btnZapisClick();
  void btnNezapisClick() { SetModalResult(mrCancel); }
  // Adds the lines to the progress list at once and shows the last: the
  // list is laid out once for them, not once a line.
  void Log(const QStringList& lines);

  // The source layout: 0 the member file "Clezk<organisation>.dbf", 1 "Clen.dbf".
  int SoftwareIndex() const;
  void SetSoftwareIndex(int index);

  // The birth date in a Slovak birth number ("YYMMDD/SSSS"); an invalid date
  // when the number has none. Ten digits mean 1954-2053, nine digits the
  // 1900s, six digits without the rest the last hundred years up to
  // `currentYear`; women's months (+50) and the spare months (+20, +70) count
  // as their month.
  static QDate RodneCisloToDate(const QString& number, int currentYear = QDate::currentDate().year());

  // Asks for the file to import, starting at `current`; empty when cancelled.
  // Tests replace it.
  static std::function<QString(QWidget* owner, const QString& current)> AskFileName;

  QGroupBox* rgpSoftware;
  QRadioButton *rbClezk, *rbClen;
  TIBEdit* eDBFile;
  TIBCheckBox* eVymazatClenov;
  // What the user is told of single records (values the register cannot
  // hold); the members added are counted in pbProgress, and lblProgress
  // names the record being added.
  QListWidget* lbProgress;
  QProgressBar* pbProgress;
  QLabel* lblProgress;
  TQPLBtn *btnZapis, *btnNezapis;
  TIBTransaction* ibt1;
  TIBQuery* ib1;
  TUxFormPlacement* fp;

protected:
  void FormShow() override;
  bool FormKeyDown(QKeyEvent* event) override;

private:
  // Opens the file and checks that it has every field the layout reads, text
  // the program can read and every record and memo value its header and
  // records name; false (and the user told why) when it cannot be imported.
  bool OpenSource(TXbTable& source, const QString& path);
  // The message naming the first field of the layout the file lacks; empty when none.
  QString MissingField(TXbTable& source, const QString& path) const;
  // Every member of the file; none (and the user told why) when a record cannot be read.
  std::optional<QList<TImportedMember>> ReadMembers(TXbTable& source, const QString& path) const;
  // Whether the register can hold every text of the members whole; when
  // not, the user is told why and the progress list names every such text.
  bool KeptWhole(const QList<TImportedMember>& members, const QString& path);
  void InsertMembers(const QList<TImportedMember>& members);
  // Shows that `added` of the members are in the register, the last of them
  // `member`, and lets pending events run.
  void ShowAdded(int added, const TImportedMember& member);
  // Raises the key generator to the register's highest key when it lags
  // behind; false (the user told why) when the database refused.
  bool KeepKeysAboveRegister();

  TIBDatabase* database_;
};

// Registers the dialog for the main window's "Importovanie údajov".
void RegisterMemberImport();
