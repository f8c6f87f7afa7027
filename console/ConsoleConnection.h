#pragma once
#include "db/UnitOfWork.h"
#include <functional>
#include <memory>

class TIBDatabase;
class TIBQuery;
class TStatementThread;

// The SQL console's own connection to the program's database, with the
// program connection's login, and the thread its statements run on
// (TStatementThread), which keeps it: made when the console first needs
// it, kept between its reads and statements (attaching costs 6 ms embedded
// and 13 ms on a server, far more than a plain statement), and closed when
// the console's page is left, so that the tasks which need the database
// alone find no attachment of it. A statement left running takes the thread
// and its connection along; a connection the server lost (the server
// stopped, or was started again since) is dropped. The next need makes a
// new one: the console works as soon as the server does.
class TConsoleConnection {
public:
  explicit TConsoleConnection(const TIBDatabase& program);
  ~TConsoleConnection();
  TConsoleConnection(const TConsoleConnection&) = delete;
  TConsoleConnection& operator=(const TConsoleConnection&) = delete;

  // Runs `read` in a unit of work of its own (a fresh snapshot of the kind
  // the form's statements run in: a read-only one would fail under a
  // database trigger that writes at a transaction's start) on this thread,
  // on the connection, made first when none is kept. A kept
  // connection the server has lost since its last use is made again and the
  // read runs again. Errors go to `onError` as RunUnitOfWork hands them (an
  // attach that failed included).
  TWorkOutcome Read(const std::function<void(TIBQuery&)>& read, const TWorkErrorHandler& onError);
  // The statement thread with its connection, made first when none is kept;
  // raises EIBError when the connection cannot be made.
  TStatementThread& Statements();
  // Lets go of the thread after a statement that left it unusable (left
  // running, or its connection lost).
  void DropUnusable();
  // Closes the kept connection and ends its thread.
  void Close();
  bool Kept() const { return bool(kept_); }

private:
  const TIBDatabase& program_;
  std::unique_ptr<TStatementThread> kept_;
};
