#pragma once
#include "db/UnitOfWork.h"
#include <functional>

class TIBQuery;
class TIBTransaction;

// The form edge of the database actions; the unit of work itself is in db/.

// How a unit of work ends when its work ran through.
enum class TWorkEnd {
  Commit,   // a change, or a read that needs nothing afterwards
  KeepOpen, // a list's read, whose read-committed transaction serves the next refresh
};

// What became of a unit of work: done, or stopped by a database error that
// the error handler reported (its result: a message number or the server's
// error code).
struct TWorkOutcome {
  bool Done = true;
  int Reported = 0;
  explicit operator bool() const { return Done; }
};

// The form edge of every database action: runs `work` in a unit of work on
// `transaction` and ends it as `end` says. A database error is rolled back
// and handed to the one error handler: an error it reported ends the run
// with the handler's result, one it does not know is raised again, so that
// every error reaches the user exactly once. Nothing of a refused action is
// written; the caller keeps its window and its entries as they are.
TWorkOutcome RunUnitOfWork(TIBTransaction& transaction, const std::function<void()>& work,
                           TWorkEnd end = TWorkEnd::Commit);

// Runs `work` on a query of a snapshot transaction of its own on the main
// connection and commits, as one RunUnitOfWork: false when a database error
// stopped it and the handler reported it (one it does not know is raised
// again). True when committed.
bool RunInOwnTransaction(const std::function<void(TIBQuery&)>& work);
