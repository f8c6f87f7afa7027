#pragma once
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <functional>
#include <initializer_list>

// The list query being built by a refresh: the lines of its text and its
// bound values. Where() adds a condition on its own line, after "where "
// when no condition precedes it, else after "and ".
struct TListQuery {
  QStringList Lines;
  QVariantMap Params;
  bool HasWhere = false;
  void Add(const QString& line) { Lines.append(line); }
  void Where(const QString& condition);
  QString Text() const { return Lines.join(QLatin1Char('\n')); }
};

// The direction a list sorts in; Unchosen (no direction asked for yet)
// names none, so the database sorts ascending.
enum class TSortDirection { Unchosen, Ascending, Descending };

// A sort expression with the direction on each of its terms
// ("a.sektor DESC,a.sektor_cislo DESC"), so that a descending sort reverses
// the whole order and not only its last term.
QString DirectedSort(const QString& expression, TSortDirection direction);

// An SQL text expression of the `columns`' texts, each trimmed, joined by
// `separator` ("a.priezvisko", "a.meno", "a.titul" → "Novák Ján Ing."). A
// NULL or empty part is left out together with its separator: a missing
// title never blanks the name, and no separator is doubled or left at an end.
QString JoinedTextsSql(const QStringList& columns, const QString& separator = QStringLiteral(" "));

// What one refresh asks of a list's statement, in typed slots that the list
// fills from its grid and tool buttons. The statement alone turns them into
// SQL, on the aliases its register's query module gave it.
struct TListRequest {
  // The list's year: a statement that keeps rows per year shows this year's.
  int Year = 0;
  // Only these rows, the marked keys in marking order; none shows every row.
  QList<int> MarkedKeys;
  // The grid's column ids (their fields) in sort priority: the active column
  // first, then the others in the order shown. A column the statement does
  // not sort by is passed over; none at all sorts by the statement's default.
  QStringList SortColumns;
  TSortDirection Direction = TSortDirection::Unchosen;
  // The filter's conditions (the register's Filter… function on the same
  // aliases); empty while the filter is off.
  std::function<void(TListQuery&)> Filter;
  // The table whose rows' versions the list loads for its deletes
  // (AddRowVersion); empty for none.
  QString VersionsOf;
};

// How a list's column sorts: the grid column's id (its field) and the
// expression over the select's aliases: a column, a composed value, a
// select-list position such as "2" or an aggregate.
struct TSortColumn {
  const char* Column;
  const char* Expression;
};

// A register list's statement as its query module states it: the select
// with its aliases, and where on them the list's year, marked keys and sort
// columns go. Forms and the grid hand over only values and column ids.
//
//   TListStatement WorkDutyList() {
//     return TListStatement(SelectWorkDuty, QStringLiteral("a.jedin"))
//         .PerYear(QStringLiteral("a.rok"))
//         .SortBy({{"DATUM", "a.datum"}, {"CLEN", "b.nazov_uplny"}});
//   }
class TListStatement {
public:
  TListStatement() = default;
  // `select`: the fixed select with its joins, scope conditions and values.
  // `keyColumn`: the rows' key over its aliases ("a.jedin"; the column a list
  // of sums groups by), which the marked keys restrict and which orders the
  // rows when nothing else does.
  TListStatement(std::function<void(TListQuery&)> select, QString keyColumn);
  // A select of fixed lines (a child grid's, its conditions included).
  TListStatement(QStringList select, QString keyColumn);

  // Only the rows of the request's year: `column`=:ROK.
  TListStatement& PerYear(QString column);
  // The expressions the grid's columns sort by; a column not named here
  // does not sort.
  TListStatement& SortBy(std::initializer_list<TSortColumn> columns);
  // The lines of a grouping query after its conditions, and its order when
  // no column sorts.
  TListStatement& GroupedBy(QString grouping, QString defaultOrder);

  // The query of one refresh: the select, the rows' versions, the year, the
  // marked keys, the filter's conditions, the grouping, then "order by" and
  // the sort columns' expressions (each with the direction), or the default
  // order with it.
  TListQuery Render(const TListRequest& request) const;

  // The expression column id `column` sorts by (letter case aside); empty
  // when it does not sort.
  QString SortExpression(const QString& column) const;
  // The column ids that sort, in the order SortBy named them.
  QStringList SortColumns() const;

private:
  QString OrderBy(const TListRequest& request) const;

  std::function<void(TListQuery&)> select_;
  QString keyColumn_, yearColumn_, grouping_, defaultOrder_;
  QList<QPair<QString, QString>> sorts_;
};
