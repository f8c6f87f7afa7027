#pragma once
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <chrono>
#include <functional>
#include <memory>

// Settling what the user's dead exports left reaches the drives of their
// folders, and a drive may not answer (a failing stick whose driver waits on
// it, a driver stopped): a call on it waits for good, and SIGTERM, which the
// program reads on its window's thread, is never read. So the settling runs
// on a program thread of its own, which the program's start and an export
// wait for only while it works: once it has done nothing for a few seconds
// (the system counts no time on a processor and no wake-up of the thread) it
// waits on a drive that does not answer, and they go on; it settles the
// rest when the drive answers, the journals kept until then. A journal that
// a thread settles is taken by no other thread meanwhile: a drive that never
// answers holds one thread a journal at most, and no two threads settle one
// journal at once.

// How long a settling may do nothing before the start or an export goes on
// without it: a little over the wait for a drive's identity (Volumes), which
// the settling may spend waiting for such an answer.
constexpr std::chrono::milliseconds kSettlingWait{5000};

// How the caller waits.
enum class TSettlingWait {
  AtMost,       // the wait in all (the program's start, whose window comes first)
  WhileItWorks, // as long as the settling works, and the wait once it does nothing
};

// How a settling ended for the caller.
enum class TSettled {
  Whole,       // it ended (a journal another thread settles is left to that one)
  Left,        // it goes on without the caller, acting on its own locks
  TargetInUse, // it goes on settling a journal in the caller's name, holding the caller's lock until that one ends
};

// What the settling's work is given: the journals, and each one's turn.
class TJournalSettling {
public:
  struct TWorker;
  TJournalSettling(std::shared_ptr<TWorker> worker, QStringList journals);

  // The journals no other thread settled as the settling began.
  const QStringList& Journals() const { return journals_; }
  // Settles one journal with `settle`, unless another thread settles it now
  // (it is left to that one) or the program ends. `held`: the caller that started the settling
  // still waits for it holding its lock, so the journal may be settled in
  // its name; once the caller went on, never.
  void Settle(const QString& journal, const std::function<void(bool held)>& settle);

private:
  std::shared_ptr<TWorker> worker_;
  QStringList journals_;
};

// Runs `work` over those of `journals` that no thread settles now, on a
// program thread of its own, and waits for it as `how` says, `wait` long.
// The thread has a table of descriptors of its own, with none of the
// program's: `work` opens what it uses itself (a folder the caller has
// open it opens again, by its path), and no process the program starts
// meanwhile inherits what it holds.
// `heldLock`: the lock the caller holds (an export's on its target), in
// whose name a journal may be settled; where the caller stops waiting while
// a journal is settled so (TargetInUse), the lock stays until that journal
// ends (a thread of the caller's descriptors lets it go then), and the
// caller must give its work up. No thread where no journal is free.
TSettled SettleJournals(const QStringList& journals, std::function<void(TJournalSettling&)> work,
                        std::chrono::milliseconds wait, TSettlingWait how, std::shared_ptr<void> heldLock = {});

// Waits, `bound` long at most, until no settling runs; whether none does.
// Tests model a program that runs on until its settling ended.
bool WaitUntilNoSettlingRuns(std::chrono::milliseconds bound);
