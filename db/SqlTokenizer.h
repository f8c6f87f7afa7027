#pragma once
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <vector>

// What a piece of a Firebird SQL statement is, as far as the program needs
// to tell: the statement's own words and operators from what lies inside
// literals, quoted names and comments. Each piece ends where the server's
// lexer ends it (core/SqlLexis.h).
enum class TSqlTokenKind {
  Blank,      // space, tab, CR, LF
  Comment,    // "--" to a CR or LF, "/* ... */"
  Word,       // a keyword or a name: an ASCII letter or "_", then letters, digits, "_" and "$"
  Number,     // "12", "1.5", ".5", "1e-5", "0x1F"
  String,     // '...' with '' inside, q'{...}' with its own closing character, x'4142'
  QuotedName, // "..." with "" inside
  Parameter,  // ":NAME", the program's own, its name of any letters
  Operator,   // + - * / || = < > <= >= <> != ^= ~= !< ^< ~< !> ^> ~>
  Open,       // (
  Close,      // )
  Other,      // any other character: , ; . : [ ] ? ...
};

// One token: its kind and where it lies in the statement's text. A literal,
// quoted name or comment that is not closed runs to the end of the text.
struct TSqlToken {
  TSqlTokenKind Kind = TSqlTokenKind::Other;
  qsizetype Start = 0;
  qsizetype Length = 0;
};

// Splits a statement into tokens, every character of it in exactly one, in
// order; the text must outlive the tokenizer.
class TSqlTokenizer {
public:
  explicit TSqlTokenizer(QStringView sql) : sql_(sql) {}
  // The next token; false at the end of the text.
  bool Next(TSqlToken& token);
  // The text of a token.
  QStringView Text(const TSqlToken& token) const { return sql_.mid(token.Start, token.Length); }

  // The text a String token stands for: the quotes taken off and doubled
  // quotes undone, a q'...' literal's text between its delimiters, the bytes
  // of a binary string in code page 1250.
  static QString StringValue(QStringView literal);

private:
  TSqlTokenKind Scan();
  void SkipQuoted(QChar quote);
  bool SkipQString();
  qsizetype QStringEnd(QChar closer, qsizetype from);
  bool At(qsizetype offset, char c) const;
  bool AtOperator() const;

  QStringView sql_;
  qsizetype position_ = 0;
  // Where each character stands before a quote, made at the first q'...':
  // a literal that never closes would otherwise be searched to the end of
  // the text again at every q'.
  QHash<char16_t, std::vector<qsizetype>> beforeQuote_;
  bool beforeQuoteMade_ = false;
};
