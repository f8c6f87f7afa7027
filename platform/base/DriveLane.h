#pragma once
#include <QtCore/QString>
#include <cstddef>
#include <functional>
#include <memory>

// The work of one writer on a place the user chose (a file printed or
// exported onto a stick, a template saved on a network folder), done in
// order on a program thread of its own while the caller waits, so that a
// drive that answers its questions but holds a write (a worn stick, a bad
// hub) keeps the window's thread free: a wait longer than a moment is shown
// on the thread of the program's windows, naming the place, with Storno
// (Volumes' SetDriveWaitShown), and the window paints meanwhile. The user
// who stops waiting stops the lane: the caller goes on as after a failure,
// and the work still to come runs once the drive answers, doing nothing of
// the write but its clean-up (the work asks Stopped()).
//
// The thread has a table of descriptors of its own, with none of the
// program's: what it opens on the drive is its alone, and a thread the
// driver holds keeps nothing the program's next start needs (the
// single-instance guard, the database, the lock files), whatever the
// process's end.
class TDriveLane {
public:
  // `place`: the folder its waits name. Raises std::system_error when no
  // thread can be started.
  explicit TDriveLane(const QString& place);
  // Lets the lane go: the work posted runs all the same (a clean-up), and
  // the thread ends after it; never waited for.
  ~TDriveLane();
  TDriveLane(const TDriveLane&) = delete;
  TDriveLane& operator=(const TDriveLane&) = delete;

  // Adds work after the work posted before; not waited for. The work holds
  // what it needs (it may outlive the caller) and raises nothing.
  void Post(std::function<void()> work);
  // Waits until at most `left` works posted are still to do: a moment
  // without a word, then, on the thread of the program's windows, with the
  // wait shown; elsewhere for as long as they take. False once the user
  // stopped waiting (then at once, as long as more than `left` are left).
  bool Await(std::size_t left = 0);
  // Post and Await(0).
  bool Run(std::function<void()> work);
  // Whether the user stopped waiting for the lane; asked by its work too.
  bool Stopped() const;
  // What the work asks: whether the user stopped waiting, valid as long as
  // the work lives.
  std::function<bool()> StopSignal() const;
  // What waits, on another thread, until the lane's owner let it go and
  // its work is all done; valid after the lane goes.
  std::function<void()> EndWaiter() const;

  struct TState;

private:
  std::shared_ptr<TState> state_;
  QString place_;
};
