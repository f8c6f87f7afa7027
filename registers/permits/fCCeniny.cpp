/*
 * The year's list of price items and forms (c_ceniny), showing name, sale price and JUX levy, with
 * search, and TfrmCCeninyPridaj as the add and edit dialog.
 */
#include "registers/permits/fCCeniny.h"
#include "controls/DbGridQPL.h"
#include "registers/permits/PermitQueries.h"
#include "registers/permits/fCCeninyPridaj.h"

TfrmCCeniny::TfrmCCeniny(QWidget* owner, quint16 rok) : TListForm(owner, kStandardListButtons | lbHladaj, rok) {
  list.Table = QStringLiteral("c_ceniny");
  list.Statement = PriceItemsList();
  list.CreateDialog = [this] { return std::make_unique<TfrmCCeninyPridaj>(this); };
  const QList<TQPLColumn*> columns = AddListColumns(
      *list.gr1, {{"NAZOV", "Názov", 250}, {"CENA", "Cena predajná", 90}, {"ODVOD_JUX", "Odvod JUX", 90}});
  // Price names run to 50 letters; the picker shows them whole.
  columns[0]->FitToText = true;
  // Columns 1 and 2 hold money and show thousands separators with two decimals.
  for (int money : {1, 2})
    columns[money]->DisplayFormat = QStringLiteral("#,##0.00");
  list.FormCreate(QStringLiteral("Číselník cenín a tlačív - rok %d"), QSize(484, 343));
}

TfrmCCeniny::~TfrmCCeniny() = default;
