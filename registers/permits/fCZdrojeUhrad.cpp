/*
 * The list of payment sources with their name and a column for whether each goes into the stocking
 * reports, with search, and TfrmCZdrojeUhradPridaj as the add and edit dialog.
 */
#include "registers/permits/fCZdrojeUhrad.h"
#include "controls/DbGridQPL.h"
#include "registers/permits/PermitQueries.h"
#include "registers/permits/fCZdrojeUhradPridaj.h"

TfrmCZdrojeUhrad::TfrmCZdrojeUhrad(QWidget* owner, quint16 rok)
    : TListForm(owner, kStandardListButtons | lbHladaj, rok) {
  list.Table = QStringLiteral("c_zdroje_uhrad");
  list.Statement = PaymentSourcesList();
  list.CreateDialog = [this] { return std::make_unique<TfrmCZdrojeUhradPridaj>(this); };
  AddListColumns(*list.gr1,
                 {{"NAZOV", "Názov zdroja úhrad", 300}, {"DO_VYKAZU_RADY", "Do zarybňovacích zostáv", 140, true}});
  list.FormCreate(QStringLiteral("Číselník zdrojov úhrad"), QSize(484, 343));
}

TfrmCZdrojeUhrad::~TfrmCZdrojeUhrad() = default;
