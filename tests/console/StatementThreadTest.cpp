#include "console/StatementThread.h"
#include "db/DatabaseErrorMessage.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QElapsedTimer>
#include <cstdio>
#include <gtest/gtest.h>

// The console's statement runs on a thread of its own. The embedded engine
// parses and compiles it there, recursing a level for each term of a long
// condition: on a thread of the system's usual 8 MiB stack a statement of
// 90,000 terms overflowed it and the program ended without a word.

namespace {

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
    transaction_ = std::make_unique<TIBTransaction>(db_.get(), TIBTransactionKind::ReadCommitted);
    query_.SetDatabase(db_.get());
    query_.SetTransaction(transaction_.get());
    query_.SetClientCallRunner(RunOnStatementThread);
    transaction_->StartTransaction();
  }
  void TearDown() override {
    query_.Close();
    if (transaction_->InTransaction()) transaction_->Rollback();
  }
  // Opens the statement on the statement thread; its time is printed.
  void Open(const QString& sql, int terms) {
    QElapsedTimer clock;
    clock.start();
    query_.SetSQL(sql);
    struct TPrint {
      QElapsedTimer& clock;
      int terms;
      ~TPrint() { std::printf("%d terms: %lld ms\n", terms, static_cast<long long>(clock.elapsed())); }
    } print{clock, terms};
    query_.Open();
  }

  FreshDatabase database_{FreshDatabase::MakeEmptyDatabase};
  std::unique_ptr<TIBDatabase> db_;
  std::unique_ptr<TIBTransaction> transaction_;
  TIBQuery query_;
};

TEST_F(StatementThreadTest, AConditionOfNinetyThousandTermsRuns) {
  constexpr int kTerms = 90000;
  const QString sql = ConditionOfTerms(kTerms);
  ASSERT_EQ(sql.size(), 41 + 7 * (kTerms - 1) + 2); // about 630 KB
  Open(sql, kTerms);
  ASSERT_TRUE(query_.Active());
  EXPECT_EQ(query_.FieldByNumber(0).AsInteger(), 0);
}

// Past what the engine compiles into one request, its own limit refuses the
// statement, and the user reads the refusal in Slovak.
TEST_F(StatementThreadTest, AConditionPastTheEnginesLimitIsRefusedInWords) {
  constexpr int kTerms = 150000;
  try {
    Open(ConditionOfTerms(kTerms), kTerms);
    FAIL() << "the engine accepted " << kTerms << " terms";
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

} // namespace
