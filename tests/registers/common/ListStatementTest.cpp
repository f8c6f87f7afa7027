// A list's statement turns the typed slots of a refresh (year, marked keys,
// sort columns and direction, filter) into SQL on its own aliases.
#include "registers/common/ListStatement.h"
#include "tests/registers/common/ListSortCheck.h"
#include "tests/registers/common/RegisterTestSupport.h"
#include "tests/registers/common/TestRegisters.h"
#include "tests/support/QStringPrinter.h"

namespace {

QStringList Ids(std::initializer_list<const char*> ids) {
  QStringList list;
  for (const char* id : ids)
    list.append(QLatin1String(id));
  return list;
}

// The work-duty list: four sorted columns and the car column, which does not sort.
TListStatement WorkDuty() {
  return TListStatement([](TListQuery& q) { q.Add(QStringLiteral("select a.jedin,a.datum from e_brigady a")); },
                        QStringLiteral("a.jedin"))
      .PerYear(QStringLiteral("a.rok"))
      .SortBy({{"DATUM", "a.datum"}, {"CLEN", "b.nazov_uplny"}, {"POPIS", "a.popis"}, {"HODINY", "a.hodiny"}});
}

// A list of sums keyed by what it groups, sorted by an aggregate and by positions.
TListStatement StockSums() {
  return TListStatement([](TListQuery& q) { q.Add(QStringLiteral("select sum(a.mnozstvo),b.nazov from e_ceniny a")); },
                        QStringLiteral("a.c_ceniny"))
      .GroupedBy(QStringLiteral("group by b.nazov,b.jedin"), QStringLiteral("b.nazov"))
      .SortBy({{"NAZOV", "b.nazov"}, {"ZOSTATOK", "sum(a.mnozstvo)"}, {"CENA", "4"}});
}

// A column sorted by two terms, and one by a function of several arguments.
TListStatement Pegs() {
  return TListStatement([](TListQuery& q) { q.Add(QStringLiteral("select a.jedin from e_preteky_pretekari a")); },
                        QStringLiteral("a.jedin"))
      .GroupedBy({}, QStringLiteral("a.sektor,a.sektor_cislo"))
      .SortBy({{"SEKTOR", "a.sektor,a.sektor_cislo"}, {"CIPS", "coalesce(a.cips,0)"}});
}

TEST(ListStatement, OrderTakesTheSortColumnsInTheirPriorityEachWithTheDirection) {
  const QStringList duty = Ids({"DATUM", "CLEN", "POPIS", "HODINY", "SUKROMNE_VOZIDLO"});
  const struct {
    TListStatement statement;
    QStringList columns;
    TSortDirection direction;
    const char* order;
  } cases[] = {
      {WorkDuty(), Ids({"CLEN", "DATUM", "POPIS", "HODINY", "SUKROMNE_VOZIDLO"}), TSortDirection::Descending,
       "b.nazov_uplny DESC,a.datum DESC,a.popis DESC,a.hodiny DESC"},
      {WorkDuty(), duty, TSortDirection::Unchosen, "a.datum,b.nazov_uplny,a.popis,a.hodiny"},
      // An active column that does not sort leaves the order to the others.
      {WorkDuty(), Ids({"SUKROMNE_VOZIDLO", "DATUM", "CLEN", "POPIS", "HODINY"}), TSortDirection::Ascending,
       "a.datum ASC,b.nazov_uplny ASC,a.popis ASC,a.hodiny ASC"},
      // Ids are the grid's field names, whatever their letter case.
      {WorkDuty(), Ids({"popis", "Datum"}), TSortDirection::Ascending, "a.popis ASC,a.datum ASC"},
      // No active column, or none that sorts: the key, with the direction.
      {WorkDuty(), {}, TSortDirection::Descending, "a.jedin DESC"},
      {WorkDuty(), {}, TSortDirection::Unchosen, "a.jedin"},
      {WorkDuty(), Ids({"SUKROMNE_VOZIDLO"}), TSortDirection::Ascending, "a.jedin ASC"},
      {StockSums(), {}, TSortDirection::Descending, "b.nazov DESC"},
      {StockSums(), Ids({"CENA", "NAZOV", "ZOSTATOK"}), TSortDirection::Ascending,
       "4 ASC,b.nazov ASC,sum(a.mnozstvo) ASC"},
      // Every term of a column's sort takes the direction; a function's commas stay inside it.
      {Pegs(), Ids({"SEKTOR", "CIPS"}), TSortDirection::Descending,
       "a.sektor DESC,a.sektor_cislo DESC,coalesce(a.cips,0) DESC"},
      {Pegs(), Ids({"CIPS", "SEKTOR"}), TSortDirection::Ascending,
       "coalesce(a.cips,0) ASC,a.sektor ASC,a.sektor_cislo ASC"},
      {Pegs(), Ids({"SEKTOR"}), TSortDirection::Unchosen, "a.sektor,a.sektor_cislo"},
      {Pegs(), {}, TSortDirection::Descending, "a.sektor DESC,a.sektor_cislo DESC"},
  };
  for (const auto& c : cases) {
    TListRequest request;
    request.SortColumns = c.columns;
    request.Direction = c.direction;
    EXPECT_EQ(c.statement.Render(request).Lines.last(), QLatin1String(c.order))
        << c.columns.join(QLatin1Char(',')).toStdString();
  }
}

TEST(ListStatement, ConditionsFollowTheSelectInTheirOrderAndKeysAreWrittenAsNumbers) {
  QList<int> limit;
  for (int key = 1; key <= kMaxCheckedFilterKeys; ++key)
    limit.append(key);
  QStringList limitText;
  for (int key : limit)
    limitText.append(QString::number(key));
  const auto filter = [](TListQuery& q) {
    q.Where(QStringLiteral("a.popis=:POPIS"));
    q.Params.insert(QStringLiteral("POPIS"), QStringLiteral("'); drop table e_brigady; --"));
  };
  const struct {
    const char* name;
    TListStatement statement;
    QList<int> keys;
    bool filtered;
    QStringList lines;
    QVariant year; // bound only where the statement keeps rows per year
  } cases[] = {
      {"year only",
       WorkDuty(),
       {},
       false,
       {QStringLiteral("select a.jedin,a.datum from e_brigady a"), QStringLiteral("where a.rok=:ROK"),
        QStringLiteral("order by"), QStringLiteral("a.jedin")},
       2026},
      {"marked keys in marking order, then the filter",
       WorkDuty(),
       {12, 7, -5},
       true,
       {QStringLiteral("select a.jedin,a.datum from e_brigady a"), QStringLiteral("where a.rok=:ROK"),
        QStringLiteral("and a.jedin in (12,7,-5)"), QStringLiteral("and a.popis=:POPIS"), QStringLiteral("order by"),
        QStringLiteral("a.jedin")},
       2026},
      {"as many marks as a list takes",
       WorkDuty(),
       limit,
       false,
       {QStringLiteral("select a.jedin,a.datum from e_brigady a"), QStringLiteral("where a.rok=:ROK"),
        QStringLiteral("and a.jedin in (") + limitText.join(QLatin1Char(',')) + QLatin1Char(')'),
        QStringLiteral("order by"), QStringLiteral("a.jedin")},
       2026},
      {"sums: the marks restrict what they group, before the grouping",
       StockSums(),
       {3, 1},
       true,
       {QStringLiteral("select sum(a.mnozstvo),b.nazov from e_ceniny a"), QStringLiteral("where a.c_ceniny in (3,1)"),
        QStringLiteral("and a.popis=:POPIS"), QStringLiteral("group by b.nazov,b.jedin"), QStringLiteral("order by"),
        QStringLiteral("b.nazov")},
       {}},
  };
  for (const auto& c : cases) {
    TListRequest request;
    request.Year = 2026;
    request.MarkedKeys = c.keys;
    if (c.filtered) request.Filter = filter;
    const TListQuery query = c.statement.Render(request);
    EXPECT_EQ(query.Lines, c.lines) << c.name;
    EXPECT_EQ(query.Params.value(QStringLiteral("ROK")), c.year) << c.name;
    // The filter's text stays a bound value.
    EXPECT_FALSE(query.Text().contains(QStringLiteral("drop table"))) << c.name;
  }
}

TEST(ListStatement, ChildSelectOfFixedLinesGetsTheRowsVersionsAndItsOrder) {
  const TListStatement children(QStringList{QStringLiteral("select a.jedin,a.nazov from c_clenenie_clenov a"),
                                            QStringLiteral("where a.jedin>:JEDIN")},
                                QStringLiteral("a.jedin"));
  TListRequest request;
  request.VersionsOf = QStringLiteral("c_clenenie_clenov");
  const TListQuery query = children.Render(request);
  EXPECT_EQ(query.Lines, (QStringList{QStringLiteral("select a.jedin,a.nazov ,a.rdb$record_version as ROW_VERSION "
                                                     "from c_clenenie_clenov a"),
                                      QStringLiteral("where a.jedin>:JEDIN"), QStringLiteral("order by"),
                                      QStringLiteral("a.jedin")}));
  // A grouping list has no row of its own to version.
  request.VersionsOf = QStringLiteral("e_ceniny");
  EXPECT_FALSE(StockSums().Render(request).Text().contains(QStringLiteral("ROW_VERSION")));
}

class ListStatementTest : public RegisterTest {
protected:
  void Group(const QString& name) {
    Exec(QStringLiteral("insert into c_clenenie_clenov (jedin,nazov) values (gen_id(c_clenenie_clenov_id,1),:N)"),
         {{QStringLiteral("N"), name}});
  }
  static QStringList Listed(TListPattern& list) { return ShownValues(*list.ib1, QStringLiteral("NAZOV")); }
};

// The names sort as the database's Czech-Slovak collation orders them, both
// ways, through the grid's sort column and the list's direction.
TEST_F(ListStatementTest, NamesSortInSlovakOrderBothWays) {
  for (const char* name : {"Dlhá", "Čierna", "Cibuľa", "Ábel", "Adam", "Šimon", "Sova"})
    Group(QString::fromUtf8(name));
  TfrmTestGroups form(nullptr, 2026);
  TListPattern& list = form.list;
  list.btnRefreshClick();
  const QStringList ascending{QStringLiteral("Ábel"),   QStringLiteral("Adam"), QStringLiteral("Cibuľa"),
                              QStringLiteral("Čierna"), QStringLiteral("Dlhá"), QStringLiteral("Sova"),
                              QStringLiteral("Šimon")};
  EXPECT_EQ(Listed(list), ascending);
  list.btnSmerClick();
  QStringList descending = ascending;
  std::reverse(descending.begin(), descending.end());
  EXPECT_EQ(Listed(list), descending);
  list.btnSmerClick();
  EXPECT_EQ(Listed(list), ascending);
  ExpectEverySortRuns(*db, SortedList(QStringLiteral("TfrmTestGroups"), list));
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
}

} // namespace
