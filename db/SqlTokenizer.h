#pragma once
#include <QtCore/QStringView>

// What a piece of a Firebird SQL statement is, as far as the program needs
// to tell: the statement's own words and operators from what lies inside
// literals, quoted names and comments.
enum class TSqlTokenKind {
  Blank,      // white space
  Comment,    // "-- ..." to the end of the line, "/* ... */"
  Word,       // a keyword or a name: a letter or "_", then letters, digits, "_" and "$"
  Number,     // "12", "1.5", ".5", "1e-5", "0x1F"
  String,     // '...' with '' inside, and q'{...}' with its own closing character
  QuotedName, // "..." with "" inside
  Parameter,  // ":NAME"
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

private:
  TSqlTokenKind Scan();
  void SkipQuoted(QChar quote);
  void SkipQString();
  void SkipNumber();
  bool At(qsizetype offset, char c) const;
  bool AtOperator() const;

  QStringView sql_;
  qsizetype position_ = 0;
};
