/*
 * Builds the schema that database tests copy, and gives each DbTest a fresh copy with one
 * connection and one transaction. FreshDatabase is handed MakeDbTestDatabase to fill each new
 * file. SetUp connects to that copy and makes tr on the connection; the tests start tr themselves.
 * Exec and Scalar use the same connection through TTestStatement, apart from tr.
 */
#include "tests/db/DbTestSupport.h"
#include "db/FbClient.h"
#include <ibase.h>
#include <vector>

// ErrorFromStatus reads the vector up to isc_arg_end, so the terminator is appended to a copy;
// {isc_arg_gds, code} becomes {isc_arg_gds, code, isc_arg_end}.
EIBInterBaseError FromStatus(std::initializer_list<intptr_t> vector) {
  std::vector<intptr_t> status(vector);
  status.push_back(isc_arg_end);
  return FbClient::ErrorFromStatus(status.data());
}

void MakeDbTestDatabase(const QString& path) {
  TIBDatabase database;
  database.SetDatabaseName(path);
  database.CreateDatabase();
  // Order matters: T_CHILD's foreign key needs T_PARENT, and P_DOUBLE raises ERR_002, so both must
  // exist before the statements that name them.
  const QString statements[] = {
      QStringLiteral("CREATE TABLE T_TEXT (ID INTEGER NOT NULL PRIMARY KEY, NAZOV VARCHAR(200), KOD CHAR(5), "
                     "POZNAMKA BLOB SUB_TYPE TEXT, DATA BLOB SUB_TYPE BINARY)"),
      QStringLiteral("CREATE TABLE T_TYPES (ID INTEGER NOT NULL PRIMARY KEY, S SMALLINT, I INTEGER, L BIGINT, "
                     "N NUMERIC(15,2), N4 NUMERIC(9,4), F DOUBLE PRECISION, D DATE, T TIME, TS TIMESTAMP, B BOOLEAN)"),
      QStringLiteral("CREATE TABLE T_PARENT (ID INTEGER NOT NULL PRIMARY KEY, NAZOV VARCHAR(40), "
                     "CONSTRAINT UK_PARENT_NAZOV UNIQUE (NAZOV))"),
      QStringLiteral("CREATE TABLE T_CHILD (ID INTEGER NOT NULL PRIMARY KEY, PARENT_ID INTEGER, "
                     "CONSTRAINT FK_CHILD_PARENT FOREIGN KEY (PARENT_ID) REFERENCES T_PARENT (ID))"),
      QStringLiteral("CREATE UNIQUE INDEX IX_TYPES_L ON T_TYPES (L)"),
      QStringLiteral("CREATE GENERATOR G_TEST"),
      QStringLiteral("CREATE EXCEPTION ERR_002 'Riadok vytvorený platbou nie je možné zmeniť.'"),
      QStringLiteral("CREATE PROCEDURE P_DOUBLE (X INTEGER) RETURNS (Y INTEGER) AS\n"
                     "DECLARE VARIABLE Z INTEGER;\nBEGIN\n  Z = :X * 2; -- ';' and ':' stay as written\n"
                     "  IF (:X < 0) THEN EXCEPTION ERR_002;\n  Y = Z;\n  SUSPEND;\nEND"),
  };
  // Each statement is committed in a transaction of its own, so the next one finds the objects the
  // previous one made.
  for (const QString& statement : statements) {
    TIBTransaction transaction(&database);
    transaction.StartTransaction();
    TIBSQL(&database, &transaction).ExecImmediate(statement);
    transaction.Commit();
  }
  database.Close();
}

void DbTest::SetUp() {
  fresh = std::make_unique<FreshDatabase>(&MakeDbTestDatabase);
  db = fresh->Connect();
  tr = std::make_unique<TIBTransaction>(db.get(), TIBTransactionKind::ReadCommitted);
}

void DbTest::TearDown() {
  // The transaction goes first and the connection before the copy, each before the object it was
  // made on.
  tr.reset();
  db.reset();
  fresh.reset();
}

void DbTest::Exec(const QString& sql, const QVariantMap& params) {
  TTestStatement statement(db.get(), sql, params);
  statement.Query().ExecSQL();
  statement.Commit();
}

QVariant DbTest::Scalar(const QString& sql, const QVariantMap& params) {
  TTestStatement statement(db.get(), sql, params);
  statement.Query().Open();
  // An empty result gives a null QVariant rather than an error.
  return statement.Query().IsEmpty() ? QVariant() : statement.Query().FieldValue(0);
}
