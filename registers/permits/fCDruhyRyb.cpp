/*
 * The list of fish species with name, mark, type and price, with search, and TfrmCDruhyRybPridaj
 * as the add and edit dialog.
 */
#include "registers/permits/fCDruhyRyb.h"
#include "controls/DbGridQPL.h"
#include "registers/permits/PermitQueries.h"
#include "registers/permits/fCDruhyRybPridaj.h"

TfrmCDruhyRyb::TfrmCDruhyRyb(QWidget* owner, quint16 rok) : TListForm(owner, kStandardListButtons | lbHladaj, rok) {
  list.Table = QStringLiteral("C_druhy_ryb");
  list.Statement = FishSpeciesList();
  list.CreateDialog = [this] { return std::make_unique<TfrmCDruhyRybPridaj>(this); };
  const QList<TQPLColumn*> columns = AddListColumns(
      *list.gr1, {{"NAZOV", "Názov", 200}, {"SKRATKA", "Značka", 60}, {"TYP", "Typ", 100, true}, {"CENA", "Cena", 80}});
  // The picker of species shows their names whole.
  columns[0]->FitToText = true;
  // The price column is shown with three decimals.
  columns[3]->DisplayFormat = QStringLiteral(",0.000");
  list.FormCreate(QStringLiteral("Číselník druhov rýb"), QSize(484, 343));
}

TfrmCDruhyRyb::~TfrmCDruhyRyb() = default;
