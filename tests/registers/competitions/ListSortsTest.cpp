// Every list of the competition registers sorts by each of its columns,
// both ways, on the database: the statement runs, and the rows come in the
// order the database gives the sorted column's values.
#include "registers/competitions/fCDruzstvaPretekarov.h"
#include "registers/competitions/fCLig.h"
#include "registers/competitions/fCPretekari.h"
#include "registers/competitions/fEPreteky.h"
#include "tests/registers/common/ListSortCheck.h"
#include "tests/registers/competitions/CompetitionsTestSupport.h"

namespace {

// Fills the register with values whose sorted order differs from the order of their keys, so a
// sort that silently does nothing would show.
class CompetitionListSortsTest : public CompetitionsTest {
protected:
  // Leagues, teams with their numbers of the year, competitors, the year's
  // competitions, one's rounds and one round's competitors in two sectors.
  void Fill() {
    // The third league is referred to by nothing and only adds a row to the leagues' list.
    const int liga = AddLeague(QStringLiteral("Liga B"));
    const int druha = AddLeague(QStringLiteral("Čestná liga"));
    AddLeague(QStringLiteral("Amatéri"));
    const QList<int> teams{AddTeam(QStringLiteral("Šťuky")), AddTeam(QStringLiteral("Candáty")),
                           AddTeam(QStringLiteral("Amury"))};
    // The team numbers 3, 1, 2 follow neither the key order nor the name order of the teams.
    AddTeamYear(teams[0], 2026, 3, liga);
    AddTeamYear(teams[1], 2026, 1, druha);
    AddTeamYear(teams[2], 2026, 2, liga);
    // team is an index into teams. It also picks the league: index 1 takes the second league, and
    // every other index takes the first.
    const struct {
      const char *titul, *meno, *priezvisko, *narodeny, *cislo;
      int team;
    } competitors[] = {
        {"Ing.", "Ján", "Čierny", "1970-05-01", "R-12", 0},
        {"", "Peter", "Cibuľa", "1985-11-30", "R-3", 1},
        {"Mgr.", "Šimon", "Adamec", "1962-01-15", "R-27", 2},
    };
    // The rows are inserted directly, not through AddCompetitor, because the list's columns need
    // the title, birth date and number that AddCompetitor never sets.
    QList<int> keys;
    for (const auto& c : competitors)
      keys.append(InsertRow(QStringLiteral("c_pretekari_id"),
                            QStringLiteral("insert into c_pretekari (jedin,titul,meno,priezvisko,datum_narodenia,cislo,"
                                           "c_druzstva_pretekarov,c_lig) values (:JEDIN,:T,:M,:P,:D,:C,:DR,:L)"),
                            {{QStringLiteral("T"), QString::fromUtf8(c.titul)},
                             {QStringLiteral("M"), QString::fromUtf8(c.meno)},
                             {QStringLiteral("P"), QString::fromUtf8(c.priezvisko)},
                             {QStringLiteral("D"), QDate::fromString(QLatin1String(c.narodeny), Qt::ISODate)},
                             {QStringLiteral("C"), QLatin1String(c.cislo)},
                             {QStringLiteral("DR"), teams[c.team]},
                             {QStringLiteral("L"), c.team == 1 ? druha : liga}}));
    // The dates and places are out of both key order and name order. liga 0 means the first league
    // and 1 the second.
    const struct {
      const char *termin, *miesto, *nazov;
      int liga;
    } competitions[] = {
        {"2026-05-16", "Šaľa", "Jarný pohár", 0},
        {"2026-04-02", "Ružomberok", "Memoriál", 1},
        {"2026-09-20", "Čadca", "Ďalší pohár", 0},
    };
    for (const auto& c : competitions)
      competitionKeys.append(InsertRow(QStringLiteral("e_preteky_id"),
                                       QStringLiteral("insert into e_preteky (jedin,rok,termin_od,termin_do,c_lig,"
                                                      "miesto,nazov) values (:JEDIN,2026,:D,:D,:L,:M,:N)"),
                                       {{QStringLiteral("D"), QDate::fromString(QLatin1String(c.termin), Qt::ISODate)},
                                        {QStringLiteral("L"), c.liga == 0 ? liga : druha},
                                        {QStringLiteral("M"), QString::fromUtf8(c.miesto)},
                                        {QStringLiteral("N"), QString::fromUtf8(c.nazov)}}));
    // All three rounds belong to the first competition. Their numbers (2, 1, 3) and their numbers
    // in the year (5, 7, 6) sort in different orders from each other.
    for (const auto& [cislo, vRoku] : {std::pair{2, 5}, std::pair{1, 7}, std::pair{3, 6}})
      roundKeys.append(AddRound(competitionKeys[0], cislo, vRoku));
    // The three entries, all in the first round, are B2 with CIPS 5, A12 with 17 and A3 with 9.
    // Each competitor is paired with a different team than the one they were registered with.
    AddEntry(roundKeys[0], keys[0], teams[2], QStringLiteral("B"), 2, 5);
    AddEntry(roundKeys[0], keys[1], teams[1], QStringLiteral("A"), 12, 17);
    AddEntry(roundKeys[0], keys[2], teams[0], QStringLiteral("A"), 3, 9);
  }

  // Filled by Fill and read by the test to locate the current competition and round.
  QList<int> competitionKeys, roundKeys;
};

TEST_F(CompetitionListSortsTest, EveryListSortsByEachColumnBothWays) {
  Fill();
  TfrmCLig leagues(nullptr, 2026);
  // Each list is given with the form's name. For the top-level lists, the list itself supplies the
  // sort direction.
  ExpectEverySortRuns(*db, SortedList(QStringLiteral("TfrmCLig"), leagues.list));
  TfrmCDruzstvaPretekarov teams(nullptr, 2026);
  ExpectEverySortRuns(*db, SortedList(QStringLiteral("TfrmCDruzstvaPretekarov"), teams.list));
  TfrmCPretekari competitors(nullptr, 2026);
  ExpectEverySortRuns(*db, SortedList(QStringLiteral("TfrmCPretekari"), competitors.list));
  // The three tabs: the rounds follow the competition current, the
  // competitors the round current; the direction is the form's.
  TfrmEPreteky form(nullptr, 2026);
  ExpectEverySortRuns(*db, SortedList(QStringLiteral("TfrmEPreteky"), form.list));
  // Making the first competition current makes the rounds tab list its three rounds.
  ASSERT_TRUE(form.list.LocateKey(competitionKeys[0]));
  // The list passed second is the form's list, whose direction the rounds' sort follows.
  ExpectEverySortRuns(*db, SortedList(QStringLiteral("TfrmEPreteky rounds"), form.Kola(), form.list));
  // Making the first round current gives the competitors' tab its three entries.
  ASSERT_TRUE(form.Kola().LocateKey(roundKeys[0]));
  TSortedList entries = SortedList(QStringLiteral("TfrmEPreteky competitors"), form.Pretekari(), form.list);
  // Sector and peg show as one text ("A12") and sort as two values.
  entries.NotInShownOrder = {QStringLiteral("SEKTOR")};
  ExpectEverySortRuns(*db, entries);
  // Both values follow the direction: descending puts the last sector first.
  for (int position = 0; position < entries.Grid->ColumnCount(); ++position)
    if (entries.Grid->Column(position)->FieldName == QLatin1String("SEKTOR"))
      entries.Grid->SetActiveTitleIndex(position + entries.Grid->IndicatorOffset());
  // SEKTOR was made the active title, with its position shifted by the grid's indicator offset. As
  // text, A12 would sort before A3; the order A3 A12 B2 shows that the peg is compared as a number
  // after the sector. Descending reverses both values.
  for (const auto& [direction, order] :
       {std::pair{TSortDirection::Ascending, "A3 A12 B2"}, std::pair{TSortDirection::Descending, "B2 A12 A3"}}) {
    // Re-runs the entries' query in the given direction before the shown values are read.
    entries.Refresh(direction);
    EXPECT_EQ(ShownValues(*entries.Query, QStringLiteral("SEKTOR")).join(QLatin1Char(' ')), QLatin1String(order));
  }
  // Sorting must neither drop nor duplicate entries: the round still holds three.
  EXPECT_EQ(form.Pretekari().ib1->RecordCount(), 3);
  // None of the sorts above may put up a message.
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
}

} // namespace
