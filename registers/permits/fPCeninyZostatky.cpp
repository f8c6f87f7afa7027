/*
 * Shows the balance, price and JUX levy of each kind of stamp or form, summed over the movements
 * between two dates. The dates come from the filter panel and go to FilterStockBalances when the
 * filter runs. The form has direction, filter, search, marked and refresh buttons, and no table or
 * add/edit dialog.
 */
#include "registers/permits/fPCeninyZostatky.h"
#include "controls/DbGridQPL.h"
#include "controls/IBDate.h"
#include "core/DateTime.h"
#include "registers/common/RegisterControls.h"
#include "registers/permits/PermitQueries.h"
#include <QtCore/QDate>

TfrmPCeninyZostatky::TfrmPCeninyZostatky(QWidget* owner, quint16 rok)
    : TListForm(owner, lbSmer | lbFilter | lbHladaj | lbOznacene | lbRefresh, rok) {
  // Rows are kinds; the marked kinds restrict the movements summed.
  list.Statement = StockBalancesList();
  // The lambda reads eOd and eDo only when the filter runs; both are created further below.
  list.Filter = [this](TListQuery& q) { FilterStockBalances(q, DateRange(*eOd, *eDo)); };
  const QList<TQPLColumn*> columns = AddListColumns(*list.gr1, {{"NAZOV", "Cenina, tlačivo", 250, true},
                                                                {"ZOSTATOK", "Zostatok", 80, true},
                                                                {"CENA", "Cena", 90, true},
                                                                {"ODVOD_JUX", "Odvod JUX", 90, true}});
  // The balance shows up to two decimals and drops trailing zeros.
  columns[1]->DisplayFormat = QStringLiteral(",0.##");
  for (int money : {2, 3})
    columns[money]->DisplayFormat = QStringLiteral("#,##0.00");
  eOd = new TIBDate(list.pnlFilter);
  eOd->setObjectName(QStringLiteral("eOd"));
  AddFilterControl(*list.pnlFilter, QStringLiteral("Od:"), eOd);
  eDo = new TIBDate(list.pnlFilter);
  eDo->setObjectName(QStringLiteral("eDo"));
  AddFilterControl(*list.pnlFilter, QStringLiteral("do:"), eDo);
  list.FormCreate(QStringLiteral("Prehľad zostatkov cenín, tlačív"), QSize(560, 400));
  // After creation cleared the panel: the whole year.
  eOd->SetDate(DateTime::FromDate(QDate(rok, 1, 1)));
  eDo->SetDate(DateTime::FromDate(QDate(rok, 12, 31)));
}

TfrmPCeninyZostatky::~TfrmPCeninyZostatky() = default;
