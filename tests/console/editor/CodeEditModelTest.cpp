/*
 * Checks the editor's model and view bookkeeping: defaults, font and cell metrics, mapping between
 * buffer, screen and pixel coordinates, word wrap, status reports, scrolling limits, highlighter
 * range rescans and repaint areas. Two subclasses instrument the editor. One highlighter counts
 * the lines and tokens it scans, and one editor records each rectangle it invalidates. Most tests
 * call Prepare first, because view sizes, visible rows and painting need a shown editor of known
 * size. The long-line tests type real keys and paint into a recording device, comparing token
 * counts, or painted text with colours, against a freshly loaded editor.
 */
#include "EditorTestSupport.h"
#include "console/editor/CodeEdit.h"
#include "console/editor/text/CodeEditHighlighterSQL.h"
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// An SQL highlighter that counts the lines it is given and the tokens it scans.
class TCountingHighlighter : public TCodeSQLHighlighter {
public:
  void StartLine(const QString& text, int lineNumber) override {
    ++lines;
    TCodeSQLHighlighter::StartLine(text, lineNumber);
  }
  void NextToken() override {
    ++tokens;
    TCodeSQLHighlighter::NextToken();
  }
  // Counted before handing on to the base scanner, so they measure how much text a change or a
  // paint makes the highlighter scan; tests reset them right before the step they measure.
  int lines = 0;
  int tokens = 0;
};

// An editor that records the rectangles it invalidates.
class TRecordingEdit : public TCodeEdit {
public:
  using TCodeEdit::TCodeEdit;
  std::vector<QRect> invalidated;

protected:
  // Forwards after recording so the editor still repaints; tests clear the vector before the
  // change they measure.
  void InvalidatePixels(const QRect& rect) override {
    invalidated.push_back(rect);
    TCodeEdit::InvalidatePixels(rect);
  }
};

// A shown editor of a known size (a hidden one has no view size yet).
void Prepare(TCodeEdit& edit, int width = 400, int height = 200) {
  // With a fixed font and neither border nor scroll bars, the view's rows and columns follow
  // directly from the given pixel sizes.
  edit.SetFont(EditorTestFont(10));
  edit.SetBorderStyle(bsNone);
  edit.SetScrollBars(ssNone);
  edit.resize(width, height);
  edit.show();
}

QString Numbered(int count, const QString& prefix = QStringLiteral("line ")) {
  QStringList lines;
  for (int i = 1; i <= count; ++i)
    lines << prefix + QString::number(i);
  return lines.join(QStringLiteral("\r\n"));
}

TEST(CodeEditModelTest, ANewControlHasItsDefaults) {
  TCodeEdit edit;
  EXPECT_EQ(edit.CaretPos(), (TBufferCoord{1, 1}));
  EXPECT_EQ(edit.SelectionAnchor(), (TBufferCoord{1, 1}));
  EXPECT_EQ(edit.SelectionActiveEnd(), (TBufferCoord{1, 1}));
  EXPECT_FALSE(edit.HasSelection());
  EXPECT_EQ(edit.TopRow(), 1);
  EXPECT_EQ(edit.LeftColumn(), 1);
  // The whole options word is compared, and then each listed option is checked on its own so a
  // failure prints which one.
  EXPECT_EQ(edit.Options(), 0x026C0192u);
  for (TCodeEditorOption option : {eoAutoIndent, eoDragDropEditing, eoEnhanceEndKey, eoGroupUndo, eoScrollPastEol,
                                   eoShowScrollHint, eoSmartTabDelete, eoSmartTabs, eoTabsToSpaces})
    EXPECT_TRUE(edit.HasOption(option)) << int(option);
  EXPECT_EQ(edit.Font().family(), QStringLiteral("Courier New"));
  EXPECT_EQ(edit.Font().pointSize(), 10);
  EXPECT_EQ(edit.Highlighter(), nullptr);
  EXPECT_FALSE(edit.WordWrap());
  EXPECT_EQ(edit.RightEdge(), 80);
  EXPECT_EQ(edit.RightEdgeColor(), clSilver);
  EXPECT_EQ(edit.ActiveLineColor(), clNone);
  EXPECT_EQ(edit.MaxScrollWidth(), 1024);
  EXPECT_EQ(edit.MaxUndo(), 1024);
  EXPECT_EQ(edit.TabWidth(), 8);
  EXPECT_TRUE(edit.InsertMode());
  EXPECT_EQ(edit.InsertCaret(), ctVerticalLine);
  EXPECT_EQ(edit.OverwriteCaret(), ctBlock);
  EXPECT_EQ(edit.ScrollBars(), ssBoth);
  EXPECT_EQ(edit.BorderStyle(), bsSingle);
  EXPECT_EQ(edit.SelectionMode(), smNormal);
  EXPECT_TRUE(edit.WantReturns());
  EXPECT_FALSE(edit.WantTabs());
  EXPECT_EQ(edit.GutterPixelWidth(), 30);
  // Text starts two pixels past the gutter's right edge.
  EXPECT_EQ(edit.TextOriginX(), 32);
  EXPECT_EQ(edit.Keystrokes().Count(), 82);
  EXPECT_EQ(edit.Color(), clWindow);
  EXPECT_EQ(edit.Lines().Count(), 0);
  EXPECT_EQ(edit.RowCount(), 0);
  EXPECT_FALSE(edit.Modified());
}

TEST(CodeEditModelTest, AProportionalFontIsReplacedByAFixedPitchOne) {
  TCodeEdit edit;
  QFont sans(QStringLiteral("Liberation Sans"), 12);
  sans.setItalic(true);
  // Guards the premise: the chosen font must really be proportional on this system.
  ASSERT_FALSE(QFontInfo(sans).fixedPitch());
  edit.SetFont(sans);
  // The replacement keeps the requested point size and italic style.
  EXPECT_TRUE(QFontInfo(edit.Font()).fixedPitch());
  EXPECT_EQ(edit.Font().pointSize(), 12);
  EXPECT_TRUE(edit.Font().italic());
  const QFont mono = EditorTestFont(9);
  edit.SetFont(mono);
  EXPECT_EQ(edit.Font(), mono);
  // The cell width is the advance of 'M' in an upright, normal-weight font of the same family and
  // size, not in the italic variant.
  EXPECT_EQ(edit.CharCellWidth(), QFontMetrics(QFont(mono.family(), 9, QFont::Normal, false)).horizontalAdvance(u'M'));
}

TEST(CodeEditModelTest, TheCellCoversTheStylesInUse) {
  TCodeEdit edit;
  Prepare(edit);
  QFont bold = EditorTestFont(10);
  bold.setBold(true);
  const QFontMetrics plainMetrics(EditorTestFont(10)), boldMetrics(bold);
  EXPECT_EQ(edit.RowHeight(), plainMetrics.height());
  TCodeSQLHighlighter hl; // its keywords are bold
  edit.SetHighlighter(&hl);
  // Once a highlighter with bold styles is set, the row height and cell width become the larger of
  // the plain and bold metrics.
  EXPECT_EQ(edit.RowHeight(), qMax(plainMetrics.height(), boldMetrics.height()));
  EXPECT_EQ(edit.CharCellWidth(), qMax(plainMetrics.horizontalAdvance(u'M'), boldMetrics.horizontalAdvance(u'M')));
  const int height = edit.RowHeight();
  edit.SetExtraLineSpacing(3);
  EXPECT_EQ(edit.RowHeight(), height + 3);
  // With rows of 15 pixels plus 3 extra, 200 / 18 gives 11 whole visible rows.
  EXPECT_EQ(edit.VisibleRows(), 200 / (height + 3));
  // The 30-pixel gutter and 2-pixel margin are subtracted first: with 8-pixel cells, 368 / 8 gives
  // 46 columns.
  EXPECT_EQ(edit.VisibleColumns(), (400 - 30 - 2) / edit.CharCellWidth());
}

TEST(CodeEditModelTest, CoordinatesFollowTabsAndThePastTheEndCells) {
  TCodeEdit edit;
  Prepare(edit);
  edit.SetTabWidth(4);
  edit.SetText(QStringLiteral("a\tb\r\nxyz"));
  struct Case {
    TBufferCoord buffer;
    TScreenCoord screen;
  };
  // With tab width 4, the tab at char 2 fills columns 2 to 4, so 'b' (char 3) sits at column 5.
  // Past the end each char adds one column, so char 9 maps to 6 + 5 = 11. Lines past the last one
  // map unchanged.
  const Case toScreen[] = {{{1, 1}, {1, 1}},  {{2, 1}, {2, 1}}, {{3, 1}, {5, 1}}, {{4, 1}, {6, 1}},
                           {{9, 1}, {11, 1}}, {{5, 2}, {5, 2}}, {{5, 3}, {5, 3}}};
  for (const Case& c : toScreen)
    EXPECT_EQ(edit.ToScreenCoord(c.buffer), c.screen) << c.buffer.Char << "," << c.buffer.Line;
  // Columns 3 and 4, inside the tab, map back to the tab itself (char 2), and column 7 past the
  // end maps to char 5.
  const Case toBuffer[] = {{{1, 1}, {1, 1}}, {{2, 1}, {3, 1}}, {{2, 1}, {4, 1}}, {{3, 1}, {5, 1}},
                           {{5, 1}, {7, 1}}, {{6, 2}, {6, 2}}, {{4, 9}, {4, 9}}};
  for (const Case& c : toBuffer)
    EXPECT_EQ(edit.ToBufferCoord(c.screen), c.buffer) << c.screen.Column << "," << c.screen.Row;

  const int cell = edit.CharCellWidth(), row = edit.RowHeight(), left = edit.GutterPixelWidth() + 2;
  // Column 3 starts two cells right of the text origin, and row 2 starts one row height below the
  // top.
  EXPECT_EQ(edit.ScreenCoordToPixel({3, 2}), QPoint(left + 2 * cell, row));
  EXPECT_EQ(edit.PixelToScreenCoord(left + 2 * cell + 1, row + 1), (TScreenCoord{3, 2}));
  // Pixels above or left of the text clamp to the first cell.
  EXPECT_EQ(edit.PixelToScreenCoord(0, -5), (TScreenCoord{1, 1}));
  // The nearest cell boundary; halves go to the even count.
  EXPECT_EQ(edit.PixelToNearestScreenCoord(left + cell + cell / 2 + 1, 0).Column, 3);
  EXPECT_EQ(edit.PixelToNearestScreenCoord(left + cell / 2 - 1, 0).Column, 1);
  // A point far below the view clamps to the last visible row.
  EXPECT_EQ(edit.PixelToNearestScreenCoord(left, 10000).Row, edit.VisibleRows());

  // Unicode characters of two code units: a column on the second half moves on.
  edit.Lines().Add(QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b"));
  // In "a", an emoji of two UTF-16 code units, then "b", column 3 falls on the emoji's second unit
  // and maps to char 4, the 'b'.
  EXPECT_EQ(edit.ToBufferCoord({3, 3}), (TBufferCoord{4, 3}));
}

TEST(CodeEditModelTest, WrappedLinesMapRowsAndLines) {
  TCodeEdit edit;
  Prepare(edit);
  // Text origin plus ten cells, so exactly ten columns are visible.
  edit.resize(edit.GutterPixelWidth() + 2 + 10 * edit.CharCellWidth(), 200); // ten columns
  edit.SetText(QStringLiteral("alpha beta gamma\r\nx"));
  EXPECT_EQ(edit.RowCount(), 2);
  edit.SetWordWrap(true);
  ASSERT_TRUE(edit.WordWrap());
  ASSERT_EQ(edit.VisibleColumns(), 10);
  EXPECT_EQ(edit.RowCount(), 3);
  EXPECT_EQ(edit.RowOfLine(2), 3);
  EXPECT_EQ(edit.LineOfRow(2), 1);
  EXPECT_EQ(edit.LineOfRow(3), 2);
  // Clearing the lines empties the row map, and it stays empty when wrap is turned off.
  edit.Lines().Clear();
  EXPECT_EQ(edit.RowCount(), 0);
  edit.SetWordWrap(false);
  EXPECT_EQ(edit.RowCount(), 0);
}

TEST(CodeEditModelTest, StatusChangesInAPaintLockAreReportedOnceTogether) {
  TCodeEdit edit;
  Prepare(edit);
  edit.SetText(Numbered(5));
  std::vector<TCodeStatusChanges> reports;
  edit.OnStatusChange = [&](TCustomCodeEdit* sender, TCodeStatusChanges changes) {
    EXPECT_EQ(sender, &edit);
    reports.push_back(changes);
  };
  // Paint locks nest. The inner EndPaintLock reports nothing, and the outer one sends a single
  // report whose flags are the union of all four changes.
  edit.BeginPaintLock();
  edit.MoveCaretTo({3, 2});
  edit.SetSelectionActiveEnd({5, 4});
  edit.BeginPaintLock();
  edit.SetInsertMode(false);
  edit.EndPaintLock();
  EXPECT_TRUE(reports.empty());
  edit.EndPaintLock();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], stcCaretChar | stcCaretLine | stcSelection | stcInsertMode);

  // Without a handler they gather, and the next report brings them all.
  edit.OnStatusChange = nullptr;
  // With no handler set, the read-only and caret-line changes are kept. The first report after a
  // handler returns therefore includes them along with the insert-mode change.
  edit.SetReadOnly(true);
  edit.MoveCaretTo({1, 5});
  reports.clear();
  edit.OnStatusChange = [&](TCustomCodeEdit*, TCodeStatusChanges changes) { reports.push_back(changes); };
  edit.SetInsertMode(true);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0] & (stcReadOnly | stcCaretLine | stcInsertMode), stcReadOnly | stcCaretLine | stcInsertMode);
}

TEST(CodeEditModelTest, RemovingLinesPullsTheViewBackAndCollapsesTheSelection) {
  TCodeEdit edit;
  Prepare(edit);
  edit.SetText(Numbered(100));
  const int rows = edit.VisibleRows();
  edit.MoveCaretTo({2, 10});
  edit.SetSelectionActiveEnd({4, 12});
  ASSERT_TRUE(edit.HasSelection());
  // Scrolling past the end clamps the top row so the last line fills the bottom row: with 10
  // visible rows, the top row is 91.
  edit.ScrollToRow(200);
  EXPECT_EQ(edit.TopRow(), 100 - rows + 1);
  // Once 50 lines remain, the top row is pulled back to 41 for 10 visible rows, and the selection
  // collapses onto the caret.
  edit.Lines().DeleteLineRange(50, 50);
  EXPECT_EQ(edit.TopRow(), qMax(1, 50 - rows + 1));
  EXPECT_FALSE(edit.HasSelection());
  EXPECT_EQ(edit.SelectionAnchor(), edit.CaretPos());
  TCodeEdit pastEnd;
  Prepare(pastEnd);
  // With eoScrollPastEof, the last line may become the top row.
  pastEnd.SetOptions(pastEnd.Options() | Opt(eoScrollPastEof));
  pastEnd.SetText(Numbered(100));
  pastEnd.ScrollToRow(200);
  EXPECT_EQ(pastEnd.TopRow(), 100);
}

TEST(CodeEditModelTest, CaretLineTextOfAnEmptyBufferCreatesTheLine) {
  TCodeEdit edit;
  EXPECT_EQ(edit.CaretLineText(), QString());
  edit.SetCaretLineText(QStringLiteral("select 1"));
  EXPECT_EQ(edit.Lines().Count(), 1);
  EXPECT_EQ(edit.Text(), QStringLiteral("select 1"));
}

TEST(CodeEditModelTest, RangesAreRescannedFromTheChangeToTheFirstUnchangedLine) {
  TCodeEdit edit;
  Prepare(edit);
  TCountingHighlighter hl;
  edit.SetText(Numbered(100, QStringLiteral("select ")));
  edit.SetHighlighter(&hl);
  EXPECT_EQ(hl.lines, 100); // every range once when the highlighter comes
  hl.lines = 0;
  // Line indexes here count from 0. Changing index 49 leaves its end state normal, so only that
  // line is rescanned.
  edit.Lines().Put(49, QStringLiteral("select 'x'"));
  EXPECT_EQ(hl.lines, 1);
  hl.lines = 0;
  // An unclosed comment changes the end state of index 9, and each following line then differs
  // too, so indexes 9 to 99 are scanned: 91 lines.
  edit.Lines().Put(9, QStringLiteral("/* open")); // the rest of the text is a comment now
  EXPECT_EQ(hl.lines, 91);
  EXPECT_EQ(edit.Lines().GetLineRange(99), srsComment);
  hl.lines = 0;
  // Inserting the closing line at index 20 rescans indexes 20 to 100 of the now 101 lines, 81 in
  // all, and the last line returns to normal.
  edit.Lines().Insert(20, QStringLiteral("*/"));
  EXPECT_EQ(hl.lines, 81);
  EXPECT_EQ(edit.Lines().GetLineRange(100), srsNormal);
  hl.lines = 0;
  // Deleting it rescans indexes 20 to 99, 80 lines, since each range after it changes back.
  edit.Lines().Delete(20);
  EXPECT_EQ(hl.lines, 80);
}

TEST(CodeEditModelTest, PaintingAsksTheHighlighterOnlyForVisibleLines) {
  TCodeEdit edit;
  Prepare(edit);
  edit.SetText(Numbered(1000, QStringLiteral("select ")));
  TCountingHighlighter hl;
  edit.SetHighlighter(&hl);
  // Scrolling far down first means any scan from the text's start would show in the count.
  edit.ScrollToRow(500);
  hl.lines = 0;
  TRecordingPaintDevice device(edit.viewport()->size());
  QPainter painter(&device);
  edit.PaintClipArea(painter, edit.viewport()->rect());
  painter.end();
  const int rows = (edit.viewport()->height() + edit.RowHeight() - 1) / edit.RowHeight(); // the last partly shown
  // For a 200-pixel viewport and 15-pixel rows this is 14 lines, not the 500 or more up to the
  // view.
  EXPECT_EQ(hl.lines, rows);
}

TEST(CodeEditModelTest, AChangedLineRepaintsItsRowOnly) {
  TRecordingEdit edit;
  Prepare(edit);
  edit.SetText(Numbered(50));
  edit.invalidated.clear();
  edit.Lines().Put(2, QStringLiteral("changed"));
  const int row = edit.RowHeight();
  // Both parts cover index 2, the third line, at y = 2 * row height: the text part from the
  // gutter's edge to the viewport's right, the gutter part across its own width.
  const QRect text(edit.GutterPixelWidth(), 2 * row, edit.viewport()->width() - edit.GutterPixelWidth(), row);
  const QRect gutter(0, 2 * row, edit.GutterPixelWidth(), row);
  ASSERT_EQ(edit.invalidated.size(), 1u); // gathered while the buffer changed
  EXPECT_EQ(edit.invalidated[0], text | gutter);
  edit.invalidated.clear();
  auto* mark = new TCodeEditMark;
  mark->SetLine(3);
  mark->SetVisible(true);
  // A visible mark invalidates the whole gutter column, not just its line's row.
  edit.Marks().Add(mark);
  ASSERT_EQ(edit.invalidated.size(), 1u);
  EXPECT_EQ(edit.invalidated[0], QRect(0, 0, edit.GutterPixelWidth(), edit.viewport()->height()));
}

// One line of an OR chain with comments and strings, as long as asked.
QString LongStatement(int length) {
  // The start is 27 chars and each appended term 29, so the line grows in whole terms until it
  // reaches the asked length. Each term holds a comment and a string, so a scan must track both
  // states.
  QString line = QStringLiteral("select 1 from x where a = 0");
  while (line.size() < length)
    line += QStringLiteral(" or a = 1 /* c */ or b <= 'x'");
  return line;
}

// The texts painted, each with its colour.
QStringList PaintedTexts(TCustomCodeEdit& edit) {
  // Paints the whole viewport; tagging each text with its colour name lets a comparison catch
  // wrong highlighting as well as wrong text.
  TRecordingPaintDevice device(edit.viewport()->size());
  QPainter painter(&device);
  edit.PaintClipArea(painter, edit.viewport()->rect());
  painter.end();
  QStringList texts;
  for (const TPaintOp& op : device.OpsOf(TPaintOp::Text))
    texts << op.text + u'@' + op.color.name();
  return texts;
}

// A key at the end or the start of a long line and its repaint scan what
// the view shows, not the line from its start or to its end.
TEST(CodeEditModelTest, AKeyOnALongLineScansOnlyNearTheView) {
  TCodeEdit edit;
  Prepare(edit);
  TCountingHighlighter hl;
  edit.SetHighlighter(&hl);
  const QString line = LongStatement(400000);
  edit.SetText(line);
  // The first paint comes before counting, so each key's count covers only its own edit and
  // repaint.
  QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
  PaintedTexts(edit);
  for (const Qt::Key key : {Qt::Key_X, Qt::Key_Space, Qt::Key_Slash, Qt::Key_Asterisk, Qt::Key_Backspace}) {
    hl.tokens = 0;
    QTest::keyClick(&edit, key);
    PaintedTexts(edit);
    // The bound is 10000 tokens for a 400000-char line, far below what a scan of the whole line
    // would produce.
    EXPECT_LT(hl.tokens, line.size() / 40) << "key " << key;
  }
  // The keys type x, a blank, a slash and a star, and Backspace removes the star, leaving "x /" at
  // the end rather than an open comment.
  EXPECT_EQ(edit.Text(), line + QStringLiteral("x /"));
  QTest::keyClick(&edit, Qt::Key_Home);
  PaintedTexts(edit);
  // (A quote here would turn every string after it inside out: the rest of
  // the line is then scanned again, as the line's end may change.)
  for (const Qt::Key key : {Qt::Key_X, Qt::Key_Y, Qt::Key_Delete, Qt::Key_Delete}) {
    hl.tokens = 0;
    QTest::keyClick(&edit, key);
    PaintedTexts(edit);
    EXPECT_LT(hl.tokens, line.size() / 40) << "key at the start " << key;
  }
  // "xy" is typed before "select" and two Deletes remove "se", giving "xy" plus the line from
  // index 2 on.
  EXPECT_EQ(edit.Text(), QStringLiteral("xy") + line.mid(2) + QStringLiteral("x /"));
}

// However a long line was edited, its view paints as the same text opened
// afresh: the resume points of the edited line still hold.
TEST(CodeEditModelTest, AnEditedLongLinePaintsAsTheSameTextOpenedAfresh) {
  struct Edit {
    const char* name;
    int at;        // where the text is typed (0: at the line's end)
    QString typed; // then the key below at the line's end
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  // Far left of the view: the start of a term of the chain.
  const int farLeft = 28 + 29 * 300;
  const Edit edits[] = {
      {"comment", 0, QStringLiteral(" /* open"), Qt::Key_Left, Qt::NoModifier},
      {"string", 0, QStringLiteral(" 'open"), Qt::Key_Backspace, Qt::NoModifier},
      {"undone", 0, QStringLiteral(" -- x"), Qt::Key_Z, Qt::ControlModifier},
      // A quote turns every string after it inside out.
      {"quoteLeftOfTheView", farLeft, QStringLiteral("'"), Qt::Key_Delete, Qt::NoModifier},
      {"quoteAtTheStart", 1, QStringLiteral("'"), Qt::Key_Left, Qt::NoModifier},
      // The line after the edit scans as before, from the points it moved.
      {"wordAtTheStart", 1, QStringLiteral("x"), Qt::Key_Left, Qt::NoModifier},
      {"termLeftOfTheView", farLeft, QStringLiteral(" or c = 2"), Qt::Key_Left, Qt::NoModifier},
      {"termTakenBack", farLeft, QStringLiteral(" or c = 2"), Qt::Key_Z, Qt::ControlModifier},
      {"commentLeftOfTheView", farLeft, QStringLiteral("/*"), Qt::Key_Left, Qt::NoModifier},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    // The same highlighter serves both the edited and the fresh editor.
    TCodeSQLHighlighter hl;
    TCodeEdit edited;
    Prepare(edited);
    edited.SetHighlighter(&hl);
    edited.SetText(LongStatement(20000));
    QTest::keyClick(&edited, Qt::Key_End, Qt::ControlModifier);
    PaintedTexts(edited);
    // An at of 0 leaves the caret at the line's end, where Ctrl+End put it.
    if (e.at > 0) edited.MoveCaretTo({e.at, 1});
    QTest::keyClicks(&edited, e.typed);
    QTest::keyClick(&edited, Qt::Key_End);
    // The last key moves, deletes or undoes after the typing, so each case ends in a different
    // state of the line.
    QTest::keyClick(&edited, e.key, e.modifiers);
    TCodeEdit fresh;
    Prepare(fresh);
    fresh.SetHighlighter(&hl);
    fresh.SetText(edited.Text());
    // The edited line's stored range must equal that of the same text loaded fresh.
    EXPECT_EQ(edited.Lines().GetLineRange(0), fresh.Lines().GetLineRange(0));
    fresh.MoveCaretTo(edited.CaretPos());
    // The same view of both (the scroll range may differ by what was typed).
    const int column = edited.LeftColumn() - 5;
    edited.ScrollToColumn(column);
    fresh.ScrollToColumn(column);
    ASSERT_EQ(edited.LeftColumn(), column);
    ASSERT_EQ(fresh.LeftColumn(), column);
    // Painted text and colours must match piece for piece.
    EXPECT_EQ(PaintedTexts(edited), PaintedTexts(fresh));
  }
}

} // namespace
