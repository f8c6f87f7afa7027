/*
 * Adds or edits one feeding of a ground in the per-year table E_KRMENIA: date, ground, feed, unit
 * price, quantity, unit, total and a note. The constructor builds the controls, binds each to its
 * column and creates the dialog. FormShow narrows the ground and feed combos to the dialog's year
 * before the row loads. The total is recomputed from the unit price and quantity whenever either
 * text changes and after every clear, and it is saved in the SPOLU column like any other field.
 */
#include "registers/permits/fEKrmeniaPridaj.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBMemo.h"
#include "core/DateTime.h"
#include "registers/common/RegisterControls.h"
#include "registers/common/RegisterLayout.h"
#include "registers/permits/PermitLookups.h"
#include "util/MoneyArithmetic.h"

TfrmEKrmeniaPridaj::TfrmEKrmeniaPridaj(QWidget* owner) : TDialogForm(owner) {
  TRegisterLayout controls(*this);
  controls.Label(QStringLiteral("Dátum:"));
  eDBDatum = controls.Add<TIBDate>(QStringLiteral("eDBDatum"));
  controls.Label(QStringLiteral("Revír:"));
  eDBRevir = AddPickerCombo(controls, QStringLiteral("eDBRevir"), btnRevir, "TfrmCReviryJUX");
  SetupRevirCombo(*eDBRevir);
  controls.Label(QStringLiteral("Krmivo:"));
  eDBKrmivo = AddPickerCombo(controls, QStringLiteral("eDBKrmivo"), btnKrmivo, "TfrmCKrmiv");
  SetupComboLook(*eDBKrmivo);
  eDBKrmivo->SetSource(Feeds());
  eDBKrmivo->SetSNotFoundErrorText(1019);
  eDBJC = AddAmount(controls, QStringLiteral("Jed. cena"), QStringLiteral("eDBJC"), 2, 14);
  eDBMnozstvo = AddAmount(controls, QStringLiteral("Množstvo"), QStringLiteral("eDBMnozstvo"), 2, 14);
  controls.Label(QStringLiteral("Merná jednotka"));
  eDBMJ = controls.Add<TIBComboBox>(QStringLiteral("eDBMJ"));
  SetupTextCombo(*eDBMJ, FeedingUnits(), 10, 0);
  eDBSpolu = AddAmount(controls, QStringLiteral("Spolu"), QStringLiteral("eDBSpolu"), 2, 14);
  // The total is never typed, only computed here or loaded with the row.
  eDBSpolu->SetReadOnly(true);
  eDBSpolu->setFocusPolicy(Qt::NoFocus);
  for (TIBCurrencyEdit* edit : {eDBJC, eDBMnozstvo})
    connect(edit, &QLineEdit::textChanged, this, &TfrmEKrmeniaPridaj::PrepocitajSpolu);
  eDBPoznamka = AddNoteMemo(controls);

  dlg.AddCaption = QStringLiteral("Pridanie kŕmenia do evidencie");
  dlg.EditCaption = QStringLiteral("Oprava kŕmenia do evidencie");
  dlg.Table = QStringLiteral("E_KRMENIA");
  dlg.PerYear = true;
  dlg.Field(QStringLiteral("DATUM"), eDBDatum).Required().Default([] { return DateTime::Today(); });
  dlg.Field(QStringLiteral("C_REVIRY_JUX"), eDBRevir).Required();
  dlg.Field(QStringLiteral("C_KRMIV"), eDBKrmivo).Required();
  dlg.Field(QStringLiteral("JC"), eDBJC);
  dlg.Field(QStringLiteral("MNOZSTVO"), eDBMnozstvo).Required();
  dlg.Field(QStringLiteral("MJ"), eDBMJ).Required();
  dlg.Field(QStringLiteral("SPOLU"), eDBSpolu);
  dlg.Field(QStringLiteral("POZNAMKA"), eDBPoznamka);
  // After a clear, the total matches the emptied edits.
  dlg.AfterClear = [this] { PrepocitajSpolu(); };
  dlg.FormCreate(controls.Widget(), QSize(560, 330));
}

TfrmEKrmeniaPridaj::~TfrmEKrmeniaPridaj() = default;

void TfrmEKrmeniaPridaj::FormShow() {
  // The grounds and feeds of the dialog's year.
  LimitToYear(*eDBRevir, dlg.Rok);
  LimitToYear(*eDBKrmivo, dlg.Rok);
  dlg.FormShow();
}

void TfrmEKrmeniaPridaj::PrepocitajSpolu() {
  // A half-typed number counts as 0 until it reads as one.
  const auto amount = [](const TIBCurrencyEdit* edit) {
    try {
      return edit->Value();
    } catch (const EConvertError&) {
      return 0.0;
    }
  };
  // Example: unit price 2.50 (250 cents) and quantity 4 (4000 thousandths) give 1000 cents, set as
  // 10.00. That stored value is what the list's Spolu column shows.
  eDBSpolu->SetValue(FromCents(LineCents(ToCents(amount(eDBJC)), ToThousandths(amount(eDBMnozstvo)))));
}
