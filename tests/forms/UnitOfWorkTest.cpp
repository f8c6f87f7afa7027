/*
 * Tests how RunUnitOfWork runs a piece of work inside the fixture's read-committed transaction.
 * After work that ends normally, it commits by default, leaves the transaction open with
 * TWorkEnd::KeepOpen, or undoes it with TWorkEnd::Rollback. After an error, it rolls back and
 * either returns the handler's result or rethrows an error the handler does not take. SetUp binds
 * the query to the transaction. Groups and Messages then check what was stored and what the user
 * was told.
 */
#include "db/UnitOfWork.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "forms/DatabaseErrorDialog.h"
#include "tests/app/AdminTestSupport.h"
#include <stdexcept>

namespace {

class UnitOfWorkTest : public AdminTest {
protected:
  void SetUp() override {
    AdminTest::SetUp();
    transaction.SetDatabase(db.get());
    query.SetDatabase(db.get());
    query.SetTransaction(&transaction);
    Exec(QStringLiteral("insert into c_clenov (jedin,priezvisko,skolenie_uskutocnene,brigada_vyzadovat) "
                        "values (1,'HORVÁTH',0,0)"));
    // This seeded year (member 1, 2020) is what the error test inserts again, so that the database
    // rejects the work.
    Exec(QStringLiteral("insert into c_clenov_prerusene_roky (jedin,c_clenov,rok) values (1,1,2020)"));
  }
  void Insert(const QString& nazov) {
    query.SetSQL(
        QStringLiteral("insert into c_clenenie_clenov (jedin,nazov) values (gen_id(c_clenenie_clenov_id,1),:N)"));
    query.ParamByName(QStringLiteral("N")).SetValue(nazov);
    query.ExecSQL();
  }
  // list() over no rows gives null, so the isNull checks below mean no group row was kept.
  QVariant Groups() { return Scalar(QStringLiteral("select list(nazov) from c_clenenie_clenov")); }

  TIBTransaction transaction{nullptr, TIBTransactionKind::ReadCommitted};
  TIBQuery query;
};

TEST_F(UnitOfWorkTest, WorkThatRunsThroughIsCommittedOrKeptOpenForTheNextRead) {
  EXPECT_TRUE(RunUnitOfWork(
      transaction, [&] { Insert(QStringLiteral("Seniori")); }, HandleDatabaseError));
  EXPECT_FALSE(transaction.InTransaction());
  EXPECT_EQ(Groups().toString(), QStringLiteral("Seniori"));

  EXPECT_TRUE(RunUnitOfWork(
      transaction,
      [&] {
        query.SetSQL(QStringLiteral("select nazov from c_clenenie_clenov"));
        query.Open();
      },
      HandleDatabaseError, TWorkEnd::KeepOpen));
  // KeepOpen leaves the transaction running, so the opened query can still be read. Its single
  // record is the Seniori row committed above.
  EXPECT_TRUE(transaction.InTransaction());
  EXPECT_EQ(query.RecordCount(), 1);
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(UnitOfWorkTest, AReportedErrorUndoesTheWholeWorkAndGivesTheHandlersResult) {
  const TWorkOutcome outcome = RunUnitOfWork(
      transaction,
      [&] {
        Insert(QStringLiteral("Juniori"));
        query.SetSQL(QStringLiteral("insert into c_clenov_prerusene_roky (jedin,c_clenov,rok) values (2,1,2020)"));
        query.ExecSQL();
      },
      HandleDatabaseError);
  EXPECT_FALSE(outcome);
  // The handler's result, 2005, comes back as the outcome. The outcome counts as false.
  EXPECT_EQ(outcome.Reported, 2005);
  EXPECT_EQ(Messages().size(), 1);
  // Juniori was inserted before the failing statement, yet it is gone: the rollback covers the
  // whole unit.
  EXPECT_TRUE(Groups().isNull());
}

TEST_F(UnitOfWorkTest, AnErrorTheHandlerDoesNotKnowIsRaisedAgainAfterTheRollback) {
  EXPECT_THROW(RunUnitOfWork(
                   transaction,
                   [&] {
                     Insert(QStringLiteral("Ženy"));
                     throw std::runtime_error("stop");
                   },
                   HandleDatabaseError),
               std::runtime_error);
  // The handler showed nothing, because it does not know a std::runtime_error.
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_TRUE(Groups().isNull());

  // A unit that ends undone keeps nothing either, and reports nothing.
  EXPECT_TRUE(RunUnitOfWork(
      transaction, [&] { Insert(QStringLiteral("Deti")); }, HandleDatabaseError, TWorkEnd::Rollback));
  EXPECT_FALSE(transaction.InTransaction());
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_TRUE(Groups().isNull());
}

} // namespace
