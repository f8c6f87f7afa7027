// The competitions' statements run on the embedded database: the lists'
// selects with their parameters, and a team's yearly row read and written.
#include "registers/competitions/CompetitionQueries.h"
#include "registers/common/ListPattern.h"
#include "registers/common/SelectionSets.h"
#include "tests/registers/competitions/CompetitionsTestSupport.h"
#include "tests/support/SqlTestRoutines.h"

namespace {

// Adds two helpers for running the module's statements directly, without any form.
class CompetitionQueriesTest : public CompetitionsTest {
protected:
  // The rows of a list's query as the module fills it, in `order`.
  QStringList Listed(const std::function<void(TListQuery&)>& select, const QString& order) const {
    // The select callback fills the query as the list would; an order by clause is appended and
    // the text is run with the query's parameters, order "2" sorting by the second column.
    TListQuery q;
    select(q);
    return Rows(q.Text() + QStringLiteral("\norder by ") + order, q.Params);
  }
  // Runs `work` on a query in a transaction of its own, committed.
  void InTransaction(const std::function<void(TIBQuery&)>& work) {
    // A query on rdb$database only supplies a query in a transaction of its own; committing it
    // makes the work visible to Rows afterwards.
    TTestStatement statement(db.get(), QStringLiteral("select 1 from rdb$database"));
    work(statement.Query());
    statement.Commit();
  }
};

TEST_F(CompetitionQueriesTest, TheListsShowTheirYearsRowsAndTheRowsOfTheirOwner) {
  const int liga = AddLeague(QStringLiteral("Liga Stred"));
  const int zilina = AddTeam(QStringLiteral("Žilina")), martin = AddTeam(QStringLiteral("Martin"));
  // Žilina has a yearly row for 2025 and Martin one for 2026, so each year's list shows a
  // different team's number and league.
  AddTeamYear(zilina, 2025, 7, liga);
  AddTeamYear(martin, 2026, 3, liga);
  const int pohar = AddCompetition(2026, liga, QStringLiteral("Pohár Váhu"));
  const int memorial = AddCompetition(2026, liga, QStringLiteral("Memoriál"));
  const int prve = AddRound(pohar, 1, 4), druhe = AddRound(pohar, 2, 5);
  AddRound(memorial, 1, 6);
  const int hudec = AddCompetitor(QStringLiteral("Ján"), QStringLiteral("Hudec"), zilina, liga);
  // Chovan has no league and Cyprich (below) neither team nor league; both must still be listed.
  const int chovan = AddCompetitor(QStringLiteral("Peter"), QStringLiteral("Chovan"), martin);
  AddEntry(prve, hudec, zilina, QStringLiteral("A"), 2, 1200);
  AddEntry(prve, chovan, martin, QStringLiteral("B"), 1, 800, 1);
  AddEntry(druhe, chovan, martin, QStringLiteral("A"), 1, 500);
  AddCompetitor(QStringLiteral("Eva"), QStringLiteral("Cyprich"));

  EXPECT_EQ(Listed(SelectLeagues, QStringLiteral("2")), QStringList(QStringLiteral("%1/Liga Stred").arg(liga)));
  // A team's number and league are those of the list's year only.
  EXPECT_EQ(
      Listed([](TListQuery& q) { SelectTeams(q, 2026); }, QStringLiteral("2")),
      QStringList({QStringLiteral("%1/Martin/3/Liga Stred").arg(martin), QStringLiteral("%1/Žilina//").arg(zilina)}));
  EXPECT_EQ(
      Listed([](TListQuery& q) { SelectTeams(q, 2025); }, QStringLiteral("2")),
      QStringList({QStringLiteral("%1/Martin//").arg(martin), QStringLiteral("%1/Žilina/7/Liga Stred").arg(zilina)}));
  // Names in the Slovak order: C before H before CH.
  QStringList names;
  for (const QString& row : Listed(SelectCompetitors, QStringLiteral("2")))
    names.append(row.section(QLatin1Char('/'), 1, 1).trimmed());
  // Slovak collation puts CH after H, so Chovan follows Hudec and Cyprich comes first.
  EXPECT_EQ(names,
            QStringList({QStringLiteral("Cyprich Eva"), QStringLiteral("Hudec Ján"), QStringLiteral("Chovan Peter")}));
  EXPECT_EQ(Listed(SelectCompetitions, QStringLiteral("a.nazov")).size(), 2);
  // The rounds of one competition, the competitors of one round.
  EXPECT_EQ(Listed([&](TListQuery& q) { SelectRounds(q, pohar); }, QStringLiteral("a.cislo")),
            QStringList({QStringLiteral("%1/1/4/Pohár Váhu/1. kolo").arg(prve),
                         QStringLiteral("%1/2/5/Pohár Váhu/2. kolo").arg(druhe)}));
  QStringList entries;
  // section(…, 1) keeps everything after the key, so the checks see the sector, weight and team
  // columns together.
  for (const QString& row : Listed([&](TListQuery& q) { SelectRoundEntries(q, prve); }, QStringLiteral("2")))
    entries.append(row.section(QLatin1Char('/'), 1));
  ASSERT_EQ(entries.size(), 2);
  // The trailing value of each entry follows the last argument AddEntry got: 1 for Chovan, 0 where
  // none was given.
  EXPECT_TRUE(entries[0].startsWith(QStringLiteral("A2/1200/"))) << entries[0].toStdString();
  EXPECT_TRUE(entries[0].endsWith(QStringLiteral("/Žilina/0"))) << entries[0].toStdString();
  EXPECT_TRUE(entries[1].startsWith(QStringLiteral("B1/800/"))) << entries[1].toStdString();
  EXPECT_TRUE(entries[1].endsWith(QStringLiteral("/Martin/1"))) << entries[1].toStdString();
}

// A competitor's name is surname, first name and title; a part that is
// NULL (written by the console or an import) or empty (the dialog's) is left
// out with its blank, in the list and in its print. A sector shows its
// letter and number, either alone when the other is missing.
TEST_F(CompetitionQueriesTest, NamesAndSectorsLeaveOutTheirMissingParts) {
  // The cases cover a NULL part, an empty title, and blanks around parts, which the shown name
  // drops.
  const struct {
    QVariant titul, meno, priezvisko;
    const char* shown;
  } competitors[] = {
      {QStringLiteral("Ing."), QStringLiteral("Ján"), QStringLiteral("Novák"), "Novák Ján Ing."},
      {QVariant(), QStringLiteral("Ján"), QStringLiteral("Nováček"), "Nováček Ján"},
      {QString(QLatin1String("")), QStringLiteral("Peter"), QStringLiteral("Ondráš"), "Ondráš Peter"},
      {QStringLiteral("Mgr."), QVariant(), QStringLiteral("Pálka"), "Pálka Mgr."},
      {QVariant(), QStringLiteral("Eva"), QVariant(), "Eva"},
      {QStringLiteral(" PhD. "), QStringLiteral(" Ema "), QStringLiteral("Rusnák "), "Rusnák Ema PhD."},
  };
  QStringList expected;
  QList<int> keys;
  for (const auto& c : competitors) {
    keys << InsertRow(
        QStringLiteral("c_pretekari_id"),
        QStringLiteral("insert into c_pretekari (jedin,titul,meno,priezvisko) values (:JEDIN,:T,:M,:P)"),
        {{QStringLiteral("T"), c.titul}, {QStringLiteral("M"), c.meno}, {QStringLiteral("P"), c.priezvisko}});
    expected << QString::fromUtf8(c.shown);
  }
  // The expected names and both results are sorted, so only their content is compared, not the
  // order the list or the print gives.
  expected.sort();
  const auto names = [](const QStringList& rows) {
    QStringList shown;
    for (const QString& row : rows)
      shown << row.section(QLatin1Char('/'), 1, 1);
    shown.sort();
    return shown;
  };
  EXPECT_EQ(names(Listed(SelectCompetitors, QStringLiteral("2"))), expected);
  const QString tag = QStringLiteral("PRETEKARI-TEST");
  // Each competitor is marked under the tag that ChosenCompetitorsSql reads through :ZARADENIE,
  // the way a print of marked rows chooses them.
  for (const int key : keys)
    ASSERT_TRUE(TempSpracujAdd(key, tag));
  EXPECT_EQ(names(Rows(ChosenCompetitorsSql().join(QLatin1Char('\n')), {{QStringLiteral("ZARADENIE"), tag}})), expected)
      << "printed as listed";

  const int team = AddTeam(QStringLiteral("Žilina"));
  const int kolo =
      AddRound(AddCompetition(2026, AddLeague(QStringLiteral("Liga Stred")), QStringLiteral("Pohár")), 1, 4);
  // Entries get a full sector (A, 2), a letter only (B) and a number only (3), shown as A2, B and
  // 3.
  AddEntry(kolo, keys[0], team, QStringLiteral("A"), 2, 100);
  AddEntry(kolo, keys[1], team, QStringLiteral("B"), QVariant(), 200);
  AddEntry(kolo, keys[2], team, QVariant(), 3, 300);
  QStringList sectors;
  for (const QString& row : Listed([&](TListQuery& q) { SelectRoundEntries(q, kolo); }, QStringLiteral("a.cips")))
    sectors << row.section(QLatin1Char('/'), 1, 1);
  EXPECT_EQ(sectors, QStringList({QStringLiteral("A2"), QStringLiteral("B"), QStringLiteral("3")}));
}

TEST_F(CompetitionQueriesTest, ATeamsYearlyRowIsAddedOnceThenChangedAndANumberOfZeroIsNone) {
  const int liga = AddLeague(QStringLiteral("Liga Stred")), druha = AddLeague(QStringLiteral("Liga Sever"));
  const int team = AddTeam(QStringLiteral("Žilina"));
  AddTeamYear(team, 2025, 9, druha);
  const QString stored = QStringLiteral("select rok,cislo,c_lig from c_druzstva_pretekarov_pc "
                                        "where c_druzstva_pretekarov=:D order by rok");
  // No yearly row exists for 2026 before the first write, though one exists for 2025.
  InTransaction([&](TIBQuery& q) { EXPECT_FALSE(ReadTeamYear(q, team, 2026)); });
  const struct {
    TTeamYear written;
    QString row2026; // as stored
    // A number of 0 is stored as NULL yet read back as 0; a negative one is kept; a NULL league
    // stays NULL.
    int readNumber;
  } cases[] = {
      {{12, liga}, QStringLiteral("2026/12/%1").arg(liga), 12},
      {{0, druha}, QStringLiteral("2026//%1").arg(druha), 0},
      {{-4, QVariant()}, QStringLiteral("2026/-4/"), -4},
  };
  // Every case writes the same team and year, and exactly two rows remain after each write, so the
  // first write inserts and later ones change that row.
  for (const auto& c : cases) {
    InTransaction([&](TIBQuery& q) { WriteTeamYear(q, team, 2026, c.written); });
    EXPECT_EQ(Rows(stored, {{QStringLiteral("D"), team}}),
              QStringList({QStringLiteral("2025/9/%1").arg(druha), c.row2026}));
    InTransaction([&](TIBQuery& q) {
      const std::optional<TTeamYear> read = ReadTeamYear(q, team, 2026);
      ASSERT_TRUE(read);
      EXPECT_EQ(read->StartNumber, c.readNumber);
      // Both the value and its nullness are compared, since a NULL league's toInt() is also 0.
      EXPECT_EQ(read->League.toInt(), c.written.League.toInt());
      EXPECT_EQ(read->League.isNull(), c.written.League.isNull());
    });
  }
}

TEST_F(CompetitionQueriesTest, CompetitorsByTeamAndLeague) {
  // Names with apostrophes sit among the rows the filter must pick.
  const int stred = AddLeague(QStringLiteral("Liga Stred")), zapad = AddLeague(QStringLiteral("Liga 'Západ'"));
  const int zilina = AddTeam(QStringLiteral("Žilina")), martin = AddTeam(QStringLiteral("MO Martin 'Turiec'"));
  const int hudec = AddCompetitor(QStringLiteral("Ján"), QStringLiteral("Hudec"), zilina, stred);
  const int chovan = AddCompetitor(QStringLiteral("Peter"), QStringLiteral("Chovan"), martin, zapad);
  const int oneill = AddCompetitor(QStringLiteral("Ľudo"), QStringLiteral("O'Neill"), martin, stred);
  const int cyprich = AddCompetitor(QStringLiteral("Eva"), QStringLiteral("Cyprich"));
  const struct {
    const char* what;
    TCompetitorFilter filter;
    QVariantList keys;
  } cases[] = {
      {"nothing given", {}, {hudec, chovan, oneill, cyprich}},
      {"team", {martin, {}}, {chovan, oneill}},
      {"league", {{}, stred}, {hudec, oneill}},
      {"team and league", {martin, stred}, {oneill}},
  };
  for (const auto& c : cases) {
    TListQuery q;
    SelectCompetitors(q);
    FilterCompetitors(q, c.filter);
    // The list's query is wrapped as a derived table and only its keys are compared, in key order,
    // whatever the list's other columns are.
    EXPECT_EQ(Column(QStringLiteral("select t.jedin from (") + q.Text() + QStringLiteral(") t order by 1"), q.Params),
              c.keys)
        << c.what;
  }
}

} // namespace
