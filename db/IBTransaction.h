#pragma once
#include "db/IBDatabase.h"
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <functional>

namespace Firebird {
class ITransaction;
}

// The parameter sets the program's transactions use.
enum class TIBTransactionKind {
  // The server's defaults: snapshot (concurrency), read-write, wait.
  Snapshot,
  // "concurrency", "nowait": a snapshot that fails at once on a locked row
  // and on a row another transaction changed since this one started.
  SnapshotNoWait,
  // "read_committed", "rec_version", "nowait": sees committed changes at once,
  // fails at once on a locked row.
  ReadCommitted,
  // ReadCommitted plus "read": reads only.
  ReadOnlyReadCommitted,
};

// A transaction on one connection. The parameters are the lower-case words
// concurrency, consistency, read_committed, rec_version, no_rec_version,
// wait, nowait, read and write; no words means the server's defaults.
// Destroying or disconnecting an active transaction rolls it back.
class TIBTransaction : public QObject {
  Q_OBJECT
public:
  explicit TIBTransaction(TIBDatabase* database = nullptr, TIBTransactionKind kind = TIBTransactionKind::Snapshot,
                          QObject* parent = nullptr);
  ~TIBTransaction() override;

  TIBDatabase* Database() const { return database_; }
  void SetDatabase(TIBDatabase* database);
  const QStringList& Params() const { return params_; }
  // Throws EIBError naming an unknown word; the set applies from the next start.
  void SetParams(const QStringList& params);
  void SetKind(TIBTransactionKind kind);
  static QStringList ParamsOf(TIBTransactionKind kind);
  // Whether the parameters ask for read committed (the kinds of that name, or a set naming it).
  bool IsReadCommitted() const { return params_.contains(QStringLiteral("read_committed")); }
  // Whether the parameters allow reading only.
  bool IsReadOnly() const { return params_.contains(QStringLiteral("read")); }

  bool InTransaction() const { return transaction_ != nullptr; }
  // Throws EIBError when already active.
  void StartTransaction();
  void Commit();
  void Rollback();
  // Make the work durable (or undo it) and go on in the same transaction context.
  void CommitRetaining();
  void RollbackRetaining();

  // For the other classes of db/: the active transaction; throws EIBError when not active.
  Firebird::ITransaction* Handle() const;

private:
  void RequireActive(const char* operation) const;
  void DatabaseClosing();
  // The client's calls on the transaction, as its connection runs them.
  void ServerCall(const std::function<void()>& call) const;
  // Marks an error of the commit: the server may have made it (EIBInterBaseError::DuringCommit).
  static void Committing(const std::function<void()>& commit);

  QPointer<TIBDatabase> database_;
  QStringList params_;
  Firebird::ITransaction* transaction_ = nullptr;
};
