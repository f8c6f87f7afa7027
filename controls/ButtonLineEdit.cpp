/*
 * Builds the shared body of the button entries: a fixed-height line edit with a non-focusable tool
 * button at its right edge. Every paste goes to PasteText, which inserts what the subclass's
 * PastedEntry returns or refuses the paste whole when that is null. Read-only hides the button.
 * PlaceButton, run on resize and on read-only changes, keeps a right text margin only while the
 * button shows.
 */
#include "controls/ButtonLineEdit.h"
#include "controls/KitMessages.h"
#include "controls/PasteRoutes.h"
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>

TButtonLineEdit::TButtonLineEdit(QWidget* parent, int width)
    : QLineEdit(parent), TDataEntryControl(this), button_(new QToolButton(this)) {
  setFont(QFont(QStringLiteral("Courier"), 10));
  setFixedHeight(EntryHeight);
  resize(width, EntryHeight);
  button_->setCursor(Qt::PointingHandCursor);
  button_->setFocusPolicy(Qt::NoFocus);
  button_->setFont(QApplication::font());
  new TPasteRoutes(
      this, [this](const QString& pasted) { PasteText(pasted); }, TPasteRoutes::TMenu::Standard);
}

void TButtonLineEdit::PasteText(const QString& pasted) {
  // A paste of only whitespace is dropped without a refusal.
  if (pasted.trimmed().isEmpty()) return;
  QString why;
  const QString entry = PastedEntry(pasted, why);
  if (entry.isNull()) return RefusePastedText(pasted, why);
  insert(entry);
}

QString TButtonLineEdit::TextWith(const QString& text) const {
  // With text "12:50" and "2:" selected from 1, replace(1, 2, text) swaps those two characters;
  // with no selection the length is 0 and `text` goes in at the caret.
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  return QString(this->text()).replace(start, selectedText().size(), text);
}

void TButtonLineEdit::SetRequired(bool on) {
  SetRequiredFlag(on);
  SetColor(hasFocus() ? FocusColorByRequired() : UnfocusedColor());
}

void TButtonLineEdit::SetReadOnly(bool on) {
  if (on == ReadOnly()) return;
  SetReadOnlyFlag(on);
  setReadOnly(on);
  setFocusPolicy(on ? Qt::ClickFocus : Qt::StrongFocus);
  button_->setVisible(!on);
  // ReadOnlyFirst gives a read-only field clBtnFace even while it has the focus.
  SetColor(StateColor(TColorOrder::ReadOnlyFirst));
  PlaceButton();
}

void TButtonLineEdit::PlaceButton() {
  button_->setGeometry(width() - EntryButtonWidth - 4, 0, EntryButtonWidth, height() - 4);
  // isVisibleTo tests the button's own state, so the margin is right before the field is shown.
  setTextMargins(0, 0, button_->isVisibleTo(this) ? EntryButtonWidth + 2 : 0, 0);
}

void TButtonLineEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  PlaceButton();
}

void TButtonLineEdit::mousePressEvent(QMouseEvent* event) {
  if (!TakeEntryClick(event)) QLineEdit::mousePressEvent(event);
}

void TButtonLineEdit::Refuse(const QString& message) {
  ShowRefusal([&] { ShowKitInformation(message); });
}

int TButtonLineEdit::PartNumber(const QString& text) {
  bool ok = false;
  const int number = text.toInt(&ok);
  return ok && !text.isEmpty() ? number : -1;
}
