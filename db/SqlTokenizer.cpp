#include "db/SqlTokenizer.h"
#include "core/CodePage1250.h"
#include "core/SqlLexis.h"
#include <algorithm>

using namespace SqlLexis;

namespace {

// A named parameter is the program's, replaced before the server reads the
// statement: its name may hold any letter.
bool IsParameterChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The operators of two characters: concatenation and the comparisons.
constexpr const char* twoCharacterOperators[] = {
    "||", "<>", "!=", "^=", "~=", "<=", ">=", "!<", "^<", "~<", "!>", "^>", "~>"};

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

// In the order the server tries them: a binary or q'...' string that does not
// hold as one is the name X or Q, and a string after it.
TSqlTokenKind TSqlTokenizer::Scan() {
  const QChar c = sql_[position_];
  if (IsBlank(c)) {
    while (position_ < sql_.size() && IsBlank(sql_[position_]))
      ++position_;
    return TSqlTokenKind::Blank;
  }
  if (At(0, '-') && At(1, '-')) {
    position_ += 2;
    while (position_ < sql_.size() && !EndsLineComment(sql_[position_]))
      ++position_;
    position_ = std::min(position_ + 1, sql_.size());
    return TSqlTokenKind::Comment;
  }
  if (At(0, '/') && At(1, '*')) {
    const qsizetype end = sql_.indexOf(QLatin1String("*/"), position_ + 2);
    position_ = end < 0 ? sql_.size() : end + 2;
    return TSqlTokenKind::Comment;
  }
  if (const qsizetype end = BinaryStringEnd(sql_, position_); end >= 0) {
    position_ = end;
    return TSqlTokenKind::String;
  }
  if (OpensQString(sql_, position_) && SkipQString()) return TSqlTokenKind::String;
  if (c == u'\'') {
    SkipQuoted(c);
    return TSqlTokenKind::String;
  }
  if (c == u'"') {
    SkipQuoted(c);
    return TSqlTokenKind::QuotedName;
  }
  if (StartsNumber(sql_, position_)) {
    position_ = NumberEnd(sql_, position_);
    return TSqlTokenKind::Number;
  }
  if (IsWordStart(c)) {
    while (position_ < sql_.size() && IsWordChar(sql_[position_]))
      ++position_;
    return TSqlTokenKind::Word;
  }
  if (c == u':' && position_ + 1 < sql_.size() && IsParameterChar(sql_[position_ + 1])) {
    ++position_;
    while (position_ < sql_.size() && IsParameterChar(sql_[position_]))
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
// character followed by a quote, whatever quotes stand inside; false, with
// nothing taken, when no such pair follows.
bool TSqlTokenizer::SkipQString() {
  const qsizetype end = QStringEnd(QStringCloser(sql_[position_ + 2]), position_ + 3);
  if (end < 0) return false;
  position_ = end;
  return true;
}

qsizetype TSqlTokenizer::QStringEnd(QChar closer, qsizetype from) {
  if (!beforeQuoteMade_) {
    beforeQuoteMade_ = true;
    for (qsizetype i = 0; i + 1 < sql_.size(); ++i)
      if (sql_[i + 1] == u'\'') beforeQuote_[sql_[i].unicode()].push_back(i);
  }
  const auto found = beforeQuote_.constFind(closer.unicode());
  if (found == beforeQuote_.cend()) return -1;
  const auto at = std::lower_bound(found->begin(), found->end(), from);
  return at == found->end() ? -1 : *at + 2;
}

QString TSqlTokenizer::StringValue(QStringView literal) {
  if (literal.isEmpty()) return QString();
  const QChar first = literal[0];
  if (first == u'q' || first == u'Q') return literal.mid(3, literal.size() - 5).toString();
  if (first == u'x' || first == u'X') {
    QByteArray bytes;
    for (qsizetype i = 2; i + 2 < literal.size(); i += 2)
      bytes.append(char(literal.mid(i, 2).toUShort(nullptr, 16)));
    return Cp1250::Decode(bytes);
  }
  // An unclosed literal runs to the end of the text, without a closing quote.
  QStringView inside = literal.mid(1);
  if (inside.size() >= 1 && inside.endsWith(u'\'') && inside.count(u'\'') % 2 == 1) inside.chop(1);
  QString value = inside.toString();
  value.replace(QStringLiteral("''"), QStringLiteral("'"));
  return value;
}
