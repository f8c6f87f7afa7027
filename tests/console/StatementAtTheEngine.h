#pragma once
#include <functional>
#include <memory>

class TIBDatabase;

// The console's statements at the moment each goes to the engine
// (TStatementThread::SetSendingHook), for a test's scope: `arrived` runs on
// the test's thread, in its event loop (the console's wait for the
// statement), once a statement is there. Held, the statement waits there
// until Release or the end of the scope, so that the test acts while nothing
// of it has run, whatever the machine's load.
class TStatementAtTheEngine {
public:
  enum class THold { Go, UntilReleased };
  explicit TStatementAtTheEngine(std::function<void()> arrived, THold hold = THold::Go);
  ~TStatementAtTheEngine();
  TStatementAtTheEngine(const TStatementAtTheEngine&) = delete;
  TStatementAtTheEngine& operator=(const TStatementAtTheEngine&) = delete;

  // Lets the statements held there go on.
  void Release();
  // Whether a statement has come there.
  bool Arrived() const;

private:
  struct TState;
  std::shared_ptr<TState> state_;
};

// The connections of this process to `db`'s database besides `db`'s own
// (the SQL console's, and those of its statements left running), and the
// transactions open on them.
int ConsoleAttachments(TIBDatabase& db);
int ConsoleTransactions(TIBDatabase& db);
// Whether a statement runs on such a connection (seen in the monitoring
// tables as active).
bool ConsoleStatementActive(TIBDatabase& db);

// A test leaves no console statement running for the next one (its locks
// and uncommitted rows would meet that test's set-up on a shared database):
// each left to its thread is ended within a bound, or the test fails.
void EndStatementsLeftRunning();
