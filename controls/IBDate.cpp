/*
 * Provides the date field with a calendar button. The user types "dd.mm.yyyy", bare digits
 * "ddmmyyyy", or a shift such as "+13" or "-7". ParseText turns the text into date_ and the day_,
 * month_ and year_ parts. SetDate stores a value and writes its shown form back. ValidationFailed
 * runs ParseText and then checks MinDate and MaxDate; it is reached through the shared leave check
 * in focusOutEvent. Leaving then writes the text again from the held parts and marks the edit
 * modified when the date differs from the one held on entry. The calendar, Ctrl+Enter, F5 and a
 * double click all set the date through SetDate.
 */
#include "controls/IBDate.h"
#include "controls/KitMessages.h"
#include "controls/fMonthCalendar.h"
#include "core/ui/EventBoundary.h"
#include "util/RtDateUtils.h"
#include <QtCore/QScopeGuard>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>
#include <algorithm>
#include <cmath>

namespace {

// At most eight typed characters; the dots of the shown "dd.mm.yyyy" do not
// count, so a shown date can be edited in place.
constexpr int kMaxTypedDate = 8;
// The message used when a required field is left blank.
const QString kRequired = QStringLiteral("Povinný údaj. Položka musí byť zadaná!");

// Only digits and the shift signs can be typed. The dots of a shown date stay but cannot be typed.
bool AcceptsCharacter(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('-');
}

// A zero date value counts as empty, the same as Null.
bool IsEmptyDate(const QVariant& value) { return value.isNull() || value.toDouble() == 0; }

qsizetype TypedLength(const QString& text) { return text.size() - text.count(QLatin1Char('.')); }

// Day, month and year texts: "dd.mm.yyyy" (a shown date, maybe edited) split
// at its dots, bare digits "ddmmyyyy" by position. False for a fourth part.
bool SplitDateText(const QString& text, QString& day, QString& month, QString& year) {
  // Without dots the text is cut by position. For example, "150324" gives day "15", month "03" and
  // the two-digit year "24". A short text leaves the later parts empty.
  if (!text.contains(QLatin1Char('.'))) {
    day = text.mid(0, 2);
    month = text.mid(2, 2);
    year = text.mid(4, 4);
    return true;
  }
  const QStringList parts = text.split(QLatin1Char('.'));
  day = parts.value(0);
  month = parts.value(1);
  year = parts.value(2);
  // Also false when a part is too long, as in "1.123.2024".
  return parts.size() <= 3 && day.size() <= 2 && month.size() <= 2 && year.size() <= 4;
}

// Years below 1000 (three-digit years, year 0) are typing errors, and no
// shift may leave the years the database holds.
bool InDateRange(double date) {
  return date >= DateTime::EncodeDate(1000, 1, 1) && date < DateTime::EncodeDate(10000, 1, 1);
}

} // namespace

TIBDate::TIBDate(QWidget* parent) : TButtonLineEdit(parent, 105) {
  connect(button_, &QToolButton::clicked, this, &TIBDate::CalendarButtonClick);
  // A new edit holds the current moment and shows today without its parts.
  date_ = DateTime::Now();
  setText(FormatDateTime(QStringLiteral("dd.mm.yyyy"), date_.toDouble()));
  PlaceButton();
  SetColor(StateColor(TColorOrder::FocusFirst));
}

// Focused or not: a date the user did not type yet must read as a date.
QString TIBDate::Shown(double value) const { return FormatDateTime(QStringLiteral("dd.mm.yyyy"), value); }

void TIBDate::SetDate(const QVariant& value) {
  date_ = value;
  if (IsEmptyDate(value)) {
    // The parts are zeroed so that ParseText later falls back to today's month and year.
    day_ = month_ = year_ = 0;
    setText(QString());
    return;
  }
  int year = 0, month = 0, day = 0;
  DecodeDateParts(value.toDouble(), year, month, day);
  year_ = quint16(year);
  month_ = quint16(month);
  day_ = quint16(day);
  // The fraction (the time) is dropped only from the text; date_ keeps the value as given.
  setText(Shown(std::floor(value.toDouble())));
}

void TIBDate::SetErrorColors(bool on) {
  SetColor(on ? ErrorColor : StateColor(TColorOrder::ReadOnlyFirst));
  SetFontColor(on ? ErrorFontColor : clWindowText);
  PlaceButton();
}

bool TIBDate::ParseShift(bool quiet) {
  const QString typed = text();
  const qsizetype signs = typed.count(QLatin1Char('+')) + typed.count(QLatin1Char('-'));
  // A shift must have exactly one sign, as the first character. Text such as "1-2" or "+-3" is
  // refused.
  if (signs > 1 || (typed.at(0) != QLatin1Char('+') && typed.at(0) != QLatin1Char('-'))) {
    if (!quiet) Refuse(QStringLiteral("Neznámy príkaz!\r\n\r\nMusíte použiť napr. +13 alebo -7."));
    return false;
  }
  if (date_.isNull()) {
    if (!quiet) Refuse(QStringLiteral("Nebol zadaný žiadny dátum! Funkciu nie je možné vykonať."));
    return false;
  }
  // A missing or unreadable day count shifts by 0. For example, 10.03.2024 with "+13" becomes
  // 23.03.2024.
  const int days = qMax(0, PartNumber(typed.mid(1)));
  const double shifted = date_.toDouble() + (typed.at(0) == QLatin1Char('+') ? days : -days);
  if (!InDateRange(shifted)) return RefuseWrongDate(quiet);
  SetDate(shifted);
  return true;
}

bool TIBDate::ParseText(bool quiet) {
  const QString typed = text();
  if (typed.contains(QLatin1Char('+')) || typed.contains(QLatin1Char('-'))) return ParseShift(quiet);
  QString dayText, monthText, yearText;
  bool valid = SplitDateText(typed, dayText, monthText, yearText);
  int year = PartNumber(yearText);
  // A one- or two-digit year is placed near CenturyPivot. With a pivot of 2050, the century is
  // 2000, so 51 becomes 1951 and 49 becomes 2049.
  if (!yearText.isEmpty() && yearText.size() <= 2) {
    const int century = CenturyPivot / 100 * 100;
    valid = valid && year >= 0; // a pasted year that is no number
    year = year > CenturyPivot - century ? year + century - 100 : year + century;
  }
  const QDate today = QDate::currentDate();
  // Only month and year fall back to today. A day that PartNumber reads as negative falls back to
  // day_, which may be 0, and 0 fails the validity test.
  if (month_ == 0) month_ = quint16(today.month());
  if (year_ == 0) year_ = quint16(today.year());
  // A part that PartNumber reads as negative takes the held day, month or year. So "15" alone, for
  // example, changes only the day of the held date.
  const int day = PartNumber(dayText) >= 0 ? PartNumber(dayText) : day_;
  const int month = PartNumber(monthText) >= 0 ? PartNumber(monthText) : month_;
  if (year < 0) year = year_;
  // QDate refuses 31.04 and 29.02 in a year that is not a leap year.
  valid = valid && QDate(year, month, day).isValid() && InDateRange(DateTime::EncodeDate(year, month, day));
  if (valid) {
    SetDate(DateTime::EncodeDate(year, month, day));
    return true;
  }
  return RefuseWrongDate(quiet);
}

bool TIBDate::RefuseWrongDate(bool quiet) {
  if (!quiet) Refuse(QStringLiteral("Nesprávny dátum! Opravte hodnotu."));
  // The text goes back to the held date, so a refused entry never stays in the field.
  if (!IsEmptyDate(date_)) setText(Shown(std::floor(date_.toDouble())));
  return false;
}

bool TIBDate::ValidationFailed() {
  if (text().isEmpty()) {
    if (Required()) {
      Refuse(kRequired);
      return true;
    }
    // A blank field that is not required clears date_ and the parts, so the field then holds Null.
    SetDate(QVariant());
    return false;
  }
  if (!ParseText(false)) return true;
  // A read-only field skips the range checks. MinDate and MaxDate are compared with the whole
  // value, including its time.
  if (ReadOnly() || date_.isNull()) return false;
  const double value = date_.toDouble();
  if (!minDate_.isNull() && value < minDate_.toDouble()) {
    Refuse(QStringLiteral("Zadaný dátum je menší ako je povolené! (%1)")
               .arg(FormatDateTime(QStringLiteral("ddddd"), minDate_.toDouble())));
    return true;
  }
  if (!maxDate_.isNull() && value > maxDate_.toDouble()) {
    Refuse(QStringLiteral("Zadaný dátum je väčší ako je povolené! (%1)")
               .arg(FormatDateTime(QStringLiteral("ddddd"), maxDate_.toDouble())));
    return true;
  }
  return false;
}

void TIBDate::focusInEvent(QFocusEvent* event) {
  RunGuarded([&] {
    QLineEdit::focusInEvent(event);
    if (!BeginEnter()) return;
    NoteEntryClick(event);
    SetColor(FocusColorByRequired());
    entryDate_ = date_;
    if (!IsEmptyDate(date_) && !ReadOnly()) setText(Shown(std::floor(date_.toDouble())));
    selectAll();
    emit OnEnter();
  });
}

void TIBDate::focusOutEvent(QFocusEvent* event) {
  RunGuarded([&] {
    QLineEdit::focusOutEvent(event);
    if (!BeginLeave(event)) return;
    // When the focus moves to a control that bypasses the check, the text is left unparsed and
    // unchanged.
    if (BypassesCheck(QApplication::focusWidget())) {
      emit OnExit();
      return;
    }
    SetColor(ReadOnly() ? clBtnFace : UnfocusedColor());
    if (LeaveCheck() == TLeaveResult::Refused) return;
    // The text is rebuilt from the parts, so an accepted entry always reads "dd.mm.yyyy".
    if (day_ != 0 && month_ != 0 && year_ != 0)
      setText(Shown(DateTime::EncodeDate(year_, month_, day_)));
    else
      SetDate(QVariant());
    // The modified flag follows a real change of date_, not the editing of the text.
    if (date_ != entryDate_) setModified(true);
    emit OnExit();
  });
}

void TIBDate::LeftUnseen() {
  TButtonLineEdit::LeftUnseen();
  if (!IsEmptyDate(date_)) setText(Shown(std::floor(date_.toDouble())));
}

void TIBDate::PutToday() {
  SetDate(DateTime::Now());
  selectAll();
}

void TIBDate::keyPressEvent(QKeyEvent* event) {
  RunGuarded([&] {
    if (IsPlainEnter(event)) {
      // Enter only moves the focus; leaving then runs the check.
      MoveToNextControl();
      return;
    }
    if (IsCtrlEnter(event)) {
      CalendarButtonClick();
      return;
    }
    if (event->key() == Qt::Key_F5 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      if (hasFocus() && !ReadOnly()) PutToday();
      return;
    }
    const QString typed = event->text();
    const bool character =
        typed.size() == 1 && typed.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (character &&
        (!AcceptsCharacter(typed.at(0)) || TypedLength(text()) - TypedLength(selectedText()) >= kMaxTypedDate))
      return;
    QLineEdit::keyPressEvent(event);
  });
}

QString TIBDate::PastedEntry(const QString& pasted, QString& why) const {
  const QString entry = pasted.trimmed();
  const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
  // A shift is a sign and days; a date its digits and the dots it shows with.
  const bool shift = entry.startsWith(QLatin1Char('+')) || entry.startsWith(QLatin1Char('-'));
  const bool typeable = std::all_of(entry.begin() + (shift ? 1 : 0), entry.end(),
                                    [&](QChar c) { return digit(c) || (!shift && c == QLatin1Char('.')); });
  // TextWith gives the text as it would read after the paste, so the 8-character limit also covers
  // the characters that are kept.
  if (typeable && TypedLength(TextWith(entry)) <= kMaxTypedDate) return entry;
  why = QStringLiteral("dátum sa zadáva ako dd.mm.rrrr alebo ddmmrrrr (posun ako +N alebo -N)");
  return QString();
}

void TIBDate::mouseDoubleClickEvent(QMouseEvent* event) {
  RunGuarded([&] {
    // A form's double-click handler replaces the default action, which puts today's date.
    if (OnDblClick) {
      OnDblClick();
      return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
    if (!ReadOnly()) PutToday();
  });
}

void TIBDate::CalendarButtonClick() {
  if (CanFocus()) setFocus(Qt::OtherFocusReason);
  // A form's button handler takes the place of the calendar, and it is not called on a read-only
  // field.
  if (OnButtonClick) {
    if (!ReadOnly()) OnButtonClick();
    return;
  }
  if (ReadOnly()) return;
  frmMonthCalendar = new TfrmMonthCalendar(window());
  // frmMonthCalendar is deleted and reset on every way out of this method, including an exception
  // thrown by ShowModal.
  const auto release = qScopeGuard([] {
    delete frmMonthCalendar;
    frmMonthCalendar = nullptr;
  });
  // A pending +N or -N is applied before the calendar opens.
  frmMonthCalendar->SetDate(ParseText(true) ? DateTime::ToDate(date_.toDouble()) : QDate::currentDate());
  const bool focused = hasFocus();
  const int result = frmMonthCalendar->ShowModal();
  // The focus comes back to the edit from the closed calendar.
  if (focused) {
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
  }
  if (result != mrOk) return;
  SetDate(DateTime::FromDate(frmMonthCalendar->Date()));
  // The text is selected again so that typing replaces the date just picked.
  if (focused) selectAll();
}
