// Painting: the gutter with line numbers, marks and wrap glyphs, and the text
// rows with syntax colours, the selection, the caret's line, the right edge
// and the visible marks of blanks, tabs and line ends. Only the rows and
// columns meeting the clip rectangle are painted.
#include "console/editor/CodeEditInternalImage.h"
#include "console/editor/CodeEditPrivate.h"
#include "console/editor/CodeTextDrawer.h"
#include "console/editor/text/CodeEditHighlighter.h"
#include "core/gui/ColorConvert.h"
#include "core/ui/ImageList.h"
#include <QtCore/QScopeGuard>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <climits>

namespace {

// Put in place of a space only while special characters are visible. PaintPiece swaps it in cell
// by cell.
constexpr QChar kSpaceGlyph(0xB7);   // ·
// Drawn once, centred, over each run of cells that a tab fills. The tab itself is drawn as a
// space.
constexpr QChar kTabGlyph(0xBB);     // »
// Added after the line's text when special characters are visible and the row reaches past the
// line's end.
constexpr QChar kLineEndGlyph(0xB6); // ¶
// A NUL draws nothing of its own: it is shown as a square, so that the text
// after it is not taken for the line's end.
constexpr QChar kNulGlyph(0x25A1); // □

// A rectangle as the paint rules state it: right and bottom exclusive.
struct TRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  // QRect's right() and bottom() are inclusive, so the exclusive edges are computed from the size.
  // For example, QRect(10, 0, 5, 4) becomes left 10, right 15.
  static TRect From(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
  // A zero or negative width or height counts as empty, and fill() then skips the rectangle.
  bool Empty() const { return right <= left || bottom <= top; }
  QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
};

// Also true for empty text. AddToken uses this to let blank text join a run of another colour or
// style.
bool IsBlank(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

} // namespace

// Built once per PaintTextRows call and passed by reference to every line and row. The per-line
// fields are overwritten for each line, and the acc* fields hold the run waiting to be drawn.
struct TCustomCodeEdit::PaintState {
  TRect rect;
  int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
  bool hasSelection = false;
  // Screen coordinates of the selection's ends. In column mode without wrap, PaintLine resets the
  // columns for each line.
  TScreenCoord selStart, selEnd;
  bool drawRightEdge = false;
  // Pixel x of the right edge. drawRightEdge is set only when this x lies inside the clip.
  int rightEdgeX = 0;
  // the line being painted
  QString lineText;
  bool currentLine = false;
  bool specialLine = false;
  TColor lineForeground = clNone, lineBackground = clNone;
  TColor selectedForeground = clNone, selectedBackground = clNone;
  // tokens of equal look gathered before they are drawn
  QString accText;
  // Count of columns before the run's first character, so that character sits in column
  // accColumnsBefore+1.
  int accColumnsBefore = 0;
  TColor accForeground = clNone, accBackground = clNone;
  TFontStyles accStyle = 0;
  // Background picked by the last SetPieceColors call. FlushToken's fills paint with it.
  TColor brush = clNone;
};

// The state of one screen row. PaintLine fills it in, then PaintRow and the token code move
// tokenRect across the row.
struct TCustomCodeEdit::RowPaint {
  int row = 0;
  int firstText = 0, lastText = 0; // the row's text columns (unwrapped)
  // selEnd is one past the last selected column. PaintLine sets both to 0 when the row has no
  // selected cells.
  int selStart = 0, selEnd = 0;    // selected columns start..end-1 (0: none)
  bool partlySelected = false;
  bool wholeRow = false;
  // rowRect is the whole row within the clip. tokenRect.left moves right as each piece is painted,
  // because PaintPiece sets it to the piece's right edge.
  TRect rowRect, tokenRect;
};

namespace {

// Column 1 starts at originX. For example, column 3 with origin 40 and 8-pixel cells starts at x
// 56.
int ColumnX(int column, int originX, int cellWidth) { return originX + (column - 1) * cellWidth; }

} // namespace

void TCustomCodeEdit::DrawRightEdge(QPainter& painter, const PaintState& st, int top, int bottom) {
  if (!st.drawRightEdge) return;
  painter.setPen(QPen(ToQColor(rightEdgeColor_), 1));
  painter.drawLine(st.rightEdgeX, top, st.rightEdgeX, bottom);
}

// --- invalidation

void TCustomCodeEdit::InvalidatePixels(const QRect& rect) { viewport()->update(rect); }

// Hidden controls and empty rectangles are ignored. While lines are changing, rectangles are
// merged into dirtyRect_ instead of being sent to the viewport.
void TCustomCodeEdit::AddInvalidRect(const QRect& rect) {
  if (!isVisible() || rect.isEmpty()) return;
  if (StateFlag(esLinesChanging))
    dirtyRect_ |= rect;
  else
    InvalidatePixels(rect);
}

void TCustomCodeEdit::InvalidateGutterRange(int firstLine, int lastLine) {
  // The pair -1, -1 stands for the whole gutter height.
  if (firstLine == -1 && lastLine == -1) {
    AddInvalidRect(QRect(0, 0, gutterPixelWidth_, viewport()->height()));
    return;
  }
  if (firstLine > lastLine) std::swap(firstLine, lastLine);
  // With wrapping, line numbers become row numbers. A last line past the line count becomes
  // INT_MAX, so the range runs to the bottom of the view.
  if (wrapPlugin_) {
    firstLine = RowOfLine(firstLine);
    lastLine = lastLine > lines_->Count() ? INT_MAX : RowOfLine(lastLine);
  }
  // Clamped to the visible rows, including the row just past visibleRows_. For example, with
  // topRow_ 10, rows 12..14 and 16-pixel rows, the rectangle starts at y 32 and is 48 pixels high.
  const int first = qMax(firstLine, topRow_);
  const int last = qMin(lastLine, topRow_ + visibleRows_);
  if (last < first) return;
  AddInvalidRect(QRect(0, (first - topRow_) * rowHeight_, gutterPixelWidth_, (last - first + 1) * rowHeight_));
}

// Works like InvalidateGutterRange but covers the text area right of the gutter. The pair -1, -1
// again means everything.
void TCustomCodeEdit::InvalidateLineRange(int firstLine, int lastLine) {
  const int width = viewport()->width() - gutterPixelWidth_;
  if (firstLine == -1 && lastLine == -1) {
    AddInvalidRect(QRect(gutterPixelWidth_, 0, width, viewport()->height()));
    return;
  }
  // Line numbers below 1 are raised to 1 before the swap, so a negative bound still gives a valid
  // range.
  firstLine = qMax(firstLine, 1);
  lastLine = qMax(lastLine, 1);
  if (firstLine > lastLine) std::swap(firstLine, lastLine);
  // A last line at or past the line count leaves the range open, so every row down to the bottom
  // is repainted.
  const bool unlimited = lastLine >= lines_->Count();
  if (wrapPlugin_) {
    firstLine = RowOfLine(firstLine);
    // The last row of lastLine is the row just before the first row of the next line.
    if (!unlimited) lastLine = RowOfLine(lastLine + 1) - 1;
  }
  if (unlimited) lastLine = INT_MAX;
  const int first = qMax(firstLine, topRow_);
  const int last = qMin(lastLine, topRow_ + visibleRows_);
  if (last < first) return;
  AddInvalidRect(QRect(gutterPixelWidth_, (first - topRow_) * rowHeight_, width, (last - first + 1) * rowHeight_));
}

void TCustomCodeEdit::InvalidateOneLine(int line) {
  // Lines outside 1..Count are ignored. Without wrapping, the line number is used directly as its
  // row.
  if (line < 1 || line > lines_->Count()) return;
  if (wrapPlugin_) {
    InvalidateLineRange(line, line);
  } else if (line >= topRow_ && line <= topRow_ + visibleRows_) {
    AddInvalidRect(
        QRect(gutterPixelWidth_, (line - topRow_) * rowHeight_, viewport()->width() - gutterPixelWidth_, rowHeight_));
  }
}

void TCustomCodeEdit::InvalidateSelectionLines() { InvalidateLineRange(SelectionFirst().Line, SelectionLast().Line); }

// --- the paint request

void TCustomCodeEdit::paintEvent(QPaintEvent* event) {
  // The text goes first, then the input method's text over it, then the caret on top of both.
  QPainter painter(viewport());
  PaintClipArea(painter, event->rect());
  PaintPreedit(painter);
  PaintCaret(painter);
}

// The text an input method is composing, underlined at the caret.
void TCustomCodeEdit::PaintPreedit(QPainter& painter) {
  if (preeditText_.isEmpty()) return;
  const QPoint cell = ScreenCoordToPixel(CaretScreenPos());
  // One cell per UTF-16 unit of the composed text, starting at the caret's cell.
  const QRect rect(cell, QSize(charCellWidth_ * int(preeditText_.size()), rowHeight_));
  QFont underlined = font();
  underlined.setUnderline(true);
  painter.save();
  painter.fillRect(rect, ToQColor(color_));
  painter.setFont(underlined);
  painter.setPen(ToQColor(fontColor_));
  painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, preeditText_);
  painter.restore();
}

void TCustomCodeEdit::PaintClipArea(QPainter& painter, const QRect& clip) {
  const TRect r = TRect::From(clip);
  // Column and row ranges are derived from the clip's pixels. Text starts two pixels right of the
  // gutter, and a zero cell width or row height is treated as 1. For example, with a 30-pixel
  // gutter, textLeft is 32; with 8-pixel cells, a clip from x 50 to 100 gives firstColumn
  // leftColumn_+2 and lastColumn leftColumn_+9, because the right side rounds up.
  const int cell = qMax(1, charCellWidth_), textLeft = gutterPixelWidth_ + 2;
  const int firstColumn = leftColumn_ + (r.left > textLeft ? (r.left - textLeft) / cell : 0);
  const int lastColumn = leftColumn_ + (r.right - textLeft + cell - 1) / cell;
  // The first row is never above topRow_.
  const int firstRow = qMax(topRow_ + r.top / qMax(1, rowHeight_), topRow_);
  // The row of the clip's last pixel: no row below the clip is painted.
  const int lastRow = qMax(qMin(topRow_ + (r.bottom - 1) / qMax(1, rowHeight_), RowCount()), 1);
  // PaintTransient can draw only while paintingOn_ is set. It is cleared on both the normal and
  // the exceptional exit.
  paintingOn_ = &painter;
  try {
    // The gutter is painted only when the clip reaches into it, and text rows only when the clip
    // reaches past it.
    if (r.left < gutterPixelWidth_)
      PaintGutter(painter, TRect{r.left, r.top, gutterPixelWidth_, r.bottom}.ToQRect(), firstRow, lastRow);
    if (gutterPixelWidth_ < r.right)
      PaintTextRows(painter, TRect{qMax(r.left, gutterPixelWidth_), r.top, r.right, r.bottom}.ToQRect(), firstRow,
                    lastRow, firstColumn, lastColumn);
    // The paint handlers run after all built-in painting, so they draw on top of it.
    FirePaint(painter);
    PaintTransient(ttAfter);
  } catch (...) {
    paintingOn_ = nullptr;
    throw;
  }
  paintingOn_ = nullptr;
}

void TCustomCodeEdit::FirePaint(QPainter& painter) {
  if (!OnPaint) return;
  // The handler gets the painter with the editor's font and background brush already set.
  painter.setFont(font());
  painter.setBrush(ToQColor(color_));
  OnPaint(this, painter);
}

void TCustomCodeEdit::PaintTransient(TTransientType type, bool changeLock) {
  // With changeLock, a non-ttAfter call deepens the lock and a ttAfter call undoes it, so only the
  // outermost pair fires. For example: before (fires, depth 1), nested before (no, depth 2),
  // nested after (no, depth 1), outer after (fires, depth 0). Without changeLock, a call fires
  // only at depth 0.
  bool fire = transientLockDepth_ == 0;
  if (changeLock) {
    if (type == ttAfter) {
      fire = transientLockDepth_ == 1;
      --transientLockDepth_;
    } else {
      ++transientLockDepth_;
    }
  }
  // The transient painting needs a canvas, which only a paint request gives.
  if (!fire || !OnPaintTransient || !paintingOn_) return;
  paintingOn_->save();
  paintingOn_->setFont(font());
  paintingOn_->setBrush(ToQColor(color_));
  OnPaintTransient(this, *paintingOn_, type);
  paintingOn_->restore();
}

bool TCustomCodeEdit::SpecialLineColors(int line, TColor& foreground, TColor& background) {
  bool special = false;
  // The handler may change either colour. Without a handler, the line is not special and the
  // colours stay as they came in.
  if (OnSpecialLineColors) OnSpecialLineColors(this, line, special, foreground, background);
  return special;
}

TColor TCustomCodeEdit::ColumnBackground(bool currentLine) const {
  // Order of choice: the active-line colour for the caret's line, then the highlighter's
  // whitespace background, then the control's colour.
  if (activeLineColor_ != clNone && currentLine) return activeLineColor_;
  if (highlighter_) {
    const TCodeHighlighterAttributes* space = highlighter_->DefaultAttribute(TCodeCustomHighlighter::drWhitespace);
    if (space && space->Background() != clNone) return space->Background();
  }
  return color_;
}

// --- the gutter

void TCustomCodeEdit::PaintGutter(QPainter& painter, const QRect& rect, int firstRow, int lastRow) {
  const TRect r = TRect::From(rect);
  // With wrapping, firstRow may be a continuation row of a line whose numbered row lies above the
  // clip.
  const int firstLine = LineOfRow(firstRow), lastLine = LineOfRow(lastRow);
  const bool gradient = gutter_.Gradient();
  // A gradient is painted over the whole gutter height, whatever the clip. In that case, every
  // solid gutter fill below is skipped.
  if (gradient)
    PaintGradient(painter, gutter_.GradientStartColor(), gutter_.GradientEndColor(), gutter_.GradientSteps(),
                  QRect(0, 0, gutterPixelWidth_, viewport()->height()), true);
  const QColor gutterColor = ToQColor(gutter_.Color());
  if (gutter_.ShowLineNumbers()) {
    // The numbers use the editor's font with all styles removed, unless the gutter has its own
    // font.
    QFont numberFont = font();
    numberFont.setBold(false);
    numberFont.setItalic(false);
    numberFont.setUnderline(false);
    numberFont.setStrikeOut(false);
    if (gutter_.UseFontStyle()) numberFont = gutter_.Font();
    const QFontMetrics metrics(numberFont);
    painter.save();
    painter.setFont(numberFont);
    painter.setPen(ToQColor(gutter_.UseFontStyle() ? gutter_.FontColor() : fontColor_));
    // The right side reaches at least to the border columns, so the fills meet the border.
    const int left = r.left, right = qMax(r.right, gutterPixelWidth_ - 2);
    int bottom = r.top;
    for (int line = firstLine; line <= lastLine; ++line) {
      const int y = (RowOfLine(line) - topRow_) * rowHeight_;
      // With wrapping, the continuation rows between one numbered row and the next are filled with
      // the gutter colour.
      if (wrapPlugin_ && !gradient && y > bottom)
        painter.fillRect(QRect(left, bottom, right - left, y - bottom), gutterColor);
      const QRect lineRect(left, y, right - left, rowHeight_);
      QString text = gutter_.LineNumberText(line);
      if (OnGutterGetText) OnGutterGetText(this, line, text);
      if (!gradient) painter.fillRect(lineRect, gutterColor);
      // Clipping to the row keeps a wide number from spilling into the next row.
      painter.setClipRect(lineRect);
      // Numbers are right-aligned. For example, with a 40-pixel gutter, RightOffset 2 and a
      // 14-pixel number, x is 40-2-2-14 = 22.
      const int x = gutterPixelWidth_ - gutter_.RightOffset() - 2 - metrics.horizontalAdvance(text);
      painter.drawText(QPoint(x, y + (rowHeight_ - metrics.height()) / 2 + metrics.ascent()), text);
      painter.setClipping(false);
      bottom = y + rowHeight_;
    }
    if (!gradient && bottom < r.bottom)
      painter.fillRect(QRect(left, bottom, right - left, r.bottom - bottom), gutterColor);
    painter.restore();
  } else if (!gradient) {
    painter.fillRect(rect, gutterColor);
  }
  if (wrapPlugin_ && wordWrapGlyph_.Visible()) {
    for (int row = firstRow; row <= lastRow; ++row) {
      // Rows of wrapped text get the wrap glyph, at the same right-aligned spot as the numbers.
      if (RowOfLine(LineOfRow(row)) == row) continue; // a line's first row carries its number, not the glyph
      wordWrapGlyph_.DrawGlyph(painter, gutterPixelWidth_ - gutter_.RightOffset() - 2 - wordWrapGlyph_.GlyphWidth(),
                               (row - topRow_) * rowHeight_, rowHeight_);
    }
  }
  // The border is drawn only when the clip reaches its columns.
  if (gutter_.BorderStyle() != gbsNone && r.right >= gutterPixelWidth_ - 2) {
    const auto drawLine = [&](int x, TColor color) {
      painter.setPen(QPen(ToQColor(color), 1));
      painter.drawLine(x, r.top, x, r.bottom - 1);
    };
    // With gbsMiddle, the border colour goes one pixel in from the edge and the gutter colour
    // fills the last pixel.
    if (gutter_.BorderStyle() == gbsMiddle) {
      drawLine(gutterPixelWidth_ - 2, gutter_.BorderColor());
      drawLine(gutterPixelWidth_ - 1, gutter_.Color());
    } else {
      drawLine(gutterPixelWidth_ - 1, gutter_.BorderColor());
    }
  }
  // When marks are drawn, PaintMarks calls OnGutterPaint itself with each row's mark offset.
  // Otherwise, the handler gets offset 0.
  if (bookMarkOptions_.GlyphsVisible() && marks_.Count() > 0 && lastLine >= firstLine) {
    PaintMarks(painter, firstLine, lastLine, firstRow, lastRow);
  } else if (OnGutterPaint) {
    for (int line = firstLine; line <= lastLine; ++line)
      OnGutterPaint(this, line, 0, (RowOfLine(line) - topRow_) * rowHeight_);
  }
}

void TCustomCodeEdit::PaintMarks(QPainter& painter, int firstLine, int lastLine, int firstRow, int lastRow) {
  // One x offset per painted row, so several marks on one row sit side by side.
  std::vector<int> offsets(lastRow - firstRow + 1, 0);
  const bool bookmarksFirst = bookMarkOptions_.DrawBookmarksFirst();
  // Set only when a mark of the other kind was seen in the line range, so a second pass runs only
  // if it has work.
  bool secondPass = false;
  const auto pass = [&](bool bookmarks) {
    for (int i = 0; i < marks_.Count(); ++i) {
      const TCodeEditMark& mark = *marks_.Items(i);
      if (!mark.Visible() || mark.Line() < firstLine || mark.Line() > lastLine) continue;
      if (mark.IsBookmark() != bookmarks) {
        secondPass = true;
        continue;
      }
      const int row = RowOfLine(mark.Line());
      // Marks on lines whose first row is outside the painted rows are skipped.
      if (row >= firstRow && row <= lastRow) DrawMark(painter, mark, row, offsets[row - firstRow]);
    }
  };
  pass(bookmarksFirst);
  if (secondPass) pass(!bookmarksFirst);
  if (!OnGutterPaint) return;
  for (int line = firstLine; line <= lastLine; ++line) {
    const int row = RowOfLine(line);
    // The offset tells the handler where this row's marks end. A line whose first row is above
    // firstRow gets 0.
    OnGutterPaint(this, line, row >= firstRow ? offsets[row - firstRow] : 0, (row - topRow_) * rowHeight_);
  }
}

void TCustomCodeEdit::DrawMark(QPainter& painter, const TCodeEditMark& mark, int row, int& offset) {
  const int y = (row - topRow_) * rowHeight_;
  const TImageList* images = bookMarkOptions_.BookmarkImages();
  // Marks use the bookmark image list unless they ask for the built-in images or no list is set.
  if (!mark.UseBuiltInImage() && images) {
    // An index past the list draws nothing and leaves the row's offset unchanged.
    if (mark.ImageIndex() >= images->Count()) return;
    // A mark of the kind drawn first goes at the left margin. A mark of the other kind on a row
    // still at offset 0 starts one Xoffset to the right.
    if (mark.IsBookmark() == bookMarkOptions_.DrawBookmarksFirst())
      offset = 0;
    else if (offset == 0)
      offset = bookMarkOptions_.Xoffset();
    painter.drawPixmap(bookMarkOptions_.LeftMargin() + offset, y, images->Image(mark.ImageIndex()));
  } else {
    // The built-in set has ten images, indexes 0..9. It is created the first time it is needed.
    if (mark.ImageIndex() < 0 || mark.ImageIndex() > 9) return;
    if (!internalBookmarkImages_)
      internalBookmarkImages_ = std::make_unique<TCodeInternalImage>(QStringLiteral("CodeEditInternalImages"), 10);
    // A built-in image is drawn only as the row's first mark, but the offset still advances.
    if (offset == 0)
      internalBookmarkImages_->DrawImage(painter, mark.ImageIndex(), bookMarkOptions_.LeftMargin(), y, rowHeight_);
  }
  offset += bookMarkOptions_.Xoffset();
}

// --- the text

void TCustomCodeEdit::PaintTextRows(QPainter& painter, const QRect& rect, int firstRow, int lastRow, int firstColumn,
                                    int lastColumn) {
  PaintState st;
  st.rect = TRect::From(rect);
  st.firstRow = firstRow;
  st.lastRow = lastRow;
  st.firstColumn = firstColumn;
  st.lastColumn = lastColumn;
  const int firstLine = LineOfRow(firstRow), lastLine = LineOfRow(lastRow);
  // rightEdge_ is in columns. For example, 80 columns of 8 pixels puts the edge 640 pixels right
  // of the text origin.
  if (rightEdge_ > 0) {
    st.rightEdgeX = rightEdge_ * charCellWidth_ + TextOriginX();
    st.drawRightEdge = st.rightEdgeX >= st.rect.left && st.rightEdgeX < st.rect.right;
  }
  // The two pixels between the gutter and column 1 take the text background.
  if (st.rect.left < gutterPixelWidth_ + 2) {
    painter.fillRect(
        TRect{qMax(st.rect.left, gutterPixelWidth_), st.rect.top, gutterPixelWidth_ + 2, st.rect.bottom}.ToQRect(),
        ToQColor(ColumnBackground(false)));
    st.rect.left = gutterPixelWidth_ + 2;
  }
  if (lastLine >= firstLine) {
    TBufferCoord start = SelectionFirst(), end = SelectionLast();
    // The selection is shown only if it is not empty, overlaps the painted lines, and is not
    // hidden by a lost focus.
    st.hasSelection =
        !(hideSelection_ && !hasFocus()) && start != end && end.Line >= firstLine && start.Line <= lastLine;
    if (st.hasSelection) {
      st.selStart = ToScreenCoord(start);
      st.selEnd = ToScreenCoord(end);
      // In column mode, the columns are put in order, so selStart.Column never exceeds
      // selEnd.Column.
      if (currentSelectionMode_ == smColumn && st.selEnd.Column < st.selStart.Column)
        SwapInts(st.selStart.Column, st.selEnd.Column);
    }
    textDrawer_->SetStyle(StyleOf(font()));
    // EndDrawing is called whether the lines paint normally or throw.
    textDrawer_->BeginDrawing(&painter);
    try {
      for (int line = firstLine; line <= lastLine; ++line)
        PaintLine(painter, st, line);
    } catch (...) {
      textDrawer_->EndDrawing();
      throw;
    }
    textDrawer_->EndDrawing();
  }
  // Pixel y just below the last painted row. The clip below it gets the plain background and the
  // right edge.
  const int below = (lastRow - topRow_ + 1) * rowHeight_;
  if (below < st.rect.bottom) {
    painter.fillRect(TRect{st.rect.left, below, st.rect.right, st.rect.bottom}.ToQRect(),
                     ToQColor(ColumnBackground(false)));
    DrawRightEdge(painter, st, below, st.rect.bottom);
  }
}

void TCustomCodeEdit::PaintLine(QPainter& painter, PaintState& st, int line) {
  // lines_ is indexed from 0, while line numbers start at 1.
  st.lineText = lines_->GetExpandedLine(line - 1);
  st.currentLine = line == caretLine_;
  st.lineForeground = fontColor_;
  st.lineBackground = ColumnBackground(st.currentLine);
  // The handler's colours replace the defaults set just above.
  st.specialLine = SpecialLineColors(line, st.lineForeground, st.lineBackground);
  if (st.specialLine) {
    // A coloured line shows its selection in its own colours swapped.
    st.selectedForeground = st.lineBackground;
    st.selectedBackground = st.lineForeground;
  } else {
    st.selectedForeground = selectedColor_.Foreground();
    st.selectedBackground = selectedColor_.Background();
  }
  // RowOfLine(line + 1) - 1 is this line's last row. Both ends are kept within the clip's rows.
  const int lastRowOfLine = qMin(RowOfLine(line + 1) - 1, st.lastRow);
  for (int row = qMax(RowOfLine(line), st.firstRow); row <= lastRowOfLine; ++row) {
    RowPaint rp;
    rp.row = row;
    if (wrapPlugin_) {
      // With wrapping, the clip's columns become character positions on this row. Without a
      // highlighter, the text is taken from the row's first character.
      rp.firstText = wrapPlugin_->ScreenToBuffer({highlighter_ ? st.firstColumn : 1, row}).Char;
      rp.lastText = wrapPlugin_->ScreenToBuffer({st.lastColumn, row}).Char;
    } else {
      rp.firstText = st.firstColumn;
      rp.lastText = st.lastColumn;
    }
    if (st.hasSelection && row >= st.selStart.Row && row <= st.selEnd.Row) {
      if (currentSelectionMode_ == smColumn && !wrapPlugin_) {
        // A column block covers the same character indexes on every line, as
        // it is copied and deleted; tabs move it on the display.
        const TBufferCoord first = SelectionFirst(), last = SelectionLast();
        st.selStart.Column = ToScreenCoord({qMin(first.Char, last.Char), line}).Column;
        st.selEnd.Column = ToScreenCoord({qMax(first.Char, last.Char), line}).Column;
      }
      // The row's whole visible span starts as selected. The start and end checks below narrow it.
      rp.selStart = st.firstColumn;
      rp.selEnd = st.lastColumn + 1;
      const bool column = currentSelectionMode_ == smColumn, normal = currentSelectionMode_ == smNormal;
      // The start column applies to every row in column mode, but only to the first row in normal
      // mode. For example, a start at column 5 with columns 1..40 visible gives selStart 5 and a
      // partial row.
      if (column || (normal && row == st.selStart.Row)) {
        // A start past the visible columns leaves this row unselected.
        if (st.selStart.Column > st.lastColumn) {
          rp.selStart = rp.selEnd = 0;
        } else if (st.selStart.Column > st.firstColumn) {
          rp.selStart = st.selStart.Column;
          rp.partlySelected = true;
        }
      }
      if (column || (normal && row == st.selEnd.Row)) {
        // An end before the visible columns also leaves the row unselected. Otherwise, an end
        // inside the span becomes the exclusive selEnd.
        if (st.selEnd.Column < st.firstColumn) {
          rp.selStart = rp.selEnd = 0;
        } else if (st.selEnd.Column <= st.lastColumn) {
          rp.selEnd = st.selEnd.Column;
          rp.partlySelected = true;
        }
      }
      // In column mode, a bound that lands on a position IsTrailByte reports moves one column
      // right.
      if (column) {
        if (IsTrailByte(st.lineText, rp.selStart)) ++rp.selStart;
        if (IsTrailByte(st.lineText, rp.selEnd)) ++rp.selEnd;
      }
    }
    const int top = (row - topRow_) * rowHeight_;
    rp.rowRect = {st.rect.left, top, st.rect.right, top + rowHeight_};
    // The whole row is selected only when the selection covers the span and is not cut on either
    // side.
    rp.wholeRow = !rp.partlySelected && rp.selStart > 0;
    rp.tokenRect = rp.rowRect;
    PaintRow(painter, st, rp);
  }
  // Cleared so no later painting with this state still treats the caret's line as current.
  st.currentLine = false;
}

void TCustomCodeEdit::PaintRow(QPainter& painter, PaintState& st, RowPaint& rp) {
  // Tokens and colours come from the highlighter only while it is enabled. Otherwise, the row is
  // drawn in the line's colours.
  if (highlighter_ && highlighter_->Enabled())
    PaintRowTokens(painter, st, rp);
  else
    PaintRowPlain(st, rp);
  // The right edge is drawn after the row's text, so it stays visible on top.
  DrawRightEdge(painter, st, rp.rowRect.top, rp.rowRect.bottom);
}

void TCustomCodeEdit::PaintRowTokens(QPainter& painter, PaintState& st, RowPaint& rp) {
  const int line = LineOfRow(rp.row);
  const TFontStyles fontStyle = StyleOf(font());
  {
    // The scan starts near the row's first column: tokens before it are
    // passed over only from the last resume point before it. The points
    // count characters, so they serve only a line whose tabs expand nothing.
    int tokenEnd = StartHighlighterNear(line, st.lineText, rp.firstText - 1, !lines_->LineHasTabs(line - 1));
    // EndLine runs on every way out of the scan: at the line end, on break, or on an exception.
    const auto endScan = qScopeGuard([this] { highlighter_->EndLine(); });
    st.accText.clear();
    while (!highlighter_->AtLineEnd()) {
      const int start = highlighter_->TokenStart();
      int length = highlighter_->TokenLength();
      // A zero-length token is skipped. If the next token is also empty before the line end,
      // scanning stops with an exception.
      if (length == 0) {
        NextHighlighterToken(line);
        if (!highlighter_->AtLineEnd() && highlighter_->TokenLength() == 0)
          throw Exception(QStringLiteral("The highlighter seems to be in an infinite loop"));
        continue;
      }
      tokenEnd = start + length;
      // Tokens that end before the row's first visible character are passed over without being
      // drawn.
      if (start + length >= rp.firstText) {
        if (start + length >= rp.lastText) {
          // A token starting at or after lastText ends the scan. One that crosses it is cut: for
          // example, start 10, length 8 and lastText 15 leave 4 characters.
          if (start >= rp.lastText) break;
          length = rp.lastText - start - 1;
        }
        const QString token = highlighter_->TokenText();
        const TCodeHighlighterAttributes* attribute = highlighter_->TokenAttribute();
        // start - (firstText - firstColumn) turns a character index into the count of columns
        // before the token. Without wrapping, the two first values match.
        AddToken(painter, st, rp, QStringView(token).left(qMax(0, length)), start - (rp.firstText - st.firstColumn),
                 attribute ? attribute->Foreground() : st.lineForeground,
                 attribute ? attribute->Background() : st.lineBackground, attribute ? attribute->Style() : fontStyle);
      }
      NextHighlighterToken(line);
    }
    const int lineLength = int(st.lineText.size());
    if (highlighter_->AtLineEnd() && tokenEnd < rp.lastText) {
      // Text the highlighter left (after a NUL), then the line end's mark.
      const int from = qMax(tokenEnd, rp.firstText - 1);
      const int count = qMin(lineLength, rp.lastText - 1) - from;
      if (from < lineLength && count > 0)
        AddToken(painter, st, rp, QStringView(st.lineText).mid(from, count), from - (rp.firstText - st.firstColumn),
                 st.lineForeground, st.lineBackground, fontStyle);
      // The line-end mark goes in the column right after the text, and only if that column is in
      // view.
      if (specialCharsVisible_ && lineLength < rp.lastText)
        AddToken(painter, st, rp, QStringView(&kLineEndGlyph, 1), lineLength - (rp.firstText - st.firstColumn),
                 st.lineForeground, st.lineBackground, fontStyle);
    }
    // The final flush draws the last run and fills the rest of the row.
    FlushToken(painter, st, rp, true);
  }
}

// A row without a highlighter: the text, and the selection in up to three pieces.
void TCustomCodeEdit::PaintRowPlain(PaintState& st, RowPaint& rp) {
  // The full line is used when the row spans the clip's columns. Otherwise, only the visible slice
  // is taken.
  QString token = rp.firstText == st.firstColumn && rp.lastText == st.lastColumn
                      ? st.lineText
                      : st.lineText.mid(rp.firstText - 1, qMax(0, rp.lastText - rp.firstText));
  if (specialCharsVisible_ && st.lineText.size() < rp.lastText) token += kLineEndGlyph;
  const int cell = charCellWidth_;
  // A partial selection is painted in three pieces: before it, after it, and then the selected
  // cells last, in the selection colours.
  if (rp.partlySelected) {
    SetPieceColors(st, false);
    rp.tokenRect.left = qMax(rp.rowRect.left, ColumnX(st.firstColumn, TextOriginX(), cell));
    rp.tokenRect.right = qMin(rp.rowRect.right, ColumnX(rp.selStart, TextOriginX(), cell));
    PaintPiece(rp, token, 0, st.firstColumn, rp.selStart);
    rp.tokenRect.left = qMax(rp.rowRect.left, ColumnX(rp.selEnd, TextOriginX(), cell));
    rp.tokenRect.right = qMin(rp.rowRect.right, ColumnX(st.lastColumn, TextOriginX(), cell));
    PaintPiece(rp, token, 0, rp.selEnd, st.lastColumn);
    SetPieceColors(st, true);
    rp.tokenRect.left = qMax(rp.rowRect.left, ColumnX(rp.selStart, TextOriginX(), cell));
    rp.tokenRect.right = qMin(rp.rowRect.right, ColumnX(rp.selEnd, TextOriginX(), cell));
    PaintPiece(rp, token, 0, rp.selStart, rp.selEnd - 1);
  } else {
    SetPieceColors(st, rp.wholeRow);
    PaintPiece(rp, token, 0, st.firstColumn, st.lastColumn);
  }
}

void TCustomCodeEdit::AddToken(QPainter& painter, PaintState& st, RowPaint& rp, QStringView text, int column,
                               TColor foreground, TColor background, TFontStyles style) {
  // Tokens without a background, and every token on the current line while an active-line colour
  // is set, use the column background.
  if (background == clNone || (st.currentLine && activeLineColor_ != clNone))
    background = ColumnBackground(st.currentLine);
  if (foreground == clNone) foreground = fontColor_;
  if (!st.accText.isEmpty()) {
    const bool blank = IsBlank(text);
    // Runs join when their styles match, or when neither is underlined and the new text is blank.
    const bool sameStyle = style == st.accStyle || (!(style & fsUnderline) && !(st.accStyle & fsUnderline) && blank);
    // Colours need not match on a special line without eoSpecialLineDefaultFg, or on a fully
    // selected row. Otherwise, the backgrounds must match, and so must the foregrounds, unless the
    // text is blank and no marks are shown.
    const bool sameLook =
        (st.specialLine && !HasOption(eoSpecialLineDefaultFg)) || rp.wholeRow ||
        (background == st.accBackground && (foreground == st.accForeground || (blank && !specialCharsVisible_)));
    if (sameStyle && sameLook) {
      st.accText += text;
      return;
    }
    // A token with a different look ends the pending run, which is drawn before the new run
    // starts.
    FlushToken(painter, st, rp, false);
  }
  st.accText = text.toString();
  st.accColumnsBefore = column;
  st.accForeground = foreground;
  st.accBackground = background;
  st.accStyle = style;
}

void TCustomCodeEdit::SetPieceColors(PaintState& st, bool selected) {
  const TColor foreground = selected ? st.selectedForeground : st.lineForeground;
  const TColor background = selected ? st.selectedBackground : st.lineBackground;
  textDrawer_->SetForeColor(foreground);
  textDrawer_->SetBackColor(background);
  // The brush remembers the background, so fill() paints the same colour the drawer uses for text.
  st.brush = background;
}

void TCustomCodeEdit::FlushToken(QPainter& painter, PaintState& st, RowPaint& rp, bool fillToEnd) {
  const int cell = charCellWidth_;
  const auto x = [&](int column) { return ColumnX(column, TextOriginX(), cell); };
  // c1 and c2 are the run's first column and the column after it, kept within the clip. For
  // example, 4 columns before "abc" gives c1 5 and c2 8.
  const int c1 = qMax(st.firstColumn, st.accColumnsBefore + 1);
  const int c2 = qMin(st.lastColumn, st.accColumnsBefore + int(st.accText.size()) + 1);
  bool before = false, inSelection = rp.wholeRow, after = false;
  // This decides which parts of the run fall before, inside, and after a partial selection.
  if (rp.partlySelected) {
    before = c1 < rp.selStart;
    inSelection = c1 < rp.selEnd && c2 >= rp.selStart;
    after = c2 >= rp.selEnd;
  }
  if (!st.accText.isEmpty()) {
    // On normal lines, the run's colours become the line's colours. The later fill and the
    // unselected pieces use them.
    if (!st.specialLine) {
      st.lineBackground = st.accBackground;
      st.lineForeground = st.accForeground;
    } else if (HasOption(eoSpecialLineDefaultFg)) {
      st.lineForeground = st.accForeground;
    }
    textDrawer_->SetStyle(st.accStyle);
    // A run crossing a selection bound is painted in up to three pieces, each ending at its
    // bound's x.
    if (inSelection && (before || after)) {
      if (before) {
        SetPieceColors(st, false);
        rp.tokenRect.right = x(rp.selStart);
        PaintPiece(rp, st.accText, st.accColumnsBefore, c1, rp.selStart);
      }
      SetPieceColors(st, true);
      const int selectedLast = qMin(rp.selEnd, c2);
      rp.tokenRect.right = x(selectedLast);
      PaintPiece(rp, st.accText, st.accColumnsBefore, qMax(rp.selStart, c1), selectedLast);
      if (after) {
        SetPieceColors(st, false);
        rp.tokenRect.right = x(c2);
        PaintPiece(rp, st.accText, st.accColumnsBefore, rp.selEnd, c2);
      }
    } else {
      SetPieceColors(st, inSelection);
      rp.tokenRect.right = x(c2);
      PaintPiece(rp, st.accText, st.accColumnsBefore, c1, c2);
    }
  }
  // Only the final flush fills the rest of the row, and only if the pieces did not already reach
  // its right end.
  if (!fillToEnd || rp.tokenRect.left >= rp.rowRect.right) return;
  // The fill uses the column background, not the last token's colour, unless the line is special.
  if (!st.specialLine) st.lineBackground = ColumnBackground(st.currentLine);
  // Bold and italic ink reaching past the last cell is not painted over.
  const auto keepOverhang = [&] {
    if (!st.accText.isEmpty() && st.accStyle != 0) rp.tokenRect.left += textDrawer_->Overhang(st.accText.back());
  };
  const auto fill = [&] {
    if (!rp.tokenRect.Empty()) painter.fillRect(rp.tokenRect.ToQRect(), ToQColor(st.brush));
  };
  // The leftover row is split at the selection's x bounds. The overhang is kept only in the first
  // unselected part.
  if (rp.partlySelected) {
    const int x1 = x(rp.selStart), x2 = x(rp.selEnd);
    if (rp.tokenRect.left < x1) {
      SetPieceColors(st, false);
      rp.tokenRect.right = x1;
      keepOverhang();
      fill();
      rp.tokenRect.left = x1;
    }
    if (rp.tokenRect.left < x2) {
      SetPieceColors(st, true);
      rp.tokenRect.right = x2;
      fill();
      rp.tokenRect.left = x2;
    }
    if (rp.tokenRect.left < rp.rowRect.right) {
      SetPieceColors(st, false);
      rp.tokenRect.right = rp.rowRect.right;
      fill();
    }
  } else {
    SetPieceColors(st, rp.wholeRow);
    rp.tokenRect.right = rp.rowRect.right;
    keepOverhang();
    fill();
  }
}

void TCustomCodeEdit::PaintPiece(RowPaint& rp, const QString& text, int columnsBefore, int first, int last) {
  // Shown is a copy in which the cells of first..last get their display glyphs, scanning from the
  // last column back.
  QString shown = text;
  bool hasTabs = false;
  for (int column = last; column >= first; --column) {
    const int index = column - columnsBefore;
    // The index counts from 1 into text. Columns outside the text are skipped.
    if (index < 1 || index > shown.size()) continue;
    QChar& c = shown[index - 1];
    if (c == u' ' && specialCharsVisible_) {
      c = kSpaceGlyph;
    } else if (c == u'\0') {
      c = kNulGlyph;
    } else if (c == u'\t') {
      // A tab is drawn as a space. The » glyphs are added afterwards, but only while special
      // characters are visible.
      c = u' ';
      hasTabs = hasTabs || specialCharsVisible_;
    }
  }
  if (last < first || rp.tokenRect.Empty()) return;
  const int cell = charCellWidth_;
  int x = ColumnX(first, TextOriginX(), cell);
  int index = first - columnsBefore;
  int count = 0;
  if (index <= shown.size()) {
    // A piece starting on a trail position steps back one column so its lead unit is drawn too.
    if (index > 1 && IsTrailByte(shown, index)) {
      --index;
      x -= cell;
    }
    // The count stops at the text's end or at the last column, whichever comes first. For example,
    // size 10, index 3 and a last index of 6 give 4.
    count = qMax(0, qMin(int(shown.size()) - index + 1, (last - columnsBefore) - index + 1));
  }
  textDrawer_->SpacedTextOut(x, rp.tokenRect.top, true, rp.tokenRect.ToQRect(),
                             count > 0 ? QStringView(shown).mid(index - 1, count) : QStringView());
  if (hasTabs && count > 0) {
    // One "»" centred in each run of tab cells.
    QString tabs = text;
    for (int i = 1; i < index; ++i)
      if (tabs[i - 1] == u'\t') tabs[i - 1] = u' ';
    const int lastIndex = index + count - 1;
    // Each tab found starts a run. Its cells are blanked afterwards, so the next search finds the
    // next run.
    for (qsizetype found = tabs.indexOf(u'\t', index - 1); found >= 0 && found + 1 <= lastIndex;
         found = tabs.indexOf(u'\t', found)) {
      const int runStart = int(found) + 1;
      int width = 1;
      // The run widens until it reaches a tab stop, up to tabWidth_ cells. For example, with tab
      // width 4, a tab at column 2 fills columns 2..4, giving a width of 3.
      while ((runStart + columnsBefore + width - 1) % tabWidth_ != 0 && width < tabWidth_)
        ++width;
      // The glyph is centred in the run. In the width-3 example, it starts at ColumnX(2) plus one
      // cell, which is the middle cell, column 3.
      const int glyphX =
          ColumnX(columnsBefore + runStart + width / 2 - 1, TextOriginX(), cell) + (width % 2 ? cell : cell / 2);
      textDrawer_->SpacedTextOut(glyphX, rp.tokenRect.top, false, rp.tokenRect.ToQRect(), QStringView(&kTabGlyph, 1));
      for (int i = 0; i < width && found + i < tabs.size(); ++i)
        tabs[found + i] = u' ';
    }
  }
  // The next piece starts where this one ended.
  rp.tokenRect.left = rp.tokenRect.right;
}
