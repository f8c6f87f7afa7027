/*
 * Implements the header's character classes and token-end rules. Each end function reads a
 * QStringView at an index and returns where the token ends, or -1 when no such token starts there.
 * NumberEnd tries the hexadecimal form first, then feeds characters to a TNumberScan until it
 * refuses one. No call keeps state between calls.
 */
#include "core/SqlLexis.h"

namespace SqlLexis {

namespace {

// Explicit ASCII ranges, because a letter outside ASCII is no letter to the server.
bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The most hexadecimal digits one number holds: 64 bits.
constexpr qsizetype kHexNumberDigits = 16;

} // namespace

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsHexDigit(QChar c) { return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

bool IsWordStart(QChar c) { return IsAsciiLetter(c) || c == u'_'; }

bool IsWordChar(QChar c) { return IsAsciiLetter(c) || IsDigit(c) || c == u'_' || c == u'$'; }

bool EndsLineComment(QChar c) { return c == u'\r' || c == u'\n'; }

bool StartsNumber(QStringView text, qsizetype at) {
  if (at >= text.size()) return false;
  return IsDigit(text[at]) || (text[at] == u'.' && at + 1 < text.size() && IsDigit(text[at + 1]));
}

// Example "1.5e-3": Integer, "." to Fraction, "e" to ExponentMark, "-" to ExponentSign, "3" to
// Exponent; a second "." in Fraction returns false.
bool TNumberScan::Take(QChar c) {
  switch (state_) {
  case Integer:
  case Fraction:
    if (IsDigit(c)) return true;
    if (c == u'.' && state_ == Integer) {
      state_ = Fraction;
      return true;
    }
    if (c == u'e' || c == u'E') {
      state_ = ExponentMark;
      return true;
    }
    return false;
  case ExponentMark:
    if (c == u'+' || c == u'-') {
      state_ = ExponentSign;
      return true;
    }
    // Without a sign, the mark takes a digit directly, as in "1e5".
    [[fallthrough]];
  case ExponentSign:
  case Exponent:
    if (!IsDigit(c)) return false;
    state_ = Exponent;
    return true;
  }
  return false;
}

qsizetype HexNumberEnd(QStringView text, qsizetype at) {
  // Needs at least one character after "0x", so that a digit can follow.
  if (at + 2 >= text.size() || text[at] != u'0' || (text[at + 1] != u'x' && text[at + 1] != u'X')) return -1;
  // One digit past the most tells a number from a name.
  qsizetype end = at + 2;
  // The loop stops after 17 digits, so 17 digits give -1 rather than a cut number.
  while (end < text.size() && end - at - 2 <= kHexNumberDigits && IsHexDigit(text[end]))
    ++end;
  const qsizetype digits = end - at - 2;
  return digits >= 1 && digits <= kHexNumberDigits ? end : -1;
}

qsizetype NumberEnd(QStringView text, qsizetype at) {
  const qsizetype hexEnd = HexNumberEnd(text, at);
  if (hexEnd >= 0) return hexEnd;
  TNumberScan scan;
  qsizetype end = at;
  while (end < text.size() && scan.Take(text[end]))
    ++end;
  return end;
}

qsizetype BinaryStringEnd(QStringView text, qsizetype at) {
  if (at + 1 >= text.size() || (text[at] != u'x' && text[at] != u'X') || text[at + 1] != u'\'') return -1;
  qsizetype end = at + 2;
  while (end < text.size() && IsHexDigit(text[end]))
    ++end;
  // An odd digit count such as x'ABC' gives -1.
  if (end >= text.size() || text[end] != u'\'' || (end - at - 2) % 2 != 0) return -1;
  return end + 1;
}

bool OpensQString(QStringView text, qsizetype at) {
  // The character after the quote must exist, since it opens the literal.
  return at + 2 < text.size() && (text[at] == u'q' || text[at] == u'Q') && text[at + 1] == u'\'';
}

QChar QStringCloser(QChar open) {
  switch (open.unicode()) {
  case u'(':
    return u')';
  case u'[':
    return u']';
  case u'{':
    return u'}';
  case u'<':
    return u'>';
  // Any other delimiter closes itself, as in q'!...!'.
  default:
    return open;
  }
}

} // namespace SqlLexis
