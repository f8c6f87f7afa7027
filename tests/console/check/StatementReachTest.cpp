#include "console/check/StatementReach.h"
#include "tests/support/QStringPrinter.h"
#include <gtest/gtest.h>

// What a statement of the SQL console makes the server compile, the stored
// code it reaches included: views and computed columns stack on the
// statement that reads them (a Firebird 3 server died of a select of 18
// bytes from the 30th of 40 views stacked so), stored code that runs SQL
// made while it runs is named, and a definition that would take its
// readers past the limit is told where it is made.

namespace {

QString Links(qsizetype links) { return QStringLiteral("+1").repeated(links); }

// The catalogue as the statements would leave it.
TStoredDefinitions Defined(const QStringList& statements) {
  TStoredDefinitions definitions;
  for (const QString& statement : statements)
    TakeDefinitions(statement, definitions);
  return definitions;
}

// VW0, then VW1 to VW<views>, each adding `links` ones to the column of the
// one before: the stack the issue's execute block made.
QStringList ViewStack(int views, int links, const QString& prefix = QStringLiteral("vw")) {
  QStringList statements{QStringLiteral("create view %10 (c) as select 1 from rdb$database").arg(prefix)};
  for (int view = 1; view <= views; ++view)
    statements << QStringLiteral("create view %1%2 (c) as select c%3 from %1%4")
                      .arg(prefix)
                      .arg(view)
                      .arg(Links(links))
                      .arg(view - 1);
  return statements;
}

// TCOMP with C0 and C1 to C<columns>, each computed from the one before.
QString ColumnStack(int columns, int links) {
  QStringList elements{QStringLiteral("c0 int")};
  for (int column = 1; column <= columns; ++column)
    elements << QStringLiteral("c%1 computed by (c%2%3)").arg(column).arg(column - 1).arg(Links(links));
  return QStringLiteral("create table tcomp (%1)").arg(elements.join(QStringLiteral(", ")));
}

QString Complexity(const TStatementReach& reach) {
  return QStringLiteral("nesting %1, chain %2, weight %3")
      .arg(reach.Compiled.Nesting)
      .arg(reach.Compiled.Depth)
      .arg(reach.Compiled.Weight);
}

TEST(StatementReachTest, ViewsAndComputedColumnsStackOnTheStatementThatReadsThem) {
  const QString function =
      QStringLiteral("create function f (x int) returns int as begin return x%1; end").arg(Links(600));
  const struct {
    const char* name;
    QStringList definitions;
    QString statement;
    bool past;
    // Past the limit: the stored definition stacked deepest into it; within
    // it: how deep the chain is at least, the stored code stacked on it.
    const char* through;
    qsizetype depth = 0;
  } cases[] = {
      {"30 views of 899", ViewStack(30, 899), QStringLiteral("select c from vw30"), true, "pohľad VW30"},
      {"10 views of 899, in a condition", ViewStack(10, 899),
       QStringLiteral("select 1 from rdb$database where exists (select c from vw10)"), true, "pohľad VW10"},
      {"3 views of 300", ViewStack(3, 300), QStringLiteral("select c from vw3"), false, "", 904},
      {"30 columns of 899, the last",
       {ColumnStack(30, 899)},
       QStringLiteral("select c30 from tcomp"),
       true,
       "počítaný stĺpec TCOMP.C30"},
      {"30 columns of 899, every one",
       {ColumnStack(30, 899)},
       QStringLiteral("select * from tcomp"),
       true,
       "počítaný stĺpec TCOMP.C30"},
      {"30 columns of 899, by an alias's star",
       {ColumnStack(30, 899)},
       QStringLiteral("select t.* from tcomp t"),
       true,
       "počítaný stĺpec TCOMP.C30"},
      // The server compiles only the columns a statement reads.
      {"30 columns of 899, the first", {ColumnStack(30, 899)}, QStringLiteral("select c1 from tcomp"), false, "", 901},
      {"30 columns of 899, counted", {ColumnStack(30, 899)}, QStringLiteral("select count(*) from tcomp"), false, ""},
      {"a view of every column of 30 of 899",
       {ColumnStack(30, 899), QStringLiteral("create view vc as select * from tcomp")},
       QStringLiteral("select c0 from vc"),
       true,
       "pohľad VC"},
      {"a column calling a function, through a view",
       {function, QStringLiteral("create table t (x int, c computed by (f(x)%1))").arg(Links(500)),
        QStringLiteral("create view v as select c from t")},
       QStringLiteral("select c from v"),
       true,
       "pohľad V"},
      {"the table's other column",
       {function, QStringLiteral("create table t (x int, c computed by (f(x)%1))").arg(Links(500))},
       QStringLiteral("select x from t"),
       false,
       ""},
      // Siblings: the server's chain is the deeper of them, not their sum.
      {"two stacks of 2 x 300 joined", ViewStack(2, 300, QStringLiteral("a")) + ViewStack(2, 300, QStringLiteral("b")),
       QStringLiteral("select a2.c + b2.c from a2, b2"), false, "", 604},
      {"a view joining two stacks, under another",
       ViewStack(2, 300, QStringLiteral("a")) + ViewStack(2, 300, QStringLiteral("b")) +
           QStringList{QStringLiteral("create view j (c) as select a2.c + b2.c from a2, b2"),
                       QStringLiteral("create view j2 (c) as select c%1 from j").arg(Links(500))},
       QStringLiteral("select c from j2"), true, "pohľad J2"},
      {"a procedure calling a deep view",
       ViewStack(2, 600) + QStringList{QStringLiteral("create procedure p returns (r int) as begin select c from vw2 "
                                                      "into :r; suspend; end")},
       QStringLiteral("select r from p"), true, "procedúra P"},
      // A trigger compiles apart from the statement that fires it; what it
      // reads stacks on it.
      {"a trigger on a view reading a stack",
       ViewStack(2, 600) + QStringList{QStringLiteral("create table tt (id int, v int)"),
                                       QStringLiteral("create view v_t as select id, v from tt"),
                                       QStringLiteral("create trigger v_t_bu for v_t before update as declare r int; "
                                                      "begin select c from vw2 into :r; end")},
       QStringLiteral("update v_t set v = 2 where id = 1"), true, "trigger V_T_BU"},
      {"a quoted view's name",
       {QStringLiteral("create view \"Pohľad\" (c) as select 0%1 from rdb$database").arg(Links(600))},
       QStringLiteral("select c%1 from \"Pohľad\"").arg(Links(500)),
       true,
       "pohľad \"Pohľad\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TStatementReach reach = MeasureStatementReach(c.statement, Defined(c.definitions));
    EXPECT_EQ(!WithinSqlComplexityLimit(reach.Compiled), c.past) << Complexity(reach).toStdString();
    if (c.past)
      EXPECT_EQ(reach.Through.value(0), QString::fromUtf8(c.through)) << reach.Through.join(u',').toStdString();
    else
      EXPECT_GE(reach.Compiled.Depth, c.depth);
    EXPECT_TRUE(reach.BuildingSql.isEmpty());
    EXPECT_FALSE(reach.Compiled.BuiltWhileRunning);
  }
  // The stack counts as deep as the server compiles it: 30 x 900 and more.
  EXPECT_GT(MeasureStatementReach(QStringLiteral("select c from vw30"), Defined(ViewStack(30, 899))).Compiled.Depth,
            27000);
}

// A domain's check (as the catalogue gives it) stacks where the statement
// names the table it stores in, not on a deeper chain beside it; a check
// constraint is a trigger, compiled apart.
TEST(StatementReachTest, ADomainsCheckStacksWhereTheStatementStoresTheRow) {
  TStoredDefinitions definitions =
      Defined({QStringLiteral("create table tcheck (a int check (a%1 > 0))").arg(Links(600))});
  definitions.Relations[QStringLiteral("TDEF")].OnStore.push_back(
      {QStringLiteral("stĺpec TDEF.A"),
       QStringLiteral("check (%1value > 0%2)")
           .arg(QStringLiteral("(").repeated(100), QStringLiteral(")").repeated(100)),
       false,
       {}});
  const struct {
    const char* name;
    QString statement;
    bool past;
    const char* through;
  } cases[] = {
      {"beside a deep loop",
       QStringLiteral("execute block as declare i int = 0; begin update tdef set a = 1; while (i < 0%1) do i = i + 1; "
                      "end")
           .arg(Links(900)),
       false, ""},
      {"under deep loops",
       QStringLiteral("execute block as declare i int = 0; begin %1 insert into tdef (a) values (1); end")
           .arg(QStringLiteral("while (i < 0) do ").repeated(200)),
       true, "stĺpec TDEF.A"},
      {"a check constraint beside a deep chain", QStringLiteral("insert into tcheck (a) values (0%1)").arg(Links(800)),
       false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TStatementReach reach = MeasureStatementReach(c.statement, definitions);
    EXPECT_EQ(!WithinSqlComplexityLimit(reach.Compiled), c.past) << Complexity(reach).toStdString();
    EXPECT_EQ(reach.Through.value(0), QString::fromUtf8(c.through));
  }
}

TEST(StatementReachTest, ADefinitionThatWouldTakeItsReadersPastTheLimitIsToldWhereItIsMade) {
  QStringList literals;
  for (const QString& statement : ViewStack(40, 899))
    literals << QStringLiteral("execute statement '%1';").arg(statement);
  const QString issueBlock = QStringLiteral("execute block as begin %1 end").arg(literals.join(u' '));
  const struct {
    const char* name;
    QStringList definitions;
    QString statement;
    QStringList defining;
    const char* dependent;
  } cases[] = {
      {"the second view of 899",
       ViewStack(1, 899),
       QStringLiteral("create view vw2 (c) as select c%1 from vw1").arg(Links(899)),
       {QStringLiteral("pohľad VW2")},
       ""},
      {"40 views in one execute block", {}, issueBlock, {QStringLiteral("pohľad VW2")}, ""},
      {"the second column of 899",
       {ColumnStack(1, 899)},
       QStringLiteral("alter table tcomp add c2 computed by (c1%1)").arg(Links(899)),
       {QStringLiteral("počítaný stĺpec TCOMP.C2")},
       ""},
      {"30 columns in one table",
       {},
       ColumnStack(30, 899),
       {QStringLiteral("počítaný stĺpec TCOMP.C2"), QStringLiteral("počítaný stĺpec TCOMP.C30")},
       ""},
      // A view under a stack made deeper takes the stack's top past the limit.
      {"a view under others made deeper",
       ViewStack(3, 300),
       QStringLiteral("create or alter view vw1 (c) as select c%1 from vw0").arg(Links(600)),
       {QStringLiteral("pohľad VW1")},
       "pohľad VW3"},
      {"a function a column calls made deeper",
       {QStringLiteral("create function f (x int) returns int as begin return x; end"),
        QStringLiteral("create table t (x int, c computed by (f(x)%1))").arg(Links(800))},
       QStringLiteral("alter function f (x int) returns int as begin return x%1; end").arg(Links(300)),
       {QStringLiteral("funkcia F")},
       "počítaný stĺpec T.C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TStatementReach reach = MeasureStatementReach(c.statement, Defined(c.definitions));
    EXPECT_FALSE(WithinSqlComplexityLimit(reach.Compiled)) << Complexity(reach).toStdString();
    // What the statement makes is named; for the table, its first column past the limit.
    EXPECT_TRUE(reach.Defining == c.defining || (c.defining.size() > 1 && reach.Defining.contains(c.defining[0])))
        << reach.Defining.join(u',').toStdString();
    EXPECT_EQ(reach.Dependent, QString::fromUtf8(c.dependent));
  }
  // Stacks within the limit are let through where they are made.
  for (const QString& statement :
       {QStringLiteral("create view vw4 (c) as select c%1 from vw3").arg(Links(50)),
        QStringLiteral("create or alter view vw1 (c) as select c%1 from vw0").arg(Links(10))}) {
    SCOPED_TRACE(statement.toStdString());
    const TStatementReach reach = MeasureStatementReach(statement, Defined(ViewStack(3, 300)));
    EXPECT_TRUE(WithinSqlComplexityLimit(reach.Compiled)) << Complexity(reach).toStdString();
  }
  // A stack past the limit that another tool made does not stop an unrelated definition.
  const TStatementReach unrelated = MeasureStatementReach(
      QStringLiteral("create view other (c) as select 1 from rdb$database"), Defined(ViewStack(30, 899)));
  EXPECT_TRUE(WithinSqlComplexityLimit(unrelated.Compiled)) << Complexity(unrelated).toStdString();
}

TEST(StatementReachTest, StoredCodeThatBuildsSqlWhileItRunsIsNamed) {
  const QString builds = QStringLiteral("execute statement 'select 1' || s into :r;");
  const QStringList probe{
      QStringLiteral("create table t_probe (id int, v int)"),
      QStringLiteral("create procedure p_es (n int) returns (r varchar(100)) as declare s varchar(100) = ''; begin "
                     "%1 suspend; end")
          .arg(builds),
      QStringLiteral("create trigger t_probe_bu for t_probe before update as declare s varchar(100) = ''; declare "
                     "r varchar(100); begin %1 end")
          .arg(builds),
      QStringLiteral("create procedure p_calls returns (r varchar(100)) as begin select r from p_es(1) into :r; "
                     "suspend; end"),
      QStringLiteral("create procedure p_literal as begin execute statement 'update t_probe set v = 1'; end"),
      QStringLiteral("create view v_probe as select id, v from t_probe"),
      QStringLiteral("create function f_es (x int) returns int as declare s varchar(100) = ''; declare r int; "
                     "begin %1 return r; end")
          .arg(builds),
      QStringLiteral("create table t_comp (x int, c computed by (f_es(x)))"),
      QStringLiteral("create table t_check (x int check (f_es(x) > 0))"),
      QStringLiteral("create procedure p_self as begin execute procedure p_self; end"),
  };
  const struct {
    const char* statement;
    QStringList building;
  } cases[] = {
      {"execute procedure p_es(10000)", {QStringLiteral("procedúra P_ES")}},
      {"select r from p_es(10)", {QStringLiteral("procedúra P_ES")}},
      {"update t_probe set v = 999 where id = 1", {QStringLiteral("trigger T_PROBE_BU")}},
      {"UPDATE OR INSERT INTO t_probe (id, v) values (1, 1)", {QStringLiteral("trigger T_PROBE_BU")}},
      {"merge into t_probe t using rdb$database on t.id = 1 when matched then update set v = 1",
       {QStringLiteral("trigger T_PROBE_BU")}},
      // A change through a view fires the table's triggers.
      {"update v_probe set v = 1", {QStringLiteral("trigger T_PROBE_BU")}},
      // What stored code reaches in turn: a procedure it calls, a literal it runs.
      {"execute procedure p_calls", {QStringLiteral("procedúra P_ES")}},
      {"execute procedure p_literal", {QStringLiteral("trigger T_PROBE_BU")}},
      {"select c from t_comp", {QStringLiteral("funkcia F_ES")}},
      {"insert into t_check (x) values (1)", {QStringLiteral("funkcia F_ES")}},
      {"execute block as begin execute statement 'update t_probe set v = 1'; end",
       {QStringLiteral("trigger T_PROBE_BU")}},
      // The trigger fires on updates only.
      {"execute block as begin execute statement 'delete from t_probe'; end", {}},
      {"select * from t_probe", {}},
      {"select x from t_comp", {}},
      {"select x from t_check", {}},
      {"select 'execute procedure p_es(1)' from rdb$database", {}},
      {"execute procedure p_self", {}},
  };
  const TStoredDefinitions definitions = Defined(probe);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    const TStatementReach reach = MeasureStatementReach(QString::fromUtf8(c.statement), definitions);
    EXPECT_EQ(reach.BuildingSql, c.building) << reach.BuildingSql.join(u',').toStdString();
    EXPECT_FALSE(reach.Compiled.BuiltWhileRunning);
    EXPECT_TRUE(WithinSqlComplexityLimit(reach.Compiled));
  }
  // Code that builds SQL while it runs runs nothing when it is made.
  const QString body = QStringLiteral("as declare s varchar(100) = ''; begin execute statement s; end");
  const QStringList made{
      QStringLiteral("create procedure p2 %1").arg(body),
      QStringLiteral("create trigger t2 for t_probe after insert %1").arg(body),
      QStringLiteral("create procedure p3 as begin execute statement 'execute block %1'; end")
          .arg(QString(body).replace(u'\'', QStringLiteral("''"))),
  };
  for (const QString& statement : made) {
    SCOPED_TRACE(statement.toStdString());
    EXPECT_FALSE(MeasureStatementReach(statement, definitions).Compiled.BuiltWhileRunning);
  }
  EXPECT_TRUE(
      MeasureStatementReach(QStringLiteral("execute block %1").arg(body), definitions).Compiled.BuiltWhileRunning);
}

// A connection's and a transaction's triggers fire for every statement, the
// structure's for a statement the server takes as a change of the structure
// (whatever its first word: SET GENERATOR, CREATE ROLE, GRANT ...) and for
// SQL changing it that a statement runs by EXECUTE STATEMENT, and through a
// foreign key's action a change of one table fires another's.
TEST(StatementReachTest, TriggersOfTheConnectionTheStructureAndForeignKeysAreReached) {
  const QString body = QStringLiteral(
      "as declare s varchar(100) = ''; declare r varchar(100); begin execute statement 'select 1' || s into :r; end");
  TStoredDefinitions definitions = Defined({
      QStringLiteral("create trigger t_connect on connect %1").arg(body),
      QStringLiteral("create trigger t_ddl before any ddl statement %1").arg(body),
      QStringLiteral("create table child (id int, parent_id int)"),
      QStringLiteral("create trigger child_ad for child after delete %1").arg(body),
      QStringLiteral("create procedure p_role as begin execute statement 'create role r_probe'; end"),
      QStringLiteral("create procedure p_select as begin execute statement 'select 1 from rdb$database'; end"),
  });
  definitions.Relations[QStringLiteral("PARENT")].KeyActions.push_back(
      {QStringLiteral("CHILD"), {QStringLiteral("ID")}, {QStringLiteral("PARENT_ID")}, false, RowDelete});
  const QStringList connect{QStringLiteral("trigger T_CONNECT")};
  const QStringList connectAndDdl{QStringLiteral("trigger T_CONNECT"), QStringLiteral("trigger T_DDL")};
  const struct {
    const char* statement;
    bool ddl;
    QStringList building;
  } cases[] = {
      {"select 1 from rdb$database", false, connect},
      {"create table x (a int)", true, connectAndDdl},
      {"set generator g_probe to 5", true, connectAndDdl},
      {"set generator g_probe to 5", false, connect},
      {"grant select on child to public", true, connectAndDdl},
      {"execute block as begin execute statement 'set generator g_probe to 5'; end", false, connectAndDdl},
      {"execute block as begin execute statement 'create role r_probe'; end", false, connectAndDdl},
      {"execute procedure p_role", false, connectAndDdl},
      {"execute procedure p_select", false, connect},
      // A procedure made here runs nothing now, its literal none either.
      {"create procedure p2 as begin execute statement 'create role r_probe'; end", false, connect},
      {"delete from parent", false, {QStringLiteral("trigger CHILD_AD"), QStringLiteral("trigger T_CONNECT")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    QStringList building = MeasureStatementReach(QString::fromUtf8(c.statement), definitions, c.ddl).BuildingSql;
    building.sort();
    EXPECT_EQ(building, c.building) << building.join(u',').toStdString();
  }
  // A structure's trigger past the limits refuses what the server takes as DDL, and only that.
  const TStoredDefinitions heavy =
      Defined({QStringLiteral("create trigger t_heavy before any ddl statement as declare r int; begin execute "
                              "statement 'select 0%1 from rdb$database' into :r; end")
                   .arg(Links(2000))});
  EXPECT_FALSE(
      WithinSqlComplexityLimit(MeasureStatementReach(QStringLiteral("create role r_probe"), heavy, true).Compiled));
  EXPECT_TRUE(
      WithinSqlComplexityLimit(MeasureStatementReach(QStringLiteral("create role r_probe"), heavy, false).Compiled));
}

// Stored code that calls itself, over others or alone, runs as deep as its
// data takes it: five procedures each calling the next nest 5 x 1,000 calls
// where the engine stops one routine at 1,000. Every ring a statement runs is
// named, whatever makes it: calls, triggers changing the tables of other
// triggers, foreign keys' actions. A chain that never comes back is no ring,
// nor a change that fires nothing on its way back.
TEST(StatementReachTest, RingsOfCallsAreNamed) {
  const auto ring = [](const char* kind, const QString& prefix, int members, const QString& body) {
    QStringList statements;
    for (int k = 0; k < members; ++k)
      statements << QString::fromUtf8(kind).arg(prefix).arg(k).arg(body.arg(prefix).arg((k + 1) % members));
    return statements;
  };
  const QStringList procedures = ring("create procedure %1%2 (n int) as begin %3 end", QStringLiteral("pc5_"), 5,
                                      QStringLiteral("if (n > 0) then execute procedure %1%2(n - 1);"));
  const QStringList functions = ring("create function %1%2 (n int) returns int as begin %3 end", QStringLiteral("fr4_"),
                                     4, QStringLiteral("return 1 + %1%2(n - 1);"));
  QStringList triggers;
  for (int k = 0; k < 6; ++k)
    triggers << QStringLiteral("create table tr6_%1 (id int, v int)").arg(k);
  triggers << ring("create trigger %1%2_au for %1%2 after update as begin %3 end", QStringLiteral("tr6_"), 6,
                   QStringLiteral("update %1%2 set v = v + 1 where id = new.id;"));
  const QString nest =
      QStringLiteral("(").repeated(60) + QStringLiteral("f_nest60(n - 1)") + QStringLiteral(")").repeated(60);
  const QStringList selfCalls{
      QStringLiteral("create function f_nest60 (n int) returns int as begin if (n = 0) then return 0; return %1; end")
          .arg(nest),
      QStringLiteral("create procedure p_nest (n int) returns (r int) as begin if (n = 0) then r = 0; else select "
                     "r + 1 from p_nest(:n - 1) into :r; suspend; end"),
      QStringLiteral("create table t_rec (id int, c computed by (f_nest60(999)))"),
  };
  // A cascade delete whose child's trigger deletes parents again; a key
  // whose children's trigger changes the parent's key again (KP2), or
  // another of its columns (KP).
  QStringList keys{QStringLiteral("create table kp (id int, v int)"),
                   QStringLiteral("create table kc (id int, kp_id int)"),
                   QStringLiteral("create trigger kc_ad for kc after delete as begin delete from kp where id = "
                                  "old.kp_id + 1; end"),
                   QStringLiteral("create trigger kc_au for kc after update as begin update kp set v = 1; end"),
                   QStringLiteral("create table kp2 (id int, v int)"),
                   QStringLiteral("create table kc2 (id int, kp2_id int)"),
                   QStringLiteral("create trigger kc2_au for kc2 after update as begin update kp2 p set p.id = "
                                  "p.id + 0, v = 1 where id = new.kp2_id; end")};
  TStoredDefinitions definitions = Defined(procedures + functions + triggers + selfCalls + keys);
  definitions.Relations[QStringLiteral("KP")].KeyActions.push_back(
      {QStringLiteral("KC"), {QStringLiteral("ID")}, {QStringLiteral("KP_ID")}, true, RowDelete});
  definitions.Relations[QStringLiteral("KP2")].KeyActions.push_back(
      {QStringLiteral("KC2"), {QStringLiteral("ID")}, {QStringLiteral("KP2_ID")}, true, NoRowChange});
  // A tree that deletes its own branches.
  definitions.Relations[QStringLiteral("TREE")].KeyActions.push_back(
      {QStringLiteral("TREE"), {QStringLiteral("ID")}, {QStringLiteral("PARENT_ID")}, false, RowDelete});
  const QString fiveProcedures = QStringLiteral("procedúra PC5_0 → procedúra PC5_1 → procedúra PC5_2 → procedúra "
                                                "PC5_3 → procedúra PC5_4 → procedúra PC5_0");
  const struct {
    const char* statement;
    QStringList rings;
  } cases[] = {
      {"execute procedure pc5_0(4700)", {fiveProcedures}},
      // The same ring, entered elsewhere.
      {"execute procedure pc5_3(10)",
       {QStringLiteral("procedúra PC5_3 → procedúra PC5_4 → procedúra PC5_0 → procedúra PC5_1 → procedúra PC5_2 "
                       "→ procedúra PC5_3")}},
      {"select fr4_0(1000000) from rdb$database",
       {QStringLiteral("funkcia FR4_0 → funkcia FR4_1 → funkcia FR4_2 → funkcia FR4_3 → funkcia FR4_0")}},
      {"update tr6_0 set v = v + 1 where id = 1",
       {QStringLiteral("trigger TR6_0_AU → trigger TR6_1_AU → trigger TR6_2_AU → trigger TR6_3_AU → trigger "
                       "TR6_4_AU → trigger TR6_5_AU → trigger TR6_0_AU")}},
      {"select f_nest60(999) from rdb$database", {QStringLiteral("funkcia F_NEST60 → funkcia F_NEST60")}},
      {"select r from p_nest(999)", {QStringLiteral("procedúra P_NEST → procedúra P_NEST")}},
      {"select * from t_rec", {QStringLiteral("funkcia F_NEST60 → funkcia F_NEST60")}},
      {"delete from kp where id = 1", {QStringLiteral("tabuľka KC → trigger KC_AD → tabuľka KC")}},
      {"delete from tree where id = 1", {QStringLiteral("tabuľka TREE → tabuľka TREE")}},
      // The trigger changes a column that is no key: no action fires.
      {"update kc set kp_id = 2", {}},
      {"update kp set id = 2", {}},
      {"update kp2 set id = 2", {QStringLiteral("tabuľka KC2 → trigger KC2_AU → tabuľka KC2")}},
      {"update kc2 set kp2_id = 2", {QStringLiteral("tabuľka KC2 → trigger KC2_AU → tabuľka KC2")}},
      {"update kp2 set v = 2", {}},
      // Inserting fires neither the delete trigger nor the key's actions.
      {"insert into kc (id, kp_id) values (1, 1)", {}},
      {"select id from t_rec", {}},
      {"select 'execute procedure pc5_0(1)' from rdb$database", {}},
      // A definition compiles what it names, a drop nothing: neither runs a ring.
      {"alter procedure pc5_0 (n int) as begin if (n > 0) then execute procedure pc5_1(n - 1); end", {}},
      {"create view v_ring (r) as select fr4_0(1) from rdb$database", {}},
      {"drop procedure pc5_2", {}},
      {"execute block as begin execute statement 'create procedure p_new as begin execute procedure pc5_0(1); "
       "end'; end",
       {}},
      {"execute block as begin execute statement 'execute procedure pc5_0(1)'; end", {fiveProcedures}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    const TStatementReach reach = MeasureStatementReach(QString::fromUtf8(c.statement), definitions);
    EXPECT_EQ(reach.CallRings, c.rings) << reach.CallRings.join(u';').toStdString();
    EXPECT_TRUE(WithinSqlComplexityLimit(reach.Compiled)) << Complexity(reach).toStdString();
  }
  // A chain of procedures that never calls back, triggers changing the next
  // table of a row that ends: no ring.
  QStringList chain = ring("create procedure %1%2 (n int) as begin %3 end", QStringLiteral("pch_"), 5,
                           QStringLiteral("execute procedure %1%2(n - 1);"));
  chain.last() = QStringLiteral("create procedure pch_4 (n int) as begin end");
  for (int k = 0; k < 3; ++k)
    chain << QStringLiteral("create table tc_%1 (id int, v int)").arg(k)
          << QStringLiteral("create trigger tc_%1_au for tc_%1 after update as begin update tc_%2 set v = 1; end")
                 .arg(k)
                 .arg(k + 1);
  for (const char* statement : {"execute procedure pch_0(4700)", "update tc_0 set v = 2"}) {
    SCOPED_TRACE(statement);
    EXPECT_EQ(MeasureStatementReach(QString::fromUtf8(statement), Defined(chain)).CallRings, QStringList());
  }
}

// A domain's check is compiled wherever the domain is used: a cast, a
// routine's parameter, a variable, TYPE OF the domain or of a column of it,
// a stored column. A check that reads a table or calls a routine is named
// wherever it is used, and counts with what it reads: a check reading 26
// stacked views refuses a cast of 43 bytes. A plain check asks nothing.
TEST(StatementReachTest, ADomainsCheckCountsWhereverTheDomainIsUsed) {
  TStoredDefinitions definitions = Defined(
      ViewStack(26, 899) +
      QStringList{
          QStringLiteral("create domain d_view26 as int check (value in (select c from vw26))"),
          QStringLiteral("create domain d_sub as int check (value is null or exists (select 1 from vw1 where c = "
                         "value))"),
          QStringLiteral("create function f_pos (x int) returns int as begin return x; end"),
          QStringLiteral("create domain d_fun as int check (f_pos(value) > 0)"),
          QStringLiteral("create domain d_plain as int check (value > 0)"),
          QStringLiteral("create table t_dom (id int, c d_sub, p d_plain)"),
          QStringLiteral("create procedure p_dom (x d_sub) as begin end"),
          QStringLiteral("create procedure p_col (x type of column t_dom.c) as begin end"),
          QStringLiteral("create procedure p_plain (x d_plain) as begin end"),
      });
  const QStringList sub{QStringLiteral("doména D_SUB")};
  const struct {
    const char* statement;
    QStringList checks;
  } cases[] = {
      {"select cast(1 as d_sub) from rdb$database", sub},
      {"execute block as declare x d_sub; begin x = 1; end", sub},
      {"execute block as declare x type of d_sub; begin x = 1; end", sub},
      {"execute block as declare x type of column t_dom.c; begin x = 1; end", sub},
      {"execute procedure p_dom(1)", sub},
      {"execute procedure p_col(1)", sub},
      {"insert into t_dom (id, c) values (1, 1)", sub},
      {"update t_dom set c = 2", sub},
      {"select cast(1 as d_fun) from rdb$database", {QStringLiteral("doména D_FUN")}},
      {"select cast(1 as d_plain) from rdb$database", {}},
      {"execute block as declare x type of column t_dom.p; begin x = 1; end", {}},
      {"execute procedure p_plain(1)", {}},
      {"select c from t_dom", {}},
      {"delete from t_dom", {}},
      // Made or dropped, a definition runs nothing of it.
      {"create procedure p_new (x d_sub) as begin end", {}},
      {"drop domain d_view26", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    const TStatementReach reach = MeasureStatementReach(QString::fromUtf8(c.statement), definitions);
    EXPECT_EQ(reach.DomainChecks, c.checks) << reach.DomainChecks.join(u',').toStdString();
    EXPECT_TRUE(WithinSqlComplexityLimit(reach.Compiled)) << Complexity(reach).toStdString();
  }
  for (const char* killer :
       {"select cast(1 as d_view26) from rdb$database", "execute block as declare x d_view26; begin x = 1; end"}) {
    SCOPED_TRACE(killer);
    const TStatementReach reach = MeasureStatementReach(QString::fromUtf8(killer), definitions);
    EXPECT_FALSE(WithinSqlComplexityLimit(reach.Compiled)) << Complexity(reach).toStdString();
    EXPECT_EQ(reach.Through.value(0), QStringLiteral("doména D_VIEW26")) << reach.Through.join(u',').toStdString();
  }
  // Dropped, or its check dropped, the domain counts no more.
  for (const char* statement : {"drop domain d_sub", "alter domain d_sub drop constraint"}) {
    TStoredDefinitions changed = definitions;
    TakeDefinitions(QString::fromUtf8(statement), changed);
    EXPECT_EQ(MeasureStatementReach(QStringLiteral("select cast(1 as d_sub) from rdb$database"), changed).DomainChecks,
              QStringList())
        << statement;
  }
}

// SQL given to EXECUTE STATEMENT as a literal is measured, in stored code as
// in a statement: what runs without a question and what goes past the limit.
TEST(StatementReachTest, StoredCodeRunningALiteralIsMeasuredByTheLiteral) {
  const auto procedure = [](qsizetype links) {
    return Defined({QStringLiteral("create procedure p returns (r int) as begin execute statement "
                                   "'select 0%1 from rdb$database' into :r; suspend; end")
                        .arg(Links(links))});
  };
  const TStatementReach within = MeasureStatementReach(QStringLiteral("execute procedure p"), procedure(500));
  EXPECT_TRUE(WithinSqlComplexityLimit(within.Compiled)) << Complexity(within).toStdString();
  EXPECT_TRUE(within.BuildingSql.isEmpty());
  const TStatementReach past = MeasureStatementReach(QStringLiteral("select r from p"), procedure(2000));
  EXPECT_FALSE(WithinSqlComplexityLimit(past.Compiled)) << Complexity(past).toStdString();
  EXPECT_TRUE(past.BuildingSql.isEmpty());
}

// Stored code without its source cannot be measured; what the catalogue's
// dependencies say it reads still counts.
TEST(StatementReachTest, StoredCodeWithoutItsSourceIsNamedAndItsDependenciesCount) {
  TStoredDefinitions definitions = Defined(ViewStack(30, 899));
  definitions.Routines[QStringLiteral("P_HIDDEN")].push_back(
      {QStringLiteral("procedúra P_HIDDEN"), QString(), true, {QStringLiteral("VW30"), QStringLiteral("C")}});
  const TStatementReach reach = MeasureStatementReach(QStringLiteral("execute procedure p_hidden"), definitions);
  EXPECT_EQ(reach.WithoutSource, QStringList{QStringLiteral("procedúra P_HIDDEN")});
  EXPECT_FALSE(WithinSqlComplexityLimit(reach.Compiled)) << Complexity(reach).toStdString();
  // A package's routine depended on may have nothing to compile yet (its
  // package has no body): it adds nothing (the check took the console down
  // when it looked it up).
  TStoredCode g{QStringLiteral("funkcia G"), QStringLiteral("begin return pkb.f(n); end")};
  g.DependsOnPackaged << TPackagedName{QStringLiteral("PKB"), QStringLiteral("F")};
  definitions.Routines[QStringLiteral("G")].push_back(g);
  const TStatementReach early = MeasureStatementReach(QStringLiteral("select g(1) from rdb$database"), definitions);
  EXPECT_TRUE(WithinSqlComplexityLimit(early.Compiled)) << Complexity(early).toStdString();
  EXPECT_EQ(early.CallRings + early.Unresolved + early.WithoutSource, QStringList());
}

// A package's body holds its routines; a call inside it without the
// package's name calls the package's own routine first, as the server
// resolves it. Rings of a package's routines calling each other so, and a
// package's function calling itself inside 60 parentheses, each took the
// test server down unasked; a body the check cannot tell apart into its
// routines cannot be bounded and is named.
TEST(StatementReachTest, APackagesRoutinesCallTheirOwnFirst) {
  const auto body = [](const char* package, int members, const QString& routine) {
    QStringList routines;
    for (int k = 0; k < members; ++k)
      routines << QString(routine).arg(k).arg((k + 1) % members);
    return QStringLiteral("create package body %1 as begin %2 end")
        .arg(QString::fromUtf8(package), routines.join(u' '));
  };
  const QString nest =
      QStringLiteral("(").repeated(60) + QStringLiteral("fnest(n - 1)") + QStringLiteral(")").repeated(60);
  TStoredDefinitions definitions = Defined({
      body("pkr4u", 4,
           QStringLiteral("function fr%1 (n int) returns int as begin if (n <= 0) then return 0; return 1 + "
                          "fr%2(n - 1); end")),
      body("pkp5u", 5,
           QStringLiteral("procedure pc%1 (n int) as begin if (n > 0) then execute procedure pc%2(n - 1); end")),
      QStringLiteral("create package body pkn as begin function fnest (n int) returns int as begin if (n <= 0) then "
                     "return 0; return %1; end end")
          .arg(nest),
      // Bounded: a chain inside, a CASE, a sub-routine of its own, a forward
      // declaration, a standalone G that would call back (the package's own
      // G is called), and a standalone H called.
      QStringLiteral("create function h (n int) returns int as begin return n; end"),
      QStringLiteral("create function g (n int) returns int as begin return pkb.f(n); end"),
      QStringLiteral("create package pkb as begin function f (n int) returns int; procedure p (n int); end"),
      QStringLiteral("create package body pkb as begin "
                     "function g (n int) returns int; "
                     "function f (n int) returns int as declare x int = 0; "
                     "declare function sub (y int) returns int as begin return y + 1; end "
                     "begin x = case when n > 0 then 1 else 2 end; return g(x) + h(sub(n)); end "
                     "procedure p (n int) as begin if (n > 0) then begin x: execute procedure pkb_q; end end "
                     "function g (n int) returns int as begin return n; end end"),
      QStringLiteral("create procedure pkb_q as begin end"),
      // Its body defines fewer routines than its header declares; the next is no block of routines.
      QStringLiteral("create package pkm as begin function a (n int) returns int; function b (n int) returns int; end"),
      QStringLiteral("create package body pkm as begin function a (n int) returns int as begin return n; end end"),
      QStringLiteral("create package body pkx as begin return 1; end"),
  });
  const struct {
    const char* statement;
    QStringList rings, unresolved;
  } cases[] = {
      {"select pkr4u.fr0(1000000) from rdb$database",
       {QStringLiteral("funkcia PKR4U.FR0 → funkcia PKR4U.FR1 → funkcia PKR4U.FR2 → funkcia PKR4U.FR3 → funkcia "
                       "PKR4U.FR0")}},
      {"execute procedure pkp5u.pc0(4700)",
       {QStringLiteral("procedúra PKP5U.PC0 → procedúra PKP5U.PC1 → procedúra PKP5U.PC2 → procedúra PKP5U.PC3 → "
                       "procedúra PKP5U.PC4 → procedúra PKP5U.PC0")}},
      {"select pkn.fnest(999) from rdb$database", {QStringLiteral("funkcia PKN.FNEST → funkcia PKN.FNEST")}},
      {"select \"PKN\" . \"FNEST\"(999) from rdb$database", {QStringLiteral("funkcia PKN.FNEST → funkcia PKN.FNEST")}},
      {"select pkb.f(1), g(1) from rdb$database", {}},
      {"execute procedure pkb.p(1)", {}},
      {"select pkm.a(1) from rdb$database", {}, {QStringLiteral("balík PKM")}},
      {"select pkx.a(1) from rdb$database", {}, {QStringLiteral("balík PKX")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    const TStatementReach reach = MeasureStatementReach(QString::fromUtf8(c.statement), definitions);
    EXPECT_EQ(reach.CallRings, c.rings) << reach.CallRings.join(u';').toStdString();
    EXPECT_EQ(reach.Unresolved, c.unresolved);
    EXPECT_TRUE(WithinSqlComplexityLimit(reach.Compiled)) << Complexity(reach).toStdString();
  }
  // Each routine of a package is measured where it is called, no more.
  const TStoredDefinitions heavy = Defined({QStringLiteral("create package body pkh as begin function light (n int) "
                                                           "returns int as begin return n; end function heavy (n "
                                                           "int) returns int as begin return n%1; end end")
                                                .arg(Links(2000))});
  EXPECT_TRUE(WithinSqlComplexityLimit(
      MeasureStatementReach(QStringLiteral("select pkh.light(1) from rdb$database"), heavy).Compiled));
  EXPECT_FALSE(WithinSqlComplexityLimit(
      MeasureStatementReach(QStringLiteral("select pkh.heavy(1) from rdb$database"), heavy).Compiled));
  // A body made again replaces its routines, and one dropped takes them.
  TStoredDefinitions remade = definitions;
  TakeDefinitions(QStringLiteral("recreate package body pkr4u as begin function fr0 (n int) returns int as begin "
                                 "return n; end end"),
                  remade);
  EXPECT_EQ(MeasureStatementReach(QStringLiteral("select pkr4u.fr0(1) from rdb$database"), remade).CallRings,
            QStringList());
  EXPECT_FALSE(remade.PackagedRoutines.contains({QStringLiteral("PKR4U"), QStringLiteral("FR1")}));
  TakeDefinitions(QStringLiteral("drop package pkn"), remade);
  EXPECT_EQ(MeasureStatementReach(QStringLiteral("select pkn.fnest(1) from rdb$database"), remade).CallRings,
            QStringList());
}

// Stored code is known by its whole name, never by names joined into one
// text: a standalone function "PK.G" calling itself took the test server
// down unasked once package PK's body was read after it (its routines were
// kept as "PK.G" too, and reading the body took out every name starting
// "PK."). A check constraint's name is no trigger's, and two computed
// columns whose table and column names join alike are two.
TEST(StatementReachTest, NamesThatReadAlikeWhenJoinedStayApart) {
  const QString ring = QStringLiteral("as begin if (n <= 0) then return 0; return 1 + (((%1(n - 1)))); end");
  const QString plain = QStringLiteral("as begin return n; end");
  const QString header = QStringLiteral("create package pk as begin function g (n int) returns int; end");
  const QString heavy = QStringLiteral("create view vh (c) as select 0%1 from rdb$database").arg(Links(1200));
  const struct {
    const char* name;
    QStringList definitions;
    const char* statement;
    QStringList rings;
    bool past = false;
  } cases[] = {
      {"a standalone \"PK.G\" calling itself, the body read after it",
       {header, QStringLiteral("create function \"PK.G\" (n int) returns int ") + ring.arg(QStringLiteral("\"PK.G\"")),
        QStringLiteral("create package body pk as begin function g (n int) returns int %1 end").arg(plain)},
       "select \"PK.G\"(999) from rdb$database",
       {QStringLiteral("funkcia \"PK.G\" → funkcia \"PK.G\"")}},
      {"the package's G beside it",
       {header, QStringLiteral("create function \"PK.G\" (n int) returns int ") + ring.arg(QStringLiteral("\"PK.G\"")),
        QStringLiteral("create package body pk as begin function g (n int) returns int %1 end").arg(plain)},
       "select pk.g(999) from rdb$database",
       {}},
      {"the package's G calling itself, a standalone \"PK.G\" beside it",
       {header,
        QStringLiteral("create package body pk as begin function g (n int) returns int %1 end")
            .arg(ring.arg(QStringLiteral("g"))),
        QStringLiteral("create function \"PK.G\" (n int) returns int ") + plain},
       "select \"PK.G\"(999), \"PK\".\"G\"(1) from rdb$database",
       {QStringLiteral("funkcia PK.G → funkcia PK.G")}},
      {"quoted names with blanks and lower case",
       {QStringLiteral("create package \"my pk\" as begin function \"g g\" (n int) returns int; end"),
        QStringLiteral("create package body \"my pk\" as begin function \"g g\" (n int) returns int %1 end")
            .arg(ring.arg(QStringLiteral("\"g g\"")))},
       "select \"my pk\" . \"g g\"(999) from rdb$database",
       {QStringLiteral("funkcia \"my pk\".\"g g\" → funkcia \"my pk\".\"g g\"")}},
      {"a package's routine named like a built-in",
       {QStringLiteral("create package pb as begin function abs (n int) returns int; end"),
        QStringLiteral("create package body pb as begin function abs (n int) returns int %1 end")
            .arg(ring.arg(QStringLiteral("abs")))},
       "select pb.abs(999) from rdb$database",
       {QStringLiteral("funkcia PB.ABS → funkcia PB.ABS")}},
      {"a check named like a trigger of another table",
       {heavy, QStringLiteral("create table t1 (a int, constraint tx check (a < (select c from vh)))"),
        QStringLiteral("create table t2 (a int)"),
        QStringLiteral("create trigger tx for t2 before insert as begin new.a = 1; end")},
       "insert into t1 values (1)",
       {},
       true},
      {"a check without a name and a trigger named as one was",
       {heavy, QStringLiteral("create table t1 (a int check (a < (select c from vh)))"),
        QStringLiteral("create trigger \"T1 CHECK 1\" for t1 before insert as begin new.a = 1; end")},
       "insert into t1 values (1)",
       {},
       true},
      {"computed columns whose names join alike",
       {heavy, QStringLiteral("create table \"A.B\" (x int, c computed by (1))"),
        QStringLiteral("create table a (x int, \"B.C\" computed by ((select c from vh)))")},
       "select p.c, q.\"B.C\" from \"A.B\" p cross join a q",
       {},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TStatementReach reach = MeasureStatementReach(QString::fromUtf8(c.statement), Defined(c.definitions));
    EXPECT_EQ(reach.CallRings, c.rings);
    EXPECT_EQ(!WithinSqlComplexityLimit(reach.Compiled), c.past) << Complexity(reach).toStdString();
  }
}

// A connection's or a transaction's trigger that starts a transaction of
// its own (IN AUTONOMOUS TRANSACTION) or a connection (EXECUTE STATEMENT …
// ON EXTERNAL) fires such triggers again: 8 triggers on a transaction's
// start taking turns so took the test server down under "select 1 from
// rdb$database". Where nothing fired starts anything again, there is no ring.
TEST(StatementReachTest, TriggersOfATransactionStartingOneOfTheirOwnAreARing) {
  QStringList autonomous;
  for (int k = 0; k < 8; ++k)
    autonomous << QStringLiteral("create trigger tts_%1 on transaction start as declare d int; begin d = "
                                 "coalesce(rdb$get_context('USER_SESSION', 'D'), 0); if (mod(d, 8) = %1) then in "
                                 "autonomous transaction do rdb$set_context('USER_SESSION', 'D', d + 1); end")
                      .arg(k);
  const QString plain =
      QStringLiteral("create trigger t_log on transaction commit as begin insert into t_log values (1); end");
  const struct {
    const char* name;
    QStringList definitions;
    QString ring;
  } cases[] = {
      {"8 autonomous", autonomous, QStringLiteral("trigger TTS_")},
      {"with autonomous transaction",
       {QStringLiteral("create trigger tc on transaction rollback as begin execute statement 'select 1 from "
                       "rdb$database' with autonomous transaction; end")},
       QStringLiteral("trigger TC → nová transakcia → trigger TC")},
      {"a connection of its own",
       {QStringLiteral("create trigger tc on connect as begin execute statement 'select 1 from rdb$database' on "
                       "external 'localhost:x.fdb'; end")},
       QStringLiteral("nové spojenie s databázou → trigger TC → nové spojenie s databázou")},
      {"through a procedure",
       {QStringLiteral("create procedure p_own as begin in autonomous transaction do insert into t_log values (1); "
                       "end"),
        QStringLiteral("create trigger tc on transaction start as begin execute procedure p_own; end")},
       QStringLiteral("trigger TC → procedúra P_OWN → nová transakcia → trigger TC")},
      // A connection's trigger starting a transaction whose triggers start nothing: no ring.
      {"connect, then plain",
       {plain, QStringLiteral("create trigger tc on connect as begin in autonomous transaction do insert into t_log "
                              "values (2); end")},
       QString()},
      {"plain", {plain}, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TStoredDefinitions definitions = Defined(c.definitions);
    for (const char* statement :
         {"select 1 from rdb$database", "execute block as begin in autonomous transaction do insert into t_log values "
                                        "(3); end"}) {
      const QStringList rings = MeasureStatementReach(QString::fromUtf8(statement), definitions).CallRings;
      if (c.ring.isEmpty())
        EXPECT_EQ(rings, QStringList()) << statement;
      else
        EXPECT_TRUE(
            std::any_of(rings.cbegin(), rings.cend(), [&c](const QString& ring) { return ring.startsWith(c.ring); }))
            << statement << ": " << rings.join(u';').toStdString();
    }
  }
}

// Stored code running nested is as deep on the server's stack as its chain
// is long: 7,000 tables each with a trigger updating the next took the test
// server down (and the check itself, walking it on the call stack, the
// program). The check walks any chain without a crash, counts how deep it
// runs, and a chain of 50 runs.
TEST(StatementReachTest, AChainOfStoredCodeDeeperThanTheServerRunsIsMeasuredWithoutACrash) {
  // `link` for each k, %1 k and %2 k + 1, after `first`.
  const auto chain = [](int links, const QString& first, const QString& link) {
    QStringList statements{first};
    for (int k = 0; k < links; ++k)
      statements << QString(link).arg(k).arg(k + 1);
    return Defined(statements);
  };
  const auto triggerChain = [&](int links) {
    QStringList statements;
    for (int k = 0; k < links; ++k)
      statements << QStringLiteral("create table ttc_%1 (id int, v int)").arg(k)
                 << QStringLiteral("create trigger ttc_%1_au for ttc_%1 after update as begin update ttc_%2 set v = "
                                   "new.v; end")
                        .arg(k)
                        .arg(k + 1);
    return Defined(statements);
  };
  const QString procedure =
      QStringLiteral("create procedure pch_%1 (n int) as begin execute procedure pch_%2(n - 1); end");
  const QString function = QStringLiteral("create function fch_%1 (n int) returns int as begin return fch_%2(n); end");
  const QString view = QStringLiteral("create view vch_%2 (c) as select c from vch_%1");
  TStoredDefinitions cascade;
  for (int k = 0; k < 7000; ++k)
    cascade.Relations[QStringLiteral("KCH_%1").arg(k)].KeyActions.push_back(
        {QStringLiteral("KCH_%1").arg(k + 1), {QStringLiteral("ID")}, {QStringLiteral("ID")}, false, RowDelete});
  const struct {
    const char* name;
    TStoredDefinitions definitions;
    const char* statement;
    // How the chain is told: too deep a run, or past the compile's limits.
    bool runs;
  } deep[] = {
      {"triggers", triggerChain(7000), "update ttc_0 set v = 1", true},
      {"procedures", chain(7000, QStringLiteral("create procedure pch_7000 (n int) as begin end"), procedure),
       "execute procedure pch_0(1)", true},
      {"functions",
       chain(7000, QStringLiteral("create function fch_7000 (n int) returns int as begin return n; end"), function),
       "select fch_0(1) from rdb$database", true},
      {"views", chain(7000, QStringLiteral("create view vch_0 (c) as select 1 from rdb$database"), view),
       "select c from vch_7000", false},
      {"a cascade of keys", cascade, "delete from kch_0", true},
  };
  for (const auto& c : deep) {
    SCOPED_TRACE(c.name);
    const TStatementReach reach = MeasureStatementReach(QString::fromUtf8(c.statement), c.definitions);
    EXPECT_EQ(reach.CallRings, QStringList());
    if (c.runs) {
      EXPECT_GT(reach.Runs, kRunDepthLimit);
      EXPECT_EQ(reach.RunsThrough.size(), kStoredChainShown + 1) << reach.RunsThrough.join(u',').toStdString();
    } else {
      EXPECT_FALSE(WithinSqlComplexityLimit(reach.Compiled)) << Complexity(reach).toStdString();
    }
  }
  const TStatementReach fifty = MeasureStatementReach(QStringLiteral("update ttc_0 set v = 1"), triggerChain(50));
  EXPECT_GE(RunCalls(fifty.Runs), 50);
  EXPECT_LE(fifty.Runs, kRunDepthLimit);
  EXPECT_EQ(fifty.RunsThrough.mid(0, 2),
            (QStringList{QStringLiteral("trigger TTC_0_AU"), QStringLiteral("trigger TTC_1_AU")}));
  EXPECT_TRUE(WithinSqlComplexityLimit(fifty.Compiled)) << Complexity(fifty).toStdString();
}

// The depth bound counts as the server's stack takes nested stored code:
// each chain below took the test server down at the length given, the
// shortest that did so (a call nests 1.3 to 2.3 KB, a level of the
// expression around it 128 bytes more, parentheses and statements around
// it nothing). Each counts well past the bound, and chains of the lengths a
// branch's database holds stay within it: before, a trigger counted 6
// calls, and a chain of 200 tables whose triggers update the next, which
// the server runs, was refused.
TEST(StatementReachTest, TheDepthBoundCountsAsTheServersStackTakesIt) {
  // `links` links, %1 the link's number and %2 the next one's, the last one `last`.
  const auto chain = [](int links, const QString& link, const QString& last) {
    QStringList statements{QString(last).arg(links)};
    for (int k = links - 1; k >= 0; --k)
      statements << QString(link).arg(k).arg(k + 1);
    return Defined(statements);
  };
  const auto triggers = [](int links) {
    QStringList statements;
    for (int k = 0; k < links; ++k)
      statements << QStringLiteral("create table tt_%1 (id int, v int)").arg(k)
                 << QStringLiteral("create trigger tt_%1_au for tt_%1 after update as begin update tt_%2 set v = "
                                   "new.v; end")
                        .arg(k)
                        .arg(k + 1);
    return Defined(statements);
  };
  const auto functions = [&](int links, int additions) {
    return chain(links,
                 QStringLiteral("create function ff_%1 returns int as begin return ") +
                     QStringLiteral("1 + (").repeated(additions) + QStringLiteral("ff_%2()") +
                     QStringLiteral(")").repeated(additions) + QStringLiteral("; end"),
                 QStringLiteral("create function ff_%1 returns int as begin return 0; end"));
  };
  const auto cascade = [](int links) {
    QStringList statements{QStringLiteral("create table tc_0 (id int not null primary key)")};
    TStoredDefinitions definitions = Defined(statements);
    for (int k = 1; k < links; ++k)
      definitions.Relations[QStringLiteral("TC_%1").arg(k - 1)].KeyActions.push_back(
          {QStringLiteral("TC_%1").arg(k), {QStringLiteral("ID")}, {QStringLiteral("P")}, false, RowDelete});
    return definitions;
  };
  const struct {
    const char* name;
    TStoredDefinitions definitions;
    const char* statement;
  } killed[] = {
      {"triggers each updating the next table", triggers(5937), "update tt_0 set v = 1"},
      {"procedures each executing the next",
       chain(4593, QStringLiteral("create procedure pp_%1 as begin execute procedure pp_%2; end"),
             QStringLiteral("create procedure pp_%1 as begin end")),
       "execute procedure pp_0"},
      {"functions each returning the next", functions(3687, 0), "select ff_0() from rdb$database"},
      {"selectable procedures each selecting from the next",
       chain(6562,
             QStringLiteral("create procedure ss_%1 returns (r int) as begin for select r from ss_%2 into :r do "
                            "suspend; end"),
             QStringLiteral("create procedure ss_%1 returns (r int) as begin r = 0; suspend; end")),
       "select r from ss_0"},
      {"functions called inside 50 additions", functions(968, 50), "select ff_0() from rdb$database"},
      {"functions called inside 200 additions", functions(303, 200), "select ff_0() from rdb$database"},
      {"a cascade of foreign keys", cascade(6000), "delete from tc_0"},
  };
  for (const auto& c : killed) {
    SCOPED_TRACE(c.name);
    const TStatementReach reach = MeasureStatementReach(QString::fromUtf8(c.statement), c.definitions);
    EXPECT_EQ(reach.CallRings, QStringList());
    EXPECT_GE(double(reach.Runs) / double(kRunDepthLimit), 5.0) << RunCalls(reach.Runs);
  }
  for (const int links : {10, 50, 200, 500}) {
    SCOPED_TRACE(links);
    const TStatementReach reach = MeasureStatementReach(QStringLiteral("update tt_0 set v = 1"), triggers(links));
    EXPECT_GE(RunCalls(reach.Runs), links);
    EXPECT_LE(reach.Runs, kRunDepthLimit) << RunCalls(reach.Runs);
  }
}

} // namespace
