/*
 * Tests the base data grid against an in-memory row data set by driving it with real mouse and key
 * events through QTest. The fixture fills the member rows, opens the data set, keys marks on
 * JEDIN, turns on marking and title clicks, adds five 90-pixel columns and shows the grid before
 * each test. Its helpers mark the current record, read marks in marking order and press the title
 * row at a viewport x. Separate tests build their own grids to check focus entry, alignment,
 * number formats and automatic widths.
 */
#include "controls/DbGridBase.h"
#include "GridTestDataSet.h"
#include "platform/MessageDialogs.h"
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

class DbGridBaseTest : public ::testing::Test {
protected:
  // SetKeyField comes before SetCheckEnabled because enabling marks without a key field is refused
  // with a message. The data set is opened before SetDataSet, so the grid sees live field types.
  void SetUp() override {
    FillMembers(ds);
    ds.Open();
    grid.SetKeyField(QStringLiteral("JEDIN"));
    grid.SetCheckEnabled(true);
    grid.SetClickTitleEnabled(true);
    for (const char* field : {"JEDIN", "PRIEZVISKO", "MENO", "NARODENY", "POZNAMKA"})
      grid.AddColumn(QLatin1String(field), QLatin1String(field), 90);
    grid.SetDataSet(&ds);
    grid.resize(700, 300);
    grid.show();
    // Header section positions, which the title presses rely on, are only valid once the grid is
    // exposed. An ASSERT failing in SetUp skips the test body.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }

  // The grid marks the current record, so the cursor must move first. Record numbers are 1-based,
  // and in these rows record n carries key 10 + n: MarkRecord(5) toggles key 15.
  void MarkRecord(int recNo) {
    ds.SetRecNo(recNo);
    grid.CheckRow();
  }
  QList<int> Marks() const { return grid.CheckedList().Keys(); }
  // Presses the title row at x (viewport coordinates).
  void PressTitle(int x) {
    QHeaderView* header = grid.horizontalHeader();
    // Half the header height puts the press inside the title row whatever the font makes its
    // height.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
  }
  // Returns the x of the last pixel of the column shown at visual position `position`.
  // logicalIndex maps the screen position to the model column, which differs once columns are
  // moved. A section starting at 0 with size 90 gives 89.
  int TitleBorder(int position) const {
    const QHeaderView* header = grid.horizontalHeader();
    const int logical = header->logicalIndex(position);
    return header->sectionViewportPosition(logical) + header->sectionSize(logical) - 1;
  }

  // Declared before the grid so it is destroyed after it, since the grid keeps a pointer to it.
  TRowsDataSet ds;
  TDbGridBase grid;
};

} // namespace

TEST_F(DbGridBaseTest, MarksAreKeysInMarkingOrderThatOutliveRefreshAndFilter) {
  int fired = 0;
  QObject::connect(&grid, &TDbGridBase::OnCheckRow, [&] { ++fired; });
  MarkRecord(5);
  MarkRecord(2);
  MarkRecord(7);
  // Toggling 17 twice leaves only 15 and 12, in the order they were marked, while OnCheckRow fires
  // on each of the four CheckRow calls.
  MarkRecord(7); // a second toggle removes it
  EXPECT_EQ(Marks(), (QList<int>{15, 12}));
  EXPECT_EQ(fired, 4);
  EXPECT_EQ(grid.CheckedKey(0), 15);
  // Any position past the last mark gives -1.
  EXPECT_EQ(grid.CheckedKey(5), -1);

  // Filter the marked member 12 away: its mark stays, and the grid shows the new rows.
  ds.filter = [](const QVariantList& row) { return row[0].toInt() != 12; };
  // After the refresh row 1 shows the record that followed 12, which proves the model was rebuilt
  // from the filtered rows.
  ds.Refresh();
  EXPECT_EQ(grid.model()->rowCount(), 6);
  EXPECT_EQ(grid.model()->index(1, 1).data().toString(), QStringLiteral("Bartoš"));
  EXPECT_EQ(Marks(), (QList<int>{15, 12}));
  ds.Locate(QStringLiteral("JEDIN"), 15);
  // IsRowChecked looks up the key of the current record, here 15 after Locate.
  EXPECT_TRUE(grid.IsRowChecked());

  // UncheckAll clears only keys among the rows shown, so the filtered-away 12 keeps its mark.
  // ClearChecked then drops every mark.
  grid.UncheckAll();
  EXPECT_EQ(Marks(), QList<int>{12});
  grid.ClearChecked();
  EXPECT_EQ(grid.CheckedCount(), 0);
  // Neither bulk call emits OnCheckRow, so the count stays at the four toggles.
  EXPECT_EQ(fired, 4);
}

TEST_F(DbGridBaseTest, StringKeysUseTheirOwnListAndChangingTheTypeClearsMarks) {
  MarkRecord(1);
  grid.SetKeyField(QStringLiteral("PRIEZVISKO"));
  grid.SetKeyFieldType(TGridKeyFieldType::sktString);
  // Changing the key type drops the integer mark made on record 1.
  EXPECT_EQ(grid.CheckedCount(), 0);
  MarkRecord(4);
  MarkRecord(2);
  EXPECT_EQ(grid.CheckedStringList().Keys(), (QStringList{QStringLiteral("Ďurčo"), QStringLiteral("Baláž")}));
  EXPECT_EQ(grid.CheckedCount(), 2);
  // CheckedKey reads only integer marks, so it gives -1 even at positions that hold string marks.
  EXPECT_EQ(grid.CheckedKey(0), -1);
  EXPECT_EQ(grid.CheckedKey(1), -1);
  EXPECT_TRUE(grid.IsRowChecked());
}

TEST_F(DbGridBaseTest, MarkingWithoutKeyFieldIsRefusedAndAMissingKeyFieldMarksZero) {
  // Answers the next message dialog with mrOk and records what was asked.
  TScriptedMessageDialogs dialogs({mrOk});
  TDbGridBase other;
  other.SetCheckEnabled(true);
  // A grid with no key field refuses marking and stays disabled.
  EXPECT_FALSE(other.CheckEnabled());
  ASSERT_EQ(dialogs.Requests().size(), 1);
  EXPECT_EQ(dialogs.Requests()[0].Text, QStringLiteral("Položka \"KeyField\" musí být definována"));

  grid.SetKeyField(QStringLiteral("NIE_JE"));
  MarkRecord(3);
  // A key field that names no field still lets the row be marked, with key 0.
  EXPECT_EQ(Marks(), QList<int>{0});
}

TEST_F(DbGridBaseTest, TitleClicksChooseTheActiveColumn) {
  QStringList clicks;
  // The handler gets the field name and the 0-based column, while ActiveTitleIndex is 1-based with
  // 0 for none.
  QObject::connect(&grid, &TDbGridBase::OnClickTitle, [&](const QString& field, int index) {
    clicks << field + QLatin1Char(':') + QString::number(index);
  });
  const QHeaderView* header = grid.horizontalHeader();
  PressTitle(header->sectionViewportPosition(1) + 40);
  EXPECT_EQ(grid.ActiveTitleIndex(), 2);
  EXPECT_EQ(grid.ActiveColumn()->FieldName, QStringLiteral("PRIEZVISKO"));
  PressTitle(header->sectionViewportPosition(1) + 45); // the same column again: nothing fires
  // The only button child is the corner button, which clears the active column and reports an
  // empty field with -1.
  QTest::mouseClick(grid.findChild<QAbstractButton*>(), Qt::LeftButton);
  EXPECT_EQ(grid.ActiveTitleIndex(), 0);
  EXPECT_EQ(clicks, (QStringList{QStringLiteral("PRIEZVISKO:1"), QStringLiteral(":-1")}));

  // The form may redirect the click.
  QObject::connect(&grid, &TDbGridBase::OnChangeTitle, [](int& index) { index = 4; });
  // The press on column 0 would give index 1; the OnChangeTitle handler rewrites it to 4 through
  // its reference argument.
  PressTitle(header->sectionViewportPosition(0) + 40);
  EXPECT_EQ(grid.ActiveTitleIndex(), 4);

  // With title clicks off, a press leaves the active column as it was.
  grid.SetClickTitleEnabled(false);
  PressTitle(header->sectionViewportPosition(1) + 40);
  EXPECT_EQ(grid.ActiveTitleIndex(), 4);
}

TEST_F(DbGridBaseTest, PressesNearAColumnBorderDoNotChooseAColumn) {
  // 1-pixel grid lines: the zone runs from 3 pixels left to 4 pixels right of the border.
  const struct {
    int offset;
    int expected;
  } cases[] = {{-4, 1}, {-3, 3}, {0, 3}, {4, 3}, {5, 2}};
  for (const auto& c : cases) {
    // Setting 3 before each press shows a press inside the border zone as an index left unchanged.
    // Offset -4 lands in the first column (index 1) and +5 in the second (index 2).
    grid.SetActiveTitleIndex(3);
    PressTitle(TitleBorder(0) + c.offset);
    EXPECT_EQ(grid.ActiveTitleIndex(), c.expected) << "offset " << c.offset;
  }
}

TEST_F(DbGridBaseTest, ActiveTitleFollowsOnlyTheMovedActiveColumn) {
  grid.SetActiveTitleIndex(2); // PRIEZVISKO
  // The order becomes PRIEZVISKO, MENO, JEDIN, NARODENY, POZNAMKA, so index 2 now names MENO.
  grid.MoveColumn(0, 2);       // JEDIN crosses it: the index stays, MENO becomes active
  EXPECT_EQ(grid.ActiveTitleIndex(), 2);
  EXPECT_EQ(grid.ActiveColumn()->FieldName, QStringLiteral("MENO"));
  // MENO, the active column, moves from position 1 to 3, giving PRIEZVISKO, JEDIN, NARODENY, MENO,
  // POZNAMKA. The index follows it to 4.
  grid.MoveColumn(1, 3);
  EXPECT_EQ(grid.ActiveTitleIndex(), 4);
  EXPECT_EQ(grid.ActiveColumn()->FieldName, QStringLiteral("MENO"));

  // A refresh of the data set keeps the order on the screen.
  ds.Refresh();
  QStringList order;
  for (int i = 0; i < grid.ColumnCount(); ++i)
    order << grid.Column(i)->FieldName;
  EXPECT_EQ(order, (QStringList{QStringLiteral("PRIEZVISKO"), QStringLiteral("JEDIN"), QStringLiteral("NARODENY"),
                                QStringLiteral("MENO"), QStringLiteral("POZNAMKA")}));
}

TEST_F(DbGridBaseTest, LockedColumnsApplyOnlyWithAScrollableColumnLeftAndStayInPlace) {
  // A request of 4 is not applied, while 2 is applied.
  grid.SetLockedCols(4); // the data column count minus one
  EXPECT_EQ(grid.AppliedLockedCols(), 0);
  grid.SetLockedCols(2);
  EXPECT_EQ(grid.AppliedLockedCols(), 2);
  EXPECT_EQ(grid.Column(1)->Color, grid.LockedColor());
  EXPECT_EQ(grid.Column(2)->Color, grid.Color());

  // The locked columns keep their place while the others scroll.
  auto* locked = grid.findChild<QTableView*>(QStringLiteral("lockedColumns"));
  ASSERT_NE(locked, nullptr);
  auto shown = [locked] {
    QStringList fields;
    const QHeaderView* titles = locked->horizontalHeader();
    for (int position = 0; position < titles->count(); ++position)
      if (!titles->isSectionHidden(titles->logicalIndex(position)))
        fields << locked->model()->headerData(titles->logicalIndex(position), Qt::Horizontal).toString();
    return fields;
  };
  EXPECT_TRUE(locked->isVisible());
  EXPECT_EQ(shown(), (QStringList{QStringLiteral("JEDIN"), QStringLiteral("PRIEZVISKO")}));
  // Narrowing the grid forces horizontal scrolling. The locked view must keep its x and its width
  // of two 90-pixel columns while the header scrolls.
  grid.resize(300, 300);
  QApplication::processEvents();
  const int left = locked->x();
  ASSERT_GT(grid.horizontalScrollBar()->maximum(), 0);
  grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
  QApplication::processEvents();
  EXPECT_GT(grid.horizontalHeader()->offset(), 0);
  EXPECT_EQ(locked->x(), left);
  EXPECT_EQ(locked->width(), 180);

  // The locked part follows visual positions: NARODENY moved to the front pushes PRIEZVISKO out of
  // it.
  grid.MoveColumn(3, 0); // NARODENY into the locked part
  EXPECT_EQ(shown(), (QStringList{QStringLiteral("NARODENY"), QStringLiteral("JEDIN")}));
  EXPECT_EQ(grid.Column(2)->Color, grid.Color());
  // Zero locked columns hides the locked view.
  grid.SetLockedCols(0);
  EXPECT_EQ(grid.Column(1)->Color, grid.Color());
  EXPECT_FALSE(locked->isVisible());
}

TEST_F(DbGridBaseTest, IndicatorClickMakesTheRowCurrentAndMarksIt) {
  QHeaderView* indicator = grid.verticalHeader();
  // The middle of view row 3 lies in record 4, since rows are 0-based and records 1-based. x = 4
  // keeps the click inside the indicator.
  const int y = indicator->sectionViewportPosition(3) + indicator->sectionSize(3) / 2;
  QTest::mouseClick(indicator->viewport(), Qt::LeftButton, {}, QPoint(4, y));
  EXPECT_EQ(ds.RecNo(), 4);
  EXPECT_EQ(Marks(), QList<int>{14});
  // A second click on the same row toggles its mark off.
  QTest::mouseClick(indicator->viewport(), Qt::LeftButton, {}, QPoint(4, y));
  EXPECT_TRUE(Marks().isEmpty());
}

TEST_F(DbGridBaseTest, ViewAndDataSetFollowEachOther) {
  ds.SetRecNo(5);
  // Record 5 is view row 4.
  EXPECT_EQ(grid.currentIndex().row(), 4);
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(ds.RecNo(), 6);
  // Dates show as dd.MM.yyyy and blob fields as the text (BLOB).
  EXPECT_EQ(grid.model()->index(5, 1).data().toString(), QStringLiteral("Kováčik"));
  EXPECT_EQ(grid.model()->index(5, 3).data().toString(), QStringLiteral("14.02.2001"));
  EXPECT_EQ(grid.model()->index(5, 4).data().toString(), QStringLiteral("(BLOB)"));
  ds.Close();
  // Closing the data set empties the model.
  EXPECT_EQ(grid.model()->rowCount(), 0);
}

TEST_F(DbGridBaseTest, KeysFireTheGridEvents) {
  QStringList log;
  QObject::connect(&grid, &TDbGridBase::OnClickEnter, [&] { log << QStringLiteral("enter"); });
  QObject::connect(&grid, &TDbGridBase::OnClickEsc, [&] { log << QStringLiteral("esc"); });
  QObject::connect(&grid, &TDbGridBase::OnClickIns, [&] { log << QStringLiteral("ins"); });
  QObject::connect(&grid, &TDbGridBase::OnClickDel, [&] { log << QStringLiteral("del"); });
  QObject::connect(&grid, &TDbGridBase::OnClickSpace, [&](const QString& field) { log << field; });
  grid.setCurrentIndex(grid.model()->index(2, 1));
  const struct {
    Qt::Key key;
    const char* event;
  } cases[] = {{Qt::Key_Return, "enter"}, {Qt::Key_Escape, "esc"},       {Qt::Key_Insert, "ins"},
               {Qt::Key_Delete, "del"},   {Qt::Key_Space, "PRIEZVISKO"}, {Qt::Key_F5, nullptr}};
  for (const auto& c : cases) {
    // The log is cleared per key so each key is checked for exactly one event.
    log.clear();
    QTest::keyClick(&grid, c.key);
    EXPECT_EQ(log, c.event ? QStringList{QLatin1String(c.event)} : QStringList()) << c.key;
  }
  // With Enter as Tab, Enter moves to the next column instead.
  grid.SetEnterIsTab(true);
  log.clear();
  QTest::keyClick(&grid, Qt::Key_Return);
  EXPECT_TRUE(log.isEmpty());
  // With Enter as Tab, the current column moves from 1 to 2 and no enter event fires.
  EXPECT_EQ(grid.currentIndex().column(), 2);
}

namespace {
// Makes `window` the active window (not QWidget::isActiveWindow, which a
// window shares with the one it stands over).
bool Activate(QWidget& window) {
  // Activation is asynchronous on many platforms, so qWaitFor polls until the application reports
  // this window active or its timeout ends.
  window.activateWindow();
  return QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; });
}
} // namespace

// OnEnter tells that the grid got the focus (an empty child grid then starts
// its add); the focus that its window, activated again, or a closed pop-up
// gives back is none.
TEST(DbGridEnter, TheFocusComingInEntersTheFocusGivenBackDoesNot) {
  QWidget window;
  window.setGeometry(20, 40, 400, 300);
  auto* edit = new QLineEdit(&window);
  auto* grid = new TDbGridBase(&window);
  grid->setGeometry(0, 40, 400, 260);
  int entries = 0;
  QObject::connect(grid, &TDbGridBase::OnEnter, [&] { ++entries; });
  window.show();
  ASSERT_TRUE(Activate(window));
  // The edit, created before the grid, comes before it in the focus chain, so Tab from it moves
  // into the grid.
  edit->setFocus(Qt::MouseFocusReason);
  QWidget other;
  other.setGeometry(500, 40, 100, 100);
  // Another window in front and this one again.
  const auto away = [&] {
    other.show();
    ASSERT_TRUE(Activate(other));
  };
  const auto back = [&] {
    other.hide();
    ASSERT_TRUE(Activate(window));
  };
  const struct {
    const char* what;
    // std::function lets lambdas of different types share one table.
    std::function<void()> step;
    int entries;
  } steps[] = {
      {"Tab from the edit", [&] { QTest::keyClick(edit, Qt::Key_Tab); }, 1},
      {"another window in front and back",
       [&] {
         away();
         back();
       },
       1},
      {"a pop-up menu over the grid, closed",
       [&] {
         QMenu menu;
         menu.addAction(QStringLiteral("Kopírovať"));
         menu.popup(grid->mapToGlobal(QPoint(10, 10)));
         ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
         menu.close();
       },
       1},
      {"a click into the edit and one into the grid",
       [&] {
         QTest::mouseClick(edit, Qt::LeftButton);
         ASSERT_TRUE(edit->hasFocus());
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
       },
       2},
      {"the focus put into the grid behind another window, this one in front again",
       [&] {
         edit->setFocus(Qt::MouseFocusReason);
         away();
         grid->setFocus(Qt::OtherFocusReason);
         // Focus given while another window is active counts as an entry once this window returns,
         // unlike the return alone two steps above.
         back();
       },
       3},
  };
  // The steps run in order on the same grid, so each expected count includes the entries of the
  // steps before it.
  for (const auto& s : steps) {
    s.step();
    EXPECT_TRUE(grid->hasFocus()) << s.what;
    EXPECT_EQ(entries, s.entries) << s.what;
  }
}

namespace {
// The first and last column of dark (text) pixels inside `rect` of `image`.
std::pair<int, int> InkSpan(const QImage& image, const QRect& rect) {
  // Scans columns left to right and stops in each at its first pixel darker than gray 100. The
  // result is the x of the first and last columns holding any such pixel, or -1 for both when none
  // does.
  int first = -1, last = -1;
  for (int x = rect.left(); x <= rect.right(); ++x)
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      if (qGray(image.pixel(x, y)) < 100) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}
} // namespace

TEST(DbGridColumns, TitlesAndCellsAlignAsTheColumnSaysAndNumbersFollowItsFormat) {
  TRowsDataSet ds;
  ds.defs = {{QStringLiteral("JEDIN"), TFieldType::Integer},
             {QStringLiteral("HODINY"), TFieldType::Float},
             {QStringLiteral("SUMA"), TFieldType::Float}};
  // The null hours value in the third row checks that a missing number shows as empty, not as
  // zero.
  ds.rows = {{1, 2.5, 1234.26}, {2, 10.0, 0.5}, {3, QVariant(), 7.0}};
  ds.Open();
  TDbGridBase grid;
  grid.AddColumn(QStringLiteral("JEDIN"), QStringLiteral("Kľúč"), 160);
  TGridColumn* hodiny = grid.AddColumn(QStringLiteral("HODINY"), QStringLiteral("Hodín"), 160);
  hodiny->TitleAlignment = Qt::AlignHCenter;
  hodiny->Alignment = Qt::AlignHCenter;
  hodiny->DisplayFormat = QStringLiteral("0.0");
  grid.AddColumn(QStringLiteral("SUMA"), QStringLiteral("Suma"), 160)->DisplayFormat = QStringLiteral("#,##0.00");
  grid.SetDataSet(&ds);
  grid.resize(600, 200);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

  const auto text = [&](int row, int column) { return grid.model()->index(row, column).data().toString(); };
  const QString group = QLocale().groupSeparator();
  EXPECT_EQ(text(0, 1), QStringLiteral("2,5"));
  EXPECT_EQ(text(1, 1), QStringLiteral("10,0"));
  EXPECT_EQ(text(2, 1), QString()); // no value, no zero
  // #,##0.00 groups thousands with the locale's separator: 1234.26 becomes 1, separator, 234,26.
  EXPECT_EQ(text(0, 2), QStringLiteral("1") + group + QStringLiteral("234,26"));
  EXPECT_EQ(text(1, 2), QStringLiteral("0,50"));
  EXPECT_EQ(text(0, 0), QStringLiteral("1")); // no format: as it is

  // Titles: the first at the left edge, the centred one about the middle.
  QHeaderView* header = grid.horizontalHeader();
  // Insetting the scan 1 pixel left, 2 top and 3 less in width keeps section borders from counting
  // as ink.
  const QImage titles = header->grab().toImage();
  const auto titleSpan = [&](int logical) {
    const int x = header->sectionViewportPosition(logical);
    return InkSpan(titles, QRect(x + 1, 2, header->sectionSize(logical) - 3, header->height() - 4));
  };
  const int leftFirst = titleSpan(0).first;
  EXPECT_LT(leftFirst - header->sectionViewportPosition(0), 8);
  const auto [midFirst, midLast] = titleSpan(1);
  const int middle = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
  // Centring is checked as the midpoint of the ink lying within 3 pixels of the section's middle.
  EXPECT_LE(std::abs((midFirst + midLast) / 2 - middle), 3) << midFirst << " " << midLast;

  // Cells: numbers to the right by default, the centred column in the middle.
  grid.clearSelection();
  grid.setCurrentIndex({});
  const QImage cells = grid.viewport()->grab().toImage();
  const QRect keyCell = grid.visualRect(grid.model()->index(1, 0));
  const int keyFirst = InkSpan(cells, keyCell.adjusted(1, 1, -1, -1)).first;
  // The key 2 is right-aligned by default, so its ink starts past the cell centre.
  EXPECT_GT(keyFirst, keyCell.center().x());
  const QRect hoursCell = grid.visualRect(grid.model()->index(1, 1));
  const auto [hoursFirst, hoursLast] = InkSpan(cells, hoursCell.adjusted(1, 1, -1, -1));
  EXPECT_LE(std::abs((hoursFirst + hoursLast) / 2 - hoursCell.center().x()), 3) << hoursFirst << " " << hoursLast;
}

TEST(DbGridColumns, DisplayFormatsGiveTheirDecimalsAndGrouping) {
  const QString group = QLocale().groupSeparator();
  const struct {
    const char* format;
    double value;
    QString expected;
  } cases[] = {
      {"0", 2.6, QStringLiteral("3")},
      {"0.0", -0.26, QStringLiteral("-0,3")},
      {"0.000", 12345.6, QStringLiteral("12345,600")},
      {"#,##0", 1234567.0, QStringLiteral("1") + group + QStringLiteral("234") + group + QStringLiteral("567")},
      {"#,##0.00", 999.999, QStringLiteral("1") + group + QStringLiteral("000,00")},
      {",0.00", 0.3 - 0.1 - 0.2, QStringLiteral("0,00")}, // -2.8e-17: no sign on a zero shown
      {"0.0", -0.04, QStringLiteral("0,0")},
      {"0", -0.0, QStringLiteral("0")}};
  // The cases check rounding (2.6 to 3), padding of decimals and that a value rounding to zero, or
  // a negative zero, shows no minus sign.
  for (const auto& c : cases)
    EXPECT_EQ(FormatColumnNumber(QLatin1String(c.format), c.value), c.expected) << c.format << " " << c.value;
}

TEST(DbGridBaseWidths, TitlesAndDatesFitTheirColumnsAndTheUsersWidthStays) {
  TRowsDataSet ds;
  FillMembers(ds);
  TDbGridBase grid;
  TGridColumn* surname = grid.AddColumn(QStringLiteral("PRIEZVISKO"), QStringLiteral("Priezvisko a meno"), 20);
  TGridColumn* born = grid.AddColumn(QStringLiteral("NARODENY"), QStringLiteral("Dát."), 20);
  QHeaderView* header = grid.horizontalHeader();
  const QFontMetrics titles(grid.TitleFont());
  // Columns asked for 20 pixels are widened so the whole title fits in the title font.
  EXPECT_GT(header->sectionSize(0), titles.horizontalAdvance(surname->Title)) << "the title in full";
  // The date's width is known once the data set shows its field types.
  ds.Open();
  grid.SetDataSet(&ds);
  // The date column is widened to fit a sample date in its own font, and Width follows the header
  // section.
  const int dateWidth = QFontMetrics(born->Font).horizontalAdvance(QStringLiteral("28.12.2000"));
  EXPECT_GT(header->sectionSize(1), dateWidth);
  EXPECT_EQ(born->Width, header->sectionSize(1));
  // A width the user chooses survives the next refresh.
  header->resizeSection(1, 40);
  ds.Refresh();
  EXPECT_EQ(header->sectionSize(1), 40);
}
