/*
 * Evaluates report expressions in two steps: ToPostfix turns the infix text into a postfix string,
 * and CalcPostfix runs that string on a small operand stack. Numbers, names and bracketed
 * references become space-ended tokens, each operator becomes a single character, and a function
 * call is kept as its raw name and argument text. During evaluation names and bracketed texts are
 * looked up through OnGetValue. Calls other than COPY, IF, STRTODATE and STRTOTIME go to
 * OnFunction. Each argument is evaluated again through Calc, so the nesting depth is counted
 * across these recursive calls.
 */
#include "reports/engine/rpParser.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include <QtCore/QVarLengthArray>
#include <cmath>

namespace {

// The most operands CalcPostfix holds at once; pushing one more throws the too-complex error.
constexpr int kStackSize = 32;
// Nested evaluations (calls evaluating their arguments) deeper than this are
// refused before they exhaust the program's own stack.
constexpr int kMaxEvaluationDepth = 64;

// Characters that end an identifier in GetIdentifier. Comma and period are not among them, so 1,5
// or 1.5 is read as one token; quotes and the closing bracket are not among them either.
bool IsStopChar(QChar c) {
  switch (c.unicode()) {
  case '\r':
  case ' ':
  case '(':
  case ')':
  case '*':
  case '+':
  case '-':
  case '/':
  case '<':
  case '=':
  case '>':
  case '[':
    return true;
  default:
    return false;
  }
}

// A token is a number when it starts with a digit, comma or period, so .5 counts; CalcPostfix then
// converts it with rpStrToFloat.
bool IsNumberStart(const QString& text) {
  if (text.isEmpty()) return false;
  const QChar c = text[0];
  return c == QLatin1Char(',') || c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// Lower numbers bind tighter. OR and AND rank with * and / above the comparisons, so A=1 AND B=2
// converts to A 1 B AND = 2 =, that is (A = (1 AND B)) = 2, and comparisons joined this way need
// parentheses. The opening parenthesis ranks 5, so no operator pops it.
int Priority(char16_t op) {
  switch (op) {
  case TrpParser::opInt:
  case TrpParser::opFrac:
  case TrpParser::opStr:
  case TrpParser::opRound:
    return 0;
  case TrpParser::opOr:
  case TrpParser::opAnd:
  case TrpParser::opNot:
  case TrpParser::opMod:
  case '*':
  case '/':
    return 1;
  case TrpParser::opNegate:
  case TrpParser::opPlus:
  case '+':
  case '-':
    return 2;
  case '(':
    return 5;
  default:
    return 3; // comparisons
  }
}

// How many operands an operator replaces with its result: the prefix words and the signs take one,
// all others two.
int ValuesTaken(char16_t op) {
  switch (op) {
  case TrpParser::opInt:
  case TrpParser::opFrac:
  case TrpParser::opNegate:
  case TrpParser::opPlus:
  case TrpParser::opStr:
  case TrpParser::opNot:
  case TrpParser::opRound:
    return 1;
  default:
    return 2;
  }
}

// Characters CalcPostfix treats as operators: the single-character symbols and the low codes that
// stand for the word operators and the two-character comparisons.
bool IsOperatorChar(QChar c) {
  switch (c.unicode()) {
  case 1:
  case 2:
  case 3:
  case 4:
  case 5:
  case 6:
  case 7:
  case 9:
  case 10:
  case 11:
  case 12:
  case 13:
  case 14:
  case '*':
  case '/':
  case '+':
  case '-':
  case '<':
  case '=':
  case '>':
    return true;
  default:
    return false;
  }
}

// Matches the whole upper-cased operand; 0 means the token is no operator word.
char16_t WordOperator(const QString& upper) {
  static const std::pair<const char*, char16_t> words[] = {
      {"INT", TrpParser::opInt}, {"FRAC", TrpParser::opFrac}, {"ROUND", TrpParser::opRound}, {"OR", TrpParser::opOr},
      {"AND", TrpParser::opAnd}, {"NOT", TrpParser::opNot},   {"STR", TrpParser::opStr},     {"MOD", TrpParser::opMod}};
  for (const auto& [word, op] : words)
    if (upper == QLatin1String(word)) return op;
  return 0;
}

// Moves every stacked operator that binds at least as tightly to the output, then stacks op; an
// opening parenthesis stops the popping, so operators inside parentheses never pop those outside.
void PlaceOperator(char16_t op, QString& stack, QString& out) {
  // Equal priorities associate to the left.
  while (!stack.isEmpty() && Priority(op) >= Priority(stack.back().unicode())) {
    out.append(stack.back());
    stack.chop(1);
  }
  stack.append(QChar(op));
}

// Reads the operand that starts at `pos` the way the conversion does: an
// optional "%x" prefix, then a string, a bracketed name or an identifier with
// a directly following "[index]".
void SkipOperand(const QString& s, qsizetype& pos) {
  if (s[pos] == QLatin1Char('%') && pos + 1 < s.size()) pos += 2;
  if (pos < s.size() && s[pos] == QLatin1Char('\'')) {
    TrpParser::GetString(s, pos);
    return;
  }
  // A name is read only when the operand does not start with a bracket; either way a following
  // bracket is taken whole, nested brackets and quotes included.
  if (pos >= s.size() || s[pos] != QLatin1Char('[')) TrpParser::GetIdentifier(s, pos);
  if (pos < s.size() && s[pos] == QLatin1Char('[')) {
    qsizetype finish = 0;
    rpGetBracketedText(s, pos, finish);
    pos = std::min(finish + 1, s.size());
  }
}

// Comparisons yield the integers 1 and 0, not booleans.
QVariant Flag(bool value) { return rpIntegerValue(value ? 1 : 0); }

// INT and FRAC treat a value within 1e-10 of an integer as that integer.
double Snapped(const QVariant& v) {
  const double x = rpValueToFloat(v);
  // For example 2.99999999999 counts as 3, so INT gives 3 and FRAC 0.
  const double r = std::round(x);
  return std::fabs(x - r) < 1e-10 ? r : x;
}

// COPY's start and count must read as whole numbers once trimmed; text such as x throws a
// conversion error instead of becoming 0.
int StrictInteger(const QVariant& v) {
  bool ok = false;
  const int n = rpValueToText(v).trimmed().toInt(&ok);
  if (!ok) throw ErpConversionError(QStringLiteral("'%1' nie je platné celé číslo.").arg(rpValueToText(v)));
  return n;
}

// Drops the opening quote, the closing one when present, and turns each doubled quote into one:
// 'it''s' gives it's, and the unterminated 'abc gives abc.
QString Unquoted(const QString& quoted) {
  QString inner = quoted.mid(1);
  if (quoted.size() >= 2 && inner.endsWith(QLatin1Char('\''))) inner.chop(1);
  return inner.replace(QStringLiteral("''"), QStringLiteral("'"));
}

// Counts one level of CalcPostfix for as long as it runs, which bounds calls that evaluate their
// arguments.
class DepthGuard {
public:
  explicit DepthGuard(int& depth) : depth_(depth) {
    // The count is undone here because a constructor that throws never reaches the destructor.
    if (++depth_ > kMaxEvaluationDepth) {
      --depth_;
      throw ErpParserError(QStringLiteral("Výraz je vnorený príliš hlboko."));
    }
  }
  ~DepthGuard() { --depth_; }

private:
  int& depth_;
};

} // namespace

// Skips leading spaces and control characters, then reads up to the next stop character; inside
// double quotes stop characters are ignored. pos ends on the stop character, so reading nothing
// leaves it where it was.
QString TrpParser::GetIdentifier(const QString& text, qsizetype& pos) {
  while (pos < text.size() && text[pos].unicode() <= 32)
    ++pos;
  const qsizetype start = pos;
  bool inQuotes = false;
  while (pos < text.size() && (inQuotes || !IsStopChar(text[pos]))) {
    if (text[pos] == QLatin1Char('"')) inQuotes = !inQuotes;
    ++pos;
  }
  return text.mid(start, pos - start);
}

// pos must be on the opening quote. Returns the string with its quotes and leaves pos after the
// closing quote; doubled quotes are read as text, and an unterminated string runs to the end.
QString TrpParser::GetString(const QString& text, qsizetype& pos) {
  const qsizetype start = pos++;
  while (pos < text.size()) {
    if (text[pos] == QLatin1Char('\'')) {
      if (pos + 1 < text.size() && text[pos + 1] == QLatin1Char('\'')) {
        pos += 2;
        continue;
      }
      ++pos;
      break;
    }
    ++pos;
  }
  return text.mid(start, pos - start);
}

// pos must be on the opening parenthesis. Splits at commas outside single quotes and nested
// parentheses up to the matching close and leaves pos after it. Arguments beyond three are
// dropped, f() gives an empty first, and a missing close throws.
void TrpParser::GetParameters(const QString& text, qsizetype& pos, QString& first, QString& second, QString& third) {
  first.clear();
  second.clear();
  third.clear();
  QString* args[] = {&first, &second, &third};
  int argument = 0;
  int level = 0;
  bool inQuotes = false;
  qsizetype start = ++pos;
  for (; pos < text.size(); ++pos) {
    const QChar c = text[pos];
    if (c == QLatin1Char('\'')) inQuotes = !inQuotes;
    if (inQuotes) continue;
    if (c == QLatin1Char('(')) {
      ++level;
    } else if (c == QLatin1Char(')') && level > 0) {
      --level;
    } else if ((c == QLatin1Char(',') || c == QLatin1Char(')')) && level == 0) {
      if (argument < 3) *args[argument] = text.mid(start, pos - start);
      ++argument;
      start = pos + 1;
      if (c == QLatin1Char(')')) {
        ++pos;
        return;
      }
    }
  }
  throw ErpParserError(QString());
}

// start must be on '[', or the result is empty and finish equals start. Brackets inside single or
// double quotes are not counted. Returns the text between the outer pair with finish on its ']';
// without a match it returns the rest and finish is the text's size, which callers clamp when
// stepping past it.
QString rpGetBracketedText(const QString& text, qsizetype start, qsizetype& finish) {
  finish = start;
  if (start < 0 || start >= text.size() || text[start] != QLatin1Char('[')) return QString();
  int level = 0;
  QChar quote;
  for (qsizetype i = start; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
    } else if (c == QLatin1Char('[')) {
      ++level;
    } else if (c == QLatin1Char(']') && --level == 0) {
      finish = i;
      return text.mid(start + 1, i - start - 1);
    }
  }
  finish = text.size();
  return text.mid(start + 1);
}

// Operands go straight to the output, and operators wait on a stack of single characters until one
// that binds less tightly arrives. A semicolon ends the expression.
QString TrpParser::ToPostfix(const QString& s) const {
  QString out, stack;
  // Whether the last token was an operand; a sign that follows none is a prefix sign.
  bool operand = false;
  qsizetype i = 0;
  while (i < s.size()) {
    const QChar c = s[i];
    if (c.unicode() <= 32) {
      ++i;
    } else if (c == QLatin1Char(';')) {
      break;
    } else if (c == QLatin1Char('(')) {
      stack.append(c);
      operand = false;
      ++i;
    } else if (c == QLatin1Char(')')) {
      // Everything back to the matching '(' goes out and the '(' is dropped; an unmatched ')'
      // empties the stack.
      while (!stack.isEmpty() && stack.back() != QLatin1Char('(')) {
        out.append(stack.back());
        stack.chop(1);
      }
      if (!stack.isEmpty()) stack.chop(1);
      ++i;
    } else if (QStringLiteral("+-*/<=>").contains(c)) {
      char16_t op = c.unicode();
      const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
      if (c == QLatin1Char('<') && next == QLatin1Char('>'))
        op = opNotEqual;
      else if (c == QLatin1Char('>') && next == QLatin1Char('='))
        op = opGreaterEqual;
      else if (c == QLatin1Char('<') && next == QLatin1Char('='))
        op = opLessEqual;
      // The two-character comparisons have codes below 32 and consume both characters.
      i += op < 32 ? 2 : 1;
      // For example -3+1: the minus starts the text and becomes a negation, giving 3, negation, 1,
      // plus, which is -2.
      if (!operand && op == '-') op = opNegate;
      if (!operand && op == '+') op = opPlus;
      PlaceOperator(op, stack, out);
      operand = false;
    } else {
      operand = true;
      const qsizetype start = i;
      SkipOperand(s, i);
      const QString text = s.mid(start, i - start);
      if (IsNumberStart(text)) {
        out += text + QLatin1Char(' ');
      } else if (const char16_t op = WordOperator(text.toUpper())) {
        PlaceOperator(op, stack, out);
        operand = false;
      } else if (i < s.size() && s[i] == QLatin1Char('(')) {
        QString p1, p2, p3;
        GetParameters(s, i, p1, p2, p3);
        out += s.mid(start, i - start);
      } else {
        out += text + QLatin1Char(' ');
      }
    }
  }
  std::reverse(stack.begin(), stack.end());
  return out + stack;
}

QVariant TrpParser::Calc(const QString& expression) { return CalcPostfix(ToPostfix(expression)); }

// Names come upper-cased. Every other name goes with its unevaluated argument texts to OnFunction;
// without a handler the result is an empty QVariant.
QVariant TrpParser::CallFunction(const QString& name, const QString& p1, const QString& p2, const QString& p3) {
  if (name == QLatin1String("COPY")) {
    const QString text = rpValueToText(Calc(p1));
    // COPY counts from 1 and takes a start below 1 as 1: COPY('abcdef', 2, 3) gives bcd, and a
    // count of 0 or less gives an empty string.
    const int start = std::max(StrictInteger(Calc(p2)), 1);
    const int count = StrictInteger(Calc(p3));
    return count <= 0 ? QString() : text.mid(start - 1, count);
  }
  // Only the chosen branch is evaluated. The condition is truncated, so IF(0.5, 'a', 'b') gives b.
  if (name == QLatin1String("IF")) return std::trunc(rpValueToFloat(Calc(p1))) != 0 ? Calc(p2) : Calc(p3);
  if (name == QLatin1String("STRTODATE")) return rpDateTimeValue(rpTextToDate(rpValueToText(Calc(p1))));
  if (name == QLatin1String("STRTOTIME")) return rpDateTimeValue(rpTextToTime(rpValueToText(Calc(p1))));
  QVariant val;
  if (OnFunction) OnFunction(name, p1, p2, p3, val);
  return val;
}

// An operator's result replaces its first operand in place, and a two-operand operator then drops
// the second. The result is the bottom operand, so an empty expression gives 0 and any operands
// above the first are ignored.
QVariant TrpParser::CalcPostfix(const QString& p) {
  DepthGuard guard(depth_);
  // The operands: only those in use exist (every field a report prints is an
  // expression, and making and unmaking a full stack each time cost more
  // than evaluating it). Without an operand the value is 0.
  QVarLengthArray<QVariant, kStackSize> values{rpIntegerValue(0)};
  // The operands in use. values keeps one slot while count is 0; from the first push on its size
  // equals count.
  int count = 0;
  auto push = [&](QVariant value) {
    if (count == kStackSize) throw ErpParserError(QStringLiteral("Výraz je príliš zložitý na vyhodnotenie."));
    if (count < values.size())
      values[count] = std::move(value);
    else
      values.append(std::move(value));
    ++count;
  };
  qsizetype i = 0;
  while (i < p.size()) {
    const QChar c = p[i];
    if (c == QLatin1Char(' ')) {
      ++i;
      continue;
    }
    if (IsOperatorChar(c)) {
      const char16_t op = c.unicode();
      const int taken = ValuesTaken(op);
      // A leading * or a NOT with nothing before it throws here instead of reading outside the
      // stack.
      if (count < taken) throw ErpParserError(QStringLiteral("Výraz nemožno vyhodnotiť: operátoru chýba operand."));
      // For a one-operand operator a and b are the same slot.
      QVariant& a = values[count - taken];
      const QVariant& b = values[count - 1];
      switch (op) {
      case '+':
        a = rpAdd(a, b);
        break;
      case '-':
        a = rpSubtract(a, b);
        break;
      case '*':
        a = rpMultiply(a, b);
        break;
      case '/':
        a = rpDivide(a, b);
        break;
      case opMod:
        a = rpModulo(a, b);
        break;
      case opAnd:
        a = rpAnd(a, b);
        break;
      case opOr:
        a = rpOr(a, b);
        break;
      case '<':
        a = Flag(rpCompare(a, b) < 0);
        break;
      case '=':
        a = Flag(rpCompare(a, b) == 0);
        break;
      case '>':
        a = Flag(rpCompare(a, b) > 0);
        break;
      case opGreaterEqual:
        a = Flag(rpCompare(a, b) >= 0);
        break;
      case opLessEqual:
        a = Flag(rpCompare(a, b) <= 0);
        break;
      case opNotEqual:
        a = Flag(rpCompare(a, b) != 0);
        break;
      case opNot:
        a = Flag(rpCompare(a, rpIntegerValue(0)) == 0);
        break;
      case opNegate:
        a = rpNegate(a);
        break;
      case opPlus:
        break;
      case opStr:
        a = rpValueToText(a);
        break;
      case opInt:
        // Truncation goes toward zero: INT(-2.7) is -2, and FRAC(-2.75) is -0.75.
        a = std::trunc(Snapped(a));
        break;
      case opFrac: {
        const double x = Snapped(a);
        a = x - std::trunc(x);
        break;
      }
      case opRound:
        // nearbyint follows the current rounding mode, which by default rounds halves to even:
        // ROUND(2.5) is 2 and ROUND(3.5) is 4.
        a = std::nearbyint(rpValueToFloat(a));
        break;
      }
      if (taken == 2) {
        --count;
        values.removeLast();
      }
      ++i;
      continue;
    }
    if (c == QLatin1Char('\'')) {
      push(Unquoted(GetString(p, i)));
      continue;
    }
    // A bracketed reference is looked up with its inner text as written; plain names further down
    // are looked up upper-cased.
    if (c == QLatin1Char('[')) {
      qsizetype finish = 0;
      const QString inner = rpGetBracketedText(p, i, finish);
      i = std::min(finish + 1, p.size());
      QVariant value;
      if (OnGetValue) OnGetValue(inner, value);
      push(value);
      continue;
    }
    const qsizetype start = i;
    const QString name = GetIdentifier(p, i);
    if (IsNumberStart(name)) {
      push(rpStrToFloat(name));
    } else if (name.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
      push(true);
    } else if (name.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
      push(false);
    } else if (i < p.size() && p[i] == QLatin1Char('[')) {
      qsizetype finish = 0;
      const QString index = rpGetBracketedText(p, i, finish);
      i = std::min(finish + 1, p.size());
      push(Calc(QStringLiteral("GETARRAY(") + name + QStringLiteral(", ") + index + QLatin1Char(')')));
    } else if (i < p.size() && p[i] == QLatin1Char('(')) {
      QString p1, p2, p3;
      GetParameters(p, i, p1, p2, p3);
      push(CallFunction(name.toUpper(), p1, p2, p3));
    } else {
      // Nothing was read, so the character is a stop character that is no operator, such as a
      // parenthesis left in the postfix text.
      if (i == start)
        throw ErpParserError(QStringLiteral("Výraz nemožno vyhodnotiť: neočakávaný znak \"%1\".").arg(p[i]));
      QVariant value;
      if (OnGetValue) OnGetValue(name.toUpper(), value);
      push(value);
    }
  }
  return values[0];
}
