#include "reports/export/rpCellValue.h"
#include <QtCore/QRegularExpression>

namespace {

constexpr char16_t kMinusSign = 0x2212;
constexpr int kMaxDigits = 15; // what a spreadsheet's number holds exactly

bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The blanks the report's display formats group thousands with.
bool IsGroupSeparator(QChar c) { return c == QLatin1Char(' ') || c.unicode() == 0x00A0 || c.unicode() == 0x202F; }

qsizetype DigitsAt(const QString& s, qsizetype at) {
  qsizetype n = 0;
  while (at + n < s.size() && IsAsciiDigit(s[at + n]))
    ++n;
  return n;
}

// "%" after the number, with or without a blank before it.
bool IsPercentSuffix(const QString& rest) {
  return rest == QLatin1String("%") || (rest.size() == 2 && IsGroupSeparator(rest[0]) && rest[1] == QLatin1Char('%'));
}

} // namespace

TrpCellValue TrpCellValue::Of(const QString& text) {
  TrpCellValue value;
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed.size() > 40) return value;
  if (!ReadNumber(trimmed, value) && !ReadDate(trimmed, value)) value = TrpCellValue();
  return value;
}

bool TrpCellValue::ReadNumber(const QString& s, TrpCellValue& value) {
  qsizetype i = 0;
  const bool negative = s[0] == QLatin1Char('-') || s[0].unicode() == kMinusSign;
  if (negative) ++i;
  const qsizetype leading = DigitsAt(s, i);
  if (leading == 0) return false;
  QString digits = s.mid(i, leading);
  i += leading;
  bool grouped = false;
  if (i < s.size() && IsGroupSeparator(s[i]) && DigitsAt(s, i + 1) > 0) {
    // Thousands: at most three digits first, then groups of exactly three with the same blank.
    const QChar separator = s[i];
    if (leading > 3) return false;
    while (i < s.size() && s[i] == separator && DigitsAt(s, i + 1) > 0) {
      if (DigitsAt(s, i + 1) != 3) return false;
      digits += s.mid(i + 1, 3);
      i += 4;
    }
    grouped = true;
  }
  if (digits.size() > 1 && digits[0] == QLatin1Char('0')) return false; // a code such as "00123"
  QString fraction;
  if (i < s.size() && s[i] == QLatin1Char(',')) {
    const qsizetype decimals = DigitsAt(s, i + 1);
    if (decimals == 0) return false;
    fraction = s.mid(i + 1, decimals);
    i += 1 + decimals;
  }
  if (digits.size() + fraction.size() > kMaxDigits) return false;
  const bool percent = i < s.size() && IsPercentSuffix(s.mid(i));
  if (i < s.size() && !percent) return false;
  // Read from the decimal digits, so that 60,18 % is the double nearest to 0.6018.
  const QString decimal = digits + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction) +
                          (percent ? QStringLiteral("e-2") : QString());
  const double magnitude = decimal.toDouble();
  value.Kind = Number;
  value.Value = negative && magnitude != 0 ? -magnitude : magnitude;
  // Only digits, grouping, point and percent (with the blank before it as
  // shown): spreadsheets read other characters by other rules, some by
  // another language's.
  value.Format = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
  if (!fraction.isEmpty()) value.Format += QLatin1Char('.') + QString(fraction.size(), QLatin1Char('0'));
  if (percent) value.Format += s.size() - i == 2 ? QStringLiteral(" %") : QStringLiteral("%");
  return true;
}

bool TrpCellValue::ReadDate(const QString& s, TrpCellValue& value) {
  static const QRegularExpression pattern(
      QStringLiteral("^(\\d{1,2})\\.( ?)(\\d{1,2})\\.( ?)(\\d{4})(?: (\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
  const QRegularExpressionMatch match = pattern.match(s);
  if (!match.hasMatch()) return false;
  const QDate date(match.captured(5).toInt(), match.captured(3).toInt(), match.captured(1).toInt());
  // Days before March 1900 are counted differently by different spreadsheets.
  if (!date.isValid() || date < QDate(1900, 3, 1)) return false;
  QTime time(0, 0);
  const bool timed = match.capturedLength(6) > 0, seconds = match.capturedLength(8) > 0;
  if (timed) {
    time = QTime(match.captured(6).toInt(), match.captured(7).toInt(), seconds ? match.captured(8).toInt() : 0);
    if (!time.isValid()) return false;
  }
  const auto twice = [&match](int n, const char* one) {
    return match.capturedLength(n) == 2 ? QString::fromLatin1(one).repeated(2) : QString::fromLatin1(one);
  };
  // The points as literals: a spreadsheet may read a plain one as the decimal point.
  QString format = twice(1, "d") + QStringLiteral("\\.") + match.captured(2) + twice(3, "m") + QStringLiteral("\\.") +
                   match.captured(4) + QStringLiteral("yyyy");
  if (timed)
    format += QLatin1Char(' ') + twice(6, "h") + QStringLiteral(":mm") + (seconds ? QStringLiteral(":ss") : QString());
  value.Kind = Date;
  value.Moment = QDateTime(date, time);
  value.Value = double(QDate(1899, 12, 30).daysTo(date)) + time.msecsSinceStartOfDay() / 86400000.0;
  value.Format = format;
  return true;
}

QString TrpCellValue::ValueText() const { return QString::number(Value, 'g', 15); }

QString TrpCellValue::IsoMoment() const { return Moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }
