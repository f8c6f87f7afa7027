#include "tests/console/StatementAtTheEngine.h"
#include "console/StatementThread.h"
#include "tests/support/SqlTestRoutines.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QMutex>
#include <QtCore/QWaitCondition>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>

namespace {

// A test that never releases its statement fails by its own checks; the
// statement goes on after this at the latest, so that the run ends.
constexpr std::chrono::minutes kHeldAtMost(10);

} // namespace

struct TStatementAtTheEngine::TState {
  THold Hold = THold::Go;
  std::atomic<bool> Arrived = false;
  QMutex Mutex;
  QWaitCondition Released;
  // Guarded by Mutex; cleared at the end of the scope, so that a call still
  // queued then finds nothing of the test to run.
  bool Release = false;
  std::function<void()> OnArrival;

  // On the statement's thread.
  void AtTheEngine(const std::shared_ptr<TState>& self) {
    Arrived = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self] {
          std::function<void()> call;
          {
            const QMutexLocker lock(&self->Mutex);
            call = self->OnArrival;
          }
          if (call) call();
        },
        Qt::QueuedConnection);
    if (Hold == THold::Go) return;
    const QDeadlineTimer bound(kHeldAtMost);
    QMutexLocker lock(&Mutex);
    while (!Release)
      if (!Released.wait(&Mutex, bound)) break;
  }
};

TStatementAtTheEngine::TStatementAtTheEngine(std::function<void()> arrived, THold hold)
    : state_(std::make_shared<TState>()) {
  state_->Hold = hold;
  state_->OnArrival = std::move(arrived);
  TStatementThread::SetSendingHook([state = state_] { state->AtTheEngine(state); });
}

TStatementAtTheEngine::~TStatementAtTheEngine() {
  TStatementThread::SetSendingHook(nullptr);
  const QMutexLocker lock(&state_->Mutex);
  state_->OnArrival = nullptr;
  state_->Release = true;
  state_->Released.wakeAll();
}

void TStatementAtTheEngine::Release() {
  const QMutexLocker lock(&state_->Mutex);
  state_->Release = true;
  state_->Released.wakeAll();
}

bool TStatementAtTheEngine::Arrived() const { return state_->Arrived; }

namespace {

// The other attachments of this process to the database, as seen from `db`
// (an embedded engine's attachment names no process).
const QString kConsoleAttachments =
    QStringLiteral(" a.mon$system_flag = 0 and a.mon$attachment_id <> current_connection and "
                   "coalesce(a.mon$remote_pid, :PID) = :PID");

int Count(TIBDatabase& db, const QString& sql) {
  return SelectRows(db, sql, {{QStringLiteral("PID"), QCoreApplication::applicationPid()}})[0][0].toInt();
}

} // namespace

int ConsoleAttachments(TIBDatabase& db) {
  return Count(db, QStringLiteral("select count(*) from mon$attachments a where") + kConsoleAttachments);
}

int ConsoleTransactions(TIBDatabase& db) {
  return Count(db, QStringLiteral("select count(*) from mon$transactions t join mon$attachments a on "
                                  "a.mon$attachment_id = t.mon$attachment_id where") +
                       kConsoleAttachments);
}

bool ConsoleStatementActive(TIBDatabase& db) {
  return Count(db, QStringLiteral("select count(*) from mon$statements s join mon$attachments a on "
                                  "a.mon$attachment_id = s.mon$attachment_id where s.mon$state = 1 and") +
                       kConsoleAttachments) > 0;
}

void EndStatementsLeftRunning() {
  // Far beyond what any statement the tests leave takes to let go.
  constexpr std::chrono::minutes bound(2);
  EXPECT_TRUE(TStatementThread::EndStatementsLeftRunning(bound)) << "a console statement left running did not end";
}
