/*
 * Keeps the SQL console's own attachment, copied from the program connection's settings, inside a
 * statement thread that Statements makes on first need. Read runs a snapshot unit of work on it,
 * and DropUnusable and Close let the thread go so that the next call attaches anew.
 */
#include "console/ConsoleConnection.h"
#include "console/StatementThread.h"
#include "db/DatabaseErrorCause.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "db/IBTransaction.h"

TConsoleConnection::TConsoleConnection(const TIBDatabase& program) : program_(program) {}

TConsoleConnection::~TConsoleConnection() = default;

TStatementThread& TConsoleConnection::Statements() {
  if (kept_) return *kept_;
  // Opened before the thread takes it: when Open throws, nothing is kept and the next call tries
  // again.
  auto connection = std::make_unique<TIBDatabase>();
  connection->SetDatabaseName(program_.DatabaseName());
  connection->SetUserName(program_.UserName());
  connection->SetPassword(program_.Password());
  connection->SetParams(program_.Params());
  connection->SetConnectTimeout(program_.ConnectTimeout());
  connection->Open();
  kept_ = std::make_unique<TStatementThread>(std::move(connection));
  return *kept_;
}

TWorkOutcome TConsoleConnection::Read(const std::function<void(TIBQuery&)>& read, const TWorkErrorHandler& onError) {
  // Only a connection kept from before can have been lost unseen; one made
  // for this read reports its loss.
  for (bool again = Kept();; again = false) {
    try {
      return RunInOwnTransaction(Statements().Connection(), TIBTransactionKind::SnapshotNoWait, read, nullptr);
    } catch (const std::exception& error) {
      if (DatabaseErrorCause(error) == TDatabaseErrorCause::ServerGone) kept_.reset();
      // Retries only on the first pass, and only once a lost server has dropped the kept thread.
      if (again && !kept_) continue;
      // With no handler, or one answering 0, the error propagates.
      const int reported = onError ? onError(error) : 0;
      if (reported == 0) throw;
      return {false, reported};
    }
  }
}

void TConsoleConnection::DropUnusable() {
  if (kept_ && !kept_->Usable()) kept_.reset();
}

void TConsoleConnection::Close() { kept_.reset(); }
