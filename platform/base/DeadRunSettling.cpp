#include "platform/base/DeadRunSettling.h"
#include "core/ProgramThread.h"
#include "platform/base/ProgramEnd.h"
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

// A settling's thread and what it shares with the caller that waits for it.
struct TJournalSettling::TWorker {
  std::optional<TProgramThread> Thread;
  pid_t Id = 0; // the thread's, as the system knows it, once it runs
  bool Ended = false;
  bool Holds = false;         // started by a caller holding a lock, in whose name it may settle
  bool CallerGone = false;    // that caller no longer waits: nothing more is settled in its name
  bool InCallersName = false; // a journal is being settled in its name now
  // The caller's lock, handed over until that journal ends, lets go on a
  // thread of the caller's descriptors (the settling has its own), which
  // has let it go once Released.
  std::optional<TProgramThread> Releaser;
  bool Released = false;
};

namespace {

// How long the program's end waits for a settling that does nothing.
constexpr auto kProgramEndGrace = std::chrono::seconds(1);
// How often a caller looks whether the settling it waits for works.
constexpr auto kLookInterval = std::chrono::milliseconds(100);

// The settlings and the journals they settle now, under one lock. Never
// freed: a thread whose drive answers as the program ends still reports.
struct TSettlings {
  std::mutex Lock;
  std::condition_variable Ended;
  QStringList Taken;   // the journals a thread settles now
  bool Ending = false; // the program ends: no further journal is begun
  std::vector<std::shared_ptr<TJournalSettling::TWorker>> Running, Finished;
};

TSettlings& Settlings() {
  static auto* settlings = new TSettlings;
  return *settlings;
}

// Joins the threads that ended since: each has done its work and returns
// at once; one whose caller's lock is still being let go (on a drive that
// answered a moment ago) is joined later. Called without the lock.
void JoinFinished() {
  TSettlings& settlings = Settlings();
  std::vector<std::shared_ptr<TJournalSettling::TWorker>> finished;
  {
    const std::lock_guard lock(settlings.Lock);
    const auto letGo = std::partition(settlings.Finished.begin(), settlings.Finished.end(),
                                      [](const auto& worker) { return worker->Releaser && !worker->Released; });
    finished.assign(letGo, settlings.Finished.end());
    settlings.Finished.erase(letGo, settlings.Finished.end());
  }
  for (const auto& worker : finished) {
    worker->Thread.reset();
    worker->Releaser.reset();
  }
}

// The thread's work ended: it is joined by the next settling (JoinFinished).
void Finish(const std::shared_ptr<TJournalSettling::TWorker>& worker) {
  TSettlings& settlings = Settlings();
  const std::lock_guard lock(settlings.Lock);
  worker->Ended = true;
  std::erase(settlings.Running, worker);
  settlings.Finished.push_back(worker);
  settlings.Ended.notify_all();
}

// What the system has counted of the thread's work: its time on a
// processor, its time waiting for one, and how often it ran. A thread that
// waits on a drive that does not answer changes none of them. Empty where
// the system does not tell (the caller then waits its time in all).
QByteArray WorkOf(pid_t thread) {
  QFile counts(QStringLiteral("/proc/self/task/%1/schedstat").arg(thread));
  return thread > 0 && counts.open(QIODevice::ReadOnly) ? counts.readAll() : QByteArray();
}

using TClock = std::chrono::steady_clock;

// Waits under `lock` until `ended` holds, looking at the work of the
// threads (`work`): as long as they work, and `quiet` more once they did
// nothing, but not past `until`. Whether `ended` holds.
bool WaitWhileAtWork(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ended,
                     const std::function<QByteArray()>& work, std::chrono::milliseconds quiet,
                     TClock::time_point until) {
  auto workedAt = TClock::now();
  QByteArray seen = work();
  while (!Settlings().Ended.wait_for(lock, kLookInterval, ended)) {
    const auto now = TClock::now();
    if (const QByteArray counted = work(); counted != seen) {
      seen = counted;
      workedAt = now;
    }
    if (now - workedAt >= quiet || now >= until) return false;
  }
  return true;
}

// The caller stops waiting for a settling that has not ended. A journal
// settled in its name keeps its lock until it ends: a thread of the
// caller's, which shares the caller's descriptors (the lock's among them),
// lets it go then. Called under the lock.
TSettled LeaveWorker(const std::shared_ptr<TJournalSettling::TWorker>& worker, std::shared_ptr<void> heldLock) {
  if (!worker->Holds) return TSettled::Left;
  worker->CallerGone = true;
  if (!worker->InCallersName) return TSettled::Left;
  try {
    worker->Releaser.emplace("vimek-unlock", [worker, heldLock = std::move(heldLock)]() mutable {
      TSettlings& settlings = Settlings();
      std::unique_lock lock(settlings.Lock);
      settlings.Ended.wait(lock, [&] { return !worker->InCallersName; });
      lock.unlock();
      heldLock.reset();
      lock.lock();
      worker->Released = true;
      settlings.Ended.notify_all();
    });
  } catch (const std::system_error&) {
    // No thread: the lock goes with the caller, and the settling in its name
    // acts without it.
  }
  return TSettled::TargetInUse;
}

// The settling's thread opens what it settles in a table of descriptors of
// its own, with none of the program's: a drive that stops answering while it
// holds a file there keeps every process that closes a copy of it waiting in
// the kernel (a FUSE driver's flush cannot be interrupted), and a child the
// program starts meanwhile (a viewer, a print command, the desktop bus's
// start) would close the copy it inherited, at its exec or before. Where the
// system cannot make one, it shares the program's.
void OwnDescriptors() { ::close_range(3, ~0U, CLOSE_RANGE_UNSHARE); }

// At the program's end: no settling begins a further journal, and the
// journals they settle now are waited for while they work, kSettlingWait at
// most; one that has done nothing for a second waits for its drive.
// Whether none is left; the journals a settling did not finish wait for the
// next start.
bool SettlingEndsAtProgramEnd() {
  TSettlings& settlings = Settlings();
  std::unique_lock lock(settlings.Lock);
  // The journals not yet begun wait for the next start, and one a slow
  // stick keeps longer than the wait is settled on from where it was cut
  // off: its decision is noted before its first change.
  settlings.Ending = true;
  const auto work = [&] {
    QByteArray counted;
    for (const auto& worker : settlings.Running)
      counted += WorkOf(worker->Id) + ';';
    return counted;
  };
  const auto ended = [&] { return settlings.Running.empty(); };
  return WaitWhileAtWork(lock, ended, work, kProgramEndGrace, TClock::now() + kSettlingWait);
}

} // namespace

TJournalSettling::TJournalSettling(std::shared_ptr<TWorker> worker, QStringList journals)
    : worker_(std::move(worker)), journals_(std::move(journals)) {}

void TJournalSettling::Settle(const QString& journal, const std::function<void(bool held)>& settle) {
  TSettlings& settlings = Settlings();
  bool held = false;
  {
    const std::lock_guard lock(settlings.Lock);
    if (settlings.Ending || settlings.Taken.contains(journal)) return;
    settlings.Taken.append(journal);
    held = worker_->Holds && !worker_->CallerGone;
    worker_->InCallersName = held;
  }
  const auto done = qScopeGuard([&] {
    std::unique_lock lock(settlings.Lock);
    settlings.Taken.removeOne(journal);
    worker_->InCallersName = false;
    // The caller's lock, where it was handed over, goes now, before a next
    // journal of its target may want it.
    settlings.Ended.notify_all();
    settlings.Ended.wait(lock, [&] { return !worker_->Releaser || worker_->Released; });
  });
  settle(held);
}

TSettled SettleJournals(const QStringList& journals, std::function<void(TJournalSettling&)> work,
                        std::chrono::milliseconds wait, TSettlingWait how, std::shared_ptr<void> heldLock) {
  MayWaitAtProgramEnd(SettlingEndsAtProgramEnd);
  JoinFinished();
  TSettlings& settlings = Settlings();
  auto worker = std::make_shared<TJournalSettling::TWorker>();
  worker->Holds = bool(heldLock);
  std::unique_lock lock(settlings.Lock);
  QStringList free = journals;
  free.removeIf([&](const QString& journal) { return settlings.Taken.contains(journal); });
  if (free.isEmpty()) return TSettled::Whole;
  try {
    worker->Thread.emplace("vimek-settle", [worker, free, work = std::move(work)]() mutable {
      OwnDescriptors();
      {
        const std::lock_guard lock(Settlings().Lock);
        worker->Id = ::gettid();
      }
      const auto finish = qScopeGuard([&worker] { Finish(worker); });
      TJournalSettling settling(worker, free);
      // What the work holds (the folders of an export) goes with it, not with the thread.
      std::exchange(work, nullptr)(settling);
    });
  } catch (const std::system_error&) {
    return TSettled::Left; // no thread: every journal waits for a later settling
  }
  settlings.Running.push_back(worker);
  const auto until = how == TSettlingWait::AtMost ? TClock::now() + wait : TClock::time_point::max();
  const auto ended = [&] { return worker->Ended; };
  const auto counted = [&] { return WorkOf(worker->Id); };
  if (!WaitWhileAtWork(lock, ended, counted, wait, until)) return LeaveWorker(worker, std::move(heldLock));
  // Joined here unless another caller's JoinFinished took it.
  const bool join = std::erase(settlings.Finished, worker) > 0;
  lock.unlock();
  if (join) worker->Thread.reset(); // its work is done: the thread returns at once
  return TSettled::Whole;
}

bool WaitUntilNoSettlingRuns(std::chrono::milliseconds bound) {
  TSettlings& settlings = Settlings();
  std::unique_lock lock(settlings.Lock);
  return settlings.Ended.wait_for(lock, bound, [&] { return settlings.Running.empty(); });
}
