/*
 * Implements the small string helpers and the code page 1250 character classes. Most routines
 * stand alone. SaveTextToFile encodes through Cp1250 and writes through WriteFileDurably. The
 * CharClasses functions share one table set that Tables() builds on first use from the Unicode
 * properties of each byte's character.
 */
#include "util/RtStrUtils.h"
#include "core/CodePage1250.h"
#include "platform/base/DurableFile.h"
#include "util/RtErrors.h"
#include <QtCore/QHash>
#include <array>

QString EnsureSuffix(const QString& suffix, const QString& text) {
  return text.endsWith(suffix) ? text : text + suffix;
}

QString RemoveCharsOfSet(const QString& text, QStringView characterSet) {
  QString result;
  result.reserve(text.size());
  for (QChar c : text)
    if (!characterSet.contains(c)) result += c;
  return result;
}

QString RepeatString(const QString& text, int count) { return count < 1 ? QString() : text.repeated(count); }

QString FormatIntegers(const QString& text, std::initializer_list<qint64> numbers) {
  QString result = text;
  qsizetype from = 0;
  for (const qint64 number : numbers) {
    // Searching on from just past the inserted digits keeps the scan moving forward: "%d of %d"
    // with {3, 12} gives "3 of 12".
    const qsizetype at = result.indexOf(QLatin1String("%d"), from);
    if (at < 0) break;
    const QString digits = QString::number(number);
    result.replace(at, 2, digits);
    from = at + digits.size();
  }
  return result;
}

QString StripDiacriticsUpper(const QString& text) {
  static const QHash<QChar, QChar> folding = [] {
    const struct {
      const char* letters;
      char plain;
    } table[] = {
        {"ŠŚšś", 'S'}, {"Ťť", 'T'}, {"ŽŹžź", 'Z'}, {"ŁłĽľĹĺ", 'L'}, {"ŔŘŕř", 'R'},     {"ÁÄáä", 'A'},     {"Čč", 'C'},
        {"ÉĚéě", 'E'}, {"Íí", 'I'}, {"Ďď", 'D'},   {"Ňň", 'N'},     {"ÓÔŐÖóôőö", 'O'}, {"ŮÚŰÜůúűü", 'U'}, {"Ýý", 'Y'},
    };
    QHash<QChar, QChar> map;
    for (const auto& row : table)
      for (const QChar letter : QString::fromUtf8(row.letters))
        map.insert(letter, QLatin1Char(row.plain));
    return map;
  }();
  QString result = text;
  // Folding comes before upper-casing, so "č" maps straight to 'C' while a plain 'a' is only
  // upper-cased. Characters in neither set, such as digits or 'ß', pass through unchanged.
  for (QChar& c : result) {
    c = folding.value(c, c);
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = c.toUpper();
  }
  return result;
}

QString CutAtWord(const QString& text, int length) {
  if (text.size() <= length) return text;
  const auto separator = [](QChar c) { return c.isSpace() || QStringView(u",;:-/\u2013\u2014").contains(c); };
  qsizetype end = length;
  // Only a blank counts as a break point. text.at(length) exists because the text is longer than
  // length. With "alfa, beta" and 7, the walk stops at the blank at index 5.
  while (end > 0 && !text.at(end).isSpace())
    --end;
  // Separators just before the break are trimmed: in the example the comma at index 4 goes,
  // leaving "alfa".
  while (end > 0 && separator(text.at(end - 1)))
    --end;
  // end reaches 0 when no blank precedes the column or only separators lie before it, and then the
  // hard cut at length is used.
  return end > 0 ? text.left(end) : text.left(length);
}

void FixLengthAtNull(QString& text) {
  const qsizetype nul = text.indexOf(QChar(0));
  if (nul >= 0) text.truncate(nul);
}

int CountChar(QStringView text, QChar character) { return int(text.count(character)); }

bool IsLineBreakChar(QChar character) { return character == QLatin1Char('\r') || character == QLatin1Char('\n'); }

int ReplaceCharInPlace(QString& text, QChar from, QChar to) {
  // Equal characters would be counted without anything changing, so 0 is returned at once.
  if (from == to) return 0;
  const int count = CountChar(text, from);
  if (count > 0) text.replace(from, to);
  return count;
}

void SaveTextToFile(const QString& fileName, const QString& text) {
  // WriteFileDurably reports failure as a nonzero code, which becomes an ERtError naming the file.
  if (const int error = WriteFileDurably(fileName, Cp1250::EncodeLossy(text), TFileMode::AsReplaced))
    throw ERtError(FileWriteFailure(fileName, error));
}

const QChar* PCharOrNil(const QString& text) { return text.isEmpty() ? nullptr : text.constData(); }

int MaxInteger(int a, int b) { return a > b ? a : b; }

quint32 MinCardinal(quint32 a, quint32 b) { return a < b ? a : b; }

namespace CharClasses {
namespace {

struct TTables {
  std::array<bool, 256> upper{};
  std::array<bool, 256> lower{};
  std::array<uchar, 256> toLower{};
  std::array<uchar, 256> toUpper{};
};

// A case partner is used only when code page 1250 holds it, so a character
// keeps its byte when its other case lies outside the code page.
uchar Partner(uchar ch, char16_t partner) {
  const int byte = Cp1250::FromUnicode(partner);
  return byte < 0 ? ch : uchar(byte);
}

const TTables& Tables() {
  // The tables are built once, on the first call. A C++ function-local static is initialized only
  // once, even with concurrent callers.
  static const TTables tables = [] {
    TTables t;
    for (int i = 0; i < 256; ++i) {
      const QChar c(Cp1250::ToUnicode(uchar(i)));
      t.upper[i] = c.isUpper();
      t.lower[i] = c.isLower();
      // Through Partner, a character whose other case has no byte in 1250 keeps its own byte, so
      // both case tables hold only code page bytes.
      t.toLower[i] = Partner(uchar(i), c.toLower().unicode());
      t.toUpper[i] = Partner(uchar(i), c.toUpper().unicode());
    }
    return t;
  }();
  return tables;
}

} // namespace

bool IsUpper(uchar ch) { return Tables().upper[ch]; }
bool IsLower(uchar ch) { return Tables().lower[ch]; }
uchar ToLower(uchar ch) { return Tables().toLower[ch]; }
uchar ToUpper(uchar ch) { return Tables().toUpper[ch]; }
uchar ToggleCase(uchar ch) { return IsUpper(ch) ? ToLower(ch) : IsLower(ch) ? ToUpper(ch) : ch; }

} // namespace CharClasses
