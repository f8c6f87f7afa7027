/*
 * Exercises the code editor's clipboard and drag-and-drop paths: copying and pasting blocks in
 * normal, line and column selection modes, text holding NUL characters or foreign line breaks, and
 * drops within an editor, between editors, or of files from outside. Each test builds and shows
 * fresh editors. It then drives them through ProcessCommand, direct clipboard calls or drag events
 * sent to the viewport, and checks the resulting text as lines joined by bars. The system
 * clipboard is shared, so each copy is read back before the next one replaces it.
 */
#include "EditorTestSupport.h"
#include "console/editor/CodeEdit.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// Joins the editor's lines with '|' so a multi-line result fits in one expected string; a buffer
// of "xy\r\nuvw" reads as "xy|uvw".
QString Lines(const TCustomCodeEdit& edit) { return EditorLines(edit).join(u'|'); }

void SetClipboardText(const QString& text) {
  // The clipboard takes ownership of the mime data it is given, so it is allocated with new and
  // not deleted here; only plain text is set, as another program would offer it.
  auto* mime = new QMimeData;
  mime->setText(text);
  QGuiApplication::clipboard()->setMimeData(mime);
}

TEST(CodeEditClipboardTest, BlocksTravelBetweenEditorsInTheirModes) {
  struct Case {
    const char* what;
    TCodeSelectionMode mode;
    // Both are (char, line) pairs counted from 1, and the caret is placed on the active end.
    TBufferCoord anchor, activeEnd;
    QString copied;       // the plain text other programs see
    TBufferCoord pasteAt; // in the target, whose selection mode is normal
    QString pasted;
  };
  const Case cases[] = {
      {"stream", smNormal, {2, 1}, {3, 2}, QStringLiteral("bcd\nef"), {2, 1}, QStringLiteral("xbcd|efy|uvw")},
      {"whole lines",
       smLine,
       {2, 1},
       {2, 2},
       QStringLiteral("abcd\nefgh\n"),
       {2, 2},
       QStringLiteral("xy|abcd|efgh|uvw")},
      {"column", smColumn, {2, 1}, {4, 3}, QStringLiteral("bc\nfg\nj "), {2, 1}, QStringLiteral("xbcy|ufgvw| j ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCodeEdit source, target;
    ShowEditor(source);
    ShowEditor(target);
    // The source uses CRLF breaks while the expected clipboard text has bare newlines, so this
    // also covers line-break conversion on copy.
    source.SetText(QStringLiteral("abcd\r\nefgh\r\nij"));
    source.SetSelectionMode(c.mode);
    source.PlaceCaretAndSelection(c.activeEnd, c.anchor, c.activeEnd);
    source.ProcessCommand(ecCopy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copied);
    target.SetText(QStringLiteral("xy\r\nuvw"));
    target.MoveCaretCollapsing(c.pasteAt);
    target.ProcessCommand(ecPaste);
    EXPECT_EQ(Lines(target), c.pasted);
    target.Undo(); // a paste is one step
    EXPECT_EQ(Lines(target), QStringLiteral("xy|uvw"));
  }
}

// A NUL is text: the text after it is copied and pasted with it, between
// our editors and from another program's text.
TEST(CodeEditClipboardTest, TheTextAfterANulTravelsWithIt) {
  // One NUL sits inside the first line and another starts the second. A copy or paste that stopped
  // at the first NUL would lose both 'b' and the whole second line.
  const QString text = QStringLiteral("a") + QChar(0) + QStringLiteral("b\r\n") + QChar(0) + QStringLiteral("c");
  TCodeEdit source, target, other;
  ShowEditor(source);
  ShowEditor(target);
  ShowEditor(other);
  source.SetText(text);
  source.SelectAllText();
  source.ProcessCommand(ecCopy);
  target.ProcessCommand(ecPaste);
  EXPECT_EQ(target.Text(), text);
  // The foreign text has bare newlines, yet the paste must yield the CRLF original, so pasting
  // converts line breaks to the editor's own.
  SetClipboardText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  other.ProcessCommand(ecPaste);
  EXPECT_EQ(other.Text(), text);
}

TEST(CodeEditClipboardTest, TextOfOtherProgramsAndColumnBlocksForThem) {
  TCodeEdit edit;
  ShowEditor(edit);
  edit.SetText(QStringLiteral("ab\r\ncd"));
  SetClipboardText(QStringLiteral("x\ny\r\nz"));
  edit.MoveCaretCollapsing({2, 1});
  edit.ProcessCommand(ecPaste);
  EXPECT_EQ(Lines(edit), QStringLiteral("ax|y|zb|cd"));
  EXPECT_EQ(edit.CaretPos(), (TBufferCoord{2, 3}));
  // In column mode, text of another program is pasted as a column too.
  edit.SetText(QStringLiteral("ab\r\ncd"));
  edit.SetSelectionMode(smColumn);
  edit.MoveCaretCollapsing({2, 1});
  edit.ProcessCommand(ecPaste);
  // Each pasted line goes into column 2 of successive lines, and a third line is created with a
  // blank before z to reach that column.
  EXPECT_EQ(Lines(edit), QStringLiteral("axb|cyd| z"));

  // A column block reaches another program as lines of text.
  TCodeEdit source;
  ShowEditor(source);
  source.SetText(QStringLiteral("abcd\r\nef"));
  source.SetSelectionMode(smColumn);
  source.PlaceCaretAndSelection({4, 2}, {2, 1}, {4, 2});
  source.CopySelection();
  QPlainTextEdit other;
  // A stock Qt text widget reads the column block as plain lines joined by newlines.
  other.paste();
  EXPECT_EQ(other.toPlainText(), QStringLiteral("bc\nf "));
  // With trailing blanks trimmed, a copy still has the block's width; a cut not.
  source.SetOptions(source.Options() | Opt(eoTrimTrailingSpaces));
  source.CopySelection();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("bc\nf "));
  // The cut also removes the block from the text, leaving "ad" and "e".
  source.CutSelection();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("bc\nf"));
  EXPECT_EQ(Lines(source), QStringLiteral("ad|e"));
  // An empty selection leaves the clipboard alone; a read-only editor pastes nothing.
  source.MoveCaretCollapsing({1, 1});
  source.ProcessCommand(ecCopy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("bc\nf"));
  source.SetReadOnly(true);
  source.ProcessCommand(ecPaste);
  EXPECT_EQ(Lines(source), QStringLiteral("ad|e"));
}

// Drops through the drop event, with what a drag of the source carries.
void Drop(TCustomCodeEdit& target, TCustomCodeEdit& source, const QPoint& point, Qt::KeyboardModifiers modifiers) {
  // The unique_ptr keeps the drag data alive across all three events, which only point at it.
  const std::unique_ptr<QMimeData> data(source.DragMimeData());
  QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, modifiers);
  QCoreApplication::sendEvent(target.viewport(), &enter);
  // ASSERT_TRUE in a void helper returns only from Drop, so a refused enter skips the move and the
  // drop and leaves the caller's checks to report the unchanged text.
  ASSERT_TRUE(enter.isAccepted());
  // Sent between enter and drop, in the order a real drag delivers them.
  QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, modifiers);
  QCoreApplication::sendEvent(target.viewport(), &move);
  QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, modifiers);
  QCoreApplication::sendEvent(target.viewport(), &drop);
}

QPoint Before(const TCustomCodeEdit& edit, int charIndex, int line) {
  // One pixel right of the cell's left edge and half a row down lands close to that cell's left
  // boundary, so the drop resolves to just before the character at charIndex.
  return edit.ScreenCoordToPixel({charIndex, line}) + QPoint(1, edit.RowHeight() / 2);
}

TEST(CodeEditClipboardTest, DraggingMovesOrCopiesTheSelection) {
  struct Case {
    const char* what;
    TBufferCoord anchor, activeEnd;
    TBufferCoord dropAt;
    Qt::KeyboardModifiers modifiers;
    QString text;
  };
  const Case cases[] = {
      {"moved after, on its line", {2, 1}, {4, 1}, {6, 1}, Qt::NoModifier, QStringLiteral("adebcf|ghij")},
      {"moved to the next line", {2, 1}, {4, 1}, {3, 2}, Qt::NoModifier, QStringLiteral("adef|ghbcij")},
      {"moved before", {4, 1}, {6, 1}, {2, 1}, Qt::NoModifier, QStringLiteral("adebcf|ghij")},
      {"lines taken out before the target", {3, 1}, {2, 2}, {4, 2}, Qt::NoModifier, QStringLiteral("abhicdef|gj")},
      {"copied with Ctrl", {2, 1}, {4, 1}, {1, 2}, Qt::ControlModifier, QStringLiteral("abcdef|bcghij")},
      {"dropped on itself: nothing", {2, 1}, {5, 1}, {3, 1}, Qt::NoModifier, QStringLiteral("abcdef|ghij")},
      {"dropped just after itself: nothing", {2, 1}, {4, 1}, {4, 1}, Qt::NoModifier, QStringLiteral("abcdef|ghij")},
      {"copied just after itself with Ctrl",
       {2, 1},
       {4, 1},
       {4, 1},
       Qt::ControlModifier,
       QStringLiteral("abcbcdef|ghij")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCodeEdit edit;
    ShowEditor(edit);
    edit.SetText(QStringLiteral("abcdef\r\nghij"));
    edit.PlaceCaretAndSelection(c.activeEnd, c.anchor, c.activeEnd);
    Drop(edit, edit, Before(edit, c.dropAt.Char, c.dropAt.Line), c.modifiers);
    EXPECT_EQ(Lines(edit), c.text);
    // A single Undo must restore the original, so a move within one editor is recorded as one
    // undoable change.
    edit.Undo();
    EXPECT_EQ(Lines(edit), QStringLiteral("abcdef|ghij"));
  }
}

TEST(CodeEditClipboardTest, DraggingBetweenEditorsCopiesOrMovesWithShift) {
  // Runs once as a plain copy and once as a move with Shift held.
  for (const bool move : {false, true}) {
    TCodeEdit source, target;
    ShowEditor(source);
    ShowEditor(target);
    source.SetText(QStringLiteral("select a"));
    target.SetText(QStringLiteral("from t"));
    source.PlaceCaretAndSelection({8, 1}, {1, 1}, {8, 1});
    Drop(target, source, Before(target, 6, 1), move ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_EQ(target.Text(), QStringLiteral("from select t"));
    // The dropped text is left selected in the target.
    EXPECT_EQ(target.SelectedText(), QStringLiteral("select "));
    EXPECT_EQ(source.Text(), move ? QStringLiteral("a") : QStringLiteral("select a"));
    // Undo acts on the target alone; the source's text is not checked again here.
    target.Undo();
    EXPECT_EQ(target.Text(), QStringLiteral("from t"));
  }
}

TEST(CodeEditClipboardTest, FilesDroppedFromOutsideReachTheDropEvent) {
  TCodeEdit edit;
  ShowEditor(edit);
  QStringList dropped;
  QPoint at;
  // Records the file list and the drop point in viewport pixels.
  edit.OnDropFiles = [&](TCustomCodeEdit*, int x, int y, const QStringList& files) {
    dropped = files;
    at = QPoint(x, y);
  };
  QMimeData data;
  // The URLs are local files, and the handler receives their local paths.
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.sql")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.sql"))});
  QDragEnterEvent refused(QPoint(50, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(edit.viewport(), &refused);
  EXPECT_FALSE(refused.isAccepted()); // without eoDropFiles
  edit.SetOptions(edit.Options() | Opt(eoDropFiles));
  QDragEnterEvent enter(QPoint(50, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(edit.viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPoint(50, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(edit.viewport(), &drop);
  EXPECT_EQ(dropped, (QStringList{QStringLiteral("/tmp/a.sql"), QStringLiteral("/tmp/b.sql")}));
  // The handler gets the event's viewport position unchanged.
  EXPECT_EQ(at, QPoint(50, 20));
}

} // namespace
