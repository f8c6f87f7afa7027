// The service console's catalogue statements on a fresh embedded database:
// which names each task goes through, and the statements on a table or
// index named as the catalogue spells it.
#include "console/CatalogueQueries.h"
#include "console/check/StatementReach.h"
#include "tests/app/AdminTestSupport.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SqlTestRoutines.h"
#include <algorithm>

namespace {

class CatalogueQueriesTest : public AdminTest {
protected:
  // Runs `work` on a query in a committed transaction of its own.
  template <class Work> auto InTransaction(Work work) {
    TTestStatement statement(db.get(), QStringLiteral("select 1 from rdb$database"));
    auto result = work(statement.Query());
    statement.Commit();
    return result;
  }
  QStringList Names(QStringList (*names)(TIBQuery&)) {
    return InTransaction([names](TIBQuery& q) { return names(q); });
  }
};

TEST_F(CatalogueQueriesTest, EachTaskGoesThroughItsOwnKindOfNames) {
  Exec(QStringLiteral("create generator ZZ_POMOCNY"));
  Exec(QStringLiteral("create generator ZZ_ID_V_STREDE"));
  const QStringList generators = Names(KeyGeneratorNames);
  const QStringList indexes = Names(IndexNames);
  const QStringList tables = Names(UserTableNames);
  const struct {
    const QStringList& names;
    const char* name;
    bool listed;
  } cases[] = {
      {generators, "C_CLENOV_ID", true}, {generators, "TEMP_SPRACUJ_ID", true}, {generators, "ZZ_ID_V_STREDE", true},
      {generators, "ZZ_POMOCNY", false}, {indexes, "PK_C_CLENOV", true},        {indexes, "RDB$INDEX_0", true},
      {tables, "C_CLENOV", true},        {tables, "RDB$RELATIONS", false},      {tables, "V_C_DRUHY_DOKLADOV", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.names.contains(QString::fromLatin1(c.name)), c.listed) << c.name;
  // By name, without the catalogue's padding.
  for (const QStringList* names : {&generators, &indexes, &tables}) {
    EXPECT_TRUE(std::is_sorted(names->begin(), names->end()));
    for (const QString& name : *names)
      EXPECT_EQ(name, name.trimmed());
  }
}

TEST_F(CatalogueQueriesTest, ATableOrIndexIsNamedExactlyAsTheCatalogueSpellsIt) {
  Exec(QStringLiteral("create table \"zz tabuľka\" (jedin integer not null primary key)"));
  Exec(QStringLiteral("create table ZZ_TABULKA (jedin integer not null primary key)"));
  for (int key : {3, 50, 7})
    Exec(QStringLiteral("insert into \"zz tabuľka\" (jedin) values (:K)"), {{QStringLiteral("K"), key}});
  const struct {
    const char* table;
    qint64 highest, rows;
  } cases[] = {{"zz tabuľka", 50, 3}, {"ZZ_TABULKA", 0, 0}};
  for (const auto& c : cases) {
    const QString table = QString::fromUtf8(c.table);
    EXPECT_EQ(InTransaction([&](TIBQuery& q) { return HighestKey(q, table); }), c.highest) << c.table;
    EXPECT_EQ(InTransaction([&](TIBQuery& q) { return RowCount(q, table); }), c.rows) << c.table;
  }
  const QString index = Scalar(QStringLiteral("select trim(rdb$index_name) from rdb$indices "
                                              "where rdb$relation_name='zz tabuľka'"))
                            .toString();
  InTransaction([&](TIBQuery& q) {
    RecomputeIndexStatistics(q, index);
    return 0;
  });
  EXPECT_FLOAT_EQ(Scalar(QStringLiteral("select rdb$statistics from rdb$indices where rdb$index_name=:I"),
                         {{QStringLiteral("I"), index}})
                      .toFloat(),
                  1.0f / 3);
}

TEST_F(CatalogueQueriesTest, TheConsolesTableListShowsSystemTablesAndViewsOnlyWhenAsked) {
  const struct {
    bool system, views;
    bool relations, view;
  } cases[] = {
      {false, false, false, false}, {true, false, true, false}, {false, true, false, true}, {true, true, true, true}};
  for (const auto& c : cases) {
    QStringList names;
    for (const QVariantList& row : Rows(TableListSql(c.system, c.views)))
      names.append(row.value(1).toString().trimmed());
    EXPECT_TRUE(names.contains(QStringLiteral("C_CLENOV")));
    EXPECT_EQ(names.contains(QStringLiteral("RDB$RELATIONS")), c.relations) << c.system << c.views;
    EXPECT_EQ(names.contains(QStringLiteral("V_C_DRUHY_DOKLADOV")), c.view) << c.system << c.views;
  }
  EXPECT_EQ(Rows(BrowseTableSql(QStringLiteral("C_CLENOV"))).size(),
            Scalar(QStringLiteral("select count(*) from c_clenov")).toInt());
}

// The stored code the console's check measures, read from the catalogue:
// each kind the server compiles along with a statement, labelled as a
// statement's own definitions are, with what the dependencies add and
// whether the database still holds its source.
TEST_F(CatalogueQueriesTest, TheStoredCodeIsReadAsTheServerCompilesIt) {
  for (const char* statement : {
           "create domain zz_positive int default 5 check (value > 0)",
           "create table zz_t (id int not null primary key, a zz_positive, b int default 7, c computed by (a + b), "
           "d int check (d > 1))",
           "create table zz_child (id int, t_id int references zz_t (id) on delete cascade)",
           "create view zz_v (x, y) as select a + 1, c from zz_t",
           "create procedure zz_p returns (r int) as begin select c from zz_t into :r; suspend; end",
           "create procedure zz_hidden returns (r int) as begin select y from zz_v into :r; suspend; end",
           "create function zz_f returns int as begin return 1; end",
           "create package zz_pk as begin function g returns int; procedure q (x int); end",
           "create package body zz_pk as begin function g returns int as begin return zz_f(); end "
           "procedure q (x int) as begin x = g(); end end",
           "create function zz_w returns int as begin return zz_pk.g(); end",
           // A standalone function whose name starts as the package's routine does,
           // and a package and routine whose quoted names hold a blank and lower case.
           "create function \"ZZ_PK.G\" returns int as begin return 2; end",
           "create package \"zz pk\" as begin function \"g g\" returns int; end",
           "create package body \"zz pk\" as begin function \"g g\" returns int as begin return \"ZZ_PK.G\"(); end end",
           "create package zz_pk_hidden as begin function h returns int; end",
           "create package body zz_pk_hidden as begin function h returns int as begin return 1; end end",
           "update rdb$packages set rdb$package_body_source = null where rdb$package_name = 'ZZ_PK_HIDDEN'",
           "create trigger zz_t_bu for zz_t before update as begin new.b = 1; end",
           "create trigger zz_t_aiud for zz_t after insert or update or delete as begin end",
           "create trigger zz_child_ad for zz_child after delete as begin end",
           "create procedure zz_typed (x zz_positive) as begin end",
           "create trigger zz_off for zz_t inactive before insert as begin new.b = 2; end",
           "create trigger zz_connect on connect as begin end",
           "create trigger zz_commit on transaction commit as begin end",
           "create trigger zz_ddl after create table as begin end",
           "update rdb$procedures set rdb$procedure_source = null where rdb$procedure_name = 'ZZ_HIDDEN'",
       })
    Exec(QString::fromUtf8(statement));
  // A source too long to come with its row comes as it stands all the same.
  const QString longSelect = QStringLiteral("select 0%1 from rdb$database").arg(QStringLiteral("+1").repeated(600));
  Exec(QStringLiteral("create view zz_long (c) as ") + longSelect);
  const TStoredDefinitions stored = InTransaction([](TIBQuery& q) { return ReadStoredDefinitions(q); });

  const TStoredRelation view = stored.Relations.value(QStringLiteral("ZZ_V"));
  EXPECT_EQ(view.View.Label, QStringLiteral("pohľad ZZ_V"));
  EXPECT_EQ(view.View.Source.simplified(), QStringLiteral("select a + 1, c from zz_t"));
  EXPECT_TRUE(view.View.DependsOn.contains(QStringLiteral("ZZ_T"))) << view.View.DependsOn.join(u',').toStdString();
  // A view's columns are its select's, not computed columns of its own.
  EXPECT_TRUE(view.Computed.isEmpty());
  EXPECT_EQ(stored.Relations.value(QStringLiteral("ZZ_LONG")).View.Source, longSelect);

  const TStoredRelation table = stored.Relations.value(QStringLiteral("ZZ_T"));
  ASSERT_EQ(table.Computed.keys(), QStringList{QStringLiteral("C")});
  const TStoredCode computed = table.Computed.value(QStringLiteral("C"));
  EXPECT_EQ(computed.Label, QStringLiteral("počítaný stĺpec ZZ_T.C"));
  EXPECT_EQ(computed.Source, QStringLiteral("(a + b)"));
  for (const char* name : {"ZZ_T", "A", "B"})
    EXPECT_TRUE(computed.DependsOn.contains(QString::fromUtf8(name))) << computed.DependsOn.join(u',').toStdString();
  QStringList onStore;
  for (const TStoredCode& code : table.OnStore)
    onStore << code.Label + QStringLiteral(": ") + code.Source;
  onStore.sort();
  EXPECT_EQ(onStore,
            QStringList({QStringLiteral("stĺpec ZZ_T.A: default 5"), QStringLiteral("stĺpec ZZ_T.B: default 7")}));
  // The domain's check is the domain's, wherever it is used.
  EXPECT_EQ(table.ColumnDomains.value(QStringLiteral("A")), QStringLiteral("ZZ_POSITIVE"));
  EXPECT_EQ(stored.Domains.value(QStringLiteral("ZZ_POSITIVE")).Label, QStringLiteral("doména ZZ_POSITIVE"));
  EXPECT_EQ(stored.Domains.value(QStringLiteral("ZZ_POSITIVE")).Source, QStringLiteral("check (value > 0)"));
  ASSERT_EQ(table.KeyActions.size(), 1u);
  const TKeyAction& key = table.KeyActions.front();
  EXPECT_EQ(key.Child, QStringLiteral("ZZ_CHILD"));
  EXPECT_EQ(key.KeyColumns, QStringList{QStringLiteral("ID")});
  EXPECT_EQ(key.ChildColumns, QStringList{QStringLiteral("T_ID")});
  EXPECT_FALSE(key.UpdateChangesChild);
  EXPECT_EQ(key.OnDelete, RowDelete);

  QStringList triggers;
  for (auto trigger = stored.Triggers.cbegin(); trigger != stored.Triggers.cend(); ++trigger)
    if (trigger.key().startsWith(QLatin1String("ZZ_")) || trigger->Relation == u"ZZ_T")
      triggers << QStringLiteral("%1 %2 %3 %4")
                      .arg(trigger->Code.Label)
                      .arg(int(trigger->Event))
                      .arg(trigger->Relation)
                      .arg(trigger->Changes);
  triggers.sort();
  // A check constraint is a trigger of its table's, on insert and on update;
  // the inactive trigger fires nothing.
  EXPECT_EQ(
      triggers,
      QStringList({QStringLiteral("kontrola tabuľky ZZ_T 0 ZZ_T 1"), QStringLiteral("kontrola tabuľky ZZ_T 0 ZZ_T 2"),
                   QStringLiteral("trigger ZZ_CHILD_AD 0 ZZ_CHILD 4"), QStringLiteral("trigger ZZ_COMMIT 2  7"),
                   QStringLiteral("trigger ZZ_CONNECT 1  7"), QStringLiteral("trigger ZZ_DDL 3  7"),
                   QStringLiteral("trigger ZZ_T_AIUD 0 ZZ_T 7"), QStringLiteral("trigger ZZ_T_BU 0 ZZ_T 2")}));

  const auto one = [](const std::vector<TStoredCode>& routines) {
    return routines.size() == 1 ? routines.front() : TStoredCode{};
  };
  const auto routine = [&](const char* name) { return one(stored.Routines.value(QString::fromUtf8(name))); };
  const auto packaged = [&](const char* package, const char* name) {
    return one(stored.PackagedRoutines.value({QString::fromUtf8(package), QString::fromUtf8(name)}));
  };
  EXPECT_EQ(routine("ZZ_P").Label, QStringLiteral("procedúra ZZ_P"));
  EXPECT_EQ(routine("ZZ_F").Label, QStringLiteral("funkcia ZZ_F"));
  // A package's routines are told apart in its body, each calling the
  // package's own first; a body without its source is the whole package's.
  // Each is known by its package and its own name, apart from a standalone
  // routine whose quoted name joins them with a point.
  EXPECT_EQ(packaged("ZZ_PK", "G").Label, QStringLiteral("funkcia ZZ_PK.G"));
  EXPECT_EQ(packaged("ZZ_PK", "G").Package, QStringLiteral("ZZ_PK"));
  EXPECT_TRUE(packaged("ZZ_PK", "G").Source.contains(QStringLiteral("zz_f()")))
      << packaged("ZZ_PK", "G").Source.toStdString();
  EXPECT_EQ(packaged("ZZ_PK", "Q").Label, QStringLiteral("procedúra ZZ_PK.Q"));
  EXPECT_EQ(routine("ZZ_PK.G").Label, QStringLiteral("funkcia \"ZZ_PK.G\""));
  EXPECT_EQ(routine("ZZ_PK.G").Package, QString());
  EXPECT_EQ(routine("ZZ_PK.G").Source.simplified(), QStringLiteral("begin return 2; end"));
  EXPECT_EQ(packaged("zz pk", "g g").Label, QStringLiteral("funkcia \"zz pk\".\"g g\""));
  for (const char* notOne : {"G", "Q", "ZZ_PK", "g g", "zz pk"})
    EXPECT_FALSE(stored.Routines.contains(QString::fromUtf8(notOne))) << notOne;
  EXPECT_EQ(stored.PackageRoutines.value(QStringLiteral("ZZ_PK")).size(), 2);
  EXPECT_TRUE(packaged("ZZ_PK_HIDDEN", "").SourceMissing);
  EXPECT_FALSE(packaged("ZZ_PK_HIDDEN", "").CallsUnresolved);
  // A routine depends on the package's routine it calls, not the package's body on it.
  EXPECT_TRUE(routine("ZZ_W").DependsOnPackaged.contains(TPackagedName{QStringLiteral("ZZ_PK"), QStringLiteral("G")}));
  EXPECT_FALSE(routine("ZZ_W").DependsOn.contains(QStringLiteral("ZZ_PK.G")))
      << routine("ZZ_W").DependsOn.join(u',').toStdString();
  const TStoredCode hidden = routine("ZZ_HIDDEN");
  EXPECT_TRUE(hidden.SourceMissing);
  EXPECT_TRUE(hidden.DependsOn.contains(QStringLiteral("ZZ_V"))) << hidden.DependsOn.join(u',').toStdString();
  EXPECT_FALSE(routine("ZZ_P").SourceMissing);
  // A parameter's domain is compiled with the routine.
  EXPECT_TRUE(routine("ZZ_TYPED").DependsOn.contains(QStringLiteral("ZZ_POSITIVE")))
      << routine("ZZ_TYPED").DependsOn.join(u',').toStdString();

  // What the check makes of it: a procedure without its source is named.
  EXPECT_EQ(MeasureStatementReach(QStringLiteral("select r from zz_hidden"), stored).WithoutSource,
            QStringList{QStringLiteral("procedúra ZZ_HIDDEN")});
  EXPECT_EQ(MeasureStatementReach(QStringLiteral("select zz_pk_hidden.h() from rdb$database"), stored).WithoutSource,
            QStringList{QStringLiteral("balík ZZ_PK_HIDDEN")});
  EXPECT_EQ(MeasureStatementReach(QStringLiteral("execute procedure zz_pk.q(1)"), stored).CallRings, QStringList());
}

// Every name the check keeps stored code by is whole: two objects whose
// names, joined with a point, would read alike are two. A standalone
// function "PK.G" calling itself is a ring of its own, beside package PK's
// G, which does not call itself, whichever of them the catalogue gives first;
// so is a quoted package's routine with a blank and lower case in its name.
TEST_F(CatalogueQueriesTest, RoutinesAreKnownByTheirWholeNames) {
  for (const char* statement : {
           "create package pk as begin function g (n int) returns int; end",
           "create package body pk as begin function g (n int) returns int as begin return n; end end",
           "create function \"PK.G\" (n int) returns int as begin return 0; end",
           "alter function \"PK.G\" (n int) returns int as begin if (n <= 0) then return 0; return 1 + "
           "\"PK.G\"(n - 1); end",
           "create package \"my pk\" as begin function \"g g\" (n int) returns int; function \"ABS\" (n int) "
           "returns int; end",
           "create package body \"my pk\" as begin function \"g g\" (n int) returns int as begin if (n <= 0) then "
           "return 0; return 1 + \"g g\"(n - 1); end function abs (n int) returns int as begin if (n <= 0) then "
           "return 0; return 1 + abs(n - 1); end end",
           "create view \"V.C\" (c) as select 1 from rdb$database",
           "create table v (\"C.X\" computed by (1), x int)",
       })
    Exec(QString::fromUtf8(statement));
  const TStoredDefinitions stored = InTransaction([](TIBQuery& q) { return ReadStoredDefinitions(q); });
  const struct {
    const char* statement;
    QStringList rings;
  } cases[] = {
      {"select \"PK.G\"(999) from rdb$database", {QStringLiteral("funkcia \"PK.G\" → funkcia \"PK.G\"")}},
      {"select pk.g(999) from rdb$database", {}},
      {"select \"PK\".\"G\"(999) from rdb$database", {}},
      {"select \"my pk\".\"g g\"(999) from rdb$database",
       {QStringLiteral("funkcia \"my pk\".\"g g\" → funkcia \"my pk\".\"g g\"")}},
      {"select \"my pk\".abs(999) from rdb$database",
       {QStringLiteral("funkcia \"my pk\".ABS → funkcia \"my pk\".ABS")}},
      {"select abs(-999) from rdb$database", {}},
      {"select c from \"V.C\"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    EXPECT_EQ(MeasureStatementReach(QString::fromUtf8(c.statement), stored).CallRings, c.rings);
  }
}

// The catalogue's stamp changes with every committed change the stored
// definitions would show, an ALTER that keeps every count among them, and
// stays while nothing changes (the console then keeps what it read).
TEST_F(CatalogueQueriesTest, TheCataloguesStampChangesWithEveryChangeOfTheStructure) {
  const auto stamp = [this] { return InTransaction([](TIBQuery& q) { return CatalogueStamp(q); }); };
  EXPECT_EQ(stamp(), stamp());
  for (const char* statement : {
           "create procedure zz_p returns (r int) as begin r = 1; suspend; end",
           "alter procedure zz_p returns (r int) as begin r = 2; suspend; end",
           "create view zz_v (c) as select 1 from rdb$database",
           "recreate view zz_v (c) as select 2 from rdb$database",
           "create domain zz_d as int check (value > 0)",
           "alter domain zz_d drop constraint",
           "create table zz_t (id int not null primary key, c computed by (id + 1))",
           "create table zz_c (id int, t_id int references zz_t (id) on delete cascade)",
           "create trigger zz_t_bu for zz_t before update as begin end",
           "alter trigger zz_t_bu inactive",
           "drop trigger zz_t_bu",
           "drop table zz_c",
           "drop view zz_v",
       }) {
    const QList<qint64> before = stamp();
    Exec(QString::fromUtf8(statement));
    EXPECT_NE(stamp(), before) << statement;
  }
  // Rows of the program's own tables are no change of the structure.
  const QList<qint64> before = stamp();
  Exec(QStringLiteral("insert into zz_t (id) values (1)"));
  EXPECT_EQ(stamp(), before);
}

// A change committed by a transaction that began before the last one
// committed leaves an older number in its rows than the newest there (two
// workstations at work on the structure): the stamp tells it all the same.
TEST_F(CatalogueQueriesTest, TheStampSeesAChangeOfAnOlderTransactionCommittedLast) {
  Exec(QStringLiteral("create procedure zz_a as begin end"));
  Exec(QStringLiteral("create procedure zz_b as begin end"));
  const auto stamp = [this] { return InTransaction([](TIBQuery& q) { return CatalogueStamp(q); }); };
  TTestStatement older(db.get(), QStringLiteral("alter procedure zz_a as declare x int = 1; begin end"));
  TTestStatement newer(db.get(), QStringLiteral("alter procedure zz_b as declare x int = 2; begin end"));
  newer.Query().ExecSQL();
  newer.Commit();
  const QList<qint64> afterNewer = stamp();
  older.Query().ExecSQL();
  older.Commit();
  EXPECT_NE(stamp(), afterNewer);
}

// The branch's own database: every table and view read, stored into (every
// column, the keys among them) and emptied, and every routine called, is
// within the limits and asks nothing: no ring of calls (its triggers change
// other tables, whose keys' actions reach back only when a key changes),
// no domain whose check reads a table.
TEST_F(CatalogueQueriesTest, TheBranchsOwnStoredCodeIsWithinTheLimitsAndAsksNothing) {
  const TStoredDefinitions stored = InTransaction([](TIBQuery& q) { return ReadStoredDefinitions(q); });
  EXPECT_FALSE(stored.Triggers.isEmpty());
  QStringList statements;
  for (const QVariantList& row : Rows(TableListSql(false, true))) {
    const QString name = row.value(1).toString().trimmed();
    QStringList assignments;
    for (const QVariantList& column :
         Rows(QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields where rdb$relation_name = :R"),
              {{QStringLiteral("R"), name}}))
      assignments << QStringLiteral("%1 = %1").arg(column.value(0).toString());
    statements << QStringLiteral("select * from ") + name << QStringLiteral("insert into %1 default values").arg(name)
               << QStringLiteral("update %1 set %2").arg(name, assignments.join(QStringLiteral(", ")))
               << QStringLiteral("delete from ") + name;
  }
  for (auto routines = stored.Routines.cbegin(); routines != stored.Routines.cend(); ++routines)
    statements << QStringLiteral("execute procedure ") + routines.key();
  for (const QString& statement : statements) {
    const TStatementReach reach = MeasureStatementReach(statement, stored);
    EXPECT_TRUE(WithinSqlComplexityLimit(reach.Compiled))
        << statement.toStdString() << ": " << reach.Compiled.Depth << " " << reach.Compiled.Weight;
    EXPECT_TRUE(reach.BuildingSql.isEmpty() && reach.WithoutSource.isEmpty()) << statement.toStdString();
    EXPECT_EQ(reach.CallRings, QStringList()) << statement.toStdString();
    EXPECT_EQ(reach.DomainChecks, QStringList()) << statement.toStdString();
    EXPECT_EQ(reach.Unresolved, QStringList()) << statement.toStdString();
    EXPECT_LE(reach.Runs, kRunDepthLimit) << statement.toStdString();
  }
}

} // namespace
