#pragma once
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <chrono>
#include <exception>
#include <memory>

class QEventLoop;
class TIBDatabase;
class TIBQuery;
class TProgramThread;
struct TStatementShared;

// One statement of the SQL console, run on a program thread
// (core/ProgramThread.h) and a connection of its own, opened for it and
// closed when it ends. The embedded engine parses and compiles the statement
// on that thread, a level of recursion or more for each term, and neither the
// engine nor a server looks at a stop before its compile has ended. So the
// window's thread only waits, its events going on (the window repaints,
// timers fire, the stop button works), and after a stop it waits a grace at
// most: then it goes on without the statement, and the statement's thread,
// which holds nothing of the window's, rolls it back and closes its
// connection once the engine lets go.
class TStatementThread {
public:
  enum class TEnd {
    Done,        // ran through and committed; TakeRows holds a select's rows
    Failed,      // refused or failed on the way and rolled back; Failure says why
    Stopped,     // stopped and rolled back
    LeftRunning, // stopped, but the engine had not let go within the grace:
                 // the statement's thread rolls it back when it does
    HeldAsDdl,   // not run: the server takes it as a change of the structure
  };

  // Starts `sql` on a new connection to the database of `database`, with its
  // login, in a transaction of `transactionParams` (TIBTransaction::SetParams).
  // With `holdDdl`, a statement the server takes as a change of the
  // database's structure when it prepares it (which runs nothing of it, and
  // fires no trigger) is not run: its triggers are the caller's to weigh.
  TStatementThread(const TIBDatabase& database, const QString& sql, const QStringList& transactionParams,
                   bool holdDdl = false);
  // A statement that still runs is left to its thread.
  ~TStatementThread();
  TStatementThread(const TStatementThread&) = delete;
  TStatementThread& operator=(const TStatementThread&) = delete;

  // Waits until the statement has ended, or until the grace of a stop has
  // passed, keeping this thread's events going.
  TEnd Wait();
  // Asks the engine to stop the statement (Firebird's cancel, sent again
  // until the statement ends); Wait returns `grace` later at the latest.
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

private:
  // Joins the thread of a statement that has ended, or hands the statement
  // over to the ones left running.
  void LeaveRunning();

  std::shared_ptr<TStatementShared> shared_;
  std::unique_ptr<TProgramThread> thread_;
  QEventLoop* waiting_ = nullptr;
};
