#pragma once
#include <QtCore/QString>
#include <QtCore/QStringList>

class TDbGridQPL;

// Deleting rows of a list: the current row or the marked ones, refused
// whole when another workstation deleted or changed one of them meanwhile.

// After the red confirmation, deletes the marked rows of the list (only those
// the list shows) or, with none, the current row, from `table`; `tail` ends
// the statement. The rows are checked and deleted kDeleteKeysPerBatch at a
// time in one unit of work, one step of the connection (its wait shown with
// its progress past half a second; Storno rolls all of it back). The grid is
// refreshed and goes back to where it was, also after No or an error. True
// when rows were deleted. Nothing is deleted when one of the rows is gone
// (message 1012) or, in a list whose select has the rows' versions
// (AddRowVersion), when another workstation changed one since the list
// loaded it (ChangedBeforeDeleteMessage).
bool DeleteMarkedRecords(TDbGridQPL& grid, const QString& table, const QString& tail = QString());
// How many rows one statement checks, and one deletes: a batch is two calls
// to the server, so 20,000 marked rows are 80 calls, not 40,000, the
// progress moving a batch at a time, and a batch's keys stay well within
// what the server takes in one "in (...)".
constexpr int kDeleteKeysPerBatch = 500;
// What the user is told when a row to delete was changed by another workstation.
extern const QString ChangedBeforeDeleteMessage;

// The column of a list's rows that holds each row's version as loaded.
extern const QString RowVersionField;
// Adds the version of each row to a list's select (its lines) of `table`,
// one row per row of "from table <alias>" with its key `keyColumn`
// ("<alias>.jedin"); false, the select left as it is, for any other (a
// grouping, distinct rows, another table or alias).
bool AddRowVersion(QStringList& select, const QString& table, const QString& keyColumn);
