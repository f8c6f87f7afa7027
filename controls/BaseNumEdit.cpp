/*
 * Keeps a line edit's text a well-formed number while the user types, deletes or pastes, and
 * converts between that text and a double. Typed characters, deletions and pastes are applied to a
 * TEntry copy of text, caret and selection by TypeInto, InsertDigit, ToggleSign, RemoveChar and
 * their helpers, and only a finished result is written back through Commit, so a refused character
 * leaves the field as it was. FormatValue writes values through the decimal-string rounding
 * helpers at the top, and Value reads the normalised text back with std::from_chars. The
 * separators the text was written with are cached in mutable fields, and MapSeparators rewrites
 * the text when the widget's locale changes them.
 */
#include "controls/BaseNumEdit.h"
#include "controls/PasteRoutes.h"
#include "core/gui/ColorConvert.h"
#include "core/ui/EventBoundary.h"
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Upper bound of Decimals (SetDecimals clamps to it) and the places a field of free decimals
// rounds to before its trailing zeros are cut.
constexpr int kMaxDecimals = 14;
// Largest exponent InsertDigit lets the user type; a larger one is refused as TooLarge.
constexpr int kMaxExponent = 4932;
// Significant digits FormatValue keeps, both in E notation and in a fixed-decimal text whose whole
// part already takes many of them.
constexpr int kSignificantDigits = 15;

// A decimal number as a digit string with the decimal point after
// `point` digits (point may be <= 0 or beyond the digits).
struct TDecimal {
  bool negative = false;
  QString digits;
  int point = 0;
};

// For 1.005 the shortest text is "1.005e+00", giving digits "1005" and point 1 (exponent 0 plus
// one); for 0.004 it is "4e-03", giving digits "4" and point -2. The sign comes from signbit, so
// -0.0 is marked negative and FixedText later drops that sign.
TDecimal ShortestDecimal(double value) {
  TDecimal d;
  d.negative = std::signbit(value);
  // "d.ddde+XX": the shortest digits that read back as the same double.
  const QString text = QString::number(std::fabs(value), 'e', QLocale::FloatingPointShortest);
  const qsizetype e = text.indexOf(QLatin1Char('e'));
  d.digits = text.left(e).remove(QLatin1Char('.'));
  d.point = text.mid(e + 1).toInt() + 1;
  return d;
}

// Rounds half away from zero to `decimals` places; keeps `decimals` places.
TDecimal RoundTo(TDecimal d, int decimals) {
  // keep is how many digits remain: with digits "9995", point 1 and 2 decimals, keep is 3, the
  // fourth digit 5 rounds up, the carry turns "999" into "000" and prepends 1, giving "1000" with
  // point 2, that is 10.00.
  const int keep = d.point + decimals;
  // Every digit lies more than one place below the last kept one, so the result is zero without a
  // sign; 0.0004 to 2 places has digits "4", point -3 and keep -1.
  if (keep < 0) return {false, QStringLiteral("0"), 1};
  // Fewer digits than places: zeros are padded so that FixedText can cut exactly `decimals`
  // digits.
  if (keep >= d.digits.size()) {
    d.digits += QString(keep - d.digits.size(), QLatin1Char('0'));
    return d;
  }
  const bool up = d.digits.at(keep) >= QLatin1Char('5');
  d.digits.truncate(keep);
  if (up) {
    int i = keep - 1;
    for (; i >= 0 && d.digits.at(i) == QLatin1Char('9'); --i)
      d.digits[i] = QLatin1Char('0');
    if (i >= 0)
      d.digits[i] = QChar(d.digits.at(i).unicode() + 1);
    else {
      // All kept digits were 9, or keep was 0: the carry adds a new leading digit and moves the
      // point right. 0.005 to 2 places has keep 0, so the digits become "1" with point -1.
      d.digits.prepend(QLatin1Char('1'));
      ++d.point;
    }
  }
  return d;
}

QString FixedText(const TDecimal& d, int decimals) {
  QString digits = d.digits;
  int point = d.point;
  // A point at or before the first digit gets leading zeros so the whole part is at least "0";
  // digits "1" with point -1 become "001" with point 1, that is 0.01.
  if (point <= 0) {
    digits.prepend(QString(1 - point, QLatin1Char('0')));
    point = 1;
  }
  QString whole = digits.left(point);
  // Zeros added above or by the carry are trimmed, but one whole digit always stays.
  while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
    whole.remove(0, 1);
  QString fraction = digits.mid(point, decimals);
  fraction += QString(decimals - fraction.size(), QLatin1Char('0'));
  const QString all = whole + fraction;
  // A value that rounded to all zeros gets no "-", so -0.001 to 2 places reads "0.00".
  const bool zero = std::all_of(all.begin(), all.end(), [](QChar c) { return c == QLatin1Char('0'); });
  QString text = (d.negative && !zero ? QStringLiteral("-") : QString()) + whole;
  if (decimals > 0) text += QLatin1Char('.') + fraction;
  return text;
}

// Where the parts of a number text begin and end.
struct TParts {
  int signEnd;  // 1 after a leading "-", else 0
  int ePos;     // the "E", or -1
  int numEnd;   // end of the mantissa
  int sepPos;   // the decimal separator in the mantissa, or -1
  int wholeEnd; // end of the whole part
};

// For "-12,5E-3" with separator ',' the parts are signEnd 1, ePos 5, numEnd 5, sepPos 3 and
// wholeEnd 3. Only an uppercase E is found, so callers turn "e" into "E" before the text gets
// here.
TParts Parse(const QString& text, QChar separator) {
  TParts p;
  p.signEnd = text.startsWith(QLatin1Char('-')) ? 1 : 0;
  p.ePos = int(text.indexOf(QLatin1Char('E')));
  p.numEnd = p.ePos >= 0 ? p.ePos : int(text.size());
  p.sepPos = int(text.left(p.numEnd).indexOf(separator));
  p.wholeEnd = p.sepPos >= 0 ? p.sepPos : p.numEnd;
  return p;
}

} // namespace

QString RoundDecimalText(double value, int decimals) {
  if (!std::isfinite(value)) return QString::number(value);
  return FixedText(RoundTo(ShortestDecimal(value), decimals), decimals);
}

// Reads the rounded text back, so the result is the double nearest the rounded decimal.
double RoundDecimal(double value, int decimals) { return RoundDecimalText(value, decimals).toDouble(); }

// ---------------------------------------------------------------- edit

TBaseNumEdit::TBaseNumEdit(QWidget* parent) : QLineEdit(parent) {
  // The separators are cached before the first text is written, so MapSeparators has a baseline to
  // compare the locale with later.
  formattedDecimal_ = DecimalSeparator();
  formattedThousands_ = ThousandsSeparator();
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Dropped text would reach the line edit without passing the typing rules.
  setAcceptDrops(false);
  // The callback given to TPasteRoutes runs PasteText, so those pastes follow the paste rules.
  new TPasteRoutes(
      this, [this](const QString& pasted) { PasteText(pasted); }, TPasteRoutes::TMenu::Own);
  resize(100, height());
  // With decimals_ still -1 this writes "0".
  setText(FormatValue(0));
  ApplyStateColor();
}

// Only the first character of the locale's decimal point string is used.
QChar TBaseNumEdit::DecimalSeparator() const { return locale().decimalPoint().at(0); }

QChar TBaseNumEdit::ThousandsSeparator() const {
  const QString group = locale().groupSeparator();
  // A locale without grouping gives a null QChar, which callers test before removing it.
  return group.isEmpty() ? QChar() : group.at(0);
}

void TBaseNumEdit::Refuse() const { QApplication::beep(); }

void TBaseNumEdit::RefuseSeparator(QChar) { Refuse(); }

void TBaseNumEdit::RefusePaste(const QString&, TNumRefusal) { Refuse(); }

// Rewrites the text from the cached separators to the locale's current ones and updates the cache.
// Each character is mapped once, so when a locale swaps '.' and ',' the text "1.234,5" becomes
// "1,234.5" rather than collapsing both marks into one. The cache is mutable because const readers
// such as Value call this.
QString TBaseNumEdit::MapSeparators(const QString& text) const {
  const QChar decimal = DecimalSeparator();
  const QChar thousands = ThousandsSeparator();
  if (decimal == formattedDecimal_ && thousands == formattedThousands_) return text;
  QString mapped = text;
  for (QChar& c : mapped) {
    if (c == formattedDecimal_)
      c = decimal;
    else if (c == formattedThousands_)
      c = thousands;
  }
  formattedDecimal_ = decimal;
  formattedThousands_ = thousands;
  return mapped;
}

QString TBaseNumEdit::NormalizeText(const QString& text) const {
  QString normal = MapSeparators(text);
  if (!ThousandsSeparator().isNull()) normal.remove(ThousandsSeparator());
  // An empty field reads as 0 and a lone sign as negative zero, so from_chars has a digit to parse
  // in these two cases.
  if (normal.isEmpty()) return QStringLiteral("0");
  if (normal == QStringLiteral("-")) return QStringLiteral("-0");
  return normal;
}

double TBaseNumEdit::Value() const {
  QString number = NormalizeText(text());
  // An exponent begun but not typed yet: the mantissa is the number so far.
  if (number.endsWith(QStringLiteral("E-")))
    number.chop(2);
  else if (number.endsWith(QLatin1Char('E')))
    number.chop(1);
  // std::from_chars reads only '.', so the locale's separator is turned into it; it takes a
  // leading "-" but no "+", and an exponent after E.
  number.replace(DecimalSeparator(), QLatin1Char('.'));
  const QByteArray latin = number.trimmed().toLatin1();
  double value = 0;
  const auto [end, error] = std::from_chars(latin.begin(), latin.end(), value);
  // Trailing characters, an empty text or any error other than a result out of range make the text
  // no number.
  if (end != latin.end() || latin.isEmpty() || (error != std::errc() && error != std::errc::result_out_of_range))
    throw EConvertError(QStringLiteral("'%1' nie je platné číslo").arg(text()));
  if (error == std::errc::result_out_of_range) return OutOfRangeValue(latin);
  return value;
}

// A number beyond the range of a double (the exponent may reach 4932): the
// largest double of its sign, or 0 for one too close to zero.
double TBaseNumEdit::OutOfRangeValue(const QByteArray& number) {
  // The text is parsed again at long double width. Where that succeeds, a magnitude beyond the
  // largest double counts as huge and anything else is narrowed to double. Where even long double
  // is out of range, a negative exponent means too close to zero and any other exponent means too
  // large.
  long double wide = 0;
  const auto [end, error] = std::from_chars(number.begin(), number.end(), wide);
  bool huge = error == std::errc() ? std::fabs(wide) > std::numeric_limits<double>::max() : !number.contains("E-");
  if (error == std::errc() && !huge) return double(wide);
  if (!huge) return 0;
  return number.startsWith('-') ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
}

void TBaseNumEdit::SetValue(double value) {
  const QString formatted = FormatValue(value);
  // setText would move the caret and clear the modified flag, so an equal text is left alone.
  if (formatted == text()) return;
  setText(formatted);
  // The caret goes before the new text, not behind its last decimal, where
  // every digit typed next would be refused: typing into a field that the
  // program has just set (a blank field shown as 0) replaces its leading 0.
  setCursorPosition(0);
}

QString TBaseNumEdit::FormatValue(double value) const {
  QString text;
  // Values from 1e18 up, infinities and NaN use 15 significant digits in E notation without "+":
  // 1.5e20 becomes "1.5E20".
  if (std::fabs(value) >= 1e18 || !std::isfinite(value)) {
    text = QString::number(value, 'g', kSignificantDigits).toUpper().replace(QStringLiteral("E+"), QStringLiteral("E"));
  } else if (decimals_ < 0) {
    // Free decimals: rounded to 14 places, then trailing zeros and a bare point are cut, so 2.5
    // gives "2.5" and 3.0 gives "3".
    text = RoundDecimalText(value, kMaxDecimals);
    if (text.contains(QLatin1Char('.'))) {
      while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
      if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    if (text == QStringLiteral("-0")) text = QStringLiteral("0");
  } else {
    text = RoundDecimalText(value, decimals_);
    // At most 15 significant digits; further places are zeros.
    const int wholeDigits = int(text.indexOf(QLatin1Char('.'))) - (text.startsWith(QLatin1Char('-')) ? 1 : 0);
    // For 123456789012.345 with 6 places, 12 whole digits leave 3 significant places: the value is
    // rounded to 3 and padded to "123456789012.345000". With 15 or more whole digits kept is 0,
    // and the point is added by hand because RoundDecimalText writes none for 0 places.
    if (decimals_ > 0 && decimals_ > kSignificantDigits - wholeDigits) {
      const int kept = qMax(0, kSignificantDigits - wholeDigits);
      text = RoundDecimalText(value, kept);
      if (kept == 0) text += QLatin1Char('.');
      text += QString(decimals_ - kept, QLatin1Char('0'));
    }
  }
  return text.replace(QLatin1Char('.'), DecimalSeparator());
}

void TBaseNumEdit::SetDecimals(int decimals) {
  // Clamped to -1..14, then to two less than a set maximum length, leaving room for a whole digit
  // and the separator: with MaxLength 5 a request for 4 places gives 3, and with MaxLength 1 the
  // field falls back to -1.
  decimals = qBound(-1, decimals, kMaxDecimals);
  if (maxLength_ > 0 && decimals > maxLength_ - 2) decimals = maxLength_ - 2;
  decimals_ = qMax(-1, decimals);
  // Reformat rewrites the present value with the new count of places.
  Reformat();
}

void TBaseNumEdit::Reformat() {
  double value = 0;
  try {
    value = Value();
  } catch (const EConvertError&) {
    // A text that is no number is formatted as 0.
  }
  setText(FormatValue(value));
}

void TBaseNumEdit::SetMinValue(double value) {
  // A minimum above the maximum is ignored. Both start at 0, so a range of 5 to 10 needs
  // SetMaxValue(10) before SetMinValue(5), or the minimum stays 0.
  if (value == minValue_ || value > maxValue_) return;
  minValue_ = value;
}

void TBaseNumEdit::SetMaxValue(double value) {
  // A maximum below the minimum is ignored, so a range of -10 to -5 needs SetMinValue(-10) first.
  if (value == maxValue_ || value < minValue_) return;
  maxValue_ = value;
}

void TBaseNumEdit::SetNumberFormat(TNumberFormat format) {
  numberFormat_ = format;
  Reformat();
}

void TBaseNumEdit::SetColor(TColor color) {
  color_ = color;
  ApplyStateColor();
}

void TBaseNumEdit::SetDisabledColor(TColor color) {
  disabledColor_ = color;
  ApplyStateColor();
}

void TBaseNumEdit::ApplyStateColor() {
  QPalette p = palette();
  const QColor background = ToQColor(isEnabled() ? color_ : disabledColor_);
  // The base colour goes into every colour group, so the palette's own disabled or inactive base
  // cannot override the state's colour.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(group, QPalette::Base, background);
  setPalette(p);
}

void TBaseNumEdit::Commit(const QString& text, int caret) {
  if (text != this->text()) {
    setText(text);
    // Only a real change marks the field modified; setText itself clears that flag.
    setModified(true);
  }
  // The caret is clamped to the new text, so callers may pass a position past its end.
  setCursorPosition(qBound(0, caret, int(text.size())));
}

// ---------------------------------------------------------------- keys

TBaseNumEdit::TEntry TBaseNumEdit::CurrentEntry() const {
  // A missing selection is recorded as start -1 and length 0.
  return {text(), cursorPosition(), hasSelectedText() ? selectionStart() : -1, int(selectedText().size())};
}

bool TBaseNumEdit::TypeChar(QChar typed) {
  if (isReadOnly()) return false;
  TEntry entry = CurrentEntry();
  switch (TypeInto(entry, typed)) {
  case TNumRefusal::None:
    Commit(entry.text, entry.caret);
    return true;
  // A separator in a field of whole numbers gets the overridable RefuseSeparator instead of the
  // plain beep.
  case TNumRefusal::WholeNumbersOnly:
    RefuseSeparator(typed);
    return false;
  default:
    Refuse();
    return false;
  }
}

TNumRefusal TBaseNumEdit::TypeInto(TEntry& entry, QChar typed) const {
  if (SeparatorOfWholeNumbers(typed)) return TNumRefusal::WholeNumbersOnly;
  const QChar separator = DecimalSeparator();
  const QChar key = KeyChar(typed);
  const QChar c = key == QLatin1Char('e') ? QLatin1Char('E') : key;
  const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
  if (!digit && c != QLatin1Char('-') && c != QLatin1Char('E') && c != separator) return TNumRefusal::NotANumber;
  // The work is done on a copy that replaces entry only once the character is taken, so a refusal
  // leaves the caller's text and caret as they were.
  TEntry typedInto = entry;
  // A digit or the sign replaces the selection; the separator and "E" only collapse it.
  if (digit || c == QLatin1Char('-')) DeleteSelection(typedInto);
  typedInto.selectionStart = -1;
  typedInto.selectionLength = 0;
  QString& t = typedInto.text;
  int& caret = typedInto.caret;
  const TParts p = Parse(t, separator);
  // The caret never stays before the "-" of a negative number or of the exponent.
  if (p.signEnd == 1 && caret == 0) caret = 1;
  // In "5E-3" a caret at 2, right after the E, moves past its "-" to 3.
  if (p.ePos >= 0 && caret == p.ePos + 1 && t.mid(p.ePos + 1, 1) == QStringLiteral("-")) caret = p.ePos + 2;

  if (c == QLatin1Char('-')) {
    ToggleSign(t, caret);
  } else if (c == separator) {
    // An existing separator only moves the caret to the first decimal: in "12,50" with the caret
    // at 1 it goes to 3.
    if (p.sepPos >= 0) {
      caret = p.sepPos + 1;
    } else {
      if (Full(t)) return TNumRefusal::TooLong;
      // A new separator goes at the end of the mantissa, before any exponent, wherever the caret
      // stood.
      t.insert(p.numEnd, separator);
      caret = p.numEnd + 1;
    }
  } else if (c == QLatin1Char('E')) {
    if (p.ePos >= 0) {
      caret = p.ePos + 1;
    } else {
      if (Full(t)) return TNumRefusal::TooLong;
      // The exponent mark is appended at the end; a text holds at most one.
      t.append(QLatin1Char('E'));
      caret = int(t.size());
    }
  } else if (const TNumRefusal refusal = InsertDigit(t, caret, c); refusal != TNumRefusal::None) {
    return refusal;
  }
  entry = typedInto;
  return TNumRefusal::None;
}

bool TBaseNumEdit::SeparatorOfWholeNumbers(QChar typed) const {
  // Read through KeyChar, so any key that a subclass maps to the separator counts.
  return decimals_ == 0 && KeyChar(typed) == DecimalSeparator();
}

int TBaseNumEdit::DecimalSeparatorsIn(const QString& pasted) const {
  const QChar separator = DecimalSeparator();
  return int(std::count_if(pasted.begin(), pasted.end(), [&](QChar c) { return KeyChar(c) == separator; }));
}

void TBaseNumEdit::TypeChars(const QString& typed) {
  for (const QChar c : typed)
    if (!TypeChar(c) && SeparatorOfWholeNumbers(c)) return;
}

void TBaseNumEdit::ToggleSign(QString& t, int& caret) const {
  const TParts p = Parse(t, DecimalSeparator());
  // With the caret behind the E the exponent's sign flips: "12E3" with the caret at 4 becomes
  // "12E-3" with the caret at 5. Otherwise the number's own leading "-" is added or removed, and
  // the caret moves with the text.
  if (p.ePos >= 0 && caret > p.ePos) {
    if (t.mid(p.ePos + 1, 1) == QStringLiteral("-")) {
      t.remove(p.ePos + 1, 1);
      if (caret > p.ePos + 1) --caret;
    } else {
      t.insert(p.ePos + 1, QLatin1Char('-'));
      ++caret;
    }
  } else if (p.signEnd == 1) {
    t.remove(0, 1);
    caret = qMax(0, caret - 1);
  } else {
    t.prepend(QLatin1Char('-'));
    ++caret;
  }
}

TNumRefusal TBaseNumEdit::InsertDigit(QString& t, int& caret, QChar digit) const {
  const TParts p = Parse(t, DecimalSeparator());
  const bool full = Full(t);
  if (p.ePos >= 0 && caret > p.ePos) {
    const int expStart = p.ePos + 1 + (t.mid(p.ePos + 1, 1) == QStringLiteral("-") ? 1 : 0);
    QString candidate = t;
    int at = qMax(caret, expStart);
    // A lone 0 exponent is replaced rather than extended; otherwise the digit goes in at the
    // caret, never before the exponent's sign.
    if (t.mid(expStart) == QStringLiteral("0"))
      candidate[expStart] = digit, at = expStart + 1;
    else if (full)
      return TNumRefusal::TooLong;
    else
      candidate.insert(at++, digit);
    // The candidate is checked before it is kept: "1E493" with a 9 typed at its end would be 4939,
    // above 4932, so it is refused and the text stays unchanged.
    if (std::abs(candidate.mid(expStart).toInt()) > kMaxExponent) return TNumRefusal::TooLarge;
    t = candidate;
    caret = at;
    return TNumRefusal::None;
  }
  // A whole part of just "0" is taken over by a digit typed at or before the separator: "0,00"
  // with the caret at 0 and a 7 gives "7,00" with the caret at 1.
  if (caret <= p.wholeEnd && t.mid(p.signEnd, p.wholeEnd - p.signEnd) == QStringLiteral("0")) {
    t[p.signEnd] = digit; // a leading 0 is replaced
    caret = p.signEnd + 1;
    return TNumRefusal::None;
  }
  // With fixed decimals a caret behind the separator overwrites: "7,00" with the caret at 2 and a
  // 5 gives "7,50"; at position 4, after the last kept decimal, the digit is refused. When fewer
  // decimals are present than kept, a caret at the mantissa's end falls through to an insert.
  if (decimals_ >= 1 && p.sepPos >= 0 && caret > p.sepPos) {
    if (caret >= p.sepPos + 1 + decimals_) return TNumRefusal::TooManyDecimals;
    if (caret < p.numEnd) {
      t[caret++] = digit; // decimals are overwritten
      return TNumRefusal::None;
    }
  }
  // Free decimals and the whole part insert, limited only by MaxLength.
  if (full) return TNumRefusal::TooLong;
  t.insert(caret++, digit);
  return TNumRefusal::None;
}

void TBaseNumEdit::RemoveChar(QString& t, int index, int& caret) const {
  const TParts p = Parse(t, DecimalSeparator());
  caret = index;
  // Removing a decimal pulls the later decimals left and adds a 0 at the mantissa's end, before
  // any E: "7,53" losing index 2 gives "7,30".
  if (p.sepPos >= 0 && index > p.sepPos && index < p.numEnd) {
    t.remove(index, 1);
    // The count of decimals stays fixed.
    if (decimals_ > 0) t.insert(p.numEnd - 1, QLatin1Char('0'));
  } else if (index == 0 && p.signEnd == 1) {
    t.remove(0, 1);
  } else if (index >= p.signEnd && index < p.wholeEnd && p.wholeEnd - p.signEnd == 1) {
    t[index] = QLatin1Char('0');
  } else {
    t.remove(index, 1);
  }
  if (t.isEmpty()) t = QStringLiteral("0");
}

void TBaseNumEdit::BackspaceAt(QString& t, int& caret) const {
  const QChar separator = DecimalSeparator();
  const QChar thousands = ThousandsSeparator();
  int i = caret - 1;
  // An "E" without exponent digits can be taken back.
  if (i >= 0 && i == t.size() - 1 && t.at(i) == QLatin1Char('E')) {
    t.chop(1);
    caret = i;
    return;
  }
  // Separators, group marks and an inner E are stepped over, not deleted: in "12,50" a backspace
  // with the caret at 3 removes the 2, giving "1,50" with the caret at 1.
  while (i >= 0 && (t.at(i) == separator || t.at(i) == thousands || t.at(i) == QLatin1Char('E')))
    --i;
  if (i < 0) return;
  RemoveChar(t, i, caret);
}

void TBaseNumEdit::DeleteForward(QString& t, int& caret) const {
  const QChar separator = DecimalSeparator();
  const QChar thousands = ThousandsSeparator();
  int i = caret;
  // The same stepping as BackspaceAt, forward; past the text's end nothing changes.
  while (i < t.size() && (t.at(i) == separator || t.at(i) == thousands || t.at(i) == QLatin1Char('E')))
    ++i;
  if (i >= t.size()) return;
  RemoveChar(t, i, caret);
}

void TBaseNumEdit::DeleteSelection(TEntry& entry) const {
  const int start = entry.selectionStart;
  const int length = entry.selectionLength;
  entry.selectionStart = -1;
  entry.selectionLength = 0;
  if (start < 0 || length == 0) return;
  QString& t = entry.text;
  // A selection of the whole text resets the field to a formatted 0 with the caret after its whole
  // part.
  if (length == t.size()) {
    t = FormatValue(0);
    entry.caret = Parse(t, DecimalSeparator()).wholeEnd;
    return;
  }
  // Otherwise each selected digit is backspaced from the selection's end, so separators survive
  // and decimals refill with zeros: with 2 places, removing "2,3" from "12,34" gives "12,40" and
  // then "1,40".
  const int digits =
      int(std::count_if(t.begin() + start, t.begin() + start + length, [](QChar c) { return c.isDigit(); }));
  entry.caret = start + length;
  for (int i = 0; i < digits; ++i)
    BackspaceAt(t, entry.caret);
}

void TBaseNumEdit::DeleteKey(bool backspace) {
  if (isReadOnly()) return;
  TEntry entry = CurrentEntry();
  if (entry.selectionLength > 0)
    DeleteSelection(entry);
  else if (backspace)
    BackspaceAt(entry.text, entry.caret);
  else
    DeleteForward(entry.text, entry.caret);
  Commit(entry.text, entry.caret);
}

void TBaseNumEdit::CopySelection() const {
  if (!hasSelectedText()) return;
  // The copied text has the locale's separators and no grouping marks.
  QString selection = MapSeparators(selectedText());
  if (!ThousandsSeparator().isNull()) selection.remove(ThousandsSeparator());
  QGuiApplication::clipboard()->setText(selection);
}

void TBaseNumEdit::CutSelection() {
  if (isReadOnly() || !hasSelectedText()) return;
  CopySelection();
  // With the selection still set, DeleteKey removes the whole selection rather than one character.
  DeleteKey(true);
}

void TBaseNumEdit::PasteText(const QString& pasted) {
  // A blank paste is ignored silently, not refused.
  if (isReadOnly() || pasted.trimmed().isEmpty()) return;
  TEntry entry = CurrentEntry();
  const TNumRefusal refusal = PasteInto(entry, pasted);
  // A refusal returns before Commit, so the field keeps its text and caret.
  if (refusal != TNumRefusal::None) return RefusePaste(pasted, refusal);
  Commit(entry.text, entry.caret);
}

namespace {

// Whether the number's mantissa has no digit but 0.
bool IsZero(const QString& text) {
  // Stops at the E, so "0E5" and "-0,00" both count as zero.
  for (const QChar c : text) {
    if (c == QLatin1Char('E')) break;
    if (c.isDigit() && c != QLatin1Char('0')) return false;
  }
  return true;
}

} // namespace

TNumRefusal TBaseNumEdit::PasteInto(TEntry& entry, const QString& pasted) const {
  // Typed in turn, a second separator would drop or join digits.
  if (DecimalSeparatorsIn(pasted) > 1) return TNumRefusal::SeveralSeparators;
  const QString number = PastedNumber(pasted);
  if (number.isNull()) return TNumRefusal::NotANumber;
  // Checked after PastedNumber, whose trimming of zeros lets "12,000" into a field of whole
  // numbers as 12.
  if (decimals_ == 0 && number.contains(DecimalSeparator())) return TNumRefusal::WholeNumbersOnly;
  TEntry pastedInto = entry;
  DeleteSelection(pastedInto);
  // A field of 0 takes the pasted number whole, wherever its caret stood.
  if (IsZero(pastedInto.text)) pastedInto = TEntry{FormatValue(0), 0};
  for (const QChar c : number) {
    // Pasting "1234,5" into "0,00" gives "1,00", then "1234,00"; the separator at 4 lands in place
    // and only moves the caret, and the 5 overwrites, giving "1234,50".
    if (!c.isDigit() && !LandsInPlace(pastedInto, c)) return TNumRefusal::InsideANumber;
    if (const TNumRefusal refusal = TypeInto(pastedInto, c); refusal != TNumRefusal::None) return refusal;
  }
  entry = pastedInto;
  return TNumRefusal::None;
}

QString TBaseNumEdit::PastedNumber(const QString& pasted) const {
  const QChar separator = DecimalSeparator();
  const QChar group = ThousandsSeparator();
  // White space (a spreadsheet cell ends in a line break) and the locale's
  // grouping mark group the digits, unless the field reads the mark as its
  // decimal separator; a group mark becomes " " here.
  QString number;
  for (const QChar c : pasted.trimmed()) {
    const QChar key = KeyChar(c);
    if (key == separator)
      number += separator;
    else if (c.isSpace() || c == group)
      number += QLatin1Char(' ');
    else
      number += key == QLatin1Char('e') ? QLatin1Char('E') : key;
  }
  // The shape allows an optional "-", then plain digits or a first group of one to three digits
  // followed by groups of three joined by single spaces, then an optional separator with digits
  // and an optional exponent: "1 234,5" matches, "12 34" does not.
  const QRegularExpression shape(QStringLiteral("^-?(?:[0-9]{1,3}(?: [0-9]{3})+|[0-9]*)(?:%1([0-9]*))?(?:E-?[0-9]+)?$")
                                     .arg(QRegularExpression::escape(QString(separator))));
  const QRegularExpressionMatch match = shape.match(number);
  const QString mantissa = number.section(QLatin1Char('E'), 0, 0);
  // A mantissa without any digit, such as "-E5", is no number.
  if (!match.hasMatch() || !std::any_of(mantissa.begin(), mantissa.end(), [](QChar c) { return c.isDigit(); }))
    return QString();
  number.remove(QLatin1Char(' '));
  // Zeros behind the places the field keeps lose no digit ("12,500" is 12,50).
  if (decimals_ >= 0 && !number.contains(QLatin1Char('E')) && number.contains(separator)) {
    int fraction = int(number.size() - number.indexOf(separator) - 1);
    while (fraction > decimals_ && number.endsWith(QLatin1Char('0')))
      number.chop(1), --fraction;
    // Zeros are cut only while more places remain than the field keeps, and a separator left with
    // nothing behind it is cut too.
    if (fraction == 0) number.chop(1);
  }
  return number;
}

bool TBaseNumEdit::LandsInPlace(const TEntry& entry, QChar c) const {
  const QString& t = entry.text;
  const int caret = entry.caret;
  const TParts p = Parse(t, DecimalSeparator());
  // The sign before the number, or before its exponent: typed elsewhere it
  // would toggle the sign of the number the field holds.
  if (c == QLatin1Char('-')) {
    // In the exponent a "-" lands only right after an unsigned E; in the mantissa only at position
    // 0 of an unsigned number.
    if (p.ePos >= 0 && caret > p.ePos) return caret == p.ePos + 1 && t.mid(p.ePos + 1, 1) != QStringLiteral("-");
    return p.signEnd == 0 && caret == 0;
  }
  // The separator at the number's own (or its end): typed elsewhere the
  // caret would jump there over the digits between.
  if (c == DecimalSeparator()) return caret == (p.sepPos >= 0 ? p.sepPos : p.numEnd);
  // The exponent behind the number's last digit that is not a fixed 0.
  if (p.ePos >= 0 || caret > p.numEnd) return false;
  // TypeInto appends an E at the mantissa's end, so the E lands only when everything from the
  // caret to that end is 0 or the separator: in "1,50" a caret at 3 passes, a caret at 2 does not.
  const QString rest = t.mid(caret, p.numEnd - caret);
  return std::all_of(rest.begin(), rest.end(),
                     [&](QChar r) { return r == QLatin1Char('0') || r == DecimalSeparator(); });
}

void TBaseNumEdit::keyPressEvent(QKeyEvent* event) {
  RunGuarded([&] {
    // Copy and Cut go to this field's own handlers, which strip grouping marks.
    if (event->matches(QKeySequence::Copy)) return CopySelection();
    if (event->matches(QKeySequence::Cut)) return CutSelection();
    // Keys held with Control or Alt are neither typed nor deleted here.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete))
      return DeleteKey(event->key() == Qt::Key_Backspace);
    const QString typed = event->text();
    if (plain && !typed.isEmpty() && typed.at(0).isPrint()) return TypeChars(typed);
    // Navigation and the rest; Tab and Enter stay with the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Tab) {
      event->ignore();
      return;
    }
    // Undo and Redo are dropped; other keys, such as arrows and Home, go to the line edit.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) return;
    QLineEdit::keyPressEvent(event);
  });
}

void TBaseNumEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::LocaleChange) {
    const int caret = cursorPosition();
    // Mapping replaces one character with one, so the saved caret index still fits the rewritten
    // text.
    setText(MapSeparators(text()));
    setCursorPosition(caret);
  } else if (event->type() == QEvent::EnabledChange) {
    ApplyStateColor();
  }
}

void TBaseNumEdit::contextMenuEvent(QContextMenuEvent* event) {
  // The menu replaces the line edit's own, so its cut, copy and paste run this class's handlers
  // and it offers no Undo or Redo.
  QMenu menu(this);
  const bool writable = !isReadOnly();
  menu.addAction(QStringLiteral("Vystrihnúť"), this, &TBaseNumEdit::CutSelection)
      ->setEnabled(writable && hasSelectedText());
  menu.addAction(QStringLiteral("Kopírovať"), this, &TBaseNumEdit::CopySelection)->setEnabled(hasSelectedText());
  menu.addAction(QStringLiteral("Prilepiť"), this, [this] { PasteText(QGuiApplication::clipboard()->text()); })
      ->setEnabled(writable && !QGuiApplication::clipboard()->text().isEmpty());
  menu.addSeparator();
  menu.addAction(QStringLiteral("Vybrať všetko"), this, &QLineEdit::selectAll);
  menu.exec(event->globalPos());
}
