#include "console/StatementThread.h"
#include "db/DatabaseErrorCause.h"
#include "db/DatabaseErrorMessage.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "tests/console/StatementAtTheEngine.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SqlTestRoutines.h"
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>

// The console's statements run one after another on a thread that keeps the
// console's connection. The embedded
// engine parses and compiles the statement there, recursing a level for each
// term of a long condition: on a thread of the system's usual 8 MiB stack a
// statement of 90,000 terms overflowed it and the program ended without a
// word. Neither the engine nor a server looks at a stop while it compiles, so
// after a stop the window goes on without a statement that does not let go,
// and the statement's thread ends it and closes its connection.

namespace {

using namespace std::chrono_literals;
using TEnd = TStatementThread::TEnd;
const QStringList snapshotNoWait{QStringLiteral("concurrency"), QStringLiteral("nowait")};
// About half a minute of work when nothing stops it.
const QString slowCount = QStringLiteral("select count(*) from rdb$types a, rdb$types b, rdb$types c, "
                                         "rdb$character_sets d where d.rdb$character_set_id < 6");
// Far beyond what any stop takes: a stop that does not end the statement
// within it fails the test instead of holding the run.
constexpr std::chrono::milliseconds kStopBound = 2min;

// "select count(*) from rdb$database where 1=0 or 1=0 ...": 7 bytes a term.
QString ConditionOfTerms(int terms) {
  QString sql = QStringLiteral("select count(*) from rdb$database where 1=0");
  sql.reserve(sql.size() + 7 * terms);
  for (int i = 1; i < terms; ++i)
    sql += QStringLiteral(" or 1=0");
  return sql;
}

class StatementThreadTest : public ::testing::Test {
protected:
  void SetUp() override {
    db_ = database_.Connect();
    ExecCommitted(*db_, QStringLiteral("create table t_probe (a int)"));
  }
  void TearDown() override { EndStatementsLeftRunning(); }

  // A connection of the console's kind: the database's, with its login.
  std::unique_ptr<TIBDatabase> Connection() {
    auto connection = std::make_unique<TIBDatabase>();
    connection->SetDatabaseName(db_->DatabaseName());
    connection->SetUserName(db_->UserName());
    connection->SetPassword(db_->Password());
    connection->Open();
    return connection;
  }
  // Runs the statement to its end; its time is printed.
  TEnd Run(TStatementThread& statements, const QString& sql, int terms) {
    QElapsedTimer clock;
    clock.start();
    const TEnd end = statements.Run(sql, snapshotNoWait);
    std::printf("%d terms: %lld ms\n", terms, static_cast<long long>(clock.elapsed()));
    return end;
  }
  int ProbeRows() { return SelectRows(*db_, QStringLiteral("select count(*) from t_probe"))[0][0].toInt(); }

  FreshDatabase database_{FreshDatabase::MakeEmptyDatabase};
  std::unique_ptr<TIBDatabase> db_;
};

TEST_F(StatementThreadTest, AConditionOfNinetyThousandTermsRuns) {
  constexpr int kTerms = 90000;
  const QString sql = ConditionOfTerms(kTerms);
  ASSERT_EQ(sql.size(), 41 + 7 * (kTerms - 1) + 2); // about 630 KB
  auto statements = std::make_unique<TStatementThread>(Connection());
  ASSERT_EQ(Run(*statements, sql, kTerms), TEnd::Done);
  const std::unique_ptr<TIBQuery> rows = statements->TakeRows();
  ASSERT_TRUE(rows);
  // The rows are the window's: its thread's objects, readable without the
  // statement's connection.
  EXPECT_EQ(rows->thread(), QThread::currentThread());
  EXPECT_EQ(rows->FieldByNumber(0).AsInteger(), 0);
  // The connection stays for the next statement, nothing of this one open
  // on it; it goes with the thread.
  EXPECT_TRUE(statements->Usable());
  EXPECT_EQ(ConsoleAttachments(*db_), 1);
  EXPECT_EQ(ConsoleTransactions(*db_), 0);
  statements.reset();
  EXPECT_EQ(rows->FieldByNumber(0).AsInteger(), 0);
  EXPECT_EQ(ConsoleAttachments(*db_), 0);
}

// Past what the engine compiles into one request, its own limit refuses the
// statement, and the user reads the refusal in Slovak.
TEST_F(StatementThreadTest, AConditionPastTheEnginesLimitIsRefusedInWords) {
  constexpr int kTerms = 150000;
  TStatementThread statements(Connection());
  ASSERT_EQ(Run(statements, ConditionOfTerms(kTerms), kTerms), TEnd::Failed);
  try {
    std::rethrow_exception(statements.Failure());
  } catch (const EIBInterBaseError& error) {
    EXPECT_EQ(error.IBErrorCode(), IBErrorCodes::WordedByEngine) << error.Message().toStdString();
    EXPECT_TRUE(error.Message().contains(QStringLiteral("request size limit exceeded")))
        << error.Message().toStdString();
    const TDatabaseErrorMessage message = DatabaseErrorMessage(error);
    EXPECT_EQ(message.Kind, TDatabaseErrorKind::StatementTooComplex);
    ASSERT_EQ(message.Notices.size(), 1);
    EXPECT_TRUE(
        message.Notices[0].Text.startsWith(QStringLiteral("Príkaz SQL je pre databázový server príliš zložitý")))
        << message.Notices[0].Text.toStdString();
  }
  // A refused statement leaves its connection working.
  EXPECT_TRUE(statements.Usable());
}

// A stop the engine does not take: with no grace the window goes on at once,
// and once the engine lets go, the statement's thread has rolled it back and
// closed its connection, and nothing of it stays. The statement is held at
// the engine until the window has gone on, so that it cannot end first.
TEST_F(StatementThreadTest, AStatementThatDoesNotLetGoIsLeftToItsThreadWhichEndsIt) {
  TStatementThread* running = nullptr;
  TStatementAtTheEngine atTheEngine([&] { running->Stop(0ms); }, TStatementAtTheEngine::THold::UntilReleased);
  TStatementThread statements(Connection());
  running = &statements;
  EXPECT_EQ(statements.Run(QStringLiteral("insert into t_probe values (1)"), snapshotNoWait), TEnd::LeftRunning);
  EXPECT_TRUE(atTheEngine.Arrived());
  EXPECT_FALSE(statements.TakeRows());
  // The thread and its connection stay with the statement: the next one
  // needs others.
  EXPECT_FALSE(statements.Usable());
  EXPECT_EQ(ConsoleAttachments(*db_), 1);
  atTheEngine.Release();
  TStatementThread::WaitForStatementsLeftRunning();
  EXPECT_EQ(ProbeRows(), 0);
  EXPECT_EQ(ConsoleTransactions(*db_), 0);
  EXPECT_EQ(ConsoleAttachments(*db_), 0);
}

// A statement stopped while it runs is cancelled on its connection, which
// stays: the next statement runs on it, and the stop reaches nothing of it.
TEST_F(StatementThreadTest, AStoppedStatementLeavesItsConnectionToTheNext) {
  TStatementThread statements(Connection());
  // Each statement to stop, stopped as it goes to the engine.
  bool stopping = true;
  TStatementAtTheEngine atTheEngine([&] {
    if (stopping) statements.Stop(kStopBound);
  });
  for (const QString& stopped :
       {slowCount, QStringLiteral("execute block as declare i int = 0; begin insert into t_probe values (1); "
                                  "while (i < 2000000000) do i = i + 1; end")}) {
    SCOPED_TRACE(stopped.toStdString());
    EXPECT_EQ(statements.Run(stopped, snapshotNoWait), TEnd::Stopped);
    ASSERT_TRUE(statements.Usable());
    EXPECT_EQ(ProbeRows(), 0);
  }
  stopping = false;
  ASSERT_EQ(statements.Run(QStringLiteral("select 7 from rdb$database"), snapshotNoWait), TEnd::Done);
  EXPECT_EQ(statements.TakeRows()->FieldByNumber(0).AsInteger(), 7);
  EXPECT_TRUE(statements.Usable());
  EXPECT_EQ(ConsoleAttachments(*db_), 1);
  EXPECT_EQ(ConsoleTransactions(*db_), 0);
}

// A connection ended under its statement (the server stopped, or another
// attachment ended it) fails the statement as a lost connection, and the
// thread goes with it: the next statement needs a new connection.
TEST_F(StatementThreadTest, AConnectionLostUnderItsStatementLeavesTheThreadUnusable) {
  std::unique_ptr<TStatementAtTheEngine> atTheEngine;
  atTheEngine = std::make_unique<TStatementAtTheEngine>(
      [&] {
        ExecCommitted(*db_, QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection "
                                           "and mon$system_flag = 0"));
        atTheEngine->Release();
      },
      TStatementAtTheEngine::THold::UntilReleased);
  TStatementThread statements(Connection());
  ASSERT_EQ(statements.Run(QStringLiteral("insert into t_probe values (1)"), snapshotNoWait), TEnd::Failed);
  try {
    std::rethrow_exception(statements.Failure());
  } catch (const std::exception& error) {
    EXPECT_EQ(DatabaseErrorCause(error), TDatabaseErrorCause::ServerGone) << error.what();
  }
  EXPECT_FALSE(statements.Usable());
  EXPECT_EQ(ConsoleAttachments(*db_), 0);
  EXPECT_EQ(ProbeRows(), 0);
}

// Held for a change of the structure, the statement is prepared (the
// server says what it is) and not run: nothing of it stays, whatever its
// first word; any other statement runs as it would without the hold. All run
// on one thread and its connection, one after another.
TEST_F(StatementThreadTest, AStatementTheServerTakesAsDdlIsHeldWhenAsked) {
  ASSERT_NO_THROW(ExecCommitted(*db_, QStringLiteral("create sequence g_probe")));
  const auto state = [this] {
    return SelectRows(*db_, QStringLiteral("select gen_id(g_probe, 0), (select count(*) from rdb$roles where "
                                           "rdb$role_name = 'R_PROBE'), (select count(*) from rdb$relations where "
                                           "rdb$relation_name = 'T_HELD') from rdb$database"))[0];
  };
  const QVariantList before = state();
  const struct {
    const char* sql;
    TEnd end;
  } cases[] = {
      {"create table t_held (a int)", TEnd::HeldAsDdl}, {"set generator g_probe to 5", TEnd::HeldAsDdl},
      {"create role r_probe", TEnd::HeldAsDdl},         {"grant select on rdb$database to public", TEnd::HeldAsDdl},
      {"select 1 from rdb$database", TEnd::Done},       {"execute block as begin end", TEnd::Done},
  };
  TStatementThread statements(Connection());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(statements.Run(QString::fromUtf8(c.sql), snapshotNoWait, true), c.end);
    EXPECT_EQ(bool(statements.TakeRows()), c.end == TEnd::Done && QByteArray(c.sql).startsWith("select"));
    ASSERT_TRUE(statements.Usable());
    EXPECT_EQ(state(), before);
    EXPECT_EQ(ConsoleTransactions(*db_), 0);
  }
  // Without the hold it runs.
  EXPECT_EQ(statements.Run(QStringLiteral("set generator g_probe to 5"), snapshotNoWait), TEnd::Done);
  EXPECT_EQ(state().value(0).toInt(), 5);
}

} // namespace
