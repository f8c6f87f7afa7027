#pragma once
// Every sort of a register's lists, run on the database: each column of a
// list's grid made the sort column in turn, in each direction the list has.
#include "controls/DbGridQPL.h"
#include "db/IBQuery.h"
#include "registers/common/ListPattern.h"
#include "tests/support/SqlTestRoutines.h"
#include <QtCore/QStringList>
#include <functional>
#include <gtest/gtest.h>

// A list as the check drives it: its grid and query, the statement its
// register's query module gives it, and how it refreshes in a direction.
struct TSortedList {
  QString Name;
  TDbGridQPL* Grid = nullptr;
  TIBQuery* Query = nullptr;
  TListStatement Statement;
  std::function<void(TSortDirection)> Refresh;
  QList<TSortDirection> Directions;
  // Columns whose order is not that of the text they show (a sector and peg
  // shown as one text sort as two values).
  QStringList NotInShownOrder = {};
};

// A register's list; `host` is the list whose direction it follows (itself,
// or the first list of a form of several).
inline TSortedList SortedList(const QString& name, TListPattern& list, TListPattern& host) {
  return {name,
          list.gr1,
          list.ib1,
          list.Statement,
          [&list, &host](TSortDirection direction) {
            host.Smer = direction;
            list.btnRefreshClick();
          },
          {TSortDirection::Ascending, TSortDirection::Descending}};
}
inline TSortedList SortedList(const QString& name, TListPattern& list) { return SortedList(name, list, list); }

// A child grid of a dialog (TChildGrid: grid "gr…" beside its query
// "ib…"), with the statement its query module gives it; a child grid sorts
// without a direction.
inline TSortedList SortedChildList(const QString& name, TDbGridQPL& grid, TListStatement statement) {
  auto* query = grid.parentWidget()->findChild<TIBQuery*>(QStringLiteral("ib") + grid.objectName().mid(2));
  EXPECT_NE(query, nullptr) << name.toStdString();
  return {name,
          &grid,
          query,
          std::move(statement),
          [&grid](TSortDirection) { grid.DisplayGrid(); },
          {TSortDirection::Unchosen}};
}

// The values of column `field` in the order the list shows them.
inline QStringList ShownValues(const TIBQuery& query, const QString& field) {
  QStringList values;
  const int index = query.FieldByName(field).Index();
  for (int row = 0; row < query.RecordCount(); ++row)
    values.append(query.ValueAt(row, index).toString());
  return values;
}

// The same values as the database orders them: the list's statement without
// its order, ordered by that column alone.
inline QStringList DatabaseOrder(TIBDatabase& db, const TIBQuery& query, const QString& field, const QString& word) {
  const QString sql = query.SQL();
  const QString unordered = sql.left(sql.lastIndexOf(QStringLiteral("\norder by\n")));
  QVariantMap params;
  for (const auto& param : query.Params())
    params.insert(param->Name(), param->Value());
  QStringList values;
  for (const QVariantList& row : SelectRows(db,
                                            QStringLiteral("select t.") + field + QStringLiteral(" from (") +
                                                unordered + QStringLiteral(") t order by 1") + word,
                                            params))
    values.append(row.value(0).toString());
  return values;
}

// For every column of the list's grid and every direction of the list: the
// database takes the statement, the column's expression leads its order (a
// column the statement does not sort by leaves the order to the others), and
// where the list shows two rows or more they come in the order the database
// gives that column's values (unless the column is one of NotInShownOrder).
// Every column the statement sorts by is one the
// grid shows: a mistyped id would leave its column unsorted.
inline void ExpectEverySortRuns(TIBDatabase& db, const TSortedList& list) {
  ASSERT_TRUE(list.Grid && list.Query) << list.Name.toStdString();
  TDbGridQPL& grid = *list.Grid;
  QStringList shown;
  for (int position = 0; position < grid.ColumnCount(); ++position)
    shown.append(grid.Column(position)->FieldName);
  for (const QString& id : list.Statement.SortColumns())
    EXPECT_TRUE(shown.contains(id, Qt::CaseInsensitive)) << list.Name.toStdString() << " sorts " << id.toStdString();
  for (int position = 0; position < grid.ColumnCount(); ++position) {
    const QString id = grid.Column(position)->FieldName;
    const QString expression = list.Statement.SortExpression(id);
    for (const TSortDirection direction : list.Directions) {
      const QString word = direction == TSortDirection::Ascending    ? QStringLiteral(" ASC")
                           : direction == TSortDirection::Descending ? QStringLiteral(" DESC")
                                                                     : QString();
      const std::string where = QString(list.Name + QLatin1Char(' ') + id + word).toStdString();
      grid.SetActiveTitleIndex(position + grid.IndicatorOffset());
      list.Refresh(direction);
      ASSERT_TRUE(list.Query->Active()) << where << "\n" << list.Query->SQL().toStdString();
      const QString order = list.Query->SQL().section(QLatin1Char('\n'), -1);
      if (expression.isEmpty()) continue;
      const QString leading = DirectedSort(expression, direction);
      EXPECT_TRUE(order == leading || order.startsWith(leading + QLatin1Char(',')))
          << where << ": " << order.toStdString();
      if (list.Query->RecordCount() >= 2 && !list.NotInShownOrder.contains(id)) {
        EXPECT_EQ(ShownValues(*list.Query, id), DatabaseOrder(db, *list.Query, id, word)) << where;
      }
    }
  }
}
