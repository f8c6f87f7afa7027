#pragma once
#include <exception>
#include <functional>

class TIBDatabase;
class TIBQuery;
class TIBTransaction;
enum class TIBTransactionKind;

// How a unit of work ends when its work ran through.
enum class TWorkEnd {
  Commit,   // a change, or a read that needs nothing afterwards
  KeepOpen, // a list's read: its read-committed transaction serves the next refresh
  Rollback, // nothing of it is kept: undone, its transaction ended
};

// What an error does to the transaction besides undoing the unit's work.
enum class TWorkFailure {
  KeepTransaction, // rolled back keeping its context, ready for the next read
  EndTransaction,  // ended: a failed schema change must leave nothing behind
};

// Tells the user about an error that stopped a unit of work, once the unit is
// rolled back: returns what it reported (a message number, the server's error
// code, ...), or 0 when it has no words for the error, which is then raised
// again. The form edge hands in HandleDatabaseError; db/ itself shows nothing.
using TWorkErrorHandler = std::function<int(const std::exception&)>;

// What became of a unit of work: done, or stopped by an error that the
// handler reported (its result).
struct TWorkOutcome {
  bool Done = true;
  int Reported = 0;
  explicit operator bool() const { return Done; }
};

// The one frame of every database action. Makes the transaction ready by its
// kind (a read-committed one is started only when not active and then
// reused, so each read sees what others committed; any other is committed
// when active and started anew, so the work sees a fresh snapshot), runs
// `work` and ends the unit as `end` says. An error on the way undoes the
// unit's work as `failure` says and goes to `onError`: an error it reported
// ends the run with its result, one it does not know is raised again, and so
// is every error when `onError` is null (a caller that answers the error
// itself). So every error reaches the user exactly once. Nothing of a
// refused action is written; the caller keeps its window and entries.
TWorkOutcome RunUnitOfWork(TIBTransaction& transaction, const std::function<void()>& work,
                           const TWorkErrorHandler& onError, TWorkEnd end = TWorkEnd::Commit,
                           TWorkFailure failure = TWorkFailure::KeepTransaction);

// The same frame for a work that decides how the unit ends once it has run
// (the SQL console's statement: only a select keeps its transaction).
TWorkOutcome RunUnitOfWorkEndedByWork(TIBTransaction& transaction, const std::function<TWorkEnd()>& work,
                                      const TWorkErrorHandler& onError,
                                      TWorkFailure failure = TWorkFailure::KeepTransaction);

// Runs `work` on a query in a transaction of its own of the given kind on
// `database`, committed when it ran through: one RunUnitOfWork.
TWorkOutcome RunInOwnTransaction(TIBDatabase& database, TIBTransactionKind kind,
                                 const std::function<void(TIBQuery&)>& work, const TWorkErrorHandler& onError);

// A connection that keeps one transaction for as long as it is connected (a
// report's own database, whose queries read and write in it while the report
// runs): started with the connection, committed when it closes.
void ConnectWithTransaction(TIBDatabase& database, TIBTransaction& transaction);
void DisconnectCommitting(TIBDatabase& database, TIBTransaction& transaction);
