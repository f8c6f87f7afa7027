#include "db/UnitOfWork.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/SqlTestRoutines.h"
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// Whether a second transaction sees a row the first committed decides
// whether a unit of work restarted it.
class UnitOfWorkTest : public ::testing::Test {
protected:
  void SetUp() override {
    writer = database.Connect();
    reader = database.Connect();
    ExecCommitted(*writer, QStringLiteral("create table t (n integer)"));
  }
  static int CountRows(TIBTransaction& transaction) {
    TIBQuery query;
    query.SetDatabase(transaction.Database());
    query.SetTransaction(&transaction);
    query.SetSQL(QStringLiteral("select count(*) from t"));
    query.Open();
    return query.FieldByNumber(0).AsInteger();
  }
  // The rows of t as another connection sees them now.
  int CommittedRows() {
    TIBTransaction check(reader.get(), TIBTransactionKind::ReadCommitted);
    check.StartTransaction();
    return CountRows(check);
  }
  static void Insert(TIBTransaction& transaction, int n) {
    TIBQuery insert;
    insert.SetDatabase(transaction.Database());
    insert.SetTransaction(&transaction);
    insert.SetSQL(QStringLiteral("insert into t values (:N)"));
    insert.ParamByName(QStringLiteral("N")).SetValue(n);
    insert.ExecSQL();
  }
  // A unit on `transaction` that reads the rows and keeps the transaction.
  int CountInUnit(TIBTransaction& transaction) {
    int rows = -1;
    RunUnitOfWork(
        transaction, [&] { rows = CountRows(transaction); }, nullptr, TWorkEnd::KeepOpen);
    return rows;
  }
  FreshDatabase database;
  std::unique_ptr<TIBDatabase> writer;
  std::unique_ptr<TIBDatabase> reader;
};

TEST_F(UnitOfWorkTest, RestartsSnapshotsAndReusesReadCommitted) {
  TIBTransaction snapshot(reader.get(), TIBTransactionKind::Snapshot);
  EXPECT_EQ(CountInUnit(snapshot), 0); // inactive: just started
  EXPECT_TRUE(snapshot.InTransaction());
  ExecCommitted(*writer, QStringLiteral("insert into t values (1)"));
  EXPECT_EQ(CountRows(snapshot), 0);   // the old snapshot
  EXPECT_EQ(CountInUnit(snapshot), 1); // a fresh one

  TIBTransaction committed(reader.get(), TIBTransactionKind::ReadCommitted);
  TIBQuery open;
  open.SetDatabase(reader.get());
  open.SetTransaction(&committed);
  RunUnitOfWork(
      committed,
      [&] {
        open.SetSQL(QStringLiteral("select n from t"));
        open.Open();
      },
      nullptr, TWorkEnd::KeepOpen);
  ExecCommitted(*writer, QStringLiteral("insert into t values (2)"));
  EXPECT_EQ(CountInUnit(committed), 2); // reused, not restarted: it sees what others committed
  EXPECT_TRUE(open.Active());
}

// How each end and each failure leave the work and the transaction: the rows
// another connection sees afterwards, whether the transaction is still
// active, and what the caller is told.
TEST_F(UnitOfWorkTest, EachEndAndFailureLeaveTheWorkAndTheTransactionAsTheySay) {
  const struct {
    const char* what;
    TWorkEnd end;
    TWorkFailure failure;
    bool fails;
    int committedRows;
    bool active;
  } cases[] = {
      {"committed", TWorkEnd::Commit, TWorkFailure::KeepTransaction, false, 1, false},
      {"kept open for the next read", TWorkEnd::KeepOpen, TWorkFailure::KeepTransaction, false, 0, true},
      {"ended undone", TWorkEnd::Rollback, TWorkFailure::KeepTransaction, false, 0, false},
      {"failed, the context kept", TWorkEnd::Commit, TWorkFailure::KeepTransaction, true, 0, true},
      {"failed, the transaction ended", TWorkEnd::Commit, TWorkFailure::EndTransaction, true, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExecCommitted(*writer, QStringLiteral("delete from t"));
    TIBTransaction transaction(writer.get(), TIBTransactionKind::ReadCommitted);
    const auto work = [&] {
      Insert(transaction, 9);
      if (c.fails) throw EIBError(QStringLiteral("the action failed"));
    };
    if (c.fails)
      EXPECT_THROW(RunUnitOfWork(transaction, work, nullptr, c.end, c.failure), EIBError);
    else
      EXPECT_TRUE(RunUnitOfWork(transaction, work, nullptr, c.end, c.failure));
    EXPECT_EQ(transaction.InTransaction(), c.active);
    if (c.end == TWorkEnd::KeepOpen) {
      EXPECT_EQ(CountRows(transaction), 1); // its own change, not yet committed
    }
    EXPECT_EQ(CommittedRows(), c.committedRows);
  }
}

// The handler hears each error once, after the roll-back; its result ends the
// run, and an error it has no words for (0) is raised again.
TEST_F(UnitOfWorkTest, TheHandlerHearsTheErrorOnceAfterTheRollback) {
  TIBTransaction transaction(writer.get(), TIBTransactionKind::ReadCommitted);
  for (const int answer : {0, 2005}) {
    SCOPED_TRACE(answer);
    QStringList heard;
    const auto handler = [&](const std::exception& error) {
      heard.append(QString::fromUtf8(error.what()));
      EXPECT_EQ(CommittedRows(), 0);
      return answer;
    };
    const auto work = [&] {
      Insert(transaction, 4);
      throw std::runtime_error("refused");
    };
    if (answer == 0) {
      EXPECT_THROW(RunUnitOfWork(transaction, work, handler), std::runtime_error);
    } else {
      const TWorkOutcome outcome = RunUnitOfWork(transaction, work, handler);
      EXPECT_FALSE(outcome);
      EXPECT_EQ(outcome.Reported, answer);
    }
    EXPECT_EQ(heard, QStringList{QStringLiteral("refused")});
    EXPECT_EQ(CommittedRows(), 0);
  }
}

// A work that decides its end once it ran: what it returns is how the unit
// ends.
TEST_F(UnitOfWorkTest, AWorkEndedByItselfEndsAsItReturns) {
  for (const TWorkEnd end : {TWorkEnd::Commit, TWorkEnd::KeepOpen, TWorkEnd::Rollback}) {
    ExecCommitted(*writer, QStringLiteral("delete from t"));
    TIBTransaction transaction(writer.get(), TIBTransactionKind::Snapshot);
    EXPECT_TRUE(RunUnitOfWorkEndedByWork(
        transaction,
        [&] {
          Insert(transaction, 5);
          return end;
        },
        nullptr));
    EXPECT_EQ(transaction.InTransaction(), end == TWorkEnd::KeepOpen) << int(end);
    EXPECT_EQ(CommittedRows(), end == TWorkEnd::Commit ? 1 : 0) << int(end);
  }
}

// A transaction of its own has the kind asked for: a reading one refuses a write.
TEST_F(UnitOfWorkTest, AnOwnTransactionHasTheKindAskedFor) {
  const auto insert = [](TIBQuery& query) {
    query.SetSQL(QStringLiteral("insert into t values (6)"));
    query.ExecSQL();
  };
  EXPECT_TRUE(RunInOwnTransaction(*writer, TIBTransactionKind::ReadCommitted, insert, nullptr));
  EXPECT_EQ(CommittedRows(), 1);
  EXPECT_THROW(RunInOwnTransaction(*writer, TIBTransactionKind::ReadOnlyReadCommitted, insert, nullptr),
               EIBInterBaseError);
  EXPECT_EQ(CommittedRows(), 1);
}

TEST(TransactionKind, ReadCommittedIsTheWordNotATextInTheParameters) {
  EXPECT_FALSE(TIBTransaction(nullptr, TIBTransactionKind::Snapshot).IsReadCommitted());
  EXPECT_TRUE(TIBTransaction(nullptr, TIBTransactionKind::ReadCommitted).IsReadCommitted());
  EXPECT_TRUE(TIBTransaction(nullptr, TIBTransactionKind::ReadOnlyReadCommitted).IsReadCommitted());
  TIBTransaction custom;
  custom.SetParams({QStringLiteral("concurrency"), QStringLiteral("nowait"), QStringLiteral("write")});
  EXPECT_FALSE(custom.IsReadCommitted());
  custom.SetParams({QStringLiteral("read_committed"), QStringLiteral("no_rec_version")});
  EXPECT_TRUE(custom.IsReadCommitted());
}

} // namespace
