/*
 * Implements the validating line edit. The constructor builds a hidden "..." tool button at the
 * right edge, whose clicks raise OnButtonClick, and a paste router that hands every paste to
 * PasteText. Focus-in remembers the colour, switches to the focus colour and left alignment, and
 * selects all. Focus-out restores both and emits OnExit only when the leaving check passes. Typed
 * characters pass FilterChar before insertion, while pastes are checked only as a line and for
 * length. ValidationFailed refuses in a fixed order: unstorable text, blank while required, too
 * long, too short, then the database uniqueness test.
 */
#include "controls/IBEdit.h"
#include "controls/KitMessages.h"
#include "controls/PasteRoutes.h"
#include "core/Exception.h"
#include "core/ui/EventBoundary.h"
#include <QtCore/QDebug>
#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>

TIBEdit::TIBEdit(QWidget* parent) : QLineEdit(parent), TDataEntryControl(this) {
  setFont(QFont(QStringLiteral("Courier"), 10));
  setFixedHeight(EntryHeight);
  button_ = new QToolButton(this);
  button_->setText(QStringLiteral("..."));
  button_->setAutoRaise(true);
  button_->setCursor(Qt::PointingHandCursor);
  button_->setFocusPolicy(Qt::NoFocus);
  button_->setFont(QApplication::font());
  button_->hide();
  connect(button_, &QToolButton::clicked, this, &TIBEdit::ClickButton);
  // The button repaints with every change of the text while it is shown.
  connect(this, &QLineEdit::textChanged, button_, qOverload<>(&QWidget::update));
  // Run once here so the right text margin matches the still hidden button from the start.
  PlaceButton();
  SetColor(StateColor(TColorOrder::FocusFirst));
  new TPasteRoutes(
      this, [this](const QString& pasted) { PasteText(pasted); }, TPasteRoutes::TMenu::Standard);
}

void TIBEdit::SetRequired(bool on) {
  SetRequiredFlag(on);
  SetColor(StateColor(TColorOrder::FocusFirst));
}

void TIBEdit::SetReadOnly(bool on) {
  // An unchanged flag returns early, so the colour and button are not redone.
  if (on == ReadOnly()) return;
  SetReadOnlyFlag(on);
  setReadOnly(on);
  // A read-only edit can still be clicked into, but Tab passes over it.
  setFocusPolicy(on ? Qt::ClickFocus : Qt::StrongFocus);
  // The button shows only when it was requested and the edit is editable, so turning read-only off
  // brings it back.
  button_->setVisible(buttonVisible_ && !on);
  SetColor(StateColor(TColorOrder::ReadOnlyFirst));
  PlaceButton();
}

void TIBEdit::SetButtonVisible(bool on) {
  buttonVisible_ = on;
  button_->setVisible(on);
  PlaceButton();
}

void TIBEdit::SetAlignment(Qt::Alignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  ApplyAlignment();
}

void TIBEdit::ApplyAlignment() {
  // With the focus the text is always edited left-aligned.
  setAlignment((hasFocus() ? Qt::AlignLeft : alignment_) | Qt::AlignVCenter);
}

void TIBEdit::PlaceButton() {
  // The button sits 4 pixels in from the right edge, and its height is 4 pixels less than the
  // edit's.
  button_->setGeometry(width() - EntryButtonWidth - 4, 0, EntryButtonWidth, height() - 4);
  // The text never runs under the button.
  setTextMargins(0, 0, button_->isVisibleTo(this) ? EntryButtonWidth + 2 : 0, 0);
}

void TIBEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  PlaceButton();
}

void TIBEdit::ClickButton() {
  // Read-only edits and edits without a requested button emit nothing, so a double click on them
  // only selects.
  if (!ReadOnly() && buttonVisible_) emit OnButtonClick();
}

void TIBEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  RunGuarded([&] {
    // The standard double click (word selection) runs first; then the edit acts as if its button
    // were clicked.
    QLineEdit::mouseDoubleClickEvent(event);
    ClickButton();
  });
}

void TIBEdit::focusInEvent(QFocusEvent* event) {
  RunGuarded([&] {
    QLineEdit::focusInEvent(event);
    // When BeginEnter refuses, colours, alignment and selection stay as they were and OnEnter is
    // not emitted.
    if (!BeginEnter()) return;
    // The colour is saved before the focus colour replaces it, so focus-out can put it back.
    RememberColor();
    SetColor(FocusColorByRequired());
    ApplyAlignment();
    selectAll();
    emit OnEnter();
  });
}

void TIBEdit::focusOutEvent(QFocusEvent* event) {
  RunGuarded([&] {
    QLineEdit::focusOutEvent(event);
    if (!BeginLeave(event)) return;
    SetColor(RememberedColor());
    ApplyAlignment();
    try {
      if (LeaveCheck() == TLeaveResult::Passed) emit OnExit();
    } catch (const Exception& error) {
      // No exception may leave an event handler: the error is shown here and
      // the leaving ends without OnExit.
      ShowKitError(error.Message());
    }
  });
}

void TIBEdit::keyPressEvent(QKeyEvent* event) {
  RunGuarded([&] {
    // Plain Enter emits OnClickEnter and then moves on like Tab. Ctrl+Enter only emits
    // OnCtrlEnter; neither key reaches the line edit.
    if (IsPlainEnter(event)) {
      emit OnClickEnter();
      MoveToNextControl();
      return;
    }
    if (IsCtrlEnter(event)) {
      emit OnCtrlEnter();
      return;
    }
    if (OnKeyDown) {
      int key = event->key();
      // Only a change of `key` to 0 has an effect, because the later steps read the event itself.
      OnKeyDown(key, event->modifiers());
      if (key == 0) return;
    }
    const QString typed = event->text();
    const bool character =
        typed.size() == 1 && typed.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Keys that are not one printable character without Ctrl or Alt (arrows, Backspace, shortcuts)
    // get standard handling, as do all keys while read-only.
    if (!character || ReadOnly()) {
      QLineEdit::keyPressEvent(event);
      return;
    }
    const QChar c = FilterChar(typed.at(0));
    if (c.isNull()) return;
    // insert replaces the selection, like normal typing.
    insert(QString(c));
  });
}

QChar TIBEdit::FilterChar(QChar typed) {
  // The decimal separator is the first character of the default locale's decimal point.
  const QChar separator = QLocale().decimalPoint().at(0);
  QChar c = typed;
  // With decimals allowed, '.', ',' and the locale separator all become the separator. For
  // example, with ',' as the separator, typing '.' after "12" gives "12,". A second separator is
  // dropped unless the selection being replaced holds the first one.
  if (onlyNumbers_ && withDecimals_ && (c == QLatin1Char('.') || c == QLatin1Char(',') || c == separator)) {
    if (text().contains(separator) && !selectedText().contains(separator)) return {};
    c = separator;
  }
  // The handler sees the character after the separator mapping and can still drop it.
  if (OnKeyPress) OnKeyPress(c);
  if (c.isNull()) return {};
  if (onlyNumbers_) {
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digit && !(withDecimals_ && c == separator)) return {};
  }
  // '/' always passes the allowed-character set.
  if (!onlyTheseChars_.isEmpty() && !onlyTheseChars_.contains(c) && c != QLatin1Char('/')) return {};
  return c;
}

void TIBEdit::PasteText(const QString& pasted) {
  const QString line = TPasteRoutes::PastedLine(pasted);
  // The character filters act on typed characters only: a paste passes them.
  for (const QString& why :
       {TPasteRoutes::LineRefusal(line), TPasteRoutes::LengthRefusal(*this, line, lengthLimit_.Of(*this))})
    if (!why.isEmpty()) return RefusePastedText(pasted, why);
  insert(line);
}

bool TIBEdit::ValidationFailed() {
  // Each check below except uniqueness is skipped for an edit that cannot take focus or is
  // read-only.
  const bool checkable = CanFocus() && !ReadOnly();
  if (checkable && RefusesUnstorableText(text())) return true;
  if (Required() && IsTextEmpty() && checkable) {
    ShowRefusal([this] { ShowKitNumberedError(emptyErrorText_); });
    return true;
  }
  if (checkable && lengthLimit_.Exceeds(*this)) {
    RefuseLongText(text(), lengthLimit_.Of(*this));
    return true;
  }
  // The length is counted after trimming. With MinLength 3, "ab" and "  ab  " are refused, while
  // an empty text passes here and is left to the required check.
  const int length = int(text().trimmed().size());
  if (length > 0 && length < minLength_ && checkable) {
    ShowRefusal([this] { ShowKitInformation(QStringLiteral("Zadajte minimálne %1 znakov").arg(minLength_)); });
    return true;
  }
  return IsUnique();
}

TLookupStatement TIBEdit::UniqueStatement() const {
  TUniqueTextTest test = unique_;
  // Ignoring diacritics takes precedence over digits-only matching; otherwise the text is compared
  // folded.
  test.Match = uBezDiakritiky_ ? TLookupMatch::Shadow : onlyNumbers_ ? TLookupMatch::Number : TLookupMatch::Folded;
  return test.Statement(text(), uniqueColumnValue_, QVariant());
}

bool TIBEdit::IsUnique() {
  // With the test off, nothing is refused.
  if (!uniqueTest_) return false;
  const TLookupStatement statement = UniqueStatement();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The scope guard restores the cursor on every exit, including the re-thrown exception.
  const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  bool found = false;
  try {
    found = !reader_.Read(statement).empty();
  } catch (const Exception& error) {
    // The user is told in words; the statement and the server's own text are
    // for whoever reads the program's log.
    qWarning().noquote() << objectName() << "IsUnique" << error.Message() << statement.Sql;
    ShowKitError(QStringLiteral("Jedinečnosť údaja sa nepodarilo overiť v databáze.\r\n\r\n"
                                "Skúste to znova, prípadne kontaktujte správcu systému."));
    throw;
  }
  if (!found) return false;
  ShowRefusal([this] { ShowKitNumberedError(uniqueErrorText_); });
  // The whole text is selected so the user can type a different one at once.
  if (hasFocus()) selectAll();
  return true;
}
