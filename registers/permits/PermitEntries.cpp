/*
 * Builds the entries that the permit, catch and stocking dialogs share: lookup combos of
 * price-list items and fish species, money edits that accept half-typed text, and the
 * document-kind row. TPermitDocumentKind proposes, remembers and locks the cash-book kind. It
 * keeps its remembered choice in the dialog's placement store under one key. Clear prepares a new
 * entry and unlocks the row; Load fills an existing entry and locks it.
 */
#include "registers/permits/PermitEntries.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/UxPlacemnt.h"
#include "core/Exception.h"
#include "forms/ToolBar.h"
#include "registers/accounting/AccountingLookups.h"
#include "registers/accounting/AccountingRows.h"
#include "registers/common/DialogField.h"
#include "registers/common/DialogPattern.h"
#include "registers/common/DialogQueries.h"
#include "registers/common/RegisterControls.h"
#include "registers/common/RegisterLayout.h"
#include "registers/permits/PermitLookups.h"
#include "util/MoneyArithmetic.h"

namespace {
// The placement-store key that Remember writes the kind's key under and that Clear reads back.
const QString kKindMemory = QStringLiteral("Druh_Dokladu");
}

void SetupSoldItemCombo(TIBComboBox& combo) {
  SetupPriceItemCombo(combo);
  combo.SetSource(SoldItems());
}

void SetupSpeciesCombo(TIBComboBox& combo, TSpeciesKind kind) {
  SetupComboLook(combo);
  combo.SetSource(Species(kind));
  combo.SetSNotFoundErrorText(1019);
}

// Value throws while the text is not yet a number; the exception is caught here, so callers get 0
// instead.
double PermitAmount(const TIBCurrencyEdit& edit) {
  try {
    return edit.Value();
  } catch (const Exception&) {
    return 0;
  }
}

TIBCurrencyEdit* AddPermitAmount(TRegisterLayout& controls, const char* label, const char* name) {
  TIBCurrencyEdit* edit = AddAmount(controls, QString::fromUtf8(label), QString::fromLatin1(name), 2, 14);
  edit->SetAllowZero(true);
  edit->SetAllowNegative(true);
  return edit;
}

// The difference is taken on the cent values and then converted back, rather than by subtracting
// the doubles. For example, 12.30 less 4.10 becomes 1230 - 410 = 820 cents, which is 8.20.
double PermitShare(const TIBCurrencyEdit& price, const TIBCurrencyEdit& levy) {
  return FromCents(ToCents(PermitAmount(price)) - ToCents(PermitAmount(levy)));
}

TPermitDocumentKind::TPermitDocumentKind(TRegisterLayout& controls, TDialogPattern& dlg, const char* label)
    : dlg_(dlg) {
  controls.Label(QString::fromUtf8(label));
  Combo = AddPickerCombo(controls, QStringLiteral("eDBDruhDokladu"), Button, "TfrmCDruhyDokladov");
  SetupDocumentKindCombo(*Combo);
  Combo->setToolTip(QStringLiteral("Udáva, že sa platba zaeviduje pod ktorým druhom dokladu buda platba zaevidovaná."));
  Combo->SetRequired(true);
}

// The row is unlocked first because an earlier Load may have locked it. The source is rebuilt for
// the dialog's year before the kept key is looked up. The kept key defaults to 0, and a key that
// matches no kind falls through to the cash query.
void TPermitDocumentKind::Clear() {
  Lock(false);
  Combo->SetSource(DocumentKinds(dlg_.Rok, 1, 2));
  Combo->FindIt(dlg_.fp->ReadInteger(kKindMemory, 0));
  if (!KeyParam(*Combo).isNull()) return;
  // Nothing kept: a permit is paid in cash unless the user says otherwise, so
  // the first cash kind of the year, and the first of the list only without one.
  const std::optional<qint64> cash = SelectNumber(dlg_,
                                                  QStringLiteral("select first 1 jedin from v_c_druhy_dokladov\n"
                                                                 "where rok=:ROK and typ=1 order by poradie,nazov"),
                                                  {{QStringLiteral("ROK"), int(dlg_.Rok)}});
  // When the year has no cash kind, or the key found still leaves no selection, the first entry of
  // the list is taken.
  if (cash) Combo->FindIt(*cash);
  if (KeyParam(*Combo).isNull()) Combo->FindFirst();
}

void TPermitDocumentKind::Load(const QVariant& skratka) {
  // Only a kind that is actually given locks the row; a missing one leaves it editable with
  // Clear's proposal.
  if (skratka.isNull() || !skratka.isValid()) return;
  Combo->FindIt3(skratka);
  Lock(true);
}

// Writes whatever key the combo holds, converted to an integer, so a null selection is kept as 0.
void TPermitDocumentKind::Remember() { dlg_.fp->WriteInteger(kKindMemory, KeyParam(*Combo).toInt()); }

QVariant TPermitDocumentKind::Skratka() const { return Combo->GetKeyValue2(); }

QVariant TPermitDocumentKind::Typ() const { return Combo->GetKeyValue3(); }

void TPermitDocumentKind::Lock(bool locked) {
  Combo->SetReadOnly(locked);
  Button->setVisible(!locked);
}
