// A connection whose link to the server breaks while it holds something for
// the user (an open dialog's mark, a set it stored): made again at the next
// unit of work, it ends the lost attachment where the server still keeps it
// and takes back every holding, in order, before that unit runs; a login
// that may not end the lost attachment takes the mark back once the server
// has let it go, without waiting for the user's next action; an error no
// rule of the server explains is told as the connection lost where the link
// went under it.
#include "db/ConnectionHolding.h"
#include "db/DatabaseErrorCause.h"
#include "db/IBError.h"
#include "db/UncommittedHold.h"
#include "db/UnitOfWork.h"
#include "tests/db/DbTestSupport.h"
#include "tests/support/EventBound.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/TestServer.h"
#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <ibase.h>
#include <iberror.h>

namespace {

// A holding that notes what it was asked to take back, and when.
class TRecordingHolding : public TConnectionHolding {
public:
  TRecordingHolding(TIBDatabase& database, QStringList& order, QString name)
      : TConnectionHolding(database), order_(order), name_(std::move(name)) {}
  bool TakeBack(const QList<qint64>& lost) override {
    order_.append(name_);
    Lost = lost;
    return true;
  }
  QList<qint64> Lost;

private:
  QStringList& order_;
  QString name_;
};

enum class TBreak {
  Cut,    // both ends closed: the server ends the attachment itself
  Silent, // nothing passes and nobody is told: the server keeps the attachment
};

class LostLinkTest : public ::testing::TestWithParam<TBreak> {
protected:
  void SetUp() override {
    VIMEK_REQUIRE_SERVER(found);
    server = *found;
    static int made = 0;
    name =
        server.DatabaseNamed(QStringLiteral("lostlink-%1-%2.fdb").arg(QCoreApplication::applicationPid()).arg(++made));
    Login(admin, name);
    admin.CreateDatabase();
    ExecCommitted(admin, QStringLiteral("create table marks (k integer not null primary key)"));
    plainLogin = QStringLiteral("VIMEK_LOSTLINK_%1").arg(QCoreApplication::applicationPid());
    ExecCommitted(admin, QStringLiteral("create user %1 password 'lostlink'").arg(plainLogin));
    ExecCommitted(admin, QStringLiteral("grant select, insert, delete on marks to %1").arg(plainLogin));
    relay = std::make_unique<TTcpRelay>(server.Server.section(QLatin1Char('/'), 1).toInt());
    ASSERT_NE(relay->Port(), 0);
  }
  void TearDown() override {
    if (server.Database.isEmpty()) return;
    relay.reset(); // the dead links go, and with them the server's attachments
    try {
      ExecCommitted(admin, QStringLiteral("drop user %1").arg(plainLogin));
      EndOthers();
      admin.DropDatabase();
    } catch (const std::exception& error) {
      ADD_FAILURE() << "the test's database stays: " << error.what();
    }
  }
  void Login(TIBDatabase& database, const QString& connection, const QString& user = QString()) const {
    database.SetDatabaseName(connection);
    database.SetUserName(user.isEmpty() ? server.User : user);
    database.SetPassword(user.isEmpty() ? server.Password : QStringLiteral("lostlink"));
  }
  // The workstation whose link breaks: through the relay.
  void Workstation(TIBDatabase& database, const QString& user = QString()) const {
    Login(database, QString(name).replace(server.Server, QStringLiteral("127.0.0.1/%1").arg(relay->Port())), user);
    database.Open();
  }
  // True when another attachment holds the mark `key`: an insert of it is refused.
  bool MarkHeld(int key) {
    try {
      TIBTransaction transaction(&admin, TIBTransactionKind::ReadCommitted);
      TIBQuery query;
      query.SetDatabase(&admin);
      query.SetTransaction(&transaction);
      transaction.StartTransaction();
      query.SetSQL(QStringLiteral("insert into marks (k) values (:K)"));
      query.ParamByName(QStringLiteral("K")).SetValue(key);
      query.ExecSQL();
      transaction.Rollback();
      return false;
    } catch (const EIBInterBaseError&) {
      return true;
    }
  }
  bool Attached(qint64 id) {
    return SelectRows(admin, QStringLiteral("select count(*) from mon$attachments where mon$attachment_id = :ID"),
                      {{QStringLiteral("ID"), id}})
               .value(0)
               .value(0)
               .toInt() > 0;
  }
  void EndOthers() {
    ExecCommitted(admin, QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection "
                                        "and mon$system_flag = 0"));
  }
  // Breaks the workstation's link as `how` says; the workstation's next call
  // finds its connection lost (after a silent link, once the user stopped
  // waiting: the connection ended from this side).
  void Break(TIBDatabase& workstation, TBreak how) {
    if (how == TBreak::Cut) {
      relay->Cut();
    } else {
      relay->Silence();
      workstation.AbortConnection();
    }
    const EIBInterBaseError lost = ServerErrorOf([&] { Read(workstation); });
    EXPECT_EQ(ServerErrorClass(lost), TServerErrorClass::ConnectionLost) << lost.Message().toStdString();
    relay->Restore();
  }
  // A unit of work of the workstation: its connection number.
  static qint64 Read(TIBDatabase& workstation) {
    qint64 id = 0;
    RunInOwnTransaction(
        workstation, TIBTransactionKind::ReadOnlyReadCommitted,
        [&](TIBQuery& query) {
          query.SetSQL(QStringLiteral("select current_connection from rdb$database"));
          query.Open();
          id = query.FieldByNumber(0).AsLargeInt();
          query.Close();
        },
        nullptr);
    return id;
  }

  TTestServer server;
  QString name, plainLogin;
  TIBDatabase admin;
  std::unique_ptr<TTcpRelay> relay;
};

// Whichever way the link broke, the next unit of work runs on a new
// attachment that holds the mark again, the lost one ended; the holdings
// were taken back in the order they were taken, each told the lost
// attachment.
TEST_P(LostLinkTest, TheConnectionMadeAgainHoldsTheMarkAgainBeforeItsFirstUnit) {
  TIBDatabase workstation;
  Workstation(workstation);
  QStringList order;
  TRecordingHolding first(workstation, order, QStringLiteral("first"));
  TUncommittedHold mark(workstation, [](TIBQuery& query) {
    query.SetSQL(QStringLiteral("insert into marks (k) values (1)"));
    query.ExecSQL();
  });
  bool markHeldWhenTold = false;
  mark.SetTakenBack([&] {
    order.append(QStringLiteral("mark"));
    markHeldWhenTold = MarkHeld(1);
  });
  TRecordingHolding last(workstation, order, QStringLiteral("last"));
  const qint64 lostId = workstation.AttachmentId();
  ASSERT_TRUE(MarkHeld(1));

  Break(workstation, GetParam());
  if (GetParam() == TBreak::Silent) {
    EXPECT_TRUE(Attached(lostId)) << "the server keeps an attachment whose link went silent";
    EXPECT_TRUE(MarkHeld(1));
  }
  const qint64 madeAgain = Read(workstation);

  EXPECT_NE(madeAgain, lostId);
  EXPECT_EQ(workstation.AttachmentId(), madeAgain);
  EXPECT_FALSE(Attached(lostId));
  EXPECT_TRUE(MarkHeld(1)) << "held by the connection made again";
  EXPECT_TRUE(markHeldWhenTold);
  EXPECT_EQ(order, (QStringList{QStringLiteral("first"), QStringLiteral("mark"), QStringLiteral("last")}));
  EXPECT_EQ(first.Lost, QList<qint64>{lostId});
  // Taken back once: the next unit takes nothing back again.
  Read(workstation);
  EXPECT_EQ(order.size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Breaks, LostLinkTest, ::testing::Values(TBreak::Cut, TBreak::Silent));

class LostLinkOfPlainLoginTest : public LostLinkTest {};

// A login that is no administrator may not end its own lost attachment,
// which the server keeps with the mark while the link is silent: the mark is
// taken back as soon as the server lets it go, by the connection's watch,
// and the units before it run all the same.
TEST_F(LostLinkOfPlainLoginTest, TakesTheMarkBackOnceTheServerLetsTheLostAttachmentGo) {
  TIBDatabase workstation;
  Workstation(workstation, plainLogin);
  TUncommittedHold mark(workstation, [](TIBQuery& query) {
    query.SetSQL(QStringLiteral("insert into marks (k) values (2)"));
    query.ExecSQL();
  });
  int takenBack = 0;
  mark.SetTakenBack([&] { ++takenBack; });
  const qint64 lostId = workstation.AttachmentId();

  Break(workstation, TBreak::Silent);
  EXPECT_NE(Read(workstation), lostId);
  EXPECT_TRUE(Attached(lostId)) << "not this login's to end";
  EXPECT_EQ(takenBack, 0);
  EXPECT_TRUE(MarkHeld(2)) << "still held by the lost attachment";

  // The server drops the dead attachment (its keepalive, or an
  // administrator); the user does nothing meanwhile.
  ExecCommitted(admin, QStringLiteral("delete from mon$attachments where mon$attachment_id = :ID"),
                {{QStringLiteral("ID"), lostId}});
  EXPECT_TRUE(QTest::qWaitFor([&] { return takenBack == 1; }, kEventBoundMs)) << "not taken back by itself";
  EXPECT_TRUE(MarkHeld(2));
  Read(workstation);
  EXPECT_EQ(takenBack, 1) << "taken back once";
}

class LostLinkWatchedTest : public LostLinkTest {};

// The user does nothing meanwhile: the program's events run, and the
// connection that holds a mark finds the cut link by itself, makes the
// connection again and holds the mark again, before any unit of work; where
// the link stays down (new connections not answered either), it keeps
// trying in the background until the link is back.
TEST_P(LostLinkWatchedTest, TheMarkIsHeldAgainWithoutTheUsersAction) {
  TIBDatabase workstation;
  Workstation(workstation);
  TUncommittedHold mark(workstation, [](TIBQuery& query) {
    query.SetSQL(QStringLiteral("insert into marks (k) values (3)"));
    query.ExecSQL();
  });
  int takenBack = 0;
  mark.SetTakenBack([&] { ++takenBack; });
  const qint64 lostId = workstation.AttachmentId();

  relay->Cut();
  if (GetParam() == TBreak::Silent) {
    relay->Silence();
    ASSERT_TRUE(QTest::qWaitFor([&] { return workstation.Lost(); }, kEventBoundMs)) << "the cut link went unnoticed";
    relay->Restore();
  }
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !workstation.Lost() && workstation.AttachmentId() != lostId; }, kEventBoundMs))
      << "the cut link went unnoticed";
  EXPECT_EQ(takenBack, 1);
  EXPECT_TRUE(MarkHeld(3)) << "held by the connection made again";
  EXPECT_FALSE(Attached(lostId));
}

class UnexplainedErrorTest : public LostLinkTest {};

// A request out of step with the server ("request synchronization error",
// as a link cut in the middle of a call left it) is told as it is while the
// connection stands, and as the connection lost where the link went under
// it, so that the user hears what happened and the connection is made again.
TEST_F(UnexplainedErrorTest, IsToldAsTheConnectionLostOnlyWhereTheLinkWentUnderIt) {
  TIBDatabase workstation;
  Workstation(workstation);
  const auto outOfStep = [] {
    throw EIBInterBaseError(QStringLiteral("request synchronization error"), isc_req_sync, -901, QString(),
                            {isc_req_sync});
  };
  const EIBInterBaseError standing = ServerErrorOf([&] { workstation.ServerCall(outOfStep); });
  EXPECT_TRUE(standing.HasCode(isc_req_sync)) << standing.Message().toStdString();
  EXPECT_FALSE(workstation.Lost());

  relay->Cut();
  const EIBInterBaseError cut = ServerErrorOf([&] { workstation.ServerCall(outOfStep); });
  EXPECT_EQ(ServerErrorClass(cut), TServerErrorClass::ConnectionLost) << cut.Message().toStdString();
  EXPECT_TRUE(workstation.Lost());
}

INSTANTIATE_TEST_SUITE_P(Breaks, LostLinkWatchedTest, ::testing::Values(TBreak::Cut, TBreak::Silent),
                         [](const auto& info) {
                           return info.param == TBreak::Cut ? std::string("CutForAMoment") : std::string("DownAWhile");
                         });

} // namespace
