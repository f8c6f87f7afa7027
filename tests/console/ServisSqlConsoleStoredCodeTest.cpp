#include "tests/console/ServisOwnDatabase.h"
#include "tests/console/ServisTestSupport.h"
#include "tests/support/QStringPrinter.h"

// The SQL console on a Firebird server measures a statement with the stored
// code the server compiles along with it: views and computed columns
// stacked past the limits (each within them) are refused where they cross
// it, a select of a stack another tool made is refused before it is sent,
// and a statement that reaches stored code running SQL it makes while it
// runs is asked about as a typed one is. Before, a select of 18 bytes from
// 30 stacked views, and a plain update firing such a trigger, took the
// server down with every workstation's connection.

namespace {

class ServisSqlConsoleStoredCodeTest : public TServisOwnDatabaseTest {};

TEST_F(ServisSqlConsoleStoredCodeTest, StacksAreRefusedWhereTheyCrossTheLimitAndRunBelowIt) {
  // Views, each adding 899 ones to the column of the one before.
  EXPECT_EQ(Run(QStringLiteral("create view vw0 (c) as select 1 from rdb$database")), consoleStatementDone);
  EXPECT_EQ(Run(QStringLiteral("create view vw1 (c) as select c%1 from vw0").arg(Links(899))), consoleStatementDone);
  ExpectRefused(Run(QStringLiteral("create view vw2 (c) as select c%1 from vw1").arg(Links(899))),
                {QStringLiteral("pohľad VW2"), QStringLiteral("pohľad VW1")});
  EXPECT_FALSE(Exists("VW2"));
  // The execute block, making 40 such views by EXECUTE STATEMENT: nothing of it is sent.
  QString block = QStringLiteral("execute block as begin execute statement 'create view vx0 (c) as select 1 from "
                                 "rdb$database'; ");
  for (int view = 1; view <= 40; ++view)
    block += QStringLiteral("execute statement 'create view vx%1 (c) as select c%2 from vx%3'; ")
                 .arg(view)
                 .arg(Links(899))
                 .arg(view - 1);
  ExpectRefused(Run(block + QStringLiteral("end")), {QStringLiteral("pohľad VX2"), QStringLiteral("pohľad VX1")});
  EXPECT_FALSE(Exists("VX0"));

  // Computed columns, each adding 899 ones to the one before.
  EXPECT_EQ(Run(QStringLiteral("create table tcomp (c0 int)")), consoleStatementDone);
  EXPECT_EQ(Run(QStringLiteral("alter table tcomp add c1 computed by (c0%1)").arg(Links(899))), consoleStatementDone);
  ExpectRefused(Run(QStringLiteral("alter table tcomp add c2 computed by (c1%1)").arg(Links(899))),
                {QStringLiteral("počítaný stĺpec TCOMP.C2"), QStringLiteral("počítaný stĺpec TCOMP.C1")});
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = 'TCOMP'")), 2);

  // Stacks just under the limits run: three views of 300, three columns of 300.
  EXPECT_EQ(Run(QStringLiteral("create view vu1 (c) as select c%1 from vw0").arg(Links(300))), consoleStatementDone);
  EXPECT_EQ(Run(QStringLiteral("create view vu2 (c) as select c%1 from vu1").arg(Links(300))), consoleStatementDone);
  EXPECT_EQ(Run(QStringLiteral("create view vu3 (c) as select c%1 from vu2").arg(Links(300))), consoleStatementDone);
  EXPECT_EQ(Run(QStringLiteral("select c from vu3")), consoleStatementDone);
  EXPECT_EQ(FirstCell(), QStringLiteral("901"));
  EXPECT_EQ(Run(QStringLiteral("create table tu (c0 int, c1 computed by (c0%1), c2 computed by (c1%1), c3 computed by "
                               "(c2%1))")
                    .arg(Links(300))),
            consoleStatementDone);
  EXPECT_EQ(Run(QStringLiteral("insert into tu (c0) values (1)")), consoleStatementDone);
  EXPECT_EQ(Run(QStringLiteral("select c3 from tu")), consoleStatementDone);
  EXPECT_EQ(FirstCell(), QStringLiteral("901"));
  EXPECT_EQ(Run(QStringLiteral("select * from tu")), consoleStatementDone);
  ExpectTheServerAnswers();
}

TEST_F(ServisSqlConsoleStoredCodeTest, AStackAnotherToolMadeIsRefusedBeforeItIsSent) {
  // 30 views and 30 computed columns, each adding 899 ones to the one
  // before; a trigger on a view that reads the 26th view, made while the
  // views were shallow (made after them, the trigger's own compile took
  // the server down), and a procedure that gives a select of the 30th to
  // EXECUTE STATEMENT.
  QString shallow = QStringLiteral("create view vw0 (c) as select 1 from rdb$database^\n");
  QString deeper;
  QStringList columns{QStringLiteral("c0 int")};
  for (int level = 1; level <= 30; ++level) {
    shallow += QStringLiteral("create view vw%1 (c) as select c+1 from vw%2^\n").arg(level).arg(level - 1);
    deeper +=
        QStringLiteral("alter view vw%1 (c) as select c%2 from vw%3^\n").arg(level).arg(Links(899)).arg(level - 1);
    columns << QStringLiteral("c%1 computed by (c%2%3)").arg(level).arg(level - 1).arg(Links(899));
  }
  ASSERT_EQ(
      Isql(shallow +
           QStringLiteral("create table tt (id int, v int)^\ninsert into tt values (1, 1)^\n"
                          "create view v_t as select id, v from tt^\n"
                          "create trigger v_t_bu for v_t before update as declare r int; begin select c from vw26 "
                          "into :r; update tt set v = new.v where id = new.id; end^\ncommit^\n") +
           deeper +
           QStringLiteral("create table tcomp (%1)^\ninsert into tcomp (c0) values (1)^\n"
                          "create procedure p_stack returns (r int) as begin execute statement "
                          "'select c from vw30' into :r; suspend; end^\n")
               .arg(columns.join(u','))),
      QString());

  // Each would take the server down; none reaches it.
  const struct {
    const char* sql;
    const char* reached;
  } killers[] = {
      {"select c from vw30", "pohľad VW30"},
      {"select c30 from tcomp", "počítaný stĺpec TCOMP.C30"},
      {"select * from tcomp", "počítaný stĺpec TCOMP.C30"},
      {"update v_t set v = 2 where id = 1", "trigger V_T_BU"},
      {"execute procedure p_stack", "procedúra P_STACK"},
  };
  for (const auto& killer : killers) {
    SCOPED_TRACE(killer.sql);
    ExpectRefused(Run(QString::fromUtf8(killer.sql)), {QString::fromUtf8(killer.reached)});
  }
  // What the server compiles within the limits still runs.
  EXPECT_EQ(Run(QStringLiteral("select c from vw1")), consoleStatementDone);
  EXPECT_EQ(FirstCell(), QStringLiteral("900"));
  EXPECT_EQ(Run(QStringLiteral("select c1 from tcomp")), consoleStatementDone);
  EXPECT_EQ(FirstCell(), QStringLiteral("900"));
  EXPECT_EQ(Scalar(QStringLiteral("select v from tt")).toInt(), 1);
  ExpectTheServerAnswers();
}

TEST_F(ServisSqlConsoleStoredCodeTest, StoredCodeThatBuildsSqlWhileItRunsIsAskedAboutNamingIt) {
  // Made by another tool: a procedure that builds "select 1||1||..." of its
  // parameter's length and runs it, and a trigger that runs SQL it builds;
  // beside them the same with the SQL as a literal. Each call is noted.
  ASSERT_EQ(Isql(QStringLiteral(
                "create table t_calls (what varchar(20))^\n"
                "create table t_probe (id int, v int)^\ninsert into t_probe values (1, 1)^\n"
                "create table t_lit (id int, v int)^\ninsert into t_lit values (1, 1)^\n"
                "create procedure p_es (n int) returns (r varchar(32000)) as declare s varchar(32000) = 'select 1'; "
                "declare i int = 0; begin insert into t_calls values ('p_es'); while (i < n) do begin s = s || "
                "'||1'; i = i + 1; end execute statement s || ' from rdb$database' into :r; suspend; end^\n"
                "create trigger t_probe_bu for t_probe before update as declare s varchar(100) = 'select 1'; "
                "declare r int; begin execute statement s || ' from rdb$database' into :r; end^\n"
                "create procedure p_lit returns (r varchar(100)) as begin insert into t_calls values ('p_lit'); "
                "execute statement 'select 1||1||1 from rdb$database' into :r; suspend; end^\n"
                "create trigger t_lit_bu for t_lit before update as declare r int; begin execute statement "
                "'select 1 from rdb$database' into :r; end^")),
            QString());
  const auto calls = [this] { return Scalar(QStringLiteral("select count(*) from t_calls")).toInt(); };
  const auto probe = [this] { return Scalar(QStringLiteral("select v from t_probe where id = 1")).toInt(); };

  const struct {
    const char* sql;
    const char* named;
  } asked[] = {
      {"execute procedure p_es(10000)", "procedúra P_ES"},
      {"select r from p_es(10000)", "procedúra P_ES"},
      {"update t_probe set v = 999 where id = 1", "trigger T_PROBE_BU"},
  };
  int messages = 0;
  for (const auto& statement : asked) {
    SCOPED_TRACE(statement.sql);
    dialogs->Queue(mrNo);
    const QString status = Run(QString::fromUtf8(statement.sql));
    ASSERT_EQ(Messages().size(), ++messages);
    const TMessageRequest question = dialogs->Requests().last();
    EXPECT_EQ(question.Type, TMsgDlgType::Warning);
    EXPECT_EQ(question.DefaultResult, mrNo);
    EXPECT_TRUE(question.Text.contains(QString::fromUtf8(statement.named))) << question.Text.toStdString();
    EXPECT_TRUE(question.Text.contains(QStringLiteral("všetky pracovné stanice"))) << question.Text.toStdString();
    EXPECT_EQ(status, QStringLiteral("SQL príkaz sa neposlal: %1 spúšťa cez EXECUTE STATEMENT text, ktorý vznikne "
                                     "až počas behu.")
                          .arg(QString::fromUtf8(statement.named)));
    // "Nie" sent nothing.
    EXPECT_EQ(calls(), 0);
    EXPECT_EQ(probe(), 1);
    ExpectTheServerAnswers();
  }
  // "Áno" runs it.
  dialogs->Queue(mrYes);
  EXPECT_EQ(Run(QStringLiteral("execute procedure p_es(10)")), consoleStatementDone);
  EXPECT_EQ(Messages().size(), ++messages);
  EXPECT_EQ(calls(), 1);

  // The SQL of a literal is measured: no question.
  for (const char* statement :
       {"execute procedure p_lit", "select r from p_lit", "update t_lit set v = 999 where id = 1"}) {
    SCOPED_TRACE(statement);
    EXPECT_EQ(Run(QString::fromUtf8(statement)), consoleStatementDone);
  }
  EXPECT_EQ(Messages().size(), messages);
  EXPECT_EQ(calls(), 3);
  EXPECT_EQ(Scalar(QStringLiteral("select v from t_lit where id = 1")).toInt(), 999);
}

} // namespace
