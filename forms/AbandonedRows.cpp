#include "forms/AbandonedRows.h"
#include "db/IBError.h"
#include "db/IBSQL.h"
#include "db/IBTransaction.h"
#include "db/UnitOfWork.h"
#include "forms/DatabaseErrorDialog.h"
#include <QtCore/QList>

namespace {

QList<QString>& Statements() {
  static QList<QString> statements;
  return statements;
}

} // namespace

void RegisterAbandonedRows(const QString& table, const QString& condition) {
  const QString statement = QStringLiteral("delete from ") + table + QStringLiteral(" where ") + condition;
  if (!Statements().contains(statement)) Statements().append(statement);
}

void DeleteAbandonedRows(TIBTransaction& transaction) {
  for (const QString& statement : Statements()) {
    try {
      RunUnitOfWork(
          transaction, [&] { TIBSQL(transaction.Database(), &transaction).ExecImmediate(statement); }, nullptr);
    } catch (const EIBInterBaseError&) {
      // Refused (the unit rolled back): these rows stay, as they were.
    }
  }
}
