/*
 * Adds and edits one competitor's entry in a round. The entry holds the competitor, team, sector
 * letter with peg number, CIPS points and a disqualification place, each bound to its
 * E_PRETEKY_PRETEKARI column. The round and competition keys have no control. They come from Kolo
 * and Preteky, which the owner sets before the dialog opens, and are declared WrittenOnly and
 * InsertOnly.
 */
#include "registers/competitions/fEPretekyPretekariPridaj.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBEdit.h"
#include "registers/common/RegisterControls.h"
#include "registers/common/RegisterLayout.h"
#include "registers/competitions/CompetitionLookups.h"
#include <QtWidgets/QLabel>

namespace {
// Builds a whole-number amount edit that accepts 0, and accepts negatives only when `negative` is
// set. CIPS allows negatives, while the disqualification place does not.
TIBCurrencyEdit* AddWholeNumber(TRegisterLayout& controls, const QString& label, const QString& name, int maxLength,
                                bool negative) {
  TIBCurrencyEdit* edit = AddAmount(controls, label, name, 0, maxLength);
  edit->SetAllowZero(true);
  edit->SetAllowNegative(negative);
  return edit;
}
} // namespace

TfrmEPretekyPretekariPridaj::TfrmEPretekyPretekariPridaj(QWidget* owner) : TDialogForm(owner) {
  TRegisterLayout controls(*this);
  controls.Label(QStringLiteral("Pretekár:"));
  eDBPretekar = AddPickerCombo(controls, QStringLiteral("eDBPretekar"), btnPretekar, "TfrmCPretekari");
  SetupFullNameLookup(*eDBPretekar, Competitors());
  controls.Label(QStringLiteral("Družstvo:"));
  eDBDruzstvo = AddPickerCombo(controls, QStringLiteral("eDBDruzstvo"), btnDruzstvo, "TfrmCDruzstvaPretekarov");
  SetupTeamCombo(*eDBDruzstvo);
  controls.Label(QStringLiteral("Sektor:"));
  auto [sektor, cislo] =
      controls.AddPair<TIBEdit, TIBCurrencyEdit>(QStringLiteral("eDBSektor"), 1, QStringLiteral("eDBSektorCislo"));
  eDBSektor = sektor;
  // The width is that of "WW" in the edit's font plus 12 pixels, which keeps the letter edit
  // narrow beside the peg.
  eDBSektor->setFixedWidth(QFontMetrics(eDBSektor->font()).horizontalAdvance(QStringLiteral("WW")) + 12);
  TypeInCapitals(*eDBSektor);
  eDBSektorCislo = cislo;
  eDBSektorCislo->SetDecimals(0);
  eDBSektorCislo->SetMaxLength(2);
  eDBSektorCislo->SetAllowZero(true);
  // The peg therefore runs from 0 to 99: no decimals, at most two digits and no sign.
  eDBSektorCislo->SetAllowNegative(false);
  eDBCIPS = AddWholeNumber(controls, QStringLiteral("CIPS:"), QStringLiteral("eDBCIPS"), 9, true);
  eDBTrestMiesto =
      AddWholeNumber(controls, QStringLiteral("Diskvalifikácia:"), QStringLiteral("eDBTrestMiesto"), 2, false);
  controls.Label(QString());
  auto* note = controls.Add<QLabel>(QStringLiteral("lblTrestMiesto"));
  note->setWordWrap(true);
  note->setText(QStringLiteral("zadajte umiestnenie, ktoré získava pretekár pri diskvalifikácii, pokiaľ ostane "
                               "hodnota nula, tak sa pretekár vyhodnotí štandardne."));

  dlg.AddCaption = QStringLiteral("Pridanie pretekára");
  dlg.EditCaption = QStringLiteral("Oprava pretekára");
  dlg.Table = QStringLiteral("E_PRETEKY_PRETEKARI");
  dlg.Field(QStringLiteral("C_PRETEKARI"), eDBPretekar).Required();
  dlg.Field(QStringLiteral("C_DRUZSTVA_PRETEKAROV"), eDBDruzstvo).Required();
  // A sector left empty is none, and so is peg 0.
  dlg.Field(QStringLiteral("SEKTOR"), eDBSektor).Saves([this] {
    // For example, " a " is saved as A, and blank or space-only text is saved as a Null string.
    const QString sektor = eDBSektor->text().trimmed().toUpper();
    return sektor.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(sektor);
  });
  dlg.Field(QStringLiteral("SEKTOR_CISLO"), eDBSektorCislo).ZeroIsNull();
  dlg.Field(QStringLiteral("CIPS"), eDBCIPS);
  dlg.Field(QStringLiteral("TRESTNE_MIESTO"), eDBTrestMiesto);
  dlg.Field(QStringLiteral("E_PRETEKY_KOLA")).WrittenOnly().InsertOnly().Saves([this] { return Kolo; });
  dlg.Field(QStringLiteral("E_PRETEKY")).WrittenOnly().InsertOnly().Saves([this] { return Preteky; });
  dlg.FormCreate(controls.Widget(), QSize(560, 190));
}

TfrmEPretekyPretekariPridaj::~TfrmEPretekyPretekariPridaj() = default;
