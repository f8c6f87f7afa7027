/*
 * Adds, edits or views a guest permit sale. The E_POVOLENKY payment row holds the person; branch,
 * validity, ground, valuable and price are loaded with it, but WriteSale writes them as an item,
 * together with a stock issue and a cash income, once the payment row is written. The
 * TGuestRegister passed by the two thin subclasses sets the kind, captions, member combo, validity
 * kinds and proposed branch. Clearing fills defaults, FormShow warns when no ground owner is set,
 * and a saved addition remembers its document kind and prints its receipt on close. Exit handlers
 * chain proposals: validity fills the dates, the ground proposes a valuable, and the valuable
 * fills price and levy, which update the branch share.
 */
#include "registers/permits/fEPovolenkyHostPridaj.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include "core/DataSet.h"
#include "core/DateTime.h"
#include "db/IBQuery.h"
#include "db/ServerSql.h"
#include "forms/AppContext.h"
#include "forms/ToolBar.h"
#include "platform/MessageDialogs.h"
#include "registers/common/PermitReceipts.h"
#include "registers/common/Picker.h"
#include "registers/common/RegisterControls.h"
#include "registers/common/RegisterLayout.h"
#include "registers/common/SelectionSets.h"
#include "registers/permits/PermitEntries.h"
#include "registers/permits/PermitLookups.h"
#include "registers/permits/PermitQueries.h"
#include "registers/permits/PermitRows.h"
#include "registers/permits/PermitRules.h"
#include "registers/permits/fCReviryJUX.h"
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QVBoxLayout>

namespace {
// The selection set for the receipt printed after an addition; the guest list prints from the same
// tag.
const QString kGuestReceiptTag = QStringLiteral("74FBA026-8F7F-4A58");
} // namespace

TfrmEPovolenkyHostPridaj::TfrmEPovolenkyHostPridaj(QWidget* owner, const TGuestRegister& reg)
    : TDialogForm(owner), Register(reg) {
  // Two columns (the holder left, the permit right) and the note below both.
  auto* body = new QWidget(this);
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(0, 0, 0, 0);
  TRegisterLayout left(*body);
  left.Label(QStringLiteral("Dátum:"));
  eDBDatum = left.Add<TIBDate>(QStringLiteral("eDBDatum"));
  // Only registers with a member get the member combo; each later use of eDBClen checks that it
  // was created.
  if (Register.HasMember) {
    left.Label(QStringLiteral("Člen:"));
    eDBClen = AddPickerCombo(left, QStringLiteral("eDBClen"), btnClen, "TfrmCClenov");
    SetupMemberEntry(*eDBClen);
    SetupPersonKeys(*eDBClen);
  }
  // The person group box is added as a full-width row of the left form, under the date and member.
  static_cast<QFormLayout*>(left.Widget()->layout())->addRow(BuildPerson(*left.Widget()));
  TRegisterLayout controls(*body);
  controls.Label(QStringLiteral("ZO:"));
  eDBZO = controls.Add<TIBComboBox>(QStringLiteral("eDBZO"));
  SetupOrganisationCombo(*eDBZO);
  eDBCisloZakladnejPovolenky =
      AddText(controls, QStringLiteral("Číslo ZP:"), QStringLiteral("eDBCisloZakladnejPovolenky"), 50);
  eDBCisloZakladnejPovolenky->setToolTip(QStringLiteral("číslo základnej povolenky"));
  controls.Label(QStringLiteral("Platnosť:"));
  eDBPlatnost = controls.Add<TIBComboBox>(QStringLiteral("eDBPlatnost"));
  SetupOptionCombo(*eDBPlatnost, QStringLiteral("platnost_povolenky"), QStringLiteral("poradie"));
  // The validity combo's source is replaced by the kinds this register allows.
  eDBPlatnost->SetSource(ValidityOptions(Register.ValidityKinds));
  controls.Label(QStringLiteral("od:"));
  // The validity start and end share the row labelled od:.
  std::tie(eDBPlatnostOd, eDBPlatnostDo) =
      controls.AddPair<TIBDate, TIBDate>(QStringLiteral("eDBPlatnostOd"), 0, QStringLiteral("eDBPlatnostDo"));
  controls.Label(QStringLiteral("Revír:"));
  eDBRevir = AddPickerCombo(controls, QStringLiteral("eDBRevir"), btnRevir, "TfrmCReviryJUX");
  SetupRevirCombo(*eDBRevir);
  // Picking a ground goes through btnRevirClick, which filters the grounds list to the owner
  // first; this applies only when the combo sits in a TPickerRow.
  if (auto* row = qobject_cast<TPickerRow*>(eDBRevir->parentWidget())) row->OnPick = [this] { btnRevirClick(); };
  controls.Label(QStringLiteral("Cenina:"));
  eDBCeniny = AddPickerCombo(controls, QStringLiteral("eDBCeniny"), btnCeniny, "TfrmCCeniny");
  SetupSoldItemCombo(*eDBCeniny);
  eDBCena = AddPermitAmount(controls, " Cena položky:\nPredajná cena:", "eDBCena");
  eDBOdvodJUX = AddPermitAmount(controls, "Odvod JUX:", "eDBOdvodJUX");
  eZO = AddPermitAmount(controls, "ZO:", "eZO");
  // eZO shows the branch's share, computed from the price and levy; it is never typed.
  eZO->SetReadOnly(true);
  eZO->setFocusPolicy(Qt::NoFocus);
  eDBDoplnkovyUdaj = AddText(controls, QStringLiteral("Číslo HP:"), QStringLiteral("eDBDoplnkovyUdaj"), 50);
  eDBDoplnkovyUdaj->setToolTip(QStringLiteral("číslo hosťovacej povolenky"));
  // kind_ owns the document kind combo and button. This dialog loads, clears and remembers it, and
  // WriteSale takes its shortcut and type.
  kind_ = std::make_unique<TPermitDocumentKind>(controls, dlg, "Druh dokl.:");
  eDBDruhDokladu = kind_->Combo;
  btnDruhDokladu = kind_->Button;
  TRegisterLayout note(*body);
  eDBPoznamka = AddNoteMemo(note);
  grid->addWidget(left.Widget(), 0, 0, Qt::AlignTop);
  grid->addWidget(controls.Widget(), 0, 1, Qt::AlignTop);
  grid->addWidget(note.Widget(), 1, 0, 1, 2);

  DeclareFields();
  dlg.FormCreate(body, QSize(900, 520));

  // OnChange is connected only when the member combo exists.
  if (eDBClen) connect(eDBClen, &TIBComboBox::OnChange, this, &TfrmEPovolenkyHostPridaj::eDBClenChange);
  connect(eDBPlatnost, &TIBComboBox::OnExit, this, &TfrmEPovolenkyHostPridaj::eDBPlatnostExit);
  connect(eDBPlatnostOd, &TIBDate::OnExit, this, &TfrmEPovolenkyHostPridaj::eDBPlatnostOdExit);
  connect(eDBRevir, &TIBComboBox::OnExit, this, &TfrmEPovolenkyHostPridaj::eDBRevirExit);
  connect(eDBCeniny, &TIBComboBox::OnExit, this, &TfrmEPovolenkyHostPridaj::eDBCeninyExit);
  // A change in the price or levy text recomputes the share.
  for (TIBCurrencyEdit* edit : {eDBCena, eDBOdvodJUX})
    connect(edit, &QLineEdit::textChanged, this, &TfrmEPovolenkyHostPridaj::eDBCenaChange);
}

TfrmEPovolenkyHostPridaj::~TfrmEPovolenkyHostPridaj() = default;

QWidget* TfrmEPovolenkyHostPridaj::BuildPerson(QWidget& parent) {
  auto* box = new QGroupBox(QStringLiteral(" Osoba na ktorú sa vydáva hosťovacia povolenka: "), &parent);
  box->setObjectName(QStringLiteral("gbxOsoba"));
  auto* layout = new QVBoxLayout(box);
  TRegisterLayout person(*box);
  eDBTitul = AddText(person, QStringLiteral("Titul"), QStringLiteral("eDBTitul"), 15);
  eDBMeno = AddText(person, QStringLiteral("Meno"), QStringLiteral("eDBMeno"), 25);
  eDBPriezvisko = AddText(person, QStringLiteral("Priezvisko"), QStringLiteral("eDBPriezvisko"), 25);
  eDBUlica = AddText(person, QStringLiteral("Ulica"), QStringLiteral("eDBUlica"), 25);
  eDBPSC = AddText(person, QStringLiteral("PSČ"), QStringLiteral("eDBPSC"), 5);
  eDBMesto = AddText(person, QStringLiteral("Mesto"), QStringLiteral("eDBMesto"), 25);
  person.Label(QStringLiteral("Dátum narodenia"));
  eDBDatumNarodenia = person.Add<TIBDate>(QStringLiteral("eDBDatumNarodenia"));
  layout->addWidget(person.Widget());
  return box;
}

void TfrmEPovolenkyHostPridaj::DeclareFields() {
  dlg.AddCaption = QString::fromUtf8(Register.AddCaption);
  dlg.EditCaption = QString::fromUtf8(Register.EditCaption);
  dlg.Table = QStringLiteral("E_POVOLENKY");
  dlg.PerYear = true;
  // The load statement differs depending on whether the member combo exists.
  dlg.LoadSql = GuestPaymentLoadSql(eDBClen != nullptr);
  dlg.Field(QStringLiteral("DATUM"), eDBDatum).Required().Default([] { return DateTime::Today(); });
  // The number is never shown: taken inside the insert.
  dlg.Field(QStringLiteral("CISLO")).WrittenOnly().InsertOnly().InsertedAs(NextPaymentNumberExpression(Register.Kind));
  // The register's Kind is written only on insert, so editing never moves a payment to another
  // register.
  dlg.Field(QStringLiteral("TYP_POVOLENKY")).WrittenOnly().InsertOnly().Saves([this] { return Register.Kind; });
  // The member before the person: a loaded member locks the person's fields.
  if (eDBClen) dlg.Field(QStringLiteral("C_CLENOV"), eDBClen);
  BindPersonFields(dlg, {eDBTitul, eDBMeno, eDBPriezvisko, eDBUlica, eDBPSC, eDBMesto, eDBDatumNarodenia});
  dlg.Field(QStringLiteral("POZNAMKA"), eDBPoznamka);
  // The item's columns: loaded with the header, written by WriteSale.
  dlg.Field(QStringLiteral("C_ZO"), eDBZO).ShownOnly().Required();
  dlg.Field(QStringLiteral("CISLO_ZAKLADNEJ_POVOLENKY"), eDBCisloZakladnejPovolenky).ShownOnly().Required();
  dlg.Field(QStringLiteral("PLATNOST"), eDBPlatnost).ShownOnly().Required();
  dlg.Field(QStringLiteral("PLATNOST_OD"), eDBPlatnostOd).ShownOnly().Required();
  dlg.Field(QStringLiteral("PLATNOST_DO"), eDBPlatnostDo).ShownOnly();
  dlg.Field(QStringLiteral("C_REVIRY_JUX"), eDBRevir).ShownOnly().Required();
  dlg.Field(QStringLiteral("C_CENINY"), eDBCeniny).ShownOnly().Required();
  dlg.Field(QStringLiteral("CENA"), eDBCena).ShownOnly();
  dlg.Field(QStringLiteral("ODVOD_JUX"), eDBOdvodJUX).ShownOnly();
  dlg.Field(QStringLiteral("DOPLNKOVY_UDAJ"), eDBDoplnkovyUdaj).ShownOnly().Required();
  // The document kind is loaded through kind_, which keeps its own state besides the combo.
  dlg.Field(QStringLiteral("DRUH_DOKLADU"), eDBDruhDokladu).ShownOnly().Loads([this](const TField& f) {
    kind_->Load(f.AsVariant());
  });
  dlg.AfterClear = [this] { ClearAll(); };
  // Once the payment row is written, WriteSale gets the same query and the payment's key, so the
  // item and its rows are written through that query.
  dlg.RowWritten = [this](TIBQuery& q, int payment) { WriteSale(q, payment); };
}

bool TfrmEPovolenkyHostPridaj::GroundsOffered() const {
  // True when the register has a ground owner, taken from the JUX_JEDIN or ZO_JEDIN setting.
  return GroundOwner(Register, ProgramSettings.JUX_JEDIN, ProgramSettings.ZO_JEDIN).isValid();
}

void TfrmEPovolenkyHostPridaj::ClearAll() {
  // Registers that propose their own branch preselect the ZO_JEDIN branch.
  if (Register.ProposesOwnBranch) eDBZO->FindIt(ProgramSettings.ZO_JEDIN);
  const QVariant owner = GroundOwner(Register, ProgramSettings.JUX_JEDIN, ProgramSettings.ZO_JEDIN);
  // Without the setting no ground is offered (the dialog names the setting when it shows).
  eDBRevir->SetSource(GuestGrounds(owner, dlg.Rok));
  LimitToYear(*eDBCeniny, dlg.Rok);
  kind_->Clear();
  // Reapplies the member's effect on the person fields after the clear.
  if (eDBClen) eDBClenChange();
  if (Register.NewValidityKind != 0) eDBPlatnost->FindIt(Register.NewValidityKind);
  // The dates come from the kind (the register's NewValidityKind when it has one), the entered
  // date and the year; an unknown period leaves the dates as cleared.
  const TValidityPeriod period = ValidityForKind(ValidityKind(), DateOf(*eDBDatum), dlg.Rok);
  if (period.Known) {
    SetDateOf(*eDBPlatnostOd, period.Od);
    SetDateOf(*eDBPlatnostDo, period.Do);
  }
  // A fixed period locks its dates; see LockValidity.
  LockValidity(ValidityKind());
  // The share is recomputed for the emptied prices.
  eDBCenaChange();
}

void TfrmEPovolenkyHostPridaj::FormShow() {
  dlg.FormShow();
  // Repeated after the load, so the person fields follow the loaded member.
  if (eDBClen) eDBClenChange();
  // The locks follow the loaded validity kind.
  LockValidity(ValidityKind());
  if (!GroundsOffered()) MessageDlg(MissingGroundOwnerText(Register), TMsgDlgType::Warning, TMsgDlgButtons(mbOK));
}

void TfrmEPovolenkyHostPridaj::FormClose(TCloseAction& action) {
  TDialogForm::FormClose(action);
  // Only a saved addition goes on; edits and cancelled additions print nothing.
  if (dlg.Mode() != TDialogMode::Add || !dlg.Saved()) return;
  kind_->Remember();
  // The receipt set is emptied and refilled with Jedin; if either step fails, nothing prints.
  if (TempSpracujClear(kGuestReceiptTag) && TempSpracujAdd(Jedin, kGuestReceiptTag)) PrintHostPermitPayment();
}

void TfrmEPovolenkyHostPridaj::eDBClenChange() {
  FollowMember(*eDBClen, {eDBTitul, eDBMeno, eDBPriezvisko, eDBUlica, eDBPSC, eDBMesto, eDBDatumNarodenia});
}

int TfrmEPovolenkyHostPridaj::ValidityKind() const { return KeyParam(*eDBPlatnost).toInt(); }

QDate TfrmEPovolenkyHostPridaj::DateOf(const TIBDate& edit) const {
  const QVariant date = edit.Date();
  // A null or invalid date gives an invalid QDate; otherwise the stored value is read as a double
  // and converted.
  return date.isNull() || !date.isValid() ? QDate() : DateTime::ToDate(date.toDouble());
}

void TfrmEPovolenkyHostPridaj::SetDateOf(TIBDate& edit, const QDate& date) {
  // An invalid QDate clears the edit.
  edit.SetDate(date.isValid() ? QVariant(DateTime::FromDate(date)) : QVariant());
}

void TfrmEPovolenkyHostPridaj::LockValidity(int kind) {
  // Decided without a date, since only whether the kind has a known period matters. A known period
  // locks the end, and the start too unless OdEditable; an unknown kind unlocks both.
  const TValidityPeriod period = ValidityForKind(kind, QDate(), dlg.Rok);
  eDBPlatnostOd->SetReadOnly(period.Known && !period.OdEditable);
  eDBPlatnostDo->SetReadOnly(period.Known);
}

void TfrmEPovolenkyHostPridaj::eDBPlatnostExit() {
  const int kind = ValidityKind();
  // Nothing changes when the kind equals the one on entry, so dates set by hand survive a pass
  // through the combo.
  if (KeyParam(*eDBPlatnost) == eDBPlatnost->EntryKeyValue()) return;
  const TValidityPeriod period = ValidityForKind(kind, DateOf(*eDBDatum), dlg.Rok);
  // An unknown period leaves the dates and locks as they are.
  if (!period.Known) return;
  SetDateOf(*eDBPlatnostOd, period.Od);
  SetDateOf(*eDBPlatnostDo, period.Do);
  LockValidity(kind);
}

void TfrmEPovolenkyHostPridaj::eDBPlatnostOdExit() {
  // After the start is edited by hand, the end follows from the kind; when ValidityEnd gives no
  // date, the end keeps its value.
  const QDate end = ValidityEnd(ValidityKind(), DateOf(*eDBPlatnostOd));
  if (end.isValid()) SetDateOf(*eDBPlatnostDo, end);
}

void TfrmEPovolenkyHostPridaj::eDBRevirExit() {
  // The same ground as on entry proposes no valuable again.
  if (KeyParam(*eDBRevir) == eDBRevir->EntryKeyValue()) return;
  // Key values 2 to 7 of the ground row form its prices, and ProposedPriceItem picks the valuable
  // for the current validity kind.
  const TGroundPrices prices{eDBRevir->GetKeyValue2(), eDBRevir->GetKeyValue3(), eDBRevir->GetKeyValue4(),
                             eDBRevir->GetKeyValue5(), eDBRevir->GetKeyValue6(), eDBRevir->GetKeyValue7()};
  const QVariant item = ProposedPriceItem(ValidityKind(), prices);
  // Without a proposal the valuable stays as it is.
  if (!item.isNull() && item.isValid()) eDBCeniny->FindIt(item);
}

void TfrmEPovolenkyHostPridaj::btnRevirClick() {
  const QVariant owner = GroundOwner(Register, ProgramSettings.JUX_JEDIN, ProgramSettings.ZO_JEDIN);
  // Without an owner the picker is not opened.
  if (!owner.isValid()) {
    MessageDlg(MissingGroundOwnerText(Register), TMsgDlgType::Warning, TMsgDlgButtons(mbOK));
    return;
  }
  // The grounds list filtered to the council's or the own branch's grounds.
  PickFromFilteredList(*eDBRevir, "TfrmCReviryJUX", btnRevir, [&owner](TForm& list) {
    // The list form is taken as a TfrmCReviryJUX; its ZO combo is set to the owner and its filter
    // runs before the user picks.
    auto& grounds = dynamic_cast<TfrmCReviryJUX&>(list);
    grounds.eDBZO->FindIt(owner);
    grounds.list.btnFilterClick(&grounds);
  });
}

void TfrmEPovolenkyHostPridaj::eDBCeninyExit() {
  // Every passing: the ground's proposal reaches the price, a typed price is replaced.
  if (KeyParam(*eDBCeniny).isNull()) return;
  // Key values 2 and 3 of the valuable's row are its price and levy.
  eDBCena->SetValue(eDBCeniny->GetKeyValue2().toDouble());
  eDBOdvodJUX->SetValue(eDBCeniny->GetKeyValue3().toDouble());
}

// PermitShare derives the share from both edits on every text change and on each clear.
void TfrmEPovolenkyHostPridaj::eDBCenaChange() { eZO->SetValue(PermitShare(*eDBCena, *eDBOdvodJUX)); }

void TfrmEPovolenkyHostPridaj::WriteSale(TIBQuery& q, int payment) {
  QVariantMap values;
  // Every declared field's value goes in by column, including the ShownOnly item columns that the
  // payment row does not write.
  for (const TDialogField& field : dlg.Fields())
    values.insert(field.Column(), field.Value());
  // The item key returned here ties the stock and cash rows to the item.
  const int item = WriteGuestPermitItem(q, payment, Register.Kind, dlg.Rok, values);

  TPermitItemRows rows;
  rows.Item = item;
  rows.Payment = payment;
  rows.Rok = dlg.Rok;
  rows.Ceniny = KeyParam(*eDBCeniny);
  rows.Cena = PermitAmount(*eDBCena);
  rows.OdvodJux = PermitAmount(*eDBOdvodJUX);
  // The stock and cash rows carry the guest permit number (Číslo HP) as their note and the
  // valuable's row text as their description.
  rows.Poznamka = eDBDoplnkovyUdaj->text();
  rows.Popis = eDBCeniny->RowText();
  rows.DruhDokladu = kind_->Skratka();
  rows.TypDokladu = kind_->Typ();
  WritePermitStockIssue(q, rows);
  WritePermitCashIncome(q, rows);
  // Runs last, once the item and its rows exist.
  StampPaymentRows(q, payment);
}

TfrmEPovolenkyJUXPridaj::TfrmEPovolenkyJUXPridaj(QWidget* owner)
    : TfrmEPovolenkyHostPridaj(owner, kUnionGuestPermits) {}

TfrmEPovolenkyZOPridaj::TfrmEPovolenkyZOPridaj(QWidget* owner) : TfrmEPovolenkyHostPridaj(owner, kBranchGuestPermits) {}
