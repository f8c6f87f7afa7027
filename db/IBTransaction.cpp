/*
 * Wraps one Firebird transaction on a TIBDatabase connection. The parameters are kept as words,
 * checked against a word-to-tag table, and turned into a transaction parameter block at each
 * start. An empty list starts the transaction with the server's defaults. A non-null transaction_
 * means active. Commit and rollback run through the database's ServerCall and clear it, while the
 * retaining forms keep it. The database's BeforeDisconnect signal and the destructor roll back an
 * open transaction, ignoring failures.
 */
#include "db/IBTransaction.h"
#include "db/DatabaseErrorCause.h"
#include "db/FbClient.h"
#include "db/IBDatabase.h"
#include <ibase.h>

using namespace FbClient;

namespace {

struct TParamWord {
  const char* Word;
  unsigned char Tag;
};

// Maps each accepted word to its tag; TagOf compares with case, so "Read" is unknown and gives -1.
constexpr TParamWord paramWords[] = {
    {"concurrency", isc_tpb_concurrency},
    {"consistency", isc_tpb_consistency},
    {"read_committed", isc_tpb_read_committed},
    {"rec_version", isc_tpb_rec_version},
    {"no_rec_version", isc_tpb_no_rec_version},
    {"wait", isc_tpb_wait},
    {"nowait", isc_tpb_nowait},
    {"read", isc_tpb_read},
    {"write", isc_tpb_write},
};

int TagOf(const QString& word) {
  for (const TParamWord& entry : paramWords)
    if (word == QLatin1String(entry.Word)) return entry.Tag;
  return -1;
}

} // namespace

// SetDatabase cannot throw here, as transaction_ starts null.
TIBTransaction::TIBTransaction(TIBDatabase* database, TIBTransactionKind kind, QObject* parent)
    : QObject(parent), params_(ParamsOf(kind)) {
  SetDatabase(database);
}

TIBTransaction::~TIBTransaction() {
  try {
    if (InTransaction()) Rollback();
  } catch (const Exception&) {
    // A destructor cannot report; the server rolls back a lost transaction itself.
  }
}

void TIBTransaction::SetDatabase(TIBDatabase* database) {
  // The handle belongs to the old connection's attachment, so the database may change only between
  // transactions.
  if (InTransaction()) throw EIBError(QStringLiteral("Databázu nie je možné zmeniť počas aktívnej transakcie."));
  // Drops the old database's signals to this object, so closing the old connection no longer rolls
  // back this transaction.
  if (database_) disconnect(database_, nullptr, this, nullptr);
  database_ = database;
  if (database_) connect(database_, &TIBDatabase::BeforeDisconnect, this, &TIBTransaction::DatabaseClosing);
}

QStringList TIBTransaction::ParamsOf(TIBTransactionKind kind) {
  switch (kind) {
  case TIBTransactionKind::ReadCommitted:
    return {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")};
  case TIBTransactionKind::ReadOnlyReadCommitted:
    return {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait"),
            QStringLiteral("read")};
  case TIBTransactionKind::SnapshotNoWait:
    return {QStringLiteral("concurrency"), QStringLiteral("nowait")};
  case TIBTransactionKind::Snapshot:
    // Snapshot yields no words, which StartTransaction turns into a start with no parameter block.
    break;
  }
  return {};
}

void TIBTransaction::SetParams(const QStringList& params) {
  for (const QString& word : params)
    if (TagOf(word) < 0) throw EIBError(QStringLiteral("Neznámy parameter transakcie: \"%1\".").arg(word));
  // Every word is checked before assignment, so a list with an unknown word leaves the old
  // parameters in force.
  params_ = params;
}

void TIBTransaction::SetKind(TIBTransactionKind kind) { params_ = ParamsOf(kind); }

void TIBTransaction::StartTransaction() {
  if (InTransaction()) throw EIBError(QStringLiteral("Transakcia je už aktívna."));
  if (!database_) throw EIBError(QStringLiteral("Transakcia nemá databázu."));
  Firebird::IAttachment* attachment = database_->Attachment();
  TBlock tpb(Firebird::IXpbBuilder::TPB);
  for (const QString& word : params_)
    tpb.Tag(static_cast<unsigned char>(TagOf(word)));
  const bool defaults = params_.isEmpty();
  Firebird::ITransaction* transaction = nullptr;
  database_->ServerCall([&] {
    TStatus status;
    transaction = defaults ? attachment->startTransaction(&status, 0, nullptr)
                           : attachment->startTransaction(&status, tpb.Length(), tpb.Buffer());
    status.Check();
  });
  // Set only after the call returned; when Check throws, transaction_ stays null and the object
  // stays inactive.
  transaction_ = transaction;
}

void TIBTransaction::RequireActive(const char* operation) const {
  if (!InTransaction()) throw EIBError(QStringLiteral("%1: transakcia nie je aktívna.").arg(QLatin1String(operation)));
}

Firebird::ITransaction* TIBTransaction::Handle() const {
  RequireActive("Príkaz");
  return transaction_;
}

void TIBTransaction::ServerCall(const std::function<void()>& call) const {
  if (!database_) throw EIBError(QStringLiteral("Transakcia nemá databázu."));
  database_->ServerCall(call);
}

void TIBTransaction::Commit() {
  RequireActive("Commit");
  Firebird::ITransaction* transaction = transaction_;
  Committing([&] {
    ServerCall([transaction] {
      TStatus status;
      transaction->commit(&status);
      status.Check(); // on failure the transaction stays active so the caller can roll back
    });
  });
  // Cleared only once the commit returned without throwing.
  transaction_ = nullptr;
}

void TIBTransaction::Committing(const std::function<void()>& commit) {
  try {
    commit();
  } catch (EIBInterBaseError& error) {
    // Rethrown as the same object, so callers still catch its own type. Only EIBInterBaseError is
    // marked; other exceptions pass unmarked.
    error.SetDuringCommit(true);
    throw;
  }
}

void TIBTransaction::Rollback() {
  RequireActive("Rollback");
  Firebird::ITransaction* transaction = transaction_;
  try {
    ServerCall([transaction] {
      TStatus status;
      transaction->rollback(&status);
      // A stop of the connection's statement that came while the engine
      // could not take it (compiling) is answered by the connection's next
      // call: a roll-back so refused leaves the transaction as it was, and
      // undoes it when asked again.
      if (status.Failed() && ServerErrorClass(ErrorFromStatus(status.getErrors())) == TServerErrorClass::Cancelled) {
        status.init();
        transaction->rollback(&status);
      }
      status.Check();
    });
  } catch (const EIBServerBusy&) {
    throw; // nothing was asked: the transaction stays as it was
  } catch (const Exception&) {
    // A failed rollback (e.g. a lost connection) leaves nothing to retry with.
    transaction->release();
    transaction_ = nullptr;
    throw;
  }
  transaction_ = nullptr;
}

void TIBTransaction::CommitRetaining() {
  RequireActive("CommitRetaining");
  // The retaining form keeps transaction_ set: the same handle goes on after the commit.
  Firebird::ITransaction* transaction = transaction_;
  Committing([&] {
    ServerCall([transaction] {
      TStatus status;
      transaction->commitRetaining(&status);
      status.Check();
    });
  });
}

void TIBTransaction::RollbackRetaining() {
  RequireActive("RollbackRetaining");
  Firebird::ITransaction* transaction = transaction_;
  ServerCall([transaction] {
    TStatus status;
    transaction->rollbackRetaining(&status);
    status.Check();
  });
}

// Runs on BeforeDisconnect, so the rollback reaches the server while the attachment still exists.
void TIBTransaction::DatabaseClosing() {
  if (!InTransaction()) return;
  try {
    Rollback();
  } catch (const Exception&) {
    // The connection ends anyway; its uncommitted work is undone by the server.
  }
}
