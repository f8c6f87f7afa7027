/*
 * Lists the leagues of c_lig by name, adding and editing them through the league dialog. The year
 * reaches only the list form base, and the caption carries no year.
 */
#include "registers/competitions/fCLig.h"
#include "controls/DbGridQPL.h"
#include "registers/competitions/CompetitionQueries.h"
#include "registers/competitions/fCLigPridaj.h"

TfrmCLig::TfrmCLig(QWidget* owner, quint16 rok) : TListForm(owner, kStandardListButtons, rok) {
  list.Table = QStringLiteral("c_lig");
  list.Statement = LeaguesList();
  list.CreateDialog = [this] { return std::make_unique<TfrmCLigPridaj>(this); };
  // The picker of leagues shows their names whole.
  AddListColumns(*list.gr1, {{"NAZOV", "Názov súťaže", 353}}).first()->FitToText = true;
  list.FormCreate(QStringLiteral("Číselník súťaží ZEZ-A"), QSize(395, 343));
}

TfrmCLig::~TfrmCLig() = default;
