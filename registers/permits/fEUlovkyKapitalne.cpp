/*
 * Lists one year's trophy catches from e_ulovky_kapitalne, with the standard list buttons plus
 * print and search. Adding and editing open a TfrmEUlovkyKapitalnePridaj owned by this form.
 * Printing hands the list and a trophy-catch print, titled with the form's caption, to
 * PrintRegister.
 */
#include "registers/permits/fEUlovkyKapitalne.h"
#include "controls/DbGridQPL.h"
#include "registers/permits/PermitPrints.h"
#include "registers/permits/PermitQueries.h"
#include "registers/permits/fEUlovkyKapitalnePridaj.h"

TfrmEUlovkyKapitalne::TfrmEUlovkyKapitalne(QWidget* owner, quint16 rok)
    : TListForm(owner, kStandardListButtons | lbTlac | lbHladaj, rok) {
  list.Table = QStringLiteral("e_ulovky_kapitalne");
  list.Statement = TrophyCatchesList();
  list.CreateDialog = [this] { return std::make_unique<TfrmEUlovkyKapitalnePridaj>(this); };
  list.Print = [this] { PrintRegister(list, TrophyCatchPrint(Caption())); };
  const QList<TQPLColumn*> columns = AddListColumns(*list.gr1, {{"VIMEK", "Priezvisko a meno", 250},
                                                                {"DATUM", "Dátum", 70, true},
                                                                {"REVIR", "Revír", 220},
                                                                {"RYBA", "Ryba", 110},
                                                                {"VAHA", "Váha", 60, true},
                                                                {"DLZKA", "Dĺžka", 60, true}});
  // The column indices follow the order of the list above: 1 is the date, 4 the weight and 5 the
  // length, so reordering the list means changing these numbers too.
  columns[1]->Alignment = Qt::AlignHCenter;
  for (int measure : {4, 5})
    columns[measure]->DisplayFormat = QStringLiteral("0.00");
  list.FormCreate(QStringLiteral("Evidencia kapitálnych úlovkov - rok %d"), QSize(812, 343));
}

TfrmEUlovkyKapitalne::~TfrmEUlovkyKapitalne() = default;
