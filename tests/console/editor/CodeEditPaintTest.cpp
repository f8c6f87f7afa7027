/*
 * Checks what the code editor paints. Each paint of the whole viewport goes into a recording
 * device whose fill, text, line and image ops are compared against pixel positions worked out from
 * the fixture. Those positions come from TextOriginX, the cell width and the row height. The
 * fixture fixes the font and the colours so that each op can be told apart by its colour: white
 * background, black text, navy selection and yellow selected text. The last test instead grabs
 * what the window shows after each scroll, typing or deleting step and compares it row by row with
 * a fresh editor that holds the same text at the same place.
 */
#include "EditorTestSupport.h"
#include "console/editor/CodeEdit.h"
#include "console/editor/text/CodeEditHighlighterSQL.h"
#include "core/ui/ImageList.h"
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Span = std::pair<int, int>; // [from, to) in pixels

class CodeEditPaintTest : public ::testing::Test {
protected:
  // cell and rowHeight are read after the font is set and the widget is shown, so every expected x
  // and y below uses the metrics that the paint uses.
  void SetUp() override {
    // The runs are read as the texts written.
    edit.SetFont(EditorTestFontOfWholeCells());
    edit.SetBorderStyle(bsNone);
    edit.SetScrollBars(ssNone);
    edit.SetColor(clWhite);
    edit.SetFontColor(clBlack);
    edit.SelectedColor().SetBackground(clNavy);
    edit.SelectedColor().SetForeground(clYellow);
    edit.resize(400, 160);
    edit.show();
    cell = edit.CharCellWidth();
    rowHeight = edit.RowHeight();
  }
  // The device has the viewport's size and gets one full paint of the viewport rect. The painter
  // is destroyed when the function returns, and the device outlives it through the unique_ptr.
  std::unique_ptr<TRecordingPaintDevice> Paint() {
    auto device = std::make_unique<TRecordingPaintDevice>(edit.viewport()->size());
    QPainter painter(device.get());
    edit.PaintClipArea(painter, edit.viewport()->rect());
    return device;
  }
  // Column 1 starts at TextOriginX. With a cell of 8, column 4 starts at TextOriginX + 24.
  int X(int column) const { return edit.TextOriginX() + (column - 1) * cell; }
  int Right() const { return edit.viewport()->width(); }
  // The merged horizontal spans that fills of the colour cover on a row.
  std::vector<Span> Spans(const TRecordingPaintDevice& device, TColor color, int row) const {
    std::vector<Span> spans;
    for (const TPaintOp& op : device.OpsOf(TPaintOp::Fill)) {
      // A fill counts for a row only if it covers the row's full height. QRect::bottom is
      // inclusive, hence the -1. With rowHeight 16, row 2 needs top <= 16 and bottom >= 31.
      if (op.color != Rgb(color) || op.rect.top() > (row - 1) * rowHeight || op.rect.bottom() < row * rowHeight - 1)
        continue;
      spans.emplace_back(op.rect.left(), op.rect.left() + op.rect.width());
    }
    std::sort(spans.begin(), spans.end());
    std::vector<Span> merged;
    for (const Span& s : spans) {
      // A span starting exactly where the last one ends is joined to it, so [10,20) and [20,30)
      // become [10,30).
      if (!merged.empty() && s.first <= merged.back().second)
        merged.back().second = std::max(merged.back().second, s.second);
      else
        merged.push_back(s);
    }
    return merged;
  }
  TCodeEdit edit;
  int cell = 0;
  int rowHeight = 0;
};

// rows holds the navy spans expected on each of the three rows. The reversed normal selection from
// (5,1) to (2,1) still fills X(2)..X(5). A column selection whose two ends share column 3 selects
// nothing.
TEST_F(CodeEditPaintTest, SelectionIsPaintedPerMode) {
  edit.SetText(QStringLiteral("abcdef\r\nghijkl\r\nmnopqr"));
  struct Case {
    TCodeSelectionMode mode;
    TBufferCoord anchor, activeEnd;
    std::vector<Span> rows[3];
  };
  // Line-wide fills start two pixels right of the gutter, not at the gutter itself.
  const int left = edit.GutterPixelWidth() + 2;
  const Case cases[] = {
      {smNormal, {3, 1}, {4, 3}, {{{X(3), Right()}}, {{left, Right()}}, {{left, X(4)}}}},
      {smNormal, {5, 1}, {2, 1}, {{{X(2), X(5)}}, {}, {}}},
      {smLine, {3, 1}, {2, 3}, {{{left, Right()}}, {{left, Right()}}, {{left, Right()}}}},
      {smColumn, {4, 3}, {2, 1}, {{{X(2), X(4)}}, {{X(2), X(4)}}, {{X(2), X(4)}}}},
      {smColumn, {3, 1}, {3, 3}, {{}, {}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    edit.SetSelectionMode(c.mode);
    edit.SetSelectionAnchor(c.anchor);
    edit.SetSelectionActiveEnd(c.activeEnd);
    const auto device = Paint();
    for (int row = 1; row <= 3; ++row)
      EXPECT_EQ(Spans(*device, clNavy, row), c.rows[row - 1]) << "row " << row;
    bool yellowText = false;
    for (const TPaintOp& op : device->OpsOf(TPaintOp::Text))
      yellowText = yellowText || op.color == Rgb(clYellow);
    // Every case that selects anything selects on row 1, so yellow text is expected exactly when
    // row 1 has a span.
    EXPECT_EQ(yellowText, !c.rows[0].empty());
  }
}

// The caret's line is filled aqua on both sides of the navy selection, out to the right edge. Row
// 1, not active, is white from the gutter's own edge, with no two-pixel gap.
TEST_F(CodeEditPaintTest, TheActiveLineIsColouredToTheRightEdgeAndKeepsItsSelection) {
  edit.SetText(QStringLiteral("one\r\ntwo words\r\nthree"));
  edit.SetActiveLineColor(clAqua);
  edit.MoveCaretTo({4, 2});
  edit.SetSelectionAnchor({4, 2});
  edit.SetSelectionActiveEnd({6, 2});
  const auto device = Paint();
  EXPECT_EQ(Spans(*device, clNavy, 2), (std::vector<Span>{{X(4), X(6)}}));
  EXPECT_EQ(Spans(*device, clAqua, 2), (std::vector<Span>{{edit.GutterPixelWidth() + 2, X(4)}, {X(6), Right()}}));
  EXPECT_TRUE(Spans(*device, clAqua, 1).empty());
  EXPECT_EQ(Spans(*device, clWhite, 1), (std::vector<Span>{{edit.GutterPixelWidth(), Right()}}));
}

// The tab becomes eight blanks in the main run, the blank between x and y becomes "·", and the
// line end becomes "¶". The tab's sign is written as a second, separate text op.
TEST_F(CodeEditPaintTest, SpecialCharactersShowBlanksTabsAndLineEnds) {
  edit.SetText(QStringLiteral("\tx y"));
  edit.SetOptions(edit.Options() | Opt(eoShowSpecialChars));
  const auto device = Paint();
  const QStringList texts = device->Texts();
  ASSERT_EQ(texts.size(), 2);
  EXPECT_EQ(texts[0], QStringLiteral("        x·y¶"));
  EXPECT_EQ(texts[1], QStringLiteral("»"));
  // The tab sign is centred in the tab's eight cells: between columns 4 and 5.
  EXPECT_EQ(device->OpsOf(TPaintOp::Text)[1].point.x(), X(4) + cell / 2);
}

// A NUL is shown as a square, and the text after it stays, with a
// highlighter (which ends its scan there) and without.
TEST_F(CodeEditPaintTest, ANulIsShownAndTheTextAfterItToo) {
  // The line is 14 characters, with the NUL at column 10. The expected cells read: "select" inked,
  // blank, "'a", the NUL's square, "b'", blank, x, and column 15 past the line end empty.
  const QString text = QStringLiteral("select 'a") + QChar(0) + QStringLiteral("b' x");
  edit.SetText(text + QStringLiteral("\r\nselect 2"));
  EXPECT_EQ(edit.Lines().Get(0), text);
  // Which cells of the first row have ink.
  const auto inked = [&] {
    QImage image(edit.viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    edit.PaintClipArea(painter, image.rect());
    painter.end();
    QString cells;
    for (int column = 1; column <= text.size() + 1; ++column) {
      bool ink = false;
      for (int y = 0; y < rowHeight && !ink; ++y)
        for (int x = X(column); x < X(column + 1) && !ink; ++x)
          ink = qGray(image.pixel(x, y)) < 128;
      cells += ink ? u'#' : u'.';
    }
    return cells;
  };
  const QString expected = QStringLiteral("######.#####.#.");
  EXPECT_EQ(inked(), expected);
  // The same cells must be inked when the SQL highlighter drives the paint.
  TCodeSQLHighlighter hl;
  edit.SetHighlighter(&hl);
  EXPECT_EQ(inked(), expected);
  // The highlighter is a local object, so it is detached before the test ends.
  edit.SetHighlighter(nullptr);
}

// A right edge of 10 is expected as a silver line at the boundary after column 10. Lines left of
// the gutter width are the gutter's border and are skipped.
TEST_F(CodeEditPaintTest, TheRightEdgeIsDrawnOnlyForAPositiveColumn) {
  edit.SetText(QStringLiteral("select 1"));
  edit.SetRightEdge(10);
  auto device = Paint();
  const auto lines = device->OpsOf(TPaintOp::Line);
  ASSERT_FALSE(lines.empty());
  for (const TPaintOp& op : lines) {
    if (op.rect.left() < edit.GutterPixelWidth()) continue; // the gutter's border
    EXPECT_EQ(op.rect.left(), edit.TextOriginX() + 10 * cell);
    EXPECT_EQ(op.color, Rgb(clSilver));
  }
  edit.SetRightEdge(0);
  // With a right edge of 0 no line may lie right of the gutter.
  device = Paint();
  for (const TPaintOp& op : device->OpsOf(TPaintOp::Line))
    EXPECT_LT(op.rect.left(), edit.GutterPixelWidth());
}

TEST_F(CodeEditPaintTest, MarksAreDrawnInTwoPasses) {
  edit.SetText(QStringLiteral("a\r\nb"));
  TImageList images(11, 14);
  for (int i = 0; i < 3; ++i)
    images.Add(QPixmap(11, 14));
  edit.BookMarkOptions().SetBookmarkImages(&images);
  const auto addMark = [&](int slot, int image, bool builtIn) {
    auto* mark = new TCodeEditMark;
    mark->SetLine(1);
    mark->SetBookmarkSlot(slot);
    mark->SetImageIndex(image);
    mark->SetUseBuiltInImage(builtIn);
    mark->SetVisible(true);
    edit.Marks().Add(mark);
  };
  addMark(-1, 1, false); // a plain mark first in the list
  addMark(0, 0, false);  // a bookmark
  const auto xs = [&] {
    std::vector<int> found;
    for (const TPaintOp& op : Paint()->OpsOf(TPaintOp::Image))
      found.push_back(op.rect.left());
    return found;
  };
  EXPECT_EQ(xs(), (std::vector<int>{2, 14})); // the bookmark first, then the plain mark beside it
  edit.BookMarkOptions().SetDrawBookmarksFirst(false);
  EXPECT_EQ(xs(), (std::vector<int>{2, 14})); // now the plain mark first
  edit.Marks().ClearAll();
  addMark(0, 0, true);
  addMark(1, 1, true);
  // Two built-in bookmark pictures on one line leave a single image at x 2.
  EXPECT_EQ(xs(), (std::vector<int>{2})); // a second built-in picture is not drawn over the first
}

TEST_F(CodeEditPaintTest, ContinuationRowsShowTheWrapGlyph) {
  // The view is made ten columns wide, so the first line wraps and only its continuation row gets
  // the glyph, the sole image painted.
  edit.resize(edit.GutterPixelWidth() + 2 + 10 * cell, 160);
  edit.SetText(QStringLiteral("alpha beta gamma\r\nx"));
  edit.SetWordWrap(true);
  const auto images = Paint()->OpsOf(TPaintOp::Image);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].rect.left(), edit.GutterPixelWidth() - 2 - 2 - 15);
  // The glyph is vertically centred in the second row for a height of 14. With rowHeight 18 its
  // top is 20.
  EXPECT_EQ(images[0].rect.top(), rowHeight + (rowHeight - 14) / 2);
}

// A highlighter that gives empty tokens: only the range scan ever ends.
class TStuckHighlighter : public TCodeSQLHighlighter {
public:
  // Every line starts a new count of 1000 steps, none of which moves through the text.
  void StartLine(const QString&, int) override { steps_ = 0; }
  void NextToken() override { ++steps_; }
  // The line end is reported only after 1001 empty tokens, so the paint never gets past the line
  // by its tokens.
  bool AtLineEnd() const override { return steps_ > 1000; }
  QString TokenText() const override { return QString(); }

private:
  int steps_ = 0;
};

TEST_F(CodeEditPaintTest, AHighlighterThatNeverMovesStopsThePaint) {
  edit.SetText(QStringLiteral("select 1"));
  TStuckHighlighter hl;
  edit.SetHighlighter(&hl);
  try {
    Paint();
    // Reached only if the paint returns without throwing the editor's Exception.
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("The highlighter seems to be in an infinite loop"));
  }
  edit.SetHighlighter(nullptr);
  // Without a highlighter the same line is drawn as one run.
  EXPECT_EQ(Paint()->Texts(), QStringList{QStringLiteral("select 1")});
}

TEST_F(CodeEditPaintTest, SpecialLinesTakeTheirColoursAndSwapThemForTheSelection) {
  edit.SetText(QStringLiteral("one\r\ntwo\r\nthree"));
  edit.OnSpecialLineColors = [](TCustomCodeEdit*, int line, bool& special, TColor& foreground, TColor& background) {
    if (line != 2) return;
    special = true;
    foreground = clWhite;
    background = clRed;
  };
  edit.SetSelectionAnchor({2, 2});
  edit.SetSelectionActiveEnd({3, 2});
  const auto device = Paint();
  // Inside the selection the special colours swap, so column 2 takes the white foreground as its
  // background and red fills the rest of the row.
  EXPECT_EQ(Spans(*device, clRed, 2), (std::vector<Span>{{edit.GutterPixelWidth() + 2, X(2)}, {X(3), Right()}}));
  EXPECT_EQ(Spans(*device, clWhite, 2),
            (std::vector<Span>{{edit.GutterPixelWidth(), edit.GutterPixelWidth() + 2}, {X(2), X(3)}}));
  EXPECT_TRUE(Spans(*device, clRed, 1).empty());
}

TEST_F(CodeEditPaintTest, TokensAreCutAtTheViewsEdges) {
  TCodeSQLHighlighter hl;
  edit.SetHighlighter(&hl);
  // Scrolled to column 3, the token "abcdef " straddles the left edge, and the 80 x's run past the
  // right edge.
  edit.SetText(QStringLiteral("abcdef select ") + QString(80, u'x'));
  edit.ScrollToColumn(3);
  ASSERT_EQ(edit.LeftColumn(), 3);
  const auto texts = Paint()->OpsOf(TPaintOp::Text);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].text, QStringLiteral("cdef ")); // the straddling token from the first visible column
  EXPECT_EQ(texts[0].point.x(), edit.GutterPixelWidth() + 2);
  const int lastVisible = edit.VisibleColumns() + 3;
  const QString& last = texts.back().text;
  EXPECT_TRUE(last.startsWith(u'x'));
  // The last run must be cut so that it ends no further right than column VisibleColumns() + 3
  // measured from TextOriginX.
  EXPECT_LE(texts.back().point.x() + int(last.size()) * cell, edit.TextOriginX() + lastVisible * cell);
  // The two pixels beside the gutter always take the text background.
  EXPECT_FALSE(Spans(*Paint(), clWhite, 1).empty());
}

} // namespace

namespace {

// What the window shows now: the pixels the editor's paints left in the
// window's backing store (as a user sees them), not a fresh rendering.
QImage Shown(const QWidget& window) {
  // The window's screen pixels are grabbed, so this shows what earlier partial repaints and
  // scrolls left behind.
  return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The rows of a new editor that holds the same text at the same place,
// painted whole.
QImage DrawnFromText(const TCodeEdit& edit) {
  // The fresh editor copies options, size, font, text and scroll place, then is painted whole by
  // grab(), giving the reference picture.
  TCodeEdit fresh;
  fresh.SetOptions(edit.Options());
  ShowEditor(fresh, edit.width(), edit.height());
  fresh.SetFont(edit.font());
  fresh.SetText(edit.Text());
  fresh.ScrollToRow(edit.TopRow());
  fresh.ScrollToColumn(edit.LeftColumn());
  return fresh.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The first row (0-based) whose pixels differ, or -1.
int FirstDifferentRow(const QImage& shown, const QImage& expected, int rowHeight) {
  // A size mismatch counts as a difference in row 0.
  if (shown.size() != expected.size()) return 0;
  for (int y = 0; y < shown.height(); ++y)
    if (std::memcmp(shown.constScanLine(y), expected.constScanLine(y), size_t(shown.bytesPerLine())) != 0)
      return y / rowHeight;
  return -1;
}

} // namespace

// Scrolling sideways and back, up and down, typing and deleting: after each
// step the window shows exactly the rows of the text at the place shown.
TEST(CodeEditScrollPaintTest, ShowsTheTextItHoldsAfterScrollingTypingAndDeleting) {
  QString text;
  for (int line = 1; line <= 60; ++line) {
    text += QStringLiteral("%1 jedin, priezvisko, meno").arg(line, 3, 10, QLatin1Char('0'));
    for (int i = 0; i < line % 7 + 2; ++i)
      text += QStringLiteral(" | stlpec%1 = 'hodnota %2'").arg(i).arg(line * 7 + i);
    text += QStringLiteral("\r\n");
  }
  TCodeEdit edit;
  edit.SetOptions(edit.Options() | Opt(eoNoCaret)); // a blinking caret is no part of the text
  ShowEditor(edit, 420, 220);
  edit.SetText(text);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
  // Three rounds of event processing let queued paints reach the window before it is grabbed.
  const auto settle = [] {
    for (int i = 0; i < 3; ++i)
      QCoreApplication::processEvents();
  };
  settle();
  const QImage first = Shown(edit);
  EXPECT_EQ(FirstDifferentRow(first, DrawnFromText(edit), edit.RowHeight()), -1);

  struct Step {
    const char* what;
    std::function<void()> act;
  };
  const auto keys = [&edit](std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> presses) {
    // presses is copied into the action, which is called later from the steps array. edit is
    // captured by reference.
    return [&edit, presses] {
      for (const auto& [key, modifiers] : presses)
        QTest::keyClick(&edit, key, modifiers);
    };
  };
  const Step steps[] = {
      {"three columns right", [&] { edit.ScrollToColumn(4); }},
      {"seven more, one by one",
       [&] {
         for (int i = 0; i < 7; ++i)
           edit.ScrollToColumn(edit.LeftColumn() + 1);
       }},
      {"to the end of a long line", keys({{Qt::Key_Down, {}}, {Qt::Key_Down, {}}, {Qt::Key_End, {}}})},
      {"typing there", [&] { QTest::keyClicks(&edit, QStringLiteral("jedin,,x")); }},
      {"deleting back", keys({{Qt::Key_Backspace, {}}, {Qt::Key_Backspace, {}}, {Qt::Key_Backspace, {}}})},
      {"home", keys({{Qt::Key_Home, {}}})},
      {"down a page and sideways",
       [&] {
         QTest::keyClick(&edit, Qt::Key_PageDown);
         edit.ScrollToColumn(12);
         edit.ScrollToRow(edit.TopRow() - 3);
       }},
      {"typing at the line start", [&] { QTest::keyClicks(&edit, QStringLiteral("abc")); }},
      {"deleting a line", keys({{Qt::Key_Y, Qt::ControlModifier}})},
      {"a larger font while scrolled sideways",
       [&] {
         edit.ScrollToColumn(9);
         edit.SetFont(EditorTestFont(12));
       }},
      {"back to the top left", keys({{Qt::Key_Home, Qt::ControlModifier}})},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    settle();
    EXPECT_EQ(FirstDifferentRow(Shown(edit), DrawnFromText(edit), edit.RowHeight()), -1)
        << "top row " << edit.TopRow() << ", left column " << edit.LeftColumn();
    // After the first scroll the picture must also differ from the starting one, so a match with
    // the reference is not just an unchanged window.
    if (&step == &steps[0]) {
      EXPECT_NE(FirstDifferentRow(first, Shown(edit), edit.RowHeight()), -1); // the text moved
    }
  }
}
