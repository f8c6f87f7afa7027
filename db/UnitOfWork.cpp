#include "db/UnitOfWork.h"
#include "db/IBTransaction.h"

void BeginTransaction(TIBTransaction& transaction) {
  if (transaction.IsReadCommitted()) {
    if (!transaction.InTransaction()) transaction.StartTransaction();
    return;
  }
  if (transaction.InTransaction()) transaction.Commit();
  transaction.StartTransaction();
}

void RollbackIfActive(TIBTransaction& transaction) {
  if (transaction.InTransaction()) transaction.RollbackRetaining();
}

void EndWithRollback(TIBTransaction& transaction) {
  if (transaction.InTransaction()) transaction.Rollback();
}

void EndWithCommit(TIBTransaction& transaction) {
  if (transaction.InTransaction()) transaction.Commit();
}

TUnitOfWork::TUnitOfWork(TIBTransaction& transaction, bool endOnFailure)
    : transaction_(transaction), endOnFailure_(endOnFailure) {
  BeginTransaction(transaction_);
}

TUnitOfWork::~TUnitOfWork() {
  if (ended_) return;
  try {
    if (endOnFailure_)
      EndWithRollback(transaction_);
    else
      RollbackIfActive(transaction_);
  } catch (...) {
    // The error that left the unit is the one to report; a failing roll-back
    // (a lost connection) says nothing more.
  }
}

void TUnitOfWork::Commit() {
  transaction_.Commit();
  ended_ = true;
}

void TUnitOfWork::KeepOpen() { ended_ = true; }

void TUnitOfWork::Rollback() {
  EndWithRollback(transaction_);
  ended_ = true;
}
