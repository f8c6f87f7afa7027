#include "registers/common/SelectionSets.h"
#include "controls/DbGridQPL.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/ServerSql.h"
#include "db/UnitOfWork.h"
#include "forms/AppContext.h"
#include "forms/DatabaseErrorDialog.h"
#include "registers/common/MarkedRows.h"
#include <QtCore/QScopeGuard>
#include <QtGui/QGuiApplication>
#include <functional>

namespace {

// The frame of every selection-set writer: one unit of work in a
// read-committed transaction of its own on the main connection.
bool RunSelectionSetAction(const std::function<void(TIBQuery&)>& action) {
  return RunInOwnTransaction(*MainDatabase(), TIBTransactionKind::ReadCommitted, action, HandleDatabaseError).Done;
}

const QString kClearSet = QStringLiteral("delete from temp_spracuj where connection_id=current_connection\n"
                                         "and zaradenie=:ZARADENIE");
// Built when used: a static built from another file's routine would depend
// on the order in which the two files' statics are built.
QString AddToSetSql() {
  return QStringLiteral("insert into temp_spracuj (jedin,cislo,zaradenie,connection_id)\nvalues (") +
         ServerSql::NextKey(QStringLiteral("temp_spracuj_id")) +
         QStringLiteral(",:CISLO,:ZARADENIE,current_connection)");
}

void ClearSet(TIBQuery& query, const QString& tag) {
  query.SetSQL(kClearSet);
  query.ParamByName(QStringLiteral("ZARADENIE")).SetValue(tag);
  query.ExecSQL();
}

void AddToSet(TIBQuery& query, int key) {
  query.ParamByName(QStringLiteral("CISLO")).SetValue(key);
  query.ExecSQL();
}

} // namespace

bool TempSpracujStoreGrid(TDbGridQPL& grid, const QString& tag, bool allRows) {
  QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  auto cursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
  TDataSet* dataSet = grid.DataSet();
  const QList<int> marked = MarkedKeysInList(grid);
  // One unit: a key refused part-way leaves the set as it was.
  return RunSelectionSetAction([&](TIBQuery& query) {
    ClearSet(query, tag);
    query.SetSQL(AddToSetSql());
    query.ParamByName(QStringLiteral("ZARADENIE")).SetValue(tag);
    if (!dataSet || !dataSet->Active()) return;
    const int keyIndex = dataSet->FieldByName(grid.KeyField()).Index();
    QList<int> keys = marked;
    if (keys.isEmpty() && allRows) {
      for (int row = 0; row < dataSet->RecordCount(); ++row)
        keys.append(dataSet->ValueAt(row, keyIndex).toInt());
    } else if (keys.isEmpty() && !dataSet->IsEmpty()) {
      keys.append(dataSet->FieldByNumber(keyIndex).AsInteger());
    }
    for (int key : keys)
      AddToSet(query, key);
  });
}

bool TempSpracujClear(const QString& tag) {
  return RunSelectionSetAction([&](TIBQuery& query) { ClearSet(query, tag); });
}

bool TempSpracujAdd(int key, const QString& tag) {
  return RunSelectionSetAction([&](TIBQuery& query) {
    query.SetSQL(AddToSetSql());
    query.ParamByName(QStringLiteral("ZARADENIE")).SetValue(tag);
    AddToSet(query, key);
  });
}

QStringList FromSelectionSet(const QString& table, const QStringList& joins, const QString& alias, const QString& key) {
  return QStringList{QStringLiteral("from temp_spracuj x"),
                     QStringLiteral("left join %1 %2 on %2.%3=x.cislo").arg(table, alias, key)}
         << joins << SelectionSetWhere();
}

QString SelectionSetWhere() {
  return QStringLiteral("where x.connection_id=current_connection and x.zaradenie=:ZARADENIE");
}
