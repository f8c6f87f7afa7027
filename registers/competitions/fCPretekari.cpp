/*
 * Lists the competitors with birth date, team, league and registration number, and adds and edits
 * them through the competitor dialog. The filter panel offers an optional team and league. The
 * filter lambda reads both filter combos each time it runs, so those combos must exist before the
 * list applies a filter. Print sends the marked competitors as the report's master rows.
 */
#include "registers/competitions/fCPretekari.h"
#include "controls/DbGridQPL.h"
#include "controls/IBComboBox.h"
#include "registers/common/PrintProtocol.h"
#include "registers/common/RegisterControls.h"
#include "registers/competitions/CompetitionLookups.h"
#include "registers/competitions/CompetitionQueries.h"
#include "registers/competitions/fCPretekariPridaj.h"

TfrmCPretekari::TfrmCPretekari(QWidget* owner, quint16 rok)
    : TListForm(owner, kStandardListButtons | lbTlac | lbFilter | lbHladaj, rok) {
  list.Table = QStringLiteral("c_pretekari");
  list.Statement = CompetitorsList();
  // The team key comes first and the league second, in the order of TCompetitorFilter's members.
  list.Filter = [this](TListQuery& q) { FilterCompetitors(q, {ChosenKey(*eDruzstvo), ChosenKey(*eLiga)}); };
  list.CreateDialog = [this] { return std::make_unique<TfrmCPretekariPridaj>(this); };
  list.Print = [this] { Print(); };
  const QList<TQPLColumn*> columns = AddListColumns(*list.gr1, {{"PRETEKAR", "Priezvisko a meno", 250},
                                                                {"DATUM_NARODENIA", "Dátum nar.", 75, true},
                                                                {"NAZOV", "Družstvo", 170},
                                                                {"LIGA", "Súťaž", 170},
                                                                {"CISLO", "Číslo registrácie", 110}});
  // The picker of competitors shows their names whole.
  columns[0]->FitToText = true;
  // Both filter combos are created on the list's filter panel and each has a picker over its own
  // list form.
  QWidget& panel = *list.pnlFilter;
  eDruzstvo = AddFilterCombo(panel, QStringLiteral("Družstvo:"), QStringLiteral("eDruzstvo"), nullptr,
                             "TfrmCDruzstvaPretekarov");
  SetupTeamCombo(*eDruzstvo);
  eLiga = AddFilterCombo(panel, QStringLiteral("Súťaž:"), QStringLiteral("eLiga"), nullptr, "TfrmCLig");
  SetupLeagueCombo(*eLiga);
  list.FormCreate(QStringLiteral("Číselník pretekárov ZEZ-A"), QSize(820, 400));
}

TfrmCPretekari::~TfrmCPretekari() = default;

void TfrmCPretekari::Print() {
  TRegisterPrint print =
      TRegisterPrint::Of(QStringLiteral("43406D39-54AE-41F5"), Caption(), QStringLiteral("Pretekari.rpf"));
  // The master rows come through the selection set bound to :ZARADENIE. PrintRegister is given the
  // list together with this print.
  print.MasterSql = ChosenCompetitorsSql();
  PrintRegister(list, print);
}
