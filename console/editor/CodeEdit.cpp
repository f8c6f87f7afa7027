// The control's model and lifecycle: construction, the font and the character
// cell, coordinates, the paint lock and status changes, buffer notifications.
#include "console/editor/CodeEdit.h"
#include "console/editor/CodeEditInternalImage.h"
#include "console/editor/CodeEditPrivate.h"
#include "console/editor/CodeTextDrawer.h"
#include "console/editor/text/CodeEditHighlighter.h"
#include <QtGui/QFontInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <cmath>

TCustomCodeEdit::TCustomCodeEdit(QWidget* parent)
    : QAbstractScrollArea(parent), ownBuffer_(std::make_unique<TCodeEditStringList>()),
      ownUndoList_(std::make_unique<TCodeEditUndoList>()), ownRedoList_(std::make_unique<TCodeEditUndoList>()),
      bookMarkOptions_(this), keystrokes_(this), wordWrapGlyph_(QStringLiteral("CodeEditWrapped"), clLime) {
  // lines_ must point at the owned buffer before WireBuffer, which hooks the callbacks of whatever
  // lines_ points at.
  lines_ = ownBuffer_.get();
  WireBuffer();
  // Both lists report each added item to UndoListItemAdded, which gets the sending list to tell
  // undo from redo.
  for (TCodeEditUndoList* list : {ownUndoList_.get(), ownRedoList_.get()})
    list->OnItemAdded = [this](TCodeEditUndoList* sender) { UndoListItemAdded(sender); };
  activeUndoList_ = ownUndoList_.get();
  activeRedoList_ = ownRedoList_.get();

  selectedColor_.OnChange = [this](TCodeSelectedColor*) { InvalidateSelectionLines(); };
  bookMarkOptions_.OnChange = [this](TCodeBookMarkOpt*) { InvalidateGutterRange(-1, -1); };
  bookMarkOptions_.OnImagesDestroyed = [this] { InvalidateGutterRange(-1, -1); };
  gutter_.OnChange = [this](TCodeGutter*) { GutterSettingsChanged(); };
  // The width is stored directly rather than through SetGutterPixelWidth, whose view recomputation
  // needs the control to be constructed.
  gutterPixelWidth_ = gutter_.Width();
  wordWrapGlyph_.OnChange = [this](TCodeGlyph*) { InvalidateGutterRange(-1, -1); };
  marks_.OnChange = [this](TCodeEditMarkList*) { InvalidateGutterRange(-1, -1); };

  // Painting covers every pixel: the background is never erased on its own.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setAttribute(Qt::WA_InputMethodEnabled);
  setAttribute(Qt::WA_InputMethodEnabled);
  resize(200, 150);
  setFocusPolicy(Qt::StrongFocus);
  ShowBorder();
  // The FontChange event that QWidget::setFont sends below arrives while constructed_ is still
  // false, so it is ignored; the cell is measured once, by the explicit ApplyFontChange at the
  // end.
  substituteFont_ = QFont(QStringLiteral("Courier New"), 10);
  textDrawer_ = std::make_unique<TheTextDrawer>(fsBold, substituteFont_);
  QWidget::setFont(substituteFont_);
  keystrokes_.LoadDefaultBindings();

  autoScrollTimer_.setInterval(100);
  connect(&autoScrollTimer_, &QTimer::timeout, this, &TCustomCodeEdit::AutoScrollTick);
  viewport()->setMouseTracking(true);
  for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    connect(bar, &QScrollBar::actionTriggered, this,
            [this, orientation](int action) { OnScrollBarAction(orientation, action); });
    connect(bar, &QScrollBar::sliderReleased, this, [this, orientation] { OnScrollBarReleased(orientation); });
  }
  // Half the platform's flash time, so one on-and-off cycle lasts the whole flash time (1000 ms
  // gives 500 ms ticks); at least 1 ms, so a zero flash time still gives a usable interval.
  caretBlinkTimer_.setInterval(qMax(1, QApplication::cursorFlashTime() / 2));
  connect(&caretBlinkTimer_, &QTimer::timeout, this, &TCustomCodeEdit::BlinkCaret);
  // Rows and columns count from 1, so an empty view's ranges hold only 1.
  horizontalScrollBar()->setRange(1, 1);
  verticalScrollBar()->setRange(1, 1);
  // From here on, font changes, buffer changes, gutter resizes and paint-lock ends recompute the
  // view; before this they only store their values.
  constructed_ = true;
  ApplyDropAcceptance();
  ApplyFontChange();
}

TCustomCodeEdit::~TCustomCodeEdit() {
  // Unhooks from the highlighter so that a later change of its attributes does not call back into
  // this destroyed control.
  if (highlighter_) highlighter_->UnhookChange(this);
}

void TCustomCodeEdit::WireBuffer() {
  lines_->OnChanging = [this](TCodeEditStringList*) { BufferChanging(); };
  lines_->OnChanged = [this](TCodeEditStringList*) { BufferChanged(); };
  lines_->OnLinesCleared = [this](TCodeEditStringList*) { BufferCleared(); };
  lines_->OnLinesDeleted = [this](TCodeEditStringList*, int i, int n) { BufferLinesDeleted(i, n); };
  lines_->OnLinesInserted = [this](TCodeEditStringList*, int i, int n) { BufferLinesInserted(i, n); };
  lines_->OnLinesReplaced = [this](TCodeEditStringList*, int i, int n) { BufferLinesReplaced(i, n); };
}

void TCustomCodeEdit::SetStateFlag(TCodeEditorStateFlag flag, bool on) {
  // Sets or clears only the given bit, leaving the other state flags as they are.
  stateFlags_ = on ? (stateFlags_ | flag) : (stateFlags_ & ~flag);
}

// --- text

void TCustomCodeEdit::SetLines(const QStringList& lines) {
  // The clear and the adds are bracketed as one update of the buffer.
  lines_->BeginUpdate();
  lines_->Clear();
  lines_->AddStrings(lines);
  lines_->EndUpdate();
}

QString TCustomCodeEdit::Text() const { return lines_->Text(); }

void TCustomCodeEdit::SetText(const QString& text) { lines_->SetText(text); }

// caretLine_ counts from 1; the buffer indexes from 0.
QString TCustomCodeEdit::CaretLineText() const { return lines_->Get(caretLine_ - 1); }

void TCustomCodeEdit::SetCaretLineText(const QString& text) {
  if (caretLine_ >= 1 && caretLine_ <= qMax(1, lines_->Count())) lines_->Put(caretLine_ - 1, text);
}

// --- font and cell

void TCustomCodeEdit::SetFont(const QFont& font) {
  // A fixed-pitch font is used as given; otherwise a copy is forced to fixed pitch with a
  // monospace hint, and if the system still resolves it to a proportional face, the family falls
  // back to Courier New. Either setFont triggers changeEvent, which remeasures the cell.
  if (QFontInfo(font).fixedPitch()) {
    QWidget::setFont(font);
  } else {
    substituteFont_ = font;
    substituteFont_.setFixedPitch(true);
    substituteFont_.setStyleHint(QFont::Monospace);
    if (!QFontInfo(substituteFont_).fixedPitch()) substituteFont_.setFamily(QStringLiteral("Courier New"));
    QWidget::setFont(substituteFont_);
  }
  // The line-number gutter's width depends on the font, so it is refitted.
  if (gutter_.ShowLineNumbers()) GutterSettingsChanged();
}

void TCustomCodeEdit::SetFontColor(TColor color) {
  if (color == fontColor_) return;
  fontColor_ = color;
  viewport()->update();
}

void TCustomCodeEdit::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // Every font change after construction remeasures the cell and recomputes the visible rows and
  // columns.
  if (event->type() == QEvent::FontChange && constructed_) ApplyFontChange();
}

void TCustomCodeEdit::ApplyFontChange() {
  MeasureCharCell();
  RecomputeViewSize(true);
}

void TCustomCodeEdit::MeasureCharCell() {
  // The style combinations the text can take: bold and italic, which change
  // the cell; underline and strike-out do not.
  bool used[4] = {};
  // Indexes used by the style's bold and italic bits, so fsBold and fsItalic must lie within 0..3;
  // with no highlighter attributes, only the font's own style counts.
  if (highlighter_ && highlighter_->AttributeCount() > 0) {
    for (int i = 0; i < highlighter_->AttributeCount(); ++i)
      used[highlighter_->AttributeAt(i)->Style() & (fsBold | fsItalic)] = true;
  } else {
    used[(font().bold() ? fsBold : 0) | (font().italic() ? fsItalic : 0)] = true;
  }
  rowHeight_ = 0;
  charCellWidth_ = 0;
  textDrawer_->SetBaseFont(font());
  TFontStyles widest = 0;
  // The cell is the tallest height and the widest width over every used style: regular width 8 and
  // bold width 9 give a 9-pixel cell, and the drawer keeps bold as its base style.
  for (TFontStyles style = 0; style < 4; ++style) {
    if (!used[style]) continue;
    textDrawer_->SetBaseStyle(style);
    rowHeight_ = qMax(rowHeight_, textDrawer_->CharHeight());
    if (textDrawer_->CharWidth() > charCellWidth_) {
      charCellWidth_ = textDrawer_->CharWidth();
      widest = style;
    }
  }
  // The drawer writes in the cell the caret and the mouse count with.
  textDrawer_->SetBaseStyle(widest);
  // Extra spacing is added once, after the maximum is taken.
  rowHeight_ += extraLineSpacing_;
}

void TCustomCodeEdit::RecomputeViewSize(bool fontChanged) {
  // Returning while the cell width is 0 avoids dividing by it.
  if (!constructed_ || charCellWidth_ == 0) return;
  // Two pixels are left between the gutter and the text: width 500, gutter 40 and cell 8 give (500
  // - 40 - 2) / 8 = 57 columns.
  visibleColumns_ = qMax(viewport()->width() - gutterPixelWidth_ - 2, 0) / charCellWidth_;
  visibleRows_ = rowHeight_ > 0 ? viewport()->height() / rowHeight_ : 0;
  if (wrapPlugin_) {
    wrapPlugin_->ViewWidthChanged();
    viewport()->update();
  }
  // The caret is recreated at the new cell size, which makes any pending caret update redundant.
  if (fontChanged) {
    if (gutter_.ShowLineNumbers())
      GutterSettingsChanged();
    else
      UpdateScrollBarState();
    CreateEditorCaret();
    SetStateFlag(esCaretPending, false);
    viewport()->update();
  } else {
    UpdateScrollBarState();
  }
  SetStateFlag(esScrollBarsPending, false);
  // Without scroll past the end, scrolling to the current left column and top row clamps them into
  // the new view size.
  if (!HasOption(eoScrollPastEol)) ScrollToColumn(leftColumn_);
  if (!HasOption(eoScrollPastEof)) ScrollToRow(topRow_);
}

void TCustomCodeEdit::SetGutterPixelWidth(int width) {
  // A negative width counts as 0; before construction the width is only stored.
  width = qMax(0, width);
  if (width == gutterPixelWidth_) return;
  gutterPixelWidth_ = width;
  if (!constructed_) return;
  if (charCellWidth_ > 0) visibleColumns_ = qMax(viewport()->width() - gutterPixelWidth_ - 2, 0) / charCellWidth_;
  if (wrapPlugin_) wrapPlugin_->ViewWidthChanged();
  UpdateScrollBarState();
  viewport()->update();
}

// --- coordinates

TScreenCoord TCustomCodeEdit::ToScreenCoord(const TBufferCoord& position) const {
  int column = position.Char;
  // A line without a tab has a column per character, however long it is.
  if (position.Line >= 1 && position.Line <= lines_->Count() && lines_->LineHasTabs(position.Line - 1))
    column = CharIndexToColumn(position.Char, tabWidth_, lines_->Get(position.Line - 1));
  if (wrapPlugin_) return wrapPlugin_->BufferToScreen({column, position.Line});
  return {column, position.Line};
}

TBufferCoord TCustomCodeEdit::ToBufferCoord(const TScreenCoord& position) const {
  const TBufferCoord unwrapped =
      wrapPlugin_ ? wrapPlugin_->ScreenToBuffer(position) : TBufferCoord{position.Column, position.Row};
  // Lines outside the buffer are returned unconverted.
  if (unwrapped.Line < 1 || unwrapped.Line > lines_->Count()) return unwrapped;
  const QString text = lines_->Get(unwrapped.Line - 1);
  int cells = 0;
  int index = 0;
  if (!lines_->LineHasTabs(unwrapped.Line - 1)) cells = index = unwrapped.Char;
  // Walks characters until their cells reach the column; a tab advances to the next multiple of
  // tabWidth_. With tab width 4 and "\tab", columns 1 to 4 give Char 1 and column 5 gives Char 2;
  // past the text each cell counts as one character.
  while (cells < unwrapped.Char) {
    cells += index < text.size() && text[index] == u'\t' ? tabWidth_ - cells % tabWidth_ : 1;
    ++index;
  }
  // A position landing on a trail unit is moved past it, so the result never splits a character.
  if (IsTrailByte(text, index)) ++index;
  return {index, unwrapped.Line};
}

int TCustomCodeEdit::RowCount() const {
  if (!wrapPlugin_) return lines_->Count();
  // An empty buffer has no rows whatever the wrap plugin reports.
  return lines_->Count() == 0 ? 0 : wrapPlugin_->RowCount();
}

int TCustomCodeEdit::RowOfLine(int line) const {
  return wrapPlugin_ ? wrapPlugin_->BufferToScreen({1, line}).Row : line;
}

int TCustomCodeEdit::LineOfRow(int row) const { return wrapPlugin_ ? wrapPlugin_->ScreenToBuffer({1, row}).Line : row; }

QPoint TCustomCodeEdit::ScreenCoordToPixel(const TScreenCoord& position) const {
  return {(position.Column - 1) * charCellWidth_ + TextOriginX(), (position.Row - topRow_) * rowHeight_};
}

TScreenCoord TCustomCodeEdit::PixelToScreenCoord(int x, int y) const {
  // Integer division truncates: gutter 40, cell 8, leftColumn_ 1 and x 59 give 1 + 17 / 8 = column
  // 3; both results are at least 1, and a zero cell or row height is divided as 1.
  const int column = leftColumn_ + (x - gutterPixelWidth_ - 2) / qMax(1, charCellWidth_);
  const int row = topRow_ + y / qMax(1, rowHeight_);
  return {qMax(1, column), qMax(1, row)};
}

TScreenCoord TCustomCodeEdit::PixelToNearestScreenCoord(int x, int y) const {
  // Rounds to the nearest cell boundary, so a click on a character's right half lands after it: x
  // 47 gives 5 / 8, rounded to 1, which is column 2.
  const int column =
      leftColumn_ + int(std::nearbyint(double(x - gutterPixelWidth_ - 2) / double(qMax(1, charCellWidth_))));
  // A y below the last whole visible row is pulled back onto that row.
  if (y >= visibleRows_ * rowHeight_) y = qMax(visibleRows_ * rowHeight_ - 1, 0);
  const int row = topRow_ + y / qMax(1, rowHeight_);
  return {qMax(1, column), qMax(1, row)};
}

// --- paint lock and status

void TCustomCodeEdit::EndPaintLock() {
  Q_ASSERT(paintLockDepth_ >= 1);
  // Paint locks nest; only the outermost end applies the pending scroll-bar, caret and status
  // work.
  if (--paintLockDepth_ > 0 || !constructed_) return;
  if (StateFlag(esScrollBarsPending)) UpdateScrollBarState();
  if (wrapPlugin_ && (pendingStatusChanges_ & (stcCaretChar | stcCaretLine))) {
    const TScreenCoord caret = CaretScreenPos();
    // With wrapping, a caret beyond the last visible column either drops its row-end state or,
    // after a line move, is placed at the character under the column just past the view and
    // remembered as the wanted column.
    if (visibleColumns_ > 0 && caret.Column > visibleColumns_ + 1) {
      if (caretAtRowEnd_) {
        caretAtRowEnd_ = false;
      } else if (pendingStatusChanges_ & stcCaretLine) {
        caretChar_ = ToBufferCoord({visibleColumns_ + 1, caret.Row}).Char;
        pendingStatusChanges_ |= stcCaretChar;
        RememberCaretColumn();
      }
      SetStateFlag(esCaretPending, true);
    }
  }
  if (StateFlag(esCaretPending)) UpdateCaretPosition();
  if (pendingStatusChanges_ != 0) FireStatusChange();
}

void TCustomCodeEdit::NotifyStatusChange(TCodeStatusChanges changes) {
  pendingStatusChanges_ |= changes;
  // Changes accumulate in pendingStatusChanges_; inside a paint lock they are fired together by
  // EndPaintLock.
  if (paintLockDepth_ == 0) FireStatusChange();
}

void TCustomCodeEdit::FireStatusChange() {
  if (!OnStatusChange) return;
  const TCodeStatusChanges changes = pendingStatusChanges_;
  // Pending changes are cleared before the handler runs, so changes it reports are kept for the
  // next firing; with no handler they stay pending.
  pendingStatusChanges_ = 0;
  OnStatusChange(this, changes);
}

void TCustomCodeEdit::FireChange() {
  if (OnChange) OnChange(this);
}

// --- buffer notifications

void TCustomCodeEdit::BufferChanging() { SetStateFlag(esLinesChanging, true); }

void TCustomCodeEdit::BufferChanged() {
  SetStateFlag(esLinesChanging, false);
  if (!constructed_) return;
  UpdateScrollBarState();
  // The selection mode is saved and restored around collapsing the selection onto the caret.
  const TCodeSelectionMode mode = currentSelectionMode_;
  SetSelectionAnchor(CaretPos());
  currentSelectionMode_ = mode;
  // Regions marked dirty during the change are repainted once, then forgotten.
  if (!dirtyRect_.isEmpty()) InvalidatePixels(dirtyRect_);
  dirtyRect_ = QRect();
  if (gutter_.ShowLineNumbers() && gutter_.AutoSize()) gutter_.FitDigitsToLineCount(lines_->Count());
  if (!HasOption(eoScrollPastEof)) ScrollToRow(topRow_);
}
