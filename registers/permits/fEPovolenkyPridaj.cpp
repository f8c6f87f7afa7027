/*
 * Adds or corrects a member's payment for base permits, an E_POVOLENKY row, whose items live in a
 * child grid edited through TfrmEPovolenkyPolozkyPridaj. On add, a placeholder header is written
 * first; Jedin stays 0 when none could be written, and FormShow then tries once more before
 * cancelling the dialog. Choosing a member fills the birth date and card number from the combo's
 * key values. Leaving the combo reads the member's checks: the permit return, the work hours and
 * the unpaid fines. Those fields turn red when they warn. The items' prices are summed in cents
 * into eSpolu, which SPOLU saves. Each written header and each item delete restamps the payment's
 * rows, and a saved add prints a receipt.
 */
#include "registers/permits/fEPovolenkyPridaj.h"
#include "controls/DbGridQPL.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include "controls/QPLBtn.h"
#include "controls/StatusBar.h"
#include "core/DataSet.h"
#include "core/DateTime.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/UnitOfWork.h"
#include "forms/AppContext.h"
#include "forms/DatabaseErrorDialog.h"
#include "platform/MessageDialogs.h"
#include "registers/common/ChildGrid.h"
#include "registers/common/ListPattern.h"
#include "registers/common/MemberRegisters.h"
#include "registers/common/PermitReceipts.h"
#include "registers/common/RegisterControls.h"
#include "registers/common/RegisterLayout.h"
#include "registers/common/SelectionSets.h"
#include "registers/permits/PermitLookups.h"
#include "registers/permits/PermitQueries.h"
#include "registers/permits/PermitRows.h"
#include "registers/permits/fEPovolenkyPolozkyPridaj.h"
#include "util/MoneyArithmetic.h"
#include "util/MoneyFormat.h"
#include "util/RtStrUtils.h"
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStatusBar>

namespace {
// Tag of the temporary processing set that PrintReceipt fills with the new payment's key.
const QString kBasicReceiptTag = QStringLiteral("FB1E244F-A9DE-4FD8");

// A read-only amount, 14 wide, that may be negative, for values the dialog shows but the user
// never enters.
TIBCurrencyEdit* AddShownAmount(TRegisterLayout& controls, const QString& label, const QString& name, int decimals) {
  TIBCurrencyEdit* edit = AddAmount(controls, label, name, decimals, 14);
  edit->SetAllowNegative(true);
  edit->SetReadOnly(true);
  return edit;
}

// Red with a white font for a warning, the read-only look otherwise.
void ShowWarning(TDataEntryControl& control, bool warning) {
  control.SetColor(warning ? TDataEntryControl::ErrorColor
                           : control.StateColor(TDataEntryControl::TColorOrder::ReadOnlyFirst));
  control.SetFontColor(warning ? TDataEntryControl::ErrorFontColor : clWindowText);
}
} // namespace

TfrmEPovolenkyPridaj::TfrmEPovolenkyPridaj(QWidget* owner) : TDialogForm(owner) {
  TRegisterLayout controls(*this);
  eDBCislo = AddAmount(controls, QStringLiteral("Číslo platby:"), QStringLiteral("eDBCislo"), 0, 14);
  controls.Label(QStringLiteral("Dátum:"));
  eDBDatum = controls.Add<TIBDate>(QStringLiteral("eDBDatum"));
  controls.Label(QStringLiteral("Člen:"));
  eDBClen = AddPickerCombo(controls, QStringLiteral("eDBClen"), btnClen, "TfrmCClenov");
  SetupMemberEntry(*eDBClen);
  eDBClen->SetSource(PermitHolders());
  eCisloLegimitacie =
      AddText(controls, QStringLiteral("Číslo člen. legitimácie:"), QStringLiteral("eCisloLegimitacie"), 20);
  eCisloLegimitacie->SetReadOnly(true);
  controls.Label(QStringLiteral("Dátum narodenia:"));
  eDatumNarodenia = controls.Add<TIBDate>(QStringLiteral("eDatumNarodenia"));
  eDatumNarodenia->SetReadOnly(true);
  ePokuta = AddShownAmount(controls, QStringLiteral("Neuhradená pokuta:"), QStringLiteral("ePokuta"), 2);
  eBrigada = AddShownAmount(controls, QStringLiteral("Brigáda:"), QStringLiteral("eBrigada"), 1);
  controls.Label(QStringLiteral("Povolenka vrátená:"));
  ePovolenkaVratena = controls.Add<TIBDate>(QStringLiteral("ePovolenkaVratena"));
  ePovolenkaVratena->SetReadOnly(true);

  // The static_cast relies on the register layout's widget having a QFormLayout; the
  // Brigády/Pokuty button row joins it as a row without a label.
  auto* form = static_cast<QFormLayout*>(controls.Widget()->layout());
  auto* buttons = new QWidget(controls.Widget());
  auto* buttonRow = new QHBoxLayout(buttons);
  buttonRow->setContentsMargins(0, 0, 0, 0);
  btnBrigady = new TQPLBtn(QStringLiteral("&Brigády"), buttons);
  btnBrigady->setObjectName(QStringLiteral("btnBrigady"));
  btnPokuty = new TQPLBtn(QStringLiteral("&Pokuty"), buttons);
  btnPokuty->setObjectName(QStringLiteral("btnPokuty"));
  buttonRow->addWidget(btnBrigady);
  buttonRow->addWidget(btnPokuty);
  buttonRow->addStretch();
  form->addRow(QString(), buttons);

  childOwner_ = std::make_unique<TDialogChildOwner>(*this);
  // The first lambda makes the dialog for one item; the second puts the payment key into that
  // dialog before it is shown.
  items = std::make_unique<TChildGrid>(
      *childOwner_, QStringLiteral("e_povolenky2"), PaymentItemsList(),
      [this] { return std::make_unique<TfrmEPovolenkyPolozkyPridaj>(this); },
      [](TForm& dialog, int payment) { static_cast<TfrmEPovolenkyPolozkyPridaj&>(dialog).EPovolenky = payment; });
  QGroupBox* box = items->Build(*controls.Widget(), QStringLiteral(" Položky platby: "), QStringLiteral("gbxPolozky"),
                                QStringLiteral("tb1"), QStringLiteral("2"));
  // value(2) is the CENA column, shown with thousands separators and two decimals.
  AddListColumns(*items->grid,
                 {{"NAZOV", "Názov platby", 260}, {"DOPLNKOVY_UDAJ", "Doplnkový údaj", 150}, {"CENA", "Cena", 80}})
      .value(2)
      ->DisplayFormat = QStringLiteral("#,##0.00");
  // AddStatusBar fills sbPanels; ItemsChanged writes panels 0 and 1.
  sb = items->AddStatusBar(QStringLiteral("sb"), sbPanels);
  box->setMinimumHeight(200);
  form->addRow(box);
  // Every change of the items query recomputes eSpolu and the status bar.
  connect(items->query, &TDataSet::DataSetChanged, this, &TfrmEPovolenkyPridaj::ItemsChanged);
  // A delete commits at once, as an item's save does: the payment's stored
  // total follows it there too, so a cancelled dialog leaves it right.
  items->AfterDelete = [this] {
    // The restamp runs in its own snapshot transaction on the main database, keyed by Jedin, and
    // its errors go to HandleDatabaseError.
    RunInOwnTransaction(
        *MainDatabase(), TIBTransactionKind::Snapshot, [this](TIBQuery& q) { StampPaymentRows(q, Jedin); },
        HandleDatabaseError);
  };

  eDBPoznamka = AddNoteMemo(controls);
  LetNoteTakeTheRoomLeft(*eDBPoznamka);
  eSpolu = AddShownAmount(controls, QStringLiteral("Spolu k úhrade:"), QStringLiteral("eSpolu"), 2);

  dlg.AddCaption = QStringLiteral("Pridanie platby za základné povolenky");
  dlg.EditCaption = QStringLiteral("Oprava platby za základné povolenky");
  dlg.Table = QStringLiteral("E_POVOLENKY");
  dlg.PerYear = true;
  dlg.HasPlaceholder = true;
  dlg.PlaceholderHasYear = true;
  // The number is computed inside the insert; PlaceholderMade reads back the number the insert
  // took.
  dlg.Field(QStringLiteral("CISLO"), eDBCislo).Required().InsertedAs(NextPaymentNumberExpression(0));
  // The placeholder header is written with TYP_POVOLENKY 0 as well.
  dlg.Field(QStringLiteral("TYP_POVOLENKY")).WrittenOnly().InsertOnly().Placeholder(0).Saves([] { return 0; });
  dlg.Field(QStringLiteral("DATUM"), eDBDatum).Required().Default([] { return DateTime::Today(); });
  dlg.Field(QStringLiteral("C_CLENOV"), eDBClen).Required();
  dlg.Field(QStringLiteral("POZNAMKA"), eDBPoznamka);
  // SPOLU has no control of its own: it saves eSpolu, which holds the cents-exact sum of the
  // items' CENA.
  dlg.Field(QStringLiteral("SPOLU")).WrittenOnly().Saves([this] { return eSpolu->Value(); });
  dlg.PlaceholderMade = [this](TIBQuery& q) {
    // The number the insert took.
    eDBCislo->SetValue(PaymentNumber(q, q.ParamByName(QStringLiteral("JEDIN")).Value().toInt()));
  };
  // Empty checks reset the return date and the warnings; with no member chosen, ShowChecks also
  // clears the hours and fines.
  dlg.AfterClear = [this] { ShowChecks(TMemberChecks{}); };
  // After the header row is written, its rows are restamped under its key.
  dlg.RowWritten = [](TIBQuery& q, int key) { StampPaymentRows(q, key); };
  dlg.SaveFailed = [this](int handled) {
    // Only a failure handled with code 2001 moves the focus to the payment number.
    if (handled == 2001) eDBCislo->setFocus();
  };
  dlg.FormCreate(controls.Widget(), QSize(640, 700));

  connect(eDBClen, &TIBComboBox::OnChange, this, &TfrmEPovolenkyPridaj::eDBClenChange);
  connect(eDBClen, &TIBComboBox::OnExit, this, &TfrmEPovolenkyPridaj::eDBClenExit);
  connect(btnBrigady, &QPushButton::clicked, this, &TfrmEPovolenkyPridaj::btnBrigadyClick);
  connect(btnPokuty, &QPushButton::clicked, this, &TfrmEPovolenkyPridaj::btnPokutyClick);
}

TfrmEPovolenkyPridaj::~TfrmEPovolenkyPridaj() = default;

void TfrmEPovolenkyPridaj::FormShow() {
  dlg.FormShow();
  // Another workstation may have taken the number between the select and
  // the insert: the next one is tried once more.
  if (dlg.Mode() == TDialogMode::Add && Jedin == 0) dlg.FormShow();
  // When Jedin is still 0 after the second try, there is no header to put items under: the dialog
  // reports this and closes.
  if (dlg.Mode() == TDialogMode::Add && Jedin == 0) {
    MessageDlg(QStringLiteral("Platbu nie je možné pridať, lebo sa nepodarilo zapísať jej hlavičku."),
               TMsgDlgType::Error, TMsgDlgButtons(mbOK));
    // The queued call sets the cancel result only after FormShow has returned to the event loop.
    QMetaObject::invokeMethod(
        this, [this] { SetModalResult(mrCancel); }, Qt::QueuedConnection);
    return;
  }
  // On edit this reads the checks of the loaded member; with no member it returns at once.
  eDBClenExit();
  items->grid->DisplayGrid();
}

void TfrmEPovolenkyPridaj::eDBClenChange() {
  // A null key parameter means no member is chosen.
  const bool chosen = !KeyParam(*eDBClen).isNull();
  const QVariant born = chosen ? eDBClen->GetKeyValue3() : QVariant();
  // Key value 3 is the birth date; a null value clears the field.
  eDatumNarodenia->SetDate(born.isNull() ? QVariant() : QVariant(DateTime::FromDate(born.toDate())));
  eCisloLegimitacie->setText(chosen ? eDBClen->GetKeyValue4().toString() : QString());
  // With a member chosen, the checks are left for eDBClenExit, which reads them when the combo is
  // left.
  if (!chosen) ShowChecks(TMemberChecks{});
}

void TfrmEPovolenkyPridaj::eDBClenExit() {
  const QVariant clen = KeyParam(*eDBClen);
  if (clen.isNull()) return;
  TIBQuery q;
  q.SetDatabase(MainDatabase());
  // The query runs on the dialog's own transaction, which RunUnitOfWork drives.
  q.SetTransaction(dlg.ibt1);
  TMemberChecks checks;
  const TWorkOutcome outcome = RunUnitOfWork(
      *dlg.ibt1,
      [&] {
        // The member's fifth key value compared with 1, and the BRIGADA_PREDPISANA setting, are
        // passed on unchanged as inputs of ReadMemberChecks.
        checks = ReadMemberChecks(q, clen.toInt(), dlg.Rok, eDBClen->GetKeyValue5().toInt() == 1,
                                  ProgramSettings.BRIGADA_PREDPISANA);
      },
      HandleDatabaseError);
  // The checks are shown only when the unit of work succeeded; a failure leaves the fields as they
  // were.
  if (outcome) ShowChecks(checks);
}

void TfrmEPovolenkyPridaj::ShowChecks(const TMemberChecks& checks) {
  // A null return date clears the field instead of showing a date.
  if (checks.Returned.Shown.isNull())
    ePovolenkaVratena->Clear();
  else
    ePovolenkaVratena->SetDate(DateTime::FromDate(checks.Returned.Shown.toDate()));
  ShowWarning(*ePovolenkaVratena, checks.Returned.Warning);
  // Without a member nothing is shown.
  if (!KeyParam(*eDBClen).isNull()) {
    eBrigada->SetValue(checks.Hours);
    ePokuta->SetValue(checks.Fines);
  } else {
    eBrigada->clear();
    ePokuta->clear();
  }
  // Warnings are painted even with no member; empty checks paint the read-only look.
  ShowWarning(*eBrigada, checks.HoursShort);
  ShowWarning(*ePokuta, checks.FinesDue);
}

void TfrmEPovolenkyPridaj::btnBrigadyClick() {
  const QVariant clen = KeyParam(*eDBClen);
  if (clen.isNull()) return;
  // Work hours are opened for the year before the dialog's year, and fines (below) for the
  // dialog's year itself; afterwards the checks are read again.
  MemberRegisters::Open("btnBrigady", this, clen.toInt(), dlg.Rok - 1);
  eDBClenExit();
}

void TfrmEPovolenkyPridaj::btnPokutyClick() {
  const QVariant clen = KeyParam(*eDBClen);
  if (clen.isNull()) return;
  MemberRegisters::Open("btnPriestupky", this, clen.toInt(), dlg.Rok);
  eDBClenExit();
}

void TfrmEPovolenkyPridaj::ItemsChanged() {
  TIBQuery& q = *items->query;
  // In cents: the sum of many amounts stays exact.
  qint64 cents = 0;
  int count = 0;
  // An inactive query gives a count of 0 and a total of 0.
  if (q.Active()) {
    const int cena = q.FieldByName(QStringLiteral("CENA")).Index();
    count = q.RecordCount();
    for (int row = 0; row < count; ++row)
      cents += ToCents(q.ValueAt(row, cena).toDouble());
  }
  // For example, prices 0.10 and 0.20 add up as 10 + 20 = 30 cents, giving exactly 0.30.
  const double sum = FromCents(cents);
  eSpolu->SetValue(sum);
  sbPanels[0]->setText(FormatIntegers(QStringLiteral("Počet záznamov: %d"), {count}));
  sbPanels[1]->setText(QStringLiteral("Spolu: ") + FormatMoney(sum));
  // The panels are resized to their new texts.
  FitStatusBarPanels(*sb);
}

void TfrmEPovolenkyPridaj::FormClose(TCloseAction& action) {
  TDialogForm::FormClose(action);
  // The receipt prints only after an add that was saved; edits and cancels print nothing.
  if (dlg.Mode() == TDialogMode::Add && dlg.Saved()) PrintReceipt();
}

void TfrmEPovolenkyPridaj::PrintReceipt() {
  // The tag's set is cleared and then given Jedin; printing happens only when both steps succeed.
  if (TempSpracujClear(kBasicReceiptTag) && TempSpracujAdd(Jedin, kBasicReceiptTag)) PrintBasicPermitPayment();
}
