/*
 * Lists the year's feedings of grounds from e_krmenia: date, ground, feed, unit price, quantity,
 * unit and total, with search. Adding or editing a row opens TfrmEKrmeniaPridaj.
 */
#include "registers/permits/fEKrmenia.h"
#include "controls/DbGridQPL.h"
#include "registers/permits/PermitQueries.h"
#include "registers/permits/fEKrmeniaPridaj.h"

TfrmEKrmenia::TfrmEKrmenia(QWidget* owner, quint16 rok) : TListForm(owner, kStandardListButtons | lbHladaj, rok) {
  list.Table = QStringLiteral("e_krmenia");
  list.Statement = FeedingsList();
  list.CreateDialog = [this] { return std::make_unique<TfrmEKrmeniaPridaj>(this); };
  const QList<TQPLColumn*> columns = AddListColumns(*list.gr1, {{"DATUM", "Dátum", 70, true},
                                                                {"NAZOV_UPLNY", "Revír", 200, true},
                                                                {"NAZOV", "Krmivo", 130, true},
                                                                {"JC", "Jed. cena", 75, true},
                                                                {"MNOZSTVO", "Množstvo", 70, true},
                                                                {"MJ", "Mer.jednotka", 75, true},
                                                                {"SPOLU", "Spolu", 80, true}});
  // Columns 3 and 6 (unit price and total) get a money format with thousands separators; column 4,
  // the quantity, gets two decimals.
  for (int money : {3, 6})
    columns[money]->DisplayFormat = QStringLiteral("#,##0.00");
  columns[4]->DisplayFormat = QStringLiteral(",0.00");
  // The %d in the caption takes the list's year.
  list.FormCreate(QStringLiteral("Evidencia kŕmenia revírov - rok %d"), QSize(760, 343));
}

TfrmEKrmenia::~TfrmEKrmenia() = default;
