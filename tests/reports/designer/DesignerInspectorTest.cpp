/*
 * Tests of the designer's property inspector, on a fixture that clears the designer's registry
 * settings and lays one master band and two texts on the first page. Some tests drive a standalone
 * TrpInspForm: they add rows with AddProperty, publish them with ItemsChanged, select one with
 * SetItemIndex and use its editor button, value list and line edit. Others go through the
 * inspector owned by a TrpDesignerForm. There the selection is turned into rows by
 * rpSelectionProperties, and a typed or picked value is written to every selected object and
 * recorded as an undo step. Locale hooks changed by a test are reset by a scope guard.
 */
#include "DesignerFixture.h"
#include "platform/base/Registry.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerStatus.h"
#include "reports/designer/rpInspForm.h"
#include "reports/designer/rpSelectionProperties.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpLocale.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/ui/rpDock.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <memory>

namespace {

// Undefined after the namespace, so the short name does not reach past this file.
#define INS(text) QStringLiteral(text)

// Two texts side by side on a master band.
class DesignerInspector : public DesignerFixture {
protected:
  DesignerInspector() {
    // Cleared before and after each test, so designer settings kept in the registry by another run
    // cannot change what a test sees.
    TRegistry::Root().DeleteKey(rpRegistryRoot());
    TrpPage* page = report->Pages.GetPage(0);
    band = AddBand(page, btMasterData, INS("MasterData1"), 100, 20);
    // The two texts share width 100 and height 18 but differ in Left (40 and 150) and Top (100 and
    // 102). The selection tests rely on this to get one shared value and one empty value.
    first = AddText(page, INS("Priezvisko"), {40, 100, 100, 18}, INS("[MASTER.\"PRIEZVISKO\"]"));
    second = AddText(page, INS("Meno"), {150, 102, 100, 18}, INS("[MASTER.\"MENO\"]"));
  }
  ~DesignerInspector() override { TRegistry::Root().DeleteKey(rpRegistryRoot()); }

  // The names and texts of the rows, in order.
  static QStringList Rows(TrpInspForm& inspector) {
    QStringList rows;
    for (int i = 0; i < inspector.Props().Count(); ++i)
      rows << inspector.Props().Row(i).Name + INS("=") + inspector.Props().Row(i).Text;
    return rows;
  }

  // Set by the constructor; the band is held as a plain view so it can be mixed into a selection
  // with the texts.
  TrpView* band = nullptr;
  TrpView* first = nullptr;
  TrpView* second = nullptr;
};

// An editor may fill the rows anew, the row that holds it among them, however
// it is opened ("…", a double click on the value, Enter); it must be able to
// go on with what it holds (the sanitizer build sees a read of a freed one).
TEST_F(DesignerInspector, ARowsEditorMayFillTheRowsAnewWhileItRuns) {
  TrpInspForm inspector(nullptr);
  int opened = 0;
  std::function<void()> fill;
  // Each call clears the rows and adds one new row whose editor calls fill again. An editor
  // therefore replaces its own row while it runs.
  fill = [&] {
    inspector.ClearProperties();
    // Held only by the editor's captures; it is read after fill has replaced the row that owned
    // the callback.
    const auto held = std::make_shared<QString>(INS("Memo"));
    inspector.AddProperty(TProp(INS("Memo"), INS("(Memo)"), ptEditor, {}, {}, [&fill, &opened, held] {
      fill();
      // "Memo" has 4 characters, so each opening adds 4 once fill has returned.
      opened += int(held->size());
    }));
    inspector.ItemsChanged();
  };
  fill();
  inspector.show();
  // The editor button belongs to the selected row, so row 0 is selected before the three ways of
  // opening are tried.
  inspector.SetItemIndex(0);
  inspector.EditBtn->click();
  inspector.ValueDoubleClick();
  QTest::keyClick(inspector.Edit1, Qt::Key_Return);
  // Three openings (button, double click on the value, Enter in the edit), each adding 4.
  EXPECT_EQ(opened, 3 * 4);
  ASSERT_EQ(inspector.Props().Count(), 1);
  EXPECT_EQ(inspector.Props().ItemIndex(), 0);
  EXPECT_TRUE(inspector.EditBtn->isVisible()) << "the new row offers its editor again";
}

// More rows than the window shows bring a scroll bar; the selected row's
// buttons stay within what the scroll box shows.
TEST_F(DesignerInspector, TheEditorButtonStaysInSightBesideTheScrollBar) {
  TrpInspForm inspector(nullptr);
  // 160 pixels high cannot show 30 rows, so the scroll box needs a vertical bar.
  inspector.resize(200, 160);
  inspector.show();
  for (int i = 0; i < 30; ++i)
    inspector.AddProperty(TProp(INS("Row%1").arg(i, 2, 10, QLatin1Char('0')), INS("(Memo)"), ptEditor, {}, {}, [] {}));
  inspector.ItemsChanged();
  // Row 12 is selected so the buttons are placed on a row within the scrolled content.
  inspector.SetItemIndex(12);
  // Lets layout and scroll bar visibility settle before geometry is measured.
  QCoreApplication::processEvents();
  auto* box = inspector.findChild<QScrollArea*>(INS("Box"));
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->verticalScrollBar()->isVisible());
  ASSERT_TRUE(inspector.EditBtn->isVisible());
  // QRect::right() is inclusive, so the last visible viewport pixel is width - 1.
  EXPECT_LE(inspector.EditBtn->geometry().right(), box->viewport()->width() - 1);
  // The content is exactly as wide as the viewport, so the scroll bar's width is taken from the
  // rows and no horizontal scrolling is left.
  EXPECT_EQ(box->widget()->width(), box->viewport()->width());
  // One wider and one narrower size check that the button follows the viewport on resize.
  for (const int width : {320, 180}) {
    inspector.resize(width, 160);
    QCoreApplication::processEvents();
    EXPECT_LE(inspector.EditBtn->geometry().right(), box->viewport()->width() - 1) << width;
  }
}

TEST_F(DesignerInspector, TheSelectionSharesItsCommonPropertiesSortedWithDifferingValuesEmpty) {
  const auto names = [](const QList<TrpSelectionProperty>& properties) {
    QStringList list;
    for (const TrpSelectionProperty& p : properties)
      list << p.Rec.Name;
    return list;
  };
  // With one object, its Name is among the rows, which come sorted by name ignoring case.
  const QList<TrpSelectionProperty> one = rpSelectionProperties({first});
  EXPECT_TRUE(names(one).contains(INS("Name"))) << "one object: its name too";
  QStringList sorted = names(one);
  std::sort(sorted.begin(), sorted.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  EXPECT_EQ(names(one), sorted);

  // With two objects only their shared properties remain, and Name is dropped.
  const QList<TrpSelectionProperty> two = rpSelectionProperties({first, second});
  EXPECT_FALSE(names(two).contains(INS("Name"))) << "a name belongs to one object";
  // Returns the shared Value for a property name, or records a failure and gives a null QVariant.
  const auto value = [&](const QString& name) {
    for (const TrpSelectionProperty& p : two)
      if (p.Rec.Name == name) return p.Value;
    ADD_FAILURE() << name.toStdString() << " missing";
    return QVariant();
  };
  EXPECT_EQ(value(INS("Width")).toInt(), 100);
  // Left is 40 and 150, so the value is null rather than either one.
  EXPECT_TRUE(value(INS("Left")).isNull()) << "the values differ";
  EXPECT_TRUE(names(two).contains(INS("Font.Name")));

  // Mixing in the band removes the text-only font properties but keeps the geometry both kinds
  // have.
  const QStringList withBand = names(rpSelectionProperties({first, band}));
  EXPECT_FALSE(withBand.contains(INS("Font.Name"))) << "a band has no font";
  EXPECT_TRUE(withBand.contains(INS("Top")));
}

TEST_F(DesignerInspector, AValueTypedForSeveralObjectsGoesToEachOfThem) {
  TrpDesignerForm form(*report, true);
  form.show();
  TrpInspForm* inspector = form.Inspector();
  ASSERT_NE(inspector, nullptr);
  // Both texts are selected before the refresh, so the inspector shows the shared rows with no
  // object name.
  form.Selection().SetSelected(first, true);
  form.Selection().SetSelected(second, true);
  form.RefreshInspector();
  EXPECT_TRUE(inspector->ObjectName.isEmpty()) << "no one object's name";
  const QStringList rows = Rows(*inspector);
  EXPECT_TRUE(rows.contains(INS("Top="))) << rows.join(INS(", ")).toStdString();
  EXPECT_TRUE(rows.contains(INS("Width=100")));
  inspector->SetItemIndex(inspector->Props().IndexOf(INS("Top")));
  // The typed value is written to every selected object, after which the row shows the now common
  // value and the form is marked modified.
  inspector->ApplyEditText(INS("110"));
  EXPECT_EQ(first->Top, 110);
  EXPECT_EQ(second->Top, 110);
  EXPECT_TRUE(Rows(*inspector).contains(INS("Top=110")));
  EXPECT_TRUE(form.GetModified());
}

// A row's value list (True/False, colours, an enumeration) changes the value
// only by a pick: Enter or a click on an entry. Escape, or a click anywhere
// else (the inspector's other rows, the designer's status line), closes it
// and leaves the object as it was. The events go the way the window system
// sends them, so the open list gets them as it would a user's.
TEST_F(DesignerInspector, AValueListChangesTheValueOnlyByAPick) {
  TrpDesignerForm form(*report, true);
  form.show();
  TrpInspForm* inspector = form.Inspector();
  ASSERT_NE(inspector, nullptr);
  // Makes the inspector visible, so clicks and keys reach its widgets.
  inspector->ShowInspector();
  auto* text = static_cast<TrpMemoView*>(first);
  // Readers of the stored value: the word-wrap bit of Flags, and FillColor widened to qint64 so
  // that QVariant comparison works.
  const auto wordWrap = [text] { return QVariant(bool(text->Flags & mfWordWrap)); };
  const auto fillColor = [text] { return QVariant(qint64(text->FillColor)); };
  const auto rowPoint = [inspector](const QString& row) {
    // Middle of the row: index * RowHeight + RowHeight / 2. Row 3 at height 18 gives 63. The point
    // is then mapped from the rows' parent widget into inspector coordinates.
    const int y = inspector->Props().IndexOf(row) * inspector->RowHeight() + inspector->RowHeight() / 2;
    return inspector->Edit1->parentWidget()->mapTo(inspector, QPoint(10, y));
  };
  const auto press = [](QWidget* window, QPoint at) {
    // Sent to the native window, so an open popup sees the click as it would a user's, even
    // outside itself.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
  };
  // While the list is open the focus window is the popup, so the key goes to it.
  const auto key = [](Qt::Key k) { QTest::keyClick(QGuiApplication::focusWindow(), k); };
  const auto entryPoint = [inspector](int entry) {
    QListWidget* list = inspector->ValueList;
    // The item rectangle is in viewport coordinates; it is mapped to the list, whose window the
    // click is sent to.
    return list->viewport()->mapTo(list, list->visualItemRect(list->item(entry)).center());
  };
  const struct {
    const char* what;
    const char* row;
    std::function<QVariant()> stored;
    std::function<void(int target)> act;
    bool picks;
  } cases[] = {
      {"Escape", "WordWrap", wordWrap, [&](int) { key(Qt::Key_Escape); }, false},
      {"Escape", "FillColor", fillColor, [&](int) { key(Qt::Key_Escape); }, false},
      {"a click on another row", "WordWrap", wordWrap, [&](int) { press(inspector, rowPoint(INS("Left"))); }, false},
      {"a click below the list", "FillColor", fillColor,
       [&](int) {
         // Three rows below the list's bottom edge, outside the popup.
         press(inspector->ValueList,
               QPoint(inspector->ValueList->width() / 2, inspector->ValueList->height() + 3 * inspector->RowHeight()));
       },
       false},
      {"a click on the status line", "FillColor", fillColor,
       [&](int) { press(&form, form.StatusLine()->mapTo(&form, form.StatusLine()->rect().center())); }, false},
      {"a click on an entry", "WordWrap", wordWrap,
       [&](int target) { press(inspector->ValueList, entryPoint(target)); }, true},
      {"Down and Enter", "FillColor", fillColor,
       [&](int target) {
         // Down moves to the next entry without wrapping, so the chosen target must not be the
         // wrapped first entry.
         ASSERT_EQ(target, inspector->ValueList->currentRow() + 1);
         key(Qt::Key_Down);
         key(Qt::Key_Return);
       },
       true},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.what) + " on " + c.row;
    // Reselected for each case, so the rows show the text as the previous case left it.
    form.SelectObject(first);
    const int row = inspector->Props().IndexOf(QLatin1String(c.row));
    ASSERT_GE(row, 0) << what;
    inspector->SetItemIndex(row);
    const QVariant before = c.stored();
    const QString shown = inspector->Props().Row(row).Text;
    // Taken before opening, so the undo count can grow by exactly one per pick and by none
    // otherwise.
    const int steps = form.UndoBuffers().UndoCount();
    inspector->ComboBtn->click();
    // Shown and, as a popup, given the keyboard.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == inspector->ValueList->windowHandle(); }))
        << what;
    // A pick takes the entry after the current one (the first after the last).
    const int target = (inspector->ValueList->currentRow() + 1) % inspector->ValueList->count();
    // A pick must show the picked entry's text; any other close must keep the shown text.
    const QString expected = c.picks ? inspector->ValueList->item(target)->text() : shown;
    if (c.picks) {
      // If the next entry showed the same text, the row text could not tell a pick from no pick.
      ASSERT_NE(expected, shown) << what;
    }
    c.act(target);
    QCoreApplication::processEvents();
    EXPECT_FALSE(inspector->ValueList->isVisible()) << what << ": the list closes";
    EXPECT_EQ(inspector->Props().Row(inspector->Props().IndexOf(QLatin1String(c.row))).Text, expected) << what;
    EXPECT_EQ(c.stored() != before, c.picks) << what;
    EXPECT_EQ(form.UndoBuffers().UndoCount(), steps + int(c.picks)) << what;
    // Makes sure the next case starts with the list closed.
    inspector->ValueList->hide();
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DesignerInspector, RollsUpAndShowsLocalizedNamesOnlyWhenAsked) {
  // The locale is shared, so the hook and the flag are reset even when an assertion ends the test
  // early.
  const auto restore = qScopeGuard([] {
    rpGetLocale().OnLocalize = {};
    rpGetLocale().LocalizedPropNames = false;
  });
  // One id yields a "Left=" text with a localized name, another a "Top=" text with an empty one;
  // every other id yields an empty text.
  rpGetLocale().OnLocalize = [](int id) {
    return id == 58001 ? INS("Left=Vľavo") : id == 58002 ? INS("Top=") : QString();
  };
  QWidget owner;
  TrpInspForm inspector(&owner);
  inspector.resize(200, 320);
  inspector.show();
  EXPECT_EQ(inspector.DisplayName(INS("Left")), INS("Left")) << "names as they are by default";
  rpGetLocale().LocalizedPropNames = true;
  EXPECT_EQ(inspector.DisplayName(INS("Left")), INS("Vľavo"));
  EXPECT_EQ(inspector.DisplayName(INS("Top")), INS("Top")) << "an empty text names nothing";

  int heightChanges = 0;
  // Counted to show that rolling up and showing again each report a height change, 2 in all.
  inspector.OnHeightChanged = [&](TrpInspForm*) { ++heightChanges; };
  inspector.RollUp();
  EXPECT_TRUE(inspector.RolledUp());
  EXPECT_FALSE(inspector.CB1->isVisible());
  inspector.ShowInspector();
  EXPECT_FALSE(inspector.RolledUp());
  // Showing again restores the height from before rolling up, 320.
  EXPECT_EQ(inspector.height(), 320);
  EXPECT_TRUE(inspector.CB1->isVisible());
  EXPECT_EQ(heightChanges, 2);
}

} // namespace
#undef INS
