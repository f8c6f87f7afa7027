/*
 * Runs a register dialog's small read queries, each as one unit of work on the dialog's own
 * transaction and query `ib1`, so a database error goes to the error handler and comes back as an
 * empty optional. SelectNumber and SelectRow open, read and close the query; CountOtherRows builds
 * a count that leaves out the dialog's key and runs it through SelectNumber.
 */
#include "registers/common/DialogQueries.h"
#include "db/IBQuery.h"
#include "db/ServerSql.h"
#include "db/UnitOfWork.h"
#include "forms/DatabaseErrorDialog.h"
#include "registers/common/DialogPattern.h"

std::optional<qint64> SelectNumber(TDialogPattern& dlg, const QString& sql, const QVariantMap& params) {
  TIBQuery& q = *dlg.ib1;
  qint64 number = 0;
  const bool done = RunUnitOfWork(
                        *dlg.ibt1,
                        [&] {
                          q.SetSQL(sql);
                          q.SetParamValues(params);
                          q.Open();
                          // Only the first row's first column is read; with no row the answer
                          // stays 0.
                          if (!q.IsEmpty()) number = q.FieldByNumber(0).AsInteger();
                          q.Close();
                        },
                        HandleDatabaseError)
                        .Done;
  // The empty optional tells a database error apart from a row that is not there, which gives 0.
  if (!done) return std::nullopt;
  return number;
}

std::optional<QVariantMap> SelectRow(TDialogPattern& dlg, const QString& sql, const QVariantMap& params) {
  TIBQuery& q = *dlg.ib1;
  QVariantMap row;
  const bool done = RunUnitOfWork(
                        *dlg.ibt1,
                        [&] {
                          q.SetSQL(sql);
                          q.SetParamValues(params);
                          q.Open();
                          // Each column is keyed by its field name, so a duplicated name keeps
                          // only the last value.
                          if (!q.IsEmpty())
                            for (int i = 0; i < q.FieldCount(); ++i)
                              row.insert(q.FieldByNumber(i).FieldName(), q.FieldByNumber(i).AsVariant());
                          q.Close();
                        },
                        HandleDatabaseError)
                        .Done;
  if (!done) return std::nullopt;
  return row;
}

std::optional<qint64> CountOtherRows(TDialogPattern& dlg, const QString& table, const QVariantMap& columnValues) {
  QString sql =
      QStringLiteral("select count(*) from ") + ServerSql::CheckedName(table) + QStringLiteral("\nwhere jedin<>:JEDIN");
  // A new row's key is 0 until it is saved (a placeholder row has its own).
  QVariantMap params{{QStringLiteral("JEDIN"), dlg.Jedin()}};
  for (auto it = columnValues.begin(); it != columnValues.end(); ++it) {
    // The prefix keeps a column's parameter apart from JEDIN: the column nazov binds as V_NAZOV.
    const QString param = QStringLiteral("V_") + ServerSql::CheckedName(it.key()).toUpper();
    // Each column adds one and-condition, so an empty map counts every row but the dialog's own.
    sql += QStringLiteral(" and ") + it.key() + QStringLiteral("=:") + param;
    params.insert(param, it.value());
  }
  return SelectNumber(dlg, sql, params);
}
