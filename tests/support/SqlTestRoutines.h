#pragma once
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <functional>

class TIBDatabase;

// A statement over `db` in a started transaction of its own, the named
// values bound: how the tests run their own SQL beside the code under test.
// Without Commit() the transaction ends with the object, undone.
class TTestStatement {
public:
  TTestStatement(TIBDatabase* db, const QString& sql, const QVariantMap& params = {}) : transaction_(db) {
    transaction_.StartTransaction();
    query_.SetDatabase(db);
    query_.SetTransaction(&transaction_);
    query_.SetSQL(sql);
    query_.SetParamValues(params);
  }
  TIBQuery& Query() { return query_; }
  void Commit() { transaction_.Commit(); }

private:
  TIBTransaction transaction_;
  TIBQuery query_; // after the transaction: ends before it
};

// Runs one statement with bound values in its own committed transaction.
void ExecCommitted(TIBDatabase& database, const QString& sql, const QVariantMap& params = {});

// The rows of a select (each a list of column values) read in its own transaction.
QList<QVariantList> SelectRows(TIBDatabase& database, const QString& sql, const QVariantMap& params = {});

// Grants `login` every right on every object of the database's own (tables
// and views, procedures, functions, generators), as a branch's
// administrator grants them to a workstation's login that is no
// administrator; runs as `admin`, who may grant them.
void GrantEveryObject(TIBDatabase& admin, const QString& login);

// The server error the action raises; a test failure when it raises none.
EIBInterBaseError ServerErrorOf(const std::function<void()>& action);
