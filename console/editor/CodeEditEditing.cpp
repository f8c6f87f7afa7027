// Editing commands: typing and input-method strings, Backspace and Delete and
// their word and line forms, line breaks with automatic indentation, Tab and
// Shift+Tab with smart tabs and block indentation, and the case commands.
// Each records what it changes in the undo list.
#include "console/editor/CodeEditPrivate.h"
#include <QtCore/QScopeGuard>

namespace {

// The width of a character at a 1-based index: two for the first half of a
// two-unit character.
int CharWidthAt(QStringView text, int index) {
  // The index is 1-based, so text[index - 1] is the character at it and text[index] the one after.
  // In "a😀" index 2 finds a high and a low surrogate and gives 2; the last index of a string
  // always gives 1, as nothing follows it.
  return index >= 1 && index < text.size() && text[index - 1].isHighSurrogate() && text[index].isLowSurrogate() ? 2 : 1;
}

// Works per UTF-16 unit: a unit equal to its upper-case form (already upper, or caseless) is
// lowered, any other is raised, so caseless characters come through unchanged and "aB1" becomes
// "Ab1".
QString ToggleCaseText(const QString& text) {
  QString result = text;
  for (QChar& c : result)
    c = c == c.toUpper() ? c.toLower() : c.toUpper();
  return result;
}

} // namespace

// --- indentation

int TCustomCodeEdit::LeadingBlankWidth(const QString& text, bool tabsAsWidth) const {
  // With auto-indent off every caller sees no indentation, so the indent-aware paths in Backspace
  // and line breaks fall back to their plain forms.
  if (!HasOption(eoAutoIndent)) return 0;
  int width = 0;
  for (QChar c : text) {
    // Any code up to 32 counts as blank, control characters included; the first other character
    // ends the indentation.
    if (c.unicode() > 32) break;
    // Tabs are counted at full width, not to the next tab stop: with tab width 4, " \t" gives 5
    // when tabsAsWidth is set and 2 when it is not.
    width += c == u'\t' && tabsAsWidth ? tabWidth_ : 1;
  }
  return width;
}

QString TCustomCodeEdit::IndentText(int width, bool tabsAllowed) const {
  // Tabs are used only when allowed, not converted to spaces, and at least one tab wide: width 10
  // with tab width 4 gives two tabs and two spaces, width 3 gives three spaces.
  if (!tabsAllowed || HasOption(eoTabsToSpaces) || width < tabWidth_) return QString(width, u' ');
  return QString(width / tabWidth_, u'\t') + QString(width % tabWidth_, u' ');
}

// The leading blank width of the first line above `line` (1-based) that is
// indented less than `width`; 0 when there is none.
int TCustomCodeEdit::IndentAbove(int line, int width, bool tabsAsWidth) const {
  // Zero width has nothing to step back to.
  if (width <= 0) return 0;
  // Empty or unindented lines count as indentation 0 and so stop the search: with lines above
  // indented 8 and then 4, a width of 8 gives 4.
  for (int above = line - 1; above >= 1; --above) {
    const int indent = LeadingBlankWidth(lines_->Get(above - 1), tabsAsWidth);
    if (indent < width) return indent;
  }
  return 0;
}

// Makes the caret's line reach a caret standing past its end, as a recorded
// change: spaces (or, on a blank line without tabs-to-spaces, the tabs and
// spaces that reach the caret's column). Undoing what follows and this gives
// the line back as it was, without the blanks.
void TCustomCodeEdit::FillLineToCaret() {
  const QString line = CaretLineText();
  // Nothing to fill when the caret is inside the line or right after it, when the caret line lies
  // below the last line, or when trailing blanks would be trimmed anyway.
  if (caretChar_ - 1 <= line.size() || caretLine_ > qMax(1, lines_->Count()) || HasOption(eoTrimTrailingSpaces)) return;
  // A line with text, or any line when tabs become spaces, is padded with spaces to caretChar_ - 1
  // characters; a blank line is rebuilt from the caret's display column, so with tab width 4 a
  // width of 8 becomes two tabs.
  const QString filled = HasOption(eoTabsToSpaces) || !IsBlankText(line) ? line.leftJustified(caretChar_ - 1, u' ')
                                                                         : IndentText(CaretColumn() - 1, true);
  // The character index just past the old text, where an appended fill starts.
  const int lineEnd = int(line.size()) + 1;
  lines_->Put(caretLine_ - 1, filled);
  const TBufferCoord end{int(filled.size()) + 1, caretLine_};
  // When the old text is a prefix of the new, only the appended blanks are recorded as an
  // insertion from the old line end.
  if (filled.startsWith(line)) {
    activeUndoList_->RecordChange(urInsert, {lineEnd, caretLine_}, end, QString(), smNormal);
  } else {
    // Blanks rebuilt as tabs: the old ones go, the new ones come.
    activeUndoList_->RecordChange(urDelete, {1, caretLine_}, {lineEnd, caretLine_}, line, smNormal);
    activeUndoList_->RecordChange(urInsert, {1, caretLine_}, end, QString(), smNormal);
  }
  // With tabs the filled line can be shorter than caretChar_ - 1, so the caret index is moved to
  // the new line end, keeping its place on screen.
  SetCaretCharRaw(end.Char);
}

// --- shared steps

void TCustomCodeEdit::DeleteSelectionRecorded() {
  // Read before the replacement, which empties the selection these describe.
  const TBufferCoord anchor = selectionAnchor_, activeEnd = selectionActiveEnd_;
  const TCodeSelectionMode mode = currentSelectionMode_;
  const QString text = SelectionContents();
  TCodeEditUndoBlock block(*this);
  ReplaceSelectionRawCurrent(QString());
  // The record keeps the direction of the selection: urDelete when the anchor comes first,
  // urDeleteForward when the active end does.
  activeUndoList_->RecordChange(anchor < activeEnd ? urDelete : urDeleteForward, anchor, activeEnd, text, mode);
}

void TCustomCodeEdit::ForceCaretChar(int charIndex) {
  // Past-end positions are allowed only while this switch object lives, so MoveCaretTo can place
  // the caret beyond the line end, for instance after a tab whose blanks were not written.
  TCodeEditOptionSwitch pastEol(*this, eoScrollPastEol, true);
  MoveCaretTo({charIndex, caretLine_});
}

// --- typing

void TCustomCodeEdit::TypeChar(QChar ch) {
  // Control characters, tab included, and DEL are not typed here.
  if (ch.unicode() < 32 || ch.unicode() == 127) return;
  PaintTransient(ttBefore);
  // The guard runs the closing paint on every way out of this method.
  const auto after = qScopeGuard([this] { PaintTransient(ttAfter); });
  TCodeEditUndoBlock block(*this);
  if (!insertMode_ && !HasSelection()) {
    // Overwriting takes the character under the caret; past the line end there
    // is none, and the character is inserted as in insert mode.
    const QString line = CaretLineText();
    if (caretChar_ <= line.size()) {
      // The character under the caret is selected, one or two units wide, so that replacing the
      // selection overwrites it: in "abc" with the caret at 2 the "b" goes.
      const TBufferCoord end{caretChar_ + CharWidthAt(line, caretChar_), caretLine_};
      PlaceCaretAndSelection(end, CaretPos(), end);
    }
  }
  // Without a selection a typed character goes into the line at the caret,
  // whatever the selection mode.
  ReplaceSelectionAs(QString(ch), smNormal);
}

void TCustomCodeEdit::InsertImeString(const QString& text) {
  QString string = text;
  // A composed string is typed text: no line breaks or other control characters.
  string.removeIf([](QChar c) { return c.unicode() < 32 && c != u'\t'; });
  if (string.isEmpty()) return;
  TCodeEditUndoBlock block(*this);
  if (!insertMode_ && !HasSelection()) {
    // Overwriting takes as many characters of the line as the string has, as
    // a deletion of its own, so that redo replaces them again.
    const QString line = CaretLineText();
    // The end is clamped to just past the line: on "abcd" with the caret at 3 and "xyz" the end is
    // min(6, 5) = 5, so "cd" is overwritten and "z" is added.
    const int end = qMin(caretChar_ + int(string.size()), int(line.size()) + 1);
    if (end > caretChar_) PlaceCaretAndSelection({end, caretLine_}, CaretPos(), {end, caretLine_});
  }
  if (HasSelection()) {
    // Recorded in the selection's own mode, as it is replaced.
    ReplaceSelection(string);
    InvalidateGutterRange(-1, -1);
    return;
  }
  // Pads the line out to a caret past its end, so the insertion point exists in the text.
  FillLineToCaret();
  // Kept for the rest of the method, so the caret move after the insertion is not clamped.
  TCodeEditOptionSwitch pastEol(*this, eoScrollPastEol, true);
  const TBufferCoord start = CaretPos();
  // In-place editing is tried first; a caret still past the end (trailing blanks are trimmed and
  // no fill was made) or a failed edit rebuilds the line padded with spaces.
  if (caretChar_ - 1 > CaretLineText().size() || !EditLineInPlace(caretLine_ - 1, caretChar_ - 1, 0, string)) {
    QString line = CaretLineText().leftJustified(caretChar_ - 1, u' ');
    line.insert(caretChar_ - 1, string);
    StoreLine(caretLine_ - 1, line);
  }
  MoveCaretTo({caretChar_ + int(string.size()), caretLine_});
  // Recorded after the caret move, covering start up to the caret after the inserted text.
  activeUndoList_->RecordChange(urInsert, start, CaretPos(), QString(), smNormal);
  // On reaching the right edge the view jumps ahead by 25 columns, or by one less than the visible
  // width when fewer columns are shown.
  if (caretChar_ >= leftColumn_ + visibleColumns_) ScrollToColumn(leftColumn_ + qMin(25, visibleColumns_ - 1));
}

// --- deleting

void TCustomCodeEdit::DeleteLastChar() {
  PaintTransient(ttBefore, true);
  const auto after = qScopeGuard([this] { PaintTransient(ttAfter, true); });
  if (HasSelection()) {
    DeleteSelectionRecorded();
    return;
  }
  QString text = CaretLineText();
  const int length = int(text.size());
  const TBufferCoord old = CaretPos();
  QString removed;
  int trim = 0;
  // Caret beyond the line end: no text is removed, and the deletion recorded below carries an
  // empty string.
  if (caretChar_ > length + 1) {
    // Past the line end only the caret moves back.
    if (!HasOption(eoSmartTabDelete)) {
      SetCaretCharRaw(caretChar_ - 1);
    } else if (length > 0) {
      // Smart tab delete on a line with text jumps straight back to just past its last character.
      SetCaretCharRaw(length + 1);
    } else {
      // On an empty line the caret goes back to the indentation of the nearest less indented line
      // above: from char 9 (width 8), with lines above indented 8 and then 4, it lands at char 5.
      const int width = caretChar_ - 1;
      const int above = IndentAbove(caretLine_, width, HasOption(eoTrimTrailingSpaces));
      SetCaretCharRaw(caretChar_ - (width - (above == width ? 0 : above)));
    }
  } else if (caretChar_ == 1) {
    // Backspace at the very start of the buffer does nothing.
    if (caretLine_ == 1) return;
    // The line joins the one above.
    const int previousLength = int(lines_->Get(caretLine_ - 2).size());
    const QString tail = HasOption(eoTrimTrailingSpaces) ? TrimTrailingBlanks(text) : text;
    // The caret line is removed before the caret moves up, so the marks and caret refer to the
    // joined line.
    lines_->Delete(caretLine_ - 1);
    MarkLinesDeleted(caretLine_, 1);
    SetCaretLineRaw(caretLine_ - 1);
    // The caret stands where the two texts meet.
    SetCaretCharRaw(previousLength + 1);
    lines_->Put(caretLine_ - 1, lines_->Get(caretLine_ - 1) + tail);
    // The joined line break is what an undo puts back.
    removed = QStringLiteral("\r\n");
  } else {
    // Counts characters, a tab as one; with auto-indent off this is 0 and every Backspace here
    // removes a single character.
    int blanks = LeadingBlankWidth(text, false);
    // Only a blank right before the caret with nothing but blanks before it takes the indentation
    // path.
    if (text.at(caretChar_ - 2).unicode() <= 32 && blanks == caretChar_ - 1) {
      // Right after the indentation: back to an indentation above, or to the
      // previous tab stop.
      int kept = 0;
      if (HasOption(eoSmartTabDelete)) {
        // The blanks go from before the caret, where the deletion is recorded.
        kept = IndentAbove(caretLine_, blanks, false);
        // Example: "        x" with the caret at 9 and a line above indented 4 keeps 4 blanks and
        // removes the other 4, leaving the caret at 5.
        removed = text.mid(kept, blanks - kept);
        text.remove(kept, blanks - kept);
      } else {
        const QString expanded = lines_->GetExpandedLine(caretLine_ - 1);
        const auto tabAt = [&](int column) {
          return column >= 1 && column <= expanded.size() && expanded[column - 1] == u'\t';
        };
        // Columns back to the previous tab stop, a full tab width when the caret is on a stop:
        // column 9 with tab width 4 gives (8 % 4) = 0, so 4.
        int distance = (CaretColumn() - 1) % tabWidth_;
        if (distance == 0) distance = tabWidth_;
        int count = 0;
        int column = CaretColumn() - distance;
        // Counts blanks forward from that stop, stopping at a tab, which is then taken as well.
        while (count < tabWidth_ && count < distance && !tabAt(column)) {
          ++count;
          ++column;
        }
        if (tabAt(column)) ++count;
        // Never more than the line's indentation.
        count = qMin(count, blanks);
        // The last count characters of the indentation go, those right before the caret.
        const int from = count == blanks ? 0 : blanks - count;
        removed = text.mid(from, count);
        text.remove(from, count);
        blanks = count;
      }
      StoreLine(caretLine_ - 1, text);
      // The caret moves back by as many characters as were removed.
      SetCaretCharRaw(caretChar_ - (blanks - kept));
      RememberCaretColumn();
    } else {
      // Two units when the unit before the caret ends a two-unit character, so a pair is never
      // split.
      const int width = IsTrailByte(text, caretChar_ - 1) ? 2 : 1;
      SetCaretCharRaw(caretChar_ - width);
      const bool tabs = HasOption(eoTrimTrailingSpaces) && text.contains(u'\t');
      // With trimming and tabs in the line, the caret's display column before the edit is kept.
      if (tabs) trim = CharIndexToColumn(caretChar_, tabWidth_, text);
      removed = text.mid(caretChar_ - 1, width);
      // The copy is let go first, so that the line changes where it lies.
      text = QString();
      if (!EditLineInPlace(caretLine_ - 1, caretChar_ - 1, width, {})) {
        text = CaretLineText();
        text.remove(caretChar_ - 1, width);
        StoreLine(caretLine_ - 1, text);
        const QString stored = lines_->Get(caretLine_ - 1);
        // When storing trimmed the line, trim becomes the loss in display columns at the caret,
        // applied below so the caret keeps its column on screen.
        trim = tabs && stored.size() < text.size() ? trim - CharIndexToColumn(caretChar_, tabWidth_, stored) : 0;
      }
    }
  }
  // Only a caret that moved means something was done; the range runs from the new caret back to
  // the old.
  if (CaretPos() != old) {
    activeUndoList_->RecordChange(urDeleteNoSelect, CaretPos(), old, removed, smNormal);
    if (trim != 0) ForceCaretChar(caretChar_ + trim);
    SetSelectionAnchor(CaretPos());
  }
  EnsureCaretVisible();
}

void TCustomCodeEdit::DeleteChar() {
  PaintTransient(ttBefore);
  const auto after = qScopeGuard([this] { PaintTransient(ttAfter); });
  if (HasSelection()) {
    DeleteSelectionRecorded();
    return;
  }
  // Forward deletion leaves the caret in place, so its column is kept for later vertical moves.
  RememberCaretColumn();
  TCodeEditUndoBlock block(*this);
  QString text = CaretLineText();
  QString removed;
  TBufferCoord end = CaretPos();
  if (caretChar_ <= text.size()) {
    // The character under the caret, one or two units wide.
    const int width = CharWidthAt(text, caretChar_);
    removed = text.mid(caretChar_ - 1, width);
    // The copy is let go first, so that the line changes where it lies.
    text = QString();
    if (!EditLineInPlace(caretLine_ - 1, caretChar_ - 1, width, {})) {
      text = CaretLineText();
      text.remove(caretChar_ - 1, width);
      StoreLine(caretLine_ - 1, text);
    }
    // The recorded range ends after the removed character.
    end = {caretChar_ + width, caretLine_};
  } else if (caretLine_ < lines_->Count()) {
    FillLineToCaret();
    // Padded to the caret in case the fill did not run, so the next line's text starts exactly at
    // the caret.
    StoreLine(caretLine_ - 1, CaretLineText().leftJustified(caretChar_ - 1, u' ') + lines_->Get(caretLine_));
    lines_->Delete(caretLine_);
    // The removed line is the one after the caret line, so the marks shift from there.
    MarkLinesDeleted(caretLine_ + 1, 1);
    removed = QStringLiteral("\r\n");
    end = {1, caretLine_ + 1};
  }
  if (end != CaretPos()) activeUndoList_->RecordChange(urDeleteForwardNoSelect, CaretPos(), end, removed, smNormal);
}

void TCustomCodeEdit::DeleteWordOrLineEnd(TCodeEditorCommand command) {
  PaintTransient(ttBefore);
  const auto after = qScopeGuard([this] { PaintTransient(ttAfter); });
  const QString text = CaretLineText();
  const int length = int(text.size());
  // Without ecDeleteWord the target is the line end.
  TBufferCoord target{length + 1, caretLine_};
  if (command == ecDeleteWord) {
    target = WordEndFromCaret();
    // A word end that is not ahead of the caret is pushed on: past the line end it becomes the
    // start of the next line, taking the line break; on a non-blank it steps one character.
    if (target < CaretPos() || (target == CaretPos() && caretLine_ != lines_->Count())) {
      if (target.Char > length)
        target = {1, caretLine_ + 1};
      else if (!IsBlankChar(text[target.Char - 1]))
        ++target.Char;
    }
    const QString line = lines_->Get(target.Line - 1);
    // Blanks after the word go too: in "foo   bar" a target at char 4 moves on to 7.
    while (target.Char <= line.size() && IsBlankChar(line[target.Char - 1]))
      ++target.Char;
  }
  // Past the end of the last line there is nothing to delete.
  if (!(CaretPos() < target) || target.Line > lines_->Count()) return;
  TCodeEditUndoBlock block(*this);
  // Filled first, so the deletion starts from text that exists at the caret.
  FillLineToCaret();
  const TBufferCoord caret = CaretPos();
  // A normal selection from caret to target is built and replaced with nothing.
  SetSelectionAnchor(caret);
  SetSelectionActiveEnd(target);
  currentSelectionMode_ = smNormal;
  // A caret past the line end deletes from the line end.
  const TBufferCoord from{qMin(caret.Char, int(CaretLineText().size()) + 1), caret.Line};
  const QString removed = SelectionContents();
  ReplaceSelectionRawCurrent(QString());
  activeUndoList_->RecordChange(urDeleteForwardNoSelect, from, target, removed, smNormal);
  // The caret stays where it was; the text after it has moved up to meet it.
  MoveCaretTo(caret);
}

void TCustomCodeEdit::DeleteLastWordOrLineStart(TCodeEditorCommand command) {
  PaintTransient(ttBefore);
  const auto after = qScopeGuard([this] { PaintTransient(ttAfter); });
  const TBufferCoord caret = CaretPos();
  // The other command deletes back to the start of the caret line.
  const TBufferCoord target = command == ecDeleteLastWord ? PrevWordFromCaret() : TBufferCoord{1, caretLine_};
  if (target == caret) return;
  SetSelectionAnchor(caret);
  SetSelectionActiveEnd(target);
  currentSelectionMode_ = smNormal;
  const QString removed = SelectionContents();
  ReplaceSelectionRawCurrent(QString());
  // Recorded as a backward deletion from the target up to the old caret.
  activeUndoList_->RecordChange(urDeleteNoSelect, target, caret, removed, smNormal);
  MoveCaretTo(target);
}

void TCustomCodeEdit::DeleteLine() {
  const int count = lines_->Count();
  // Nothing on an empty buffer or on a last line that is already empty.
  if (count == 0 || (caretLine_ == count && lines_->Get(count - 1).isEmpty())) return;
  PaintTransient(ttBefore);
  const auto after = qScopeGuard([this] { PaintTransient(ttAfter); });
  // A selection collapses at the caret.
  if (HasSelection()) SetSelectionAnchor(CaretPos());
  const int line = caretLine_;
  QString removed = CaretLineText();
  // The last line is emptied rather than removed, so the buffer keeps a line, and only its text is
  // recorded.
  if (line == count) {
    lines_->Put(line - 1, QString());
    activeUndoList_->RecordChange(urDeleteForwardNoSelect, {1, line}, {int(removed.size()) + 1, line}, removed,
                                  smNormal);
  } else {
    lines_->Delete(line - 1);
    // Any other line goes with its line break, and the record reaches the start of the following
    // line.
    removed += QStringLiteral("\r\n");
    activeUndoList_->RecordChange(urDeleteForwardNoSelect, {1, line}, {1, line + 1}, removed, smNormal);
    MarkLinesDeleted(line, 1);
  }
  // The caret stays on the same line number, which now holds the next line.
  MoveCaretTo({1, line});
}

// --- line breaks

void TCustomCodeEdit::LineBreak(bool moveCaret) {
  TCodeEditUndoBlock block(*this);
  // Any selection is deleted first and always recorded as urDelete, with its ends as they stand.
  if (HasSelection()) {
    const TBufferCoord anchor = selectionAnchor_, activeEnd = selectionActiveEnd_;
    const TCodeSelectionMode mode = currentSelectionMode_;
    const QString text = SelectionContents();
    ReplaceSelectionRawCurrent(QString());
    activeUndoList_->RecordChange(urDelete, anchor, activeEnd, text, mode);
  }
  // An empty buffer gets one line so the caret has a line to split.
  if (lines_->Count() == 0) lines_->Add(QString());
  const QString text = CaretLineText();
  const int length = int(text.size());
  const TBufferCoord caret = CaretPos();
  // The new line goes before the caret's line or after it; the marks follow.
  int insertedAt = caretLine_ + 1;
  // Caret inside a line with text: it is split, or a line is opened above it.
  if (length > 0 && caretChar_ <= length) {
    if (caretChar_ > 1) {
      const QString left = text.left(caretChar_ - 1), right = text.mid(caretChar_ - 1);
      // The new line starts with the indentation of the left part, tabs counted at full width:
      // with tab width 4, "    if (x) " gives a tab before the right part and the caret at char 2.
      const QString indent = IndentText(LeadingBlankWidth(left, true), true);
      lines_->Insert(caretLine_, indent + right);
      StoreLine(caretLine_ - 1, left);
      activeUndoList_->RecordChange(urLineBreak, caret, caret, right, smNormal);
      if (moveCaret) MoveCaretTo({int(indent.size()) + 1, caretLine_ + 1});
    } else {
      // At char 1 an empty line is inserted above, so the marks shift from the caret line itself.
      lines_->Insert(caretLine_ - 1, QString());
      insertedAt = caretLine_;
      activeUndoList_->RecordChange(urLineBreak, caret, caret, text, smNormal);
      if (moveCaret) MoveCaretTo({1, caretLine_ + 1});
    }
  } else if (length > 0) {
    const int width = LeadingBlankWidth(text, false);
    lines_->Insert(caretLine_, QString());
    if (moveCaret) {
      if (width > 0) lines_->Put(caretLine_, text.left(width));
      MoveCaretTo({width + 1, caretLine_ + 1});
    }
    activeUndoList_->RecordChange(urLineBreak, caret, caret, QString(), smNormal);
  } else {
    int width = 0;
    // On an empty line the width comes from the nearest non-empty line above, and only with
    // auto-indent on.
    for (int above = caretLine_ - 1; above >= 1 && HasOption(eoAutoIndent); --above) {
      const QString line = lines_->Get(above - 1);
      if (line.isEmpty()) continue;
      width = LeadingBlankWidth(line, true);
      break;
    }
    // The empty line is opened above; the new caret line gets no blanks, the width only places the
    // caret.
    lines_->Insert(caretLine_ - 1, QString());
    insertedAt = caretLine_;
    activeUndoList_->RecordChange(urLineBreak, caret, caret, QString(), smNormal);
    if (moveCaret) MoveCaretTo({width + 1, caretLine_ + 1});
  }
  MarkLinesInserted(insertedAt, 1);
  SetSelectionAnchor(CaretPos());
  EnsureCaretVisible();
  RememberCaretColumn();
}

// --- tabs and block indentation

void TCustomCodeEdit::InsertTab() {
  const bool wholeLines = SelectionIsWholeLines();
  // With tab indentation, a selection over several lines or whole lines is indented as a block
  // instead.
  if (HasOption(eoTabIndent) && (SelectionSpansLines() || wholeLines)) {
    IndentBlock();
    if (wholeLines) {
      // IndentBlock shifts the selection's first end by the unit width; for whole lines the end
      // with the smaller char index is set back to char 1.
      TBufferCoord& smaller = selectionAnchor_.Char < selectionActiveEnd_.Char ? selectionAnchor_ : selectionActiveEnd_;
      smaller.Char = 1;
    }
    return;
  }
  // Smart tabs go to the next word start of the nearest line above that
  // reaches the caret's column.
  int distance = 0;
  int targetColumn = 0;
  // Smart tabs look only from the second line down to the last existing line.
  if (HasOption(eoSmartTabs) && caretLine_ >= 2 && caretLine_ <= lines_->Count()) {
    const int column = CaretColumn();
    for (int above = caretLine_ - 1; above >= 1; --above) {
      const QString line = lines_->Get(above - 1);
      // The caret's display column mapped to a character index in that line, so tabs are allowed
      // for.
      const int from = ToBufferCoord({column, above}).Char;
      // Lines too short to reach that column are skipped.
      if (line.size() < from) continue;
      int i = from;
      while (i <= line.size() && !IsBlankChar(line[i - 1]))
        ++i;
      while (i <= line.size() && IsBlankChar(line[i - 1]))
        ++i;
      // At least one character is always skipped, so a line that reaches the column always makes
      // the tab smart: above "int   value" from column 1 the distance is 6 and the target column 7
      // (no tabs).
      distance = i - from;
      targetColumn = CharIndexToColumn(i, tabWidth_, line);
      break;
    }
  }
  const bool smart = distance > 0;
  TCodeEditUndoBlock block(*this);
  if (HasSelection()) {
    // Recorded before the replacement, while the selection contents still exist.
    activeUndoList_->RecordChange(urDelete, selectionAnchor_, selectionActiveEnd_, SelectionContents(),
                                  currentSelectionMode_);
    ReplaceSelectionRawCurrent(QString());
  }
  FillLineToCaret();
  const TBufferCoord start = CaretPos();
  const QString line = CaretLineText();
  // With tabs as spaces, the spaces to the next tab stop by char index: char 6 with tab width 4
  // gives 4 - (5 % 4) = 3.
  if (!smart) distance = HasOption(eoTabsToSpaces) ? tabWidth_ - (start.Char - 1) % tabWidth_ : tabWidth_;
  QString inserted;
  int caret = start.Char;
  if (HasOption(eoTabsToSpaces)) {
    inserted = QString(distance, u' ');
    caret = start.Char + distance;
  } else if (HasOption(eoTrimTrailingSpaces) && start.Char > line.size()) {
    // Blanks at the line end would be trimmed: only the caret moves.
    const int column = CaretColumn();
    // Smart moves by the difference in display columns; otherwise to the next tab stop: column 6
    // with tab width 4 moves 3.
    caret = start.Char + (smart ? targetColumn - column : tabWidth_ - (column - 1) % tabWidth_);
  } else {
    // Within the leading blanks a smart tab is built from tabs and spaces reaching the target
    // column.
    if (smart && IsBlankText(line.left(start.Char - 1))) {
      int column = CaretColumn() - 1; // 0-based display columns
      const int target = targetColumn - 1;
      // Example: 0-based column 1, target 9, tab width 4: the next stop is 4, a tab reaches it, a
      // second tab reaches 8 and one space reaches 9, giving tab, tab, space.
      const int nextStop = (column / tabWidth_ + 1) * tabWidth_;
      if (target >= nextStop) {
        inserted += u'\t';
        column = nextStop;
        for (; target - column >= tabWidth_; column += tabWidth_)
          inserted += u'\t';
      }
      inserted += QString(qMax(0, target - column), u' ');
    } else {
      // After text, a smart tab still inserts a single tab.
      inserted = QStringLiteral("\t");
    }
    // The caret advances by the display width of what was inserted when trimming and the line is
    // blank, else by its character count.
    caret = start.Char + (HasOption(eoTrimTrailingSpaces) && IsBlankText(line) ? ExpandedLength(inserted, tabWidth_)
                                                                               : int(inserted.size()));
  }
  if (!inserted.isEmpty()) {
    // A tab goes into the line at the caret, whatever the selection mode.
    ReplaceSelectionRaw(smNormal, inserted, true);
    activeUndoList_->RecordChange(urInsert, start, CaretPos(), QString(), smNormal);
  }
  // The caret may end up past the line end, as in the case where only the caret moves.
  ForceCaretChar(caret);
  EnsureCaretVisible();
}

void TCustomCodeEdit::RemoveTab() {
  // With tab indentation, a multi-line or whole-line selection is unindented as a block.
  if (HasOption(eoTabIndent) && (SelectionSpansLines() || SelectionIsWholeLines())) {
    UnindentBlock();
    return;
  }
  const QString text = CaretLineText();
  int x = caretChar_;
  if (HasOption(eoSmartTabs) && x > 1 && caretLine_ >= 2 && caretLine_ <= lines_->Count()) {
    for (int above = caretLine_ - 1; above >= 1; --above) {
      const QString line = lines_->Get(above - 1);
      // The first line above reaching char x - 1 decides.
      if (line.size() < x - 1) continue;
      int i = x - 1;
      // Back over spaces before the caret's char, then back to the start of the word there: with
      // the caret at 9 and "abc     def" above, x becomes 1.
      while (i > 1 && line[i - 1] == u' ')
        --i;
      while (i > 1 && line[i - 2] != u' ')
        --i;
      x = i;
      break;
    }
  }
  // Shift+Tab takes back blanks only, never text before the caret.
  if (!IsBlankText(QStringView(text).mid(x - 1, caretChar_ - x))) x = caretChar_;
  if (x == caretChar_) {
    // The previous tab stop by char index: the caret at 9 with tab width 4 gives 5.
    const int stop = ((caretChar_ - 2) / tabWidth_) * tabWidth_ + 1;
    // A caret beyond the line end jumps straight to that stop.
    if (text.size() + 1 < x) {
      x = stop;
    } else if (stop < x && x >= 2 && text[x - 2] == u'\t') {
      --x;
    } else {
      // Otherwise spaces, and positions past the line end, are taken back to the stop.
      while (x > stop && (x - 2 >= text.size() || text[x - 2] == u' '))
        --x;
    }
  }
  // A start inside a two-unit character moves back to its first unit.
  if (IsTrailByte(text, x)) --x;
  if (!IsBlankText(QStringView(text).mid(x - 1, caretChar_ - x))) x = caretChar_;
  // Nothing to take back, or a start before the line.
  if (x == caretChar_ || x < 1) return;
  TCodeEditUndoBlock block(*this);
  const TBufferCoord old = CaretPos(), from{x, caretLine_};
  // The blanks from x to the caret become a normal selection, removed and recorded as a backward
  // deletion.
  SetSelectionAnchor(from);
  SetSelectionActiveEnd(old);
  currentSelectionMode_ = smNormal;
  const QString removed = SelectionContents();
  ReplaceSelectionRawCurrent(QString());
  activeUndoList_->RecordChange(urDeleteNoSelect, from, old, removed, smNormal);
  MoveCaretTo(from);
}

void TCustomCodeEdit::IndentBlock() {
  if (!HasSelection()) return;
  const TBufferCoord first = SelectionFirst(), last = SelectionLast();
  // A selection that ends at the start of a line leaves that line alone.
  const int lastLine = last.Char == 1 && last.Line > first.Line ? last.Line - 1 : last.Line;
  const QString unit = HasOption(eoTabsToSpaces) ? QString(tabWidth_, u' ') : QStringLiteral("\t");
  const int width = int(unit.size());
  // Column mode indents at the leftmost of the two ends; other modes at char 1.
  const int x = currentSelectionMode_ == smColumn ? qMin(first.Char, last.Char) : 1;
  const TBufferCoord caret{last.Char == 1 ? 1 : caretChar_ + width, caretLine_};
  const TBufferCoord from{first.Char + width, first.Line};
  // An end at char 1 stays there, as its line was not indented.
  const TBufferCoord to{last.Char > 1 ? last.Char + width : last.Char, last.Line};
  {
    TCodeEditUndoBlock block(*this);
    QStringList pieces;
    for (int line = first.Line; line <= lastLine; ++line)
      pieces << unit;
    const TCodeSelectionMode mode = currentSelectionMode_;
    InsertColumnBlock({x, first.Line}, true, pieces.join(QStringLiteral("\r\n")));
    // Restored so the selection keeps its mode after InsertColumnBlock.
    currentSelectionMode_ = mode;
    // The range before and the range after the indentation are both recorded.
    activeUndoList_->RecordChange(urIndent, first, last, QString(), smColumn);
    activeUndoList_->RecordChange(urIndent, from, to, QString(), smColumn);
  }
  // Placed after the undo block closes.
  PlaceCaretAndSelection(caret, from, to);
}

void TCustomCodeEdit::UnindentBlock() {
  if (!HasSelection()) return;
  const TBufferCoord first = SelectionFirst(), last = SelectionLast();
  const TCodeSelectionMode mode = currentSelectionMode_;
  const int lastLine = last.Char == 1 && last.Line > first.Line ? last.Line - 1 : last.Line;
  const int x = mode == smColumn ? qMin(first.Char, last.Char) : 1;
  // One tab, or up to a tab width of spaces and a tab after fewer of them.
  QStringList prefixes;
  for (int line = first.Line; line <= lastLine; ++line) {
    const QString text = lines_->Get(line - 1);
    // Column mode measures from the leftmost selected column, clamped to the line length; others
    // from the line start.
    const int from = mode == smColumn ? std::min({first.Char - 1, last.Char - 1, int(text.size())}) : 0;
    int i = from;
    // Taken is one tab, or up to a tab width of spaces plus a tab if fewer spaces come first: with
    // tab width 4, "  \tx" gives "  \t", "      x" four spaces, "x" nothing.
    if (i < text.size() && text[i] == u'\t') {
      ++i;
    } else {
      while (i < text.size() && i - from < tabWidth_ && text[i] == u' ')
        ++i;
      if (i - from < tabWidth_ && i < text.size() && text[i] == u'\t') ++i;
    }
    prefixes << text.mid(from, i - from);
  }
  QStringList nonEmpty = prefixes;
  nonEmpty.removeAll(QString());
  // No line has anything to remove: nothing changes and nothing is recorded.
  if (nonEmpty.isEmpty()) return;
  const TBufferCoord caret = CaretPos();
  const bool caretLineTaken = caret.Line >= first.Line && caret.Line <= lastLine;
  // The caret moves back by its own line's prefix, unless it already stands at char 1.
  const int caretShift = caretLineTaken && caret.Char > 1 ? int(prefixes[caret.Line - first.Line].size()) : 0;
  {
    TCodeEditUndoBlock block(*this);
    for (int line = first.Line; line <= lastLine; ++line) {
      const QString& prefix = prefixes[line - first.Line];
      if (!prefix.isEmpty()) lines_->Put(line - 1, lines_->Get(line - 1).remove(x - 1, prefix.size()));
    }
    // Empty prefixes stay in the joined text so each line keeps its own entry.
    activeUndoList_->RecordChange(urUnindent, first, last, prefixes.join(QStringLiteral("\r\n")), mode);
  }
  // Column mode leaves caret and selection as they were.
  if (mode == smColumn) {
    PlaceCaretAndSelection(caret, first, last);
    return;
  }
  // The ends move left by the first and last non-empty prefixes, never before char 1.
  const TBufferCoord from{qMax(1, first.Char - int(nonEmpty.front().size())), first.Line};
  const TBufferCoord to{qMax(1, last.Char - int(nonEmpty.back().size())), last.Line};
  PlaceCaretAndSelection({qMax(1, caret.Char - caretShift), caret.Line}, from, to);
}

// --- case

void TCustomCodeEdit::ChangeCase(TCodeEditorCommand command) {
  // Commands at or after ecUpperCaseBlock in the enumeration count as block commands.
  const bool block = command >= ecUpperCaseBlock;
  const bool hadSelection = HasSelection();
  const TBufferCoord anchor = selectionAnchor_, activeEnd = selectionActiveEnd_, caret = CaretPos();
  // Runs on every way out: a block command with a selection gets its selection and caret back, a
  // word command its collapsed caret; a block command without one keeps the caret where the step
  // below left it.
  const auto restore = qScopeGuard([&] {
    if (block && hadSelection) {
      PlaceCaretAndSelection(caret, anchor, activeEnd);
    } else if (!block) {
      MoveCaretCollapsing(caret);
    }
  });
  if (!block) {
    // A word command takes the word at the caret, not a selection there was.
    MoveCaretCollapsing(caret);
    SelectWordAtCaret();
    for (int tries = 0; tries < 2 && !HasSelection(); ++tries) {
      MoveCaretCollapsing(PrevWordFromCaret());
      SelectWordAtCaret();
    }
  } else if (!hadSelection) {
    // At or past the line end nothing changes; the caret moves to the start of the next line, if
    // there is one.
    if (caretChar_ > CaretLineText().size()) {
      if (caretLine_ < lines_->Count()) MoveCaretCollapsing({1, caretLine_ + 1});
      return;
    }
    // Steps one character right with the selection extended, so that character is what gets
    // converted.
    StepCaretHorizontally(1, true);
  }
  const QString text = SelectionContents();
  // An empty selection converts nothing; the guard still puts the caret back.
  if (text.isEmpty()) return;
  QString converted;
  switch (command) {
  case ecUpperCase:
  case ecUpperCaseBlock:
    converted = text.toUpper();
    break;
  case ecLowerCase:
  case ecLowerCaseBlock:
    converted = text.toLower();
    break;
  case ecTitleCase:
    // Title case raises the first unit and lowers the rest: "hELLO wORLD" becomes "Hello world".
    converted = text.left(1).toUpper() + text.mid(1).toLower();
    break;
  default:
    // Any other command toggles.
    converted = ToggleCaseText(text);
    break;
  }
  TCodeEditUndoBlock undoBlock(*this);
  // The original selection, or the bare caret, is recorded before the caret and the replacement,
  // all in one undo block, so undoing brings back the old text and the selection.
  if (hadSelection)
    activeUndoList_->RecordChange(urSelectionChange, anchor, activeEnd, QString(), currentSelectionMode_);
  else
    activeUndoList_->RecordChange(urSelectionChange, caret, caret, QString(), currentSelectionMode_);
  activeUndoList_->RecordChange(urCaretMove, caret, caret, QString(), currentSelectionMode_);
  ReplaceSelection(converted);
}
