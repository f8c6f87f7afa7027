/*
 * Builds the list selects of the competition registers and the statements that sort and key them,
 * and reads and writes a team's per-year row. Each Select function adds select text and parameters
 * to a TListQuery. Each List function wraps one with the key column a.jedin and the sort names its
 * grid offers. The rounds and round-entry lists take their master's key through a callback, so the
 * key is read when the statement builds its query. The team-year functions work on the caller's
 * query and transaction, and close the query before returning.
 */
#include "registers/competitions/CompetitionQueries.h"
#include "db/IBQuery.h"
#include "registers/common/SelectionSets.h"

namespace {
// Surname, first name and title joined by blanks (a part missing leaves
// neither itself nor its blank), compared as the database's Czech-Slovak
// collation orders names.
QString CompetitorColumns() {
  // The joined name is cast to varchar(75) so the collation applies to a column of declared type.
  // The trailing comma leaves the column list open for the caller's further columns.
  return QStringLiteral("select a.jedin,cast(") +
         JoinedTextsSql({QStringLiteral("a.priezvisko"), QStringLiteral("a.meno"), QStringLiteral("a.titul")}) +
         QStringLiteral(" as varchar(75)) collate PXW_CSY as pretekar,a.datum_narodenia,");
}
} // namespace

void SelectLeagues(TListQuery& q) { q.Add(QStringLiteral("select a.jedin,a.nazov from C_lig a")); }

// The number and league come from the team's row for the year, which is left joined, so a team
// without such a row is still listed with both empty.
void SelectTeams(TListQuery& q, int rok) {
  q.Add(QStringLiteral("select a.jedin,a.nazov,b.cislo,c.nazov as liga"));
  q.Add(QStringLiteral("from c_druzstva_pretekarov a"));
  q.Add(QStringLiteral("left join c_druzstva_pretekarov_pc b"));
  q.Add(QStringLiteral("on b.c_druzstva_pretekarov=a.jedin and b.rok=:ROK"));
  q.Add(QStringLiteral("left join c_lig c on c.jedin=b.c_lig"));
  q.Params.insert(QStringLiteral("ROK"), rok);
}

// A competitor's league is its own c_lig, not its team's.
void SelectCompetitors(TListQuery& q) {
  q.Add(CompetitorColumns());
  q.Add(QStringLiteral("a.cislo,b.nazov,"));
  q.Add(QStringLiteral("c.nazov as liga from c_pretekari a"));
  q.Add(QStringLiteral("left join c_druzstva_pretekarov b on b.jedin=a.c_druzstva_pretekarov"));
  q.Add(QStringLiteral("left join c_lig c on c.jedin=a.c_lig"));
}

void FilterCompetitors(TListQuery& q, const TCompetitorFilter& filter) {
  WhereEquals(q, QStringLiteral("a.c_druzstva_pretekarov"), QStringLiteral("DRUZSTVO"), filter.Team);
  WhereEquals(q, QStringLiteral("a.c_lig"), QStringLiteral("LIGA"), filter.League);
}

// Uses the same columns and joins as SelectCompetitors, over the selection set; order by 2 is the
// collated competitor name.
QStringList ChosenCompetitorsSql() {
  return QStringList{CompetitorColumns(), QStringLiteral("a.cislo,b.nazov,c.nazov as liga")}
         << FromSelectionSet(QStringLiteral("c_pretekari"),
                             {QStringLiteral("left join c_druzstva_pretekarov b on b.jedin=a.c_druzstva_pretekarov"),
                              QStringLiteral("left join c_lig c on c.jedin=a.c_lig")})
         << QStringLiteral("order by 2,a.datum_narodenia,b.nazov,c.nazov,a.cislo");
}

void SelectCompetitions(TListQuery& q) {
  q.Add(QStringLiteral("select a.jedin,a.termin_od,b.nazov as liga,a.miesto,a.nazov"));
  q.Add(QStringLiteral("from e_preteky a left join c_lig b on b.jedin=a.c_lig"));
}

void SelectRounds(TListQuery& q, int competition) {
  q.Add(QStringLiteral("select a.jedin,a.cislo,a.cislo_v_roku,b.nazov as nazov_preteku,a.nazov"));
  q.Add(QStringLiteral("from e_preteky_kola a left join e_preteky b on b.jedin=a.e_preteky"));
  q.Where(QStringLiteral("a.e_preteky=:JEDIN"));
  q.Params.insert(QStringLiteral("JEDIN"), competition);
}

void SelectRoundEntries(TListQuery& q, int round) {
  // A sector without its number yet still shows its letter.
  q.Add(QStringLiteral("select a.jedin,") +
        JoinedTextsSql({QStringLiteral("a.sektor"), QStringLiteral("a.sektor_cislo")}, QString()) +
        QStringLiteral(" as sektor,a.cips,"));
  q.Add(QStringLiteral("b.nazov_uplny as pretekar,c.nazov as druzstvo, a.TRESTNE_MIESTO"));
  q.Add(QStringLiteral("from e_preteky_pretekari a"));
  q.Add(QStringLiteral("left join c_pretekari b on b.jedin=a.c_pretekari"));
  q.Add(QStringLiteral("left join c_druzstva_pretekarov c on c.jedin=a.c_druzstva_pretekarov"));
  q.Where(QStringLiteral("a.e_preteky_kola=:JEDIN"));
  q.Params.insert(QStringLiteral("JEDIN"), round);
}

namespace {
// Every select here aliases its listed table a, so one key column serves all six lists.
const QString kCompetitionKey = QStringLiteral("a.jedin");
} // namespace

// SortBy pairs each sortable column name with the SQL it sorts by.
TListStatement LeaguesList() { return TListStatement(SelectLeagues, kCompetitionKey).SortBy({{"NAZOV", "a.nazov"}}); }

TListStatement TeamsList(int rok) {
  return TListStatement([rok](TListQuery& q) { SelectTeams(q, rok); }, kCompetitionKey)
      .SortBy({{"NAZOV", "a.nazov"}, {"LIGA", "c.nazov"}, {"CISLO", "b.cislo"}});
}

TListStatement CompetitorsList() {
  // The name sorts by its position: the select collates it Czech-Slovak.
  return TListStatement(SelectCompetitors, kCompetitionKey)
      .SortBy({{"PRETEKAR", "2"},
               {"DATUM_NARODENIA", "a.datum_narodenia"},
               {"NAZOV", "b.nazov"},
               {"LIGA", "c.nazov"},
               {"CISLO", "a.cislo"}});
}

// Of these lists only this one calls PerYear, on the column a.rok.
TListStatement CompetitionsList() {
  return TListStatement(SelectCompetitions, kCompetitionKey)
      .PerYear(QStringLiteral("a.rok"))
      .SortBy({{"TERMIN_OD", "a.termin_od"}, {"LIGA", "b.nazov"}, {"MIESTO", "a.miesto"}, {"NAZOV", "a.nazov"}});
}

// The callback is copied into the lambda and called on each build, so the rounds follow whichever
// competition it returns at that moment.
TListStatement RoundsList(std::function<int()> competition) {
  return TListStatement([competition](TListQuery& q) { SelectRounds(q, competition()); }, kCompetitionKey)
      .SortBy({{"CISLO", "a.cislo"},
               {"CISLO_V_ROKU", "a.cislo_v_roku"},
               {"NAZOV_PRETEKU", "b.nazov"},
               {"NAZOV", "a.nazov"}});
}

// SEKTOR sorts by letter, then by number, not by the joined text the select shows.
TListStatement RoundEntriesList(std::function<int()> round) {
  return TListStatement([round](TListQuery& q) { SelectRoundEntries(q, round()); }, kCompetitionKey)
      .SortBy({{"SEKTOR", "a.sektor,a.sektor_cislo"},
               {"PRETEKAR", "b.nazov_uplny"},
               {"DRUZSTVO", "c.nazov"},
               {"CIPS", "a.cips"}});
}

namespace {
// With lock set, "with lock" keeps the row that is read locked against other transactions' writes
// until this transaction ends. No row gives an empty optional.
std::optional<TTeamYear> SelectTeamYear(TIBQuery& query, int team, int rok, bool lock) {
  query.SetSQL(QStringLiteral("select cislo,c_lig from c_druzstva_pretekarov_pc\n"
                              "where c_druzstva_pretekarov=:JEDIN and rok=:ROK") +
               (lock ? QStringLiteral(" with lock") : QString()));
  query.ParamByName(QStringLiteral("JEDIN")).SetValue(team);
  query.ParamByName(QStringLiteral("ROK")).SetValue(rok);
  query.Open();
  std::optional<TTeamYear> year;
  // The league is read as a variant so a null league stays null.
  if (!query.IsEmpty())
    year = TTeamYear{query.FieldByName(QStringLiteral("CISLO")).AsInteger(),
                     query.FieldByName(QStringLiteral("C_LIG")).AsVariant()};
  // The query is closed before returning so the caller can set new SQL on the same query.
  query.Close();
  return year;
}
} // namespace

std::optional<TTeamYear> ReadTeamYear(TIBQuery& query, int team, int rok) {
  return SelectTeamYear(query, team, rok, false);
}

std::optional<TTeamYear> LockTeamYear(TIBQuery& query, int team, int rok) {
  return SelectTeamYear(query, team, rok, true);
}

// Whether to update or insert is decided by first reading the year's row; both steps run on the
// caller's query and transaction.
void WriteTeamYear(TIBQuery& query, int team, int rok, const TTeamYear& year) {
  query.SetSQL(QStringLiteral("select first 1 rok from c_druzstva_pretekarov_pc\n"
                              "where rok=:ROK and c_druzstva_pretekarov=:JEDIN"));
  query.ParamByName(QStringLiteral("ROK")).SetValue(rok);
  query.ParamByName(QStringLiteral("JEDIN")).SetValue(team);
  query.Open();
  const bool exists = !query.IsEmpty();
  query.Close();
  query.SetSQL(exists ? QStringLiteral("UPDATE C_DRUZSTVA_PRETEKAROV_PC SET CISLO=:CISLO,C_LIG=:C_LIG\n"
                                       "WHERE C_DRUZSTVA_PRETEKAROV=:C_DRUZSTVA_PRETEKAROV AND ROK=:ROK")
                      : QStringLiteral("INSERT INTO C_DRUZSTVA_PRETEKAROV_PC (C_DRUZSTVA_PRETEKAROV,CISLO,ROK,C_LIG)\n"
                                       "VALUES (:C_DRUZSTVA_PRETEKAROV,:CISLO,:ROK,:C_LIG)"));
  query.ParamByName(QStringLiteral("C_DRUZSTVA_PRETEKAROV")).SetValue(team);
  query.ParamByName(QStringLiteral("ROK")).SetValue(rok);
  // A start number of 0 is stored as null, so 0 stands for no number.
  query.ParamByName(QStringLiteral("CISLO")).SetValue(year.StartNumber == 0 ? QVariant() : QVariant(year.StartNumber));
  query.ParamByName(QStringLiteral("C_LIG")).SetValue(year.League);
  query.ExecSQL();
}
