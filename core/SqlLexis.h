#pragma once
#include <QtCore/QStringView>

// Where Firebird 3's lexer ends each kind of token of a statement, one rule
// per kind: the statement tokenizer (db/SqlTokenizer.h), which the check
// before a statement goes to the server stands on, and the SQL console's
// highlighter share them, so that what the console paints as a literal, a
// name, a number or a comment is what the server reads as one. The server
// reads the statement in a single-byte code page and knows no letter outside
// ASCII; a character it has no rule for is a token of its own, which it
// refuses.
namespace SqlLexis {

// Space, tab, CR and LF: no other character is white space to the server.
bool IsBlank(QChar c);
bool IsDigit(QChar c);
bool IsHexDigit(QChar c);
// A name starts with an ASCII letter, or with "_" (the name of a character
// set before a literal, _win1250'...'); it goes on with ASCII letters,
// digits, "_" and "$".
bool IsWordStart(QChar c);
bool IsWordChar(QChar c);
// "--" comments out the text up to a CR or an LF.
bool EndsLineComment(QChar c);

// A number starts at a digit, or at "." followed by a digit.
bool StartsNumber(QStringView text, qsizetype at);

// The scan of a decimal number one character at a time, as the server scans
// it: digits with at most one ".", then "e" or "E", a sign and digits. The
// number ends at the first character the scan does not take. A number the
// scan leaves unfinished ("1e", "1e+") or that a second "." stops ("1.2.3")
// the server refuses there, as it does an integer past 64 bits.
class TNumberScan {
public:
  enum TState : quint8 { Integer, Fraction, ExponentMark, ExponentSign, Exponent };
  explicit TNumberScan(TState state = Integer) : state_(state) {}
  // Takes `c` into the number, or false when the number ends before it.
  bool Take(QChar c);
  TState State() const { return state_; }

private:
  TState state_;
};

// "0x" (or "0X") followed by 1 to 16 hexadecimal digits is a number of its
// own, ending at the first character that is no hex digit: its end, or -1
// when the text at `at` is no such number (with more digits the server
// reads the number 0 and then a name, "x1234...").
qsizetype HexNumberEnd(QStringView text, qsizetype at);
// The end of the number that starts at `at` (StartsNumber), hexadecimal or
// decimal.
qsizetype NumberEnd(QStringView text, qsizetype at);

// x'...' (or X'...'): a binary string when an even number of hexadecimal
// digits, and nothing else, stands between the quotes: its end after the
// closing quote, or -1 when the server reads the name X and a string.
qsizetype BinaryStringEnd(QStringView text, qsizetype at);

// q'...' (or Q'...'): the character after the quote opens the literal, and
// the first `QStringCloser` of it followed by a quote closes it, whatever
// stands between. Without a closing pair anywhere after it the server reads
// the name Q and a string.
bool OpensQString(QStringView text, qsizetype at);
QChar QStringCloser(QChar open);

} // namespace SqlLexis
