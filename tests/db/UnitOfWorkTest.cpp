#include "db/UnitOfWork.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/SqlTestRoutines.h"
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// Whether a second transaction sees a row the first committed decides
// whether BeginTransaction restarted it.
class BeginTransactionTest : public ::testing::Test {
protected:
  void SetUp() override {
    writer = database.Connect();
    reader = database.Connect();
    ExecCommitted(*writer, QStringLiteral("create table t (n integer)"));
  }
  int CountRows(TIBTransaction& transaction) {
    TIBQuery query;
    query.SetDatabase(reader.get());
    query.SetTransaction(&transaction);
    query.SetSQL(QStringLiteral("select count(*) from t"));
    query.Open();
    return query.FieldByNumber(0).AsInteger();
  }
  FreshDatabase database;
  std::unique_ptr<TIBDatabase> writer;
  std::unique_ptr<TIBDatabase> reader;
};

TEST_F(BeginTransactionTest, RestartsSnapshotsAndReusesReadCommitted) {
  TIBTransaction snapshot(reader.get(), TIBTransactionKind::Snapshot);
  BeginTransaction(snapshot); // inactive: just started
  EXPECT_TRUE(snapshot.InTransaction());
  EXPECT_EQ(CountRows(snapshot), 0);
  ExecCommitted(*writer, QStringLiteral("insert into t values (1)"));
  EXPECT_EQ(CountRows(snapshot), 0); // the old snapshot
  BeginTransaction(snapshot);
  EXPECT_EQ(CountRows(snapshot), 1); // a fresh one

  TIBTransaction committed(reader.get(), TIBTransactionKind::ReadCommitted);
  BeginTransaction(committed);
  TIBQuery open;
  open.SetDatabase(reader.get());
  open.SetTransaction(&committed);
  open.SetSQL(QStringLiteral("select n from t"));
  open.Open();
  BeginTransaction(committed); // reused, not restarted: its query stays readable
  EXPECT_TRUE(committed.InTransaction());
  ExecCommitted(*writer, QStringLiteral("insert into t values (2)"));
  EXPECT_EQ(CountRows(committed), 2);
}

TEST_F(BeginTransactionTest, RollbackIfActiveUndoesAndKeepsTheContext) {
  TIBTransaction transaction(writer.get(), TIBTransactionKind::ReadCommitted);
  RollbackIfActive(transaction); // inactive: nothing started
  EXPECT_FALSE(transaction.InTransaction());
  transaction.StartTransaction();
  TIBQuery insert;
  insert.SetDatabase(writer.get());
  insert.SetTransaction(&transaction);
  insert.SetSQL(QStringLiteral("insert into t values (7)"));
  insert.ExecSQL();
  RollbackIfActive(transaction);
  EXPECT_TRUE(transaction.InTransaction());
  TIBTransaction check(reader.get(), TIBTransactionKind::ReadCommitted);
  check.StartTransaction();
  EXPECT_EQ(CountRows(check), 0);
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

// A unit left by an error undoes its work; one made to end its transaction
// on failure leaves no transaction behind, the others keep theirs for reading.
TEST_F(BeginTransactionTest, AUnitLeftByAnErrorUndoesItsWork) {
  for (const bool endOnFailure : {false, true}) {
    TIBTransaction transaction(writer.get(), TIBTransactionKind::ReadCommitted);
    try {
      TUnitOfWork unit(transaction, endOnFailure);
      TIBQuery insert;
      insert.SetDatabase(writer.get());
      insert.SetTransaction(&transaction);
      insert.SetSQL(QStringLiteral("insert into t values (9)"));
      insert.ExecSQL();
      throw std::runtime_error("the action failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(transaction.InTransaction(), !endOnFailure);
    TIBTransaction check(reader.get(), TIBTransactionKind::ReadCommitted);
    check.StartTransaction();
    EXPECT_EQ(CountRows(check), 0) << "endOnFailure " << endOnFailure;
  }
  TIBTransaction transaction(writer.get(), TIBTransactionKind::Snapshot);
  {
    TUnitOfWork unit(transaction);
    ExecCommitted(*writer, QStringLiteral("insert into t values (3)"));
    unit.Rollback();
  }
  EXPECT_FALSE(transaction.InTransaction());
}

} // namespace
