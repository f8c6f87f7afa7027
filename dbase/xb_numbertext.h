#pragma once
#include <QtCore/QDate>
#include <QtCore/QtEndian>
#include <QtCore/QtGlobal>
#include <algorithm>
#include <bit>
#include <cstdint>

// The plain decimal text that writers give number and date fields, read
// without the general conversions: those decide every text these readers
// turn down, so a value read here is the value they would give. Inline:
// reading a table reads one for every number of every record.
namespace XbNumberText {

// A number's text without its blanks: an optional sign, digits with at most
// one point, at most 15 digits (exact in a double).
struct TPlainNumber {
  qint64 mantissa = 0;
  int digits = 0;
  int decimals = -1; // digits after the point; -1 without a point
  bool negative = false;
};

// The digits from `p` on (up to `end` or the first byte that is no digit)
// appended to `mantissa`; `p` is left after them. Two at a time: half the
// chain of multiplications, and half the tests for the end.
Q_ALWAYS_INLINE qint64 AppendDigits(const char*& p, const char* end, qint64 mantissa) {
  for (; end - p >= 2; p += 2) {
    const unsigned first = unsigned(p[0]) - '0', second = unsigned(p[1]) - '0';
    if (first > 9) return mantissa;
    if (second > 9) {
      ++p;
      return mantissa * 10 + first;
    }
    mantissa = mantissa * 100 + (first * 10 + second);
  }
  if (p < end && unsigned(*p) - '0' <= 9) mantissa = mantissa * 10 + (*p++ - '0');
  return mantissa;
}

// The text [p, end) in the plain form; false for anything else.
Q_ALWAYS_INLINE bool ReadPlainNumber(const char* p, const char* end, TPlainNumber& n) {
  // Locals, not the result's members: a store through `n` could change the text.
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  if (end - p > 16) return false; // more than 15 digits and a point: no overflow below
  const char* digitsStart = p;
  qint64 mantissa = AppendDigits(p, end, 0);
  int digits = int(p - digitsStart), decimals = -1;
  if (p < end && *p == '.') {
    const char* fraction = ++p;
    mantissa = AppendDigits(p, end, mantissa);
    decimals = int(p - fraction);
    digits += decimals;
  }
  if (p != end || digits == 0 || digits > 15) return false;
  n.mantissa = mantissa, n.digits = digits, n.decimals = decimals, n.negative = negative;
  return true;
}

// A number field of `size` bytes in the form numbers are written: blanks,
// then the plain number up to the field's end. False for anything else (a
// blank field, blanks after the number).
Q_ALWAYS_INLINE bool ReadFieldNumber(const char* field, int size, TPlainNumber& n) {
  const char* end = field + size;
  // Eight blanks at a time; the first other byte of eight found by its place.
  for (; end - field >= 8; field += 8)
    if (const std::uint64_t other = qFromLittleEndian<std::uint64_t>(field) ^ 0x2020202020202020ull; other != 0)
      return ReadPlainNumber(field + std::countr_zero(other) / 8, end, n);
  while (field < end && *field == ' ')
    ++field;
  return ReadPlainNumber(field, end, n);
}

// The powers of ten that a double holds exactly, up to the 15 digits it holds exactly.
inline constexpr double kExactPowersOfTen[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The value of a plain number, rounded once.
inline double PlainValue(const TPlainNumber& n) {
  const double value = double(n.mantissa) / kExactPowersOfTen[std::max(n.decimals, 0)];
  return n.negative ? -value : value;
}

namespace Detail {
using Word = std::uint64_t;
inline constexpr Word kEachByte = 0x0101010101010101ull;
inline constexpr Word kTopBits = 0x80 * kEachByte;

// Eight bytes as a word whose lowest byte is the first of them.
inline Word LoadWord(const char* bytes) { return qFromLittleEndian<Word>(bytes); }

// The top bit of each byte of `word` that is not a digit '0'-'9'. A byte of
// 0xFA or more carries into the next byte's test; being no digit itself, it
// has the word turned down either way.
inline Word NonDigits(Word word) {
  const Word highNibble = (word & (0xF0 * kEachByte)) ^ (0x30 * kEachByte);
  const Word pastNine = ((word + 0x06 * kEachByte) & (0xF0 * kEachByte)) ^ (0x30 * kEachByte);
  const Word wrong = highNibble | pastNine;
  return (((wrong & (0x7F * kEachByte)) + 0x7F * kEachByte) | wrong) & kTopBits;
}

// Eight digits as four two-digit numbers, the first the most significant,
// in the bytes 0, 2, 4 and 6 (the others hold nothing of use).
inline Word DigitPairs(Word word) {
  word -= 0x30 * kEachByte;
  return word * 10 + (word >> 8);
}
} // namespace Detail

// The day of yyyyMMdd text of a valid date of the years 1-9999; false for
// anything else (blanks, a two-digit year, no such day).
Q_ALWAYS_INLINE bool ReadPlainDate(const char* bytes, QDate* date) {
  const Detail::Word word = Detail::LoadWord(bytes);
  if (Detail::NonDigits(word) != 0) return false;
  // The four pairs yy yy MM dd.
  const Detail::Word pairs = Detail::DigitPairs(word);
  const int year = int((pairs & 0xFF) * 100 + (pairs >> 16 & 0xFF));
  const unsigned month = unsigned(pairs >> 32 & 0xFF), day = unsigned(pairs >> 48 & 0xFF);
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  static constexpr unsigned char kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day > kDays[month - 1] + (month == 2 && leap ? 1u : 0u)) return false;
  // Days since March 1st of the year 0, years counted from March so that a
  // leap day ends its year: the years before with their leap days (every
  // fourth, hundredth and four hundredth year, each from the year alone),
  // then the days of this one.
  const int y = year - (month <= 2 ? 1 : 0);
  const int dayOfYear = int((153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1);
  constexpr qint64 kJulianDayOfMarch1st0 = 1721120;
  *date = QDate::fromJulianDay(kJulianDayOfMarch1st0 + qint64(y) * 365 + y / 4 - y / 100 + y / 400 + dayOfYear);
  return true;
}

} // namespace XbNumberText
