// The selection: its ends, its mode and the queries on it.
#include "console/editor/CodeEditPrivate.h"
#include <algorithm>

// Whichever end comes first in buffer order, so the anchor may be either end; SelectionLast
// returns the other.
TBufferCoord TCustomCodeEdit::SelectionFirst() const {
  return selectionActiveEnd_ < selectionAnchor_ ? selectionActiveEnd_ : selectionAnchor_;
}

TBufferCoord TCustomCodeEdit::SelectionLast() const {
  return selectionActiveEnd_ < selectionAnchor_ ? selectionAnchor_ : selectionActiveEnd_;
}

// The ends differ in their character, or they lie on different lines outside column mode. A column
// block whose two ends share a character index has no width, so it counts as empty even when it
// spans several lines.
bool TCustomCodeEdit::HasSelection() const {
  return selectionAnchor_.Char != selectionActiveEnd_.Char ||
         (selectionAnchor_.Line != selectionActiveEnd_.Line && currentSelectionMode_ != smColumn);
}

bool TCustomCodeEdit::SelectionSpansLines() const {
  return selectionAnchor_.Line != selectionActiveEnd_.Line && currentSelectionMode_ != smColumn;
}

// The first end is at or before the line start, and the last end lies past the length of the
// caret's line. That is the caret line, not the last selected line.
bool TCustomCodeEdit::SelectionIsWholeLines() const {
  return SelectionFirst().Char <= 1 && CaretLineText().size() < SelectionLast().Char && HasSelection();
}

bool TCustomCodeEdit::IsInSelection(const TBufferCoord& position) const {
  const TBufferCoord first = SelectionFirst();
  const TBufferCoord last = SelectionLast();
  if (position.Line < first.Line || position.Line > last.Line || first == last) return false;
  switch (currentSelectionMode_) {
  case smLine:
    return true;
  case smColumn: {
    const int lo = qMin(first.Char, last.Char), hi = qMax(first.Char, last.Char);
    return lo <= position.Char && position.Char < hi;
  }
  case smNormal:
    if (position.Line == first.Line && position.Char < first.Char) return false;
    if (position.Line < last.Line) return true;
    return position.Char < last.Char;
  }
  return false;
}

// The line is clamped to 1..Count and the char to at least 1. With past-end scrolling and no wrap
// plugin, the char is also capped at the caret limit. A stream end cannot pass the line end: on
// "abc", char 9 becomes 4. Last of all, the char steps off the second unit of a pair.
TBufferCoord TCustomCodeEdit::ClampedSelectionEnd(const TBufferCoord& position) const {
  TBufferCoord p = position;
  p.Line = qMax(1, qMin(p.Line, lines_->Count()));
  p.Char = qMax(1, p.Char);
  if (HasOption(eoScrollPastEol) && !wrapPlugin_) p.Char = qMin(p.Char, CaretCharLimit(p.Line));
  // After the clamp, the line can exceed Count only when the buffer has no lines.
  if (currentSelectionMode_ == smNormal)
    p.Char = p.Line > lines_->Count() ? 1 : qMin(p.Char, int(lines_->Get(p.Line - 1).size()) + 1);
  if (IsTrailByte(lines_->Get(p.Line - 1), p.Char)) --p.Char;
  return p;
}

// Both ends collapse onto the clamped position. If a selection existed, every line touched by its
// old span or the new point is repainted and the status is always notified; otherwise it is
// notified only when an end moved.
void TCustomCodeEdit::SetSelectionAnchor(const TBufferCoord& position) {
  SetCurrentSelectionMode(selectionMode_);
  const TBufferCoord p = ClampedSelectionEnd(position);
  if (HasSelection()) {
    InvalidateLineRange(std::min({p.Line, selectionAnchor_.Line, selectionActiveEnd_.Line}),
                        std::max({p.Line, selectionAnchor_.Line, selectionActiveEnd_.Line}));
    selectionAnchor_ = selectionActiveEnd_ = p;
    NotifyStatusChange(stcSelection);
  } else {
    const bool changed = selectionAnchor_ != p || selectionActiveEnd_ != p;
    selectionAnchor_ = selectionActiveEnd_ = p;
    if (changed) NotifyStatusChange(stcSelection);
  }
}

// Only the active end moves; the anchor stays put. The trail-byte step is repeated here, and each
// step gets its own check for no change.
void TCustomCodeEdit::SetSelectionActiveEnd(const TBufferCoord& position) {
  SetCurrentSelectionMode(selectionMode_);
  if (HasOption(eoNoSelection)) return;
  TBufferCoord p = ClampedSelectionEnd(position);
  if (p == selectionActiveEnd_) return;
  if (IsTrailByte(lines_->Get(p.Line - 1), p.Char)) --p.Char;
  if (p == selectionActiveEnd_) return;
  const TBufferCoord old = selectionActiveEnd_;
  if (currentSelectionMode_ != smColumn || p.Char == old.Char) {
    selectionActiveEnd_ = p;
    // A column block whose anchor has the same char as the new end has no width, so there is
    // nothing to repaint.
    if (!(currentSelectionMode_ == smColumn && selectionAnchor_.Char == p.Char))
      InvalidateLineRange(qMin(old.Line, p.Line), qMax(old.Line, p.Line));
  } else {
    // Changing a column block's char changes its width on every line, anchor's line included, so
    // the whole span is repainted.
    InvalidateLineRange(std::min({old.Line, p.Line, selectionAnchor_.Line}),
                        std::max({old.Line, p.Line, selectionAnchor_.Line}));
    selectionActiveEnd_ = p;
  }
  NotifyStatusChange(stcSelection);
}

void TCustomCodeEdit::SetCurrentSelectionMode(TCodeSelectionMode mode) {
  if (mode == currentSelectionMode_) return;
  // Repainting before and after the switch covers both the old shape and the new one.
  if (HasSelection()) InvalidateSelectionLines();
  currentSelectionMode_ = mode;
  // A stream selection ends within its lines (a column block may reach past them).
  if (mode == smNormal) {
    selectionAnchor_ = ClampedSelectionEnd(selectionAnchor_);
    selectionActiveEnd_ = ClampedSelectionEnd(selectionActiveEnd_);
  }
  if (HasSelection()) InvalidateSelectionLines();
  NotifyStatusChange(stcSelection);
}

void TCustomCodeEdit::PlaceCaretAndSelection(const TBufferCoord& caret, const TBufferCoord& anchor,
                                             const TBufferCoord& activeEnd) {
  TCodeEditPaintLock lock(*this);
  // The ends are placed (and clipped) in the mode in force, which stays.
  const TCodeSelectionMode defaultMode = std::exchange(selectionMode_, currentSelectionMode_);
  // The caret is placed first. The anchor then collapses both ends onto itself, and the active end
  // opens the selection from there.
  MoveCaretTo(caret);
  SetSelectionAnchor(anchor);
  SetSelectionActiveEnd(activeEnd);
  selectionMode_ = defaultMode;
}
