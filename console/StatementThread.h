#pragma once
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class QEventLoop;
class TIBDatabase;
class TIBQuery;
class TProgramThread;
struct TStatementShared;

// The SQL console's statements, run one at a time on a program thread
// (core/ProgramThread.h) that keeps the console's connection. The embedded
// engine parses and compiles a statement on that thread, a level of
// recursion or more for each term, and neither the engine nor a server looks
// at a stop before its compile has ended. So the window's thread only waits,
// its events going on (the window repaints, timers fire, the stop button
// works), and after a stop it waits a grace at most: then it goes on without
// the statement, and the thread, which holds nothing of the window's, rolls
// the statement back, closes the connection and ends once the engine lets
// go. The thread is kept from one statement to the next: a thread started
// for each statement waited for a processor a few milliseconds on a loaded
// machine, more than a plain statement takes.
class TStatementThread {
public:
  enum class TEnd {
    Done,        // ran through and committed; TakeRows holds a select's rows
    Failed,      // refused or failed on the way and rolled back; Failure says why
    Stopped,     // stopped and rolled back
    LeftRunning, // stopped, but the engine had not let go within the grace:
                 // the thread rolls it back when it does
    HeldAsDdl,   // not run: the server takes it as a change of the structure
  };

  // Starts the thread, which keeps `connection` (open).
  explicit TStatementThread(std::unique_ptr<TIBDatabase> connection);
  // Ends the thread and closes the connection; a statement left running is
  // left to its thread.
  ~TStatementThread();
  TStatementThread(const TStatementThread&) = delete;
  TStatementThread& operator=(const TStatementThread&) = delete;

  // The connection, for this thread's own reads between statements.
  TIBDatabase& Connection();
  // Whether the next statement can run here: not after one was left running
  // (the thread and its connection went with it) nor after one whose
  // connection went under it (the server stopped or ended it).
  bool Usable() const;

  // Runs `sql` in a transaction of `transactionParams` (TIBTransaction::
  // SetParams) and waits until it has ended, or until the grace of a stop
  // has passed, keeping this thread's events going. For its first
  // kShownAfter this thread takes no user input (it is kept for later, not
  // lost); then `runsOn` is called, so that a statement that ends at once
  // changes nothing on the screen but its result. With `holdDdl`, a
  // statement the server takes as a change of the database's structure when
  // it prepares it (which runs nothing of it, and fires no trigger) is not
  // run: its triggers are the caller's to weigh.
  TEnd Run(const QString& sql, const QStringList& transactionParams, bool holdDdl = false,
           const std::function<void()>& runsOn = {});
  static constexpr std::chrono::milliseconds kShownAfter{150};
  // Asks the engine to stop the statement that runs (Firebird's cancel of
  // the connection's running call, sent again until the statement ends);
  // Run returns `grace` later at the latest.
  void Stop(std::chrono::milliseconds grace);
  // A select's rows after Done, for this thread; null otherwise.
  std::unique_ptr<TIBQuery> TakeRows();
  // What the statement failed with after Failed (after Stopped, the stop's
  // own error or null).
  std::exception_ptr Failure() const;

  // Waits for the statements left running to end, as long as the engine
  // takes (tests).
  static void WaitForStatementsLeftRunning();
  // The program's end: every statement left running has its connection
  // cancelled and dropped (TIBDatabase::AbortConnection), and its thread is
  // joined once it has let go. Answers whether all have within `grace`; one
  // the embedded engine still compiles has not (the engine looks at no stop
  // before the compile has ended).
  static bool EndStatementsLeftRunning(std::chrono::milliseconds grace);

  // Tests: runs on the thread when a statement goes to the engine (from
  // there on a stop can only cancel it), so that a test acts at that moment
  // or holds the statement there. Null for none.
  static void SetSendingHook(std::function<void()> hook);

private:
  // Waits for the statement handed to the thread.
  void Wait(const std::function<void()>& runsOn);
  bool Ended() const;

  std::shared_ptr<TStatementShared> shared_;
  std::unique_ptr<TProgramThread> thread_;
  QEventLoop* waiting_ = nullptr;
  // A stop's grace has passed.
  bool graceOver_ = false;
};
