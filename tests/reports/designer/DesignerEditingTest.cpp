/*
 * Exercises the report designer's editing through its public calls: grid snapping and auto scroll,
 * mouse moves, resizes, splits and inserts, the undo buffer, clipboard paste, alignment, arrow
 * keys and band naming. EditingFixture wires one page to a selection, a mouse handler and an undo
 * buffer. The mouse reports each finished gesture through RecordUndo, which turns it into an undo
 * step on the page. Mouse tests follow the order Hover, Press, Drag, Release, because the grip or
 * cursor a press acts on is chosen at the hover. Undo tests record a step before they change
 * objects, so the step holds their state from before the change.
 */
#include "DesignerFixture.h"
#include "reports/designer/rpDesignerArrange.h"
#include "reports/designer/rpDesignerClipboard.h"
#include "reports/designer/rpDesignerGrid.h"
#include "reports/designer/rpDesignerInsert.h"
#include "reports/designer/rpDesignerMouse.h"
#include "reports/designer/rpDesignerSelection.h"
#include "reports/designer/rpDesignerSettings.h"
#include "reports/designer/rpDesignerUndo.h"
#include "reports/designer/rpInsertDefaults.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpChildBands.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "tests/support/QStringPrinter.h"

// Outlines print as their edges when a check fails.
void PrintTo(const TrpEdges& edges, std::ostream* os) {
  *os << "(" << edges.Left << "," << edges.Top << " to " << edges.Right << "," << edges.Bottom << ")";
}

namespace {

// Shortens QStringLiteral so the many expected names and texts stay on one line.
#define S(text) QStringLiteral(text)

// Turns a view's position and size into a QRect, so a check compares all four values at once and
// prints them on failure.
QRect Bounds(const TrpView* o) { return QRect(o->Left, o->Top, o->Width, o->Height); }

// Lists object names in page order, index 0 first, so delete and reorder checks can compare the
// whole stacking at once.
QStringList NamesOn(const TrpPage& page) {
  QStringList names;
  for (int i = 0; i < page.Count(); ++i)
    names << page.GetObject(i)->Name;
  return names;
}

// A page with the designer's selection, mouse and undo over it, as the window wires them.
class EditingFixture : public DesignerFixture {
protected:
  // Points the global run state at the fixture's report; the destructor clears it again. The grid
  // is 8 with alignment on, so unmodified drags snap. EditAfterInsert is off, so an insert opens
  // no editor.
  EditingFixture() {
    rpRun().CurrentReport = report;
    page = report->Pages.Add();
    selection.SetPage(page);
    settings.GridSize = 8;
    settings.GridAlign = true;
    settings.EditAfterInsert = false;
    mouse.Report = report;
    mouse.WorkspaceWidth = 700;
    // Reads page when called, not when built, so tests that swap in a new page record their steps
    // on that page. StepObjects picks the objects the action needs, and steps counts each recorded
    // gesture.
    mouse.RecordUndo = [this](TrpUndoAction action) {
      undo.Record(action, 0, TrpDesignerUndo::StepObjects(*page, action));
      ++steps;
    };
    // The insert defaults are global; a test that changes them, such as the font and frame width
    // below, would otherwise carry them into the next test.
    rpInsertDefaults() = TrpInsertDefaults{};
  }
  ~EditingFixture() override { rpRun().CurrentReport = nullptr; }

  // A text object with an ID of its own, as the designer's objects have.
  TrpView* Text(const QString& name, QRect bounds, const QString& text = {}) {
    // Undo restores deleted objects by ID, so each object gets the next value of the global
    // counter, which is then advanced.
    TrpView* object = AddText(page, name, bounds, text);
    object->ObjectId = rpGlobals().NextObjectId++;
    return object;
  }

  // Press, drag through the points and release, with the button held and the modifiers throughout.
  void DragMouse(QPoint from, QList<QPoint> through, Qt::KeyboardModifiers modifiers = {}) {
    // The hover must come first, because it decides which grip, and so which drag, the press
    // starts. With no points the release falls at the press point, which makes a plain click.
    mouse.Hover(from);
    mouse.Press(from, Qt::LeftButton, modifiers);
    for (const QPoint& point : through)
      mouse.Drag(point, modifiers);
    mouse.Release(through.isEmpty() ? from : through.last());
  }

  // Set by the constructor; some tests replace it with a fresh page per case.
  TrpPage* page = nullptr;
  // Declared before mouse, which takes both by reference, so they are constructed first.
  TrpDesignerSettings settings;
  TrpDesignerSelection selection;
  TrpDesignerMouse mouse{settings, selection};
  TrpDesignerUndo undo;
  // Counts the steps the mouse has reported.
  int steps = 0;
};

// Snapping drops each axis's remainder toward zero. With grid 8, 13 gives 8, -13 gives -8, 7 and
// -7 give 0, and (20, -17) gives (16, -16). Without snapping the delta comes back unchanged.
TEST(DesignerGrid, DeltasSnapToWholeStepsTowardZero) {
  const struct {
    QPoint delta;
    bool snapping;
    QPoint expected;
  } cases[] = {
      {{5, 0}, true, {0, 0}},    {{13, 0}, true, {8, 0}}, {{5, 0}, false, {5, 0}}, {{13, 0}, false, {13, 0}},
      {{-13, 2}, true, {-8, 0}}, {{7, -7}, true, {0, 0}}, {{8, 3}, true, {8, 0}},  {{20, -17}, true, {16, -16}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rpGridDelta(c.delta, 8, c.snapping), c.expected) << c.delta.x() << "," << c.delta.y() << c.snapping;
  // Both coordinates lose their remainder: 13 becomes 8 and 7 becomes 0.
  EXPECT_EQ(rpSnapToGrid(QPoint(13, 7), 8, true), QPoint(8, 0));
  EXPECT_EQ(rpSnapToGrid(QPoint(13, 7), 8, false), QPoint(13, 7));
  EXPECT_EQ(rpRoundToGrid(12, 8), 16); // 1.5 steps round to the even 2
  EXPECT_EQ(rpRoundToGrid(4, 8), 0);   // 0.5 steps round to the even 0
  EXPECT_EQ(rpRoundToGrid(20, 8), 16); // 2.5 steps round to the even 2
}

// Expected insert sizes by grid step and font size. The width is 96 at grids 4 and 8 and 108, six
// steps, at 18. At grid 4 the height rises to 24 for fonts 14 and 16 but is 20 again at 18.
TEST(DesignerGrid, DefaultInsertionSizes) {
  const struct {
    int grid, font;
    QSize expected;
  } cases[] = {{4, 10, {96, 20}},   {8, 10, {96, 20}}, {18, 10, {108, 18}}, {18, 12, {108, 20}},
               {18, 13, {108, 20}}, {4, 14, {96, 24}}, {4, 16, {96, 24}},   {4, 18, {96, 20}}};
  for (const auto& c : cases)
    EXPECT_EQ(rpDefaultInsertSize(c.grid, c.font), c.expected) << c.grid << " " << c.font;
}

// An object of type 4 with zero height at y 100 is hit from y 97 through 102, and not at 96 or
// 103.
TEST_F(DesignerFixture, AHorizontalLineIsPickedFromThreeAboveToTwoBelow) {
  TrpPage* page = report->Pages.Add();
  TrpView* line = page->Add(rpNewObjectOfType(4, QString()));
  line->SetBounds(100, 100, 200, 0);
  for (int y = 90; y <= 110; ++y)
    EXPECT_EQ(rpObjectAtPoint(*page, QPoint(150, y)) == line, y >= 97 && y <= 102) << y;
}

// Each case resets Left and clears the selection, so every drag starts from an unselected object
// at 40. With grid 8 a 5 pixel drag snaps to no move and 13 to 8, giving 48; with Alt the raw 45
// and 53 result.
TEST_F(EditingFixture, MovesFollowTheGridUnlessAltInvertsIt) {
  TrpView* text = Text(S("Text1"), QRect(40, 40, 80, 20));
  const struct {
    int dx;
    Qt::KeyboardModifiers modifiers;
    int expectedLeft;
  } cases[] = {{5, {}, 40}, {13, {}, 48}, {5, Qt::AltModifier, 45}, {13, Qt::AltModifier, 53}};
  for (const auto& c : cases) {
    text->Left = 40;
    selection.Clear();
    DragMouse(QPoint(60, 50), {QPoint(60 + c.dx, 50)}, c.modifiers);
    EXPECT_EQ(text->Left, c.expectedLeft) << c.dx << " alt " << bool(c.modifiers);
  }
}

// Grid alignment is off here, so the bounds follow the mouse exactly.
TEST_F(EditingFixture, AGripDraggedPastTheOppositeEdgeFlipsTheObject) {
  settings.GridAlign = false;
  TrpView* text = Text(S("Text1"), QRect(100, 100, 80, 40));
  selection.SelectOnly(text);
  // The right-middle grip, dragged 130 to the left: 50 beyond the left edge.
  mouse.Hover(QPoint(180, 120));
  ASSERT_EQ(mouse.Cursor(), TrpDesignerCursor::SizeHorizontal);
  mouse.Press(QPoint(180, 120), Qt::LeftButton, {});
  mouse.Drag(QPoint(120, 120), {});
  // The right edge has moved from 180 to 120, so the width shrinks from 80 to 20.
  EXPECT_EQ(Bounds(text), QRect(100, 100, 20, 40));
  mouse.Drag(QPoint(50, 120), {});
  // At x 50 the dragged edge passes the left edge at 100, so the object now spans 50 to 100.
  EXPECT_EQ(Bounds(text), QRect(50, 100, 50, 40));
  mouse.Drag(QPoint(40, 120), {}); // now the left edge follows the mouse
  mouse.Release(QPoint(40, 120));
  EXPECT_EQ(Bounds(text), QRect(40, 100, 60, 40));
  // The bottom-right corner dragged above and left of the top-left one.
  mouse.Hover(QPoint(100, 140));
  // After the flip the object spans x 40 to 100 and y 100 to 140, so its bottom-right corner lies
  // at (100, 140).
  ASSERT_EQ(mouse.Cursor(), TrpDesignerCursor::SizeNWSE);
  mouse.Press(QPoint(100, 140), Qt::LeftButton, {});
  mouse.Drag(QPoint(10, 60), {});
  mouse.Release(QPoint(10, 60));
  EXPECT_GE(text->Width, 0);
  EXPECT_GE(text->Height, 0);
  // Both axes flip: x 10 lies left of 40 and y 60 lies above 100. The object spans 10 to 40 and 60
  // to 100, so width and height stay non-negative.
  EXPECT_EQ(Bounds(text), QRect(10, 60, 30, 40));
}

// The band spans y 80 to 120 across the workspace. Pressing at x 400 hits the band rather than
// either text.
TEST_F(EditingFixture, ABandDragsItsContentsUnlessAltIsHeld) {
  TrpView* band = AddBand(page, 5, S("MasterData1"), 80, 40);
  TrpView* inside = Text(S("Inside"), QRect(16, 88, 80, 20));
  TrpView* across = Text(S("Across"), QRect(200, 100, 80, 40)); // reaches below the band
  // A 16 pixel drag, two grid steps: the band goes 80 to 96 and Inside, which lies wholly within
  // it, goes 88 to 104. Across reaches y 140, beyond the band's bottom at 120, so it is not taken
  // along.
  DragMouse(QPoint(400, 82), {QPoint(400, 98)});
  EXPECT_EQ(band->Top, 96);
  EXPECT_EQ(inside->Top, 104);
  EXPECT_EQ(across->Top, 100);
  selection.Clear();
  // With Alt the band moves alone, by the unsnapped 16.
  DragMouse(QPoint(400, 98), {QPoint(400, 114)}, Qt::AltModifier);
  EXPECT_EQ(band->Top, 112);
  EXPECT_EQ(inside->Top, 104);
}

// A band's move takes its contents along and a stacking in a band moves
// objects that are not selected; undo brought back the band and the selected
// objects alone.
TEST_F(EditingFixture, UndoBringsBackWhatABandMoveAndAStackingTookAlong) {
  // The band needs an ID, as the texts get through Text, so that undo can find it.
  TrpView* band = AddBand(page, 5, S("MasterData1"), 80, 40);
  band->ObjectId = rpGlobals().NextObjectId++;
  TrpView* inside = Text(S("Inside"), QRect(216, 88, 80, 20));
  DragMouse(QPoint(400, 82), {QPoint(400, 98)});
  ASSERT_EQ(inside->Top, 104);
  ASSERT_TRUE(undo.Undo(*page, 0));
  // One undo returns both the band and Inside, though only the band was selected.
  EXPECT_EQ(Bounds(band), QRect(0, 80, 700, 40));
  EXPECT_EQ(Bounds(inside), QRect(216, 88, 80, 20));

  selection.Clear();
  band->IsSelected = 1;
  // The step is recorded before the alignment and also takes the objects alignment 1 will move
  // beside the selection, so undo can restore Inside as well.
  undo.Record(TrpUndoAction::Modify, 0, TrpDesignerUndo::StepObjects(*page, TrpUndoAction::Modify),
              rpAlignmentMovesBeside(*page, 1));
  rpAlignSelection(*page, selection, 1, QSize(700, 1000));
  ASSERT_EQ(inside->Left, page->PrintableLeft());
  ASSERT_TRUE(undo.Undo(*page, 0));
  EXPECT_EQ(Bounds(inside), QRect(216, 88, 80, 20));
}

// Left spans 10 to 43 and Right 43 to 80. Dragging the group's corner from (80, 30) to (107, 37)
// scales the group to 10 to 107 and its height from 20 to 27; the shared edge must stay shared
// after rounding.
TEST_F(EditingFixture, ScalingTwoTouchingObjectsKeepsThemTouching) {
  settings.GridAlign = false;
  TrpView* left = Text(S("Left"), QRect(10, 10, 33, 20));
  TrpView* right = Text(S("Right"), QRect(43, 10, 37, 20));
  left->IsSelected = right->IsSelected = 1;
  selection.ComputeMultipleSelection();
  mouse.Hover(QPoint(80, 30));
  ASSERT_EQ(mouse.Cursor(), TrpDesignerCursor::SizeNWSE);
  mouse.Press(QPoint(80, 30), Qt::LeftButton, {});
  mouse.Drag(QPoint(107, 37), {});
  mouse.Release(QPoint(107, 37));
  EXPECT_EQ(left->Left + left->Width, right->Left);
  EXPECT_EQ(left->Left, 10);
  EXPECT_EQ(right->Left + right->Width, 107);
  EXPECT_EQ(left->Top + left->Height, 37);
}

// Hovering on the shared edge at x 50 offers a split. Dragging it to 60 moves only that edge: Left
// grows to 50 and Right shrinks to 60 to 80.
TEST_F(EditingFixture, ASplitMovesTheSharedEdgeAndKeepsOnePixel) {
  settings.GridAlign = false;
  TrpView* left = Text(S("Left"), QRect(10, 10, 40, 20));
  TrpView* right = Text(S("Right"), QRect(50, 10, 30, 20));
  left->IsSelected = right->IsSelected = 1;
  selection.ComputeMultipleSelection();
  mouse.Hover(QPoint(50, 20));
  ASSERT_EQ(mouse.Cursor(), TrpDesignerCursor::Split);
  mouse.Press(QPoint(50, 20), Qt::LeftButton, {});
  mouse.Drag(QPoint(60, 20), {});
  mouse.Release(QPoint(60, 20));
  EXPECT_EQ(Bounds(left), QRect(10, 10, 50, 20));
  EXPECT_EQ(Bounds(right), QRect(60, 10, 20, 20));
  // Past the right object's right edge: nothing changes.
  mouse.Hover(QPoint(60, 20));
  ASSERT_EQ(mouse.Cursor(), TrpDesignerCursor::Split);
  mouse.Press(QPoint(60, 20), Qt::LeftButton, {});
  // Moving the edge to 80 would leave Right no width, so the drag is refused and both objects keep
  // their bounds.
  mouse.Drag(QPoint(80, 20), {});
  mouse.Release(QPoint(80, 20));
  EXPECT_EQ(Bounds(left), QRect(10, 10, 50, 20));
  EXPECT_EQ(Bounds(right), QRect(60, 10, 20, 20));
  mouse.Hover(QPoint(60, 20));
  mouse.Press(QPoint(60, 20), Qt::LeftButton, {});
  // Stopping at 79 leaves Right its last pixel.
  mouse.Drag(QPoint(79, 20), {});
  mouse.Release(QPoint(79, 20));
  EXPECT_EQ(right->Width, 1);
}

// Each case presses, optionally drags and releases, then checks the outlines shown at each stage
// and whether the drag may scroll. With selection setting 1 no outlines are shown while moving.
TEST_F(EditingFixture, OutlinesShowWhileTheSelectionIsMovedOrResizedWithOutlineModeOn) {
  constexpr int kSelect = TrpDesignerTool::Select;
  const TrpEdges a{40, 40, 120, 60}, b{200, 40, 280, 60};
  const struct {
    const char* what;
    int selectionSetting, tool, preselected; // preselected: none, the first object or both
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    QPoint from, to;
    QList<TrpEdges> expected; // after the drag
    bool scrolls;             // whether that drag (for the right button the hover) may scroll
  } cases[] = {
      {"move", 0, kSelect, 0, Qt::LeftButton, {}, {60, 50}, {76, 50}, {{56, 40, 136, 60}}, true},
      {"move, objects redrawn", 1, kSelect, 0, Qt::LeftButton, {}, {60, 50}, {76, 50}, {}, true},
      {"move two",
       0,
       kSelect,
       2,
       Qt::LeftButton,
       {},
       {210, 50},
       {210, 66},
       {{40, 56, 120, 76}, {200, 56, 280, 76}},
       true},
      {"resize", 0, kSelect, 1, Qt::LeftButton, {}, {120, 50}, {136, 50}, {{40, 40, 136, 60}}, true},
      {"scale two",
       0,
       kSelect,
       2,
       Qt::LeftButton,
       {},
       {280, 60},
       {296, 60},
       {{40, 40, 125, 60}, {211, 40, 296, 60}},
       false},
      {"rubber band", 0, kSelect, 0, Qt::LeftButton, {}, {150, 150}, {300, 300}, {}, false},
      {"Ctrl rubber band", 0, kSelect, 1, Qt::LeftButton, Qt::ControlModifier, {60, 50}, {76, 50}, {}, false},
      {"line", 0, TrpDesignerTool::Line, 0, Qt::LeftButton, {}, {60, 50}, {76, 50}, {}, false},
      {"insert", 0, TrpDesignerTool::Text, 0, Qt::LeftButton, {}, {60, 50}, {76, 50}, {}, false},
      {"right button", 0, kSelect, 1, Qt::RightButton, {}, {60, 50}, {76, 50}, {}, true},
  };
  for (const auto& c : cases) {
    // A fresh page per case, so earlier moves and inserts do not carry over; the selection moves
    // to it too.
    page = report->Pages.Add();
    selection.SetPage(page);
    TrpView* first = Text(S("First"), QRect(40, 40, 80, 20));
    TrpView* second = Text(S("Second"), QRect(200, 40, 80, 20));
    first->IsSelected = c.preselected >= 1;
    second->IsSelected = c.preselected == 2;
    selection.ComputeMultipleSelection();
    settings.Selection = c.selectionSetting;
    // The false argument leaves the tool unheld; compare the Picture insert further down.
    mouse.SetTool(c.tool, false);
    mouse.Hover(c.from);
    mouse.Press(c.from, c.button, c.modifiers);
    // At the press the outlines lie on the objects still in place (the first, or both).
    EXPECT_EQ(mouse.Outlines(), QList<TrpEdges>({a, b}).first(c.expected.size())) << c.what;
    // The right button gets no drag; for it MayAutoScroll is checked after the hover and press.
    if (c.button == Qt::LeftButton) mouse.Drag(c.to, c.modifiers);
    EXPECT_EQ(mouse.Outlines(), c.expected) << c.what;
    EXPECT_EQ(mouse.MayAutoScroll(), c.scrolls) << c.what;
    mouse.Release(c.to);
    // Release always clears the outlines.
    EXPECT_TRUE(mouse.Outlines().isEmpty()) << c.what;
  }
}

// Scrolling covers the distance by which a point lies outside the visible range on each axis.
// Points on the edges, such as 100 and 500 in x, need no scroll. 530 gives 30, 60 gives -40, and
// (40, 560) scrolls on both axes.
TEST(DesignerGrid, AutoScrollGoesAsFarAsThePointLiesBeyondTheVisiblePart) {
  const QRect visible(100, 200, 400, 300); // x 100 to 500, y 200 to 500
  const struct {
    QPoint point, expected;
  } cases[] = {
      {{300, 300}, {0, 0}},  {{100, 200}, {0, 0}},  {{500, 500}, {0, 0}},   {{530, 300}, {30, 0}},
      {{60, 300}, {-40, 0}}, {{300, 520}, {0, 20}}, {{300, 150}, {0, -50}}, {{40, 560}, {-60, 60}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rpAutoScrollDistance(c.point, visible), c.expected) << c.point.x() << "," << c.point.y();
}

// The click at (45, 61) snaps to (40, 56) on grid 8. The text takes the insert defaults' font size
// and frame width, its name is Memo1, it ends up selected, and the tool goes back to Select after
// one undo step.
TEST_F(EditingFixture, AClickInsertsTheDefaultSizeAtTheSnappedPoint) {
  rpInsertDefaults().FontSize = 14;
  rpInsertDefaults().FrameWidth = 2.0f;
  mouse.SetTool(TrpDesignerTool::Text, false);
  mouse.Hover(QPoint(45, 61));
  mouse.Press(QPoint(45, 61), Qt::LeftButton, {});
  mouse.Release(QPoint(45, 61));
  ASSERT_EQ(page->Count(), 1);
  const auto* text = dynamic_cast<const TrpMemoView*>(page->GetObject(0));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Bounds(text), QRect(40, 56, 96, 24));
  EXPECT_EQ(text->Font.Size, 14);
  EXPECT_EQ(text->FrameWidth, 2.0f);
  EXPECT_EQ(text->Name, S("Memo1"));
  EXPECT_TRUE(text->IsSelected);
  EXPECT_EQ(mouse.Tool(), TrpDesignerTool::Select);
  EXPECT_EQ(undo.UndoCount(), 1);

  // Armed with true, the Picture tool stays armed after the insert. The click at (200, 200) is
  // already on the grid and yields a 36 by 36 object.
  mouse.SetTool(TrpDesignerTool::Picture, true);
  DragMouse(QPoint(200, 200), {});
  ASSERT_EQ(page->Count(), 2);
  EXPECT_EQ(Bounds(page->GetObject(1)), QRect(200, 200, 36, 36));
  EXPECT_EQ(mouse.Tool(), TrpDesignerTool::Picture); // Shift at the palette keeps it armed
}

TEST_F(EditingFixture, ADroppedFieldBecomesATextAtTheGhostWithoutItsEditor) {
  settings.EditAfterInsert = true;
  int edits = 0;
  mouse.EditObject = [&edits](TrpView*) { ++edits; };
  // Only the last drag position counts: (110, 70) snaps to (104, 64).
  mouse.DragOver(QPoint(103, 61));
  mouse.DragOver(QPoint(110, 70));
  EXPECT_EQ(mouse.Overlay(), TrpMouseOverlay::Ghost);
  // The dropped field name is wrapped in brackets as the text's one line. No editor opens, though
  // EditAfterInsert is on.
  const TrpView* text = mouse.Drop(S("MASTER.\"TELEFON\""));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Bounds(text), QRect(100, 60, 96, 20)); // the snapped point less 4
  EXPECT_EQ(text->Memo, QStringList{S("[MASTER.\"TELEFON\"]")});
  EXPECT_EQ(edits, 0);
  EXPECT_EQ(mouse.Tool(), TrpDesignerTool::Select);
  EXPECT_EQ(undo.UndoCount(), 1);
}

// A test view class of kind 10 carrying flag 8192, registered below as an add-in.
class OnlyOnePerPage : public TrpView {
public:
  OnlyOnePerPage() {
    SetKind(10, S("Once"), S("TOnlyOnePerPage"));
    Flags |= 8192;
  }
};

TEST_F(EditingFixture, ASecondOnePerPageObjectIsRefused) {
  // A newly registered add-in takes the last add-in tool, FirstAddIn plus the add-in count less
  // one.
  ASSERT_TRUE(rpAddObjectClass(
      S("TOnlyOnePerPage"), [] { return new OnlyOnePerPage; }, QImage(), S("0")));
  const int tool = TrpDesignerTool::FirstAddIn + int(rpAddInObjects().size()) - 1;
  for (int i = 0; i < 2; ++i) {
    mouse.SetTool(tool, false);
    DragMouse(QPoint(16, 16 + 50 * i), {QPoint(80, 40 + 50 * i)});
  }
  // Unregistered before the checks; EXPECT does not return early, so the class never outlives the
  // test.
  rpRemoveObjectClass(S("TOnlyOnePerPage"));
  EXPECT_EQ(page->Count(), 1);
  // The fixture collects the refusal's error message in errors.
  EXPECT_EQ(errors, QStringList{S("Chyba: You can't place two or more TOnlyOnePerPage objects on one page.")});
}

// The band covers y 0 to 200, but the rubber band picks objects first. The rectangle from (30, 5)
// to (100, 150) touches A at its right edge x 30 and B at its left edge x 100. C, at x 300, lies
// outside it.
TEST_F(EditingFixture, ARubberBandSelectsObjectsBeforeBands) {
  AddBand(page, 5, S("MasterData1"), 0, 200);
  TrpView* a = Text(S("A"), QRect(10, 10, 20, 20));
  TrpView* b = Text(S("B"), QRect(100, 100, 20, 20));
  Text(S("C"), QRect(300, 100, 20, 20));
  DragMouse(QPoint(30, 5), {QPoint(100, 150)}, Qt::ControlModifier);
  EXPECT_EQ(selection.Count(), 2);
  EXPECT_TRUE(a->IsSelected && b->IsSelected);
}

// The press is right of the release, yet the line's bounds still start at the smaller x: 100 to
// 200, with a height of 3. The Line tool stays armed without Shift.
TEST_F(EditingFixture, LinesRunFromThePressToTheRelease) {
  settings.GridAlign = false;
  mouse.SetTool(TrpDesignerTool::Line, false);
  DragMouse(QPoint(200, 50), {QPoint(100, 53)});
  ASSERT_EQ(page->Count(), 1);
  EXPECT_EQ(Bounds(page->GetObject(0)), QRect(100, 50, 100, 3));
  EXPECT_EQ(page->GetObject(0)->FrameWidth, 2.0f);
  EXPECT_EQ(mouse.Tool(), TrpDesignerTool::Line);
}

// --- undo

TEST_F(EditingFixture, TheUndoBufferKeepsTheLastHundredSteps) {
  TrpView* text = Text(S("Text1"), QRect(0, 0, 10, 10));
  text->IsSelected = 1;
  for (int i = 0; i < 101; ++i) {
    undo.Record(TrpUndoAction::Modify, 0, TrpDesignerUndo::StepObjects(*page, TrpUndoAction::Modify));
    text->Left = i + 1;
  }
  int undone = 0;
  while (undo.Undo(*page, 0))
    ++undone;
  EXPECT_EQ(undone, 100);
  EXPECT_EQ(text->Left, 1); // the first step was dropped
  EXPECT_EQ(undo.RedoCount(), 100);
}

// A refused change takes its step back as if it had never been recorded:
// the oldest step a full buffer let go and the redo steps the recording
// emptied come back; a step kept (another change began) is not taken back.
TEST_F(EditingFixture, AWithdrawnStepLeavesBothBuffersAsTheyWere) {
  // Each step records the state before setting Left. The first 100 steps fill the buffer, and the
  // step to 5000 pushes out the oldest.
  TrpView* text = Text(S("Text1"), QRect(0, 0, 10, 10));
  text->IsSelected = 1;
  const auto step = [&](int left) {
    undo.Record(TrpUndoAction::Modify, 0, TrpDesignerUndo::StepObjects(*page, TrpUndoAction::Modify));
    text->Left = left;
  };
  for (int i = 1; i <= 100; ++i)
    step(i);
  step(5000);
  // The withdrawal restores Left 100 and the 100 steps.
  ASSERT_TRUE(undo.Withdraw(*page));
  EXPECT_EQ(text->Left, 100);
  EXPECT_EQ(undo.UndoCount(), 100);
  EXPECT_FALSE(undo.Withdraw(*page)) << "only the step just recorded";

  // Undo leaves Left 99 with one redo step. Recording 6000 empties redo, and withdrawing it brings
  // that redo step back.
  ASSERT_TRUE(undo.Undo(*page, 0));
  step(6000);
  EXPECT_EQ(undo.RedoCount(), 0);
  ASSERT_TRUE(undo.Withdraw(*page));
  EXPECT_EQ(text->Left, 99);
  EXPECT_EQ(undo.RedoCount(), 1);
  ASSERT_TRUE(undo.Redo(*page, 0));
  EXPECT_EQ(text->Left, 100);
  while (undo.Undo(*page, 0))
    ;
  EXPECT_EQ(text->Left, 0) << "the oldest step came back with the withdrawal";

  step(7000);
  // Once kept, the step can no longer be withdrawn and the change stays.
  undo.KeepLastStep();
  EXPECT_FALSE(undo.Withdraw(*page));
  EXPECT_EQ(text->Left, 7000);
}

// B and D sit at indexes 1 and 3, and their IDs are kept to check the restore.
TEST_F(EditingFixture, UndoOfADeleteRestoresIndexesAndIdsAndRedoDeletesByThem) {
  Text(S("A"), QRect(0, 0, 10, 10));
  TrpView* b = Text(S("B"), QRect(0, 20, 10, 10));
  Text(S("C"), QRect(0, 40, 10, 10));
  TrpView* d = Text(S("D"), QRect(0, 60, 10, 10));
  const qint32 bId = b->ObjectId, dId = d->ObjectId;
  b->IsSelected = d->IsSelected = 1;
  undo.Record(TrpUndoAction::Delete, 0, rpDeletableSelection(*page));
  rpDeleteSelection(*page);
  ASSERT_EQ(NamesOn(*page), (QStringList{S("A"), S("C")}));
  ASSERT_TRUE(undo.Undo(*page, 0));
  EXPECT_EQ(NamesOn(*page), (QStringList{S("A"), S("B"), S("C"), S("D")}));
  EXPECT_EQ(page->GetObject(1)->ObjectId, bId);
  EXPECT_EQ(page->GetObject(3)->ObjectId, dId);
  EXPECT_EQ(Bounds(page->GetObject(3)), QRect(0, 60, 10, 10));
  // Moving D to index 0 shows that redo does not delete by the old indexes.
  page->MoveObject(3, 0); // redo finds them by ID wherever they are
  ASSERT_TRUE(undo.Redo(*page, 0));
  EXPECT_EQ(NamesOn(*page), (QStringList{S("A"), S("C")}));
}

// The step was recorded for page index 0; asking for it on another page, with index 1, refuses and
// keeps the step.
TEST_F(EditingFixture, UndoWaitsForThePageOfItsStep) {
  TrpView* text = Text(S("Text1"), QRect(0, 0, 10, 10));
  text->IsSelected = 1;
  undo.Record(TrpUndoAction::Modify, 0, TrpDesignerUndo::StepObjects(*page, TrpUndoAction::Modify));
  text->Left = 50;
  TrpPage* other = report->Pages.Add();
  EXPECT_FALSE(undo.Undo(*other, 1));
  EXPECT_EQ(undo.UndoCount(), 1);
  EXPECT_TRUE(undo.Undo(*page, 0));
  EXPECT_EQ(text->Left, 0);
}

TEST_F(EditingFixture, OnlyDeletedObjectsComeBackAndNoCopies) {
  TrpView* kept = Text(S("Kept"), QRect(0, 0, 10, 10));
  // Kept carries restriction 64 and stays through the delete, so the step holds Gone alone.
  kept->Restrictions = 64;
  Text(S("Gone"), QRect(0, 20, 10, 10));
  for (int i = 0; i < page->Count(); ++i)
    page->GetObject(i)->IsSelected = 1;
  // A cut: one step, the copy, then the delete.
  undo.Record(TrpUndoAction::Delete, 0, rpDeletableSelection(*page));
  rpObjectClipboard().Copy(*page);
  rpDeleteSelection(*page);
  ASSERT_EQ(NamesOn(*page), QStringList{S("Kept")});
  ASSERT_TRUE(undo.Undo(*page, 0));
  EXPECT_EQ(NamesOn(*page), (QStringList{S("Kept"), S("Gone")}));
  // The copy recorded no step of its own, so only one undo is possible, and the clipboard still
  // holds both objects.
  EXPECT_FALSE(undo.Undo(*page, 0));
  EXPECT_EQ(rpObjectClipboard().Count(), 2);
}

TEST_F(EditingFixture, ObjectsFlaggedOutOfUndoAreNotRecorded) {
  TrpView* text = Text(S("Text1"), QRect(0, 0, 10, 10));
  text->IsSelected = 1;
  // With flag 16384 the selected object is left out of StepObjects, and recording an empty list
  // fails and adds no step.
  text->Flags |= 16384;
  EXPECT_TRUE(TrpDesignerUndo::StepObjects(*page, TrpUndoAction::Modify).isEmpty());
  EXPECT_FALSE(undo.Record(TrpUndoAction::Modify, 0, {}));
  EXPECT_FALSE(undo.CanUndo());
}

TEST_F(EditingFixture, ReorderUndoPutsEveryObjectBack) {
  Text(S("A"), QRect(0, 0, 10, 10));
  TrpView* b = Text(S("B"), QRect(0, 0, 10, 10));
  Text(S("C"), QRect(0, 0, 10, 10));
  b->IsSelected = 1;
  undo.Record(TrpUndoAction::Reorder, 0, TrpDesignerUndo::StepObjects(*page, TrpUndoAction::Reorder));
  // B, the only selected object, moves to the end of the page order.
  rpBringToFront(*page);
  EXPECT_EQ(NamesOn(*page), (QStringList{S("A"), S("C"), S("B")}));
  ASSERT_TRUE(undo.Undo(*page, 0));
  EXPECT_EQ(NamesOn(*page), (QStringList{S("A"), S("B"), S("C")}));
  ASSERT_TRUE(undo.Redo(*page, 0));
  EXPECT_EQ(NamesOn(*page), (QStringList{S("A"), S("C"), S("B")}));
  // The selection is still B, so sending to the back puts it at index 0.
  rpSendToBack(*page);
  EXPECT_EQ(NamesOn(*page), (QStringList{S("B"), S("A"), S("C")}));
}

// A change may alter objects beside the step's own (a radio button checked
// clears the others of its page): the step takes them as they were when its
// change ends, however it ends (HoldSideChanges, or the undo or the
// withdrawal that comes first), so taking it back gives back every object it
// changed, and redo the change again. What changes after the change ended is
// no part of the step.
TEST_F(EditingFixture, AStepHoldsTheObjectsItsChangeAlteredBesideItsOwn) {
  // Each ending runs on a cleared page with an emptied undo buffer. Own is the selected object and
  // Side is changed beside it; Later is changed only after HoldSideChanges.
  enum class TEnd { Held, Undone, Withdrawn };
  for (const TEnd end : {TEnd::Held, TEnd::Undone, TEnd::Withdrawn}) {
    SCOPED_TRACE(int(end));
    page->Clear();
    TrpView* own = Text(S("Own"), QRect(0, 0, 10, 10), S("vlastný"));
    TrpView* side = Text(S("Side"), QRect(0, 20, 10, 10), S("pred"));
    TrpView* later = Text(S("Later"), QRect(0, 40, 10, 10), S("pred"));
    own->IsSelected = 1;
    undo.Clear();
    ASSERT_TRUE(undo.Record(TrpUndoAction::Modify, 0, TrpDesignerUndo::StepObjects(*page, TrpUndoAction::Modify)));
    own->Left = 5;
    side->Memo = {S("po")};
    if (end == TEnd::Withdrawn) {
      ASSERT_TRUE(undo.Withdraw(*page));
      EXPECT_EQ(own->Left, 0);
      // Withdrawing ends the case, so no undo or redo follows.
      EXPECT_EQ(side->Memo, QStringList{S("pred")}) << "a refused change takes back what it did on the side";
      continue;
    }
    if (end == TEnd::Held) {
      undo.HoldSideChanges(*page);
      later->Memo = {S("po")};
    }
    ASSERT_TRUE(undo.Undo(*page, 0));
    EXPECT_EQ(own->Left, 0);
    EXPECT_EQ(side->Memo, QStringList{S("pred")});
    if (end == TEnd::Held) EXPECT_EQ(later->Memo, QStringList{S("po")}) << "changed after the step's change ended";
    ASSERT_TRUE(undo.Redo(*page, 0));
    EXPECT_EQ(own->Left, 5);
    EXPECT_EQ(side->Memo, QStringList{S("po")});
    EXPECT_EQ(NamesOn(*page), (QStringList{S("Own"), S("Side"), S("Later")}));
  }
}

// --- clipboard

TEST_F(EditingFixture, PasteOntoASelectedBandLandsAtItsTopAndDropsASecondPageHeader) {
  // The page header is object 0, and the master data band spans y 100 to 140. Copying the header
  // and both texts gives three clipboard objects.
  AddBand(page, 2, S("PageHeader1"), 0, 30);
  TrpView* band = AddBand(page, 5, S("MasterData1"), 100, 40);
  Text(S("Title"), QRect(40, 10, 80, 20))->IsSelected = 1;
  Text(S("Phone"), QRect(200, 16, 60, 20))->IsSelected = 1;
  page->GetObject(0)->IsSelected = 1;
  rpObjectClipboard().Copy(*page);
  ASSERT_EQ(rpObjectClipboard().Count(), 3);
  selection.Clear();
  band->IsSelected = 1;
  // With the band selected, each text lands at the band's top of 100, keeping its left. The copied
  // header is dropped because the page already has one. Both names are taken on the page, so the
  // texts become Memo1 and Memo2, giving the page 4 + 2 objects, and the band loses its selection.
  const QList<TrpView*> pasted = rpObjectClipboard().Paste(*report, *page, QPoint(0, 0), 8).Pasted;
  ASSERT_EQ(pasted.size(), 2);
  EXPECT_EQ(Bounds(pasted.at(0)), QRect(40, 100, 80, 20));
  EXPECT_EQ(Bounds(pasted.at(1)), QRect(200, 100, 60, 20));
  EXPECT_EQ(pasted.at(0)->Name, S("Memo1"));
  EXPECT_EQ(pasted.at(1)->Name, S("Memo2"));
  EXPECT_FALSE(band->IsSelected);
  EXPECT_EQ(page->Count(), 6);
}

TEST_F(EditingFixture, ACopyPastesIntoAnotherReportLater) {
  Text(S("Phone"), QRect(20, 24, 60, 20), S("[Master.\"TELEFON\"]"))->IsSelected = 1;
  rpObjectClipboard().Copy(*page);
  // A second report owned by the fixture's owner. The current report is switched only for the
  // paste and then set back.
  TrpReport later(&owner);
  TrpPage* laterPage = later.Pages.Add();
  rpRun().CurrentReport = &later;
  const QList<TrpView*> pasted = rpObjectClipboard().Paste(later, *laterPage, QPoint(37, 45), 8).Pasted;
  rpRun().CurrentReport = report;
  ASSERT_EQ(pasted.size(), 1);
  EXPECT_EQ(pasted.at(0)->Name, S("Phone"));
  EXPECT_EQ(pasted.at(0)->Memo, QStringList{S("[Master.\"TELEFON\"]")});
  // The paste point (37, 45) snaps to (32, 40) on grid 8. The name Phone is free there, so it is
  // kept.
  EXPECT_EQ(Bounds(pasted.at(0)), QRect(32, 40, 60, 20));
}

// A band pasted from another template keeps its name where it is free; where
// a band of the page names that name as its child and the copy's own child
// band leads back there, the copy comes without its child band: a build would
// print the circle without end. A deleted band is unlinked from every band
// naming it, whatever its type and the case of the name.
TEST_F(EditingFixture, APastedBandClosesNoCircleOfChildBandsAndADeletedOneIsUnlinked) {
  // Selects the given object and deselects every other one on the page.
  const auto selectOnly = [](TrpPage& on, TrpView* object) {
    for (int i = 0; i < on.Count(); ++i)
      on.GetObject(i)->IsSelected = on.GetObject(i) == object;
  };
  const auto childOf = [](const TrpView* band) { return static_cast<const TrpBandView*>(band)->ChildBand; };
  AddBand(page, btMasterData, S("MasterData1"), 100, 20);
  // On the source page, Poznamka names MasterData1 as its child band, and only Poznamka is copied.
  auto* note = static_cast<TrpBandView*>(AddBand(page, btChild, S("Poznamka"), 140, 20));
  note->ChildBand = S("MasterData1");
  selectOnly(*page, note);
  rpObjectClipboard().Copy(*page);

  TrpReport later(&owner);
  TrpPage* laterPage = later.Pages.Add();
  // Names no band of the page bears yet, as a template from elsewhere may hold.
  auto* master = static_cast<TrpBandView*>(AddBand(laterPage, btMasterData, S("MasterData1"), 100, 20));
  // On the target page, MasterData1 names the band in lower case and the footer in its own case.
  // The copy's link to MasterData1 would lead back to it, closing a circle.
  master->ChildBand = S("poznamka");
  auto* footer = static_cast<TrpBandView*>(AddBand(laterPage, btMasterFooter, S("MasterFooter1"), 200, 20));
  footer->ChildBand = S("Poznamka");
  rpRun().CurrentReport = &later;
  const QList<TrpView*> pasted = rpObjectClipboard().Paste(later, *laterPage, QPoint(0, 0), 8).Pasted;
  rpRun().CurrentReport = report;
  ASSERT_EQ(pasted.size(), 1);
  TrpView* copy = pasted.at(0);
  EXPECT_EQ(copy->Name, S("Poznamka"));
  EXPECT_EQ(childOf(copy), QString()) << "it would lead back to MasterData1";
  EXPECT_EQ(TrpChildBandLinks(*laterPage).Circle(), QStringList());

  TrpReport plain(&owner);
  TrpPage* plainPage = plain.Pages.Add();
  // Here MasterData1 names no child, so the chain ends and the copy keeps its link.
  AddBand(plainPage, btMasterData, S("MasterData1"), 100, 20);
  rpRun().CurrentReport = &plain;
  const QList<TrpView*> kept = rpObjectClipboard().Paste(plain, *plainPage, QPoint(0, 0), 8).Pasted;
  rpRun().CurrentReport = report;
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(childOf(kept.at(0)), S("MasterData1")) << "a chain that ends keeps its link";

  selectOnly(*laterPage, master);
  // Deleting MasterData1 leaves the footer's link alone, since the footer does not name it.
  rpDeleteSelection(*laterPage);
  EXPECT_EQ(childOf(footer), S("Poznamka"));
  // The copy now names the footer in upper case, so deleting the footer must match names
  // regardless of case.
  static_cast<TrpBandView*>(copy)->ChildBand = S("MASTERFOOTER1");
  selectOnly(*laterPage, footer);
  rpDeleteSelection(*laterPage);
  EXPECT_EQ(childOf(copy), QString()) << "a footer named as the child is unlinked as a child band is";
}

// --- alignment, grid and keys

TEST_F(EditingFixture, AlignmentFormulas) {
  // A is the object selected alone, so it is the base.
  const struct {
    // Each case rebuilds A at 10 to 30, B at 80 to 110 by 40 to 70 and C at 100 to 140 by 10 to
    // 60, then applies one alignment button with page size 300 by 200. Button 2 centres on A's
    // centre at 20, so B's left is 5 and C's is 0. Button 3 centres the group, which spans 10 to
    // 140, in the width 300: it shifts by 75. Button 8 centres the span 10 to 70 in the height
    // 200, shifting by 60.
    int button;
    QList<int> expected; // left or top of A, B and C after it
    bool vertical;
  } cases[] = {
      {1, {10, 10, 10}, false}, {2, {10, 5, 0}, false},   {3, {85, 155, 175}, false}, {4, {10, 55, 100}, false},
      {5, {10, 0, -10}, false}, {6, {10, 10, 10}, true},  {7, {10, 5, -5}, true},     {8, {70, 100, 70}, true},
      {9, {10, 40, 25}, true},  {10, {10, 0, -20}, true},
  };
  for (const auto& c : cases) {
    page->Clear();
    TrpView* a = Text(S("A"), QRect(10, 10, 20, 20));
    TrpView* b = Text(S("B"), QRect(80, 40, 30, 30));
    TrpView* third = Text(S("C"), QRect(100, 10, 40, 50));
    a->IsSelected = b->IsSelected = third->IsSelected = 1;
    selection.SetPage(page);
    selection.SetSingleSelected(a);
    // A is the single selected object, so every button applies with A as the base.
    ASSERT_TRUE(rpAlignmentApplies(selection, c.button)) << c.button;
    rpAlignSelection(*page, selection, c.button, QSize(300, 200));
    QList<int> got;
    for (const TrpView* o : {a, b, third})
      got << (c.vertical ? o->Top : o->Left);
    EXPECT_EQ(got, c.expected) << "Align" << c.button;
  }
}

TEST_F(EditingFixture, StackingInABandRunsFromThePrintableMargin) {
  // The band spans y 100 to 140. Fixed carries restriction 32 and keeps its place. The rest are
  // stacked by their left edges: First, then Fixed, then Second.
  TrpView* band = AddBand(page, 5, S("MasterData1"), 100, 40);
  TrpView* second = Text(S("Second"), QRect(300, 110, 50, 20));
  TrpView* first = Text(S("First"), QRect(120, 104, 40, 20));
  TrpView* fixed = Text(S("Fixed"), QRect(200, 108, 30, 20));
  fixed->Restrictions = 32;
  band->Left = 0;
  band->IsSelected = 1;
  selection.SetPage(page);
  rpAlignSelection(*page, selection, 1, QSize(700, 1000));
  const int left = page->PrintableLeft();
  EXPECT_EQ(first->Left, left);
  EXPECT_EQ(fixed->Left, 200);
  // Second follows First's 40 and Fixed's 30 and takes the band's top of 100.
  EXPECT_EQ(second->Left, left + 40 + 30);
  EXPECT_EQ(second->Top, 100);
  rpAlignSelection(*page, selection, 5, QSize(700, 1000));
  // Now ordered First, Second, Fixed: from the right Fixed keeps its place but takes its width.
  EXPECT_EQ(second->Left + second->Width, page->PrintableRight() - 30);
  EXPECT_EQ(first->Left, page->PrintableRight() - 30 - 50 - 40);
}

// On grid 8, 13 rounds to 16, and 4, half a step, rounds to the even 0. The width of 3 would round
// to 0 but keeps one step of 8, and the height of 21 becomes 24.
TEST_F(EditingFixture, FitToGridRoundsAndKeepsSomeSize) {
  TrpView* text = Text(S("A"), QRect(13, 4, 3, 21));
  text->IsSelected = 1;
  rpFitToGrid(*page, 8);
  EXPECT_EQ(Bounds(text), QRect(16, 0, 8, 24));
}

TEST_F(EditingFixture, ArrowKeysFindTheNeighbourInTheirDirection) {
  // From spans x 100 to 140 and y 100 to 120. The band covering the page is never picked as a
  // neighbour.
  TrpView* from = Text(S("From"), QRect(100, 100, 40, 20));
  TrpView* right = Text(S("Right"), QRect(200, 105, 40, 20));
  TrpView* farRight = Text(S("FarRight"), QRect(160, 300, 40, 20));
  TrpView* below = Text(S("Below"), QRect(90, 160, 40, 20));
  TrpView* above = Text(S("Above"), QRect(300, 20, 40, 20));
  AddBand(page, 5, S("MasterData1"), 0, 400);
  from->IsSelected = 1;
  EXPECT_EQ(rpArrowNeighbour(*page, *from, 1, 0), right);
  EXPECT_EQ(rpArrowNeighbour(*page, *from, 0, 1), below);
  EXPECT_EQ(rpArrowNeighbour(*page, *from, 0, -1), above);
  EXPECT_EQ(rpArrowNeighbour(*page, *from, -1, 0), below); // its right edge lies left of From's
  // Nothing but the band lies below FarRight at y 300, so there is no neighbour.
  EXPECT_EQ(rpArrowNeighbour(*page, *farRight, 0, 1), nullptr);
  right->IsSelected = 1; // selected objects are no neighbours
  EXPECT_EQ(rpArrowNeighbour(*page, *from, 1, 0), farRight);
  // Placing From's right edge against FarRight's left at 160 gives Left 120; placing its bottom
  // against Below's top at 160 gives Top 140.
  rpPlaceAgainst(*from, *farRight, 1, 0);
  EXPECT_EQ(from->Left, 120);
  rpPlaceAgainst(*from, *below, 0, 1);
  EXPECT_EQ(from->Top, 140);
  rpPlaceAgainst(*from, *below, 1, 0); // Below does not lie to the right: nothing moves
  EXPECT_EQ(from->Left, 120);
}

TEST_F(EditingFixture, ShiftArrowMovesAnObjectThatMayNotBeResized) {
  TrpView* fixedSize = Text(S("A"), QRect(10, 10, 20, 20));
  // A carries restriction 16. With Shift the arrow moves it by one pixel, while B widens from 20
  // to 21.
  fixedSize->Restrictions = 16;
  TrpView* free = Text(S("B"), QRect(50, 10, 20, 20));
  fixedSize->IsSelected = free->IsSelected = 1;
  rpNudgeSelection(*page, 1, 0, true);
  EXPECT_EQ(Bounds(fixedSize), QRect(11, 10, 20, 20));
  EXPECT_EQ(Bounds(free), QRect(50, 10, 21, 20));
  rpNudgeSelection(*page, 0, -1, false);
  EXPECT_EQ(fixedSize->Top, 9);
}

TEST_F(DesignerFixture, BandNamesLoseTheirFirstBlank) {
  // The band names are global, so the test saves them and puts them back at its end.
  QStringList& names = rpGlobals().BandNames;
  const QStringList kept = names;
  names = QStringList{S("Master data"), S("Page footer one")};
  // Only the first blank is dropped and the letter after it is raised: "Page footer one" keeps its
  // second blank.
  EXPECT_EQ(rpBandNamePrefix(0), S("MasterData"));
  EXPECT_EQ(rpBandNamePrefix(1), S("PageFooter one"));
  names = kept;
}

} // namespace
