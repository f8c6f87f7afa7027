/*
 * Implements the time-of-day edit on top of TButtonLineEdit. The value is held both as time_ and
 * as hours_ and minutes_, and the text is formatted from those parts: "hhnn" while focused and
 * "hh:nn" otherwise. The key handler lets through at most four digits, F5 puts in the current
 * time, Enter moves on, and Ctrl+Enter or a double click call OnButtonClick. Focus-out runs
 * ValidationFailed, which reads the text with ParseText and then checks MinTime and MaxTime. The
 * out-of-range parts 24 and 61 that Clear sets mark an emptied edit, which leaving keeps empty.
 */
#include "controls/IBTime.h"
#include "controls/KitMessages.h"
#include "core/ui/EventBoundary.h"
#include "util/RtDateUtils.h"
#include <QtCore/QRegularExpression>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>
#include <algorithm>
#include <cmath>

namespace {

// The focused form "hhnn" has exactly four digits.
constexpr int kMaxTypedTime = 4;
// Neither value can pass ParseText. For example, after Clear, typing only "12" takes minutes 61
// and is refused.
constexpr quint16 kClearedHours = 24, kClearedMinutes = 61;

// Drops the whole days. For example, 45000.75 gives 0.75, which is 18:00.
double TimeOfDay(double value) { return value - std::floor(value); }

} // namespace

TIBTime::TIBTime(QWidget* parent) : TButtonLineEdit(parent, 65) {
  connect(button_, &QToolButton::clicked, this, &TIBTime::ClickButton);
  // The edit starts at the current date and time; Time() later returns only the time part.
  SetTime(DateTime::Now());
  PlaceButton();
  SetColor(StateColor(TColorOrder::FocusFirst));
}

QVariant TIBTime::Time() const { return time_.isNull() ? QVariant() : QVariant(TimeOfDay(time_.toDouble())); }

QString TIBTime::Shown() const {
  // The focused form puts hours at positions 0-1 and minutes at 2-3, where ParseText reads them.
  const QString format = hasFocus() ? QStringLiteral("hhnn") : QStringLiteral("hh:nn");
  return FormatDateTime(format, DateTime::EncodeTime(hours_, minutes_, 0));
}

void TIBTime::SetTime(const QVariant& value) {
  time_ = value;
  if (value.isNull()) {
    hours_ = minutes_ = 0;
    setText(QString());
    return;
  }
  const QTime time = DateTime::ToTime(value.toDouble());
  hours_ = quint16(time.hour());
  minutes_ = quint16(time.minute());
  // While focused the text is left alone, so what the user is typing is not overwritten.
  if (!hasFocus()) setText(Shown());
}

void TIBTime::Clear() {
  SetTime(QVariant());
  // SetTime has just zeroed the parts; the markers replace those zeros.
  hours_ = kClearedHours;
  minutes_ = kClearedMinutes;
}

bool TIBTime::ParseText() {
  const int typedHours = PartNumber(text().mid(0, 2));
  const int typedMinutes = PartNumber(text().mid(2, 2));
  // A part for which PartNumber returns a negative value keeps the current part. If that happens
  // for the missing minutes of "09" while 14:45 is held, the result is 09:45.
  const int hours = typedHours >= 0 ? typedHours : hours_;
  const int minutes = typedMinutes >= 0 ? typedMinutes : minutes_;
  if (hours <= 23 && minutes <= 59) {
    SetTime(DateTime::EncodeTime(hours, minutes, 0));
    return true;
  }
  Refuse(QStringLiteral("Nesprávny čas! Opravte hodnotu."));
  // After a refusal the last accepted time is shown again, if there is one.
  if (!time_.isNull()) setText(Shown());
  return false;
}

bool TIBTime::ValidationFailed() {
  if (text().isEmpty()) {
    if (Required()) {
      Refuse(QStringLiteral("Povinný údaj. Položka musí byť zadaná!"));
      return true;
    }
    // An empty, optional entry becomes Null with the cleared markers and passes.
    Clear();
    return false;
  }
  if (!ParseText()) return true;
  // Only times of day are compared, so any date in MinTime or MaxTime is ignored; a time equal to
  // a bound passes.
  const double time = TimeOfDay(time_.toDouble());
  if (!minTime_.isNull() && time < TimeOfDay(minTime_.toDouble())) {
    Refuse(QStringLiteral("Zadaný čas je menší ako je povolené! (%1)")
               .arg(FormatDateTime(QStringLiteral("tt"), minTime_.toDouble())));
    return true;
  }
  if (!maxTime_.isNull() && time > TimeOfDay(maxTime_.toDouble())) {
    Refuse(QStringLiteral("Zadaný čas je väčší ako je povolené! (%1)")
               .arg(FormatDateTime(QStringLiteral("tt"), maxTime_.toDouble())));
    return true;
  }
  return false;
}

void TIBTime::focusInEvent(QFocusEvent* event) {
  RunGuarded([&] {
    QLineEdit::focusInEvent(event);
    if (!BeginEnter()) return;
    NoteEntryClick(event);
    SetColor(FocusColorByRequired());
    // The focused form is shown only for a non-zero value in an editable edit.
    if (!time_.isNull() && time_.toDouble() != 0 && !ReadOnly()) setText(Shown());
    selectAll();
    emit OnEnter();
  });
}

void TIBTime::focusOutEvent(QFocusEvent* event) {
  RunGuarded([&] {
    QLineEdit::focusOutEvent(event);
    if (!BeginLeave(event)) return;
    SetColor(ReadOnly() ? clBtnFace : UnfocusedColor());
    // Unlike the other edits, a Cancel button does not skip this check.
    const bool checked = !ChecksSkipped() && window()->isVisible();
    if (checked && ValidationFailed()) {
      // A refused entry keeps the focus colour, and OnExit is not emitted.
      SetColor(FocusColorByRequired());
      return;
    }
    if (hours_ == kClearedHours || minutes_ == kClearedMinutes)
      Clear();
    else
      setText(Shown());
    emit OnExit();
  });
}

void TIBTime::LeftUnseen() {
  TButtonLineEdit::LeftUnseen();
  if (!time_.isNull() && hours_ != kClearedHours && minutes_ != kClearedMinutes) setText(Shown());
}

void TIBTime::keyPressEvent(QKeyEvent* event) {
  RunGuarded([&] {
    if (IsPlainEnter(event)) {
      MoveToNextControl();
      return;
    }
    if (IsCtrlEnter(event)) {
      ClickButton();
      return;
    }
    // Only the keypad modifier is tolerated with F5. F5 is also consumed while read-only, where it
    // changes nothing.
    if (event->key() == Qt::Key_F5 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      if (hasFocus() && !ReadOnly()) {
        SetTime(DateTime::Now());
        setText(Shown());
        selectAll();
      }
      return;
    }
    const QString typed = event->text();
    const bool character =
        typed.size() == 1 && typed.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool digit = character && typed.at(0) >= QLatin1Char('0') && typed.at(0) <= QLatin1Char('9');
    // For example, with "0930" and nothing selected, a fifth digit is dropped; with "09" selected,
    // 4 - 2 = 2 leaves room. Printable non-digits are always dropped.
    if (character && (!digit || text().size() - selectedText().size() >= kMaxTypedTime)) return;
    QLineEdit::keyPressEvent(event);
  });
}

QString TIBTime::PastedEntry(const QString& pasted, QString& why) const {
  QString entry = pasted.trimmed();
  static const QRegularExpression shown(QStringLiteral("^([0-9]{1,2}):([0-9]{2})$"));
  // "9:05" becomes "0905" and "12:30" becomes "1230".
  if (const QRegularExpressionMatch match = shown.match(entry); match.hasMatch())
    entry = match.captured(1).rightJustified(2, QLatin1Char('0')) + match.captured(2);
  const bool digits =
      std::all_of(entry.begin(), entry.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
  if (digits && TextWith(entry).size() <= kMaxTypedTime) return entry;
  why = QStringLiteral("čas sa zadáva ako hhmm alebo hh:mm");
  return QString();
}

void TIBTime::mouseDoubleClickEvent(QMouseEvent* event) {
  RunGuarded([&] {
    QLineEdit::mouseDoubleClickEvent(event);
    ClickButton();
  });
}

void TIBTime::ClickButton() {
  // Nothing happens without a handler or while read-only.
  if (OnButtonClick && !ReadOnly()) OnButtonClick();
}
