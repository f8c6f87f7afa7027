/*
 * Builds the add/edit dialog of a stocking purchase, bound to E_ZARYBNOVANIE_ZDROJ, with its
 * releases into grounds in a child grid beside it. The purchase row exists as a placeholder from
 * the show, so releases can be added before the first save. Each release dialog gets the purchase
 * key and date from the grid's preparer. Price and quantity feed Recompute, which fills the total
 * and the quantity left to release. Each time the releases query opens, ReleasesOpened sums the
 * releases, stores the quantity in released_ and calls Recompute again. The price typed in the
 * dialog is also the parameter the releases are valued with.
 */
#include "registers/permits/fEZarybnovanieZdrojPridaj.h"
#include "controls/DbGridQPL.h"
#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include "controls/IBTime.h"
#include "controls/StatusBar.h"
#include "core/DataSet.h"
#include "db/IBQuery.h"
#include "forms/ToolBar.h"
#include "registers/common/ChildGrid.h"
#include "registers/common/ListPattern.h"
#include "registers/common/RegisterControls.h"
#include "registers/common/RegisterLayout.h"
#include "registers/permits/PermitEntries.h"
#include "registers/permits/PermitLookups.h"
#include "registers/permits/PermitQueries.h"
#include "registers/permits/fEZarybnovanieRevirPridaj.h"
#include "util/MoneyArithmetic.h"
#include "util/MoneyFormat.h"
#include "util/RtStrUtils.h"
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QVBoxLayout>

namespace {

// A half-typed number counts as 0 until it reads as one.
double AmountOrZero(const TIBCurrencyEdit& edit) {
  // Value() throws EConvertError on text that does not parse. Only that exception is caught; any
  // other one propagates.
  try {
    return edit.Value();
  } catch (const EConvertError&) {
    return 0.0;
  }
}

} // namespace

TfrmEZarybnovanieZdrojPridaj::TfrmEZarybnovanieZdrojPridaj(QWidget* owner)
    : TDialogForm(owner), childOwner_(std::make_unique<TDialogChildOwner>(*this)) {
  auto* body = new QWidget(this);
  auto* columns = new QHBoxLayout(body);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->addWidget(BuildPurchase(*body));
  // The releases column has stretch 1 and takes all the extra width.
  columns->addWidget(BuildReleases(*body), 1);

  dlg.AddCaption = QStringLiteral("Pridanie zarybňovania");
  dlg.EditCaption = QStringLiteral("Oprava zarybňovania");
  dlg.Table = QStringLiteral("E_ZARYBNOVANIE_ZDROJ");
  // The purchase exists from the show, so that its releases can be entered
  // at once; it gets its year at every save and is listed from the first.
  dlg.PerYear = true;
  dlg.HasPlaceholder = true;
  dlg.Field(QStringLiteral("DATUM"), eDBDatum).Required();
  dlg.Field(QStringLiteral("C_DRUHY_RYB"), eDBRyba).Required();
  dlg.Field(QStringLiteral("VELKOST"), eDBVelkost);
  dlg.Field(QStringLiteral("CENA_MJ"), eDBCenaMJ);
  dlg.Field(QStringLiteral("MNOZSTVO"), eDBMnozstvo);
  // The total as shown: two decimals.
  dlg.Field(QStringLiteral("SPOLU"), eDBSpolu);
  dlg.Field(QStringLiteral("C_ZDROJE_UHRAD"), eDBZdrojUhrady).Required();
  dlg.Field(QStringLiteral("OSVEDCENIE_CISLO"), eDBOsvedcenieCislo);
  dlg.Field(QStringLiteral("MIESTO_POVODU"), eDBMiestoPovodu);
  dlg.Field(QStringLiteral("MJ"), eDBMJ).Required();
  dlg.Field(QStringLiteral("SPOSOB_DODAVKY"), eDBSposobDodavky);
  // A new purchase starts with the box checked, while the placeholder row stores 0 for it.
  dlg.Field(QStringLiteral("PREBERANIE_ZABEZPECENE"), eDBPreberanieZabezpecene).Default(1).Placeholder(0);
  // Whoever arranged it counts only while the box says it was arranged.
  dlg.Field(QStringLiteral("PREBERANIE_ZABEZPECIL"), eDBPreberanieZabezpecil).Saves([this] {
    // With the box unchecked, a null string is saved and the typed name stays in the hidden edit
    // unsaved.
    return eDBPreberanieZabezpecene->CheckedValue() == 1 ? QVariant(eDBPreberanieZabezpecil->text())
                                                         : QVariant(QMetaType(QMetaType::QString));
  });
  const std::pair<const char*, TIBTime*> times[] = {{"PREBERANIE_OD", eDBPreberanieOd},
                                                    {"PREBERANIE_DO", eDBPreberanieDo},
                                                    {"VYSADZOVANIE_OD", eDBVysadzanieOd},
                                                    {"VYSADZOVANIE_DO", eDBVysadzanieDo}};
  // Each of the four time columns is bound to its edit, in the order of the table above.
  for (const auto& [column, edit] : times)
    dlg.Field(QLatin1String(column), edit);
  dlg.Field(QStringLiteral("POZNAMKA"), eDBPoznamka);
  dlg.Field(QStringLiteral("FAKTURA"), eDBFaktura);
  dlg.Field(QStringLiteral("DODACI_LIST"), eDBDodaciList);
  dlg.Field(QStringLiteral("C_REVIRY_JUX"), eDBRevir);
  dlg.AfterClear = [this] {
    // A cleared record has no releases yet. The edit's visibility and the derived figures are then
    // brought in line with the cleared values.
    released_ = 0;
    ShowArrangedBy();
    Recompute();
  };
  dlg.FormCreate(body, QSize(900, 560));
  // Clearing right after creation puts the defaults in and runs AfterClear once, so the total and
  // remainder have values before the first show.
  dlg.ClearFields();
}

TfrmEZarybnovanieZdrojPridaj::~TfrmEZarybnovanieZdrojPridaj() = default;

QWidget* TfrmEZarybnovanieZdrojPridaj::BuildPurchase(QWidget& parent) {
  TRegisterLayout controls(parent);
  controls.Label(QStringLiteral("Dátum:"));
  eDBDatum = controls.Add<TIBDate>(QStringLiteral("eDBDatum"));
  controls.Label(QStringLiteral("Druh ryby:"));
  eDBRyba = AddPickerCombo(controls, QStringLiteral("eDBRyba"), btnRyba, "TfrmCDruhyRyb");
  // Stocking fish and fry, not caught fish.
  SetupSpeciesCombo(*eDBRyba, TSpeciesKind::Stocked);
  eDBVelkost = AddText(controls, QStringLiteral("Veľkosť:"), QStringLiteral("eDBVelkost"), 50);
  eDBCenaMJ = AddAmount(controls, QStringLiteral("Cena za MJ"), QStringLiteral("eDBCenaMJ"), 3, 14);
  eDBMnozstvo = AddAmount(controls, QStringLiteral("Množstvo"), QStringLiteral("eDBMnozstvo"), 2, 14);
  // The price and the quantity both accept zero and negative values.
  for (TIBCurrencyEdit* number : {eDBCenaMJ, eDBMnozstvo}) {
    number->SetAllowZero(true);
    number->SetAllowNegative(true);
  }
  // Shown as required; an empty quantity is saved as 0.
  eDBMnozstvo->SetRequired(true);
  controls.Label(QStringLiteral("Mer. jed."));
  eDBMJ = controls.Add<TIBComboBox>(QStringLiteral("eDBMJ"));
  SetupTextCombo(*eDBMJ, StockingUnits(), 5, 0);
  eDBSpolu = AddAmount(controls, QStringLiteral("Spolu"), QStringLiteral("eDBSpolu"), 2, 14);
  // The total cannot be typed or focused; only Recompute sets it.
  eDBSpolu->SetReadOnly(true);
  eDBSpolu->setFocusPolicy(Qt::NoFocus);
  controls.Label(QStringLiteral("Zdroj úhrady zarybňovania:"));
  eDBZdrojUhrady = AddPickerCombo(controls, QStringLiteral("eDBZdrojUhrady"), btnZdrojUhrady, "TfrmCZdrojeUhrad");
  SetupComboLook(*eDBZdrojUhrady);
  eDBZdrojUhrady->SetSource(PaymentSources());
  eDBZdrojUhrady->SetSNotFoundErrorText(1019);
  eDBOsvedcenieCislo =
      AddText(controls, QStringLiteral("Veterinárne osvedčenie číslo:"), QStringLiteral("eDBOsvedcenieCislo"), 50);
  controls.Label(QStringLiteral("Faktúra číslo/ dodací list číslo:"));
  std::tie(eDBFaktura, eDBDodaciList) =
      controls.AddPair<TIBEdit, TIBEdit>(QStringLiteral("eDBFaktura"), 25, QStringLiteral("eDBDodaciList"), 25);
  eDBMiestoPovodu = AddText(controls, QStringLiteral("Miesto pôvodu rýb:"), QStringLiteral("eDBMiestoPovodu"), 50);
  controls.Label(QStringLiteral("Vlastný chovný revír:"));
  eDBRevir = AddPickerCombo(controls, QStringLiteral("eDBRevir"), btnRevir, "TfrmCReviryJUX");
  SetupRevirCombo(*eDBRevir);
  eDBSposobDodavky = AddText(controls, QStringLiteral("Spôsob dodávky:"), QStringLiteral("eDBSposobDodavky"), 50);
  controls.Label(QStringLiteral("Preberanie rýb zabezpečené:"));
  std::tie(eDBPreberanieZabezpecene, eDBPreberanieZabezpecil) = controls.AddPair<TIBCheckBox, TIBEdit>(
      QStringLiteral("eDBPreberanieZabezpecene"), 0, QStringLiteral("eDBPreberanieZabezpecil"), 50);
  // The box and its text edit share the row's top.
  eDBPreberanieZabezpecene->setMinimumHeight(eDBPreberanieZabezpecil->sizeHint().height());
  controls.Label(QStringLiteral("Preberanie rýb a prevoz od:"));
  std::tie(eDBPreberanieOd, eDBPreberanieDo) =
      controls.AddPair<TIBTime, TIBTime>(QStringLiteral("eDBPreberanieOd"), 0, QStringLiteral("eDBPreberanieDo"));
  controls.Label(QStringLiteral("Vysadzovanie rýb od:"));
  std::tie(eDBVysadzanieOd, eDBVysadzanieDo) =
      controls.AddPair<TIBTime, TIBTime>(QStringLiteral("eDBVysadzanieOd"), 0, QStringLiteral("eDBVysadzanieDo"));

  // Every text change recomputes, including half-typed text, which AmountOrZero counts as 0.
  connect(eDBCenaMJ, &QLineEdit::textChanged, this, &TfrmEZarybnovanieZdrojPridaj::Recompute);
  connect(eDBMnozstvo, &QLineEdit::textChanged, this, &TfrmEZarybnovanieZdrojPridaj::Recompute);
  // The releases are valued at the price as it now stands.
  connect(eDBCenaMJ, &TIBCurrencyEdit::OnExit, this, [this] {
    // The grid is redisplayed only when the query is already active, so the values are bound again
    // through BindParams with the new price.
    if (releases->query->Active()) releases->grid->DisplayGrid();
  });
  // Leaving the species combo may replace the price; see SpeciesLeft.
  connect(eDBRyba, &TIBComboBox::OnExit, this, &TfrmEZarybnovanieZdrojPridaj::SpeciesLeft);
  // After the box took its new value (toggled reaches it first).
  connect(eDBPreberanieZabezpecene, &QCheckBox::toggled, this, &TfrmEZarybnovanieZdrojPridaj::ShowArrangedBy);
  return controls.Widget();
}

QWidget* TfrmEZarybnovanieZdrojPridaj::BuildReleases(QWidget& parent) {
  auto* column = new QWidget(&parent);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  releases = std::make_unique<TChildGrid>(
      *childOwner_, QStringLiteral("E_ZARYBNOVANIE_REVIR"), StockingReleasesList(),
      [this] { return std::make_unique<TfrmEZarybnovanieRevirPridaj>(this); },
      [this](TForm& dialog, int zdroj) {
        // The factory above always makes a TfrmEZarybnovanieRevirPridaj; a dialog of another type
        // would throw std::bad_cast here.
        auto& release = dynamic_cast<TfrmEZarybnovanieRevirPridaj&>(dialog);
        release.Zdroj = zdroj;
        // The release's default date is the purchase date as it stands in the dialog, even if not
        // yet saved.
        release.DatumZdroja = eDBDatum->Date();
      });
  QGroupBox* box = releases->Build(*column, QStringLiteral("Zarybnenie revírov"), QStringLiteral("gbxRevir"),
                                   QStringLiteral("tb2"), QStringLiteral("2"));
  // The price goes in as the dialog shows it, not as stored.
  releases->BindParams = [this](TIBQuery& q) {
    // A price that does not parse binds as 0, so every release is then valued at 0.
    q.ParamByName(QStringLiteral("CENA")).SetValue(AmountOrZero(*eDBCenaMJ));
  };
  releases->AfterOpen = [this] { ReleasesOpened(); };
  const QList<TQPLColumn*> shown = AddListColumns(*releases->grid, {{"DATUM", "Dátum", 70, true},
                                                                    {"NAZOV_UPLNY", "Zarybňovaný revír", 180},
                                                                    {"MNOZSTVO", "Množstvo", 70},
                                                                    {"SPOLU", "V sume", 80}});
  shown[0]->Alignment = Qt::AlignHCenter;
  shown[2]->DisplayFormat = QStringLiteral(",0.00");
  shown[3]->DisplayFormat = QStringLiteral("#,##0.00");
  // ReleasesOpened writes to all three sbPanels entries and takes the parent of the first as the
  // status bar.
  releases->AddStatusBar(QStringLiteral("sb2"), sbPanels);
  // The releases box has stretch 2 and the note below has stretch 1, so they share extra height
  // two to one.
  layout->addWidget(box, 2);

  auto* note =
      new QGroupBox(QStringLiteral(" Zhodnotenie stavu násady a poznámky:   CTRL+Enter = nový riadok"), column);
  note->setObjectName(QStringLiteral("gbxPoznamka"));
  eDBPoznamka = new TIBMemo(note);
  eDBPoznamka->setObjectName(QStringLiteral("eDBPoznamka"));
  eDBPoznamka->setFont(TRegisterLayout::EntryFont());
  eDBPoznamka->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  (new QVBoxLayout(note))->addWidget(eDBPoznamka);
  layout->addWidget(note, 1);

  TRegisterLayout rest(*column);
  eZostavaZarybnit = AddAmount(rest, QStringLiteral("Zostáva zarybniť:"), QStringLiteral("eZostavaZarybnit"), 2, 14);
  eZostavaZarybnit->SetAllowZero(true);
  // The remainder can go negative: a quantity of 100 with 120 released shows -20.
  eZostavaZarybnit->SetAllowNegative(true);
  eZostavaZarybnit->SetReadOnly(true);
  eZostavaZarybnit->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(rest.Widget());
  return column;
}

void TfrmEZarybnovanieZdrojPridaj::FormShow() {
  // The grounds of the dialog's year.
  LimitToYear(*eDBRevir, dlg.Rok);
  dlg.FormShow();
  // The releases of this purchase (none yet for a new one).
  releases->grid->DisplayGrid();
}

void TfrmEZarybnovanieZdrojPridaj::ReleasesOpened() {
  TIBQuery& q = *releases->query;
  // Controls are disabled during the walk so the grid does not follow the cursor. The cursor is
  // moved back to the first row before they are enabled again.
  q.DisableControls();
  // Quantities in thousandths and values in cents: the sums stay exact.
  qint64 quantity = 0, value = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    quantity += ToThousandths(q.FieldByName(QStringLiteral("MNOZSTVO")).AsFloat());
    value += ToCents(q.FieldByName(QStringLiteral("SPOLU")).AsFloat());
  }
  q.First();
  q.EnableControls();
  // Recompute subtracts this from the purchase quantity.
  released_ = quantity;
  sbPanels[0]->setText(FormatIntegers(QStringLiteral("Počet záznamov: %d"), {q.RecordCount()}));
  // %L1 formats with the locale's separators, at width 9 and with two decimals.
  sbPanels[1]->setText(QStringLiteral("Množstvo: %L1").arg(FromThousandths(quantity), 9, 'f', 2));
  sbPanels[2]->setText(QStringLiteral("V sume spolu: ") + FormatMoney(FromCents(value), 0));
  FitStatusBarPanels(*qobject_cast<QStatusBar*>(sbPanels[0]->parentWidget()));
  Recompute();
}

void TfrmEZarybnovanieZdrojPridaj::Recompute() {
  // The price has three decimals, the quantity two: their exact product, rounded once.
  const double quantity = AmountOrZero(*eDBMnozstvo);
  // For example, a price of 1.255 and a quantity of 3.50 multiply exactly to 4.3925, which Cents()
  // then turns into whole cents once.
  const TExactFigure value = TExactFigure(AmountOrZero(*eDBCenaMJ), 3) * TExactFigure(quantity, 2);
  eDBSpolu->SetValue(FromCents(value.Cents()));
  // For example, a quantity of 100 with 37.5 released gives 100000 - 37500 = 62500 thousandths,
  // shown as 62.5.
  eZostavaZarybnit->SetValue(FromThousandths(ToThousandths(quantity) - released_));
}

void TfrmEZarybnovanieZdrojPridaj::SpeciesLeft() {
  // Another species brings its price; the same one keeps a typed price.
  const QVariant species = eDBRyba->GetKeyValue();
  // There is no change when no species is chosen or it is still the one the record held on entry.
  if (species.isNull() || !species.isValid() || species == eDBRyba->EntryKeyValue()) return;
  // The chosen species's second key value becomes the price, replacing whatever was typed.
  eDBCenaMJ->SetValue(eDBRyba->GetKeyValue2().toDouble());
}

void TfrmEZarybnovanieZdrojPridaj::ShowArrangedBy() {
  // The name edit is shown only while the box's value is 1.
  eDBPreberanieZabezpecil->setVisible(eDBPreberanieZabezpecene->CheckedValue() == 1);
}
