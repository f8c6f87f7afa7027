/*
 * Corrects the return of one permit item: its return date, its payment's note and its catch lines.
 * The item's own column is only POVOLENKA_VRATENA_DNA. The issue date, permit number, branch,
 * ground and the holder's name, address and birth date are loaded through PermitReturnLoadSql and
 * shown read-only. The note is written to the E_POVOLENKY row that ItemPaymentSql finds. Catch
 * lines sit in a child grid edited by TfrmEPovolenkyUlovkyPridaj, which gets the item key and the
 * loaded ground before each showing. Whenever the grid opens, its totals of fish, weight and value
 * go to the status bar.
 */
#include "registers/permits/fEPovolenkyVrateniePridaj.h"
#include "controls/DbGridQPL.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include "controls/StatusBar.h"
#include "core/DataSet.h"
#include "db/IBQuery.h"
#include "registers/common/ChildGrid.h"
#include "registers/common/ListPattern.h"
#include "registers/common/RegisterControls.h"
#include "registers/common/RegisterLayout.h"
#include "registers/permits/PermitQueries.h"
#include "registers/permits/fEPovolenkyUlovkyPridaj.h"
#include "util/MoneyArithmetic.h"
#include "util/MoneyFormat.h"
#include "util/RtStrUtils.h"
#include <QtCore/QLocale>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QVBoxLayout>

namespace {
// A control that only shows what the permit's payment holds: no tab stop.
template <class T> T* ShownOnReturn(T* control) {
  control->SetReadOnly(true);
  control->setFocusPolicy(Qt::NoFocus);
  return control;
}

TIBEdit* AddReturnText(TRegisterLayout& controls, const QString& label, const QString& name, int maxLength) {
  // A text field the user can read but neither edit nor tab to.
  return ShownOnReturn(AddText(controls, label, name, maxLength));
}

TIBDate* AddReturnDate(TRegisterLayout& controls, const QString& label, const QString& name) {
  controls.Label(label);
  // The label is added first, so that the date takes the label's row.
  return ShownOnReturn(controls.Add<TIBDate>(name));
}
} // namespace

TfrmEPovolenkyVrateniePridaj::TfrmEPovolenkyVrateniePridaj(QWidget* owner) : TDialogForm(owner) {
  // The permit left, its holder right; the note and the catch lines below both.
  auto* body = new QWidget(this);
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(BuildPermit(*body), 0, 0, Qt::AlignTop);
  grid->addWidget(BuildHolder(*body), 0, 1, Qt::AlignTop);
  // NewNoteBox returns the memo inside its own box; the box, the memo's parent, is what goes into
  // the grid.
  eDBPoznamka = NewNoteBox(body, QStringLiteral(" Poznámka:                   CTRL+Enter = nový riadok"));
  grid->addWidget(eDBPoznamka->parentWidget(), 1, 0, 1, 2);
  grid->addWidget(BuildCatches(*body), 2, 0, 1, 2);
  // The catch grid's row takes all the extra height.
  grid->setRowStretch(2, 1);
  // The fields are declared after all the controls exist, because DeclareFields binds them.
  DeclareFields();
  dlg.FormCreate(body, QSize(760, 640));
}

TfrmEPovolenkyVrateniePridaj::~TfrmEPovolenkyVrateniePridaj() = default;

QWidget* TfrmEPovolenkyVrateniePridaj::BuildPermit(QWidget& parent) {
  TRegisterLayout controls(parent);
  eDBDatum = AddReturnDate(controls, QStringLiteral("Dátum vydania:"), QStringLiteral("eDBDatum"));
  eDBDoplnkovyUdaj =
      AddReturnText(controls, QStringLiteral("Číslo povolenky:"), QStringLiteral("eDBDoplnkovyUdaj"), 50);
  eDBZO = AddReturnText(controls, QStringLiteral("ZO:"), QStringLiteral("eDBZO"), 50);
  eDBRevir = AddReturnText(controls, QStringLiteral("Revír:"), QStringLiteral("eDBRevir"), 75);
  controls.Label(QStringLiteral("Dátum vrátenia:"));
  // The only control here the user can edit.
  eDBPovolenkaVratenaDna = controls.Add<TIBDate>(QStringLiteral("eDBPovolenkaVratenaDna"));
  return controls.Widget();
}

QWidget* TfrmEPovolenkyVrateniePridaj::BuildHolder(QWidget& parent) {
  TRegisterLayout controls(parent);
  eDBTitul = AddReturnText(controls, QStringLiteral("Titul"), QStringLiteral("eDBTitul"), 15);
  eDBMeno = AddReturnText(controls, QStringLiteral("Meno"), QStringLiteral("eDBMeno"), 25);
  eDBPriezvisko = AddReturnText(controls, QStringLiteral("Priezvisko"), QStringLiteral("eDBPriezvisko"), 25);
  eDBUlica = AddReturnText(controls, QStringLiteral("Ulica"), QStringLiteral("eDBUlica"), 25);
  eDBPSC = AddReturnText(controls, QStringLiteral("PSČ"), QStringLiteral("eDBPSC"), 5);
  eDBMesto = AddReturnText(controls, QStringLiteral("Mesto"), QStringLiteral("eDBMesto"), 25);
  eDBDatumNarodenia = AddReturnDate(controls, QStringLiteral("Dátum narodenia"), QStringLiteral("eDBDatumNarodenia"));
  return controls.Widget();
}

QWidget* TfrmEPovolenkyVrateniePridaj::BuildCatches(QWidget& parent) {
  childOwner_ = std::make_unique<TDialogChildOwner>(*this);
  ulovky = std::make_unique<TChildGrid>(
      *childOwner_, QStringLiteral("e_ulovky"), ItemCatchesList(),
      [this] { return std::make_unique<TfrmEPovolenkyUlovkyPridaj>(this); },
      [this](TForm& dialog, int item) {
        // The ground is copied on every preparation, so each line dialog sees the ground of the
        // item now loaded; a null ground leaves the line's ground free.
        auto& line = static_cast<TfrmEPovolenkyUlovkyPridaj&>(dialog);
        line.EPovolenky2 = item;
        line.Revir = revir_;
      });
  QGroupBox* box = ulovky->Build(parent, QStringLiteral(" Úlovky: "), QStringLiteral("gbxUlovky"),
                                 QStringLiteral("tb2"), QStringLiteral("2"));
  const QList<TQPLColumn*> columns = AddListColumns(*ulovky->grid, {{"DATUM", "Dátum", 70},
                                                                    {"REVIR", "Revír", 170},
                                                                    {"RYBA", "Druh ryby", 120},
                                                                    {"CENA_MJ", "Cena MJ", 70},
                                                                    {"POCET", "Počet", 50},
                                                                    {"VAHA", "Hmotnosť", 70},
                                                                    {"SPOLU", "Spolu", 80}});
  // Columns 3 and 6 are CENA_MJ and SPOLU, shown as money.
  for (int money : {3, 6})
    columns[money]->DisplayFormat = QStringLiteral("#,##0.00");
  // Column 5 is the weight, VAHA.
  columns[5]->DisplayFormat = QStringLiteral(",0.00");
  ShowWholeNames(*ulovky->grid, *columns[1]);
  KeepColumnsInView(*ulovky->grid);
  // The totals are recomputed whenever the catch query opens.
  ulovky->AfterOpen = [this] { SumCatches(); };
  sb = ulovky->AddStatusBar(QStringLiteral("sb"), sbPanels);
  box->setMinimumHeight(220);
  return box;
}

void TfrmEPovolenkyVrateniePridaj::DeclareFields() {
  dlg.AddCaption = QStringLiteral("Oprava informácií o úlovkoch");
  // Both modes show the same caption, since the dialog only corrects an existing item.
  dlg.EditCaption = dlg.AddCaption;
  dlg.Table = QStringLiteral("E_POVOLENKY2");
  dlg.LoadSql = PermitReturnLoadSql();
  // Only the return date is the item's own entry; the rest shows its payment.
  dlg.Field(QStringLiteral("POVOLENKA_VRATENA_DNA"), eDBPovolenkaVratenaDna);
  const struct {
    const char* column;
    QWidget* control;
  } shown[] = {{"DATUM", eDBDatum},
               {"DOPLNKOVY_UDAJ", eDBDoplnkovyUdaj},
               {"C_ZO", eDBZO},
               {"REVIR", eDBRevir},
               {"TITUL", eDBTitul},
               {"MENO", eDBMeno},
               {"PRIEZVISKO", eDBPriezvisko},
               {"ULICA", eDBUlica},
               {"PSC", eDBPSC},
               {"MESTO", eDBMesto},
               {"DATUM_NARODENIA", eDBDatumNarodenia}};
  // Each of these is loaded for display and never written.
  for (const auto& s : shown)
    dlg.Field(QString::fromLatin1(s.column), s.control).ShownOnly();
  // The note is the payment's: written with the return, and compared as its own columns are.
  dlg.Field(QStringLiteral("POZNAMKA"), eDBPoznamka).OfRow(QStringLiteral("E_POVOLENKY"), ItemPaymentSql());
  // REVIR_JEDIN has no control; it only keeps the item's ground for the line dialogs.
  dlg.Field(QStringLiteral("REVIR_JEDIN")).ShownOnly().Loads([this](const TField& f) { revir_ = f.AsVariant(); });
  // Clearing drops the ground, so that no line dialog gets the previous item's ground.
  dlg.AfterClear = [this] { revir_ = QVariant(); };
}

void TfrmEPovolenkyVrateniePridaj::FormShow() {
  dlg.FormShow();
  // The catch grid is displayed after the dialog has loaded its item.
  ulovky->grid->DisplayGrid();
}

void TfrmEPovolenkyVrateniePridaj::SumCatches() {
  TIBQuery& q = *ulovky->query;
  // Money in cents and weight in thousandths: the sums of many lines stay exact.
  qint64 fish = 0, weight = 0, value = 0;
  // The loop below reads the rows by index, without moving the query's cursor.
  const int count = q.RecordCount();
  const int pocet = q.FieldByName(QStringLiteral("POCET")).Index();
  const int vaha = q.FieldByName(QStringLiteral("VAHA")).Index();
  const int spolu = q.FieldByName(QStringLiteral("SPOLU")).Index();
  for (int row = 0; row < count; ++row) {
    fish += q.ValueAt(row, pocet).toLongLong();
    weight += ToThousandths(q.ValueAt(row, vaha).toDouble());
    // For example, weights of 1.25 and 0.5 add up as 1250 + 500 = 1750 thousandths, shown as 1,75.
    value += ToCents(q.ValueAt(row, spolu).toDouble());
  }
  // The Slovak locale writes the weight with a decimal comma.
  static const QLocale slovak(QLocale::Slovak, QLocale::Slovakia);
  sbPanels[0]->setText(FormatIntegers(QStringLiteral("Počet záznamov: %d"), {count}));
  sbPanels[1]->setText(FormatIntegers(QStringLiteral("Počet rýb: %d"), {fish}));
  sbPanels[2]->setText(QStringLiteral("Hmotnosť spolu: ") + slovak.toString(FromThousandths(weight), 'f', 2));
  sbPanels[3]->setText(QStringLiteral("Spolu v cene: ") + FormatMoney(FromCents(value), 0));
  FitStatusBarPanels(*sb);
}
