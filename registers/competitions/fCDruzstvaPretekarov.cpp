/*
 * Lists the teams of c_druzstva_pretekarov with their league and start number for the list's year,
 * and adds and edits them through the team dialog. The statement is built once from the year given
 * at construction. A team with no row for that year therefore shows no number or league.
 */
#include "registers/competitions/fCDruzstvaPretekarov.h"
#include "controls/DbGridQPL.h"
#include "registers/competitions/CompetitionQueries.h"
#include "registers/competitions/fCDruzstvaPretekarovPridaj.h"

TfrmCDruzstvaPretekarov::TfrmCDruzstvaPretekarov(QWidget* owner, quint16 rok)
    : TListForm(owner, kStandardListButtons | lbHladaj, rok) {
  list.Table = QStringLiteral("c_druzstva_pretekarov");
  list.Statement = TeamsList(list.Rok);
  list.CreateDialog = [this] { return std::make_unique<TfrmCDruzstvaPretekarovPridaj>(this); };
  const QList<TQPLColumn*> columns = AddListColumns(
      *list.gr1, {{"NAZOV", "Názov družstva", 250}, {"LIGA", "Súťaž", 200}, {"CISLO", "Štart. číslo", 70, true}});
  // The picker of teams shows their names and leagues whole.
  for (int named : {0, 1})
    columns[named]->FitToText = true;
  list.FormCreate(QStringLiteral("Číselník družstiev pretekárov ZEZ-A - rok %d"), QSize(570, 343));
}

TfrmCDruzstvaPretekarov::~TfrmCDruzstvaPretekarov() = default;
