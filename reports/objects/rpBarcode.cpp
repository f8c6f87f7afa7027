/*
 * Encodes a text as a barcode pattern and turns that pattern into widths, rotated element outlines
 * or painting. The setters store settings and call OnChange only when a value really changes.
 * BuildPattern restarts from the given text each time: it checks the text, fills widths_ from the
 * module and ratio, and writes one character per bar or space. Width, Elements and PaintTo all
 * call BuildPattern first, and ElementWidth relies on the widths_ that call left behind. Kinds of
 * fixed length pad their digits and add or check a check digit through DigitsWithCheck, and
 * rpBarcodeStandIn builds each kind's sample code the same way.
 */
#include "reports/objects/rpBarcode.h"
#include "core/Exception.h"
#include <QtGui/QPainter>
#include <QtGui/QPolygon>
#include <array>
#include <cmath>

namespace {

// Indexed by the type number, so its order must follow the bc constants that BuildPattern switches
// on. A kind with a maximum ratio of 0 keeps its ratio unclamped, and a last value of 0 marks a
// kind of free length.
const TrpBarcodeTypeInfo kTypes[] = {{"2_5_interleaved", true, 2, 3, 0},
                                     {"2_5_industrial", true, 2, 3, 0},
                                     {"2_5_matrix", true, 2.25, 3, 0},
                                     {"Code39", false, 2, 3, 0},
                                     {"Code39 Extended", false, 2, 3, 0},
                                     {"Code128A", false, 0, 0, 0},
                                     {"Code128B", false, 0, 0, 0},
                                     {"Code128C", true, 0, 0, 0},
                                     {"Code93", false, 0, 0, 0},
                                     {"Code93 Extended", false, 0, 0, 0},
                                     {"MSI", true, 0, 0, 0},
                                     {"PostNet", true, 0, 0, 0},
                                     {"Codebar", false, 2, 3, 0},
                                     {"EAN8", true, 2, 3, 7},
                                     {"EAN13", true, 2, 3, 12},
                                     {"UPC_A", true, 2, 3, 11},
                                     {"UPC_E0", true, 2, 3, 6},
                                     {"UPC_E1", true, 2, 3, 6},
                                     {"UPC Supp2", true, 2, 3, 2},
                                     {"UPC Supp5", true, 2, 3, 5},
                                     {"EAN128A", false, 0, 0, 0},
                                     {"EAN128B", false, 0, 0, 0},
                                     {"EAN128C", true, 0, 0, 0}};

// Being [[noreturn]] lets ElementWidth and DigitValue end on a Fail call without a return value.
[[noreturn]] void Fail(const QString& message) { throw Exception(message); }

QString ClassPrefix() { return QLatin1String(kBarcodeClassName); }

// --- 2 of 5: five elements per digit, 1 wide.
constexpr const char* kTwoOfFive[10] = {"00110", "10001", "01001", "11000", "00101",
                                        "10100", "01100", "00011", "10010", "01010"};

// --- Code 39: nine elements (bar, space, ...), 1 wide; the index is the character's value.
constexpr char kCode39Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
// Each entry is found by its character's position in kCode39Chars; position 43 is '*', the start
// and stop character that BuildPattern puts at both ends.
constexpr const char* kCode39[44] = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000", "000100101", "100100100",
    "001100100", "100001001", "001001001", "101001000", "000011001", "100011000", "001011000", "000001101", "100001100",
    "001001100", "000011100", "100000011", "001000011", "101000010", "000010011", "100010010", "001010010", "000000111",
    "100000110", "001000110", "000010110", "110000001", "011000001", "111000000", "010010001", "110010000", "011010000",
    "010000101", "110000100", "011000100", "010101000", "010100010", "010001010", "000101010", "010010100"};

// Full ASCII as pairs (or single characters) of the base set; in Code 93 "$",
// "%", "/" and "+" stand for its four shift characters.
QString FullAscii(QChar c) {
  const ushort u = c.unicode();
  const auto pair = [](char shift, char letter) -> QString {
    return QString(QLatin1Char(shift)) + QLatin1Char(letter);
  };
  // Characters above 127 fall through to the empty string, which both Code 39 and Code 93 refuse.
  // For example, a code of 1 gives "$A", 'a' gives "+A" and '{' gives "%P".
  if (u == 0) return pair('%', 'U');
  if (u <= 26) return pair('$', char('A' + u - 1));
  if (u <= 31) return pair('%', char('A' + u - 27));
  if (u == ' ' || u == '-' || u == '.' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')) return QString(c);
  if (u >= '!' && u <= ',') return pair('/', char('A' + u - '!'));
  if (u == '/') return pair('/', 'O');
  if (u == ':') return pair('/', 'Z');
  if (u >= ';' && u <= '?') return pair('%', char('F' + u - ';'));
  if (u == '@') return pair('%', 'V');
  if (u >= '[' && u <= '_') return pair('%', char('K' + u - '['));
  if (u == '`') return pair('%', 'W');
  if (u >= 'a' && u <= 'z') return pair('+', char('A' + u - 'a'));
  if (u >= '{' && u <= 127) return pair('%', char('P' + u - '{'));
  return {};
}

// --- Code 128: element widths by value; 103 to 105 are the starts.
constexpr const char* kCode128[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};

// The value of a character in set A (values 0-63: ASCII 32-95, 64-95: ASCII 0-31) or set B (ASCII 32-127); -1 when
// none.
int Code128Value(QChar c, bool setA) {
  // For example, 'A' (65) is 33 in either set, and the control character 9 is 73 in set A and -1
  // in set B.
  const ushort u = c.unicode();
  if (setA) {
    if (u >= 32 && u <= 95) return u - 32;
    if (u < 32) return u + 64;
    return -1;
  }
  return u >= 32 && u <= 127 ? u - 32 : -1;
}

// --- Code 93: widths of the 47 characters (43 and the four shifts $ % / +, here "abcd").
constexpr char kCode93Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%abcd";
// Looked up by position in kCode93Chars; the lower-case letters a to d at positions 43 to 46 stand
// for the shift characters that the Extended kind puts in.
constexpr const char* kCode93[47] = {"131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114",
                                     "131211", "141111", "211113", "211212", "211311", "221112", "221211", "231111",
                                     "112113", "112212", "112311", "122112", "132111", "111123", "111222", "111321",
                                     "121122", "131121", "212112", "212211", "211122", "211221", "221121", "222111",
                                     "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
                                     "112131", "113121", "211131", "121221", "312111", "311121", "122211"};

// --- Codabar: seven elements, 1 wide.
constexpr char kCodabarChars[] = "0123456789-$:/.+ABCD";
// Looked up by position in kCodabarChars; BuildPattern wraps every code in 'A' and 'B'.
constexpr const char* kCodabar[20] = {"0000011", "0000110", "0001001", "1100000", "0010010", "1000010", "0100001",
                                      "0100100", "0110000", "1001000", "0001100", "0011000", "1000101", "1010001",
                                      "1010100", "0010101", "0011010", "0101001", "0001011", "0001110"};

// --- EAN/UPC: the left odd set as widths space, bar, space, bar.
constexpr const char* kEanA[10] = {"3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112"};
// The first EAN-13 digit is not drawn itself: it picks this row, the A or B set of each of the six
// left digits.
constexpr const char* kEan13Parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                          "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// Picked by the UPC-E check digit, which appears in the code only through this parity.
constexpr const char* kUpcEParity[10] = {"EEEOOO", "EEOEOO", "EEOOEO", "EEOOOE", "EOEEOO",
                                         "EOOEEO", "EOOOEE", "EOEOEO", "EOEOOE", "EOOEOE"};
// Picked by the five-digit supplement's check value, which is likewise only carried in the parity.
constexpr const char* kSupp5Parity[10] = {"EEOOO", "EOEOO", "EOOEO", "EOOOE", "OEEOO",
                                          "OOEEO", "OOOEE", "OEOEO", "OEOOE", "OOEOE"};

// --- PostNet: 1 a tall bar.
constexpr const char* kPostNet[10] = {"11000", "00011", "00101", "00110", "01001",
                                      "01010", "01100", "10001", "10010", "10100"};

// Widths 1..4 as alternating space and bar elements, the first one a space.
QString SpaceFirst(const char* widths) {
  // A space of width n becomes '0'+n-1 and a bar becomes '5'+n-1. For example, "2131" gives
  // "1525".
  QString out;
  for (int i = 0; widths[i]; ++i)
    out += QChar((i % 2 ? '5' : '0') + (widths[i] - '1'));
  return out;
}

// Widths 1..4 as alternating bar and space elements, the first one a bar.
QString BarFirst(const char* widths) {
  // The same element alphabet as SpaceFirst, with the roles swapped, so "2131" gives "6051".
  QString out;
  for (int i = 0; widths[i]; ++i)
    out += QChar((i % 2 ? '0' : '5') + (widths[i] - '1'));
  return out;
}

// Takes its argument by value, so it reverses a copy.
QString Reversed(QString text) {
  std::reverse(text.begin(), text.end());
  return text;
}

// A digit in the A (left odd), B (left even: C read backwards) or C (right) set.
QString EanDigit(QChar digit, char set) {
  // The digit is used as an index unchecked, so callers must pass '0' to '9'. Set B is A's widths
  // read backwards, and set C is A's widths starting with a bar.
  const char* a = kEanA[digit.unicode() - '0'];
  if (set == 'A') return SpaceFirst(a);
  if (set == 'C') return BarFirst(a);
  return SpaceFirst(Reversed(QString::fromLatin1(a)).toLatin1().constData());
}

// Wide/narrow bits as bars and spaces: `bars` and `spaces` give the narrow and wide characters.
QString WideNarrow(const char* bits, bool barFirst, const char* bar = "56", const char* space = "01") {
  // Bit i is a bar when its parity agrees with barFirst, and '0' or '1' selects the narrow or wide
  // character. For example, "101" with barFirst gives "606" with the default strings.
  QString out;
  for (int i = 0; bits[i]; ++i) {
    const bool isBar = (i % 2 == 0) == barFirst;
    out += QLatin1Char((isBar ? bar : space)[bits[i] - '0']);
  }
  return out;
}

int DigitValue(QChar c) {
  // Throws a plain Exception, so callers inside a value check see it as a generic failure rather
  // than an EBarcodeValueError.
  if (c < QLatin1Char('0') || c > QLatin1Char('9')) Fail(QStringLiteral("'%1' nie je platné celé číslo.").arg(c));
  return c.unicode() - '0';
}

// Leading zeros keep the number.
QString Padded(const QString& digits, int n) { return digits.rightJustified(n, QLatin1Char('0')); }

// Weights 3 and 1 alternately from the rightmost digit (3), then the digit that completes ten.
QChar Modulo10(const QString& digits) {
  // For example, "123" sums 3×3 + 2×1 + 1×3 = 14, giving the check digit (10 − 4) % 10 = 6.
  int sum = 0;
  for (int i = int(digits.size()) - 1, weight = 3; i >= 0; --i, weight = 4 - weight)
    sum += DigitValue(digits[i]) * weight;
  return QChar('0' + (10 - sum % 10) % 10);
}

QString WithCheckDigit(const QString& text, TrpCheckSumMethod method) {
  // Only csmModulo10 appends a digit; every other method returns the text unchanged.
  return method == csmModulo10 ? text + Modulo10(text) : text;
}

// The add-ons' check digit: every digit weighted 3 and 9 alternately from the rightmost (3).
int SupplementCheck(const QString& digits) {
  // The weight switches between 3 and 9 because 12 − weight flips them. Unlike Modulo10, this
  // takes the sum modulo 10 directly; for example, "12" gives 2×3 + 1×9 = 15, so the check is 5.
  int sum = 0;
  for (int i = int(digits.size()) - 1, weight = 3; i >= 0; --i, weight = 12 - weight)
    sum += DigitValue(digits[i]) * weight;
  return sum % 10;
}

QChar SupplementDigit(const QString& digits) { return QChar('0' + SupplementCheck(digits)); }

// The UPC-A number a zero-suppressed UPC-E number stands for (number system, six digits).
QString ExpandUpcE(QChar system, const QString& d) {
  // Needs six digits, since d[5] is read unchecked. For example, system '0' with "123453" takes
  // the '3' branch and yields "0" + "12300" + "00045", the eleven data digits of the UPC-A code.
  QString manufacturer, product;
  switch (d[5].unicode()) {
  case '0':
  case '1':
  case '2':
    manufacturer = d.left(2) + d[5] + QStringLiteral("00");
    product = QStringLiteral("00") + d.mid(2, 3);
    break;
  case '3':
    manufacturer = d.left(3) + QStringLiteral("00");
    product = QStringLiteral("000") + d.mid(3, 2);
    break;
  case '4':
    manufacturer = d.left(4) + QStringLiteral("0");
    product = QStringLiteral("0000") + d[4];
    break;
  default:
    manufacturer = d.left(5);
    product = QStringLiteral("0000") + d[5];
    break;
  }
  return QString(system) + manufacturer + product;
}

// How a kind of fixed length gets the check digit of its data digits: UPC-E
// from the UPC-A number the code stands for, the supplements by their own rule.
std::function<QChar(const QString&)> CheckDigitRule(int type) {
  // The returned rule takes only the data digits, never a check digit.
  if (type == bcCodeUPC_E0 || type == bcCodeUPC_E1) {
    const QChar system = type == bcCodeUPC_E0 ? QLatin1Char('0') : QLatin1Char('1');
    return [system](const QString& digits) { return Modulo10(ExpandUpcE(system, digits)); };
  }
  if (type == bcCodeUPC_Supp2 || type == bcCodeUPC_Supp5) return SupplementDigit;
  return Modulo10;
}

// Cut to the digits a kind holds, a value would be the code of another number.
void RefuseLonger(const QString& digits, int most) {
  // Throws EBarcodeValueError, whose message the barcode view passes on as the reason.
  if (digits.size() > most)
    throw EBarcodeValueError(QStringLiteral("má viac číslic, než kód pojme (najviac %1)").arg(most));
}

// Given another check digit, the code would be another number's.
void RefuseOtherCheckDigit(QChar given, QChar own) {
  if (given != own)
    throw EBarcodeValueError(
        QStringLiteral("kontrolná číslica %1 nezodpovedá hodnote (má byť %2)").arg(given).arg(own));
}

// A value of a kind of fixed length as its data digits and check digit,
// padded with leading zeros. With `compute` a value of no more than the
// data digits gets its check digit (none by csmNone); any other value's
// last digit is its check digit, which must be the one its digits give.
QString DigitsWithCheck(const QString& text, int type, bool compute, TrpCheckSumMethod method) {
  // For example, with EAN-8 (7 data digits) and compute set, "1234567" becomes "12345670".
  // "12345675" is refused because its last digit is not 0, and nine digits are refused as too
  // long. Without compute, "1234567" is padded to "01234567" and its 7 is checked as the check
  // digit.
  const int data = rpBarcodeTypeInfo(type).Digits;
  const auto check = CheckDigitRule(type);
  RefuseLonger(text, data + 1);
  if (compute && text.size() <= data) {
    const QString digits = Padded(text, data);
    // A method other than csmModulo10 returns only the data digits, with no check digit.
    return method == csmModulo10 ? digits + check(digits) : digits;
  }
  const QString digits = Padded(text, data + 1);
  RefuseOtherCheckDigit(digits.back(), check(digits.left(data)));
  return digits;
}

// A supplement's text: its digits, and with `checksum` their check digit,
// which may be given. Its bars carry that digit only in their parity.
QString SupplementText(const QString& text, int type, bool checksum) {
  // With a check digit the result has one character more than the data, so the callers draw only
  // its left part.
  if (checksum) return DigitsWithCheck(text, type, true, csmModulo10);
  const int data = rpBarcodeTypeInfo(type).Digits;
  RefuseLonger(text, data);
  return Padded(text, data);
}

} // namespace

// The sample code for each kind. Kinds of free length get "12345678" as it is; a fixed kind gets
// its leading digits plus the check digit, so EAN-8 gives "12345670" and UPC-E0 gives "1234565".
// The supplements get no check digit.
QString rpBarcodeStandIn(int type) {
  const QString digits = QStringLiteral("12345678");
  const int data = rpBarcodeTypeInfo(type).Digits;
  if (data == 0) return digits;
  const QString fitted = Padded(digits.left(data), data);
  const bool supplement = type == bcCodeUPC_Supp2 || type == bcCodeUPC_Supp5;
  return supplement ? fitted : fitted + CheckDigitRule(type)(fitted);
}

// A type out of range reads the first or last entry instead of overrunning; BuildPattern still
// refuses such a type on its own.
const TrpBarcodeTypeInfo& rpBarcodeTypeInfo(int type) { return kTypes[std::clamp(type, 0, 22)]; }

TrpBarcode::TrpBarcode(QObject* owner) : QObject(owner) {}

// Runs for every real change of a setting, including the ratio that BuildPattern clamps.
void TrpBarcode::Change() {
  if (OnChange) OnChange(this);
}

// An equal value returns early, so OnChange is not called for assignments that change nothing.
#define RP_SETTER(Setter, field)                                                                                       \
  if (field == value) return;                                                                                          \
  field = value;                                                                                                       \
  Change();

void TrpBarcode::SetTyp(int value) { RP_SETTER(SetTyp, typ_) }
void TrpBarcode::SetRatio(double value) { RP_SETTER(SetRatio, ratio_) }
void TrpBarcode::SetChecksum(bool value) { RP_SETTER(SetChecksum, checksum_) }
void TrpBarcode::SetAngle(double value) { RP_SETTER(SetAngle, angle_) }
void TrpBarcode::SetLeft(int value) { RP_SETTER(SetLeft, left_) }
void TrpBarcode::SetTop(int value) { RP_SETTER(SetTop, top_) }
void TrpBarcode::SetHeight(int value) { RP_SETTER(SetHeight, height_) }
#undef RP_SETTER

// Keeps the text as given, because BuildPattern overwrites text_ by trimming, padding and adding
// check digits, and every build must start again from given_.
void TrpBarcode::SetText(const QString& value) {
  if (value == given_) return;
  given_ = text_ = value;
  Change();
}

// A module outside 1 to 49 is ignored without error and without calling OnChange.
void TrpBarcode::SetModul(int modul) {
  if (modul < 1 || modul > 49) return;
  modul_ = modul;
  Change();
}

// Copies the settings and the OnChange handler but does not call Change. widths_ is not copied,
// since the next BuildPattern recomputes it.
void TrpBarcode::Assign(const TrpBarcode& other) {
  typ_ = other.typ_;
  given_ = other.given_;
  text_ = other.text_;
  modul_ = other.modul_;
  ratio_ = other.ratio_;
  checksum_ = other.checksum_;
  angle_ = other.angle_;
  left_ = other.left_;
  top_ = other.top_;
  height_ = other.height_;
  CheckSumMethod = other.CheckSumMethod;
  Color = other.Color;
  ColorBar = other.ColorBar;
  OnChange = other.OnChange;
}

QString TrpBarcode::Internal() const { return ClassPrefix() + QStringLiteral(": internal Error"); }

// The element alphabet: '0' to '3' are spaces, '5' to '8' full-height bars, and 'A' to 'D' short
// bars (see Elements). Each takes the width widths_[0..3] by its offset, and any other character
// fails as an internal error.
int TrpBarcode::ElementWidth(QChar e) const {
  const ushort u = e.unicode();
  if (u >= '0' && u <= '3') return widths_[u - '0'];
  if (u >= '5' && u <= '8') return widths_[u - '5'];
  if (u >= 'A' && u <= 'D') return widths_[u - 'A'];
  Fail(Internal());
}

QString TrpBarcode::BuildPattern() {
  const TrpBarcodeTypeInfo& info = rpBarcodeTypeInfo(typ_);
  if (typ_ < 0 || typ_ > 22) Fail(ClassPrefix() + QStringLiteral(": wrong BarcodeType"));
  // Clamping goes through SetRatio, so building a pattern can itself call OnChange.
  if (info.MaxRatio > 0) SetRatio(std::clamp(ratio_, info.MinRatio, info.MaxRatio));
  // For example, module 2 and ratio 2 give the widths 2, 4, 6 and 8. Module 1 and ratio 2.25 round
  // w1 to 2, giving 1, 2, 3 and 4; w1 = 3 would make the third width 4 by integer division.
  const int w1 = int(std::nearbyint(modul_ * ratio_));
  widths_[0] = modul_;
  widths_[1] = w1;
  widths_[2] = w1 * 3 / 2;
  widths_[3] = w1 * 2;
  text_ = given_;
  // An empty numeric text passes this test; the kinds of fixed length then pad it with zeros.
  if (info.Numeric) {
    text_ = text_.trimmed();
    for (QChar c : text_)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) Fail(QStringLiteral("Barcode must be numeric"));
  }
  const QString badData = QStringLiteral("%1:%2 bad Data <%3>");
  QString p;
  switch (typ_) {
  // Digits go in pairs: the first one sets the five bars, the second the five spaces between them.
  // For example, "123" is encoded as "0123".
  case bcCode_2_5_interleaved: {
    // An odd count gets a leading zero: dropping the last digit would encode another number.
    if (text_.size() % 2) text_.prepend(QLatin1Char('0'));
    p = QStringLiteral("5050");
    for (qsizetype i = 0; i + 1 < text_.size(); i += 2) {
      const char* bars = kTwoOfFive[DigitValue(text_[i])];
      const char* spaces = kTwoOfFive[DigitValue(text_[i + 1])];
      for (int k = 0; k < 5; ++k) {
        p += QLatin1Char(bars[k] == '1' ? '6' : '5');
        p += QLatin1Char(spaces[k] == '1' ? '1' : '0');
      }
    }
    p += QStringLiteral("605");
    break;
  }
  // Every element of a digit is a bar, narrow or wide, followed by a narrow space.
  case bcCode_2_5_industrial:
    p = QStringLiteral("606050");
    for (QChar c : text_)
      for (const char* e = kTwoOfFive[DigitValue(c)]; *e; ++e)
        p += *e == '1' ? QStringLiteral("60") : QStringLiteral("50");
    p += QStringLiteral("605060");
    break;
  case bcCode_2_5_matrix:
    p = QStringLiteral("705050");
    // A narrow space separates the characters.
    for (QChar c : text_)
      p += WideNarrow(kTwoOfFive[DigitValue(c)], true) + QLatin1Char('0');
    p += QStringLiteral("70505");
    break;
  case bcCode39:
  case bcCode39Extended: {
    // The text is mapped first, so an unencodable character fails before any bars are laid out.
    QString data;
    for (QChar c : text_) {
      const QString mapped = typ_ == bcCode39Extended ? FullAscii(c) : QString(c);
      // A character the table lacks is refused: skipping it would encode another text.
      if (mapped.isEmpty() || mapped.contains(QLatin1Char('*')))
        Fail(badData.arg(ClassPrefix(), QStringLiteral("Code39"), text_));
      data += mapped;
    }
    const auto charPattern = [&](QChar c) {
      const char* at = std::strchr(kCode39Chars, c.toLatin1());
      if (!at || c.unicode() > 127 || c.isNull()) Fail(badData.arg(ClassPrefix(), QStringLiteral("Code39"), text_));
      return int(at - kCode39Chars);
    };
    // The surrounding '*' characters are not counted in the check sum.
    p = WideNarrow(kCode39[43], true) + QLatin1Char('0');
    int sum = 0;
    for (QChar c : data) {
      const int value = charPattern(c);
      sum += value;
      p += WideNarrow(kCode39[value], true) + QLatin1Char('0');
    }
    // The check character is the sum of the character values modulo 43.
    if (checksum_) p += WideNarrow(kCode39[sum % 43], true) + QLatin1Char('0');
    p += WideNarrow(kCode39[43], true);
    break;
  }
  case bcCode128A:
  case bcCode128B:
  case bcCode128C:
  case bcCodeEAN128A:
  case bcCodeEAN128B:
  case bcCodeEAN128C: {
    const bool ean = typ_ >= bcCodeEAN128A;
    // For example, EAN128B is set 1, whose start value is 104.
    const int set = (typ_ - (ean ? bcCodeEAN128A : bcCode128A)); // 0 A, 1 B, 2 C
    const int start = 103 + set;
    QString widths = QLatin1String(kCode128[start]);
    // The start value is weighted by 1, and the following values by their position. For example,
    // "AB" in set B sums 104 + 33×1 + 34×2 = 205, and 205 % 103 gives a check value of 102.
    int sum = start, position = 1;
    const auto add = [&](int value) {
      widths += QLatin1String(kCode128[value]);
      sum += position * value;
      ++position;
    };
    if (ean) {
      // With FNC1 at position 1, the first data value is weighted by 2.
      add(102); // FNC1 at position 1, the data from position 2 on
      if (checksum_) text_ = WithCheckDigit(text_, CheckSumMethod);
    }
    if (set == 2) {
      // Set C packs two digits into each value; its kinds are numeric, so every pair is a number
      // from 0 to 99.
      if (text_.size() % 2) text_.prepend(QLatin1Char('0'));
      for (qsizetype i = 0; i + 1 < text_.size(); i += 2)
        add(text_.mid(i, 2).toInt());
    } else {
      for (QChar c : text_) {
        const int value = Code128Value(c, set == 0);
        if (value < 0) Fail(badData.arg(ClassPrefix(), QStringLiteral("Code128"), text_));
        add(value);
      }
    }
    // The check value is added to the widths, then the fixed closing widths.
    widths += QLatin1String(kCode128[sum % 103]) + QStringLiteral("2331112");
    p = BarFirst(widths.toLatin1().constData());
    break;
  }
  case bcCode93:
  case bcCode93Extended: {
    QString data;
    for (QChar c : text_) {
      QString mapped = typ_ == bcCode93Extended ? FullAscii(c) : QString(c);
      if (typ_ == bcCode93Extended && mapped.size() == 2) {
        // The four shifts become 'a' to 'd', the characters that index the shift entries in
        // kCode93Chars.
        const int shift = int(QStringLiteral("$%/+").indexOf(mapped[0]));
        mapped[0] = QLatin1Char(char('a' + shift));
      }
      if (mapped.isEmpty()) Fail(badData.arg(ClassPrefix(), QStringLiteral("Code93"), text_));
      data += mapped;
    }
    QList<int> values;
    for (QChar c : data) {
      const char* at =
          c.unicode() < 128 && !c.isNull() && c != QLatin1Char('*') ? std::strchr(kCode93Chars, c.toLatin1()) : nullptr;
      // Plain Code 93 has no use for the shift characters as data.
      if (!at || (typ_ == bcCode93 && c.isLower())) Fail(badData.arg(ClassPrefix(), QStringLiteral("Code93"), text_));
      values.append(int(at - kCode93Chars));
    }
    // Weights run from the rightmost value as 1, 2 and so on, wrapping after maxWeight. The second
    // check includes the first because it has already been appended. For example, "AB" gives 11×1
    // + 10×2 = 31; then 31 + 22 + 30 = 83, and 83 % 47 = 36.
    const auto check = [&](int maxWeight) {
      int sum = 0;
      for (qsizetype i = values.size() - 1, weight = 1; i >= 0; --i, weight = weight % maxWeight + 1)
        sum += values[i] * weight;
      values.append(sum % 47);
    };
    check(20);
    check(15);
    QString widths = QStringLiteral("111141");
    for (int v : values)
      widths += QLatin1String(kCode93[v]);
    widths += QStringLiteral("1111411");
    p = BarFirst(widths.toLatin1().constData());
    break;
  }
  case bcCodeMSI: {
    // Alternate digits from the rightmost are doubled (their number's digits summed), the others added.
    QString doubled;
    int sum = 0;
    // For example, "12" puts the 2 among the doubled digits and adds the 1, so the doubled number
    // is "4", the sum is 5 and the check digit is 5.
    for (qsizetype i = text_.size() - 1, k = 0; i >= 0; --i, ++k) {
      if (k % 2 == 0)
        doubled.prepend(text_[i]);
      else
        sum += DigitValue(text_[i]);
    }
    QString twice;
    int carry = 0;
    for (qsizetype i = doubled.size() - 1; i >= 0; --i) {
      const int d = DigitValue(doubled[i]) * 2 + carry;
      twice.prepend(QChar('0' + d % 10));
      carry = d / 10;
    }
    if (carry) twice.prepend(QChar('0' + carry));
    for (QChar c : twice)
      sum += DigitValue(c);
    const int checkDigit = (10 - sum % 10) % 10;
    p = QStringLiteral("60");
    // Each digit is written as four bits, most significant first: a 1 is a wide bar and a narrow
    // space, a 0 a narrow bar and a wide space.
    const auto digit = [&](int d) {
      for (int bit = 3; bit >= 0; --bit)
        p += (d >> bit) & 1 ? QStringLiteral("60") : QStringLiteral("51");
    };
    for (QChar c : text_)
      digit(DigitValue(c));
    digit(checkDigit);
    p += QStringLiteral("515");
    break;
  }
  case bcCodePostNet:
    p = QStringLiteral("51");
    for (QChar c : text_)
      for (const char* e = kPostNet[DigitValue(c)]; *e; ++e)
        p += *e == '1' ? QStringLiteral("51") : QStringLiteral("A1");
    p += QLatin1Char('5');
    break;
  case bcCodeCodabar: {
    const auto charPattern = [&](QChar c) {
      const char* at = c.unicode() < 128 && !c.isNull() ? std::strchr(kCodabarChars, c.toLatin1()) : nullptr;
      if (!at) Fail(badData.arg(ClassPrefix(), QStringLiteral("Codabar"), text_));
      return WideNarrow(kCodabar[at - kCodabarChars], true);
    };
    // Codabar characters are separated by narrow spaces, and the text sits between the 'A' and 'B'
    // characters.
    p = charPattern(QLatin1Char('A')) + QLatin1Char('0');
    for (QChar c : text_)
      p += charPattern(c) + QLatin1Char('0');
    p += charPattern(QLatin1Char('B'));
    break;
  }
  case bcCodeEAN8:
  case bcCodeEAN13: {
    const bool eight = typ_ == bcCodeEAN8;
    const int n = info.Digits + 1;
    // The size test below catches the case where DigitsWithCheck returned only data digits.
    const QString code = DigitsWithCheck(text_, typ_, checksum_, CheckSumMethod);
    if (code.size() != n)
      Fail(eight ? QStringLiteral("Invalid Text len (EAN8)") : QStringLiteral("Invalid Text len (EAN13)"));
    if (!eight) text_ = code;
    p = QStringLiteral("505");
    if (eight) {
      for (int i = 0; i < 4; ++i)
        p += EanDigit(code[i], 'A');
      p += QStringLiteral("05050");
      for (int i = 4; i < 8; ++i)
        p += EanDigit(code[i], 'C');
    } else {
      // EAN-13 draws only digits 1 to 12, because digit 0 is expressed through the parity pattern
      // chosen here.
      const char* parity = kEan13Parity[DigitValue(code[0])];
      for (int i = 1; i < 7; ++i)
        p += EanDigit(code[i], parity[i - 1]);
      p += QStringLiteral("05050");
      for (int i = 7; i < 13; ++i)
        p += EanDigit(code[i], 'C');
    }
    p += QStringLiteral("505");
    break;
  }
  case bcCodeUPC_A:
    // Unlike EAN-13, UPC-A draws all six left digits in set A.
    text_ = DigitsWithCheck(text_, typ_, checksum_, CheckSumMethod);
    if (text_.size() != 12) Fail(QStringLiteral("Invalid Text len (UPC_A)"));
    p = QStringLiteral("505");
    for (int i = 0; i < 6; ++i)
      p += EanDigit(text_[i], 'A');
    p += QStringLiteral("05050");
    for (int i = 6; i < 12; ++i)
      p += EanDigit(text_[i], 'C');
    p += QStringLiteral("505");
    break;
  case bcCodeUPC_E0:
  case bcCodeUPC_E1: {
    // The parity follows the check digit of the UPC-A number the code stands for.
    text_ = DigitsWithCheck(text_, typ_, checksum_, csmModulo10);
    const QString digits = text_.left(6);
    const char* parity = kUpcEParity[text_[6].unicode() - '0'];
    p = QStringLiteral("505");
    for (int i = 0; i < 6; ++i) {
      // E0 and E1 use opposite parities: an 'E' becomes set B for E0 and set A for E1.
      const bool even = (parity[i] == 'E') == (typ_ == bcCodeUPC_E0);
      p += EanDigit(digits[i], even ? 'B' : 'A');
    }
    p += QStringLiteral("050505");
    break;
  }
  case bcCodeUPC_Supp5: {
    text_ = SupplementText(text_, typ_, checksum_);
    const QString digits = text_.left(5);
    const char* parity = kSupp5Parity[SupplementCheck(digits)];
    p = QStringLiteral("506");
    for (int i = 0; i < 5; ++i) {
      // The supplement's digits are separated by a narrow space and a narrow bar.
      if (i > 0) p += QStringLiteral("05");
      p += EanDigit(digits[i], parity[i] == 'E' ? 'B' : 'A');
    }
    break;
  }
  case bcCodeUPC_Supp2: {
    text_ = SupplementText(text_, typ_, checksum_);
    const QString digits = text_.left(2);
    static const char* const parities[4] = {"OO", "OE", "EO", "EE"};
    // For example, "34" gives 34 % 4 = 2, so the first digit uses set B and the second set A.
    const char* parity = parities[digits.toInt() % 4];
    p = QStringLiteral("506") + EanDigit(digits[0], parity[0] == 'E' ? 'B' : 'A') + QStringLiteral("05") +
        EanDigit(digits[1], parity[1] == 'E' ? 'B' : 'A');
    break;
  }
  default:
    Fail(ClassPrefix() + QStringLiteral(": wrong BarcodeType"));
  }
  // Fails with the internal error if any pattern character lies outside the alphabet.
  for (QChar e : p)
    ElementWidth(e); // every element must be one of the alphabet's
  return p;
}

int TrpBarcode::Width() {
  int width = 0;
  // Sums the element widths over a freshly built pattern. For example, "505" with a module of 2 is
  // 6 wide.
  for (QChar e : BuildPattern())
    width += ElementWidth(e);
  return width;
}

void TrpBarcode::SetWidth(int width) {
  const int total = Width();
  // Scales the module in proportion, using integer division. For example, module 2 with a total of
  // 100 and a width of 150 gives 3; a result below 1 is ignored by SetModul.
  if (total > 0) SetModul(modul_ * width / total);
}

QList<TrpBarcode::TElement> TrpBarcode::Elements() {
  const QString pattern = BuildPattern();
  int total = 0;
  for (QChar e : pattern)
    total += ElementWidth(e);
  const double a = angle_ * M_PI / 180, s = std::sin(a), c = std::cos(a);
  const int w = total, h = height_;
  const auto r = [](double v) { return int(std::nearbyint(v)); };
  int ox = left_, oy = top_;
  // Shifts the origin by quadrant so that the rotated pattern extends right of and below left_ and
  // top_. For example, 90 degrees adds the full width to oy.
  if (s >= 0 && c >= 0) {
    oy += r(w * s);
  } else if (s >= 0) {
    ox += r(-w * c);
    oy += r(w * s - h * c);
  } else if (c >= 0) {
    ox += r(-h * s);
  } else {
    ox += r(-w * c - h * s);
    oy += r(-h * c);
  }
  QList<TElement> elements;
  elements.reserve(pattern.size());
  int x = 0;
  for (QChar e : pattern) {
    const int width = ElementWidth(e);
    const ushort u = e.unicode();
    // Short bars ('A' to 'D') are two fifths of the height and hang from y 0, the top edge before
    // rotation.
    const int height = u >= 'A' ? h * 2 / 5 : h;
    // The corners are inclusive, so an element of width 1 has both x values equal.
    const QPoint corners[] = {{x, 0}, {x, height}, {x + width - 1, height}, {x + width - 1, 0}};
    TElement element;
    element.Bar = u >= '5';
    for (const QPoint& p : corners)
      element.Corners << QPoint(ox + r(p.x() * c + p.y() * s), oy + r(-p.x() * s + p.y() * c));
    elements.append(element);
    x += width;
  }
  return elements;
}

void TrpBarcode::PaintTo(QPainter& painter) {
  const QList<TElement> elements = Elements();
  painter.save();
  for (const TElement& element : elements) {
    const QColor color = element.Bar ? ColorBar : Color;
    // The pen matches the fill, so the one-pixel outline covers the inclusive right and bottom
    // edges.
    painter.setPen(QPen(color, 1));
    painter.setBrush(color);
    painter.drawPolygon(element.Corners);
  }
  painter.restore();
}
