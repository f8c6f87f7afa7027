#pragma once
#include "registers/common/ListFilter.h"
#include "registers/common/ListStatement.h"
#include <QtCore/QVariant>
#include <functional>
#include <optional>

class TIBQuery;

// The statements of the competitions registers' lists and dialogs. The
// selects fill a list's query (its where clause and parameters included);
// each list's statement (…List) adds on the select's aliases the list's
// year, marked keys and the order of the column sorted by, a list's filter
// a typed value its Filter… function turns into conditions on the same
// aliases.

// Leagues: JEDIN, NAZOV.
void SelectLeagues(TListQuery& q);
// Teams with their start number CISLO and league LIGA in year `rok` (none
// when the team has no row for the year).
void SelectTeams(TListQuery& q, int rok);
// Competitors: JEDIN, PRETEKAR (surname, first name and title, ordered as
// the Czech-Slovak collation orders names), DATUM_NARODENIA, CISLO, NAZOV
// (the team) and LIGA.
void SelectCompetitors(TListQuery& q);
struct TCompetitorFilter {
  std::optional<int> Team, League;
};
void FilterCompetitors(TListQuery& q, const TCompetitorFilter& filter);
// The same columns of the chosen competitors (the selection set bound to
// :ZARADENIE), sorted by name, birth date, team, league and number.
QStringList ChosenCompetitorsSql();
// Competitions: JEDIN, TERMIN_OD, LIGA, MIESTO, NAZOV.
void SelectCompetitions(TListQuery& q);
// The rounds of competition `competition`: JEDIN, CISLO, CISLO_V_ROKU,
// NAZOV_PRETEKU, NAZOV.
void SelectRounds(TListQuery& q, int competition);
// The competitors of round `round`: JEDIN, SEKTOR (sector and peg), CIPS,
// PRETEKAR, DRUZSTVO, TRESTNE_MIESTO.
void SelectRoundEntries(TListQuery& q, int round);

// The lists' statements over the selects above; the competition and round
// a tab follows are asked for as it refreshes.
TListStatement LeaguesList();
TListStatement TeamsList(int rok);
TListStatement CompetitorsList();
TListStatement CompetitionsList(); // per year
TListStatement RoundsList(std::function<int()> competition);
TListStatement RoundEntriesList(std::function<int()> round);

// A team's start number and league in one year; a start number of 0 is
// none and is stored as Null.
struct TTeamYear {
  int StartNumber = 0;
  QVariant League;
  bool operator==(const TTeamYear&) const = default;
};
// The team's row of year `rok`, none when it has no such row.
std::optional<TTeamYear> ReadTeamYear(TIBQuery& query, int team, int rok);
// The same, locked until the transaction ends (a save about to write it).
std::optional<TTeamYear> LockTeamYear(TIBQuery& query, int team, int rok);
// Writes the team's row of year `rok`, added when it has none.
void WriteTeamYear(TIBQuery& query, int team, int rok, const TTeamYear& year);
