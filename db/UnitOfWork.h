#pragma once

class TIBTransaction;

// Makes the transaction ready for work: a read-committed one is started only
// when not active (and then reused); any other is committed when active and
// started anew, so the caller always works on a fresh snapshot.
void BeginTransaction(TIBTransaction& transaction);
// Rolls an active transaction back keeping its context (open queries stay
// open); does nothing for an inactive one.
void RollbackIfActive(TIBTransaction& transaction);
// Ends an active transaction, undone or kept; does nothing for an inactive one.
void EndWithRollback(TIBTransaction& transaction);
void EndWithCommit(TIBTransaction& transaction);

// One database action on a transaction. The constructor makes the
// transaction ready (BeginTransaction); Commit() ends the action, KeepOpen()
// ends it leaving a reading transaction running for the next read,
// Rollback() ends it undone together with its transaction. A unit left
// without any of them (an error on the way) rolls back: keeping the
// transaction's context, or ending the transaction when it was made with
// `endOnFailure` (a failed schema change must leave nothing behind).
class TUnitOfWork {
public:
  explicit TUnitOfWork(TIBTransaction& transaction, bool endOnFailure = false);
  ~TUnitOfWork();
  TUnitOfWork(const TUnitOfWork&) = delete;
  TUnitOfWork& operator=(const TUnitOfWork&) = delete;

  void Commit();
  void KeepOpen();
  void Rollback();

private:
  TIBTransaction& transaction_;
  bool endOnFailure_;
  bool ended_ = false;
};
