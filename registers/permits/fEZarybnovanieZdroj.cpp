/*
 * Lists one year's stocking purchases from e_zarybnovanie_zdroj, with the quantity still to
 * release, plus print and search. Adding and editing open TfrmEZarybnovanieZdrojPridaj. Printing
 * goes through PrintRegister with the stocking print. The grid's cell-drawing signal goes to
 * gr1DrawColumnCell, which bolds the date of each row that names a ground.
 */
#include "registers/permits/fEZarybnovanieZdroj.h"
#include "controls/DbGridQPL.h"
#include "db/IBQuery.h"
#include "registers/permits/PermitPrints.h"
#include "registers/permits/PermitQueries.h"
#include "registers/permits/fEZarybnovanieZdrojPridaj.h"

TfrmEZarybnovanieZdroj::TfrmEZarybnovanieZdroj(QWidget* owner, quint16 rok)
    : TListForm(owner, kStandardListButtons | lbTlac | lbHladaj, rok) {
  list.Table = QStringLiteral("e_zarybnovanie_zdroj");
  list.Statement = StockingPurchasesList();
  list.CreateDialog = [this] { return std::make_unique<TfrmEZarybnovanieZdrojPridaj>(this); };
  list.Print = [this] { PrintRegister(list, StockingPrint()); };
  const QList<TQPLColumn*> columns = AddListColumns(*list.gr1, {{"DATUM", "Dátum", 70, true},
                                                                {"NAZOV", "Názov", 200},
                                                                {"VELKOST", "Veľkosť", 120},
                                                                {"MNOZSTVO", "Množstvo", 80},
                                                                {"MJ", "MJ", 45},
                                                                {"ZOSTAVA_ZARYBNIT", "Zostáva", 80}});
  columns[0]->Alignment = Qt::AlignHCenter;
  // Columns 3 and 5 are the bought quantity and the quantity still to release, shown with
  // thousands separators and two decimals.
  for (int quantity : {3, 5})
    columns[quantity]->DisplayFormat = QStringLiteral(",0.00");
  connect(list.gr1, &TDbGridQPL::OnDrawColumnCell, this, &TfrmEZarybnovanieZdroj::gr1DrawColumnCell);
  list.FormCreate(QStringLiteral("Evidencia zarybňovania - rok %d"), QSize(640, 343));
}

TfrmEZarybnovanieZdroj::~TfrmEZarybnovanieZdroj() = default;

void TfrmEZarybnovanieZdroj::gr1DrawColumnCell(int row, TQPLColumn* column, TGridCellCanvas& canvas) const {
  const TIBQuery& q = *list.ib1;
  // compare returns nonzero when the names differ, so only DATUM cells are styled, and only when
  // the query has records.
  if (!column || q.RecordCount() < 1 || column->FieldName.compare(QLatin1String("DATUM"), Qt::CaseInsensitive)) return;
  // The date is bold exactly when the row's C_REVIRY_JUX is not null.
  canvas.Font.setBold(!q.ValueAt(row, q.FieldByName(QStringLiteral("C_REVIRY_JUX")).Index()).isNull());
}
