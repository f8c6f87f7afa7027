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
  for (query.First(); !query.Eof(); query.Next()) {
    QVariantList row;
    for (int i = 0; i < query.FieldCount(); ++i)
      row << query.FieldByNumber(i).AsVariant();
    rows << row;
  }
  statement.Commit();
  return rows;
}

EIBInterBaseError ServerErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EIBInterBaseError& error) {
    return error;
  }
  ADD_FAILURE() << "no server error";
  return EIBInterBaseError(QString(), 0, 0, QString(), {});
}
