#include "console/StatementThread.h"
#include "core/ProgramThread.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/UnitOfWork.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QMutex>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <atomic>
#include <functional>
#include <system_error>
#include <vector>

using TEnd = TStatementThread::TEnd;

// What the window's thread and the statement's thread share. The statement's
// thread owns its connection, transaction and query; the window's thread
// takes the query only once the statement has ended and was not left.
struct TStatementShared {
  QString DatabaseName, UserName, Password;
  QStringList ConnectionParams, TransactionParams;
  QString Sql;
  bool HoldDdl = false;
  QThread* WindowThread = nullptr;
  std::atomic<bool> StopRequested = false;
  // The thread has finished its work, whether the window waited or not.
  std::atomic<bool> ThreadDone = false;

  QMutex Mutex;
  // Guarded by Mutex: the connection while the statement's own calls run on
  // it, which a stop cancels; the window's waiting (woken by Wake) or its
  // going on without the statement (Left); what came of the statement.
  TIBDatabase* Running = nullptr;
  std::function<void()> Wake;
  bool Ended = false, Left = false;
  TEnd End = TEnd::Done;
  std::unique_ptr<TIBQuery> Rows;
  std::exception_ptr Failure;

  void RequestStop() {
    StopRequested = true;
    const QMutexLocker lock(&Mutex);
    if (Running) Running->CancelOperation();
  }
  // The program ends: the statement's connection goes, whatever it runs.
  void Abandon() {
    StopRequested = true;
    const QMutexLocker lock(&Mutex);
    if (Running) Running->AbortConnection();
  }
};

namespace {

// A statement the window went on without, and its thread.
struct TLeftStatement {
  std::shared_ptr<TStatementShared> Shared;
  std::unique_ptr<TProgramThread> Thread;
};

// The statements left running. A thread is joined once a later statement
// finds it done, or at the program's end.
class TLeftStatements {
public:
  void Add(TLeftStatement left) {
    const QMutexLocker lock(&mutex_);
    left_.push_back(std::move(left));
  }
  // Joins the threads that are done; answers whether none is left.
  bool JoinDone() {
    // Made before the lock, so it joins its threads once the lock is let go.
    std::vector<TLeftStatement> done;
    const QMutexLocker lock(&mutex_);
    for (auto it = left_.begin(); it != left_.end();) {
      if (it->Shared->ThreadDone) {
        done.push_back(std::move(*it));
        it = left_.erase(it);
      } else {
        ++it;
      }
    }
    return left_.empty();
  }
  void JoinAll() {
    std::vector<TLeftStatement> all;
    const QMutexLocker lock(&mutex_);
    all.swap(left_);
    // The lock is let go before `all` joins.
  }
  bool EndAll(std::chrono::milliseconds grace) {
    {
      const QMutexLocker lock(&mutex_);
      for (const TLeftStatement& left : left_)
        left.Shared->Abandon();
    }
    const QDeadlineTimer deadline(grace);
    while (!JoinDone()) {
      if (deadline.hasExpired()) return false;
      QThread::msleep(10);
    }
    return true;
  }

private:
  QMutex mutex_;
  std::vector<TLeftStatement> left_;
};

// Made once and never destroyed, so that nothing of it runs after main():
// the program's end deals with what is left (EndStatementsLeftRunning).
TLeftStatements& LeftStatements() {
  static auto* left = new TLeftStatements;
  return *left;
}

// While the statement's own calls run, a stop cancels them; not the roll-back
// or commit after them, which a cancel would leave undone.
class TCancellable {
public:
  TCancellable(TStatementShared& shared, TIBDatabase& connection) : shared_(shared) {
    const QMutexLocker lock(&shared_.Mutex);
    shared_.Running = &connection;
  }
  ~TCancellable() {
    const QMutexLocker lock(&shared_.Mutex);
    shared_.Running = nullptr;
  }
  TCancellable(const TCancellable&) = delete;
  TCancellable& operator=(const TCancellable&) = delete;

private:
  TStatementShared& shared_;
};

struct TStatementOutcome {
  std::unique_ptr<TIBQuery> Rows;
  bool RolledBack = false;
  bool HeldAsDdl = false;
};

// The statement types after which the server fires the triggers of changes
// of the structure: DDL, and SET GENERATOR, which the server reports apart
// and runs as ALTER SEQUENCE.
bool ChangesStructure(TIBStatementType type) {
  return type == TIBStatementType::Ddl || type == TIBStatementType::SetGenerator;
}

// Connects, runs the statement in one unit of work (committed, or rolled
// back after a stop) and disconnects; a select's rows stay in the query. An
// error rolls back and is raised.
TStatementOutcome RunStatement(TStatementShared& shared) {
  TIBDatabase connection;
  connection.SetDatabaseName(shared.DatabaseName);
  connection.SetUserName(shared.UserName);
  connection.SetPassword(shared.Password);
  connection.SetParams(shared.ConnectionParams);
  connection.Open();
  TIBTransaction transaction(&connection);
  transaction.SetParams(shared.TransactionParams);
  TStatementOutcome outcome;
  outcome.Rows = std::make_unique<TIBQuery>();
  TIBQuery& query = *outcome.Rows;
  query.SetDatabase(&connection);
  query.SetTransaction(&transaction);
  RunUnitOfWorkEndedByWork(
      transaction,
      [&] {
        if (!shared.StopRequested) {
          const TCancellable cancellable(shared, connection);
          query.SetSQL(shared.Sql);
          if (shared.HoldDdl && ChangesStructure(query.StatementType())) {
            outcome.HeldAsDdl = true;
            return TWorkEnd::Rollback;
          }
          if (query.ReturnsRows())
            query.Open();
          else
            query.ExecSQL();
        }
        // A stop that comes after the statement has ended undoes it too.
        outcome.RolledBack = shared.StopRequested;
        return outcome.RolledBack ? TWorkEnd::Rollback : TWorkEnd::Commit;
      },
      nullptr, TWorkFailure::EndTransaction);
  connection.Close();
  if (outcome.RolledBack || outcome.HeldAsDdl || !query.Active()) outcome.Rows.reset();
  return outcome;
}

// The end of a statement that raised `failure`: the server's answer to a stop
// is the stopped call's error; anything else is the statement's failure, or
// a fault of the program, which the window raises.
TEnd EndOfFailed(const TStatementShared& shared, const std::exception_ptr& failure) {
  if (!shared.StopRequested) return TEnd::Failed;
  try {
    std::rethrow_exception(failure);
  } catch (const EIBError&) {
    return TEnd::Stopped;
  } catch (...) {
    return TEnd::Failed;
  }
}

// Hands what came of the statement to the window's thread, or, when the
// window went on without it, lets it go on this thread.
void Finish(TStatementShared& shared, TStatementOutcome outcome, const std::exception_ptr& failure) {
  const TEnd end = failure              ? EndOfFailed(shared, failure)
                   : outcome.RolledBack ? TEnd::Stopped
                   : outcome.HeldAsDdl  ? TEnd::HeldAsDdl
                                        : TEnd::Done;
  const QMutexLocker lock(&shared.Mutex);
  if (shared.Left) return;
  if (outcome.Rows) outcome.Rows->moveToThread(shared.WindowThread);
  shared.End = end;
  shared.Rows = std::move(outcome.Rows);
  shared.Failure = failure;
  shared.Ended = true;
  if (shared.Wake) shared.Wake();
}

void RunOnStatementThread(TStatementShared& shared) {
  TStatementOutcome outcome;
  std::exception_ptr failure;
  try {
    outcome = RunStatement(shared);
  } catch (...) {
    failure = std::current_exception();
  }
  Finish(shared, std::move(outcome), failure);
  shared.ThreadDone = true;
}

} // namespace

TStatementThread::TStatementThread(const TIBDatabase& database, const QString& sql,
                                   const QStringList& transactionParams, bool holdDdl)
    : shared_(std::make_shared<TStatementShared>()) {
  LeftStatements().JoinDone();
  shared_->DatabaseName = database.DatabaseName();
  shared_->UserName = database.UserName();
  shared_->Password = database.Password();
  shared_->ConnectionParams = database.Params();
  shared_->TransactionParams = transactionParams;
  shared_->Sql = sql;
  shared_->HoldDdl = holdDdl;
  shared_->WindowThread = QThread::currentThread();
  try {
    thread_ = std::make_unique<TProgramThread>("vimek-sql", [shared = shared_] { RunOnStatementThread(*shared); });
  } catch (const std::system_error&) {
    // Without a thread to spare the statement runs here, the window still.
    RunOnStatementThread(*shared_);
  }
}

TStatementThread::~TStatementThread() {
  if (thread_) LeaveRunning();
}

TStatementThread::TEnd TStatementThread::Wait() {
  if (thread_) {
    QEventLoop loop;
    bool ended = true;
    {
      const QMutexLocker lock(&shared_->Mutex);
      ended = shared_->Ended;
      if (!ended)
        shared_->Wake = [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); };
    }
    waiting_ = &loop;
    // Also ends at a stop's grace and when the application quits.
    if (!ended) loop.exec();
    waiting_ = nullptr;
    {
      const QMutexLocker lock(&shared_->Mutex);
      shared_->Wake = nullptr;
    }
    LeaveRunning();
  }
  const QMutexLocker lock(&shared_->Mutex);
  return shared_->Ended ? shared_->End : TEnd::LeftRunning;
}

void TStatementThread::LeaveRunning() {
  bool left = false;
  {
    const QMutexLocker lock(&shared_->Mutex);
    left = shared_->Left = !shared_->Ended;
  }
  if (left)
    LeftStatements().Add({shared_, std::move(thread_)});
  else
    thread_->Join();
  thread_.reset();
}

void TStatementThread::Stop(std::chrono::milliseconds grace) {
  shared_->RequestStop();
  if (!waiting_) return;
  // A stop that comes between two of the statement's calls finds nothing to
  // cancel, so it is sent again until the statement ends.
  auto* again = new QTimer(waiting_);
  again->setInterval(100);
  QObject::connect(again, &QTimer::timeout, again, [shared = shared_] { shared->RequestStop(); });
  again->start();
  QTimer::singleShot(grace, waiting_, &QEventLoop::quit);
}

std::unique_ptr<TIBQuery> TStatementThread::TakeRows() {
  const QMutexLocker lock(&shared_->Mutex);
  return std::move(shared_->Rows);
}

std::exception_ptr TStatementThread::Failure() const {
  const QMutexLocker lock(&shared_->Mutex);
  return shared_->Failure;
}

void TStatementThread::WaitForStatementsLeftRunning() { LeftStatements().JoinAll(); }

bool TStatementThread::EndStatementsLeftRunning(std::chrono::milliseconds grace) {
  return LeftStatements().EndAll(grace);
}
