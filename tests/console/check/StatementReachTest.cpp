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
       "pohľad Pohľad"},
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
      {"execute block as begin execute statement 'delete from t_probe'; end", {QStringLiteral("trigger T_PROBE_BU")}},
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
}

// A connection's and a transaction's triggers fire for every statement, the
// structure's for a statement that changes it, and through a foreign key's
// action a change of one table fires another's.
TEST(StatementReachTest, TriggersOfTheConnectionTheStructureAndForeignKeysAreReached) {
  const QString body = QStringLiteral(
      "as declare s varchar(100) = ''; declare r varchar(100); begin execute statement 'select 1' || s into :r; end");
  TStoredDefinitions definitions = Defined({
      QStringLiteral("create trigger t_connect on connect %1").arg(body),
      QStringLiteral("create trigger t_ddl after create table %1").arg(body),
      QStringLiteral("create table child (id int, parent_id int)"),
      QStringLiteral("create trigger child_ad for child after delete %1").arg(body),
  });
  definitions.Relations[QStringLiteral("PARENT")].Cascades << QStringLiteral("CHILD");
  const struct {
    const char* statement;
    QStringList building;
  } cases[] = {
      {"select 1 from rdb$database", {QStringLiteral("trigger T_CONNECT")}},
      {"create table x (a int)", {QStringLiteral("trigger T_CONNECT"), QStringLiteral("trigger T_DDL")}},
      {"delete from parent", {QStringLiteral("trigger CHILD_AD"), QStringLiteral("trigger T_CONNECT")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    QStringList building = MeasureStatementReach(QString::fromUtf8(c.statement), definitions).BuildingSql;
    building.sort();
    EXPECT_EQ(building, c.building) << building.join(u',').toStdString();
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
}

} // namespace
