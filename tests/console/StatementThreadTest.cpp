#include "console/StatementThread.h"
#include "db/DatabaseErrorMessage.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SqlShapes.h"
#include "tests/support/SqlTestRoutines.h"
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <cstdio>
#include <gtest/gtest.h>

// The console's statement runs on a thread and a connection of its own. The
// embedded engine parses and compiles it there, recursing a level for each
// term of a long condition: on a thread of the system's usual 8 MiB stack a
// statement of 90,000 terms overflowed it and the program ended without a
// word. Neither the engine nor a server looks at a stop while it compiles,
// so after a stop the window goes on without a statement that does not let
// go, and the statement's thread ends it.

namespace {

using TEnd = TStatementThread::TEnd;
const QStringList snapshotNoWait{QStringLiteral("concurrency"), QStringLiteral("nowait")};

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
  void SetUp() override { db_ = database_.Connect(); }
  void TearDown() override { TStatementThread::WaitForStatementsLeftRunning(); }

  // Runs the statement to its end; its time is printed.
  TEnd Run(TStatementThread& statement, int terms) {
    QElapsedTimer clock;
    clock.start();
    const TEnd end = statement.Wait();
    std::printf("%d terms: %lld ms\n", terms, static_cast<long long>(clock.elapsed()));
    return end;
  }
  // The users' connections to the database besides this test's own, and
  // the transactions on them (the engine's own attachments not counted).
  int OtherAttachments() { return Count(QStringLiteral("mon$attachments a")); }
  int OtherTransactions() {
    return Count(QStringLiteral("mon$transactions t join mon$attachments a on a.mon$attachment_id = "
                                "t.mon$attachment_id"));
  }
  int Count(const QString& from) {
    return SelectRows(*db_, QStringLiteral("select count(*) from ") + from +
                                QStringLiteral(" where a.mon$system_flag = 0 and "
                                               "a.mon$attachment_id <> current_connection"))[0][0]
        .toInt();
  }

  FreshDatabase database_{FreshDatabase::MakeEmptyDatabase};
  std::unique_ptr<TIBDatabase> db_;
};

TEST_F(StatementThreadTest, AConditionOfNinetyThousandTermsRuns) {
  constexpr int kTerms = 90000;
  const QString sql = ConditionOfTerms(kTerms);
  ASSERT_EQ(sql.size(), 41 + 7 * (kTerms - 1) + 2); // about 630 KB
  TStatementThread statement(*db_, sql, snapshotNoWait);
  ASSERT_EQ(Run(statement, kTerms), TEnd::Done);
  const std::unique_ptr<TIBQuery> rows = statement.TakeRows();
  ASSERT_TRUE(rows);
  // The rows are the window's: its thread's objects, readable after the
  // statement's connection is gone.
  EXPECT_EQ(rows->thread(), QThread::currentThread());
  EXPECT_EQ(rows->FieldByNumber(0).AsInteger(), 0);
  EXPECT_EQ(OtherAttachments(), 0);
}

// Past what the engine compiles into one request, its own limit refuses the
// statement, and the user reads the refusal in Slovak.
TEST_F(StatementThreadTest, AConditionPastTheEnginesLimitIsRefusedInWords) {
  constexpr int kTerms = 150000;
  TStatementThread statement(*db_, ConditionOfTerms(kTerms), snapshotNoWait);
  ASSERT_EQ(Run(statement, kTerms), TEnd::Failed);
  try {
    std::rethrow_exception(statement.Failure());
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
}

// A stop during the compile, which the engine does not look at: with no
// grace the window goes on at once, and once the engine lets go, the
// statement's thread has rolled back and closed its connection, and nothing
// of it stays open.
TEST_F(StatementThreadTest, AStatementThatDoesNotLetGoIsLeftToItsThreadWhichEndsIt) {
  TStatementThread statement(*db_, SqlShapes::JoinOfTables(64), snapshotNoWait);
  QTimer::singleShot(100, [&] { statement.Stop(std::chrono::milliseconds(0)); });
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(statement.Wait(), TEnd::LeftRunning);
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_FALSE(statement.TakeRows());
  EXPECT_EQ(OtherAttachments(), 1);
  TStatementThread::WaitForStatementsLeftRunning();
  std::printf("left running for %lld ms in all\n", static_cast<long long>(clock.elapsed()));
  EXPECT_EQ(OtherTransactions(), 0);
  EXPECT_EQ(OtherAttachments(), 0);
}

// Held for a change of the structure, the statement is prepared (the
// server says what it is) and not run: nothing of it stays, whatever its
// first word; any other statement runs as it would without the hold.
TEST_F(StatementThreadTest, AStatementTheServerTakesAsDdlIsHeldWhenAsked) {
  ASSERT_NO_THROW(ExecCommitted(*db_, QStringLiteral("create sequence g_probe")));
  const auto state = [this] {
    return SelectRows(*db_, QStringLiteral("select gen_id(g_probe, 0), (select count(*) from rdb$roles where "
                                           "rdb$role_name = 'R_PROBE'), (select count(*) from rdb$relations where "
                                           "rdb$relation_name = 'T_PROBE') from rdb$database"))[0];
  };
  const QVariantList before = state();
  const struct {
    const char* sql;
    TEnd end;
  } cases[] = {
      {"create table t_probe (a int)", TEnd::HeldAsDdl}, {"set generator g_probe to 5", TEnd::HeldAsDdl},
      {"create role r_probe", TEnd::HeldAsDdl},          {"grant select on rdb$database to public", TEnd::HeldAsDdl},
      {"select 1 from rdb$database", TEnd::Done},        {"execute block as begin end", TEnd::Done},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    TStatementThread statement(*db_, QString::fromUtf8(c.sql), snapshotNoWait, true);
    EXPECT_EQ(statement.Wait(), c.end);
    EXPECT_EQ(bool(statement.TakeRows()), c.end == TEnd::Done && QByteArray(c.sql).startsWith("select"));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(OtherAttachments(), 0);
  }
  // Without the hold it runs.
  TStatementThread statement(*db_, QStringLiteral("set generator g_probe to 5"), snapshotNoWait);
  EXPECT_EQ(statement.Wait(), TEnd::Done);
  EXPECT_EQ(state().value(0).toInt(), 5);
}

} // namespace
