/*
 * Dialog that adds or edits a fishing ground of a year in C_REVIRY_JUX: its number, name, branch,
 * kinds of water and ground, and six price items picked from the price list. kGroundPrices drives
 * both the dialog's price combos and the price columns and labels the list form uses, so its order
 * decides which control belongs to which column. On save, two composed names are written from the
 * number, the name and the branch's name. FormShow limits the price combos to the dialog's year
 * before the shared show runs.
 */
#include "registers/permits/fCReviryJUXPridaj.h"
#include "controls/IBComboBox.h"
#include "controls/IBEdit.h"
#include "forms/ToolBar.h"
#include "registers/common/RegisterControls.h"
#include "registers/common/RegisterLayout.h"
#include "registers/permits/PermitLookups.h"
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QVBoxLayout>

namespace {

// Both composed names are cut to this length.
constexpr int kGroundNameLength = 75;

// The permit prices of a ground: column, caption, combo and picker button.
struct TGroundPrice {
  const char *Column, *Label, *Combo, *Button;
};
// Members' season, day and week prices first, then the same three for non-members; the list form
// puts each group of three in its own row.
constexpr TGroundPrice kGroundPrices[6] = {
    {"SEZONNA", "Sezónna", "eDBSezonna", "btnSezonna"},
    {"DENNA", "Denná", "eDBDenna", "btnDBDenna"},
    {"TYZDENNA", "Týždenná", "eDBTyzdenna", "btnTyzdenna"},
    {"SEZONNA_CUDZI", "Sezónna cudzí", "eDBSezonnaCudzi", "btnSezonnaCudzi"},
    {"DENNA_CUDZI", "Denná cudzí", "eDBDennaCudzi", "btnDennaCudzi"},
    {"TYZDENNA_CUDZI", "Týždenná cudzí", "eDBTyzdennaCudzi", "btnTyzdennaCudzi"},
};

} // namespace

TfrmCReviryJUXPridaj::TfrmCReviryJUXPridaj(QWidget* owner) : TDialogForm(owner) {
  TRegisterLayout controls(*this);
  eDBCislo = AddText(controls, QStringLiteral("Číslo:"), QStringLiteral("eDBCislo"), 10);
  eDBNazov = AddText(controls, QStringLiteral("Názov:"), QStringLiteral("eDBNazov"), 50);
  controls.Label(QStringLiteral("ZO:"));
  // Its picker button opens TfrmCZO.
  eDBZO = AddPickerCombo(controls, QStringLiteral("eDBZO"), btnZO, "TfrmCZO");
  SetupOrganisationCombo(*eDBZO);
  // Its name again as a key value: the names of the ground are composed from it.
  eDBZO->SetSource(OrganisationsWithName());
  controls.Label(QStringLiteral("Voda:"));
  eDBTypVody = controls.Add<TIBComboBox>(QStringLiteral("eDBTypVody"));
  SetupOptionCombo(*eDBTypVody, QStringLiteral("typ_vody"), QStringLiteral("poradie"));
  controls.Label(QStringLiteral("Typ:"));
  eDBTypRevira = controls.Add<TIBComboBox>(QStringLiteral("eDBTypRevira"));
  SetupOptionCombo(*eDBTypRevira, QStringLiteral("typ_revira"), QStringLiteral("poradie"));

  auto* group = controls.Add<QGroupBox>(QStringLiteral("gbxCeny"));
  group->setTitle(QStringLiteral(" Ceny povoleniek: "));
  group->setFont(font());
  TRegisterLayout prices(*group);
  (new QVBoxLayout(group))->addWidget(prices.Widget());
  for (int i = 0; i < 6; ++i) {
    const TGroundPrice& price = kGroundPrices[i];
    prices.Label(QString::fromUtf8(price.Label) + QLatin1Char(':'));
    // Each price combo's picker opens TfrmCCeniny.
    Ceny[i] = AddPickerCombo(prices, QLatin1String(price.Combo), btnCeny[i], "TfrmCCeniny");
    SetupPriceItemCombo(*Ceny[i]);
    btnCeny[i]->setObjectName(QLatin1String(price.Button));
  }

  dlg.AddCaption = QStringLiteral("Pridanie revíru");
  dlg.EditCaption = QStringLiteral("Oprava revíru");
  dlg.Table = QStringLiteral("C_REVIRY_JUX");
  // The number and the name must each be unique within the dialog's year.
  dlg.PerYear = true;
  dlg.Field(QStringLiteral("CISLO"), eDBCislo).Required().UniqueInYear();
  dlg.Field(QStringLiteral("NAZOV"), eDBNazov).Required().UniqueInYear();
  dlg.Field(QStringLiteral("C_ZO"), eDBZO).Required();
  dlg.Field(QStringLiteral("TYP_VODY"), eDBTypVody).Required().Default(1);
  dlg.Field(QStringLiteral("TYP_REVIRA"), eDBTypRevira).Required();
  for (int i = 0; i < 6; ++i)
    dlg.Field(QLatin1String(kGroundPrices[i].Column), Ceny[i]);
  // Composed from the texts of the controls when saving.
  dlg.Field(QStringLiteral("NAZOV_UPLNY")).WrittenOnly().Saves([this] {
    // For number "12", name "Dunaj" and branch "Sever", NameForm gives "Dunaj (Sever) - 12" and
    // NumberForm gives "12 - Dunaj (Sever)".
    return NameForm(eDBCislo->text(), eDBNazov->text(), BranchName());
  });
  dlg.Field(QStringLiteral("NAZOV_UPLNY2")).WrittenOnly().Saves([this] {
    return NumberForm(eDBCislo->text(), eDBNazov->text(), BranchName());
  });
  dlg.FormCreate(controls.Widget(), QSize(480, 380));
}

TfrmCReviryJUXPridaj::~TfrmCReviryJUXPridaj() = default;

// The price columns in the order of kGroundPrices.
QStringList TfrmCReviryJUXPridaj::PriceColumns() {
  QStringList columns;
  for (const TGroundPrice& price : kGroundPrices)
    columns.append(QLatin1String(price.Column));
  return columns;
}

QStringList TfrmCReviryJUXPridaj::PriceLabels() {
  QStringList labels;
  for (const TGroundPrice& price : kGroundPrices)
    labels.append(QString::fromUtf8(price.Label));
  return labels;
}

QString TfrmCReviryJUXPridaj::NameForm(const QString& cislo, const QString& nazov, const QString& zo) {
  // The whole result is cut to kGroundNameLength characters, so a long name loses its end, the
  // number included.
  return QString(nazov + QStringLiteral(" (") + zo + QStringLiteral(") - ") + cislo).left(kGroundNameLength);
}

QString TfrmCReviryJUXPridaj::NumberForm(const QString& cislo, const QString& nazov, const QString& zo) {
  const QString composed = cislo + QStringLiteral(" - ") + nazov + QStringLiteral(" (") + zo + QLatin1Char(')');
  return composed.left(kGroundNameLength);
}

QString TfrmCReviryJUXPridaj::BranchName() const {
  // The chosen branch's name as stored: a completion still in the combo
  // shows the typed part as typed ("sev" + "er").
  const QVariant stored = eDBZO->GetKeyValue2();
  // Falls back to the combo's visible text when it holds no stored second key value.
  return stored.isNull() || !stored.isValid() ? eDBZO->currentText() : stored.toString();
}

void TfrmCReviryJUXPridaj::FormShow() {
  // The price items of the dialog's year.
  for (TIBComboBox* price : Ceny)
    LimitToYear(*price, dlg.Rok);
  // The shared dialog show runs only after the limits are set.
  dlg.FormShow();
}
