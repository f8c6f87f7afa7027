#pragma once
// A list form opened as a picker (Tag 1, refreshed before it is shown):
// every text of its name columns shown whole, and the form within the
// screen. A picture of it goes to the test output. The cells of any grid
// are checked the same way.
#include "controls/DbGridQPL.h"
#include "db/IBQuery.h"
#include "registers/common/ListForm.h"
#include "tests/support/DialogLayoutCheck.h"
#include "tests/support/TestOutput.h"
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <gtest/gtest.h>

// Every text of the grid's columns bound to `fields`, in every row of `rows`,
// shown whole without the user widening a column.
inline void ExpectColumnsShowWhole(TDbGridQPL& grid, TIBQuery& rows, const QStringList& fields) {
  ASSERT_GT(rows.RecordCount(), 0);
  for (const QString& field : fields) {
    int column = -1;
    for (int i = 0; i < grid.ColumnCount(); ++i)
      if (grid.Column(i)->FieldName == field) column = i;
    ASSERT_GE(column, 0) << field.toStdString();
    QFont font = grid.Column(column)->Font;
    if (grid.ActiveColumnBold()) font.setBold(true);
    const QFontMetrics metrics(font);
    // The cell's text has 2 pixels on each side and the grid line 1 more.
    const int textWidth = grid.columnWidth(column) - 5;
    for (int row = 0; row < rows.RecordCount(); ++row) {
      const QString text = rows.ValueAt(row, rows.FieldByName(field).Index()).toString();
      EXPECT_EQ(metrics.elidedText(text, grid.textElideMode(), textWidth), text) << field.toStdString();
    }
  }
}

inline void ExpectNamesWholeInPicker(TListForm& form, const QStringList& fields) {
  form.SetTag(1);
  form.list.btnRefreshClick();
  form.show();

  QApplication::processEvents();
  TDbGridQPL& grid = *form.list.gr1;
  ExpectColumnsShowWhole(grid, *form.list.ib1, fields);
  // Within the small screen the program is made for; on a screen that size
  // or larger every column is in view besides (a smaller test screen keeps
  // the form narrower, its last columns scrolled to).
  ExpectFitsTheScreen(form, QLatin1String(form.metaObject()->className()));
  if (form.screen()->availableGeometry().width() >= 1024) {
    EXPECT_LE(grid.horizontalHeader()->length(), grid.viewport()->width()) << "a column out of view";
  }
  EXPECT_TRUE(form.grab().save(
      TestOutputPath(QStringLiteral("picker-%1.png").arg(QLatin1String(form.metaObject()->className())))));
}
