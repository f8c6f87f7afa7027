// Commands: keys to commands, the pipeline every command passes, the built-in
// commands, and the navigation ones in full (caret moves by character, word,
// line and page, scrolling, word selection, brackets, bookmarks, offsets).
#include "console/editor/CodeEditPrivate.h"
#include "console/editor/text/CodeEditHighlighter.h"
#include <QtCore/QScopeGuard>
#include <climits>

namespace {

// Opening and closing brackets; an even index opens, index ^ 1 is its partner.
constexpr char16_t kBrackets[] = {u'(', u')', u'[', u']', u'{', u'}', u'<', u'>'};

// Takes a 1-based index and is true only when the character there is the high (leading) half of a
// surrogate pair. Indexes below 1 or past the end give false, so callers may pass a caret column
// at the line end.
bool IsLeadAt(QStringView text, int index) {
  return index >= 1 && index <= text.size() && text[index - 1].isHighSurrogate();
}

} // namespace

// --- keys and the pipeline

TCodeEditorCommand TCustomCodeEdit::KeyToCommand(quint16 key, TShiftState shift) {
  // A pending first key is tried as a chord before the key is looked up alone, so a two-key
  // binding wins over a single-key one. A negative result means no binding matched.
  int found = keystrokes_.FindChordKey(pendingChordKey_, pendingChordShift_, key, shift);
  if (found < 0) found = keystrokes_.FindSingleKey(key, shift);
  const TCodeEditorCommand command = found >= 0 ? keystrokes_.Items(found).Command() : ecNone;
  // A key without a command may be the first of a two-key binding.
  if (command == ecNone && key >= 30 && key <= 145) {
    pendingChordKey_ = key;
    pendingChordShift_ = shift;
  } else {
    pendingChordKey_ = 0;
    pendingChordShift_ = 0;
  }
  return command;
}

int TCustomCodeEdit::AddCommandHook(TCommandHook hook, void* handlerData) {
  // The id is pre-incremented before it is stored, so each call returns an id larger than the
  // previous one. That id is the only handle RemoveCommandHook accepts.
  commandHooks_.push_back({++lastCommandHookId_, std::move(hook), handlerData});
  return lastCommandHookId_;
}

void TCustomCodeEdit::RemoveCommandHook(int id) {
  // Removes every entry with this id; an id that was never issued, or was already removed, changes
  // nothing.
  std::erase_if(commandHooks_, [id](const CommandHookEntry& e) { return e.id == id; });
}

void TCustomCodeEdit::ProcessCommand(TCodeEditorCommand command, QChar ch, const void* data) {
  // The handler gets the command and character by reference and may rewrite them, or set the
  // command to ecNone to stop the built-in run and every hook.
  FireProcessCommand(command, ch, data);
  if (command != ecNone) {
    RunCommandHooks(false, command, ch, data);
    // Each stage checks ecNone again, because a hook that reports the command handled clears it.
    // Commands at or above ecUserFirst never reach the built-in switch; only hooks and handlers
    // see them.
    if (command != ecNone && command < ecUserFirst) RunCommand(command, ch, data);
    if (command != ecNone) RunCommandHooks(true, command, ch, data);
  }
  // Runs for every command, even one that was cleared along the way, and then receives ecNone.
  FireCommandProcessed(command, ch, data);
}

void TCustomCodeEdit::FireProcessCommand(TCodeEditorCommand& command, QChar& ch, const void* data) {
  // Commands from ecUserFirst upward go to OnProcessUserCommand and all others go to
  // OnProcessCommand; only one of the two is called.
  const TProcessCommandEvent& handler = command >= ecUserFirst ? OnProcessUserCommand : OnProcessCommand;
  if (handler) handler(this, command, ch, data);
}

void TCustomCodeEdit::FireCommandProcessed(TCodeEditorCommand command, QChar ch, const void* data) {
  if (OnCommandProcessed) OnCommandProcessed(this, command, ch, data);
}

void TCustomCodeEdit::RunCommandHooks(bool afterProcessing, TCodeEditorCommand& command, QChar& ch, const void* data) {
  bool handled = false;
  // Iterates over a copy, so a hook that adds or removes hooks while it runs does not invalidate
  // the loop. Hooks it adds are not called for this command.
  const std::vector<CommandHookEntry> hooks = commandHooks_;
  for (const CommandHookEntry& entry : hooks)
    entry.hook(this, afterProcessing, handled, command, ch, data, entry.data);
  // The handled flag is shared by all hooks, so each hook sees what earlier hooks set, and every
  // hook still runs. The command is cleared only after the last one.
  if (handled) command = ecNone;
}

void TCustomCodeEdit::RunCommand(TCodeEditorCommand command, QChar ch, const void* data) {
  TCodeEditPaintLock lock(*this);
  // Selecting commands sit ecSelection above their plain movements. Subtracting that offset lets
  // one case handle both forms, for example ecSelLeft becomes ecLeft with extend set.
  const bool extend = command >= ecSelLeft && command <= ecSelGotoXY;
  const TCodeEditorCommand movement = extend ? TCodeEditorCommand(command - ecSelection) : command;
  // Only editing commands check this flag; moves, selection, copy, scrolling and mode changes
  // still run in a read-only editor.
  const bool writable = !readOnly_;
  switch (movement) {
  case ecLeft:
  case ecRight:
    StepCaretHorizontally(movement == ecLeft ? -1 : 1, extend);
    return;
  case ecUp:
  case ecDown:
    StepCaretVertically(movement == ecUp ? -1 : 1, extend);
    viewport()->update();
    return;
  case ecWordLeft:
    MoveCaretExtending(CaretPos(), PrevWordFromCaret(), extend);
    return;
  case ecWordRight:
    MoveCaretExtending(CaretPos(), NextWordFromCaret(), extend);
    return;
  case ecLineStart:
    GoLineStart(extend);
    return;
  case ecLineEnd:
    GoLineEnd(extend);
    return;
  case ecPageUp:
  case ecPageDown:
    MovePage(movement == ecPageUp ? -1 : 1, extend);
    viewport()->update();
    return;
  case ecPageLeft:
  case ecPageRight:
    StepCaretHorizontally(movement == ecPageLeft ? -visibleColumns_ : visibleColumns_, extend);
    return;
  case ecPageTop:
  case ecPageBottom: {
    // Keeps the caret's display column and moves to the first or the last visible row.
    const int row = movement == ecPageTop ? topRow_ : topRow_ + visibleRows_ - 1;
    MoveCaretExtending(CaretPos(), ToBufferCoord({CaretColumn(), row}), extend);
    viewport()->update();
    return;
  }
  case ecEditorTop:
    MoveCaretExtending(CaretPos(), {1, 1}, extend);
    viewport()->update();
    return;
  case ecEditorBottom: {
    const int count = lines_->Count();
    // The position after the last character of the last line, or {1, 1} when the buffer has no
    // lines.
    const TBufferCoord end =
        count == 0 ? TBufferCoord{1, 1} : TBufferCoord{int(lines_->Get(count - 1).size()) + 1, count};
    MoveCaretExtending(CaretPos(), end, extend);
    viewport()->update();
    return;
  }
  case ecGotoXY:
    // The target must come as a TBufferCoord in data; without it nothing happens. DropSelection
    // sends ecSelGotoXY this way.
    if (data) {
      MoveCaretExtending(CaretPos(), *static_cast<const TBufferCoord*>(data), extend);
      viewport()->update();
    }
    return;
  default:
    break;
  }
  switch (command) {
  case ecSelWord:
    SelectWordAtCaret();
    break;
  case ecSelectAll:
    SelectAllText();
    break;
  case ecScrollUp:
  case ecScrollDown:
    ScrollOneRow(command == ecScrollUp ? -1 : 1);
    break;
  case ecScrollLeft:
  case ecScrollRight:
    ScrollToColumn(leftColumn_ + (command == ecScrollLeft ? -1 : 1));
    viewport()->update();
    break;
  case ecInsertMode:
  case ecOverwriteMode:
  case ecToggleMode:
    // Insert mode results from ecInsertMode, or from ecToggleMode while overwriting; every other
    // case selects overwrite.
    SetInsertMode(command == ecInsertMode || (command == ecToggleMode && !insertMode_));
    break;
  case ecNormalSelect:
    SetSelectionMode(smNormal);
    break;
  case ecColumnSelect:
    SetSelectionMode(smColumn);
    break;
  case ecLineSelect:
    SetSelectionMode(smLine);
    break;
  case ecMatchBracket:
    JumpToMatchingBracket();
    break;
  case ecCopy:
    CopySelection();
    break;
  case ecCut:
    if (writable && HasSelection()) CutSelection();
    break;
  case ecPaste:
    if (writable) PasteClipboard();
    break;
  case ecContextHelp:
    if (OnContextHelp) OnContextHelp(this, WordAtCaret());
    break;
  case ecChar:
    if (writable) TypeChar(ch);
    break;
  case ecImeStr:
    if (writable && data) InsertImeString(*static_cast<const QString*>(data));
    break;
  case ecDeleteLastChar:
    if (writable) DeleteLastChar();
    break;
  case ecDeleteChar:
    if (writable) DeleteChar();
    break;
  case ecDeleteWord:
  case ecDeleteEOL:
    if (writable) DeleteWordOrLineEnd(command);
    break;
  case ecDeleteLastWord:
  case ecDeleteBOL:
    if (writable) DeleteLastWordOrLineStart(command);
    break;
  case ecDeleteLine:
    if (writable) DeleteLine();
    break;
  case ecClearAll:
    if (writable) ClearAllText();
    break;
  case ecLineBreak:
  case ecInsertLine:
    if (writable) LineBreak(command == ecLineBreak);
    break;
  case ecUndo:
    if (writable) Undo();
    break;
  case ecRedo:
    if (writable) Redo();
    break;
  case ecTab:
    if (writable) InsertTab();
    break;
  case ecShiftTab:
    if (writable) RemoveTab();
    break;
  case ecBlockIndent:
    if (writable) IndentBlock();
    break;
  case ecBlockUnindent:
    if (writable) UnindentBlock();
    break;
  case ecUpperCase:
  case ecLowerCase:
  case ecToggleCase:
  case ecTitleCase:
  case ecUpperCaseBlock:
  case ecLowerCaseBlock:
  case ecToggleCaseBlock:
    if (writable) ChangeCase(command);
    break;
  default:
    // The distance from ecGotoMarker0 or ecSetMarker0 gives the slot 0 to 9, and these commands do
    // nothing unless bookmark keys are enabled.
    if (command >= ecGotoMarker0 && command <= ecGotoMarker9 && bookMarkOptions_.EnableKeys())
      GotoBookmark(command - ecGotoMarker0);
    else if (command >= ecSetMarker0 && command <= ecSetMarker9 && bookMarkOptions_.EnableKeys())
      ToggleBookmark(command - ecSetMarker0, data);
    break;
  }
}

// --- caret moves

void TCustomCodeEdit::MoveCaretExtending(const TBufferCoord& from, const TBufferCoord& to, bool extend) {
  // Typing before and after a move is undone separately.
  if (HasOption(eoGroupUndo) && activeUndoList_->HasItems()) activeUndoList_->AppendGroupBreak();
  TCodeEditPaintLock lock(*this);
  if (extend) {
    // Without a selection the anchor is set to the old caret position; with one it stays, so
    // repeated extending moves grow or shrink the same selection. A plain move collapses the
    // selection at the target.
    if (!HasSelection()) SetSelectionAnchor(from);
    SetSelectionActiveEnd(to);
  } else {
    SetSelectionAnchor(to);
  }
  MoveCaretTo(to);
}

void TCustomCodeEdit::StepCaretHorizontally(int delta, bool extend) {
  // With wrapping, the end of one display row and the start of the next are the same buffer
  // position. caretAtRowEnd_ alone decides where the caret is drawn, so these two steps change
  // only that flag.
  if (wrapPlugin_) {
    // The caret shown at a row's end and at the next row's start is one position.
    if (delta > 0 && caretAtRowEnd_) {
      caretAtRowEnd_ = false;
      SetStateFlag(esCaretPending, true);
      UpdateCaretPosition();
      return;
    }
    // Moving left from column 1 of a continuation row (caretChar_ > 1) shows the caret at the end
    // of the previous row, clamped to the visible width plus one.
    if (delta < 0 && !caretAtRowEnd_ && caretChar_ > 1 && CaretColumn() == 1) {
      caretAtRowEnd_ = true;
      const TScreenCoord shown = CaretScreenPos();
      if (shown.Column > visibleColumns_ + 1) MoveCaretToScreenCoord({visibleColumns_ + 1, shown.Row});
      SetStateFlag(esCaretPending, true);
      UpdateCaretPosition();
      return;
    }
  }
  const QString text = CaretLineText();
  const int length = int(text.size());
  const bool wrapAtLineEnds = !HasOption(eoScrollPastEol);
  TBufferCoord target = CaretPos();
  if (wrapAtLineEnds && delta == -1 && caretChar_ == 1 && caretLine_ > 1) {
    target = {int(lines_->Get(caretLine_ - 2).size()) + 1, caretLine_ - 1};
  } else if (wrapAtLineEnds && delta == 1 && caretChar_ > length && caretLine_ < lines_->Count()) {
    target = {1, caretLine_ + 1};
  } else {
    // The column is clamped to at least 1, and to length + 1 when moving right without scrolling
    // past the end. A target that IsTrailByte reports as a trail position moves one more step in
    // the direction of travel, so the caret never lands inside a pair.
    target.Char = qMax(1, caretChar_ + delta);
    if (wrapAtLineEnds && delta > 0) target.Char = qMin(target.Char, length + 1);
    if (target.Char > 1 && target.Char <= length && IsTrailByte(text, target.Char)) target.Char += delta > 0 ? 1 : -1;
  }
  MoveCaretExtending(CaretPos(), target, extend);
  // After a right move with wrapping, a caret that lands at column 1 of a later row of its line is
  // shown at the end of the row before it. A column past the visible width moves to the next row
  // instead.
  if (wrapPlugin_ && delta > 0) {
    const TScreenCoord at = ToScreenCoord(CaretPos());
    if (caretChar_ <= length && at.Column == 1 && at.Row != RowOfLine(caretLine_)) {
      caretAtRowEnd_ = true;
      RememberCaretColumn();
      SetStateFlag(esCaretPending, true);
      UpdateCaretPosition();
    } else if (at.Column > visibleColumns_ + 1) {
      MoveCaretToScreenCoord({1, at.Row + 1});
    }
  }
}

void TCustomCodeEdit::StepCaretVertically(int delta, bool extend) {
  const TScreenCoord from = CaretScreenPos();
  int row = from.Row + delta;
  // Moving down past the last line stops on the last display row, and moving up stops on row 1.
  // Row 1 is used for an empty buffer.
  if (delta > 0 && LineOfRow(row) > lines_->Count()) row = qMax(1, RowCount());
  if (row < 1) row = 1;
  const bool rowChanged = row != from.Row;
  // With eoKeepCaretX, a move to another row uses the remembered column rather than the current
  // one.
  const int column = rowChanged && HasOption(eoKeepCaretX) ? preferredColumn_ : from.Column;
  TBufferCoord target = ToBufferCoord({column, row});
  bool trailAdjusted = caretTrailAdjusted_;
  if (rowChanged) {
    // A column that an earlier step shortened to avoid a trail position gets that character back
    // before it is tested again. If the new spot is a trail position, the column is shortened
    // again and the fact is kept for the next step.
    if (caretTrailAdjusted_ && !HasOption(eoKeepCaretX)) ++target.Char;
    trailAdjusted = IsTrailByte(lines_->Get(target.Line - 1), target.Char);
    if (trailAdjusted) --target.Char;
  }
  // The remembered column is saved before the move and restored after it, so a run of vertical
  // steps keeps aiming at the same column.
  const int preferred = preferredColumn_;
  {
    TCodeEditPaintLock lock(*this);
    MoveCaretExtending(CaretPos(), target, extend);
    // A caret that ends on column 1 of a row other than the requested one is shown at the end of
    // the requested row.
    if (wrapPlugin_) caretAtRowEnd_ = ToScreenCoord(CaretPos()).Column == 1 && ToScreenCoord(CaretPos()).Row != row;
  }
  caretTrailAdjusted_ = trailAdjusted;
  preferredColumn_ = preferred;
}

void TCustomCodeEdit::MovePage(int direction, bool extend) {
  // For example, with 30 visible rows and both eoHalfPageScroll and eoScrollByOneLess, a page is
  // 30 / 2 - 1 = 14 rows. The view scrolls first, then the caret moves the same number of rows.
  int rows = visibleRows_;
  if (HasOption(eoHalfPageScroll)) rows /= 2;
  if (HasOption(eoScrollByOneLess)) --rows;
  rows *= direction;
  ScrollToRow(topRow_ + rows);
  StepCaretVertically(rows, extend);
}

void TCustomCodeEdit::ScrollOneRow(int direction) {
  const int row = CaretRow();
  // A caret outside the view is brought into view and nothing scrolls.
  if (row < topRow_ || row >= topRow_ + visibleRows_) {
    EnsureCaretVisible();
    return;
  }
  ScrollToRow(topRow_ + direction);
  const int lastVisible = topRow_ + visibleRows_ - 1;
  // If scrolling has pushed the caret off the view, it is stepped back onto the nearest visible
  // row, the last one or the first one.
  if (direction < 0 && row > lastVisible)
    StepCaretVertically(lastVisible - row, false);
  else if (direction > 0 && row < topRow_)
    StepCaretVertically(topRow_ - row, false);
  EnsureCaretVisible();
  viewport()->repaint();
}

// Without wrapping, each line is a single row, so the caret is always on its line's first row and
// on its last row.
bool TCustomCodeEdit::CaretOnFirstRow() const { return !wrapPlugin_ || CaretScreenPos().Row == RowOfLine(caretLine_); }

bool TCustomCodeEdit::CaretOnLastRow() const {
  // A line's last row is the one just before the first row of the next line.
  return !wrapPlugin_ || CaretScreenPos().Row == RowOfLine(caretLine_ + 1) - 1;
}

// Moves to a display position of the caret's row, extending or not, and
// tells whether the caret stands at the end of that row.
void TCustomCodeEdit::MoveToScreenRowColumn(const TScreenCoord& position, bool extend) {
  TCodeEditPaintLock lock(*this);
  MoveCaretExtending(CaretPos(), ToBufferCoord(position), extend);
  // Dereferences wrapPlugin_, so this is called only when wrapping is on. The row-end flag is set
  // when the requested column lies past that row's text and the caret therefore falls on another
  // row.
  caretAtRowEnd_ = position.Row <= wrapPlugin_->RowCount() && position.Column > wrapPlugin_->RowLength(position.Row) &&
                   ToScreenCoord(CaretPos()).Row != position.Row;
  RememberCaretColumn();
}

void TCustomCodeEdit::GoLineStart(bool extend) {
  const QString text = CaretLineText();
  int target = 1;
  // Enhanced Home applies only on a line's first row. With wrapping, the indent counted is limited
  // to the part that fits in that row.
  if (HasOption(eoEnhanceHomeKey) && CaretOnFirstRow()) {
    int limit = int(text.size());
    if (wrapPlugin_) {
      const TScreenCoord caret = CaretScreenPos();
      limit = qMin(limit, ToBufferCoord({wrapPlugin_->RowLength(caret.Row) + 1, caret.Row}).Char - 1);
    }
    int blanks = 0;
    while (blanks < limit && IsBlankChar(text[blanks]))
      ++blanks;
    // Toggles between the first non-blank character and column 1. For "    foo": a caret at 8 or
    // at 1 goes to 5, and a caret at 5 (already after the indent) goes to 1. On an all-blank line
    // the target is the line end.
    target = caretChar_ - 1 > blanks || caretChar_ == 1 ? blanks + 1 : 1;
  }
  if (!wrapPlugin_) {
    MoveCaretExtending(CaretPos(), {target, caretLine_}, extend);
    return;
  }
  // With wrapping, the caret stays on its current display row and takes the target's display
  // column.
  MoveToScreenRowColumn({ToScreenCoord({target, caretLine_}).Column, CaretRow()}, extend);
}

void TCustomCodeEdit::GoLineEnd(bool extend) {
  const QString text = CaretLineText();
  const int length = int(text.size());
  int target = length + 1;
  const bool enhanced = HasOption(eoEnhanceEndKey) && CaretOnLastRow();
  if (enhanced) {
    // The search for trailing blanks stops at the start of the caret's row, so with wrapping it
    // never looks back into an earlier row.
    const int rowStart = wrapPlugin_ ? ToBufferCoord({1, CaretRow()}).Char - 1 : 0;
    int end = length;
    while (end > rowStart && IsBlankChar(text[end - 1]))
      --end;
    // For "foo   " (length 6) the last non-blank ends at 3. A caret already at 4 goes to 7, the
    // true end; any other caret goes to 4.
    target = caretChar_ - 1 == end ? length + 1 : end + 1;
  }
  if (!wrapPlugin_) {
    MoveCaretExtending(CaretPos(), {target, caretLine_}, extend);
    return;
  }
  const int row = CaretRow();
  // Plain End with wrapping goes to the end of the current display row, never beyond one column
  // past the visible width.
  int column = enhanced ? ToScreenCoord({target, caretLine_}).Column : wrapPlugin_->RowLength(row) + 1;
  column = qMin(column, visibleColumns_ + 1);
  MoveToScreenRowColumn({column, row}, extend);
}

// --- words

void TCustomCodeEdit::WordCharSets(TCodeCharSet& identifier, TCodeCharSet& white) const {
  // A word character is an identifier character that is not a word break. The highlighter's sets
  // are used when one is attached, the defaults otherwise.
  identifier = highlighter_
                   ? highlighter_->IdentifierChars() - highlighter_->WordBreakSet()
                   : TCodeCustomHighlighter::DefaultIdentifierChars() - TCodeCustomHighlighter::DefaultWordBreakChars();
  // white is the complement of identifier, so every character belongs to exactly one of the two
  // sets.
  white = identifier.Complement();
}

TBufferCoord TCustomCodeEdit::FindNextWord(const TBufferCoord& position) const {
  // A line outside the buffer returns the position unchanged.
  if (position.Line < 1 || position.Line > lines_->Count()) return position;
  TCodeCharSet ident, white;
  WordCharSets(ident, white);
  QString text = lines_->Get(position.Line - 1);
  int x = position.Char;
  int line = position.Line;
  // From the last character or beyond, the result is the first word character or surrogate lead on
  // the next line, or column 1 if there is none. On the last line the position comes back
  // unchanged.
  if (x >= text.size()) {
    if (line == lines_->Count()) return position;
    text = lines_->Get(line++);
    x = ScanForCharInSet(text, 1, ident);
    const int lead = ScanForLeadByte(text, 1);
    if (lead > 0 && (x == 0 || lead < x)) x = lead;
    return {x == 0 ? 1 : x, line};
  }
  const int lead = ScanForLeadByte(text, x + 1);
  // Inside a word, the scan first skips to the next non-word character and then finds the next
  // word character. The code treats a scan result of 0 as not found.
  if (x >= 1 && !IsLeadAt(text, x) && ident.Contains(text[x - 1])) x = ScanForCharInSet(text, x, white);
  if (x > 0) x = ScanForCharInSet(text, x, ident);
  // A surrogate lead that comes before the word found is taken as the stop instead. With neither,
  // the result is the end of the line.
  if (lead > 0 && (x == 0 || lead < x)) x = lead;
  if (x == 0) x = int(text.size()) + 1;
  return {x, line};
}

TBufferCoord TCustomCodeEdit::FindPrevWord(const TBufferCoord& position) const {
  if (position.Line < 1 || position.Line > lines_->Count()) return position;
  TCodeCharSet ident, white;
  WordCharSets(ident, white);
  const QString text = lines_->Get(position.Line - 1);
  const auto endOfPreviousLine = [&]() -> TBufferCoord {
    return {int(lines_->Get(position.Line - 2).size()) + 1, position.Line - 1};
  };
  // A column past the end is treated as the line end. At column 1 the result is the end of the
  // previous line, or {1, 1} on the first line.
  int x = qMin(position.Char, int(text.size()) + 1);
  if (x <= 1) return position.Line > 1 ? endOfPreviousLine() : TBufferCoord{1, 1};
  const int lead = ScanBackForLeadByte(text, x - 1);
  // If the character before the caret is not a word character, the scan first goes back to the
  // nearest word character. The second scan then finds the blank in front of that word and adds 1,
  // giving the word's first column, or 1 when the word starts the line.
  if (!IsLeadAt(text, x - 1) && white.Contains(text[x - 2])) x = ScanBackForCharInSet(text, x - 1, ident);
  if (x > 0) x = ScanBackForCharInSet(text, x - 1, white) + 1;
  if (lead > 0 && (x == 0 || x < lead)) x = lead;
  // x is 0 only when nothing but non-word characters precede the caret, so the move goes to the
  // previous line's end.
  if (x == 0) return position.Line == 1 ? TBufferCoord{1, 1} : endOfPreviousLine();
  return {x, position.Line};
}

TBufferCoord TCustomCodeEdit::FindWordBegin(const TBufferCoord& position) const {
  if (position.Line < 1 || position.Line > lines_->Count()) return position;
  TCodeCharSet ident, white;
  WordCharSets(ident, white);
  const QString text = lines_->Get(position.Line - 1);
  int x = qMin(position.Char, int(text.size()) + 1);
  // Goes back only while the character before the position is a word character; after a blank the
  // position itself is the beginning.
  if (x > 1 && !white.Contains(text[x - 2])) x = ScanBackForCharInSet(text, x - 1, white) + 1;
  return {x, position.Line};
}

TBufferCoord TCustomCodeEdit::FindWordEnd(const TBufferCoord& position) const {
  if (position.Line < 1 || position.Line > lines_->Count()) return position;
  TCodeCharSet ident, white;
  WordCharSets(ident, white);
  const QString text = lines_->Get(position.Line - 1);
  // The first non-word character at or after the position ends the word, or the line end when none
  // follows.
  const int x = ScanForCharInSet(text, position.Char, white);
  return {x == 0 ? int(text.size()) + 1 : x, position.Line};
}

QString TCustomCodeEdit::WordAt(const TBufferCoord& position) const {
  const TBufferCoord begin = FindWordBegin(position), end = FindWordEnd(position);
  // The result is empty when the position is not on or right after a word, as between two blanks,
  // where begin and end coincide.
  if (begin.Line != end.Line || begin.Char >= end.Char || begin.Line < 1 || begin.Line > lines_->Count()) return {};
  return lines_->Get(begin.Line - 1).mid(begin.Char - 1, end.Char - begin.Char);
}

void TCustomCodeEdit::SelectWordAt(const TBufferCoord& position) {
  if (lines_->Count() == 0) return;
  TBufferCoord p = position;
  // The point is clamped into the buffer, and also to maxScrollWidth_ + 1 when the view scrolls
  // past line ends without wrapping.
  p.Char = qMax(1, p.Char);
  if (HasOption(eoScrollPastEol) && !wrapPlugin_) p.Char = qMin(p.Char, maxScrollWidth_ + 1);
  p.Line = qMax(1, qMin(p.Line, lines_->Count()));
  const int lineEnd = int(lines_->Get(p.Line - 1).size()) + 1;
  // A point past the line's text only moves the caret to the line end; no word is selected.
  if (p.Char > lineEnd) {
    MoveCaretCollapsing({lineEnd, p.Line});
    return;
  }
  const TBufferCoord begin = FindWordBegin(p), end = FindWordEnd(p);
  // Selects from the word's beginning to its end with the caret at the end. A point with no word
  // selects nothing.
  if (begin.Line == end.Line && begin.Char < end.Char) PlaceCaretAndSelection(end, begin, end);
}

void TCustomCodeEdit::SelectAllText() {
  const int count = lines_->Count();
  // The selection runs from {1, 1} to after the last character, and the caret is placed at the
  // end.
  const TBufferCoord last =
      count == 0 ? TBufferCoord{1, 1} : TBufferCoord{int(lines_->Get(count - 1).size()) + 1, count};
  PlaceCaretAndSelection(last, {1, 1}, last);
  NotifyStatusChange(stcSelection);
}

// --- brackets

bool TCustomCodeEdit::HighlighterTokenAt(const TBufferCoord& position, QString& token,
                                         TCodeHighlighterAttributes*& attribute) {
  // The outputs are cleared first, so they are empty whenever false is returned.
  token.clear();
  attribute = nullptr;
  if (!highlighter_ || position.Line < 1 || position.Line > lines_->Count()) return false;
  const QString line = lines_->Get(position.Line - 1);
  // The highlighter starts on this line near the 0-based column, and EndLine runs on every exit,
  // including the early return from inside the loop.
  StartHighlighterNear(position.Line, line, position.Char - 1, true);
  const auto endScan = qScopeGuard([this] { highlighter_->EndLine(); });
  for (; !highlighter_->AtLineEnd(); NextHighlighterToken(position.Line)) {
    const int start = highlighter_->TokenStart();
    // TokenStart is 0-based, so a token starting at 4 with length 3 covers columns 5 to 7.
    if (position.Char >= start + 1 && position.Char <= start + highlighter_->TokenLength()) {
      token = highlighter_->TokenText();
      attribute = highlighter_->TokenAttribute();
      return true;
    }
  }
  return false;
}

bool TCustomCodeEdit::IgnoredByBracketSearch(const TBufferCoord& position) {
  QString token;
  TCodeHighlighterAttributes* attribute = nullptr;
  // Only comment and string tokens hide a bracket; with no highlighter or no attribute, every
  // bracket counts.
  if (!HighlighterTokenAt(position, token, attribute) || !attribute) return false;
  return attribute == highlighter_->DefaultAttribute(TCodeCustomHighlighter::drComment) ||
         attribute == highlighter_->DefaultAttribute(TCodeCustomHighlighter::drString);
}

TBufferCoord TCustomCodeEdit::MatchingBracketAt(const TBufferCoord& position) {
  // {0, 0} means no bracket at this position or no partner found.
  if (position.Line < 1 || position.Line > lines_->Count()) return {0, 0};
  QString text = lines_->Get(position.Line - 1);
  if (position.Char < 1 || position.Char > text.size()) return {0, 0};
  const QChar bracket = text[position.Char - 1];
  const auto found = std::find(std::begin(kBrackets), std::end(kBrackets), bracket.unicode());
  if (found == std::end(kBrackets)) return {0, 0};
  const int index = int(found - std::begin(kBrackets));
  const QChar partner(kBrackets[index ^ 1]);
  // Even indexes in kBrackets open and search forward; odd ones close and search backward, with
  // index ^ 1 giving the partner.
  const int step = index % 2 == 0 ? 1 : -1;
  int depth = 1;
  int line = position.Line;
  int x = position.Char;
  for (;;) {
    x += step;
    // The while loop moves past line ends and skips empty lines entirely. Going beyond the first
    // or last line ends the search with no match.
    while (x < 1 || x > text.size()) {
      line += step;
      if (line < 1 || line > lines_->Count()) return {0, 0};
      text = lines_->Get(line - 1);
      x = step > 0 ? 1 : int(text.size());
    }
    const QChar c = text[x - 1];
    if ((c != bracket && c != partner) || IgnoredByBracketSearch({x, line})) continue;
    // Another copy of the starting bracket nests one level deeper. For "(a(b)c)" from column 1 the
    // depth goes 2 at column 3, 1 at 5 and 0 at 7, so {7, line} is returned.
    depth += c == bracket ? 1 : -1;
    if (depth == 0) return {x, line};
  }
}

void TCustomCodeEdit::JumpToMatchingBracket() {
  const TBufferCoord match = MatchingBracket();
  // A Char of 0 is the no-match result, and the caret then stays where it is.
  if (match.Char > 0) MoveCaretTo(match);
}

// --- bookmarks

void TCustomCodeEdit::FirePlaceBookmark(TCodeEditMark*& mark) {
  // The handler receives the mark by reference and may replace it or set it to null.
  if (OnPlaceBookmark) OnPlaceBookmark(this, mark);
}

void TCustomCodeEdit::FireClearBookmark(TCodeEditMark*& mark) {
  if (OnClearBookmark) OnClearBookmark(this, mark);
}

void TCustomCodeEdit::SetBookmark(int number, int charIndex, int line) {
  if (number < 0 || number > 9 || line < 1 || line > qMax(1, lines_->Count())) return;
  auto* mark = new TCodeEditMark;
  mark->SetLine(line);
  mark->SetColumn(charIndex);
  mark->SetImageIndex(number);
  mark->SetBookmarkSlot(number);
  mark->SetVisible(true);
  mark->SetUseBuiltInImage(bookMarkOptions_.BookmarkImages() == nullptr);
  TCodeEditMark* placed = mark;
  FirePlaceBookmark(placed);
  // If the handler swapped in its own mark, the one built here is deleted. A null result means no
  // bookmark is placed.
  if (placed != mark) delete mark;
  if (!placed) return;
  // A mark already in the slot is cleared, with its event fired, before the new one takes the
  // slot.
  if (bookmarks_[number]) ClearBookmark(number);
  bookmarks_[number] = placed;
  marks_.Add(placed);
}

void TCustomCodeEdit::ClearBookmark(int number) {
  if (number < 0 || number > 9 || !bookmarks_[number]) return;
  TCodeEditMark* mark = bookmarks_[number];
  // The clear event fires while the mark is still listed and stored in its slot.
  FireClearBookmark(mark);
  marks_.Remove(bookmarks_[number]);
  bookmarks_[number] = nullptr;
}

void TCustomCodeEdit::GotoBookmark(int number) {
  const TCodeEditMark* mark = Bookmark(number);
  // A bookmark whose line is past the current end of the text is ignored.
  if (!mark || mark->Line() > lines_->Count()) return;
  TCodeEditPaintLock lock(*this);
  MoveCaretEx(false, {mark->Column(), mark->Line()});
  EnsureCaretVisibleEx(true);
  // The old selection's lines are invalidated before the anchor and active end collapse onto the
  // caret, so its highlight is repainted away.
  if (HasSelection()) InvalidateSelectionLines();
  selectionAnchor_ = selectionActiveEnd_ = CaretPos();
  NotifyStatusChange(stcSelection);
}

// The same number on the bookmark's own line removes it; on another line it
// moves it there.
void TCustomCodeEdit::ToggleBookmark(int number, const void* data) {
  // The position comes from data when a TBufferCoord is supplied, otherwise from the caret.
  const TBufferCoord at = data ? *static_cast<const TBufferCoord*>(data) : CaretPos();
  if (const TCodeEditMark* mark = Bookmark(number)) {
    const int oldLine = mark->Line();
    ClearBookmark(number);
    if (oldLine != at.Line) SetBookmark(number, at.Char, at.Line);
  } else {
    SetBookmark(number, at.Char, at.Line);
  }
}

// --- offsets in the text as one string

int TCustomCodeEdit::BufferCoordToCharIndex(const TBufferCoord& position) const {
  const int line = qMin(position.Line, lines_->Count());
  int offset = 0;
  for (int i = 0; i < line - 1; ++i)
    offset += int(lines_->Get(i).size()) + 2;
  return offset + position.Char - 1;
}

TBufferCoord TCustomCodeEdit::CharIndexToBufferCoord(int offset) const {
  int start = 0;
  for (int line = 1; line <= lines_->Count(); ++line) {
    const int end = start + int(lines_->Get(line - 1).size()) + 2;
    // The first line whose end, break included, lies past the offset holds it. With "ab", offset 3
    // falls on the break and maps to {4, 1}.
    if (end > offset) return {offset - start + 1, line};
    start = end;
  }
  // An offset past the whole text maps to column 1 of the line after the last.
  return {1, lines_->Count() + 1};
}

int TCustomCodeEdit::SelectionStartOffset() const {
  // Without a selection, both the start and end offsets are the caret's.
  return BufferCoordToCharIndex(HasSelection() ? SelectionFirst() : CaretPos());
}

int TCustomCodeEdit::SelectionEndOffset() const {
  return BufferCoordToCharIndex(HasSelection() ? SelectionLast() : CaretPos());
}

void TCustomCodeEdit::SetSelectionStartOffset(int offset) {
  const TBufferCoord position = CharIndexToBufferCoord(offset);
  // The caret and the anchor move to the same point under a single paint lock.
  TCodeEditPaintLock lock(*this);
  MoveCaretTo(position);
  SetSelectionAnchor(position);
}

// Only the active end moves; the anchor stays where it was.
void TCustomCodeEdit::SetSelectionEndOffset(int offset) { SetSelectionActiveEnd(CharIndexToBufferCoord(offset)); }

void TCustomCodeEdit::SetSelectionLength(int length) {
  const TBufferCoord first = SelectionFirst();
  // Length is counted from the selection's first position. For example, with the first position at
  // offset 10, length 5 selects 10 to 15 with the caret at 15.
  const int offset = BufferCoordToCharIndex(first);
  if (length >= 0) {
    const TBufferCoord end = CharIndexToBufferCoord(offset + length);
    PlaceCaretAndSelection(end, first, end);
  } else if (offset + length >= 0) {
    const TBufferCoord start = CharIndexToBufferCoord(offset + length);
    PlaceCaretAndSelection(start, start, first);
  } else {
    const int count = lines_->Count();
    const TBufferCoord end{count == 0 ? 1 : int(lines_->Get(count - 1).size()) + 1, qMax(1, count)};
    PlaceCaretAndSelection(end, first, end);
  }
}
