#include "console/StatementThread.h"
#include "core/LeftThreads.h"
#include "core/ProgramThread.h"
#include "db/DatabaseErrorCause.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/UnitOfWork.h"
#include "platform/base/ProgramEnd.h"
#include <QtCore/QEventLoop>
#include <QtCore/QMutex>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QWaitCondition>
#include <atomic>
#include <functional>
#include <optional>
#include <system_error>

using TEnd = TStatementThread::TEnd;

// A statement handed to the statement's thread.
struct TStatementJob {
  QString Sql;
  QStringList TransactionParams;
  bool HoldDdl = false;
  // Where its rows go.
  QThread* WindowThread = nullptr;
};

// What the window's thread and the statement's thread share. The statement's
// thread owns the connection while a statement runs, and its transaction and
// query; the window's thread reads on the connection only between
// statements, and takes a select's rows only once the statement has ended
// and was not left.
struct TStatementShared {
  std::unique_ptr<TIBDatabase> Connection;
  std::atomic<bool> StopRequested = false;
  // The thread has ended, whether the window waited for it or not.
  std::atomic<bool> ThreadDone = false;

  QMutex Mutex;
  // The thread waits on it for the next statement.
  QWaitCondition Work;
  // Guarded by Mutex: the statement handed over, or the thread's end asked
  // for; the connection while the statement's own calls run on it, which a
  // stop cancels; the window's waiting (woken by Wake) or its going on
  // without the statement (Left); what came of the statement; a connection
  // the statement lost.
  std::optional<TStatementJob> Pending;
  bool Quit = false;
  TIBDatabase* Running = nullptr;
  std::function<void()> Wake;
  bool Ended = false, Left = false, Lost = false;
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

// The statements the window went on without, and their threads, each of
// which ends once its statement has.
TLeftThreads& LeftStatements() {
  static auto* left = new TLeftThreads;
  return *left;
}

// Enough for a server's connection to close and its statement's thread to
// end; the embedded engine does not let go within any wait a user accepts.
constexpr std::chrono::milliseconds kProgramEndGrace{500};

// At the program's end: every statement left running has its connection
// dropped, which rolls its work back; whether all have let go. One the
// embedded engine still holds is left to the process's end.
bool StatementsEndAtProgramEnd() { return LeftStatements().LetAllGo(kProgramEndGrace); }

QMutex sendingHookMutex;
std::function<void()> sendingHook;

void RunSendingHook() {
  std::function<void()> hook;
  {
    const QMutexLocker lock(&sendingHookMutex);
    hook = sendingHook;
  }
  if (hook) hook();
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

// Runs the statement in one unit of work (committed, or rolled back after a
// stop) on the thread's connection; a select's rows stay in the query, which
// lets go of the connection. An error rolls back and is raised.
TStatementOutcome RunStatement(TStatementShared& shared, const TStatementJob& job) {
  TIBDatabase& connection = *shared.Connection;
  TIBTransaction transaction(&connection);
  transaction.SetParams(job.TransactionParams);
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
          RunSendingHook();
          query.SetSQL(job.Sql);
          if (job.HoldDdl && ChangesStructure(query.StatementType())) {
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
  // The statement lets go of the connection, which serves the next one; its
  // rows stay readable.
  query.SetDatabase(nullptr);
  if (outcome.RolledBack || outcome.HeldAsDdl || !query.Active()) outcome.Rows.reset();
  return outcome;
}

// Whether the statement's failure took its connection: the server stopped
// or ended it.
bool LostConnection(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return DatabaseErrorCause(error) == TDatabaseErrorCause::ServerGone;
  } catch (...) {
    return false;
  }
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
// window went on without it, closes the connection here. A connection the
// statement lost is closed too. Answers whether the thread serves the next
// statement.
bool Finish(TStatementShared& shared, const TStatementJob& job, TStatementOutcome outcome,
            const std::exception_ptr& failure) {
  const TEnd end = failure              ? EndOfFailed(shared, failure)
                   : outcome.RolledBack ? TEnd::Stopped
                   : outcome.HeldAsDdl  ? TEnd::HeldAsDdl
                                        : TEnd::Done;
  const bool lost = failure && LostConnection(failure);
  // Closed outside the lock, on this thread.
  std::unique_ptr<TIBDatabase> closing;
  const QMutexLocker lock(&shared.Mutex);
  if (lost || shared.Left) closing = std::move(shared.Connection);
  if (shared.Left) return false;
  if (outcome.Rows) outcome.Rows->moveToThread(job.WindowThread);
  shared.End = end;
  shared.Rows = std::move(outcome.Rows);
  shared.Failure = failure;
  shared.Lost = lost;
  shared.Ended = true;
  if (shared.Wake) shared.Wake();
  return !lost;
}

// Runs the statement handed over; answers whether the thread serves the
// next one.
bool RunHandedStatement(TStatementShared& shared, const TStatementJob& job) {
  TStatementOutcome outcome;
  std::exception_ptr failure;
  try {
    outcome = RunStatement(shared, job);
  } catch (...) {
    failure = std::current_exception();
  }
  return Finish(shared, job, std::move(outcome), failure);
}

// The next statement handed over; none once the thread's end is asked for.
std::optional<TStatementJob> TakeStatement(TStatementShared& shared) {
  const QMutexLocker lock(&shared.Mutex);
  while (!shared.Pending && !shared.Quit)
    shared.Work.wait(&shared.Mutex);
  std::optional<TStatementJob> job;
  if (!shared.Quit) job.swap(shared.Pending);
  return job;
}

// The statement thread's life: statements one after another, until its end
// is asked for or a statement leaves it (left running, or its connection
// lost); then the connection is closed.
void ServeStatements(TStatementShared& shared) {
  while (const std::optional<TStatementJob> job = TakeStatement(shared)) {
    if (!RunHandedStatement(shared, *job)) break;
    // The engine's compile of a long statement went deep into the stack.
    ReleaseUnusedStack();
  }
  std::unique_ptr<TIBDatabase> closing;
  {
    const QMutexLocker lock(&shared.Mutex);
    closing = std::move(shared.Connection);
  }
  closing.reset();
  shared.ThreadDone = true;
}

} // namespace

TStatementThread::TStatementThread(std::unique_ptr<TIBDatabase> connection)
    : shared_(std::make_shared<TStatementShared>()) {
  shared_->Connection = std::move(connection);
  try {
    thread_ = std::make_unique<TProgramThread>("vimek-sql", [shared = shared_] { ServeStatements(*shared); });
  } catch (const std::system_error&) {
    // Without a thread to spare each statement runs on the window's thread,
    // the window still.
  }
}

TStatementThread::~TStatementThread() {
  if (!thread_) return;
  {
    const QMutexLocker lock(&shared_->Mutex);
    shared_->Quit = true;
    shared_->Work.wakeOne();
  }
  thread_.reset();
}

TIBDatabase& TStatementThread::Connection() { return *shared_->Connection; }

bool TStatementThread::Usable() const {
  const QMutexLocker lock(&shared_->Mutex);
  return !shared_->Left && !shared_->Lost && shared_->Connection != nullptr;
}

TStatementThread::TEnd TStatementThread::Run(const QString& sql, const QStringList& transactionParams, bool holdDdl,
                                             const std::function<void()>& runsOn) {
  LeftStatements().JoinDone();
  const TStatementJob job{sql, transactionParams, holdDdl, QThread::currentThread()};
  shared_->StopRequested = false;
  {
    const QMutexLocker lock(&shared_->Mutex);
    shared_->Ended = false;
    shared_->Rows.reset();
    shared_->Failure = nullptr;
    if (thread_) {
      shared_->Pending = job;
      shared_->Work.wakeOne();
    }
  }
  if (thread_)
    Wait(runsOn);
  else
    RunHandedStatement(*shared_, job);
  const QMutexLocker lock(&shared_->Mutex);
  return shared_->Ended ? shared_->End : TEnd::LeftRunning;
}

bool TStatementThread::Ended() const {
  const QMutexLocker lock(&shared_->Mutex);
  return shared_->Ended;
}

void TStatementThread::Wait(const std::function<void()>& runsOn) {
  QEventLoop loop;
  bool ended = true;
  {
    const QMutexLocker lock(&shared_->Mutex);
    ended = shared_->Ended;
    if (!ended) shared_->Wake = [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); };
  }
  waiting_ = &loop;
  graceOver_ = false;
  // Each also ends at a stop's grace and when the application quits.
  if (!ended) {
    QTimer::singleShot(kShownAfter, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!Ended() && !graceOver_) {
      if (runsOn) runsOn();
      loop.exec();
    }
  }
  waiting_ = nullptr;
  bool left = false;
  {
    const QMutexLocker lock(&shared_->Mutex);
    shared_->Wake = nullptr;
    left = shared_->Left = !shared_->Ended;
  }
  if (left) {
    MayWaitAtProgramEnd(StatementsEndAtProgramEnd);
    LeftStatements().Add({std::move(thread_), [shared = shared_] { return bool(shared->ThreadDone); },
                          [shared = shared_] { shared->Abandon(); }});
  }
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
  QTimer::singleShot(grace, waiting_, [this] {
    graceOver_ = true;
    waiting_->quit();
  });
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
  return LeftStatements().LetAllGo(grace);
}

void TStatementThread::SetSendingHook(std::function<void()> hook) {
  const QMutexLocker lock(&sendingHookMutex);
  sendingHook = std::move(hook);
}
