#include "registers/common/SelectionSets.h"
#include "controls/DbGridQPL.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/ServerCalls.h"
#include "db/ServerSql.h"
#include "db/UnitOfWork.h"
#include "forms/AppContext.h"
#include "forms/DatabaseErrorDialog.h"
#include "registers/common/MarkedRows.h"
#include <QtCore/QScopeGuard>
#include <QtGui/QGuiApplication>
#include <algorithm>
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

// Keys stored by one statement: a batch is one call to the server, so a
// selection of 20,000 rows is 20 calls, not 20,000, each a few tenths of a
// millisecond of the server's work, and the step's progress moves often.
constexpr int kKeysPerStatement = 1000;
// The batch's keys as one text, "12,7,3405": at most 11 characters a key and
// its comma, within the one parameter of the statement below.
constexpr int kKeysTextLength = kKeysPerStatement * 12;

// Inserts the keys of the text in their order, each under a key of its own
// from the generator, so that "order by x.jedin" keeps the list's order.
QString AddKeysToSetSql() {
  return QStringLiteral("execute block (keys varchar(%1) character set ascii = :KEYS,\n"
                        "  tag varchar(50) = :ZARADENIE)\n"
                        "as\n"
                        "declare first_char integer = 1;\n"
                        "declare comma integer;\n"
                        "begin\n"
                        "  while (first_char <= char_length(keys)) do\n"
                        "  begin\n"
                        "    comma = position(',', keys, first_char);\n"
                        "    if (comma = 0) then comma = char_length(keys) + 1;\n"
                        "    insert into temp_spracuj (jedin,cislo,zaradenie,connection_id)\n"
                        "    values (%2, cast(substring(:keys from :first_char for :comma - :first_char) as integer),\n"
                        "            :tag, current_connection);\n"
                        "    first_char = comma + 1;\n"
                        "  end\n"
                        "end")
      .arg(kKeysTextLength)
      .arg(ServerSql::NextKey(QStringLiteral("temp_spracuj_id")));
}

// The keys the grid's selection stands for: the marked rows the list shows,
// else every row (allRows) or the current row.
QList<int> SelectedKeys(TDbGridQPL& grid, bool allRows) {
  QList<int> keys = MarkedKeysInList(grid);
  TDataSet* dataSet = grid.DataSet();
  if (!keys.isEmpty() || !dataSet || !dataSet->Active()) return keys;
  const int keyIndex = dataSet->FieldByName(grid.KeyField()).Index();
  if (allRows) {
    keys.reserve(dataSet->RecordCount());
    for (int row = 0; row < dataSet->RecordCount(); ++row)
      keys.append(dataSet->ValueAt(row, keyIndex).toInt());
  } else if (!dataSet->IsEmpty()) {
    keys.append(dataSet->FieldByNumber(keyIndex).AsInteger());
  }
  return keys;
}

} // namespace

bool TempSpracujStoreGrid(TDbGridQPL& grid, const QString& tag, bool allRows) {
  QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  auto cursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
  const QList<int> keys = SelectedKeys(grid, allRows);
  // One unit: a key refused part-way, or Storno, leaves the set as it was.
  return RunSelectionSetAction([&](TIBQuery& query) { StoreSelectionKeys(query, tag, keys); });
}

void StoreSelectionKeys(TIBQuery& query, const QString& tag, const QList<int>& keys) {
  TServerStep step;
  step.What = QStringLiteral("Ukladanie výberu záznamov");
  step.Total = int(keys.size());
  query.Database()->ServerStep(step, [&] {
    ClearSet(query, tag);
    if (keys.isEmpty()) return;
    query.SetSQL(AddKeysToSetSql());
    query.ParamByName(QStringLiteral("ZARADENIE")).SetValue(tag);
    for (qsizetype from = 0; from < keys.size(); from += kKeysPerStatement) {
      step.CheckStopped();
      const qsizetype count = std::min<qsizetype>(kKeysPerStatement, keys.size() - from);
      query.ParamByName(QStringLiteral("KEYS")).SetValue(ServerSql::KeysText(keys.mid(from, count)));
      query.ExecSQL();
      step.Done = int(from + count);
    }
    step.CheckStopped();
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
