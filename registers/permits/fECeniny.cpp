/*
 * The year's list of stock movements of price items and forms. It prints through TfrmECeninyTlac,
 * which gets this list, and adds and edits through TfrmECeninyPridaj. A two-row filter panel
 * supplies date and number ranges, direction, contact and item, which AddFilterClauses passes to
 * FilterStockMovements.
 */
#include "registers/permits/fECeniny.h"
#include "controls/DbGridQPL.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "registers/common/RegisterControls.h"
#include "registers/permits/PermitLookups.h"
#include "registers/permits/PermitQueries.h"
#include "registers/permits/fECeninyPridaj.h"
#include "registers/permits/fECeninyTlac.h"
#include <QtWidgets/QBoxLayout>

TfrmECeniny::TfrmECeniny(QWidget* owner, quint16 rok)
    : TListForm(owner, kStandardListButtons | lbTlac | lbFilter | lbHladaj, rok) {
  list.Table = QStringLiteral("e_ceniny");
  list.Statement = StockMovementsList();
  list.Filter = [this](TListQuery& q) { AddFilterClauses(q); };
  list.CreateDialog = [this] { return std::make_unique<TfrmECeninyPridaj>(this); };
  list.Print = [this] {
    TfrmECeninyTlac dialog(this, list);
    dialog.ShowModal();
  };
  const QList<TQPLColumn*> columns = AddListColumns(*list.gr1, {{"CISLO", "Číslo", 60, true},
                                                                {"DATUM", "Dátum", 70, true},
                                                                {"PARTNER", "Partner", 220, true},
                                                                {"NAZOV", "Názov ceniny", 200, true},
                                                                {"MNOZSTVO", "Množstvo", 70, true},
                                                                {"CENA", "Spolu v cene", 90, true},
                                                                {"ODVOD_JUX", "Spolu odvod JUX", 100, true}});
  // Column 1 shows dates, column 4 quantities with up to two decimals, and columns 5 and 6 money.
  columns[1]->DisplayFormat = QStringLiteral("dd.mm.yyyy");
  columns[4]->DisplayFormat = QStringLiteral(",0.##");
  for (int money : {5, 6})
    columns[money]->DisplayFormat = QStringLiteral("#,##0.00");
  BuildFilter();
  list.FormCreate(QStringLiteral("Evidencia cenín a tlačív - rok %d"), QSize(860, 400));
}

TfrmECeniny::~TfrmECeniny() = default;

void TfrmECeniny::BuildFilter() {
  QWidget& panel = *list.pnlFilter;
  // The panel's existing layout is deleted first, because a widget can hold only one layout and
  // the vertical one replaces it.
  delete panel.layout();
  auto* rows = new QVBoxLayout(&panel);
  // Two rows of the panel: the ranges, then the lookups.
  const auto row = [&] {
    auto* widget = new QWidget(&panel);
    auto* line = new QHBoxLayout(widget);
    line->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(widget);
    return widget;
  };
  QWidget* ranges = row();
  // Names the control and places it on the row with its caption, returning the control with its
  // own type.
  const auto add = [](QWidget* on, const char* caption, auto* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    AddFilterControl(*on, QString::fromUtf8(caption), control);
    return control;
  };
  // The number filters take whole numbers of up to 10 characters.
  const auto number = [&](const char* caption, const char* name) {
    auto* edit = add(ranges, caption, new TIBCurrencyEdit(ranges), name);
    edit->SetDecimals(0);
    edit->SetMaxLength(10);
    return edit;
  };
  eDatumOd = add(ranges, "Dátum od:", new TIBDate(ranges), "eDatumOd");
  eDatumDo = add(ranges, "do:", new TIBDate(ranges), "eDatumDo");
  eCisloOd = number("Číslo od:", "eCisloOd");
  eCisloDo = number("do:", "eCisloDo");
  // The stretch keeps the range controls packed to the left.
  static_cast<QBoxLayout*>(ranges->layout())->addStretch(1);
  QWidget* lookups = row();
  eSmerPohybu = AddFilterCombo(*lookups, QStringLiteral("Príjem/Výdaj:"), QStringLiteral("eSmerPohybu"));
  SetupOptionCombo(*eSmerPohybu, QStringLiteral("smer_pohybu"), QStringLiteral("text"));
  eKontakt = AddFilterCombo(*lookups, QStringLiteral("Kontakt:"), QStringLiteral("eKontakt"));
  // The names the year's movements carry, found by their ASCII shadow.
  SetupFullNameLookup(*eKontakt, ValuableContacts(list.Rok));
  eCenina = AddFilterCombo(*lookups, QStringLiteral("Cenina:"), QStringLiteral("eCenina"));
  // The items offered are those of the list's year.
  SetupValuablesCombo(*eCenina, list.Rok);
}

// Reads the controls every time the list filters, so a changed filter takes effect on the next
// refresh.
void TfrmECeniny::AddFilterClauses(TListQuery& q) const {
  FilterStockMovements(q, {DateRange(*eDatumOd, *eDatumDo), NumberRange(*eCisloOd, *eCisloDo), ChosenKey(*eSmerPohybu),
                           ChosenText(*eKontakt), ChosenKey(*eCenina)});
}
