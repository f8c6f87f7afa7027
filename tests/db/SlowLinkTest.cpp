// A workstation whose link to the server is slow: the connection made again
// after a cut shows its wait as every call does, and a long read whose rows
// keep coming says that the server answers and the work goes on.
#include "db/DatabaseErrorCause.h"
#include "db/ServerCalls.h"
#include "db/UnitOfWork.h"
#include "tests/db/DbTestSupport.h"
#include "tests/support/EventBound.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/TestServer.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>

namespace {

using namespace std::chrono_literals;

class SlowLinkTest : public ::testing::Test {
protected:
  void SetUp() override {
    VIMEK_REQUIRE_SERVER(found);
    server = *found;
    static int made = 0;
    name =
        server.DatabaseNamed(QStringLiteral("slowlink-%1-%2.fdb").arg(QCoreApplication::applicationPid()).arg(++made));
    Login(admin, name);
    admin.CreateDatabase();
    relay = std::make_unique<TTcpRelay>(server.Server.section(QLatin1Char('/'), 1).toInt());
    ASSERT_NE(relay->Port(), 0);
    Login(workstation, QString(name).replace(server.Server, QStringLiteral("127.0.0.1/%1").arg(relay->Port())));
    workstation.Open();
    previous = SetServerWaitShown([this](const QString&, TServerWaitStage stage, const std::function<bool()>& answering,
                                         const std::function<bool()>& over) {
      Wait wait{stage, false};
      const QDeadlineTimer bound(kEventBoundMs);
      while (!over() && !bound.hasExpired()) {
        wait.answeredWhileShown = wait.answeredWhileShown || answering();
        QThread::msleep(5);
      }
      waits.append(wait);
      return false;
    });
  }
  void TearDown() override {
    SetServerWaitShown(previous);
    if (server.Database.isEmpty()) return;
    workstation.Close();
    relay.reset();
    try {
      ExecCommitted(admin, QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection "
                                          "and mon$system_flag = 0"));
      admin.DropDatabase();
    } catch (const std::exception& error) {
      ADD_FAILURE() << "the test's database stays: " << error.what();
    }
  }
  void Login(TIBDatabase& database, const QString& connection) const {
    database.SetDatabaseName(connection);
    database.SetUserName(server.User);
    database.SetPassword(server.Password);
  }
  // A unit of work of the workstation reading `sql`: the rows it read.
  int Read(const QString& sql) {
    int rows = 0;
    RunInOwnTransaction(
        workstation, TIBTransactionKind::ReadOnlyReadCommitted,
        [&](TIBQuery& query) {
          query.SetSQL(sql);
          query.Open();
          rows = query.RecordCount();
          query.Close();
        },
        nullptr);
    return rows;
  }

  struct Wait {
    TServerWaitStage stage;
    bool answeredWhileShown;
  };
  TTestServer server;
  QString name;
  TIBDatabase admin, workstation;
  std::unique_ptr<TTcpRelay> relay;
  TServerWaitShown previous;
  QList<Wait> waits;
};

// The attach after a cut takes several exchanges with the server, each slow:
// the user sees the wait, with Storno, as with any call.
TEST_F(SlowLinkTest, TheConnectionMadeAgainOverASlowLinkShowsItsWait) {
  relay->Cut();
  EXPECT_THROW(Read(QStringLiteral("select 1 from rdb$database")), EIBInterBaseError);
  relay->SetDelay(200ms);
  EXPECT_EQ(Read(QStringLiteral("select 1 from rdb$database")), 1);
  ASSERT_FALSE(waits.isEmpty()) << "the slow attach held the window without a word";
}

// Rows that keep coming over a slow link: the wait says that the server
// answers and the work goes on, not that it does not answer.
TEST_F(SlowLinkTest, ALongReadWhoseRowsComeSaysTheServerAnswers) {
  relay->SetDelay(50ms);
  EXPECT_EQ(Read(QStringLiteral("select lpad('', 200, 'x') from rdb$types a cross join (select first 30 1 as n from "
                                "rdb$types) b")),
            SelectRows(admin, QStringLiteral("select count(*) * 30 from rdb$types")).value(0).value(0).toInt());
  ASSERT_FALSE(waits.isEmpty()) << "the slow read showed no wait";
  EXPECT_TRUE(waits.last().answeredWhileShown);
  EXPECT_EQ(waits.last().stage, TServerWaitStage::Answer);
}

} // namespace
