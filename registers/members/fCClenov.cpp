/*
 * Shows the year's member register with a filter panel, an info count, printing and an export to a
 * spreadsheet file. The constructor builds the filter controls, then FormCreate hands the list its
 * table, statement and callbacks. Through those callbacks the list calls AddFilter, btnTlacClick,
 * btnInfoClick and btnSaveClick. The extra query ibs runs on the list's own transaction and serves
 * only the counts. The export stores the grid's selection under a tag, reads the chosen members
 * back in a separate read-committed transaction, and writes one heading row and then one row per
 * member.
 */
#include "registers/members/fCClenov.h"
#include "controls/DbGridQPL.h"
#include "controls/DisabledDuringStep.h"
#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "controls/IBDate.h"
#include "controls/SylkWriter.h"
#include "controls/fWaitPlease.h"
#include "core/DateTime.h"
#include "core/ui/FileDialog.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/UnitOfWork.h"
#include "forms/AppContext.h"
#include "forms/DatabaseErrorDialog.h"
#include "forms/Messages.h"
#include "forms/ToolBar.h"
#include "registers/common/DialogField.h"
#include "registers/common/PrintProtocol.h"
#include "registers/common/SelectionSets.h"
#include "registers/members/MemberLookups.h"
#include "registers/members/MemberQueries.h"
#include "registers/members/MemberRecordsSupport.h"
#include "registers/members/MemberRows.h"
#include "registers/members/fCClenovPridaj.h"
#include "registers/members/fCClenovTlac.h"
#include "util/RtStrUtils.h"
#include <QtCore/QScopeGuard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <algorithm>

namespace {
// The selection is stored under this tag and read back through the ZARADENIE parameter of
// ChosenMembersSql, so the store and the read must use the same value.
const QString kExportTag = QStringLiteral("3717F74E-DEE6-476B");

// The SQL-wait cursor for the life of a database step.
struct TSqlWaitCursor {
  // Override cursors stack, and the destructor pops this one even when the step throws.
  TSqlWaitCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
  ~TSqlWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The text itself is the key: the filter compares the column with it.
TIBComboBox* MakeTextCombo(QWidget* parent, const QString& name, const QString& column) {
  auto* combo = new TIBComboBox(parent);
  combo->setObjectName(name);
  SetupTextCombo(*combo, MemberTexts(column), 25, 0);
  return combo;
}

// ExportToExcel writes result field n under heading n, so this order must follow the columns
// ChosenMembersSql selects. Headings 14 to 18 are the five groups and heading 25 is the ObO
// membership, and these get notes.
const QStringList kExportHeadings = {
    QStringLiteral("Titul"),
    QStringLiteral("Meno"),
    QStringLiteral("Priezvisko"),
    QStringLiteral("Ulica"),
    QStringLiteral("Mesto"),
    QStringLiteral("PSČ"),
    QStringLiteral("Dátum narodenia"),
    QStringLiteral("Číslo legitimácie"),
    QStringLiteral("Vstup do JUX"),
    QStringLiteral("Vstup do ZO JUX"),
    QStringLiteral("Školenie"),
    QStringLiteral("Školenie dátum"),
    QStringLiteral("Brigáda povinná"),
    QStringLiteral("Skupina 1"),
    QStringLiteral("Skupina 2"),
    QStringLiteral("Skupina 3"),
    QStringLiteral("Skupina 4"),
    QStringLiteral("Skupina 5"),
    QStringLiteral("Pracovné zaradenie"),
    QStringLiteral("Povolanie"),
    QStringLiteral("Telefón"),
    QStringLiteral("e-mail"),
    QStringLiteral("Ukončené členstvo"),
    QStringLiteral("Ukončené dňa"),
    QStringLiteral("Člen ObO"),
};

// A cancelled dialog gives an empty string, which btnSaveClick takes as the end of the export.
QString AskExportFileNameWithDialog() {
  TFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Zvoľte cestu a zadajte názov súboru pre export..."));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QStringLiteral("Súbor MS Excel (*.xls)"));
  dialog.StartIn({});
  dialog.selectFile(QStringLiteral("Členská základna.xls"));
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.Chosen();
}
} // namespace

// Because this is a replaceable static function, other code can supply the file name without the
// dialog. btnSaveClick treats an empty function like a cancel.
std::function<QString()> TfrmCClenov::AskExportFileName = AskExportFileNameWithDialog;

TfrmCClenov::TfrmCClenov(QWidget* owner, quint16 rok)
    : TListForm(owner, kStandardListButtons | lbTlac | lbFilter | lbHladaj | lbSave | lbInfo, rok) {
  // ibs shares list.ibt1, the transaction the list itself reads through.
  ibs = new TIBQuery(this);
  ibs->setObjectName(QStringLiteral("ibs"));
  ibs->SetDatabase(MainDatabase());
  ibs->SetTransaction(list.ibt1);
  // The filter controls are built first because AddFilter dereferences them, and FormCreate hands
  // AddFilter to the list.
  BuildFilterPanel();
  FormCreate();
}

TfrmCClenov::~TfrmCClenov() = default;

void TfrmCClenov::BuildFilterPanel() {
  QWidget* panel = list.pnlFilter;
  // Two lines: the combos, then the check boxes and the birth dates; one line
  // of the form's width would cut the captions.
  auto* grid = new QGridLayout;
  // The panel is taken to hold a QHBoxLayout already; the cast is unchecked.
  static_cast<QHBoxLayout*>(panel->layout())->addLayout(grid);
  int column = 0, line = 0;
  // Puts a caption and its control in two adjacent cells of the current line, moving the column on
  // by two.
  auto place = [&](const QString& text, QWidget* control) {
    auto* caption = new QLabel(text, panel);
    caption->setBuddy(control);
    grid->addWidget(caption, line, column++);
    grid->addWidget(control, line, column++);
  };
  eDBMesto = MakeTextCombo(panel, QStringLiteral("eDBMesto"), QStringLiteral("mesto"));
  place(QStringLiteral("Mesto:"), eDBMesto);
  eDBPovolanie = MakeTextCombo(panel, QStringLiteral("eDBPovolanie"), QStringLiteral("povolanie"));
  place(QStringLiteral("Povolanie:"), eDBPovolanie);
  eDBSkupina = new TIBComboBox(panel);
  eDBSkupina->setObjectName(QStringLiteral("eDBSkupina"));
  SetupGroupCombo(*eDBSkupina);
  place(QStringLiteral("Skupina:"), eDBSkupina);
  // The three lookups share the line, so that a group's name is as readable as a town.
  for (int c : {1, 3, 5})
    grid->setColumnStretch(c, 1);
  line = 1;
  column = 0;
  // Each box spans two cells, so the three boxes line up with the caption and control pairs above
  // them.
  auto check = [&](const QString& name, const QString& caption) {
    auto* box = new TIBCheckBox(caption, panel);
    box->setObjectName(name);
    box->setLayoutDirection(Qt::RightToLeft); // caption before the box
    grid->addWidget(box, line, column, 1, 2);
    column += 2;
    return box;
  };
  eBrigadaOslobodeny = check(QStringLiteral("eBrigadaOslobodeny"), QStringLiteral("Iba oslobodených od brigády:"));
  eSkolenieUskutocnene = check(QStringLiteral("eSkolenieUskutocnene"), QStringLiteral("Iba členov bez školenia:"));
  eIbaClenov = check(QStringLiteral("eIbaClenov"), QStringLiteral("Zobraz: iba členov ZO:"));
  line = 2;
  column = 0;
  eDatumNarodeniaOd = new TIBDate(panel);
  eDatumNarodeniaOd->setObjectName(QStringLiteral("eDatumNarodeniaOd"));
  eDatumNarodeniaOd->setMinimumWidth(110);
  place(QStringLiteral("Narodení od:"), eDatumNarodeniaOd);
  eDatumNarodeniaDo = new TIBDate(panel);
  eDatumNarodeniaDo->setObjectName(QStringLiteral("eDatumNarodeniaDo"));
  eDatumNarodeniaDo->setMinimumWidth(110);
  place(QStringLiteral("do:"), eDatumNarodeniaDo);
}

void TfrmCClenov::FormCreate() {
  list.Table = QStringLiteral("c_clenov");
  list.Statement = MembersList(list.Rok);
  // The list calls this to add the filter's conditions to its query.
  list.Filter = [this](TListQuery& q) { AddFilter(q); };
  list.CreateDialog = [this] { return std::make_unique<TfrmCClenovPridaj>(this); };
  list.Print = [this] { btnTlacClick(); };
  list.Info = [this] { btnInfoClick(); };
  list.Save = [this] { btnSaveClick(); };
  list.btnSave->SetHint(QStringLiteral("Exportovanie evidovaných členov do súboru Excel"));

  // The indexes used below follow this order: 0 is the surname and 1 is the first name.
  const QList<TQPLColumn*> columns = AddListColumns(*list.gr1, {{"PRIEZVISKO", "Priezvisko", 122},
                                                                {"MENO", "Meno", 83},
                                                                {"TITUL", "Titul", 42},
                                                                {"ADRESA", "Adresa", 175},
                                                                {"DATUM_NARODENIA", "Dátum nar.", 62, true},
                                                                {"CISLO_LEGITIMACIE", "Číslo leg.", 67},
                                                                {"VSTUP_JUX", "v JUX od", 51, true},
                                                                {"SKOLENIE_USKUTOCNENE", "Skúšky", 48, true},
                                                                {"CLEN", "Člen", 45, true}});
  // The picker of members shows their names whole.
  for (int named : {0, 1})
    columns[named]->FitToText = true;
  list.FormCreate(QStringLiteral("Číselník členov"), QSize(745, 392));
}

namespace {
// The town and occupation combos are their own keys: a text typed without
// choosing a row stands for itself.
std::optional<QString> ChosenOrTypedText(const TIBComboBox& combo) {
  // A chosen row wins. Typed text counts only if HoldsOwnText allows it and it is not empty, and
  // it is trimmed, so " Trnava " filters on "Trnava".
  if (const std::optional<QString> key = ChosenText(combo)) return key;
  if (HoldsOwnText(combo) && !combo.IsTextEmpty()) return combo.currentText().trimmed();
  return std::nullopt;
}
} // namespace

void TfrmCClenov::AddFilter(TListQuery& q) {
  TMemberFilter filter;
  filter.Town = ChosenOrTypedText(*eDBMesto);
  filter.Occupation = ChosenOrTypedText(*eDBPovolanie);
  // The group filter takes only a chosen key; text typed into the group lookup is ignored.
  filter.Group = ChosenKey(*eDBSkupina);
  filter.OnlyExemptFromWorkDuty = eBrigadaOslobodeny->isChecked();
  filter.OnlyWithoutExam = eSkolenieUskutocnene->isChecked();
  filter.OnlyPaidMembers = eIbaClenov->isChecked();
  filter.Born = DateRange(*eDatumNarodeniaOd, *eDatumNarodeniaDo);
  FilterMembers(q, filter);
}

void TfrmCClenov::btnTlacClick() {
  TfrmCClenovTlac dialog(this, list);
  dialog.ShowModal();
}

void TfrmCClenov::btnInfoClick() {
  TMemberCounts counts;
  // KeepOpen leaves the list's own transaction open after the counts. When Done is false,
  // HandleDatabaseError has already reported the error and no dialog follows.
  const bool counted =
      RunUnitOfWork(
          *list.ibt1, [&] { counts = CountMembers(*ibs, list.Rok); }, HandleDatabaseError, TWorkEnd::KeepOpen)
          .Done;
  if (!counted) return;
  const QString crlf2 = QStringLiteral("\r\n\r\n");
  // With 120 persons and 95 members the last line reads 25 non-members.
  MessageDlg(FormatIntegers(QStringLiteral("Celkový počet v evidencii: %d"), {counts.All}) + crlf2 +
                 FormatIntegers(QStringLiteral("Z toho členov: %d"), {counts.Members}) + crlf2 +
                 FormatIntegers(QStringLiteral("Z toho nečlenov: %d"), {counts.All - counts.Members}),
             TMsgDlgType::Information, mbOK);
}

void TfrmCClenov::btnSaveClick() {
  TIBQuery query;
  // The export reads in its own read-committed transaction, apart from the list's ibt1.
  TIBTransaction transaction(MainDatabase(), TIBTransactionKind::ReadCommitted);
  query.SetDatabase(MainDatabase());
  query.SetTransaction(&transaction);
  // A selection that could not be stored ends the export after its one
  // message: the set still holds the members chosen the time before.
  if (!TempSpracujStoreGrid(*list.gr1, kExportTag, true)) return;
  // The read lets window events through: Esc would close the list meanwhile.
  const TDisabledDuringStep disabled(this);
  // endWait runs at most once because of the waiting flag. Whichever comes first (the inner guard,
  // the explicit call or the outer guard) hides the wait window, and the others do nothing.
  ShowWaitForm();
  bool waiting = true;
  const auto endWait = [&waiting] {
    if (waiting) HideWaitForm();
    waiting = false;
  };
  const auto stopWaiting = qScopeGuard(endWait);
  const bool read = RunUnitOfWork(
                        transaction,
                        [&] {
                          // An error shows its message after the wait window has gone.
                          const auto stopWaitingFirst = qScopeGuard(endWait);
                          TSqlWaitCursor cursor;
                          query.SetSQL(ChosenMembersSql());
                          query.ParamByName(QStringLiteral("ZARADENIE")).SetValue(kExportTag);
                          // Lets queued window events run before the blocking Open.
                          QApplication::processEvents();
                          query.Open();
                        },
                        HandleDatabaseError)
                        .Done;
  // Hides the wait window on every path out of RunUnitOfWork, including one where the lambda never
  // ran.
  endWait();
  if (!read) return;
  // Nothing to export is said before a file is asked for (and a file of
  // its name asked about).
  if (query.IsEmpty()) {
    ShowNoDataToPrint();
    return;
  }
  // An unset hook counts as no file chosen.
  const QString fileName = AskExportFileName ? AskExportFileName() : QString();
  if (fileName.isEmpty()) return;
  ExportToExcel(query, fileName);
}

void TfrmCClenov::ExportToExcel(TIBQuery& query, const QString& fileName) {
  TSylkWriter writer(fileName, TSylkWriter::DesktopEncoding());
  writer.SetFont(7, 10, TSylkWriter::fsBold);
  writer.SetAlignment(TSylkWriter::taCenter);
  const QString groupNote = QStringLiteral("Do ktorej skupiny je osoba zadelená");
  // Columns are 1-based, so heading col comes from index col - 1. Only columns 14 to 18 and 25
  // carry a note.
  for (int col = 1; col <= kExportHeadings.size(); ++col) {
    QString note;
    if (col >= 14 && col <= 18)
      note = groupNote;
    else if (col == 25)
      note = QStringLiteral("obvodná organizácia");
    writer.WriteText(1, col, note, kExportHeadings.at(col - 1));
  }
  writer.SetFont(7, 10, 0);
  writer.SetAlignment(TSylkWriter::taGeneral);
  int row = 2;
  // Data starts on row 2, under the headings. The row number advances with Next in the loop
  // header, and field n goes to column n + 1.
  for (query.First(); !query.Eof(); query.Next(), ++row)
    for (int field = 0; field < query.FieldCount(); ++field)
      writer.WriteText(row, field + 1, QString(), query.FieldByNumber(field).AsString());
  // Assembles the file here so that a failure reaches the caller.
  writer.Close();
}
