/*
 * Wraps each database action in one frame: BeginTransaction readies the transaction by its kind,
 * the work runs, EndWork ends it as asked, and a failure is undone before the handler sees it.
 * RunUnitOfWork and RunInOwnTransaction both pass through RunUnitOfWorkEndedByWork, so each path
 * shares the same undo and error reporting.
 */
#include "db/UnitOfWork.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"

namespace {

void BeginTransaction(TIBTransaction& transaction) {
  // A connection lost meanwhile is made anew, every transaction on it let go.
  if (TIBDatabase* database = transaction.Database()) database->ReconnectWhenLost();
  if (transaction.IsReadCommitted()) {
    if (!transaction.InTransaction()) transaction.StartTransaction();
    return;
  }
  // A snapshot transaction still open is committed first, so the work sees what others committed
  // since it began.
  if (transaction.InTransaction()) transaction.Commit();
  transaction.StartTransaction();
}

void EndWithRollback(TIBTransaction& transaction) {
  if (transaction.InTransaction()) transaction.Rollback();
}

// Undoes what failed. A failing roll-back (a lost connection) says nothing
// more: the error that stopped the unit is the one to report.
void UndoFailedWork(TIBTransaction& transaction, TWorkFailure failure) noexcept {
  try {
    // EndTransaction leaves no transaction open; otherwise RollbackRetaining undoes the work and
    // keeps the transaction active for the next read.
    if (failure == TWorkFailure::EndTransaction)
      EndWithRollback(transaction);
    else if (transaction.InTransaction())
      transaction.RollbackRetaining();
  } catch (...) {
  }
}

void EndWork(TIBTransaction& transaction, TWorkEnd end) {
  switch (end) {
  case TWorkEnd::Commit:
    transaction.Commit();
    break;
  case TWorkEnd::KeepOpen:
    break;
  case TWorkEnd::Rollback:
    EndWithRollback(transaction);
    break;
  }
}

} // namespace

TWorkOutcome RunUnitOfWorkEndedByWork(TIBTransaction& transaction, const std::function<TWorkEnd()>& work,
                                      const TWorkErrorHandler& onError, TWorkFailure failure) {
  const TIBDatabase::TUnitRunning running(transaction.Database());
  try {
    BeginTransaction(transaction);
    try {
      EndWork(transaction, work());
    } catch (...) {
      // Undone before the rethrow, so the handler reports an error whose work is already rolled
      // back.
      UndoFailedWork(transaction, failure);
      throw;
    }
    return {};
  } catch (std::exception& error) {
    // A read-only unit wrote nothing: its error says so to the one who tells the user.
    if (auto* serverError = dynamic_cast<EIBInterBaseError*>(&error))
      serverError->SetDuringRead(transaction.IsReadOnly());
    // A null handler or a result of 0 rethrows the original exception; any other value returns
    // {false, reported}.
    const int reported = onError ? onError(error) : 0;
    if (reported == 0) throw;
    return {false, reported};
  }
}

TWorkOutcome RunUnitOfWork(TIBTransaction& transaction, const std::function<void()>& work,
                           const TWorkErrorHandler& onError, TWorkEnd end, TWorkFailure failure) {
  // The fixed end becomes the wrapped work's result, so both entry points share one frame.
  return RunUnitOfWorkEndedByWork(
      transaction,
      [&] {
        work();
        return end;
      },
      onError, failure);
}

TWorkOutcome RunInOwnTransaction(TIBDatabase& database, TIBTransactionKind kind,
                                 const std::function<void(TIBQuery&)>& work, const TWorkErrorHandler& onError) {
  // The transaction and query live only for this call, so the unit ends with the default Commit.
  TIBTransaction transaction(&database, kind);
  TIBQuery query;
  query.SetDatabase(&database);
  query.SetTransaction(&transaction);
  return RunUnitOfWork(
      transaction, [&] { work(query); }, onError);
}

void ConnectWithTransaction(TIBDatabase& database, TIBTransaction& transaction) {
  database.Open();
  BeginTransaction(transaction);
}

void DisconnectCommitting(TIBDatabase& database, TIBTransaction& transaction) {
  if (transaction.InTransaction()) transaction.Commit();
  database.Close();
}
