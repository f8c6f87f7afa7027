// A workstation with an add dialog open (its row written, the row's mark
// held) whose link to the server is cut while the user does nothing: the
// program finds the connection lost by itself, makes it again and holds
// the mark again, so another workstation's start leaves the row; where the
// link stays down a while, it keeps trying without a word to the user.
#include "db/IBDatabase.h"
#include "db/ServerCalls.h"
#include "db/UncommittedHold.h"
#include "forms/AbandonedRows.h"
#include "tests/support/EventBound.h"
#include "tests/support/SqlTestRoutines.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/TestServer.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

const QString kTable = QStringLiteral("T_OPEN_ROWS");

class WatchedConnectionTest : public ::testing::Test {
protected:
  void SetUp() override {
    VIMEK_REQUIRE_SERVER(found);
    server = *found;
    static int made = 0;
    name = server.DatabaseNamed(
        QStringLiteral("vimek-watch-%1-%2.fdb").arg(QCoreApplication::applicationPid()).arg(++made));
    Login(admin, name);
    admin.CreateDatabase();
    ExecCommitted(admin, QStringLiteral("create table t_open_rows (jedin integer not null primary key, "
                                        "saved smallint not null)"));
    ExecCommitted(admin, QStringLiteral("create table temp_rozpracovane (tabulka varchar(31) not null, "
                                        "jedin integer not null, primary key (tabulka, jedin))"));
    RegisterAbandonedRows(kTable, QStringLiteral("saved = 0"));
    relay = std::make_unique<TTcpRelay>(server.Server.section(QLatin1Char('/'), 1).toInt());
    ASSERT_NE(relay->Port(), 0);
    Login(workstation, QString(name).replace(server.Server, QStringLiteral("127.0.0.1/%1").arg(relay->Port())));
    workstation.Open();
    previousWait = SetServerWaitShown(
        [this](const QString&, TServerWaitStage, const std::function<bool()>&, const std::function<bool()>& over) {
          ++waitsShown;
          const QDeadlineTimer bound(kEventBoundMs);
          while (!over() && !bound.hasExpired())
            QThread::msleep(5);
          return false;
        });
  }
  void TearDown() override {
    SetServerWaitShown(previousWait);
    if (server.Database.isEmpty()) return;
    open.reset();
    workstation.Close();
    relay.reset(); // its dead links close, and the server ends their attachments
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
  // The add dialog of row 1: its row written, its mark held on the workstation's connection.
  void OpenDialog() {
    open = HoldOpenRow(workstation, kTable, 1);
    ExecCommitted(admin, QStringLiteral("insert into t_open_rows (jedin, saved) values (1, 0)"));
  }
  // Another workstation's start: the leftover rows no dialog holds, deleted.
  int OtherStart() const {
    TIBDatabase other;
    Login(other, name);
    other.Open();
    return DeleteAbandonedRows(other);
  }
  int Rows() { return SelectRows(admin, QStringLiteral("select count(*) from t_open_rows")).value(0).value(0).toInt(); }
  // The user does nothing: the program's events run until `happened`, within the bound.
  static bool Idle(const std::function<bool()>& happened) { return QTest::qWaitFor(happened, kEventBoundMs); }
  bool MadeAgain(qint64 lostId) const { return !workstation.Lost() && workstation.AttachmentId() != lostId; }

  TTestServer server;
  QString name;
  TIBDatabase admin, workstation;
  std::unique_ptr<TTcpRelay> relay;
  std::unique_ptr<TUncommittedHold> open;
  TServerWaitShown previousWait;
  int waitsShown = 0;
};

// A link cut for a moment (both ends closed, the server rolls the attachment
// back with the mark): made again by the program itself, the mark held again
// before another workstation starts.
TEST_F(WatchedConnectionTest, ALinkCutForAMomentIsMadeAgainWithoutTheUsersAction) {
  OpenDialog();
  const qint64 lostId = workstation.AttachmentId();
  relay->Cut();
  ASSERT_TRUE(Idle([&] { return MadeAgain(lostId); })) << "the cut link went unnoticed";
  EXPECT_EQ(OtherStart(), 0);
  EXPECT_EQ(Rows(), 1) << "the open dialog's row stays";
}

// A link that stays down a while (new connections not answered either):
// the program tries to make it again without showing any wait, and once
// the link is back it holds the mark again by itself.
TEST_F(WatchedConnectionTest, ALinkDownAWhileIsMadeAgainOnceItIsBackWithoutAWord) {
  OpenDialog();
  const qint64 lostId = workstation.AttachmentId();
  relay->Cut();
  relay->Silence();
  ASSERT_TRUE(Idle([&] { return workstation.Lost(); })) << "the cut link went unnoticed";
  EXPECT_EQ(waitsShown, 0) << "a wait shown while the link is down";
  relay->Restore();
  ASSERT_TRUE(Idle([&] { return MadeAgain(lostId); }));
  EXPECT_EQ(OtherStart(), 0);
  EXPECT_EQ(Rows(), 1);
}

} // namespace
