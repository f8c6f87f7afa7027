/*
 * Imports members from a dBASE file in one of two source layouts into the members register, chosen
 * by the radio buttons (0 Clezk, 1 Clen). btnZapisClick drives the order. It checks the path, then
 * OpenSource opens the file and checks its fields, language driver and completeness. ReadMembers
 * reads every record into TImportedMember values through ZelvarMember or KlemoroMember. KeptWhole
 * checks that every text fits the register's columns, and KeepKeysAboveRegister raises the key
 * generator. Finally one unit of work on ibt1 optionally deletes all members and inserts the read
 * ones. Every step before that unit of work stops with a message and changes nothing.
 */
#include "registers/members/fSImport.h"
#include "controls/DisabledDuringStep.h"
#include "controls/IBCheckBox.h"
#include "controls/IBEdit.h"
#include "controls/QPLBtn.h"
#include "controls/UxPlacemnt.h"
#include "core/CodePage1250.h"
#include "core/SingleByteCodePage.h"
#include "core/ui/FileDialog.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/UnitOfWork.h"
#include "dbase/xb_codepages.h"
#include "dbase/xb_file.h"
#include "dbase/xbtable.h"
#include "forms/AppContext.h"
#include "forms/DatabaseErrorDialog.h"
#include "forms/FormRegistry.h"
#include "platform/MessageDialogs.h"
#include "platform/base/Volumes.h"
#include "registers/common/DialogInputs.h"
#include "registers/members/MemberRows.h"
#include "util/RtStrUtils.h"
#include "util/UxStrUtils.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <optional>

namespace {

// The fields each source layout reads.
const char* const kClezkFields[] = {"MENO",    "ULICA",    "MESTO",   "PSC",      "DAT_NAR", "CLCIS", "CLEN_OD_R",
                                    "BRIGPOV", "PROFESIA", "TELEFON", "POZNAMKA", "STRYL",   "OBVOD"};
// Each reader uses exactly the fields of its list. A field newly read in ZelvarMember or
// KlemoroMember must be added here too, so that MissingField rejects a file lacking it before any
// record is read.
const char* const kClenFields[] = {"TITUL",  "MENO",  "PRIEZ", "ULICA", "MESTO", "PSC", "RODCIS",
                                   "CISLEG", "VSTUP", "SKOL",  "SDAT",  "OSLOB", "ZAR", "ZAM",
                                   "CT1",    "CT2",   "CT3",   "POZ",   "COP"};

// The register's text columns the import fills: as the member card names
// them, and where each comes from in a record of each layout (none: not filled).
struct TImportedText {
  // Key into both TImportedMember::Values and the column widths read from the register.
  const char* column;
  // The label shown in messages, together with the source text of the layout in use.
  const char* label;
  // Null means this layout does not fill the column, and TextsNotKeptWhole then skips it.
  const char* clezkSource;
  const char* clenSource;
};
// Only these text columns are checked for fit. Within one record, problems are reported in this
// order.
const TImportedText kImportedTexts[] = {
    {"TITUL", "Titul", "pole MENO od tretieho slova", "pole TITUL"},
    {"MENO", "Meno", "pole MENO, druhé slovo", "pole MENO"},
    {"PRIEZVISKO", "Priezvisko", "pole MENO, prvé slovo", "pole PRIEZ"},
    {"ULICA", "Ulica", "pole ULICA", "pole ULICA"},
    {"MESTO", "Mesto", "pole MESTO", "pole MESTO"},
    {"PSC", "PSČ", "pole PSC bez medzier", "pole PSC bez medzier"},
    {"CISLO_LEGITIMACIE", "Číslo členskej legitimácie", "pole CLCIS", "pole CISLEG"},
    {"PRACOVNE_ZARADENIE", "Pracovné zaradenie", nullptr, "pole ZAR"},
    {"POVOLANIE", "Povolanie", "pole PROFESIA", "pole ZAM"},
    {"TELEFON", "Telefón", "pole TELEFON", "polia CT1 a CT2"},
    {"POZNAMKA", "Poznámka", "polia POZNAMKA a STRYL", "polia POZ, COP a CT3"},
};

// The current record of the source, read field by field; a value that cannot
// be read names its field.
class TSourceRecord {
public:
  // Holds a reference only: the table must outlive the object, and each read takes whatever record
  // the table is on at that moment.
  explicit TSourceRecord(TXbTable& table) : table_(table) {}

  QString Text(const char* name) const {
    // Every accessor goes through Read, so a failure names the field.
    return Read(name, [](const TField& f) { return f.AsString(); });
  }
  int Integer(const char* name) const {
    return Read(name, [](const TField& f) { return f.AsInteger(); });
  }
  bool Flag(const char* name) const {
    return Read(name, [](const TField& f) { return f.AsBoolean(); });
  }
  // A date, or Null for an empty or impossible one.
  QVariant Date(const char* name) const {
    return Read(name, [](const TField& f) {
      // A null field gives a null QVariant without attempting a conversion.
      if (f.IsNull()) return QVariant();
      QDate date;
      try {
        // Unlike Text, Integer and Flag, a conversion error here is swallowed and becomes Null, so
        // a bad date does not stop the import.
        date = DateTime::ToDate(f.AsDateTime());
      } catch (const EDataSetError&) {
        return QVariant(); // a text that is no date
      }
      // A date not after QDate(1899, 12, 30) also counts as impossible and gives Null.
      return date.isValid() && date > QDate(1899, 12, 30) ? QVariant(date) : QVariant();
    });
  }

private:
  template <class Reader>
  auto Read(const char* name, Reader read) const -> decltype(read(std::declval<const TField&>())) {
    // FieldByName is outside the try. Only errors from the read itself are rethrown with the field
    // name prefixed, e.g. "Pole CT2: …".
    const TField& field = table_.FieldByName(QLatin1String(name));
    try {
      return read(field);
    } catch (const EDataSetError& e) {
      throw EDataSetError(QStringLiteral("Pole %1: %2").arg(QLatin1String(name), e.Message()));
    }
  }

  TXbTable& table_;
};

// "text" + CR LF + "addition" when the addition is not blank.
QString WithLine(const QString& text, const QString& addition) {
  // Only the addition is trimmed and tested. WithLine("a", " b ") gives "a\r\nb", while
  // WithLine("a", "  ") gives "a" unchanged.
  return addition.trimmed().isEmpty() ? text : text + QStringLiteral("\r\n") + addition.trimmed();
}

// Layout 0 (Clezk). MENO holds the surname, then the first name, then any title words. For "A B
// Ing. PhD." this gives surname "A", first name "B" and title "Ing. PhD.".
TImportedMember ZelvarMember(TXbTable& source) {
  const TSourceRecord record(source);
  const QString name = record.Text("MENO");
  const TCharSet blank(QStringLiteral(" "));
  QString surname = WordByIndex(1, name, blank).trimmed();
  // The surname is upper-cased only under the PRIEZVISKA_VELKYMI setting. The record's display
  // name keeps MENO as written.
  if (ProgramSettings.PRIEZVISKA_VELKYMI) surname = surname.toUpper();
  // The title is the rest of the name, so that a title of two words ("Ing. PhD.") is kept whole.
  const int titleStart = WordStart(3, name, blank);
  // The one join year fills both VSTUP_JUX and VSTUP_ZO.
  const int joined = record.Integer("CLEN_OD_R");
  // RecNo and the display name identify the record in later progress and error messages.
  return {source.RecNo(),
          name,
          {
              {QStringLiteral("TITUL"), titleStart > 0 ? name.mid(titleStart - 1).trimmed() : QString()},
              {QStringLiteral("MENO"), WordByIndex(2, name, blank).trimmed()},
              {QStringLiteral("PRIEZVISKO"), surname},
              {QStringLiteral("ULICA"), record.Text("ULICA")},
              {QStringLiteral("MESTO"), record.Text("MESTO")},
              {QStringLiteral("PSC"), RemoveCharsOfSet(record.Text("PSC"), u" ")},
              {QStringLiteral("DATUM_NARODENIA"), record.Date("DAT_NAR")},
              {QStringLiteral("CISLO_LEGITIMACIE"), record.Text("CLCIS").trimmed()},
              {QStringLiteral("VSTUP_JUX"), joined},
              {QStringLiteral("VSTUP_ZO"), joined},
              {QStringLiteral("SKOLENIE_USKUTOCNENE"), 0},
              {QStringLiteral("SKOLENIE_DATUM"), QVariant()},
              {QStringLiteral("BRIGADA_VYZADOVAT"), record.Flag("BRIGPOV") ? 1 : 0},
              {QStringLiteral("PRACOVNE_ZARADENIE"), QVariant()},
              {QStringLiteral("POVOLANIE"), record.Text("PROFESIA")},
              {QStringLiteral("TELEFON"), record.Text("TELEFON")},
              {QStringLiteral("POZNAMKA"), WithLine(record.Text("POZNAMKA"), record.Text("STRYL"))},
              {QStringLiteral("CLEN_OBO"), record.Integer("OBVOD")},
          }};
}

// Layout 1 (Clen): title, first name and surname come from separate fields, so no splitting is
// needed.
TImportedMember KlemoroMember(TXbTable& source) {
  const TSourceRecord record(source);
  const QString title = record.Text("TITUL"), firstName = record.Text("MENO"), surnameText = record.Text("PRIEZ");
  QString surname = surnameText;
  if (ProgramSettings.PRIEZVISKA_VELKYMI) surname = surname.toUpper();
  QString phone;
  // With CT1 "02" and CT2 1234 the phone is "02/1234"; with CT1 blank it is just "1234". CT1 is
  // tested trimmed but appended as read.
  if (!record.Text("CT1").trimmed().isEmpty()) phone = record.Text("CT1") + QLatin1Char('/');
  if (const int extension = record.Integer("CT2"); extension != 0) phone += QString::number(extension);
  // The note is POZ, then a line "Číslo OP: " + COP, then a line "telefón: " + CT3, each line
  // added only when its field is not blank.
  QString note = record.Text("POZ");
  note = WithLine(note, record.Text("COP").trimmed().isEmpty() ? QString()
                                                               : QStringLiteral("Číslo OP: ") + record.Text("COP"));
  note = WithLine(note, record.Text("CT3").trimmed().isEmpty() ? QString()
                                                               : QStringLiteral("telefón: ") + record.Text("CT3"));
  // Any non-empty SKOL, even spaces alone, counts as training done, and only then is SDAT read as
  // its date.
  const bool trained = !record.Text("SKOL").isEmpty();
  // An invalid result, from a malformed or impossible number, stores Null as the birth date.
  const QDate born = TfrmSImport::RodneCisloToDate(record.Text("RODCIS"));
  const int joined = record.Integer("VSTUP");
  // The display name joins title, first name and surname with spaces and trims it, so a missing
  // title leaves no leading space.
  return {source.RecNo(),
          QStringList{title, firstName, surnameText}.join(QLatin1Char(' ')).trimmed(),
          {
              {QStringLiteral("TITUL"), title},
              {QStringLiteral("MENO"), firstName},
              {QStringLiteral("PRIEZVISKO"), surname},
              {QStringLiteral("ULICA"), record.Text("ULICA")},
              {QStringLiteral("MESTO"), record.Text("MESTO")},
              {QStringLiteral("PSC"), RemoveCharsOfSet(record.Text("PSC"), u" ")},
              {QStringLiteral("DATUM_NARODENIA"), born.isValid() ? QVariant(born) : QVariant()},
              {QStringLiteral("CISLO_LEGITIMACIE"), record.Text("CISLEG").trimmed()},
              {QStringLiteral("VSTUP_JUX"), joined},
              {QStringLiteral("VSTUP_ZO"), joined},
              {QStringLiteral("SKOLENIE_USKUTOCNENE"), trained ? 1 : 0},
              {QStringLiteral("SKOLENIE_DATUM"), trained ? record.Date("SDAT") : QVariant()},
              {QStringLiteral("BRIGADA_VYZADOVAT"), record.Text("OSLOB").isEmpty() ? 1 : 0},
              {QStringLiteral("PRACOVNE_ZARADENIE"), record.Text("ZAR")},
              {QStringLiteral("POVOLANIE"), record.Text("ZAM")},
              {QStringLiteral("TELEFON"), phone},
              {QStringLiteral("POZNAMKA"), note},
              {QStringLiteral("CLEN_OBO"), 0},
          }};
}

// Why the register cannot hold the text whole: a character the database's
// code page lacks, or more characters than its column (`width`, 0 for a
// note: no limit) holds. Empty when it can.
QString NotKeptWhole(const TImportedText& text, const char* source, const QString& value, int width) {
  // E.g. "Meno (pole MENO)", which starts each message.
  const QString field = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(text.label), QString::fromUtf8(source));
  // The code page is checked first, so a value that is both too long and holds an unencodable
  // character reports only the character.
  if (const qsizetype bad = Cp1250::FirstUnencodable(value); bad >= 0)
    return QStringLiteral("%1 obsahuje znak %2, ktorý číselník členov neuchová.")
        .arg(field, TSingleByteCodePage::CharacterName(value, bad));
  // Width 0 means no limit; widths.value also gives 0 for a column missing from the map.
  if (width > 0 && value.size() > width)
    return QStringLiteral("%1 „%2“ má %3 znakov, číselník členov ich uchová najviac %4.")
        .arg(field, value, QString::number(value.size()), QString::number(width));
  return {};
}

// Every text of the members that the register, whose text columns hold
// `widths` characters, cannot hold whole: each named by its record, member,
// field and value.
QStringList TextsNotKeptWhole(const QList<TImportedMember>& members, const QHash<QString, int>& widths, int layout) {
  QStringList problems;
  for (const TImportedMember& member : members)
    for (const TImportedText& text : kImportedTexts) {
      // Layout 0 picks the Clezk sources; any other value picks the Clen sources, matching
      // SoftwareIndex.
      const char* source = layout == 0 ? text.clezkSource : text.clenSource;
      const QString column = QLatin1String(text.column);
      // A missing key gives an invalid QVariant, which counts as null, so unfilled and Null values
      // are both skipped.
      if (!source || member.Values.value(column).isNull()) continue;
      if (const QString problem =
              NotKeptWhole(text, source, member.Values.value(column).toString(), widths.value(column));
          !problem.isEmpty())
        problems << QStringLiteral("Záznam č. %1 (%2): %3").arg(QString::number(member.RecNo), member.Name, problem);
    }
  return problems;
}

// Why the file's text cannot be read: its language driver names a code page
// the program has no table of, or is one it does not know. Empty when the
// text can be read.
QString UnreadableLanguage(const TXbFile& file, const QString& path) {
  // A file naming neither a language id nor a code page is read with CodePageWithoutDriver, set in
  // OpenSource, so it passes.
  const bool named = file.LanguageId() != 0 || file.FileCodePage != 0;
  if (!named || XbCodePages::IsKnown(file.FileCodePage)) return {};
  // dBASE 7 files give the driver by name. Others show the language id as two upper-case hex
  // digits: id 1 shows as "0x01".
  const QString driver =
      file.Format() == TableFormat::Dbase7
          ? file.LanguageDriverName()
          : QStringLiteral("0x") + QString::number(file.LanguageId(), 16).rightJustified(2, u'0').toUpper();
  // A code page number is shown when there is one; otherwise the message says the driver is
  // unknown.
  const QString codePage = file.FileCodePage != 0 ? QStringLiteral(" (kódová stránka %1)").arg(file.FileCodePage)
                                                  : QStringLiteral(", ktorý program nepozná");
  return QStringLiteral("Súbor %1 má jazykový ovládač %2%3; jeho text program nevie prečítať.")
      .arg(path, driver, codePage);
}

QString AskImportFileName(QWidget* owner, const QString& current) {
  TFileDialog dialog(owner, QStringLiteral("Zvoľte databázový súbor k importu..."));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QStringLiteral("databázy členov (Cle*.dbf)"), QStringLiteral("databázový súbor DBF (*.dbf)"),
                         QStringLiteral("všetky súbory (*)")});
  dialog.StartIn(current); // none typed yet: the folder last used
  // With nothing typed yet, the Clezk name pattern is preselected.
  if (current.isEmpty()) dialog.selectFile(QStringLiteral("Cle*.dbf"));
  // A cancelled dialog returns an empty string, which eDBFileButtonClick ignores.
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.Chosen();
}

} // namespace

// A replaceable static function object. eDBFileButtonClick always calls through it, so the chooser
// can be swapped without touching the form.
std::function<QString(QWidget*, const QString&)> TfrmSImport::AskFileName = AskImportFileName;

TfrmSImport::TfrmSImport(QWidget* owner, TIBDatabase* database)
    : TForm(owner), database_(database ? database : MainDatabase()) {
  setObjectName(QStringLiteral("frmSImport"));
  SetCaption(QStringLiteral("Importovanie členskej základne z iných programov"));
  SetKeyPreview(true);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // ibt1 and ib1 carry the import's unit of work. KeptWhole and KeepKeysAboveRegister run in
  // transactions of their own.
  ibt1 = new TIBTransaction(database_, TIBTransactionKind::ReadCommitted, this);
  ibt1->setObjectName(QStringLiteral("ibt1"));
  ib1 = new TIBQuery(this);
  ib1->setObjectName(QStringLiteral("ib1"));
  ib1->SetDatabase(database_);
  ib1->SetTransaction(ibt1);
  fp = new TUxFormPlacement(this);
  // Only the window position is remembered, and it is kept in the registry.
  fp->SetOptions(fpPosition);
  fp->SetUseRegistry(true);

  rgpSoftware = new QGroupBox(QStringLiteral(" Importovať z programu: "), this);
  rgpSoftware->setObjectName(QStringLiteral("rgpSoftware"));
  rbClezk = new QRadioButton(QStringLiteral("členská databáza Clezk<číslo ZO>.dbf (napr. Clezk425.dbf)"), rgpSoftware);
  rbClen = new QRadioButton(QStringLiteral("členská databáza Clen.dbf"), rgpSoftware);
  // Clezk, index 0, is preselected.
  rbClezk->setChecked(true);
  auto* radios = new QVBoxLayout(rgpSoftware);
  radios->addWidget(rbClezk);
  radios->addWidget(rbClen);

  eDBFile = new TIBEdit(this);
  eDBFile->setObjectName(QStringLiteral("eDBFile"));
  // Required lets CheckRequiredInputs refuse an empty path.
  eDBFile->SetRequired(true);
  eDBFile->SetButtonVisible(true);
  eDBFile->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  eDBFile->setMinimumWidth(420);
  connect(eDBFile, &TIBEdit::OnButtonClick, this, &TfrmSImport::eDBFileButtonClick);

  eVymazatClenov =
      new TIBCheckBox(QStringLiteral("Pred importom vymazať číselník členov? (POUŽÍVAŤ OBZLÁŠŤ OPATRNE)"), this);
  eVymazatClenov->setObjectName(QStringLiteral("eVymazatClenov"));
  QFont bold = eVymazatClenov->font();
  bold.setBold(true);
  eVymazatClenov->setFont(bold);
  eVymazatClenov->setStyleSheet(QStringLiteral("color: red"));

  auto* progress = new QGroupBox(QStringLiteral(" Priebeh importovania: "), this);
  pbProgress = new QProgressBar(progress);
  pbProgress->setObjectName(QStringLiteral("pbProgress"));
  pbProgress->setFormat(QStringLiteral("%v z %m"));
  pbProgress->setTextVisible(false); // no count until an import runs
  lblProgress = new QLabel(progress);
  lblProgress->setObjectName(QStringLiteral("lblProgress"));
  // A long name is cut, not the fixed-size dialog widened while it imports.
  lblProgress->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lbProgress = new QListWidget(progress);
  lbProgress->setObjectName(QStringLiteral("lbProgress"));
  lbProgress->setFocusPolicy(Qt::NoFocus);
  lbProgress->setMinimumHeight(200);
  auto* progressLayout = new QVBoxLayout(progress);
  progressLayout->addWidget(pbProgress);
  progressLayout->addWidget(lblProgress);
  progressLayout->addWidget(lbProgress);

  btnZapis = new TQPLBtn(QStringLiteral(" &OK"), this);
  btnZapis->setObjectName(QStringLiteral("btnZapis"));
  btnZapis->SetImages(ImageList16());
  btnZapis->SetImageIndex(1);
  btnNezapis = new TQPLBtn(QStringLiteral("&Nevykonaj"), this);
  btnNezapis->setObjectName(QStringLiteral("btnNezapis"));
  btnNezapis->SetImages(ImageList16());
  btnNezapis->SetImageIndex(2);
  btnNezapis->SetCancel(true);
  connect(btnZapis, &QPushButton::clicked, this, &TfrmSImport::btnZapisClick);
  connect(btnNezapis, &QPushButton::clicked, this, &TfrmSImport::btnNezapisClick);

  auto* file = new QFormLayout;
  file->addRow(QStringLiteral("Databázový súbor:"), eDBFile);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnZapis);
  buttons->addWidget(btnNezapis);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rgpSoftware);
  layout->addLayout(file);
  layout->addWidget(eVymazatClenov);
  layout->addWidget(progress, 1);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed border, as the dialog was designed
  setTabOrder(rbClezk, rbClen);
  setTabOrder(rbClen, eDBFile);
  setTabOrder(eDBFile, eVymazatClenov);
  setTabOrder(eVymazatClenov, btnZapis);
  setTabOrder(btnZapis, btnNezapis);
}

// 0 for Clezk, 1 for Clen. SetSoftwareIndex checks Clezk for any index other than 1.
int TfrmSImport::SoftwareIndex() const { return rbClen->isChecked() ? 1 : 0; }

void TfrmSImport::SetSoftwareIndex(int index) { (index == 1 ? rbClen : rbClezk)->setChecked(true); }

void TfrmSImport::FormShow() { (SoftwareIndex() == 1 ? rbClen : rbClezk)->setFocus(); }

bool TfrmSImport::FormKeyDown(QKeyEvent* event) {
  // The cancel action closes with mrCancel; the save action runs exactly what the OK button does.
  return SaveCancelKeyDown(
      event, [this] { SetModalResult(mrCancel); }, [this] { btnZapisClick(); });
}

void TfrmSImport::eDBFileButtonClick() {
  const QString chosen = AskFileName(this, eDBFile->text());
  // The text is left unchanged when the dialog is cancelled.
  if (!chosen.isEmpty()) eDBFile->setText(QDir::toNativeSeparators(chosen));
}

void TfrmSImport::Log(const QStringList& lines) {
  lbProgress->addItems(lines);
  // Selecting the last row scrolls to the newest lines. The repaint shows them at once, as Log
  // runs inside the click handler.
  lbProgress->setCurrentRow(lbProgress->count() - 1);
  lbProgress->repaint();
}

void TfrmSImport::ShowAdded(int added, const TImportedMember& member) {
  pbProgress->setValue(added);
  lblProgress->setText(QStringLiteral("Pridávam záznam č. %1 --- %2").arg(member.RecNo).arg(member.Name));
  // Lets the bar and label paint during the insert loop, which does not return to the event loop.
  QCoreApplication::processEvents();
}

void TfrmSImport::btnZapisClick() {
  // A true result means a required input is missing, and the import stops.
  if (CheckRequiredInputs(*this)) return;
  const QString path = eDBFile->text().trimmed();
  // The drive holding the path must answer first; otherwise the given caption is used and nothing
  // happens.
  if (!DriveAnswers(path, QStringLiteral("Import zo súboru %1 sa teraz nedá vykonať").arg(path))) return;
  if (!QFileInfo(path).isFile()) {
    MessageDlg(QStringLiteral("Importovaný súbor sa v zadanej ceste nenachádza. Import nebude vykonaný."),
               TMsgDlgType::Warning, mbOK);
    return;
  }
  // Held until the handler returns, on every path out.
  const TDisabledDuringStep disabled(this);
  // Output of any earlier run is cleared before this one starts.
  lbProgress->clear();
  pbProgress->reset();
  pbProgress->setTextVisible(false);
  lblProgress->clear();
  QCoreApplication::processEvents();

  // The whole file is read before the register is touched: a file that
  // cannot be read whole changes nothing.
  TXbTable source(this);
  source.setObjectName(QStringLiteral("Xb"));
  if (!OpenSource(source, path)) return;
  // On failure ReadMembers has already shown its own message, so this handler only returns.
  const std::optional<QList<TImportedMember>> members = ReadMembers(source, path);
  // The source is closed before any write; the file itself is only ever read.
  source.Close();
  if (!members || !KeptWhole(*members, path)) return;
  const bool emptying = eVymazatClenov->isChecked();
  // Emptying with no members to insert would only delete the register, so it is refused.
  if (emptying && members->isEmpty()) {
    MessageDlg(QStringLiteral("Súbor %1 neobsahuje žiadneho člena. Import by číselník členov len vymazal, preto "
                              "nebude vykonaný a číselník zostáva, aký bol.")
                   .arg(path),
               TMsgDlgType::Error, mbOK);
    return;
  }
  // Runs before the unit of work and in its own transaction. A false result stops the import.
  if (!KeepKeysAboveRegister()) return;
  TWorkOutcome outcome;
  try {
    // Deletion and insertion share the transaction ibt1, so a failed insert takes the deletion
    // back with it.
    outcome = RunUnitOfWork(
        *ibt1,
        [&] {
          // The emptying leaves the key generator where it is: a rollback
          // does not take a generator back, and another workstation may
          // take keys meanwhile.
          if (emptying) DeleteAllMembers(*ib1);
          InsertMembers(*members);
        },
        HandleDatabaseError);
  } catch (const EDataSetError& e) {
    MessageDlg(QStringLiteral("Import zo súboru %1 sa nepodaril a nič nebolo zmenené.\n%2").arg(path, e.Message()),
               TMsgDlgType::Error, mbOK);
    return;
  }
  // The success message needs a true outcome. The modal result mrOk is set either way once the
  // unit of work has returned.
  if (outcome) MessageDlg(QStringLiteral("OK. Importovanie úspešne dokončené."), TMsgDlgType::Information, mbOK);
  SetModalResult(mrOk);
}

bool TfrmSImport::OpenSource(TXbTable& source, const QString& path) {
  const QFileInfo file(path);
  source.DateTimeHandling = TDateTimeHandling::dtDateTime;
  source.SetFilePath(file.absolutePath());
  source.SetTableName(file.fileName());
  // Read-only: the import never writes to the source file.
  source.ReadOnly = true;
  source.SetTableLevel(3);
  source.UseFloatFields = true;
  // The two DOS programs name no language driver; their text is in 852.
  source.CodePageWithoutDriver = XbCodePages::kOemCodePage;
  QString problem;
  try {
    // The checks run in order and the first problem wins: missing fields, then an unreadable
    // language, then an incomplete file.
    source.Open();
    problem = MissingField(source, path);
    if (problem.isEmpty()) problem = UnreadableLanguage(*source.DbfFile(), path);
    if (const QString incomplete = source.DbfFile()->IncompleteReason(); problem.isEmpty() && !incomplete.isEmpty())
      problem = incomplete + QStringLiteral("\nSúbor sa zrejme neskopíroval celý.");
  } catch (const EXbAbort&) {
    // Raised when the header gives no header or record length.
    problem = QStringLiteral("Súbor %1 nie je tabuľka dBASE, ktorú možno čítať: jeho hlavička neudáva dĺžku "
                             "hlavičky a záznamu.")
                  .arg(path);
  } catch (const Exception& e) {
    problem = QStringLiteral("Súbor %1 nemožno čítať ako tabuľku dBASE.\n%2").arg(path, e.Message());
  }
  if (problem.isEmpty()) return true;
  MessageDlg(problem + QStringLiteral("\nImport nebude vykonaný."), TMsgDlgType::Error, mbOK);
  return false;
}

QString TfrmSImport::MissingField(TXbTable& source, const QString& path) const {
  // The names follow the layout chosen by SoftwareIndex.
  const auto& names = SoftwareIndex() == 0 ? QList<const char*>(std::begin(kClezkFields), std::end(kClezkFields))
                                           : QList<const char*>(std::begin(kClenFields), std::end(kClenFields));
  for (const char* name : names)
    if (!source.FindField(QLatin1String(name)))
      return QStringLiteral("Súbor %1 nemá pole %2, ktoré import z tejto členskej databázy potrebuje.")
          .arg(path, QLatin1String(name));
  return {};
}

std::optional<QList<TImportedMember>> TfrmSImport::ReadMembers(TXbTable& source, const QString& path) const {
  QList<TImportedMember> members;
  try {
    // The inner catch prefixes the record number. The outer catch shows the message and returns
    // nullopt, so one bad record rejects the whole file.
    for (source.First(); !source.Eof(); source.Next()) {
      try {
        // SoftwareIndex is read for each record.
        members << (SoftwareIndex() == 0 ? ZelvarMember(source) : KlemoroMember(source));
      } catch (const Exception& e) {
        throw EDataSetError(QStringLiteral("Záznam č. %1: %2").arg(source.RecNo()).arg(e.Message()));
      }
    }
  } catch (const Exception& e) {
    MessageDlg(QStringLiteral("Súbor %1 nemožno prečítať celý.\n%2\nImport nebude vykonaný.").arg(path, e.Message()),
               TMsgDlgType::Error, mbOK);
    return std::nullopt;
  }
  return members;
}

bool TfrmSImport::KeptWhole(const QList<TImportedMember>& members, const QString& path) {
  QHash<QString, int> widths;
  // Widths are read in a short read-only transaction. A database error is handled by
  // HandleDatabaseError and stops the import.
  if (!RunInOwnTransaction(
          *database_, TIBTransactionKind::ReadOnlyReadCommitted, [&](TIBQuery& q) { widths = MemberTextWidths(q); },
          HandleDatabaseError))
    return false;
  const QStringList problems = TextsNotKeptWhole(members, widths, SoftwareIndex());
  if (problems.isEmpty()) return true;
  // The list shows them all, so that the file can be mended in one go.
  Log(problems);
  // The count line appears only with two or more problems; the message itself shows only the
  // first.
  const QString count = problems.size() == 1 ? QString()
                                             : QStringLiteral("\nPočet takých hodnôt v súbore: %1; všetky sú vypísané "
                                                              "v priebehu importovania.")
                                                   .arg(problems.size());
  MessageDlg(QStringLiteral("Súbor %1 nemožno importovať celý: číselník členov neuchová celú hodnotu.\n%2%3\n"
                            "Import nebude vykonaný a číselník zostáva, aký bol.")
                 .arg(path, problems.constFirst(), count),
             TMsgDlgType::Error, mbOK);
  return false;
}

void TfrmSImport::InsertMembers(const QList<TImportedMember>& members) {
  // With no members the range is left unset and the count stays hidden.
  if (members.isEmpty()) return;
  pbProgress->setRange(0, int(members.size()));
  pbProgress->setTextVisible(true);
  // Counted every 20 members rather than listed one a line: a list laid out
  // and repainted for each member took longer the longer it grew.
  int added = 0;
  for (const TImportedMember& member : members) {
    try {
      // Inserts through ib1, inside the unit of work's transaction.
      InsertMember(*ib1, member.Values);
    } catch (const EDataSetError& e) {
      throw EDataSetError(QStringLiteral("Záznam č. %1: %2").arg(member.RecNo).arg(e.Message()));
    }
    // With 45 members the progress shows at 20, 40 and 45, so the last member always appears.
    if (++added % 20 == 0 || added == members.size()) ShowAdded(added, member);
  }
}

// The first six digits are YYMMDD. For "8553121234" (10 digits), 85 is not below 54, giving 1985;
// month 53 is over 50, giving 3; so the date is 12 March 1985.
QDate TfrmSImport::RodneCisloToDate(const QString& number, int currentYear) {
  const QString digits = RemoveCharsOfSet(number.trimmed(), u"/ ");
  auto allDigits = [](QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  };
  // Fewer than six digits, or a non-digit among the first six, gives an invalid QDate.
  if (digits.size() < 6 || !allDigits(QStringView(digits).left(6))) return {};
  int year = digits.mid(0, 2).toInt();
  int month = digits.mid(2, 2).toInt();
  const int day = digits.mid(4, 2).toInt();
  const QStringView rest = QStringView(digits).mid(6);
  // The tail after six digits counts as a suffix only when it is all digits.
  const bool suffix = !rest.isEmpty() && allDigits(rest);
  // Ten digits: 00–53 fall in the 2000s. Nine digits: always the 1900s. Otherwise the year depends
  // on currentYear: with 2024, "240101" gives 2024 and "250101" gives 1925.
  if (suffix && digits.size() == 10)
    year += year < 54 ? 2000 : 1900;
  else if (suffix && digits.size() == 9)
    year += 1900;
  else
    year += year <= currentYear % 100 ? 2000 : 1900;
  // Offsets are tried from the largest, and only one is removed: months 72, 52 and 22 all become
  // 2, while 12 stays.
  for (const int offset : {70, 50, 20})
    if (month > offset) {
      month -= offset;
      break;
    }
  return QDate(year, month, day); // invalid for a day or month that does not exist
}

bool TfrmSImport::KeepKeysAboveRegister() {
  // Raised only, never lowered: another workstation may have taken a key
  // above the highest one committed. An import an earlier version did not
  // finish may have left the generator below the keys.
  return bool(RunInOwnTransaction(
      *database_, TIBTransactionKind::ReadOnlyReadCommitted,
      [&](TIBQuery& highest) {
        // The generator changes only when the highest committed key is above its value, and the
        // difference is then passed to GeneratorValue. Zero or a negative difference leaves it
        // alone.
        const qint64 behind = HighestMemberKey(highest) - database_->GeneratorValue(MemberKeyGenerator());
        if (behind > 0) database_->GeneratorValue(MemberKeyGenerator(), behind);
      },
      HandleDatabaseError));
}

// Registers the form with FormRegistry under its class name.
void RegisterMemberImport() { FormRegistry::RegisterOwnedForm<TfrmSImport>("TfrmSImport"); }
