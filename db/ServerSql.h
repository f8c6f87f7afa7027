#pragma once
#include <QtCore/QString>
#include <QtCore/QStringList>

class TIBQuery;

// The statement texts that only this server understands: keys taken from
// generators, a generator set back, and a row written whether it exists or
// not. The layers above ask here instead of writing such text themselves.
// Names are identifiers of the schema, never text from a user; a name that
// is no identifier is refused with EIBError, except a name read from the
// catalogue, which is quoted.
namespace ServerSql {
// The name, when it is a plain identifier that may be pasted into a statement.
const QString& CheckedName(const QString& name);
// The next key of `generator` as a value inside another statement.
QString NextKey(const QString& generator);
// A select of one row whose only column is the generator's next key.
QString SelectNextKey(const QString& generator);
// Sets the generator back, so that its next key is 1. Generators are set by
// selects, which the server takes as DML: it takes SET GENERATOR as a change
// of the structure and fires every trigger of such changes for it (one the
// server cannot run takes the server down). The value is taken off by the
// server within the one statement, so keys another connection takes
// meanwhile stay counted, and the generator never goes below zero.
QString ResetGenerator(const QString& generator);
// A name read from the database's catalogue, quoted so that it stands for
// exactly that object whatever its spelling.
QString QuotedName(const QString& catalogueName);
// A name read from the catalogue as a statement writes it: bare where the
// server reads it so (a plain upper-case identifier that is no reserved
// word), else quoted. Two names that differ are written differently: "PK.G"
// is no routine G of a package PK.
QString NameAsWritten(const QString& catalogueName);
// Sets the generator the catalogue names so, so that its next key is
// `value` + 1: a select, as ResetGenerator.
QString SetGenerator(const QString& catalogueName, qint64 value);
// The version of a row as the server keeps it, changed by every committed
// update: a column of the row of table alias `alias` (none: the only table).
QString RowVersion(const QString& alias = QString());
// Writes the row whose `keyColumn` equals its bound value: inserted when no
// such row exists, updated otherwise; every column takes the parameter of
// its own name (":COLUMN"), the key column included.
QString UpdateOrInsert(const QString& table, const QStringList& columns, const QString& keyColumn);
// Keys as a statement lists them, "12,7,3405": numbers the program holds,
// never text from a user, for an "in (...)" or a batch's text of keys.
template <class Key> QString KeysText(const QList<Key>& keys) {
  QStringList texts;
  texts.reserve(keys.size());
  for (const Key key : keys)
    texts.append(QString::number(key));
  return texts.join(QLatin1Char(','));
}
} // namespace ServerSql

// Takes the generator's next key in the query's transaction, as the insert
// that follows needs it.
int TakeNextKey(TIBQuery& query, const QString& generator);
