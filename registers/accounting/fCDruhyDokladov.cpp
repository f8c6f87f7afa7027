/*
 * Opens the list of document kinds for one year. The list form gets its table, its year-bound
 * statement, a factory for the add and edit dialog and three columns, all before FormCreate.
 */
#include "registers/accounting/fCDruhyDokladov.h"
#include "controls/DbGridQPL.h"
#include "registers/accounting/AccountingQueries.h"
#include "registers/accounting/fCDruhyDokladovPridaj.h"

TfrmCDruhyDokladov::TfrmCDruhyDokladov(QWidget* owner, quint16 rok)
    : TListForm(owner, kStandardListButtons | lbHladaj, rok) {
  list.Table = QStringLiteral("c_druhy_dokladov");
  list.Statement = DocumentKindsList();
  list.CreateDialog = [this] { return std::make_unique<TfrmCDruhyDokladovPridaj>(this); };
  const QList<TQPLColumn*> columns = AddListColumns(*list.gr1, {{"SKRATKA", "Skratka", 60, true},
                                                                {"NAZOV", "Názov druhu dokladu", 220, true},
                                                                {"TYP", "Typ dokladu", 180, true}});
  // The picker of document kinds shows their names whole.
  columns[1]->FitToText = true;
  // The columns come back in the order they were given, so index 2 is TYP.
  columns[2]->Alignment = Qt::AlignHCenter;
  list.FormCreate(QStringLiteral("Číselník druhov dokladov - rok %d"), QSize(503, 343));
}

TfrmCDruhyDokladov::~TfrmCDruhyDokladov() = default;
