/*
 * Adds, edits or views one movement of a valuable in a per-year table: its direction, a member or
 * partner as counterparty, price, JUX levy, quantity and a computed total. The constructor builds
 * the controls and calls DeclareFields, which binds each control to a column of the generic dialog
 * `dlg` and hooks clearing and the entry check. FormShow then loads the year's valuables before
 * `dlg.FormShow`, proposes a number when adding, and sets up the counterparty or guest view. The
 * load fills fromPermit_ and storedName_, ShowGuest sets guestShown_, and AfterClear resets all
 * three. The quantity is shown without sign, and on save its sign comes from the direction.
 */
#include "registers/permits/fECeninyPridaj.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBMemo.h"
#include "controls/QPLBtn.h"
#include "core/DataSet.h"
#include "core/DateTime.h"
#include "forms/ToolBar.h"
#include "platform/MessageDialogs.h"
#include "registers/common/DialogInputs.h"
#include "registers/common/DialogQueries.h"
#include "registers/common/RegisterControls.h"
#include "registers/common/RegisterLayout.h"
#include "registers/permits/PermitLookups.h"
#include "registers/permits/PermitQueries.h"
#include "util/MoneyArithmetic.h"
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <cmath>

namespace {
// The edit's number; a text that is no number (half typed) counts as 0.
double StockAmount(const TIBCurrencyEdit& edit) {
  try {
    return edit.Value();
  } catch (const Exception&) {
    return 0;
  }
}

// An amount edit that also accepts a sign; used for the price and the JUX levy, which, unlike the
// number and the quantity, may go below zero.
TIBCurrencyEdit* AddSignedMoney(TRegisterLayout& controls, const QString& label, const QString& name) {
  TIBCurrencyEdit* edit = AddAmount(controls, label, name, 2, 14);
  edit->SetAllowNegative(true);
  return edit;
}
} // namespace

// Fills the combo with the valuables of year rok. The constructor passes 0, and FormShow replaces
// the source once the dialog's year is known.
void SetupValuablesCombo(TIBComboBox& combo, int rok) {
  SetupComboLook(combo);
  combo.SetSource(Valuables(rok));
  combo.SetSNotFoundErrorText(1019);
}

// Controls are created in display order. The label handles lblClen and lblPartneri are kept
// because FollowCounterparty and the guest view show, hide or rename them.
TfrmECeninyPridaj::TfrmECeninyPridaj(QWidget* owner) : TDialogForm(owner) {
  TRegisterLayout controls(*this);
  eDBCislo = AddAmount(controls, QStringLiteral("Číslo:"), QStringLiteral("eDBCislo"), 0, 10);
  eDBCislo->SetAllowNegative(false);
  controls.Label(QStringLiteral("Dátum:"));
  eDBDatum = controls.Add<TIBDate>(QStringLiteral("eDBDatum"));
  controls.Label(QStringLiteral("Príjem/Výdaj:"));
  eDBSmerPohybu = controls.Add<TIBComboBox>(QStringLiteral("eDBSmerPohybu"));
  SetupOptionCombo(*eDBSmerPohybu, QStringLiteral("smer_pohybu"), QStringLiteral("text"));
  lblClen = controls.Label(QStringLiteral("Člen:"));
  eDBClen = AddPickerCombo(controls, QStringLiteral("eDBClen"), btnClen, "TfrmCClenov");
  SetupMemberEntry(*eDBClen);
  lblPartneri = controls.Label(QStringLiteral("Partner:"));
  eDBPartneri = AddPickerCombo(controls, QStringLiteral("eDBPartneri"), btnPartneri, "TfrmCPartneri");
  SetupPartnerCombo(*eDBPartneri);
  controls.Label(QStringLiteral("Cenina:"));
  eDBCenina = AddPickerCombo(controls, QStringLiteral("eDBCenina"), btnCenina, "TfrmCCeniny");
  SetupValuablesCombo(*eDBCenina, 0);
  eDBCena = AddSignedMoney(controls, QStringLiteral("Cena:"), QStringLiteral("eDBCena"));
  eDBOdvodJUX = AddSignedMoney(controls, QStringLiteral("Odvod JUX:"), QStringLiteral("eDBOdvodJUX"));
  eDBMnozstvo = AddAmount(controls, QStringLiteral("Množstvo:"), QStringLiteral("eDBMnozstvo"), 2, 14);
  eDBMnozstvo->SetAllowNegative(false);
  controls.Label(QStringLiteral("Spolu:"));
  eSpolu = controls.Add<QLineEdit>(QStringLiteral("eSpolu"));
  eSpolu->setReadOnly(true);
  eSpolu->setFocusPolicy(Qt::NoFocus);
  eSpolu->setAlignment(Qt::AlignRight);
  eDBPoznamka = AddNoteMemo(controls);

  // The fields are declared before `dlg.FormCreate`, so the bindings exist when the dialog is
  // built.
  DeclareFields();
  dlg.FormCreate(controls.Widget(), QSize(520, 420));

  // A change of either counterparty, or entering the member combo, reapplies which counterparty
  // row is shown.
  for (TIBComboBox* combo : {eDBClen, eDBPartneri})
    connect(combo, &TIBComboBox::OnChange, this, &TfrmECeninyPridaj::FollowCounterparty);
  connect(eDBClen, &TIBComboBox::OnEnter, this, &TfrmECeninyPridaj::FollowCounterparty);
  // Entering the partner combo also refreshes the counterparty rows and can drop the guest view
  // (see eDBPartneriEnter).
  connect(eDBPartneri, &TIBComboBox::OnEnter, this, &TfrmECeninyPridaj::eDBPartneriEnter);
  // Leaving the valuable combo may copy that valuable's price and levy into the edits.
  connect(eDBCenina, &TIBComboBox::OnExit, this, &TfrmECeninyPridaj::eDBCeninaExit);
  // The total follows the price and quantity text on every keystroke; the levy does not enter it.
  for (TIBCurrencyEdit* edit : {eDBCena, eDBMnozstvo})
    connect(edit, &QLineEdit::textChanged, this, &TfrmECeninyPridaj::UpdateTotal);
}

TfrmECeninyPridaj::~TfrmECeninyPridaj() = default;

void TfrmECeninyPridaj::DeclareFields() {
  dlg.AddCaption = QStringLiteral("Pridanie pohybu ceniny");
  dlg.EditCaption = QStringLiteral("Oprava pohybu ceniny");
  dlg.Table = QStringLiteral("E_CENINY");
  dlg.PerYear = true;
  dlg.Field(QStringLiteral("CISLO"), eDBCislo).Required();
  dlg.Field(QStringLiteral("DATUM"), eDBDatum).Required().Default([] { return DateTime::Today(); });
  // The direction defaults to 1, and Issue() only treats -1 as an issue, so a new row is not an
  // issue until the direction is changed.
  dlg.Field(QStringLiteral("SMER_POHYBU"), eDBSmerPohybu).Required().Default(1);
  dlg.Field(QStringLiteral("C_CENINY"), eDBCenina).Required();
  dlg.Field(QStringLiteral("CENA"), eDBCena);
  dlg.Field(QStringLiteral("ODVOD_JUX"), eDBOdvodJUX);
  // Typed without sign; an issue keeps it negative (the direction loads first).
  dlg.Field(QStringLiteral("MNOZSTVO"), eDBMnozstvo)
      .Required()
      .Loads([this](const TField& f) { eDBMnozstvo->SetValue(std::abs(f.AsFloat())); })
      .Saves([this] { return Issue() ? -StockAmount(*eDBMnozstvo) : StockAmount(*eDBMnozstvo); });
  // Only the counterparty shown is stored; a chosen member hides the partner.
  dlg.Field(QStringLiteral("C_PARTNERI"), eDBPartneri).Saves([this] {
    // Example: with member 12 chosen and partner 5 left in the hidden combo, C_PARTNERI is stored
    // null and C_CLENOV stores 12.
    return KeyParam(*eDBClen).isNull() ? KeyParam(*eDBPartneri) : QVariant();
  });
  dlg.Field(QStringLiteral("C_CLENOV"), eDBClen);
  dlg.Field(QStringLiteral("POZNAMKA"), eDBPoznamka);
  // ShownOnly columns are only loaded. A non-null E_POVOLENKY2 marks a movement written by a
  // permit item, which FormShow then opens read-only.
  dlg.Field(QStringLiteral("E_POVOLENKY2")).ShownOnly().Loads([this](const TField& f) { fromPermit_ = !f.IsNull(); });
  // The stored full name, shown as the guest's name when the row has neither a member nor a
  // partner.
  dlg.Field(QStringLiteral("NAZOV_UPLNY")).ShownOnly().Loads([this](const TField& f) { storedName_ = f.AsString(); });
  // Clearing resets the load-filled state, so a later add inherits neither the permit flag nor the
  // guest name and label.
  dlg.AfterClear = [this] {
    fromPermit_ = false;
    storedName_.clear();
    guestShown_ = false;
    lblPartneri->setText(QStringLiteral("Partner:"));
    FollowCounterparty();
    UpdateTotal();
  };
  // Saving is refused while the typed number is already used by another movement of the year.
  dlg.CheckEntries = [this] { return CheckNumberFree(); };
}

// True only when the direction key is -1; any other key, or none (a null QVariant's toInt gives
// 0), is not an issue.
bool TfrmECeninyPridaj::Issue() const { return KeyParam(*eDBSmerPohybu).toInt() == -1; }

void TfrmECeninyPridaj::FormShow() {
  // The source is set to the dialog's year before the load, so the row's stored valuable can be
  // found in the combo.
  eDBCenina->SetSource(Valuables(dlg.Rok));
  dlg.FormShow();
  // Only a new row gets a proposed number; an edited row keeps its own.
  if (dlg.Mode() == TDialogMode::Add) ProposeNumber();
  FollowCounterparty();
  // A loaded row with neither member nor partner is shown as a guest's; a new row never gets the
  // guest view.
  if (dlg.Mode() != TDialogMode::Add && KeyParam(*eDBClen).isNull() && KeyParam(*eDBPartneri).isNull()) ShowGuest();
  if (fromPermit_) {
    // Written by a permit item: shown, never changed here.
    dlg.SetMode(TDialogMode::View);
    SetFormReadOnly(*this);
    dlg.btnDalsi->hide();
  }
  // Recomputed last, after the load and any number proposal have filled the edits.
  UpdateTotal();
}

void TfrmECeninyPridaj::ProposeNumber() {
  // Asks the database for the next free movement number of the dialog's year. When no number comes
  // back, the edit keeps its value.
  const std::optional<qint64> next =
      SelectNumber(dlg, NextStockMovementNumberSql(), {{QStringLiteral("ROK"), int(dlg.Rok)}});
  if (next) eDBCislo->SetValue(double(*next));
}

bool TfrmECeninyPridaj::CheckNumberFree() {
  // Read like the other amounts, so a half-typed number counts as 0, and then truncated to an
  // integer.
  const qint64 cislo = qint64(std::trunc(StockAmount(*eDBCislo)));
  const std::optional<qint64> taken = CountOtherRows(
      dlg, QStringLiteral("e_ceniny"), {{QStringLiteral("rok"), int(dlg.Rok)}, {QStringLiteral("cislo"), cislo}});
  // An empty count result blocks the save without a message.
  if (!taken) return false;
  if (*taken == 0) return true;
  // Numbers are proposed when the dialog opens: another workstation may have saved this one since.
  ProposeNumber();
  // Example: if 57 is taken and 63 is proposed, the message names 57 and 63 and the save stays
  // blocked until the user saves again. If no number could be proposed, both places show the same
  // number.
  MessageDlg(QStringLiteral("Číslo pohybu %1 už v tomto roku má iný pohyb.\nNavrhnuté je ďalšie voľné číslo %2.")
                 .arg(cislo)
                 .arg(qint64(std::trunc(StockAmount(*eDBCislo)))),
             TMsgDlgType::Warning, mbOK, mrOk);
  eDBCislo->setFocus();
  return false;
}

void TfrmECeninyPridaj::FollowCounterparty() {
  ShowOneCounterparty({lblClen, eDBClen, btnClen}, {lblPartneri, eDBPartneri, btnPartneri});
  // Read-only: no pickers.
  if (dlg.Mode() == TDialogMode::View) {
    btnClen->hide();
    btnPartneri->hide();
  }
}

void TfrmECeninyPridaj::ShowGuest() {
  // A row with neither member nor partner (a guest's permit) names its buyer as stored.
  lblPartneri->setText(QStringLiteral("Hosť:"));
  // The name only fills the combo's text. guestShown_ lets eDBPartneriEnter undo this the first
  // time the combo is entered.
  eDBPartneri->setEditText(storedName_);
  guestShown_ = true;
}

void TfrmECeninyPridaj::eDBPartneriEnter() {
  FollowCounterparty();
  // In view mode, or once the guest view is gone, entering does nothing beyond the counterparty
  // refresh.
  if (!guestShown_ || dlg.Mode() == TDialogMode::View) return;
  // The guest's name is no partner: entered, the combo offers the partners (the stored name stays).
  guestShown_ = false;
  lblPartneri->setText(QStringLiteral("Partner:"));
  eDBPartneri->ClearValue();
}

void TfrmECeninyPridaj::eDBCeninaExit() {
  // Nothing is copied when viewing, when no valuable is chosen, or when the valuable is the one
  // the combo held on entry, so prices typed for an unchanged valuable survive.
  if (dlg.Mode() == TDialogMode::View || KeyParam(*eDBCenina) == eDBCenina->EntryKeyValue() ||
      KeyParam(*eDBCenina).isNull())
    return;
  // Key values 2 and 3 of the chosen valuable's row are taken as its price and levy.
  eDBCena->SetValue(eDBCenina->GetKeyValue2().toDouble());
  eDBOdvodJUX->SetValue(eDBCenina->GetKeyValue3().toDouble());
}

void TfrmECeninyPridaj::UpdateTotal() {
  // The exact product, rounded once, as the list and the prints value the movement.
  const qint64 cents = LineCents(ToCents(StockAmount(*eDBCena)), ToThousandths(StockAmount(*eDBMnozstvo)));
  eSpolu->setText(QLocale().toString(FromCents(cents), 'f', 2));
}
