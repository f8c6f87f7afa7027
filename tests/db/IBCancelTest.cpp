#include "core/ProgramThread.h"
#include "db/DatabaseErrorCause.h"
#include "db/FbClient.h"
#include "db/IBError.h"
#include "tests/db/DbTestSupport.h"
#include <atomic>
#include <chrono>
#include <thread>

// A statement stopped from another thread than the one running it, as the
// SQL console stops one: the run fails with the stop's code, its work is
// undone, and the connection goes on working.

namespace {

using namespace std::chrono_literals;

// About half a minute of work when nothing stops it.
const QString slowCount = QStringLiteral("select count(*) from rdb$types a, rdb$types b, rdb$types c, "
                                         "rdb$character_sets d where d.rdb$character_set_id < 6");
// A change first, then a loop long enough to be stopped in.
const QString slowChange = QStringLiteral("execute block as declare i integer = 0; begin "
                                          "update t_parent set nazov = 'zmenené' where id = 1; "
                                          "while (i < 2000000000) do i = i + 1; end");

class IBCancelTest : public DbTest {
protected:
  // Runs the prepared statement on another thread and stops it from this one
  // until it ends; returns the class of the error it ended with (None for no
  // error, Other for one not the server's). Each statement runs for minutes
  // unless stopped.
  struct TStoppedRun {
    TServerErrorClass Class = TServerErrorClass::None;
  };
  TStoppedRun RunStopped(TIBQuery& query, bool rows) {
    TStoppedRun run;
    std::atomic<bool> started = false, ended = false;
    std::thread worker([&] {
      started = true;
      try {
        if (rows)
          query.Open();
        else
          query.ExecSQL();
      } catch (const EIBInterBaseError& error) {
        run.Class = ServerErrorClass(error);
      } catch (...) {
        run.Class = TServerErrorClass::Other;
      }
      ended = true;
    });
    // Again until it ends: a stop may come before the server has begun.
    while (!ended) {
      if (started) db->CancelOperation();
      std::this_thread::sleep_for(20ms);
    }
    worker.join();
    return run;
  }
};

TEST_F(IBCancelTest, AStatementStoppedFromAnotherThreadFailsAndItsWorkIsUndone) {
  Exec(QStringLiteral("insert into t_parent (id, nazov) values (1, 'pôvodné')"));
  const struct {
    const QString& sql;
    bool rows;
  } cases[] = {{slowCount, true}, {slowChange, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql.toStdString());
    tr->StartTransaction();
    TIBQuery query;
    query.SetDatabase(db.get());
    query.SetTransaction(tr.get());
    query.SetSQL(c.sql);
    query.Prepare();
    const TStoppedRun run = RunStopped(query, c.rows);
    EXPECT_EQ(run.Class, TServerErrorClass::Cancelled);
    EXPECT_FALSE(query.Active());
    tr->Rollback();
    // The connection goes on, and the change before the stop is gone.
    EXPECT_EQ(Scalar(QStringLiteral("select nazov from t_parent where id = 1")).toString(), QStringLiteral("pôvodné"));
  }
}

// The engine takes no stop while it compiles a statement; it answers the
// connection's next call with it. When that call is the roll-back of the
// stopped statement's transaction (the stop came as the statement ended),
// the transaction is undone all the same, not left open on the connection.
TEST_F(IBCancelTest, AStopLeftForTheRollBackStillLetsTheTransactionRollBack) {
  tr->StartTransaction();
  Firebird::IAttachment* attachment = db->Attachment();
  Firebird::ITransaction* transaction = tr->Handle();
  // A sum of 12,000 terms: compiled for a second or more, recursing deeper
  // than a thread of the system's usual stack goes. Prepared bare, so that
  // no call of the statement's own takes the stop.
  const QByteArray sql = "select 0" + QByteArray("+1").repeated(12000) + " from rdb$database";
  Firebird::IStatement* statement = nullptr;
  std::atomic<bool> started = false, ended = false;
  TProgramThread compile("test-compile", [&] {
    started = true;
    FbClient::TStatus status;
    statement = attachment->prepare(&status, transaction, unsigned(sql.size()), sql.constData(), SQL_DIALECT_V6, 0);
    ended = true;
  });
  while (!ended) {
    if (started) db->CancelOperation();
    std::this_thread::sleep_for(20ms);
  }
  compile.Join();
  EXPECT_NO_THROW(tr->Rollback());
  EXPECT_FALSE(tr->InTransaction());
  if (statement) statement->release();
  // Only the transaction of this count is open on the connection.
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from mon$transactions where mon$attachment_id = "
                                  "current_connection"))
                .toInt(),
            1);
}

// A stop that finds nothing running must not stop the next statement.
TEST_F(IBCancelTest, AStopThatFindsNothingRunningChangesNothing) {
  db->CancelOperation();
  EXPECT_EQ(Scalar(QStringLiteral("select 1 from rdb$database")).toInt(), 1);
}

} // namespace
