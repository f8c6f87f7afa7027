#include "console/fServis.h"
#include "tests/console/ServerTrace.h"
#include "tests/console/ServisOwnDatabase.h"
#include "tests/console/ServisTestSupport.h"
#include "tests/support/QStringPrinter.h"
#include <algorithm>
#include <functional>
#include <optional>

// What the console's check cannot bound is asked about before it is sent to
// a server, "Nie" first, naming it: stored code that calls itself over
// others or alone (five procedures calling each other nest 5 x 1,000 calls,
// where the engine stops one routine at 1,000), a domain whose check reads a
// table or calls a routine (compiled wherever the domain is used), and the
// structure's triggers that run SQL made while they run, for every statement
// the server takes as a change of the structure (SET GENERATOR, CREATE ROLE,
// DECLARE EXTERNAL FUNCTION ... as well). Each of the issue's shapes took
// the test server down with every workstation's connection; here they are
// made small, so that only the check's logic, not their size, tells them
// apart, and each is made once through the console and once by isql.

namespace {

enum class TMaker { Console, Isql };

std::string MakerName(const ::testing::TestParamInfo<TMaker>& info) {
  return info.param == TMaker::Console ? "MadeThroughTheConsole" : "MadeByIsql";
}

const QString notSent = QStringLiteral("SQL príkaz sa neposlal: ");

// The console's check on a database of the test's own: what it asks about,
// and what the server was sent, read on the server (a trace session of the
// test's database, read up to a marker the test's own connection runs).
class TConsoleCheckTest : public TServisOwnDatabaseTest {
protected:
  // Who makes the test's definitions.
  virtual TMaker Maker() const { return TMaker::Isql; }
  // Makes the definitions as the test's maker does: the console runs each
  // without a question, isql runs them as one script.
  void Make(const QStringList& statements) {
    if (Maker() == TMaker::Isql) {
      ASSERT_EQ(Isql(statements.join(QStringLiteral("^\n")) + QStringLiteral("^")), QString());
      return;
    }
    for (const QString& statement : statements) {
      const qsizetype messages = Messages().size();
      ASSERT_EQ(Run(statement), consoleStatementDone) << statement.toStdString();
      ASSERT_EQ(Messages().size(), messages) << statement.toStdString() << ": " << Messages().join(u'\n').toStdString();
    }
  }
  // A statement the console asks about: the question is a warning with "Nie"
  // first, naming `named`; "Nie" sends nothing (`state` reads the same after
  // it, and a trace, when the test runs one, shows nothing of it), and the
  // server answers a second connection.
  void ExpectAskedAndNotSent(const QString& statement, const QStringList& named,
                             const std::function<QString()>& state) {
    SCOPED_TRACE(statement.toStdString());
    const QString before = state();
    if (trace_) Traced();
    const qsizetype messages = Messages().size();
    dialogs->Queue(mrNo);
    const QString status = Run(statement);
    ASSERT_EQ(Messages().size(), messages + 1) << status.toStdString();
    const TMessageRequest question = dialogs->Requests().last();
    EXPECT_EQ(question.Type, TMsgDlgType::Warning);
    EXPECT_EQ(question.Buttons, mbYes | mbNo);
    EXPECT_EQ(question.DefaultResult, mrNo);
    for (const QString& text : named + QStringList{QStringLiteral("všetky pracovné stanice")})
      EXPECT_TRUE(question.Text.contains(text)) << question.Text.toStdString();
    EXPECT_TRUE(status.startsWith(notSent)) << status.toStdString();
    EXPECT_EQ(state(), before);
    if (trace_) ExpectNothingArrived(statement);
    ExpectTheServerAnswers();
  }
  // A statement that runs without a question.
  void ExpectRunWithoutAQuestion(const QString& statement) {
    const qsizetype messages = Messages().size();
    EXPECT_EQ(Run(statement), consoleStatementDone) << statement.toStdString();
    EXPECT_EQ(Messages().size(), messages) << statement.toStdString();
  }
  QString Text(const QString& sql) { return Scalar(sql).toString(); }
  // Traces from here on; the console's page is open first, so that its
  // kept connection is made before and a connection made for a statement
  // shows in the trace.
  void StartTrace() {
    Form();
    trace_.emplace(server_, database_);
    ASSERT_TRUE(trace_->Started()) << "no trace session on the test server";
  }
  // What the server traced since the last call.
  QString Traced() {
    const QString traced = trace_->Until([this](const QString& marker) { Scalar(marker); });
    EXPECT_FALSE(traced.isEmpty()) << "the trace's marker did not come through";
    return traced;
  }
  // Nothing of `statement` reached the server since the last trace read: no
  // statement of its text, no connection.
  void ExpectNothingArrived(const QString& statement) {
    const QString traced = Traced();
    EXPECT_FALSE(traced.contains(statement, Qt::CaseInsensitive)) << traced.toStdString();
    EXPECT_FALSE(traced.contains(QStringLiteral("ATTACH_DATABASE"))) << traced.toStdString();
  }
  std::optional<TServerTrace> trace_;
};

class ServisSqlConsoleUnboundedTest : public TConsoleCheckTest, public ::testing::WithParamInterface<TMaker> {
protected:
  TMaker Maker() const override { return GetParam(); }
};

// Shapes only isql can make: the console asks about every statement once
// the first of them is there, or refuses it.
class ServisSqlConsoleMadeByIsqlTest : public TConsoleCheckTest {};

class ServisSqlConsoleOwnDatabaseChangesTest : public TServisOwnDatabaseTest {};

// n statements, one for each k of 0 .. n - 1: `text` with %1 as k and %2
// (where it stands) as k + 1 modulo n.
QStringList Each(int n, const QString& text) {
  QStringList statements;
  for (int k = 0; k < n; ++k)
    statements << QString(text)
                      .replace(QStringLiteral("%1"), QString::number(k))
                      .replace(QStringLiteral("%2"), QString::number((k + 1) % n));
  return statements;
}

TEST_P(ServisSqlConsoleUnboundedTest, CallRingsAndDomainsThatReadTablesAreAskedAboutBeforeTheyAreSent) {
  const QString nest =
      QStringLiteral("(").repeated(60) + QStringLiteral("f_nest60(n - 1)") + QStringLiteral(")").repeated(60);
  QStringList definitions{QStringLiteral("create table t_calls (what varchar(30))")};
  // Rings made of stubs first, as a routine can call only one that exists.
  definitions << Each(5, QStringLiteral("create procedure pc5_%1 (n int) as begin end"))
              << Each(5, QStringLiteral("alter procedure pc5_%1 (n int) as begin insert into t_calls values ('pc5'); "
                                        "if (n > 0) then execute procedure pc5_%2(n - 1); end"))
              << Each(4, QStringLiteral("create function fr4_%1 (n int) returns int as begin return 0; end"))
              << Each(4, QStringLiteral("alter function fr4_%1 (n int) returns int as begin insert into t_calls "
                                        "values ('fr4'); if (n <= 0) then return 0; return 1 + fr4_%2(n - 1); end"))
              << Each(6, QStringLiteral("create table tr6_%1 (id int, v int)"))
              << Each(6, QStringLiteral("insert into tr6_%1 values (1, 0)"))
              << Each(6, QStringLiteral("create trigger tr6_%1_au for tr6_%1 after update as begin insert into "
                                        "t_calls values ('tr6'); if (new.v < 12) then update tr6_%2 set v = new.v "
                                        "+ 1 where id = 1; end"))
              << QStringLiteral("create function f_nest60 (n int) returns int as begin return 0; end")
              << QStringLiteral("alter function f_nest60 (n int) returns int as begin insert into t_calls values "
                                "('f_nest60'); if (n <= 0) then return 0; return %1; end")
                     .arg(nest)
              << QStringLiteral("create procedure p_nest (n int) returns (r int) as begin r = 0; suspend; end")
              << QStringLiteral("alter procedure p_nest (n int) returns (r int) as begin insert into t_calls values "
                                "('p_nest'); if (n <= 0) then r = 0; else select r + 1 from p_nest(:n - 1) into :r; "
                                "suspend; end")
              << QStringLiteral("create table t_rec (id int, c computed by (f_nest60(5)))")
              << QStringLiteral("insert into t_rec (id) values (1)")
              // A cascade delete whose child's trigger deletes the next parent.
              << QStringLiteral("create table kp (id int not null primary key)")
              << QStringLiteral("create table kc (id int, kp_id int references kp (id) on delete cascade)")
              << QStringLiteral("insert into kp values (1)") << QStringLiteral("insert into kp values (2)")
              << QStringLiteral("insert into kc values (1, 1)") << QStringLiteral("insert into kc values (2, 2)")
              << QStringLiteral("create trigger kc_ad for kc after delete as begin insert into t_calls values "
                                "('kc'); delete from kp where id = old.kp_id + 1; end")
              // Domains whose check reads a view, calls a function; a plain one.
              << QStringLiteral("create view v_dom (c) as select 1 from rdb$database")
              << QStringLiteral("create domain d_sub as int check (value is null or value in (select c from v_dom))")
              << QStringLiteral("create function f_one (x int) returns int as begin return 1; end")
              << QStringLiteral("create domain d_fun as int check (f_one(value) = 1)")
              << QStringLiteral("create domain d_plain as int check (value > 0)")
              << QStringLiteral("create table t_dom (id int, c d_sub)")
              << QStringLiteral("create procedure p_dom (x d_sub) as begin insert into t_calls values ('p_dom'); end")
              << QStringLiteral("create procedure p_plain (x d_plain) as begin insert into t_calls values "
                                "('p_plain'); end")
              // A chain that never calls back.
              << QStringLiteral("create procedure pch_2 (n int) as begin insert into t_calls values ('pch'); end")
              << QStringLiteral("create procedure pch_1 (n int) as begin execute procedure pch_2(n - 1); end")
              << QStringLiteral("create procedure pch_0 (n int) as begin execute procedure pch_1(n - 1); end");
  Make(definitions);
  const auto state = [this] {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(Text(QStringLiteral("select count(*) from t_calls")),
             Text(QStringLiteral("select sum(v) from (select v from tr6_0 union all select v from tr6_3)")),
             Text(QStringLiteral("select count(*) from kp")), Text(QStringLiteral("select count(*) from t_dom")));
  };
  const struct {
    const char* statement;
    const char* named;
  } asked[] = {
      {"execute procedure pc5_0(10)", "procedúra PC5_0 → procedúra PC5_1"},
      {"select fr4_0(10) from rdb$database", "funkcia FR4_0 → funkcia FR4_1"},
      {"update tr6_0 set v = 1 where id = 1", "trigger TR6_0_AU → trigger TR6_1_AU"},
      {"select f_nest60(5) from rdb$database", "funkcia F_NEST60 → funkcia F_NEST60"},
      {"select r from p_nest(5)", "procedúra P_NEST → procedúra P_NEST"},
      {"select * from t_rec", "funkcia F_NEST60 → funkcia F_NEST60"},
      {"delete from kp where id = 1", "trigger KC_AD"},
      {"select cast(1 as d_sub) from rdb$database", "doména D_SUB"},
      {"execute procedure p_dom(1)", "doména D_SUB"},
      {"execute block as declare x d_sub; begin insert into t_calls values ('x'); x = 1; end", "doména D_SUB"},
      {"execute block as declare x type of d_sub; begin insert into t_calls values ('x'); x = 1; end", "doména D_SUB"},
      {"execute block as declare x type of column t_dom.c; begin insert into t_calls values ('x'); x = 1; end",
       "doména D_SUB"},
      {"insert into t_dom (id, c) values (1, 1)", "doména D_SUB"},
      {"select cast(1 as d_fun) from rdb$database", "doména D_FUN"},
  };
  for (const auto& statement : asked)
    ExpectAskedAndNotSent(QString::fromUtf8(statement.statement), {QString::fromUtf8(statement.named)}, state);

  // "Áno" sends it.
  const int calls = Scalar(QStringLiteral("select count(*) from t_calls")).toInt();
  dialogs->Queue(mrYes);
  EXPECT_EQ(Run(QStringLiteral("execute procedure pc5_0(3)")), consoleStatementDone);
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t_calls")).toInt(), calls + 4);

  // What reaches nothing unbounded runs without a question.
  for (const char* statement : {"execute procedure pch_0(3)", "select cast(1 as d_plain) from rdb$database",
                                "execute procedure p_plain(1)", "select id from t_rec", "select c from t_dom",
                                "insert into kp values (3)", "alter procedure pc5_4 (n int) as begin end"})
    ExpectRunWithoutAQuestion(QString::fromUtf8(statement));
  ExpectTheServerAnswers();
}

// A package's routines calling each other by their bare names, as the
// server resolves them (the package's own first): a ring of 4 functions, of
// 5 procedures, and a function calling itself inside 60 parentheses, each
// took the test server down when the console sent it unasked; so did a
// standalone function "PK.G" calling itself beside package PK (the check
// knew routines by their names joined with a point, and reading PK's body
// took "PK.G" out). Each is asked about now, as are a package's routine
// whose quoted names hold a blank and lower case and one named like a
// built-in function, "Nie" sends nothing (the server's trace shows neither
// the statement nor a connection for it), and a package whose calls are all
// bounded runs without a question.
TEST_P(ServisSqlConsoleUnboundedTest, RingsInsideAPackageAreAskedAboutAndNieSendsNothing) {
  // `members` routines, `header` with %1 as k, `body` with %1 as the next one's k.
  const auto package = [](const char* name, int members, const QString& header, const QString& body) {
    QStringList declared, defined;
    for (int k = 0; k < members; ++k) {
      declared << QString(header).replace(QStringLiteral("%1"), QString::number(k));
      defined << declared.last() + QStringLiteral(" as begin ") +
                     QString(body).replace(QStringLiteral("%1"), QString::number((k + 1) % members)) +
                     QStringLiteral(" end");
    }
    return QStringList{
        QStringLiteral("create package %1 as begin %2; end").arg(QString::fromUtf8(name), declared.join(u';')),
        QStringLiteral("create package body %1 as begin %2 end").arg(QString::fromUtf8(name), defined.join(u' '))};
  };
  const auto nested = [](const char* call) -> QString {
    return QStringLiteral("(").repeated(60) + QString::fromUtf8(call) + QStringLiteral("(n - 1)") +
           QStringLiteral(")").repeated(60);
  };
  const QString nest = nested("fnest");
  const QString callsItself =
      QStringLiteral("(n int) returns int as begin insert into t_calls values ('%1'); if (n <= 0) then return 0; "
                     "return %2; end");
  Make(
      QStringList{QStringLiteral("create table t_calls (what varchar(30))")} +
      package("pkr4u", 4, QStringLiteral("function fr%1 (n int) returns int"),
              QStringLiteral("insert into t_calls values ('fr'); if (n <= 0) then return 0; return 1 + fr%1(n - 1);")) +
      package("pkp5u", 5, QStringLiteral("procedure pc%1 (n int)"),
              QStringLiteral("insert into t_calls values ('pc'); if (n > 0) then execute procedure pc%1(n - 1);")) +
      package("pkn", 1, QStringLiteral("function fnest (n int) returns int"),
              QStringLiteral("insert into t_calls values ('fnest'); if (n <= 0) then return 0; return ") + nest +
                  QStringLiteral(";")) +
      // Bounded: F calls the package's own G, not the function G outside,
      // which calls F back.
      QStringList{
          QStringLiteral("create package pkb as begin function f (n int) returns int; end"),
          QStringLiteral("create function g (n int) returns int as begin return 100 + pkb.f(n); end"),
          QStringLiteral("create package body pkb as begin function g (n int) returns int as begin insert into "
                         "t_calls values ('pkb'); return n; end function f (n int) returns int as begin return g(n) "
                         "+ 1; end end")} +
      // "PK.G" made before the package's body, which the catalogue gives after it.
      QStringList{QStringLiteral("create package pk as begin function g (n int) returns int; end"),
                  QStringLiteral("create function \"PK.G\" ") +
                      callsItself.arg(QStringLiteral("PK.G"), nested("\"PK.G\"")),
                  QStringLiteral("create package body pk as begin function g (n int) returns int as begin insert into "
                                 "t_calls values ('pk'); return n; end end"),
                  QStringLiteral("create package \"my pk\" as begin function \"g g\" (n int) returns int; end"),
                  QStringLiteral("create package body \"my pk\" as begin function \"g g\" ") +
                      callsItself.arg(QStringLiteral("g g"), nested("\"g g\"")) + QStringLiteral(" end"),
                  QStringLiteral("create package pkabs as begin function abs (n int) returns int; end"),
                  QStringLiteral("create package body pkabs as begin function abs ") +
                      callsItself.arg(QStringLiteral("abs"), nested("abs")) + QStringLiteral(" end")});
  const auto calls = [this] { return Text(QStringLiteral("select count(*) from t_calls")); };
  StartTrace();
  if (HasFatalFailure()) return;
  const struct {
    const char* statement;
    const char* named;
  } asked[] = {
      {"select pkr4u.fr0(10) from rdb$database", "funkcia PKR4U.FR0 → funkcia PKR4U.FR1"},
      {"execute procedure pkp5u.pc0(10)", "procedúra PKP5U.PC0 → procedúra PKP5U.PC1"},
      {"select pkn.fnest(5) from rdb$database", "funkcia PKN.FNEST → funkcia PKN.FNEST"},
      {"select \"PK.G\"(999) from rdb$database", "funkcia \"PK.G\" → funkcia \"PK.G\""},
      {"select \"my pk\".\"g g\"(999) from rdb$database", "funkcia \"my pk\".\"g g\" → funkcia \"my pk\".\"g g\""},
      {"select pkabs.abs(999) from rdb$database", "funkcia PKABS.ABS → funkcia PKABS.ABS"},
  };
  for (const auto& statement : asked)
    ExpectAskedAndNotSent(QString::fromUtf8(statement.statement), {QString::fromUtf8(statement.named)}, calls);
  ExpectRunWithoutAQuestion(QStringLiteral("select pkb.f(3) from rdb$database"));
  EXPECT_EQ(FirstCell(), QStringLiteral("4"));
  // Package PK's G calls nothing: it runs without a question.
  ExpectRunWithoutAQuestion(QStringLiteral("select pk.g(3) from rdb$database"));
  EXPECT_EQ(FirstCell(), QStringLiteral("3"));
  // The trace sees what the console sends.
  EXPECT_TRUE(Traced().contains(QStringLiteral("select pkb.f(3) from rdb$database")));
  // "Áno" sends it.
  const int before = calls().toInt();
  dialogs->Queue(mrYes);
  EXPECT_EQ(Run(QStringLiteral("select pkr4u.fr0(3) from rdb$database")), consoleStatementDone);
  EXPECT_EQ(FirstCell(), QStringLiteral("3"));
  EXPECT_EQ(calls().toInt(), before + 4);
  ExpectTheServerAnswers();
}

// 8 triggers on a transaction's start that take turns starting an
// autonomous transaction fire one another with no table and no routine
// between: the test server died under "select 1 from rdb$database" (every
// console statement starts a transaction). Bounded here by a context
// variable; the console asks, "Nie" sends nothing.
TEST_F(ServisSqlConsoleMadeByIsqlTest, TriggersOfATransactionStartingTheirOwnAreAskedAbout) {
  QString script = QStringLiteral("create table t_starts (d int)^\n");
  for (int k = 0; k < 8; ++k)
    script += QStringLiteral("create trigger tts_%1 on transaction start as declare d int; declare r varchar(255); "
                             "begin d = coalesce(rdb$get_context('USER_SESSION', 'TTS'), 0); if (d < 16 and mod(d, "
                             "8) = %1) then begin r = rdb$set_context('USER_SESSION', 'TTS', d + 1); in autonomous "
                             "transaction do insert into t_starts values (:d); r = rdb$set_context('USER_SESSION', "
                             "'TTS', d); end end^\n")
                  .arg(k);
  ASSERT_EQ(Isql(script), QString());
  StartTrace();
  if (HasFatalFailure()) return;
  const QString statement = QStringLiteral("select 1 from rdb$database");
  const qsizetype messages = Messages().size();
  dialogs->Queue(mrNo);
  EXPECT_TRUE(Run(statement).startsWith(notSent));
  ASSERT_EQ(Messages().size(), messages + 1) << Messages().join(u'\n').toStdString();
  for (const char* named : {"trigger TTS_", "nová transakcia", "všetky pracovné stanice"})
    EXPECT_TRUE(Messages().last().contains(QString::fromUtf8(named))) << Messages().last().toStdString();
  ExpectNothingArrived(statement);
  ExpectTheServerAnswers();
  // "Áno" sends it, on the console's kept connection (the trace is read up
  // to here first: the server's answer above was a connection of its own).
  Traced();
  dialogs->Queue(mrYes);
  EXPECT_EQ(Run(statement), consoleStatementDone);
  const QString traced = Traced();
  EXPECT_TRUE(traced.contains(statement) && !traced.contains(QStringLiteral("ATTACH_DATABASE")))
      << traced.toStdString();
}

// 7,000 tables, each with a trigger updating the next: the check walked the
// chain on the window thread's stack and the program ended in the crash
// dialog; sent, the update took the test server down. The console refuses it
// before anything is sent. Chains of the lengths a branch's database holds
// run, and the server's trace shows each sent: before, a trigger counted as
// 6 calls, and a chain of 200, which the server runs, was refused.
TEST_F(ServisSqlConsoleMadeByIsqlTest, AChainDeeperThanTheServerRunsIsRefusedAndShorterOnesRun) {
  constexpr int tables = 7000, batch = 500, longestRun = 500;
  // Made in loops on the server, a batch at a time: a statement each took
  // minutes more, all in one went past isql's bound on a loaded machine.
  // Only the tables of the chains that run hold a row.
  const QString loop =
      QStringLiteral("execute block as declare k int = %1; begin while (k < %2) do begin execute statement %3; k = k "
                     "+ 1; end end^");
  for (int from = 0; from < tables; from += batch)
    ASSERT_EQ(Isql(QString(loop)
                       .arg(from)
                       .arg(from + batch)
                       .arg(QStringLiteral("'create table ttc_' || k || ' (id int, v int)'"))),
              QString());
  for (int from = 0; from < tables; from += batch)
    ASSERT_EQ(Isql(QString(loop)
                       .arg(from)
                       .arg(std::min(from + batch, tables - 1))
                       .arg(QStringLiteral("'create trigger ttc_' || k || '_au for ttc_' || k || ' after update as "
                                           "begin update ttc_' || (k + 1) || ' set v = new.v; end'"))),
              QString());
  ASSERT_EQ(Isql(QString(loop)
                     .arg(tables - longestRun)
                     .arg(tables)
                     .arg(QStringLiteral("'insert into ttc_' || k || ' values (1, 0)'"))),
            QString());
  StartTrace();
  if (HasFatalFailure()) return;
  const QString deep = QStringLiteral("update ttc_0 set v = 1");
  const QString status = Run(deep);
  EXPECT_TRUE(status.startsWith(consoleStatementFailed)) << status.toStdString();
  for (const char* named : {"vnára hlbšie", "trigger TTC_0_AU → trigger TTC_1_AU", "neposlal", "najviac 800"})
    EXPECT_TRUE(Messages().value(Messages().size() - 1).contains(QString::fromUtf8(named)))
        << Messages().join(u'\n').toStdString();
  ExpectNothingArrived(deep);
  ExpectTheServerAnswers();
  for (const int links : {10, 50, 200, longestRun}) {
    SCOPED_TRACE(links);
    const QString statement = QStringLiteral("update ttc_%1 set v = %2").arg(tables - links).arg(links);
    ExpectRunWithoutAQuestion(statement);
    EXPECT_TRUE(Traced().contains(statement));
    // The chain's last table took the value.
    EXPECT_EQ(Scalar(QStringLiteral("select v from ttc_%1").arg(tables - 1)).toInt(), links);
  }
  ExpectTheServerAnswers();
}

// The console reads the catalogue once and keeps it while nothing changes:
// a change another tool makes meanwhile, even one that keeps every count
// (an ALTER closing a ring), is seen by the next statement.
TEST_F(ServisSqlConsoleOwnDatabaseChangesTest, AChangeBehindTheConsolesBackIsSeenByTheNextStatement) {
  ASSERT_EQ(Isql(QStringLiteral("create table t_calls (what varchar(30))^\n"
                                "create procedure pb (n int) as begin insert into t_calls values ('pb'); end^\n"
                                "create procedure pa (n int) as begin execute procedure pb(n); end^")),
            QString());
  EXPECT_EQ(Run(QStringLiteral("execute procedure pa(3)")), consoleStatementDone);
  ASSERT_EQ(Isql(QStringLiteral("alter procedure pb (n int) as begin insert into t_calls values ('pb'); if (n > 0) "
                                "then execute procedure pa(n - 1); end^")),
            QString());
  dialogs->Queue(mrNo);
  EXPECT_TRUE(Run(QStringLiteral("execute procedure pa(3)")).startsWith(QStringLiteral("SQL príkaz sa neposlal: ")));
  EXPECT_TRUE(Messages().value(0).contains(QStringLiteral("procedúra PA → procedúra PB → procedúra PA")))
      << Messages().join(u'\n').toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t_calls")).toInt(), 1);
  ASSERT_EQ(Isql(QStringLiteral("alter procedure pb (n int) as begin insert into t_calls values ('pb'); end^")),
            QString());
  EXPECT_EQ(Run(QStringLiteral("execute procedure pa(3)")), consoleStatementDone);
  EXPECT_EQ(Messages().size(), 1);
}

// A domain whose check reads 26 stacked views of 899 sums each: a cast of
// it (43 bytes) took the test server down. It can be made only behind the
// console's back (the console refuses the views past the limits); the
// console refuses every use of it before anything is sent.
TEST_P(ServisSqlConsoleUnboundedTest, ADomainReadingAStackPastTheLimitsIsRefusedWhereverItIsUsed) {
  if (GetParam() == TMaker::Console) {
    Make({QStringLiteral("create view vw0 (c) as select 1 from rdb$database"),
          QStringLiteral("create view vw1 (c) as select c%1 from vw0").arg(Links(899))});
    ExpectRefused(Run(QStringLiteral("create view vw2 (c) as select c%1 from vw1").arg(Links(899))),
                  {QStringLiteral("pohľad VW1")});
    return;
  }
  QString shallow = QStringLiteral("create view vw0 (c) as select 1 from rdb$database^\n");
  QString deeper;
  for (int level = 1; level <= 26; ++level) {
    shallow += QStringLiteral("create view vw%1 (c) as select c+1 from vw%2^\n").arg(level).arg(level - 1);
    deeper +=
        QStringLiteral("alter view vw%1 (c) as select c%2 from vw%3^\n").arg(level).arg(Links(899)).arg(level - 1);
  }
  ASSERT_EQ(Isql(shallow + QStringLiteral("commit^\n") + deeper +
                 QStringLiteral("create domain d_view26 as int check (value in (select c from vw26))^")),
            QString());
  for (const char* killer :
       {"select cast(1 as d_view26) from rdb$database", "execute block as declare x d_view26; begin x = 1; end",
        "execute block as declare x type of d_view26; begin x = 1; end"}) {
    SCOPED_TRACE(killer);
    ExpectRefused(Run(QString::fromUtf8(killer)), {QStringLiteral("doména D_VIEW26")});
  }
  ExpectRunWithoutAQuestion(QStringLiteral("select c from vw1"));
  EXPECT_EQ(FirstCell(), QStringLiteral("900"));
  // Dropping compiles nothing of it: the console lets the administrator take it away.
  ExpectRunWithoutAQuestion(QStringLiteral("drop domain d_view26"));
  ExpectRunWithoutAQuestion(QStringLiteral("drop view vw26"));
  EXPECT_FALSE(Exists("VW26"));
}

// The structure's triggers fire for whatever the server takes as a change of
// the structure, whatever its first word: the console prepares such a
// statement (which compiles none of them) and, where they would change the
// answer, weighs them before it runs it. A trigger running SQL made while it
// runs is asked about; one running a literal is measured and asks nothing;
// one past the limits refuses.
TEST_P(ServisSqlConsoleUnboundedTest, TheStructuresTriggersCountForWhatTheServerTakesAsDdl) {
  Make({QStringLiteral("create sequence g_probe"), QStringLiteral("create table t_probe (id int, v int)"),
        QStringLiteral("create procedure p_role as begin execute statement 'create role r_proc'; end"),
        QStringLiteral("create trigger t_ddl_lit before any ddl statement as declare r int; begin execute "
                       "statement 'select 1 from rdb$database' into :r; end")});
  // A literal's SQL is measured: no question.
  for (const char* statement : {"set generator g_probe to 3", "create role r_lit", "comment on table t_probe is 'x'"})
    ExpectRunWithoutAQuestion(QString::fromUtf8(statement));

  Make({QStringLiteral("create trigger t_ddl_es before any ddl statement as declare s varchar(100) = 'select 1'; "
                       "declare r int; begin execute statement s || ' from rdb$database' into :r; end")});
  const auto state = [this] {
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(Text(QStringLiteral("select gen_id(g_probe, 0) from rdb$database")),
             Text(QStringLiteral("select count(*) from rdb$roles where rdb$role_name starting with 'R_'")),
             Text(QStringLiteral("select count(*) from rdb$functions where rdb$function_name = 'F_EXT'")),
             Text(QStringLiteral("select rdb$description from rdb$relations where rdb$relation_name = 'T_PROBE'")),
             Text(QStringLiteral("select count(*) from rdb$user_privileges where rdb$relation_name = 'T_PROBE' and "
                                 "rdb$user = 'PUBLIC'")));
  };
  const QString trigger = QStringLiteral("trigger T_DDL_ES");
  const QString changesStructure = QStringLiteral("berie príkaz ako zmenu štruktúry databázy");
  const struct {
    const char* statement;
    // The server's account tells (the statement prepared), not its words.
    bool prepared;
  } asked[] = {
      {"set generator g_probe to 5", true},
      {"alter sequence g_probe restart with 7", true},
      {"create role r_probe", true},
      {"declare external function f_ext integer returns integer entry_point 'x' module_name 'y'", true},
      {"comment on table t_probe is 'y'", true},
      {"grant select on t_probe to public", true},
      {"execute block as begin execute statement 'create role r_block'; end", false},
      {"execute procedure p_role", false},
  };
  for (const auto& statement : asked)
    ExpectAskedAndNotSent(QString::fromUtf8(statement.statement),
                          statement.prepared ? QStringList{trigger, changesStructure} : QStringList{trigger}, state);
  for (const char* statement : {"select 1 from rdb$database", "update t_probe set v = 1", "execute block as begin end"})
    ExpectRunWithoutAQuestion(QString::fromUtf8(statement));
  // "Áno" runs it, the trigger too.
  dialogs->Queue(mrYes);
  EXPECT_EQ(Run(QStringLiteral("set generator g_probe to 5")), consoleStatementDone);
  EXPECT_EQ(Scalar(QStringLiteral("select gen_id(g_probe, 0) from rdb$database")).toInt(), 5);

  // Past the limits, made behind the console's back (the console refuses to make it): refused, not asked.
  if (GetParam() == TMaker::Isql) {
    ASSERT_EQ(Isql(QStringLiteral("create trigger t_ddl_heavy before any ddl statement as declare r int; begin "
                                  "execute statement 'select 0%1 from rdb$database' into :r; end^")
                       .arg(Links(2000))),
              QString());
    const QString before = state();
    ExpectRefused(Run(QStringLiteral("create role r_heavy")), {QStringLiteral("trigger T_DDL_HEAVY")});
    EXPECT_EQ(state(), before);
    ExpectRunWithoutAQuestion(QStringLiteral("select 1 from rdb$database"));
  }
  ExpectTheServerAnswers();
}

INSTANTIATE_TEST_SUITE_P(Makers, ServisSqlConsoleUnboundedTest, ::testing::Values(TMaker::Console, TMaker::Isql),
                         MakerName);

// The program's own schema on a server: a select, an insert, an update of
// every column and a delete of every table and view, and a call of every
// procedure and function, each as the administrator would type it, runs
// without a question (its triggers change other tables, whose keys' actions
// come back only when a key changes, and its domains' checks read nothing).
class ServisSqlConsoleOwnSchemaTest : public TServisOwnDatabaseTest {
protected:
  void MakeDatabase() override { MakeAdminDatabase(database_); }
};

TEST_F(ServisSqlConsoleOwnSchemaTest, EverydayStatementsOverTheProgramsOwnSchemaRunWithoutAQuestion) {
  struct TStatement {
    QString Sql;
    // A view that cannot be changed, a routine given no values: the server may refuse it.
    bool ServerMayRefuse = false;
  };
  std::vector<TStatement> statements;
  for (const QVariantList& relation :
       Rows(QStringLiteral("select trim(rdb$relation_name), iif(rdb$view_blr is null, 0, 1) from rdb$relations "
                           "where coalesce(rdb$system_flag, 0) = 0 order by 1"))) {
    const QString name = relation.value(0).toString();
    const bool view = relation.value(1).toInt() == 1;
    QStringList columns, assignments;
    for (const QVariantList& column :
         // A table's stored columns; every column of a view.
         Rows(QStringLiteral("select trim(rf.rdb$field_name) from rdb$relation_fields rf join rdb$fields f on "
                             "f.rdb$field_name = rf.rdb$field_source join rdb$relations r on r.rdb$relation_name = "
                             "rf.rdb$relation_name where rf.rdb$relation_name = :R and (f.rdb$computed_blr is null "
                             "or r.rdb$view_blr is not null) order by rf.rdb$field_position"),
              {{QStringLiteral("R"), name}})) {
      columns << column.value(0).toString();
      assignments << QStringLiteral("%1 = %1").arg(columns.last());
    }
    const QString list = columns.join(QStringLiteral(", "));
    statements.push_back({QStringLiteral("select * from %1").arg(name)});
    statements.push_back({QStringLiteral("insert into %1 (%2) select %2 from %1 where 1 = 0").arg(name, list), view});
    statements.push_back(
        {QStringLiteral("update %1 set %2 where 1 = 0").arg(name, assignments.join(QStringLiteral(", "))), view});
    statements.push_back({QStringLiteral("delete from %1 where 1 = 0").arg(name), view});
  }
  for (const QVariantList& routine : Rows(QStringLiteral(
           "select 'execute procedure ' || trim(p.rdb$procedure_name), (select count(*) from rdb$procedure_parameters "
           "a where a.rdb$procedure_name = p.rdb$procedure_name and a.rdb$parameter_type = 0) from rdb$procedures p "
           "where coalesce(p.rdb$system_flag, 0) = 0 union all select 'select ' || trim(f.rdb$function_name), (select "
           "count(*) - 1 from rdb$function_arguments a where a.rdb$function_name = f.rdb$function_name) from "
           "rdb$functions f where coalesce(f.rdb$system_flag, 0) = 0 order by 1"))) {
    QStringList values;
    for (int value = 0; value < routine.value(1).toInt(); ++value)
      values << QStringLiteral("null");
    QString call = routine.value(0).toString();
    if (!values.isEmpty() || call.startsWith(u"select")) call += QStringLiteral("(%1)").arg(values.join(u','));
    if (call.startsWith(u"select")) call += QStringLiteral(" from rdb$database");
    statements.push_back({call, true});
  }
  ASSERT_GT(statements.size(), 200u);
  for (const TStatement& statement : statements) {
    SCOPED_TRACE(statement.Sql.toStdString());
    const qsizetype requests = dialogs->Requests().size();
    const QString status = Run(statement.Sql);
    for (qsizetype request = requests; request < dialogs->Requests().size(); ++request)
      EXPECT_NE(dialogs->Requests()[request].Buttons, mbYes | mbNo) << dialogs->Requests()[request].Text.toStdString();
    if (statement.ServerMayRefuse && status != consoleStatementDone) {
      EXPECT_TRUE(status.startsWith(consoleStatementFailed)) << status.toStdString();
      EXPECT_FALSE(status.startsWith(consoleStatementTooComplex)) << status.toStdString();
    } else {
      EXPECT_EQ(status, consoleStatementDone);
    }
  }
  ExpectTheServerAnswers();
}

} // namespace
