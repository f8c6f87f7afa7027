/*
 * Tests the register list grid inside a form built as the register pattern builds it. In that form
 * the refresh handler reads the marked keys and the sort column ids from the grid, sorts the rows
 * by the active column and puts the cursor back on the key it held. The fixture points
 * XDG_CONFIG_HOME at a temporary folder while each form lives, so settings stored through
 * TRegistry, such as column order and the find dialog's place, start empty for every test. Tests
 * press real keys and check what the form's handler received, the clipboard, recorded messages,
 * stored values and painted cells.
 */
#include "controls/DbGridQPL.h"
#include "GridTestDataSet.h"
#include "GridTestMessages.h"
#include "KitTestSupport.h"
#include "controls/DbGridQPLFind.h"
#include "controls/UxPlacemnt.h"
#include "core/Exception.h"
#include "core/ui/Form.h"
#include "platform/base/Registry.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/OfficeConvert.h"
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>
#include <gtest/gtest.h>

// A register list form as the register pattern builds it: the grid, its data
// set, and the refresh handler that takes what the grid hands over for the
// list's statement (the marked keys and the column ids in sort priority),
// sorting the rows by the active column.
class TfrmCClenov : public TForm {
  Q_OBJECT
public:
  TfrmCClenov() {
    FillMembers(ds);
    gr1 = new TDbGridQPL(this);
    gr1->setObjectName(QStringLiteral("gr1"));
    for (const char* field : {"JEDIN", "PRIEZVISKO", "MENO", "NARODENY", "POZNAMKA"}) {
      TQPLColumn* column = gr1->AddColumn(QLatin1String(field), QLatin1String(field), 90);
      // FindBy ends the find dialog's caption, as the find test's expected caption shows.
      column->FindBy = QStringLiteral("stĺpca ") + QLatin1String(field);
    }
    // Title index 2 is PRIEZVISKO, the second column, since title indexes are 1-based.
    gr1->SetActiveTitleIndex(2);
    // Called once all columns exist and before the data set is attached.
    gr1->Loaded();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gr1);
    connect(gr1, &TDbGridQPL::OnDisplayGrid, this, &TfrmCClenov::gr1DisplayGrid);
    gr1->SetDataSet(&ds);
    resize(700, 320);
  }

  void gr1DisplayGrid() {
    ++displays;
    // The key is read before Refresh because the refresh repositions the cursor; Locate puts it
    // back afterwards. A closed data set gives an invalid key, and then no Locate runs.
    const QVariant key = ds.Active() ? ds.FieldByName(QStringLiteral("JEDIN")).AsVariant() : QVariant();
    marked.clear();
    if (onlyMarked) {
      // An empty optional means the marks went over the limit; the handler then drops the
      // marked-only request, leaving marked empty.
      const std::optional<QList<int>> keys = gr1->MarkedKeysToShow();
      if (keys)
        marked = *keys;
      else
        onlyMarked = false;
    }
    sortColumns = gr1->SortColumns();
    const TGridColumn* active = gr1->ActiveColumn();
    // With no active column, or none matching a field, the rows sort by the first field.
    ds.sortField = 0;
    for (int i = 0; active && i < ds.defs.size(); ++i)
      if (ds.defs[i].Name == active->FieldName) ds.sortField = i;
    ds.Refresh();
    if (key.isValid()) ds.Locate(QStringLiteral("JEDIN"), key);
  }

  TRowsDataSet ds;
  TDbGridQPL* gr1;
  // These fields hold what the last refresh got from the grid, so the tests can read it; displays
  // counts refresh calls.
  QList<int> marked;
  QStringList sortColumns;
  int displays = 0;
  bool onlyMarked = false;
};

namespace {

QStringList OrderOf(const TDbGridQPL& grid) {
  QStringList order;
  for (int i = 0; i < grid.ColumnCount(); ++i)
    order << grid.Column(i)->FieldName;
  return order;
}

class DbGridQPLTest : public ::testing::Test {
protected:
  // The environment is changed before the form exists so anything the grid reads or writes goes to
  // the temporary folder. The direct call sorts the rows by PRIEZVISKO, and displays is then reset
  // so tests count only their own refreshes.
  void SetUp() override {
    ASSERT_TRUE(config.isValid());
    oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    form = std::make_unique<TfrmCClenov>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->gr1DisplayGrid();
    form->displays = 0;
    grid()->setFocus();
  }
  void TearDown() override {
    // The form goes first so anything written while it is destroyed still lands in the temporary
    // folder.
    form.reset();
    qputenv("XDG_CONFIG_HOME", oldConfig);
  }

  TDbGridQPL* grid() const { return form->gr1; }
  // Sorts the list by its key column, so that rows follow the keys.
  void SortByKey() {
    // Title 1 is JEDIN; the refresh then sorts by key and First puts the cursor on key 11.
    grid()->SetActiveTitleIndex(1);
    grid()->DisplayGrid();
    ds().First();
    form->displays = 0;
  }
  TRowsDataSet& ds() const { return form->ds; }
  QStringList ColumnOrder() const { return OrderOf(*grid()); }
  // Stored settings sit under the default key plus the form class name and the grid's object name.
  QString ColumnKey() const { return DefaultStoreKey() + QStringLiteral("\\TfrmCClenovgr1"); }
  QString StoredColumn(int position) const {
    const auto value =
        TRegistry::Root().ReadValue(ColumnKey(), QStringLiteral("gr1.Column[%1].FieldName").arg(position));
    return value ? value->Text : QStringLiteral("<none>");
  }

  QTemporaryDir config;
  QByteArray oldConfig;
  std::unique_ptr<TfrmCClenov> form;
};

QStringList Names(std::initializer_list<const char*> names) {
  QStringList list;
  for (const char* name : names)
    list << QLatin1String(name);
  return list;
}

} // namespace

TEST_F(DbGridQPLTest, MarkingKeysMarkMoveAndClear) {
  SortByKey();
  int fired = 0;
  QObject::connect(grid(), &TDbGridBase::OnCheckRow, [&] { ++fired; });
  const auto excludeBartos = [this] {
    ds().filter = [](const QVariantList& row) { return row[0].toInt() != 13; };
    ds().Refresh();
  };
  const auto toLast = [this] { ds().Last(); };
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::function<void()> before;
    QList<int> marks;
    int recNo;
    int fired;
  } steps[] = {
      {Qt::Key_Insert, Qt::NoModifier, {}, {11}, 2, 1},
      {Qt::Key_Space, Qt::NoModifier, {}, {11, 12}, 3, 1},
      {Qt::Key_Plus, Qt::KeypadModifier, {}, {11, 12, 13, 14, 15, 16, 17}, 3, 5},
      {Qt::Key_Minus, Qt::KeypadModifier, {}, {}, 3, 1},
      {Qt::Key_Space, Qt::NoModifier, {}, {13}, 4, 1},
      // Bartoš (13) filtered away keeps his mark through mark-all and unmark-all.
      {Qt::Key_Plus, Qt::KeypadModifier, excludeBartos, {13, 11, 12, 14, 15, 16, 17}, 1, 6},
      {Qt::Key_Minus, Qt::KeypadModifier, {}, {13}, 1, 1},
      {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, {}, {}, 1, 1},
      // Space on the last row marks it and stays there.
      {Qt::Key_Space, Qt::NoModifier, toLast, {17}, 6, 1},
      // Without Ctrl on the main keyboard nothing is marked.
      {Qt::Key_Plus, Qt::NoModifier, {}, {17}, 6, 0},
  };
  for (const auto& step : steps) {
    // fired is reset after the setup step, so only the key's signals are counted.
    if (step.before) step.before();
    fired = 0;
    QTest::keyClick(grid(), step.key, step.modifiers);
    EXPECT_EQ(grid()->CheckedList().Keys(), step.marks) << step.key;
    EXPECT_EQ(ds().RecNo(), step.recNo) << step.key;
    EXPECT_EQ(fired, step.fired) << step.key;
  }
}

TEST_F(DbGridQPLTest, SortColumnKeysChooseAndMoveTheColumnAndRefresh) {
  // The refresh gets the column ids in sort priority: the active one, then
  // the others as shown (so moving a column changes the secondary sort).
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int active;
    QStringList order;
    int displays;
    QStringList sortColumns;
  } steps[] = {
      {Qt::Key_Right, Qt::ControlModifier, 3, Names({"JEDIN", "PRIEZVISKO", "MENO", "NARODENY", "POZNAMKA"}), 1,
       Names({"MENO", "JEDIN", "PRIEZVISKO", "NARODENY", "POZNAMKA"})},
      {Qt::Key_Left, Qt::ControlModifier, 2, Names({"JEDIN", "PRIEZVISKO", "MENO", "NARODENY", "POZNAMKA"}), 1,
       Names({"PRIEZVISKO", "JEDIN", "MENO", "NARODENY", "POZNAMKA"})},
      {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 3,
       Names({"JEDIN", "MENO", "PRIEZVISKO", "NARODENY", "POZNAMKA"}), 1,
       Names({"PRIEZVISKO", "JEDIN", "MENO", "NARODENY", "POZNAMKA"})},
      {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, 2,
       Names({"JEDIN", "PRIEZVISKO", "MENO", "NARODENY", "POZNAMKA"}), 1,
       Names({"PRIEZVISKO", "JEDIN", "MENO", "NARODENY", "POZNAMKA"})},
      {Qt::Key_Left, Qt::ControlModifier, 1, Names({"JEDIN", "PRIEZVISKO", "MENO", "NARODENY", "POZNAMKA"}), 1,
       Names({"JEDIN", "PRIEZVISKO", "MENO", "NARODENY", "POZNAMKA"})},
      // The first column cannot move further left.
      {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, 1,
       Names({"JEDIN", "PRIEZVISKO", "MENO", "NARODENY", "POZNAMKA"}), 0,
       Names({"JEDIN", "PRIEZVISKO", "MENO", "NARODENY", "POZNAMKA"})},
      // No active column: none, the list's statement sorts by its default.
      {Qt::Key_Left, Qt::ControlModifier, 0, Names({"JEDIN", "PRIEZVISKO", "MENO", "NARODENY", "POZNAMKA"}), 1, {}},
      {Qt::Key_Left, Qt::ControlModifier, 0, Names({"JEDIN", "PRIEZVISKO", "MENO", "NARODENY", "POZNAMKA"}), 0, {}},
  };
  for (const auto& step : steps) {
    form->displays = 0;
    QTest::keyClick(grid(), step.key, step.modifiers);
    EXPECT_EQ(grid()->ActiveTitleIndex(), step.active) << step.key;
    EXPECT_EQ(ColumnOrder(), step.order) << step.key;
    EXPECT_EQ(form->displays, step.displays) << step.key;
    EXPECT_EQ(form->sortColumns, step.sortColumns) << step.key;
  }
  // Ctrl+Right from the last column stays there.
  grid()->SetActiveTitleIndex(5);
  QTest::keyClick(grid(), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(grid()->ActiveTitleIndex(), 5);
  EXPECT_EQ(grid()->SortColumns(), Names({"POZNAMKA", "JEDIN", "PRIEZVISKO", "MENO", "NARODENY"}));
}

TEST_F(DbGridQPLTest, CopyKeysPutTabSeparatedRowsOnTheClipboard) {
  SortByKey();
  ds().SetRecNo(4);
  // Moving NARODENY to the front checks that copied cells follow the screen order.
  grid()->MoveColumn(3, 0, false);
  // Ctrl+C copies the current row only, cells joined by tabs and ended by CR LF.
  QTest::keyClick(grid(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("11.11.1966\t14\tĎurčo\tĽudovít\t(BLOB)\r\n"));
  // Ctrl+Shift+C copies every row, each ended by CR LF, so splitting seven rows gives eight parts
  // with an empty last one. The cursor stays on record 4.
  QTest::keyClick(grid(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[0], QStringLiteral("05.01.1970\t11\tAdamec\tJán\t(BLOB)"));
  EXPECT_EQ(lines[6], QStringLiteral("09.09.1959\t17\tKováčová\tAnna\t(BLOB)"));
  EXPECT_EQ(lines[7], QString());
  EXPECT_EQ(ds().RecNo(), 4);

  // An empty list leaves the clipboard alone.
  ds().filter = [](const QVariantList&) { return false; };
  ds().Refresh();
  QTest::keyClick(grid(), Qt::Key_C, Qt::ControlModifier);
  // With no rows Ctrl+C leaves the earlier copy of all rows on the clipboard.
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("05.01.1970")));
}

// A cell that holds a line break, a tab or a quote (a member's note as the
// import writes it) is copied in quotes with its quotes doubled, as
// spreadsheets read tab-separated text: a copied row arrives as one row,
// its cells whole. Written as they were, the line break split the row in
// two and shifted its cells.
TEST_F(DbGridQPLTest, ACopiedRowArrivesInASpreadsheetAsOneRowItsCellsWhole) {
  ds().rows[1][2] = QStringLiteral("Peter\r\nml.");
  ds().rows[2][2] = QStringLiteral("Ivan\tIvo");
  ds().rows[3][2] = QStringLiteral("\"Ľudo\" Ďurčo");
  // The refresh takes the edited rows in before SortByKey sorts them by key.
  ds().Refresh();
  SortByKey();
  grid()->MoveColumn(3, 0, false);
  QTest::keyClick(grid(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  const QString copied = QGuiApplication::clipboard()->text();
  const QStringList rows = copied.split(QStringLiteral("\r\n"));
  // Seven rows give eight lines, plus one for the line break inside the quoted note.
  ASSERT_EQ(rows.size(), 9) << "the note's own line break is inside its row";
  EXPECT_EQ(rows[0], QStringLiteral("05.01.1970\t11\tAdamec\tJán\t(BLOB)"));
  EXPECT_EQ(rows[1], QStringLiteral("02.03.1981\t12\tBaláž\t\"Peter"));
  EXPECT_EQ(rows[2], QStringLiteral("ml.\"\t(BLOB)"));
  EXPECT_EQ(rows[3], QStringLiteral("30.07.1990\t13\tBartoš\t\"Ivan\tIvo\"\t(BLOB)"));
  // Each quote in the cell is doubled and the whole cell is quoted.
  EXPECT_EQ(rows[4], QStringLiteral("11.11.1966\t14\tĎurčo\t\"\"\"Ľudo\"\" Ďurčo\"\t(BLOB)"));
  ds().SetRecNo(2);
  QTest::keyClick(grid(), Qt::Key_C, Qt::ControlModifier);
  // A single-row copy quotes the same way, so its row spans two lines.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), rows[1] + QStringLiteral("\r\n") + rows[2] + QStringLiteral("\r\n"));

  // As LibreOffice Calc reads the copy (tab-separated, text in quotes).
  if (!OfficeAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
  QTemporaryDir folder;
  QFile pasted(folder.filePath(QStringLiteral("schranka.txt")));
  ASSERT_TRUE(pasted.open(QIODevice::WriteOnly));
  ASSERT_EQ(pasted.write(copied.toUtf8()), copied.toUtf8().size());
  pasted.close();
  // The copy is read back by the office converter and written out as CSV. The expected output has
  // one record per member, with the line break and quotes kept inside their cells.
  const QString csv = QString::fromUtf8(
      ConvertInLibreOffice(pasted.fileName(), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), folder.path(),
                           QStringLiteral("Text - txt - csv (StarCalc):9,34,76")));
  EXPECT_EQ(csv, QStringLiteral("05.01.1970,11,Adamec,Ján,(BLOB)\n"
                                "02.03.1981,12,Baláž,\"Peter\nml.\",(BLOB)\n"
                                "30.07.1990,13,Bartoš,Ivan\tIvo,(BLOB)\n"
                                "11.11.1966,14,Ďurčo,\"\"\"Ľudo\"\" Ďurčo\",(BLOB)\n"
                                "20.05.1975,15,Kováč,Michal,(BLOB)\n"
                                "14.02.2001,16,Kováčik,Juraj,(BLOB)\n"
                                "09.09.1959,17,Kováčová,Anna,(BLOB)\n"));
}

TEST_F(DbGridQPLTest, MoreMarksThanTheLimitAreRefusedAndReleaseOnlyMarked) {
  TRecordedMessages messages;
  ds().rows.clear();
  // One row more than the limit, each with a unique integer key.
  for (int key = 1; key <= kMaxCheckedFilterKeys + 1; ++key)
    ds().rows << QVariantList{key, QStringLiteral("Člen %1").arg(key), QString(), QVariant(), QVariant()};
  SortByKey();
  grid()->CheckAll();
  form->onlyMarked = true;
  // The handler asks for the marked keys: over the limit it gets none, shows one message, drops
  // the request and leaves every mark in place.
  grid()->DisplayGrid();
  EXPECT_FALSE(form->onlyMarked);
  EXPECT_TRUE(form->marked.isEmpty());
  EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Nie je možné označiť viac ako 1400 záznamov!\r\n"
                                                         "Filtrovanie označených nebolo akceptované.")});
  EXPECT_EQ(grid()->CheckedCount(), kMaxCheckedFilterKeys + 1);

  ds().SetRecNo(1);
  // CheckRow toggles record 1, the current one, off, leaving exactly the limit.
  grid()->CheckRow(); // 1400 marks are allowed
  form->onlyMarked = true;
  grid()->DisplayGrid();
  EXPECT_TRUE(form->onlyMarked);
  ASSERT_EQ(form->marked.size(), kMaxCheckedFilterKeys);
  // Key 1, unmarked, falls out, so the list starts with 2 and 3 in marking order.
  EXPECT_EQ(form->marked.mid(0, 2), (QList<int>{2, 3})) << "the keys in marking order";
  EXPECT_EQ(messages.Texts().size(), 1);
}

TEST_F(DbGridQPLTest, ColumnOrderIsSavedRestoredAndErased) {
  grid()->MoveColumn(2, 0); // MENO first
  // SaveColumns writes each position's field name, which a newly built form then reads back.
  grid()->SaveColumns();
  const QStringList moved = Names({"MENO", "JEDIN", "PRIEZVISKO", "NARODENY", "POZNAMKA"});
  for (int i = 0; i < moved.size(); ++i)
    EXPECT_EQ(StoredColumn(i), moved[i]);
  EXPECT_EQ(OrderOf(*TfrmCClenov().gr1), moved);

  // An outdated list restores the positions before the first unknown name.
  TRegistry::Root().WriteValue(ColumnKey(), QStringLiteral("gr1.Column[0].FieldName"),
                               TRegValue::String(QStringLiteral("narodeny")));
  TRegistry::Root().WriteValue(ColumnKey(), QStringLiteral("gr1.Column[1].FieldName"),
                               TRegValue::String(QStringLiteral("STARY")));
  EXPECT_EQ(OrderOf(*TfrmCClenov().gr1), Names({"NARODENY", "JEDIN", "PRIEZVISKO", "MENO", "POZNAMKA"}));

  for (int answer : {mrNo, mrYes}) {
    TRecordedMessages messages(answer);
    // EraseColumns asks first: No keeps the stored names, Yes clears them. Each round shows
    // exactly one message.
    grid()->EraseColumns();
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_EQ(StoredColumn(0), answer == mrYes ? QString() : QStringLiteral("narodeny"));
  }
  EXPECT_EQ(StoredColumn(4), QString());
  EXPECT_EQ(ColumnOrder(), moved); // the screen keeps its order
  EXPECT_EQ(OrderOf(*TfrmCClenov().gr1), Names({"JEDIN", "PRIEZVISKO", "MENO", "NARODENY", "POZNAMKA"}));
}

TEST_F(DbGridQPLTest, RefreshNeedsTheFormsHandlerAndRestoresTheCursor) {
  {
    TRecordedMessages messages;
    TDbGridQPL lone;
    // A grid with no refresh handler reports it once; the second call, with title clicks off,
    // shows nothing more.
    lone.DisplayGrid();
    lone.SetClickTitleEnabled(false);
    lone.DisplayGrid();
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Missing OnDisplay event code.")});
  }
  QObject::connect(grid(), &TDbGridQPL::OnDisplayGrid, [] { throw Exception(QStringLiteral("chyba")); });
  // The handler's exception reaches the caller, and no override cursor is left set.
  EXPECT_THROW(grid()->DisplayGrid(), Exception);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(DbGridQPLTest, FindRefusesWithoutColumnOrRowsAndHandsExternalColumnsToTheForm) {
  TRecordedMessages messages;
  grid()->SetActiveTitleIndex(5); // POZNAMKA, a blob
  grid()->Find();
  grid()->SetActiveTitleIndex(0);
  // The blob column gives Unknown type and title 0 gives the no-column message, in the order the
  // final check lists them.
  grid()->Find();

  // A column found by the form itself: the current row's cell is lime meanwhile.
  QList<bool> limeDuringFind;
  QObject::connect(grid(), &TDbGridQPL::OnFindExternal, [&] { limeDuringFind << grid()->ColorSelectedRow(); });
  grid()->SetActiveTitleIndex(3);
  // Title index 3 is MENO, which is QPLColumn(2) in 0-based terms. A column found externally emits
  // OnFindExternal instead of opening the dialog, with the row lit only while the handler runs.
  grid()->QPLColumn(2)->FindExternal = true;
  QTest::keyClick(grid(), Qt::Key_V);
  EXPECT_EQ(limeDuringFind, QList<bool>{true});
  EXPECT_FALSE(grid()->ColorSelectedRow());

  grid()->SetActiveTitleIndex(2);
  ds().filter = [](const QVariantList&) { return false; };
  ds().Refresh();
  grid()->Find();
  grid()->hide();
  // With no rows, and then with the grid hidden, Find refuses with its own message.
  grid()->Find();
  EXPECT_EQ(messages.Texts(), (QStringList{QStringLiteral("Unknown type"),
                                           QStringLiteral("Nie je zvolený žiadny stĺpec, nie je možné vyhľadávať."),
                                           QStringLiteral("Nie sú zobrazené žiadne údaje, nie je v čom vyhľadávať."),
                                           QStringLiteral("Grid nie je viditeľný, vyhľadávanie sa neprevedie.")}));
}

TEST_F(DbGridQPLTest, WheelMovesOneRowAndFitColumnsSpreadsTheFreeWidth) {
  SortByKey();
  ds().SetRecNo(3);
  // Each notch of 120 moves the cursor one record: down for a negative delta, up for a positive
  // one.
  for (const auto& [delta, recNo] : {std::pair{-120, 4}, std::pair{-120, 5}, std::pair{120, 4}}) {
    QWheelEvent wheel(QPointF(50, 50), grid()->viewport()->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid()->viewport(), &wheel);
    EXPECT_EQ(ds().RecNo(), recNo) << delta;
  }

  const int scrollBar = grid()->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid());
  auto widths = [this] {
    int sum = 0;
    for (int i = 0; i < grid()->ColumnCount(); ++i)
      sum += grid()->Column(i)->Width;
    return sum;
  };
  for (int gridWidth : {900, 300}) {
    // Both a wide and a narrow grid are fitted.
    form->setFixedWidth(gridWidth + 40);
    QApplication::processEvents();
    grid()->FitColumns();
    // The columns fill the grid less the scroll bar and the margins, up to
    // the remainder of the integer division over the five columns.
    const int slack = grid()->width() - scrollBar - 22 - widths();
    EXPECT_LT(std::abs(slack), grid()->ColumnCount()) << gridWidth;
  }
}

TEST_F(DbGridQPLTest, FindAsYouTypeContinuesFromTheCurrentRowAndKeepsItOnFailure) {
  int sounds = 0;
  TfrmDBGridQPLFind::SetOopsSound([&] { ++sounds; });
  int foundRecord = 0;
  QObject::connect(grid(), &TDbGridQPL::OnFoundRecord, [&] { ++foundRecord; });
  QString caption;
  bool limeDuringFind = false;
  // Each step: the text typed (or "\b" for one backspace), the surname of the
  // current row after it, whether e1 is red, and the sounds so far.
  const struct {
    // Typed text is appended, so each step continues from the current row. A miss turns e1 red and
    // keeps the row, and consecutive misses sound only once.
    const char* typed;
    const char* surname;
    bool red;
    int sounds;
  } steps[] = {
      {"K", "Kováč", false, 0},    {"ováč", "Kováč", false, 0}, {"i", "Kováčik", false, 0},
      {"x", "Kováčik", true, 1},   {"y", "Kováčik", true, 1},   {"\b", "Kováčik", true, 1},
      {"\b", "Kováčik", false, 1}, {"\b", "Kováčik", false, 1}, {"o", "Kováčová", false, 1},
  };
  // The handler is armed before the V key, because the dialog runs modally and blocks the key
  // click until it closes.
  WhenModal<TfrmDBGridQPLFind>([&](TfrmDBGridQPLFind* dialog) {
    caption = dialog->Caption();
    limeDuringFind = grid()->ColorSelectedRow();
    for (const auto& step : steps) {
      if (QLatin1String(step.typed) == QLatin1String("\b"))
        QTest::keyClick(dialog->e1, Qt::Key_Backspace);
      else
        TypeText(dialog->e1, QString::fromUtf8(step.typed));
      EXPECT_EQ(ds().FieldByName(QStringLiteral("PRIEZVISKO")).AsString(), QString::fromUtf8(step.surname))
          << dialog->e1->text().toStdString();
      EXPECT_EQ(dialog->e1->palette().color(QPalette::Base) == QColor(Qt::red), step.red) << step.typed;
      EXPECT_EQ(sounds, step.sounds) << step.typed;
    }
    // A text that does not grow the previous one searches from the first row;
    // pasted from a spreadsheet cell, it comes without the cell's line break.
    dialog->e1->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("ba\r\n"));
    // The pasted text loses its line break. Because it does not extend the previous text, the
    // search starts over from the first row.
    QTest::keyClick(dialog->e1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dialog->e1->text(), QStringLiteral("ba"));
    EXPECT_EQ(ds().FieldByName(QStringLiteral("PRIEZVISKO")).AsString(), QStringLiteral("Baláž"));
    // Enter closes the dialog, firing OnFoundRecord once and storing the text and the dialog's
    // position.
    QTest::keyClick(dialog->e1, Qt::Key_Return);
  });
  grid()->setFocus();
  QTest::keyClick(grid(), Qt::Key_V);
  EXPECT_EQ(caption, QStringLiteral("Vyhľadávanie podľa stĺpca PRIEZVISKO..."));
  EXPECT_TRUE(limeDuringFind);
  EXPECT_FALSE(grid()->ColorSelectedRow());
  EXPECT_EQ(foundRecord, 1);
  EXPECT_EQ(ds().RecNo(), 2);
  EXPECT_EQ(TfrmDBGridQPLFind::LastSearch(), QStringLiteral("ba"));
  const auto left = TRegistry::Root().ReadValue(TfrmDBGridQPLFind::RegistryKey(), QStringLiteral("Left"));
  ASSERT_TRUE(left.has_value());
  EXPECT_EQ(left->Type, TRegValueType::Dword);
}

// The find dialog opens where it was last closed, opening after opening, its
// client area where it lay (the platform frames it, so a place read from
// the frame and put back as the client's would climb by the title bar).
TEST_F(DbGridQPLTest, FindDialogReopensWhereItWasClosed) {
  TfrmDBGridQPLFind::SetOopsSound([] {});
  const QString key = TfrmDBGridQPLFind::RegistryKey();
  // The stored place is written before the first opening so every opening can be checked against
  // it.
  ASSERT_TRUE(TRegistry::Root().WriteValue(key, QStringLiteral("Left"), TRegValue::FromDword(240), true));
  ASSERT_TRUE(TRegistry::Root().WriteValue(key, QStringLiteral("Top"), TRegValue::FromDword(130), true));
  QList<QRect> frames;
  for (int opening = 0; opening < 3; ++opening) {
    WhenModal<TfrmDBGridQPLFind>([&](TfrmDBGridQPLFind* dialog) {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
      frames.append(dialog->frameGeometry());
      // The stored place is the client area's, not the frame's, so the frame differs and must not
      // be what is read back.
      EXPECT_EQ(dialog->geometry().topLeft(), QPoint(240, 130)) << "opening " << opening + 1;
      EXPECT_NE(dialog->frameGeometry(), dialog->geometry()) << "the platform gives it no frame";
      QTest::keyClick(dialog->e1, Qt::Key_Escape);
    });
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_V);
    const auto left = TRegistry::Root().ReadValue(key, QStringLiteral("Left"));
    const auto top = TRegistry::Root().ReadValue(key, QStringLiteral("Top"));
    ASSERT_TRUE(left && top);
    // Closing with Esc stores the same place again, so it does not drift between openings.
    EXPECT_EQ(QPoint(int(left->Dword), int(top->Dword)), QPoint(240, 130)) << "opening " << opening + 1;
  }
  ASSERT_EQ(frames.size(), 3);
  EXPECT_EQ(frames[2], frames[0]);
}

TEST_F(DbGridQPLTest, FindByDateAndEscKeepsTheReachedRow) {
  int sounds = 0;
  TfrmDBGridQPLFind::SetOopsSound([&] { ++sounds; });
  int foundRecord = 0;
  QObject::connect(grid(), &TDbGridQPL::OnFoundRecord, [&] { ++foundRecord; });
  const auto surname = [this] { return ds().FieldByName(QStringLiteral("PRIEZVISKO")).AsString(); };
  grid()->SetActiveTitleIndex(4); // NARODENY
  WhenModal<TfrmDBGridQPLFind>([&](TfrmDBGridQPLFind* dialog) {
    // A date column opens the dialog on its date page.
    EXPECT_EQ(dialog->pc1->currentWidget(), dialog->tsDate);
    dialog->e2->setDate(QDate(1966, 11, 11));
    EXPECT_EQ(surname(), QStringLiteral("Ďurčo"));
    // A date that matches no one keeps the reached row and sounds once, and then Enter leaves the
    // dialog open.
    dialog->e2->setDate(QDate(1966, 11, 12));
    EXPECT_EQ(surname(), QStringLiteral("Ďurčo"));
    EXPECT_EQ(sounds, 1);
    QTest::keyClick(dialog->e2, Qt::Key_Return); // nothing found: Enter does nothing
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClick(dialog->e2, Qt::Key_Escape);
  });
  // Esc keeps the row reached by the search without firing OnFoundRecord.
  grid()->Find();
  EXPECT_EQ(foundRecord, 0);
  EXPECT_EQ(surname(), QStringLiteral("Ďurčo"));
}

TEST_F(DbGridQPLTest, PrintsGoToTheInstalledPrinterWithTheChosenOrientation) {
  QList<TGridPrintJob> jobs;
  QMenu* menu = grid()->PopupMenu();
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 13);
  EXPECT_EQ(actions[7]->text(), QStringLiteral("Vytlačenie obsahu gridu"));
  // Printing stays disabled and PrintGrid does nothing until a printer hook is set. The menu
  // updates the action when it is about to show.
  EXPECT_FALSE(actions[7]->isEnabled()); // no report engine yet
  grid()->PrintGrid();
  EXPECT_TRUE(jobs.isEmpty());

  TDbGridQPL::SetGridPrinter([&](const TGridPrintJob& job) { jobs << job; });
  emit menu->aboutToShow();
  EXPECT_TRUE(actions[7]->isEnabled());
  grid()->SetTitle(QStringLiteral("Zoznam členov"));
  // The two orientation actions exclude each other.
  actions[10]->trigger(); // landscape
  EXPECT_TRUE(actions[10]->isChecked());
  EXPECT_FALSE(actions[9]->isChecked());
  // Action 7 prints what is shown with automatic widths and the title. Action 8 prints the whole
  // data set, and a blank title becomes empty.
  actions[7]->trigger();
  actions[9]->trigger(); // portrait
  grid()->SetTitle(QStringLiteral("  "));
  actions[8]->trigger();
  ds().filter = [](const QVariantList&) { return false; };
  ds().Refresh();
  // With no rows PrintGrid makes no job.
  grid()->PrintGrid(); // an empty list prints nothing
  // The hook is static and captures the local list, so it is cleared before the test ends.
  TDbGridQPL::SetGridPrinter({});
  ASSERT_EQ(jobs.size(), 2);
  EXPECT_EQ(jobs[0].Grid, grid());
  EXPECT_FALSE(jobs[0].WholeDataSet);
  EXPECT_TRUE(jobs[0].Landscape);
  EXPECT_EQ(jobs[0].Title, QStringLiteral("Zoznam členov"));
  EXPECT_TRUE(jobs[0].AutoWidth);
  EXPECT_EQ(jobs[0].MarginsMm, QMarginsF(20, 10, 10, 16));
  EXPECT_TRUE(jobs[1].WholeDataSet);
  EXPECT_FALSE(jobs[1].AutoWidth);
  EXPECT_FALSE(jobs[1].Landscape);
  EXPECT_EQ(jobs[1].Title, QString());
}

TEST_F(DbGridQPLTest, RowColoursFollowMarksAndModes) {
  QMap<int, TGridCellCanvas> painted; // first column of each row
  QObject::connect(grid(), &TDbGridQPL::OnDrawColumnCell, [&](int row, TQPLColumn* column, TGridCellCanvas& canvas) {
    // Only the first data column's canvas is kept, indexed by view row.
    if (column == grid()->Column(1)) painted[row] = canvas;
  });
  auto paint = [&] {
    painted.clear();
    // repaint paints at once, so painted is filled when it returns.
    grid()->viewport()->repaint();
  };
  ds().SetRecNo(1);
  grid()->clearFocus();
  ds().SetRecNo(3);
  // Record 3, view row 2, becomes current and marked.
  grid()->CheckRow();
  paint();
  EXPECT_EQ(painted[1].Brush, TColor(0xE6FFFE)); // record 2: even
  EXPECT_EQ(painted[3].Brush, TColor(0xE6FFFE));
  // Even and odd records get different brushes, and a marked row is yellow.
  EXPECT_EQ(painted[4].Brush, TColor(0xFFFBE6)); // record 5: odd
  EXPECT_EQ(painted[2].Brush, clYellow);         // marked

  grid()->SetOznacNaCerveno(true);
  paint();
  // In red mode a marked row is red with yellow text, while other rows keep their colours.
  EXPECT_EQ(painted[2].Brush, clRed);
  EXPECT_EQ(painted[2].FontColor, clYellow);
  EXPECT_EQ(painted[1].Brush, TColor(0xE6FFFE));
  grid()->SetOznacNaCerveno(false);

  grid()->SetColorSelectedRow(true);
  paint();
  // Lime applies only to the current row's active column; other rows keep their even or odd brush.
  EXPECT_EQ(painted[2].Brush, clLime); // the active column of the current row
  EXPECT_EQ(painted[1].Brush, TColor(0xE6FFFE));
}

#include "DbGridQPLTest.moc"
