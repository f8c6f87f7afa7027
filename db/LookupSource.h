#pragma once
#include "db/SqlCondition.h"
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <array>
#include <vector>

// One statement of a lookup with its bound values. Column 0 of a row is the
// shown text; column i + 1 is key value KeySlots[i]. `Runnable` is false
// when the typed text cannot name any row (a number column given a text):
// the statement then finds nothing without asking the server.
struct TLookupStatement {
  QString Sql;
  QVariantMap Params;
  std::vector<int> KeySlots;
  bool Runnable = true;
};

// One row of a lookup: its shown text and its key values (a value stays
// invalid when its key column is not set).
struct TLookupRow {
  static constexpr int KeyCount = 9;
  QString Text;
  std::array<QVariant, KeyCount> Keys;
};

// How a typed text finds the rows of a lookup.
enum class TLookupMatch {
  Folded, // the shown column folded by the server's UpperQPL2
  Shadow, // the shadow column "<shown>_X" the triggers fill folded
  Number, // the shown column is a number
};

// What a lookup chooses from: the rows of a table or view, the column they
// show, up to nine key columns they keep, the condition and order of the
// list. A register's data module states it; a lookup combo shows and picks
// from it. Every statement binds the typed text and the condition's values.
class TLookupSource {
public:
  TLookupSource() = default;
  TLookupSource(QString table, QString shownColumn, QString keyColumn);

  TLookupSource& From(QString table);
  TLookupSource& Showing(QString column);
  // Key column 1 .. 9 (index 0 .. 8).
  TLookupSource& Key(int index, const QString& column);
  TLookupSource& Where(TSqlCondition condition);
  TLookupSource& OrderBy(QString order);
  TLookupSource& Distinct(bool on = true);
  TLookupSource& Match(TLookupMatch match);

  bool IsSet() const { return !table_.isEmpty() && !shown_.isEmpty(); }
  const QString& Table() const { return table_; }
  const QString& ShownColumn() const { return shown_; }
  const QString& KeyColumn(int index) const { return keys_[size_t(index)]; }
  const TSqlCondition& Condition() const { return where_; }
  const QString& Order() const { return orderBy_; }
  bool IsDistinct() const { return distinct_; }
  TLookupMatch Matching() const { return match_; }

  // The first row, in the list's order, whose text begins with `text`.
  TLookupStatement Completion(const QString& text) const;
  // The rows of the list: all of them for an empty `typed`; those that
  // contain every "*"-separated piece of a `typed` that begins with "*";
  // else those that begin with `typed`.
  TLookupStatement List(const QString& typed) const;
  // The rows whose text equals `text` (ignoring case as the server's
  // collation does); the caller picks among them.
  TLookupStatement Equal(const QString& text) const;
  // The rows whose key columns `keyIndexes` equal `values`.
  TLookupStatement ByKeys(const std::vector<int>& keyIndexes, const QVariantList& values, bool firstOnly) const;
  // The first row of the list's order.
  TLookupStatement First() const;
  // Any row of the table, whatever the condition: whether it holds any.
  TLookupStatement AnyRow() const;

private:
  QString Columns() const;
  std::vector<int> KeySlots() const;
  QString SearchedColumn() const;
  // Adds the condition with "where" or "and", and the order when `ordered`.
  void Finish(QStringList& lines, TLookupStatement& statement, bool hasWhere, bool ordered) const;

  QString table_, shown_, orderBy_;
  std::array<QString, TLookupRow::KeyCount> keys_;
  TSqlCondition where_;
  bool distinct_ = false;
  TLookupMatch match_ = TLookupMatch::Folded;
};

// The test that no other row of a table carries a text: `OwnKeyColumn` is the
// edited row's key, which the test skips; with `ChosenKeyColumn` set the
// chosen row's key is compared in it instead of the text.
struct TUniqueTextTest {
  QString Table, TextColumn, OwnKeyColumn, ChosenKeyColumn;
  TSqlCondition Additional;
  TLookupMatch Match = TLookupMatch::Folded;

  TLookupStatement Statement(const QString& text, const QVariant& ownKey, const QVariant& chosenKey) const;
};
