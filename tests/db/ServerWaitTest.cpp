// Calls made on the window's thread on a server that stops answering (its
// process stopped, as a hung server computer or a cut network): each shows
// its wait naming the server and ends when the user stops it, what it began
// undone; a user who waits has the work done once the server answers again;
// and the connection is made anew at the next unit of work.
#include "core/ProgramThread.h"
#include "db/DatabaseErrorCause.h"
#include "db/DatabaseErrorMessage.h"
#include "db/IBServices.h"
#include "db/ServerCalls.h"
#include "db/UnitOfWork.h"
#include "tests/db/DbTestSupport.h"
#include "tests/support/EventBound.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/TestServer.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <atomic>

namespace {

using Stage = TServerWaitStage;
using Class = TServerErrorClass;

// What the user does when a wait shows.
enum class TUser {
  StopsTwice, // Storno, and Storno again once the stop shows: the connection ended at once
  StopsOnce,  // Storno, then waits while the server is asked to stop
  Waits,      // the server goes on meanwhile; the user waits for the message to close itself
};

// One server for the suite, each test on a database of its own there.
class ServerWaitTest : public ::testing::Test {
protected:
  static void TearDownTestSuite() { shared.reset(); }
  void SetUp() override {
    VIMEK_REQUIRE_SERVER(run); // where server tests run, the server package is there
    if (!shared) {
      shared = std::make_unique<TPrivateServer>();
      ASSERT_TRUE(shared->Start()) << shared->Error().toStdString();
    }
    ASSERT_TRUE(shared->Answers());
    fileName = QStringLiteral("wait-%1.fdb").arg(++made);
    Login(db);
    db.CreateDatabase();
    // No synchronous writes: each commit of the test would wait for the disk.
    TIBServices services;
    services.SetServerOf(db.DatabaseName());
    services.SetPassword(Server().Password());
    services.SetWriteMode(Server().Folder() + QLatin1Char('/') + fileName, false);
    ExecCommitted(db, QStringLiteral("create table t_rows (id integer not null primary key, note blob sub_type text, "
                                     "amount integer)"));
    ExecCommitted(db, QStringLiteral("insert into t_rows values (1, 'pôvodná', 10)"));
    previous = SetServerWaitShown([this](const QString& at, Stage stage, const std::function<bool()>&,
                                         const std::function<bool()>& over) { return Shown(at, stage, over); });
  }
  void TearDown() override {
    SetServerWaitShown(previous);
    if (!shared) return;
    Server().Resume();
    // The database goes with the test; the connections its calls left or
    // ended are gone first.
    try {
      db.Close();
      db.Open();
      WaitForOthersGone();
      db.DropDatabase();
    } catch (const std::exception& error) {
      ADD_FAILURE() << "the test's database stays: " << error.what();
    }
  }

  static TPrivateServer& Server() { return *shared; }
  void Login(TIBDatabase& database) const {
    database.SetDatabaseName(Server().DatabaseNamed(fileName));
    database.SetUserName(QStringLiteral("SYSDBA"));
    database.SetPassword(Server().Password());
  }

  // Runs `call` on this thread, the window's, with the server stopped
  // (before it, or by the call itself, which then clears `pauseAwaited`),
  // and lets the server go on once it has ended. A call that waits for the
  // stopped server without showing it is let go after the event bound, the
  // server resumed, and fails the test.
  std::exception_ptr RunStopped(const std::function<void()>& call, bool stoppedByCall = false) {
    waits.clear();
    acting = true;
    pauseAwaited = stoppedByCall;
    const auto resumed = qScopeGuard([this] { acting = pauseAwaited = false; });
    if (!stoppedByCall) EXPECT_TRUE(Server().Pause());
    std::atomic<bool> done = false, resumedFirst = false;
    TProgramThread watch("test-watch", [&] {
      const QDeadlineTimer bound(kEventBoundMs);
      while (!done && !bound.hasExpired())
        QThread::msleep(20);
      resumedFirst = !done;
      Server().Resume();
    });
    std::exception_ptr failure;
    try {
      call();
    } catch (...) {
      failure = std::current_exception();
    }
    done = true;
    watch.Join();
    EXPECT_FALSE(resumedFirst) << "the call waited for the stopped server without a word";
    return failure;
  }

  // The shown wait of the call under test: noted, and answered as the user
  // does; any other (a busy machine slow to attach, a wait before the call
  // stopped the server: a wait begins on this thread only once the one
  // before has ended) waited out.
  bool Shown(const QString& at, Stage stage, const std::function<bool()>& over) {
    EXPECT_EQ(at, Server().Server());
    if (!acting || pauseAwaited) return !Until(over);
    waits.append(stage);
    switch (user) {
    case TUser::StopsTwice:
      return true;
    case TUser::StopsOnce:
      if (stage == Stage::Answer) return true;
      return !Until(over);
    case TUser::Waits:
      Server().Resume();
      return !Until(over);
    }
    return true;
  }
  // Waits, with the event bound, for the wait to be over; false (the user
  // stops it then) when it never is.
  static bool Until(const std::function<bool()>& over) {
    const QDeadlineTimer bound(kEventBoundMs);
    while (!over()) {
      if (bound.hasExpired()) {
        ADD_FAILURE() << "the wait never ended";
        return false;
      }
      QThread::msleep(10);
    }
    return true;
  }

  QVariantList Row() { return SelectRows(db, QStringLiteral("select note, amount from t_rows where id = 1")).value(0); }
  // Waits until the server has ended every other attachment (those the
  // test's calls left or ended, which the server drops once it goes on):
  // until then their transactions hold the row.
  void WaitForOthersGone() {
    WaitForLeftServerCalls();
    const QString others = QStringLiteral("select count(*) from mon$attachments where mon$attachment_id <> "
                                          "current_connection and mon$system_flag = 0");
    const QDeadlineTimer bound(kEventBoundMs);
    int count = 0;
    while ((count = SelectRows(db, others).value(0).value(0).toInt()) != 0 && !bound.hasExpired())
      QThread::msleep(20);
    EXPECT_EQ(count, 0);
  }

  static inline std::unique_ptr<TPrivateServer> shared;
  static inline int made = 0;
  QString fileName;
  TIBDatabase db;
  TUser user = TUser::StopsTwice;
  // The user answers the waits as `user` says (else waits them out), once
  // the server is stopped.
  bool acting = false, pauseAwaited = false;
  QList<Stage> waits;
  TServerWaitShown previous;
};

// The error a call raised, as a server's error; a failure when it raised
// none or another.
EIBInterBaseError ServerError(const std::exception_ptr& failure) {
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const EIBInterBaseError& error) {
    return error;
  } catch (const std::exception& error) {
    ADD_FAILURE() << "not a server's error: " << error.what();
  }
  if (!failure) ADD_FAILURE() << "the call raised nothing";
  return EIBInterBaseError(QString(), 0, 0, QString(), {});
}

// Every kind of call a connection or the service manager makes waits for the
// stopped server with a word and ends on Storno: a call on the connection
// (Storno, the server asked to stop, which it cannot, Storno again) as a
// connection ended here; an attach and a service's call, which nothing
// stops, left to end by themselves. Nothing it began is kept.
TEST_F(ServerWaitTest, EveryCallOnAStoppedServerShowsItsWaitAndEndsOnStorno) {
  TIBTransaction transaction(&db, TIBTransactionKind::ReadCommitted);
  TIBQuery query;
  query.SetDatabase(&db);
  query.SetTransaction(&transaction);
  TIBDatabase second;
  Login(second);
  // A service whose output stops coming: the server stopped at its first line.
  const auto service = [&] {
    TIBServices services;
    services.SetServerOf(db.DatabaseName());
    services.SetPassword(Server().Password());
    services.SetLineHandler([&](const QString&) {
      if (pauseAwaited) pauseAwaited = !Server().Pause();
    });
    services.Statistics(Server().Folder() + QLatin1Char('/') + fileName);
  };
  const auto change = [&] {
    transaction.StartTransaction();
    query.SetSQL(QStringLiteral("update t_rows set note = :NOTE, amount = 11 where id = 1"));
    query.ParamByName(QStringLiteral("NOTE")).SetValue(QStringLiteral("nová poznámka"));
  };
  const struct {
    const char* what;
    std::function<void()> before, call;
    Class raised;
    bool commit = false, stoppedByCall = false, apart = false; // apart: not a call on `db`
  } cases[] = {
      {"a transaction's start", [] {}, [&] { transaction.StartTransaction(); }, Class::ConnectionLost},
      {"a statement's prepare", [&] { transaction.StartTransaction(); },
       [&] {
         query.SetSQL(QStringLiteral("select note from t_rows"));
         query.Prepare();
       },
       Class::ConnectionLost},
      {"a select",
       [&] {
         transaction.StartTransaction();
         query.SetSQL(QStringLiteral("select note from t_rows"));
         query.Prepare();
       },
       [&] { query.Open(); }, Class::ConnectionLost},
      {"a change with its blob written",
       [&] {
         change();
         query.Prepare();
       },
       [&] { query.ExecSQL(); }, Class::ConnectionLost},
      {"a statement run as written", [&] { transaction.StartTransaction(); },
       [&] { TIBSQL(&db, &transaction).ExecImmediate(QStringLiteral("update t_rows set amount = 12")); },
       Class::ConnectionLost},
      {"a roll-back",
       [&] {
         change();
         query.ExecSQL();
       },
       // Done, as a detach is: the client ends what was on a connection it ended.
       [&] { transaction.Rollback(); }, Class::None},
      {"a commit",
       [&] {
         change();
         query.ExecSQL();
       },
       [&] { transaction.Commit(); }, Class::ConnectionLost, true},
      {"the database's information", [] {}, [&] { db.PageSize(); }, Class::ConnectionLost},
      {"a detach", [] {}, [&] { db.Close(); }, Class::None},
      {"an attach", [] {}, [&] { second.Open(); }, Class::Unreachable, false, false, true},
      {"the service manager's attach", [] {},
       [&] {
         TIBServices services;
         services.SetServerOf(db.DatabaseName());
         services.SetPassword(Server().Password());
         services.ServerVersion();
       },
       Class::Unreachable, false, false, true},
      {"a service's output", [] {}, service, Class::ConnectionLost, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    db.Open();
    ASSERT_NO_FATAL_FAILURE(c.before());
    const std::exception_ptr failure = RunStopped(c.call, c.stoppedByCall);
    EXPECT_EQ(waits.value(0), Stage::Answer);
    if (c.raised == Class::None) {
      EXPECT_FALSE(failure);
    } else {
      const EIBInterBaseError error = ServerError(failure);
      EXPECT_EQ(ServerErrorClass(error), c.raised) << error.Message().toStdString();
      EXPECT_TRUE(error.EndedHere());
      EXPECT_EQ(error.DuringCommit(), c.commit);
    }
    if (!c.apart) EXPECT_TRUE(db.Lost() || !db.Connected());
    // The server goes on: a new connection, and nothing of the call but
    // what a commit may have sent before the connection was ended.
    db.Close();
    db.Open();
    WaitForOthersGone();
    if (!c.commit) EXPECT_EQ(Row(), (QVariantList{QStringLiteral("pôvodná"), 10}));
    ExecCommitted(db, QStringLiteral("update t_rows set note = 'pôvodná', amount = 10 where id = 1"));
  }
}

// A user who waits: each call of the unit waits until the server goes on,
// and the change is saved.
TEST_F(ServerWaitTest, AUserWhoWaitsHasTheSaveDoneOnceTheServerAnswers) {
  user = TUser::Waits;
  TIBTransaction transaction(&db, TIBTransactionKind::ReadCommitted);
  TIBQuery query;
  query.SetDatabase(&db);
  query.SetTransaction(&transaction);
  TWorkOutcome outcome{false};
  const std::exception_ptr failure = RunStopped([&] {
    outcome = RunUnitOfWork(
        transaction,
        [&] {
          query.SetSQL(QStringLiteral("update t_rows set note = :NOTE, amount = 11 where id = 1"));
          query.ParamByName(QStringLiteral("NOTE")).SetValue(QStringLiteral("nová poznámka"));
          query.ExecSQL();
        },
        nullptr);
  });
  EXPECT_FALSE(failure);
  EXPECT_TRUE(outcome.Done);
  EXPECT_FALSE(waits.isEmpty());
  EXPECT_EQ(Row(), (QVariantList{QStringLiteral("nová poznámka"), 11}));
}

// A server that answers, slowly: Storno stops the statement there, the unit
// is rolled back and said so, and the connection goes on as it was.
TEST_F(ServerWaitTest, AStopTheServerAnswersUndoesTheUnitAndKeepsTheConnection) {
  user = TUser::StopsOnce;
  acting = true;
  const qint64 connection = db.ConnectionId();
  TIBTransaction transaction(&db, TIBTransactionKind::ReadCommitted);
  TIBQuery query;
  query.SetDatabase(&db);
  query.SetTransaction(&transaction);
  TDatabaseErrorMessage told;
  const TWorkOutcome outcome = RunUnitOfWork(
      transaction,
      [&] {
        // A change, then a loop of a minute or more.
        query.SetSQL(QStringLiteral("execute block as declare i integer = 0; begin "
                                    "update t_rows set amount = 11 where id = 1; "
                                    "while (i < 2000000000) do i = i + 1; end"));
        query.ExecSQL();
      },
      [&](const std::exception& error) {
        told = DatabaseErrorMessage(error);
        return told.Reported;
      });
  acting = false;
  EXPECT_FALSE(outcome.Done);
  EXPECT_EQ(waits.value(0), Stage::Answer);
  EXPECT_EQ(told.Kind, TDatabaseErrorKind::Stopped);
  ASSERT_EQ(told.Notices.size(), 1);
  EXPECT_TRUE(told.Notices[0].Text.contains(QStringLiteral("nič z nej sa neuložilo")))
      << told.Notices[0].Text.toStdString();
  EXPECT_FALSE(db.Lost());
  EXPECT_EQ(db.ConnectionId(), connection);
  EXPECT_EQ(Row(), (QVariantList{QStringLiteral("pôvodná"), 10}));
}

// A server that answers not even the stop: the connection is ended within
// the stop's grace without a second Storno, the user is told so, and the
// next unit of work connects again and saves.
TEST_F(ServerWaitTest, AConnectionEndedHereIsMadeAnewByTheNextUnitOfWork) {
  user = TUser::StopsOnce;
  const qint64 connection = db.ConnectionId();
  TIBTransaction transaction(&db, TIBTransactionKind::ReadCommitted);
  TIBQuery query;
  query.SetDatabase(&db);
  query.SetTransaction(&transaction);
  const auto save = [&] {
    query.SetSQL(QStringLiteral("update t_rows set amount = amount + 1 where id = 1"));
    query.ExecSQL();
  };
  TDatabaseErrorMessage told;
  const auto tell = [&](const std::exception& error) {
    told = DatabaseErrorMessage(error);
    return told.Reported;
  };
  TWorkOutcome outcome;
  EXPECT_FALSE(RunStopped([&] { outcome = RunUnitOfWork(transaction, save, tell); }));
  EXPECT_FALSE(outcome.Done);
  EXPECT_EQ(waits, (QList<Stage>{Stage::Answer, Stage::Stop}));
  EXPECT_EQ(told.Kind, TDatabaseErrorKind::ConnectionLost);
  ASSERT_EQ(told.Notices.size(), 1);
  EXPECT_TRUE(
      told.Notices[0].Text.startsWith(QStringLiteral("Databázový server neodpovedal ani na zastavenie činnosti, "
                                                     "preto program spojenie s ním ukončil")))
      << told.Notices[0].Text.toStdString();
  EXPECT_TRUE(db.Lost());

  told = {};
  EXPECT_TRUE(RunUnitOfWork(transaction, save, tell).Done) << told.Notices.value(0).Text.toStdString();
  EXPECT_FALSE(db.Lost());
  EXPECT_NE(db.ConnectionId(), connection);
  EXPECT_EQ(Row(), (QVariantList{QStringLiteral("pôvodná"), 11}));
}

// While a call waits, what the window's thread runs meanwhile on the same
// connection (a timer, a repaint) is refused at once and said so, and the
// waiting call goes on; another connection serves meanwhile.
TEST_F(ServerWaitTest, ACallMadeWhileAnotherWaitsIsRefusedAtOnce) {
  FreshDatabase fresh(&MakeDbTestDatabase);
  const std::unique_ptr<TIBDatabase> other = fresh.Connect();
  TDatabaseErrorMessage refused;
  QVariant otherAnswer;
  SetServerWaitShown([&](const QString&, Stage stage, const std::function<bool()>&, const std::function<bool()>& over) {
    waits.append(stage);
    try {
      SelectRows(db, QStringLiteral("select amount from t_rows"));
      ADD_FAILURE() << "a second call went to the waiting connection";
    } catch (const std::exception& error) {
      refused = DatabaseErrorMessage(error);
    }
    otherAnswer = SelectRows(*other, QStringLiteral("select 1 from rdb$database")).value(0).value(0);
    Server().Resume();
    return !Until(over);
  });
  TIBTransaction transaction(&db, TIBTransactionKind::ReadCommitted);
  TIBQuery query;
  query.SetDatabase(&db);
  query.SetTransaction(&transaction);
  TWorkOutcome outcome{false};
  EXPECT_FALSE(RunStopped([&] {
    outcome = RunUnitOfWork(
        transaction,
        [&] {
          query.SetSQL(QStringLiteral("update t_rows set amount = 11 where id = 1"));
          query.ExecSQL();
        },
        nullptr);
  }));
  EXPECT_TRUE(outcome.Done);
  ASSERT_FALSE(waits.isEmpty());
  EXPECT_EQ(refused.Kind, TDatabaseErrorKind::ServerBusy);
  EXPECT_EQ(refused.Reported, kServerBusyReported);
  EXPECT_EQ(otherAnswer, QVariant(1));
  EXPECT_EQ(Row(), (QVariantList{QStringLiteral("pôvodná"), 11}));
}

// An attach the user left ends by itself once the server answers: the
// connection made then is ended at once, and the server lists only this
// test's own attachment again.
TEST_F(ServerWaitTest, ALeftAttachEndsItsConnectionOnceTheServerAnswers) {
  TIBDatabase late;
  Login(late);
  EXPECT_EQ(ServerErrorClass(ServerError(RunStopped([&] { late.Open(); }))), Class::Unreachable);
  EXPECT_FALSE(late.Connected());
  WaitForOthersGone();
}

} // namespace
