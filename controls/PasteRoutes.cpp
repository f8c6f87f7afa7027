/*
 * Routes every way text can enter a line edit to one paste callback. An event filter installed on
 * the edit catches the paste keys, the context menu, a middle-button release and drops, and hands
 * the text to the stored routine instead of letting Qt insert it. Static helpers build the refusal
 * messages that routine can show, for line breaks or for the length the text would give.
 * TLengthLimit keeps a limit of its own beside the edit's, so changing it never cuts the text the
 * edit holds.
 */
#include "controls/PasteRoutes.h"
#include "controls/KitMessages.h"
#include "core/ui/EventBoundary.h"
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <algorithm>
#include <memory>

TPasteRoutes::TPasteRoutes(QLineEdit* edit, TPaste paste, TMenu menu)
    : QObject(edit), edit_(edit), paste_(std::move(paste)), menu_(menu) {
  edit->installEventFilter(this);
}

bool TPasteRoutes::eventFilter(QObject*, QEvent* event) {
  bool taken = false;
  RunGuarded([&] {
    switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        // A read-only edit still swallows the key, so Qt's own paste never runs either way.
        if (!edit_->isReadOnly()) paste_(QGuiApplication::clipboard()->text());
        taken = true;
      }
      break;
    case QEvent::ContextMenu:
      if (menu_ == TMenu::Standard && edit_->contextMenuPolicy() == Qt::DefaultContextMenu) {
        ShowStandardMenu(edit_, static_cast<QContextMenuEvent*>(event)->globalPos(), paste_);
        taken = true;
      }
      break;
    case QEvent::MouseButtonRelease:
      // The selection is pasted only where the clipboard supports one; deselecting first keeps the
      // pasted text from replacing what is selected.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
          QGuiApplication::clipboard()->supportsSelection()) {
        if (!edit_->isReadOnly()) {
          edit_->deselect();
          paste_(QGuiApplication::clipboard()->text(QClipboard::Selection));
        }
        taken = true;
      }
      break;
    case QEvent::Drop:
      taken = Drop(event);
      break;
    default:
      break;
    }
  });
  return taken;
}

void TPasteRoutes::ShowStandardMenu(QLineEdit* edit, const QPoint& globalPos, const TPaste& paste) {
  const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
  // The one action Qt connected to its own paste goes to the routine instead
  // (connected by name in Qt 6.4, perhaps by member in a later one).
  for (QAction* action : menu->actions())
    if (QObject::disconnect(action, &QAction::triggered, edit, &QLineEdit::paste) ||
        QObject::disconnect(action, SIGNAL(triggered()), edit, SLOT(paste())))
      QObject::connect(action, &QAction::triggered, edit,
                       [paste] { RunGuarded([&] { paste(QGuiApplication::clipboard()->text()); }); });
  menu->exec(globalPos);
}

QString TPasteRoutes::PastedLine(const QString& pasted) {
  // The longest ending is tried first, so "a\r\n" loses both characters; only one break is
  // removed, so "a\n\n" becomes "a\n".
  for (const QString& end : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")})
    if (pasted.endsWith(end)) return pasted.chopped(end.size());
  return pasted;
}

QString TPasteRoutes::LengthRefusal(const QLineEdit& edit, const QString& text) {
  return LengthRefusal(edit, text, edit.maxLength());
}

QString TPasteRoutes::LineRefusal(const QString& line) {
  for (const QChar c : line)
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(QChar::LineSeparator) ||
        c == QChar(QChar::ParagraphSeparator))
      return QStringLiteral("text má viac riadkov, pole má jeden riadok");
  return {};
}

QString TPasteRoutes::LengthRefusal(const QLineEdit& edit, const QString& text, int maxLength) {
  // The length after the paste, with the selection replaced: a text of 8 with 3 selected and a
  // paste of 5 gives 10.
  const qsizetype length = edit.text().size() - edit.selectedText().size() + text.size();
  if (length <= maxLength) return {};
  // When the text alone would fit, the message names the total, e.g. limit 10, 8 held, nothing
  // selected, paste 5 gives 13; a text longer than the limit on its own gets only the limit.
  if (text.size() <= maxLength)
    return QStringLiteral("spolu s textom, ktorý pole už obsahuje, by mal ") +
           KitCounted(int(length), "znak", "znaky", "znakov") + QStringLiteral("; ") + MaxLengthText(maxLength);
  return MaxLengthText(maxLength);
}

QString TPasteRoutes::MaxLengthText(int maxLength) {
  return QStringLiteral("pole má najviac ") + KitCounted(maxLength, "znak", "znaky", "znakov");
}

void TLengthLimit::Set(QLineEdit& edit, int maxLength) {
  maxLength_ = maxLength;
  // The edit's own limit never goes below the text it holds: a limit of 20 with 25 characters held
  // gives 25, so Qt cuts nothing.
  const int kept = std::max(maxLength, int(edit.text().size()));
  if (kept == edit.maxLength()) return;
  // Qt puts the text in anew, the caret at its end and nothing selected.
  const int cursor = edit.cursorPosition();
  const int start = edit.selectionStart();
  const int selected = int(edit.selectedText().size());
  edit.setMaxLength(kept);
  // Restores what setMaxLength reset. selectionStart is -1 without a selection; a caret at the
  // selection's start means it was selected leftwards, and the negative length puts the caret back
  // there.
  if (start < 0)
    edit.setCursorPosition(cursor);
  else if (cursor == start)
    edit.setSelection(start + selected, -selected);
  else
    edit.setSelection(start, selected);
}

int TLengthLimit::Of(const QLineEdit& edit) const { return maxLength_ > 0 ? maxLength_ : edit.maxLength(); }

bool TLengthLimit::Exceeds(const QLineEdit& edit) const { return maxLength_ > 0 && edit.text().size() > maxLength_; }

bool TPasteRoutes::Drop(QEvent* event) {
  auto* drop = static_cast<QDropEvent*>(event);
  // A move within the edit keeps its own characters; Qt does it.
  if (drop->source() == edit_ || !drop->mimeData()->hasText() || edit_->isReadOnly()) return false;
  const int position = edit_->cursorPositionAt(drop->position().toPoint());
  const QString text = drop->mimeData()->text();
  // Copied, never moved: a refused text stays where it came from.
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  // Queued so that paste_ runs after the drop event is handled; with the edit as context, the call
  // is dropped if the edit is gone by then.
  QMetaObject::invokeMethod(
      edit_,
      [this, position, text] {
        RunGuarded([&] {
          edit_->setCursorPosition(position);
          paste_(text);
        });
      },
      Qt::QueuedConnection);
  // Returning true keeps Qt from inserting the dropped text itself.
  return true;
}
