/*
 * Builds the entry rows that the accounting dialogs share: the document kind and direction combos,
 * the partner address block, the three-part account number and the money edits. It also provides
 * AmountOf, which reads an amount edit without throwing. Rows are added through TRegisterLayout,
 * and the edits created are handed back through reference parameters or TIdentityEdits. A dialog
 * then binds those edits to columns, either with DeclareAddressFields or by index against
 * kIdentityColumns.
 */
#include "registers/accounting/AccountingRows.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBEdit.h"
#include "core/Exception.h"
#include "registers/accounting/AccountingLookups.h"
#include "registers/common/DialogPattern.h"
#include "registers/common/RegisterControls.h"
#include "registers/common/RegisterLayout.h"
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

void SetupDocumentKindCombo(TIBComboBox& combo) {
  SetupComboLook(combo);
  // This source holds the unfiltered kinds; the invoice dialog later narrows it to its year and
  // type range.
  combo.SetSource(DocumentKinds());
  combo.SetMaxLength(35);
  combo.SetSNotFoundErrorText(1019);
}

void SetupDirectionCombo(TIBComboBox& combo) {
  SetupOptionCombo(combo, QStringLiteral("smer_pohybu"), QStringLiteral("text"));
}

// The pointers are out parameters, and each is set to the edit created for its row.
void AddAddressRows(TRegisterLayout& controls, TIBEdit*& nazov, TIBEdit*& ulica, TIBEdit*& psc, TIBEdit*& mesto,
                    TIBEdit*& ico, TIBEdit*& dic, TIBEdit*& icDph) {
  nazov = AddText(controls, QStringLiteral("Názov:"), QStringLiteral("eDBNazov"), 50);
  ulica = AddText(controls, QStringLiteral("Ulica:"), QStringLiteral("eDBUlica"), 50);
  controls.Label(QStringLiteral("PSČ a mesto:"));
  std::tie(psc, mesto) =
      controls.AddPair<TIBEdit, TIBEdit>(QStringLiteral("eDBPSC"), 5, QStringLiteral("eDBMesto"), 50);
  psc->setMaximumWidth(60);
  // IČO and DIČ take digits only, while IČ pre DPH is left unrestricted.
  ico = AddText(controls, QStringLiteral("IČO:"), QStringLiteral("eDBICO"), 10);
  ico->SetOnlyNumbers(true);
  dic = AddText(controls, QStringLiteral("DIČ:"), QStringLiteral("eDBDIC"), 10);
  dic->SetOnlyNumbers(true);
  icDph = AddText(controls, QStringLiteral("IČ pre DPH:"), QStringLiteral("eDBICDPH"), 12);
}

void DeclareAddressFields(TDialogPattern& dlg, TIBEdit* nazov, TIBEdit* ulica, TIBEdit* psc, TIBEdit* mesto,
                          TIBEdit* ico, TIBEdit* dic, TIBEdit* icDph) {
  // The name and the town are the two required entries of the block.
  dlg.Field(QStringLiteral("NAZOV"), nazov).Required();
  dlg.Field(QStringLiteral("ULICA"), ulica);
  dlg.Field(QStringLiteral("MESTO"), mesto).Required();
  dlg.Field(QStringLiteral("PSC"), psc);
  dlg.Field(QStringLiteral("ICO"), ico);
  dlg.Field(QStringLiteral("DIC"), dic);
  dlg.Field(QStringLiteral("IC_DPH"), icDph);
}

TIBEdit* AddDigits(TRegisterLayout& controls, const QString& label, const QString& name, int maxLength) {
  TIBEdit* edit = AddText(controls, label, name, maxLength);
  edit->SetOnlyNumbers(true);
  return edit;
}

void AddAccountRow(TRegisterLayout& controls, TIBEdit*& predcislie, TIBEdit*& cislo, TIBEdit*& kod) {
  controls.Label(QStringLiteral("Číslo účtu:"));
  auto* account = controls.Add<QWidget>(QStringLiteral("pnlUcet"));
  auto* line = new QHBoxLayout(account);
  line->setContentsMargins(0, 0, 0, 0);
  const auto part = [&](const QString& name, int maxLength) {
    auto* edit = new TIBEdit(account);
    edit->setObjectName(name);
    edit->setFont(TRegisterLayout::EntryFont());
    edit->setMaxLength(maxLength);
    edit->SetOnlyNumbers(true);
    // The stretch factor is the part's length, so the three parts share the row as 6 : 10 : 4.
    line->addWidget(edit, maxLength);
    return edit;
  };
  predcislie = part(QStringLiteral("eDBUcetPredcislie"), 6);
  line->addWidget(new QLabel(QStringLiteral("-"), account));
  cislo = part(QStringLiteral("eDBUcetCislo"), 10);
  line->addWidget(new QLabel(QStringLiteral("/"), account));
  kod = part(QStringLiteral("eDBUcetKod"), 4);
}

// The order matters: loops pair this array by index with TIdentityEdits' edits and with
// TNasaZO::Parts, which lists its members in this same order.
const std::array<const char*, 11> kIdentityColumns = {
    "NAZOV", "ULICA", "PSC", "MESTO", "ICO", "DIC", "IC_DPH", "UCET_PREDCISLIE", "UCET_CISLO", "UCET_KOD", "UCET_IBAN"};

void AddIdentityRows(TRegisterLayout& controls, TIdentityEdits& edits) {
  AddAddressRows(controls, edits.Nazov, edits.Ulica, edits.PSC, edits.Mesto, edits.ICO, edits.DIC, edits.ICDPH);
  AddAccountRow(controls, edits.UcetPredcislie, edits.UcetCislo, edits.UcetKod);
  edits.UcetIBAN = AddText(controls, QStringLiteral("Číslo IBAN:"), QStringLiteral("eDBUcetIBAN"), 50);
  // Here the edits themselves are marked required, whereas DeclareAddressFields marks the dialog's
  // fields instead.
  edits.Nazov->SetRequired(true);
  edits.Mesto->SetRequired(true);
}

double AmountOf(const TIBCurrencyEdit& edit) {
  // An Exception from Value, as on an entry that holds no number, reads as 0, so sums over
  // half-typed entries carry on.
  try {
    return edit.Value();
  } catch (const Exception&) {
    return 0;
  }
}

void SetupMoneyEdit(TIBCurrencyEdit& edit, int decimals) {
  edit.SetDecimals(decimals);
  edit.SetAllowZero(true);
  edit.SetAllowNegative(true);
}
