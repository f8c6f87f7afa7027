/*
 * Drives tool-bar docking with simulated mouse input in a window that has a top, a left and a
 * bottom dock. The tests check bar sizes and rows, tearing bars off into floating windows, docking
 * them back, and saving and restoring bar and window places through the registry. The Docking
 * fixture lists TRunningEngine before TDockedWindow as bases, so the engine starts before any dock
 * exists and ends after the window is gone. Bar builds a three-button bar and docks it. Drag
 * presses the bar's grip, moves the mouse and releases it unless the bar has started floating.
 */
#include "platform/base/Registry.h"
#include "reports/engine/rpEngine.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/ui/rpDock.h"
#include "tests/support/ConfigFolder.h"
#include "tests/support/TestOutput.h"
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Shorthand for QStringLiteral, so each string literal here becomes a QString built at compile
// time.
#define F(...) QStringLiteral(__VA_ARGS__)

// A window with a top, a left and a bottom dock; its tool bars have three 23-pixel buttons.
struct TDockedWindow {
  // Sizes the form to 800 x 600 and gives each dock a one-pixel strip along its edge. The top and
  // bottom docks span the full width at y 0 and y 599, and the left dock runs from y 100 to 499.
  // The object names are what a saved bar's DockName holds, as the registry test reads back
  // "LeftDock".
  TDockedWindow() {
    form.resize(800, 600);
    top->setObjectName(F("TopDock"));
    left->setObjectName(F("LeftDock"));
    bottom->setObjectName(F("BottomDock"));
    top->setGeometry(0, 0, 800, 1);
    left->setGeometry(0, 100, 1, 400);
    bottom->setGeometry(0, 599, 800, 1);
    form.show();
  }
  // Creates a bar owned by the form with three 23 x 22 buttons, each with a 16 x 16 glyph: a
  // circle on magenta whose hue steps by 110 (0, 110, 220). It then adds the bar to the given dock
  // and returns it, so the dock decides where the bar sits.
  TrpToolBar* Bar(const QString& name, TrpDock* dock) {
    auto* bar = new TrpToolBar(&form);
    bar->setObjectName(name);
    bar->setWindowTitle(name);
    for (int i = 0; i < 3; ++i) {
      auto* button = new TrpTBButton;
      button->resize(23, 22);
      QImage glyph(16, 16, QImage::Format_ARGB32);
      glyph.fill(Qt::magenta); // the bottom-left colour is the transparent one
      QPainter paint(&glyph);
      paint.setBrush(QColor::fromHsv(i * 110, 200, 200));
      paint.drawEllipse(2, 2, 11, 11);
      paint.end();
      button->SetGlyph(glyph);
      bar->AddControl(button);
    }
    bar->AddToDock(dock);
    return bar;
  }
  // The form is declared before the docks, so it exists when their initialisers pass it as parent,
  // and it deletes them when it is destroyed.
  QWidget form;
  TrpDock* top = new TrpDock(TrpDockAlign::Top, &form);
  TrpDock* left = new TrpDock(TrpDockAlign::Left, &form);
  TrpDock* bottom = new TrpDock(TrpDockAlign::Bottom, &form);
};

// Keeps the engine running for the object's lifetime; the base order of Docking makes this span
// the whole life of the window.
struct TRunningEngine {
  TRunningEngine() { rpEngineStart(); }
  ~TRunningEngine() { rpEngineEnd(); }
};

// The engine runs and the registry lives in a folder of the test's own.
class Docking : public ::testing::Test, private TRunningEngine, public TDockedWindow {
protected:
  // Presses the bar's grip, moves the mouse by `by` and lets go.
  static void Drag(TrpToolBar* bar, const QPoint& by) {
    QWidget* grip = bar->DragBox();
    // The press lands at grip-local (5, 5); the move and the release are taken relative to that
    // point.
    const QPoint start(5, 5);
    QTest::mousePress(grip, Qt::LeftButton, {}, start);
    QTest::mouseMove(grip, start + by);
    // A bar that tore off during the move has left its dock, so no release goes to the grip; the
    // Tearing test ends that drag through the float window's EndDrag instead.
    if (!bar->IsFloating()) QTest::mouseRelease(grip, Qt::LeftButton, {}, start + by);
  }

  // As a member it is built after both bases and destroyed before them, so the engine is running
  // for as long as this folder is in use.
  TConfigFolder config;
};

TEST_F(Docking, NewBarsTakeRowsAndTheDockGrowsWithThem) {
  TrpToolBar* first = Bar(F("Prvy"), top);
  // A horizontal bar is 4 + 11 + 3 x 23 = 84 pixels wide and 26 high; the dock is one pixel taller
  // than its rows, 27 for one row and 53 for two.
  EXPECT_EQ(first->geometry(), QRect(0, 0, 4 + 11 + 3 * 23, 26));
  EXPECT_EQ(top->height(), 27);
  TrpToolBar* second = Bar(F("Druhy"), top);
  EXPECT_EQ(second->pos(), QPoint(0, 26));
  EXPECT_EQ(top->height(), 53);
  TrpToolBar* side = Bar(F("Bocny"), left);
  EXPECT_EQ(side->size(), QSize(26, 4 + 11 + 3 * 23)) << "a side dock turns the bar";
  EXPECT_EQ(left->width(), 27);
  TrpToolBar* below = Bar(F("Dolny"), bottom);
  EXPECT_EQ(below->pos(), QPoint(0, 1));
  // 28 = 1 + 26 + 1: the bar starts at y 1, and the dock keeps its bottom edge at 600, so its top
  // moves up to 572.
  EXPECT_EQ(bottom->geometry(), QRect(0, 572, 800, 28)) << "a bottom dock grows upward, its bars start at 1";
}

// One row of the Tearing table. name becomes the instance's suffix, by is how far left the grip
// moves, canFloat is set on the bar, and floats is the expected outcome.
struct TTearCase {
  const char* name;
  int by;
  bool canFloat;
  bool floats;
};

class Tearing : public Docking, public ::testing::WithParamInterface<TTearCase> {};

// The bar starts at x 0, so a move of by pixels to the left takes the grip that far before the
// dock's start. 20 pixels keeps the bar docked, 21 tears it off, and a bar with CanFloat false
// stays docked even at 100.
TEST_P(Tearing, OnlyMoreThanTwentyPixelsBeforeTheDock) {
  TrpToolBar* bar = Bar(F("Nastroje"), top);
  bar->CanFloat = GetParam().canFloat;
  Drag(bar, QPoint(-GetParam().by, 0));
  EXPECT_EQ(bar->IsFloating(), GetParam().floats);
  if (!GetParam().floats) {
    EXPECT_EQ(bar->Dock(), top);
    EXPECT_EQ(bar->pos(), QPoint(0, 0)) << "clamped to the dock's start";
  } else {
    // Finishes the drag the floating window took over, since Drag sent no release in this case.
    bar->GetFloatWindow()->EndDrag();
    EXPECT_TRUE(bar->GetFloatWindow()->isVisible());
    EXPECT_EQ(top->height(), 1) << "the emptied dock";
  }
}

// The last argument names each instance after its case, e.g. Docking/Tearing.twentyOneTearsOff.
INSTANTIATE_TEST_SUITE_P(Docking, Tearing,
                         ::testing::Values(TTearCase{"twentyStays", 20, true, false},
                                           TTearCase{"twentyOneTearsOff", 21, true, true},
                                           TTearCase{"cannotFloat", 100, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Docking, BarThatCannotFloatStaysInsideItsDockWhenDraggedOut) {
  TrpToolBar* bar = Bar(F("Nastroje"), top);
  bar->CanFloat = false;
  // Dragged 50 left and 60 up, well outside the one-row dock, the bar is clamped back to (0, 0)
  // and the dock keeps its height of 27.
  Drag(bar, QPoint(-50, -60));
  EXPECT_FALSE(bar->IsFloating());
  EXPECT_EQ(bar->pos(), QPoint(0, 0));
  EXPECT_EQ(top->height(), 27);
}

// The second bar starts at (0, 26). A vertical move of 20 is less than the 26-pixel row, so only
// the 200 along counts. Moving up 26 puts the bar in row 0 at x 200 and empties row 1, so the dock
// drops to 27. Moving 180 left would reach x 20 and overlap the first bar, which is 84 wide, so
// the bar stops at x 84.
TEST_F(Docking, DraggingAlongAndAcrossRows) {
  TrpToolBar* first = Bar(F("Prvy"), top);
  TrpToolBar* second = Bar(F("Druhy"), top);
  Drag(second, QPoint(200, -20)); // across less than a row: along only
  EXPECT_EQ(second->pos(), QPoint(200, 26));
  Drag(second, QPoint(0, -26)); // up one row, beside the first bar
  EXPECT_EQ(second->pos(), QPoint(200, 0));
  EXPECT_EQ(top->height(), 27) << "the emptied row is gone";
  Drag(second, QPoint(-180, 0)); // onto the first: stops behind it
  EXPECT_EQ(second->x(), first->width());
}

TEST_F(Docking, EmptiedMiddleRowPullsTheRowsBelowUp) {
  Bar(F("Prvy"), top);
  TrpToolBar* middle = Bar(F("Druhy"), top);
  TrpToolBar* last = Bar(F("Treti"), top);
  // Three rows give 1 + 3 x 26 = 79.
  ASSERT_EQ(top->height(), 79);
  middle->AddToDock(left);
  // Moving the middle bar out closes its row, so the last bar rises from y 52 to y 26 and the dock
  // drops to 53.
  EXPECT_EQ(last->pos(), QPoint(0, 26));
  EXPECT_EQ(top->height(), 53);
  for (TrpToolBar* bar : top->ToolBars())
    bar->AddToDock(left);
  EXPECT_EQ(top->height(), 1);
  // The side dock stacks the three bars as columns, so its width becomes 1 + 3 x 26 = 79.
  EXPECT_EQ(left->width(), 79);
}

TEST_F(Docking, FloatingWindowDocksWhereItsDragEnds) {
  TrpToolBar* bar = Bar(F("Nastroje"), left);
  // MakeFloat takes screen coordinates, hence mapToGlobal of form point (300, 300).
  bar->MakeFloat(form.mapToGlobal(QPoint(300, 300)).x(), form.mapToGlobal(QPoint(300, 300)).y());
  TrpFloatWindow* window = bar->GetFloatWindow();
  ASSERT_NE(window, nullptr);
  window->show();
  // A floating bar loses its 11-pixel grip, giving 4 + 3 x 23 = 73, and its window adds
  // kCaptionHeight above the 26-pixel row.
  EXPECT_EQ(bar->size(), QSize(4 + 3 * 23, 26)) << "floating: horizontal, without the grip";
  EXPECT_EQ(window->size(), QSize(bar->width(), 26 + TrpFloatWindow::kCaptionHeight));
  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(10, 5));
  EXPECT_TRUE(window->Dragging());
  // Form point (400, 0) lies in the top dock, so the move alone docks the bar there at x 400 with
  // no release; the drag then continues inside the dock, which DragMouseUp ends.
  QTest::mouseMove(window, window->mapFromGlobal(form.mapToGlobal(QPoint(400, 0))));
  EXPECT_FALSE(bar->IsFloating());
  EXPECT_EQ(bar->Dock(), top);
  EXPECT_EQ(bar->pos(), QPoint(400, 0));
  EXPECT_TRUE(bar->Dragging()) << "the drag goes on inside the dock";
  bar->DragMouseUp();
}

TEST_F(Docking, VerticalOnlyBarStaysFloatingOverATopDock) {
  TrpToolBar* bar = Bar(F("Nastroje"), left);
  // With toVertOnly the horizontal top dock refuses the bar. The release leaves it floating at the
  // drop point minus the (10, 5) press offset. The second drag goes to form point (0, 300), within
  // the left dock's y range of 100 to 499, and docks the bar there.
  bar->Orientation = TrpOrientation::toVertOnly;
  bar->MakeFloat(form.mapToGlobal(QPoint(300, 300)).x(), form.mapToGlobal(QPoint(300, 300)).y());
  TrpFloatWindow* window = bar->GetFloatWindow();
  window->show();
  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(10, 5));
  QTest::mouseMove(window, window->mapFromGlobal(form.mapToGlobal(QPoint(400, 0))));
  QTest::mouseRelease(window, Qt::LeftButton, {}, window->mapFromGlobal(form.mapToGlobal(QPoint(400, 0))));
  EXPECT_TRUE(bar->IsFloating());
  EXPECT_EQ(window->pos(), form.mapToGlobal(QPoint(400, 0)) - QPoint(10, 5)) << "the window went where the frame was";
  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(10, 5));
  QTest::mouseMove(window, window->mapFromGlobal(form.mapToGlobal(QPoint(0, 300))));
  EXPECT_FALSE(bar->IsFloating()) << "the left dock takes it";
  EXPECT_EQ(bar->Dock(), left);
  bar->DragMouseUp();
}

TEST_F(Docking, PlacesSurviveInTheRegistry) {
  TrpToolBar* floating = Bar(F("Plavajuci"), top);
  TrpToolBar* side = Bar(F("Bocny"), top);
  side->AddToDock(left);
  // MakeFloat gets raw screen coordinates here, and the restored floating window is expected back
  // at exactly (700, 500).
  floating->MakeFloat(700, 500);
  floating->SetIsVisible(true);
  rpSaveToolbarPosition(floating);
  rpSaveToolbarPosition(side);
  const QString key = rpRegistryRoot() + F("\\ToolBar\\Bocny");
  EXPECT_EQ(TRegistry::Root().ReadValue(key, F("DockName"))->Text, F("LeftDock"));
  EXPECT_FALSE(TRegistry::Root().ReadValue(rpRegistryRoot() + F("\\ToolBar\\Plavajuci"), F("DockName")))
      << "no dock name for a floating bar";

  // A second window restores both; the left bar's dock name points to a dock that is gone.
  TRegistry::Root().WriteValue(key, F("DockName"), TRegValue::String(F("Zmizly")));
  TRegistry::Root().WriteValue(key, F("YPosition"), TRegValue::String(F("40")));
  // A second window whose docks carry the same object names as the first.
  TDockedWindow other;
  TrpToolBar* floating2 = other.Bar(F("Plavajuci"), other.top);
  TrpToolBar* side2 = other.Bar(F("Bocny"), other.bottom);
  rpRestoreToolbarPosition(floating2);
  // The side bar's stored DockName now names no dock, so it stays in the bottom dock it was added
  // to; the rewritten YPosition of 40 has no bearing on which dock it ends up in.
  rpRestoreToolbarPosition(side2);
  ASSERT_TRUE(floating2->IsFloating());
  EXPECT_EQ(floating2->GetFloatWindow()->pos(), QPoint(700, 500));
  EXPECT_TRUE(floating2->IsVisible());
  EXPECT_EQ(side2->Dock(), other.bottom) << "an unknown dock name keeps the dock";
}

// A picture for a person: bars in the top and left docks and one floating above the window.
TEST_F(Docking, PictureOfTwoDocksAndAFloatingBar) {
  Bar(F("Prvy"), top);
  TrpToolBar* beside = Bar(F("Druhy"), top);
  // Moving up one full row and 150 along puts the second bar beside the first in row 0.
  Drag(beside, QPoint(150, -26));
  Bar(F("Bocny"), left);
  TrpToolBar* floating = Bar(F("Plavajuci"), top);
  floating->MakeFloat(form.mapToGlobal(QPoint(300, 250)).x(), form.mapToGlobal(QPoint(300, 250)).y());
  floating->SetIsVisible(true);
  ASSERT_EQ(beside->pos(), QPoint(150, 0));
  QImage picture = form.grab().toImage();
  QPainter painter(&picture);
  TrpFloatWindow* window = floating->GetFloatWindow();
  // The floating window is a separate top-level widget, so form.grab() leaves it out; its own grab
  // is painted on top at its position mapped into form coordinates.
  painter.drawPixmap(form.mapFromGlobal(window->pos()), window->grab());
  painter.end();
  EXPECT_TRUE(picture.save(TestOutputPath(F("docks-and-floating-bar.png"))));
}

TEST_F(Docking, WindowPlacement) {
  QWidget window;
  window.setGeometry(50, 60, 400, 300);
  // The window is maximized before restoring, to show which stored values change that state.
  window.setWindowState(Qt::WindowMaximized);
  const QString key = rpRegistryRoot() + F("\\Form\\QWidget");
  for (const auto& [name, value] : {std::pair{"XPosition", "10"}, std::pair{"YPosition", "20"},
                                    std::pair{"Width", "500"}, std::pair{"Height", "350"}})
    TRegistry::Root().WriteValue(key, QLatin1String(name), TRegValue::String(QLatin1String(value)), true);
  // With no Maximized value the state stays maximized, yet the normal geometry still takes the
  // stored 10, 20, 500, 350.
  rpRestoreFormPosition(&window);
  EXPECT_TRUE(window.windowState() & Qt::WindowMaximized) << "no Maximized value keeps the state";
  EXPECT_EQ(window.normalGeometry(), QRect(10, 20, 500, 350)) << "and still applies the stored bounds";
  TRegistry::Root().WriteValue(key, F("Maximized"), TRegValue::String(F("0")));
  // Once Maximized is stored as "0", restoring leaves the maximized state and applies the same
  // bounds as the actual geometry.
  rpRestoreFormPosition(&window);
  EXPECT_FALSE(window.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(window.geometry(), QRect(10, 20, 500, 350));
  window.setGeometry(30, 40, 600, 450);
  // Saving writes the current values back as text: a width of 600 and Maximized "0".
  rpSaveFormPosition(&window);
  EXPECT_EQ(TRegistry::Root().ReadValue(key, F("Width"))->Text, F("600"));
  EXPECT_EQ(TRegistry::Root().ReadValue(key, F("Maximized"))->Text, F("0"));
}

} // namespace
