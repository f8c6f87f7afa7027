#pragma once
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TDbGridQPL;
class TIBQuery;

// The selection sets prints and exports join to know which records to take:
// rows of TEMP_SPRACUJ under a print's tag for this connection, each writer
// in its own read-committed unit of work on the main connection.

// Stores the grid's selection under the print's tag for this connection: the
// marked rows the list shows, else every row (allRows) or the current row.
// The tag's earlier rows of this connection are deleted first. False when a
// handled error stopped it (the user has been told, and the set is as it
// was): a print or export must not go on with the earlier selection.
[[nodiscard]] bool TempSpracujStoreGrid(TDbGridQPL& grid, const QString& tag, bool allRows);
// Replaces this connection's set under the tag with the keys, in their order,
// in the unit of work of the query's transaction: a batch of keys a
// statement, the whole one step of the connection (TIBDatabase::ServerStep:
// its wait shown with its progress past half a second, Storno stopping it
// and the unit then rolled back).
void StoreSelectionKeys(TIBQuery& query, const QString& tag, const QList<int>& keys);
// Deletes this connection's rows of the tag; false when a handled error stopped it.
bool TempSpracujClear(const QString& tag);
// Adds one key under the tag for this connection; false on a handled error.
bool TempSpracujAdd(int key, const QString& tag);

// The from clause and condition of a print's select over the records chosen
// in this connection's selection set under the print's tag, which the print
// protocol binds to :ZARADENIE: `table` as `alias`, joined on its column
// `key` to the set's keys, then `joins`. Further conditions follow with
// "and", then the grouping and order; "order by x.jedin" keeps the list's
// order.
QStringList FromSelectionSet(const QString& table, const QStringList& joins = {},
                             const QString& alias = QStringLiteral("a"), const QString& key = QStringLiteral("jedin"));
// The condition FromSelectionSet ends with.
QString SelectionSetWhere();
