#include "db/SqlTokenizer.h"

namespace {

bool IsWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The operators of two characters: concatenation and the comparisons.
constexpr const char* twoCharacterOperators[] = {
    "||", "<>", "!=", "^=", "~=", "<=", ">=", "!<", "^<", "~<", "!>", "^>", "~>"};

// The character that closes a q'...' literal opened with `open`.
QChar QStringCloser(QChar open) {
  switch (open.unicode()) {
  case '(':
    return QLatin1Char(')');
  case '[':
    return QLatin1Char(']');
  case '{':
    return QLatin1Char('}');
  case '<':
    return QLatin1Char('>');
  default:
    return open;
  }
}

} // namespace

bool TSqlTokenizer::Next(TSqlToken& token) {
  if (position_ >= sql_.size()) return false;
  token.Start = position_;
  token.Kind = Scan();
  token.Length = position_ - token.Start;
  return true;
}

bool TSqlTokenizer::At(qsizetype offset, char c) const {
  return position_ + offset < sql_.size() && sql_[position_ + offset] == QLatin1Char(c);
}

bool TSqlTokenizer::AtOperator() const {
  for (const char* pair : twoCharacterOperators)
    if (At(0, pair[0]) && At(1, pair[1])) return true;
  return false;
}

TSqlTokenKind TSqlTokenizer::Scan() {
  const QChar c = sql_[position_];
  if (c.isSpace()) {
    while (position_ < sql_.size() && sql_[position_].isSpace())
      ++position_;
    return TSqlTokenKind::Blank;
  }
  if (At(0, '-') && At(1, '-')) {
    // To the line feed, as the server reads it.
    const qsizetype end = sql_.indexOf(QLatin1Char('\n'), position_);
    position_ = end < 0 ? sql_.size() : end + 1;
    return TSqlTokenKind::Comment;
  }
  if (At(0, '/') && At(1, '*')) {
    const qsizetype end = sql_.indexOf(QLatin1String("*/"), position_ + 2);
    position_ = end < 0 ? sql_.size() : end + 2;
    return TSqlTokenKind::Comment;
  }
  if ((At(0, 'q') || At(0, 'Q')) && At(1, '\'') && position_ + 2 < sql_.size()) {
    SkipQString();
    return TSqlTokenKind::String;
  }
  if (c == QLatin1Char('\'')) {
    SkipQuoted(c);
    return TSqlTokenKind::String;
  }
  if (c == QLatin1Char('"')) {
    SkipQuoted(c);
    return TSqlTokenKind::QuotedName;
  }
  if (IsWordStart(c)) {
    while (position_ < sql_.size() && IsWordChar(sql_[position_]))
      ++position_;
    return TSqlTokenKind::Word;
  }
  if (IsDigit(c) || (c == QLatin1Char('.') && position_ + 1 < sql_.size() && IsDigit(sql_[position_ + 1]))) {
    SkipNumber();
    return TSqlTokenKind::Number;
  }
  if (c == QLatin1Char(':') && position_ + 1 < sql_.size() && IsWordChar(sql_[position_ + 1])) {
    ++position_;
    while (position_ < sql_.size() && IsWordChar(sql_[position_]))
      ++position_;
    return TSqlTokenKind::Parameter;
  }
  if (AtOperator()) {
    position_ += 2;
    return TSqlTokenKind::Operator;
  }
  ++position_;
  switch (c.unicode()) {
  case '(':
    return TSqlTokenKind::Open;
  case ')':
    return TSqlTokenKind::Close;
  case '+':
  case '-':
  case '*':
  case '/':
  case '=':
  case '<':
  case '>':
    return TSqlTokenKind::Operator;
  default:
    return TSqlTokenKind::Other;
  }
}

void TSqlTokenizer::SkipQuoted(QChar quote) {
  ++position_;
  while (position_ < sql_.size()) {
    if (sql_[position_] != quote) {
      ++position_;
      continue;
    }
    // A doubled quote stands for itself.
    if (position_ + 1 < sql_.size() && sql_[position_ + 1] == quote) {
      position_ += 2;
      continue;
    }
    ++position_;
    return;
  }
}

// q'{...}', q'(...)', q'[...]', q'<...>' or q'x...x': ends at the closing
// character followed by a quote, whatever quotes stand inside.
void TSqlTokenizer::SkipQString() {
  const QChar closer = QStringCloser(sql_[position_ + 2]);
  qsizetype i = position_ + 3;
  while (i + 1 < sql_.size() && !(sql_[i] == closer && sql_[i + 1] == QLatin1Char('\'')))
    ++i;
  position_ = i + 1 < sql_.size() ? i + 2 : sql_.size();
}

// Digits, a decimal point, an exponent with its sign, or a hexadecimal number.
void TSqlTokenizer::SkipNumber() {
  while (position_ < sql_.size()) {
    const QChar c = sql_[position_];
    if (IsWordChar(c) || c == QLatin1Char('.')) {
      ++position_;
      continue;
    }
    const bool exponentSign = (c == QLatin1Char('+') || c == QLatin1Char('-')) &&
                              (sql_[position_ - 1] == QLatin1Char('e') || sql_[position_ - 1] == QLatin1Char('E')) &&
                              position_ + 1 < sql_.size() && IsDigit(sql_[position_ + 1]);
    if (!exponentSign) return;
    ++position_;
  }
}
