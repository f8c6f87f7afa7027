/*
 * Helpers by which tests run their own SQL through TTestStatement. Each call runs in a transaction
 * of its own, committed only after the statement ran or its rows were read. A further helper turns
 * an error the server raises into a value the test can inspect.
 */
#include "tests/support/SqlTestRoutines.h"
#include <gtest/gtest.h>

void ExecCommitted(TIBDatabase& database, const QString& sql, const QVariantMap& params) {
  TTestStatement statement(&database, sql, params);
  statement.Query().ExecSQL();
  statement.Commit();
}

QList<QVariantList> SelectRows(TIBDatabase& database, const QString& sql, const QVariantMap& params) {
  TTestStatement statement(&database, sql, params);
  TIBQuery& query = statement.Query();
  query.Open();
  QList<QVariantList> rows;
  // Rows are read from First until Eof, each row's columns in field order, so every list keeps the
  // select's column order.
  for (query.First(); !query.Eof(); query.Next()) {
    QVariantList row;
    for (int i = 0; i < query.FieldCount(); ++i)
      row << query.FieldByNumber(i).AsVariant();
    rows << row;
  }
  statement.Commit();
  return rows;
}

void GrantEveryObject(TIBDatabase& admin, const QString& login) {
  // Each kind pairs a select of the database's non-system objects with the grant for that kind;
  // the names come back padded and are trimmed before they fill %1, the login filling %2.
  const struct {
    const char* select;
    const char* grant;
  } kinds[] = {
      {"select rdb$relation_name from rdb$relations where rdb$system_flag = 0", "grant all on %1 to %2"},
      {"select rdb$procedure_name from rdb$procedures where rdb$system_flag = 0",
       "grant execute on procedure %1 to %2"},
      {"select rdb$function_name from rdb$functions where rdb$system_flag = 0", "grant execute on function %1 to %2"},
      {"select rdb$generator_name from rdb$generators where rdb$system_flag = 0", "grant usage on generator %1 to %2"},
  };
  for (const auto& kind : kinds)
    for (const QVariantList& row : SelectRows(admin, QLatin1String(kind.select)))
      ExecCommitted(admin, QLatin1String(kind.grant).arg(row.value(0).toString().trimmed(), login));
}

EIBInterBaseError ServerErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EIBInterBaseError& error) {
    return error;
  }
  // Reached only when the action returned normally: the failure is recorded, and the test goes on
  // with an empty error.
  ADD_FAILURE() << "no server error";
  return EIBInterBaseError(QString(), 0, 0, QString(), {});
}
