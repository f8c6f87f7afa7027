/*
 * Compiles an expression text into a tree of words once, then evaluates that tree as often as
 * needed. Tokenize turns the text into tokens. Each token is bound to a listed word, a new
 * constant, or a name that the derived parser resolves. CheckTokens rejects unbalanced brackets
 * and operands that sit side by side. TTreeBuilder then builds the tree, ResolveArguments picks an
 * overload for each node by its argument types, and Fold turns variable-free subtrees into
 * constants. RunCompiled evaluates the stored root into result_, and each node reuses its
 * ArgValues buffers on every run.
 */
#include "dbase/xb_prscore.h"
#include "dbase/xb_codepages.h"
#include <QtCore/QLocale>
#include <limits>

namespace {
// This parses as (ASCII letter or digit) ? true : underscore, so a non-ASCII letter ends a name.
bool IsIdentChar(QChar c) { return c.isLetterOrNumber() && c.unicode() < 128 ? true : c == QLatin1Char('_'); }
// Digits are left out, so a leading digit is scanned as a number rather than a name.
bool IsLetter(QChar c) { return (c.unicode() < 128 && c.isLetter()) || c == QLatin1Char('_'); }
// Decimal digits always count; with hex set, A-F in either case also count.
bool IsDigit(QChar c, bool hex) {
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || (hex && ((u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f')));
}
// Strips every code unit up to 32, including tabs, newlines and other control characters, so "
// a\t" gives "a".
QString Trimmed(const QString& text) {
  qsizetype b = 0, e = text.size();
  while (b < e && text[b].unicode() <= 32)
    ++b;
  while (e > b && text[e - 1].unicode() <= 32)
    --e;
  return text.mid(b, e - b);
}
// Brackets and commas are recognised as non-function words with those result types; a null word
// gives false.
bool IsWord(const TWordPtr& word, TExpressionType type) {
  return word && word->ResultType() == type && !word->IsFunction();
}
// Every node of the tree that runs `old` runs `word` instead.
void ReplaceWord(TExprNode& node, const TWordPtr& old, const TWordPtr& word) {
  // Pointers are compared, so only nodes holding that exact word object are re-pointed; empty
  // argument slots are skipped.
  if (node.Word == old) node.Word = word;
  for (const auto& arg : node.Args)
    if (arg) ReplaceWord(*arg, old, word);
}
// A sign in front of an operand binds tighter than every two-operand operator.
constexpr int kUnaryBinding = 20;
// This limit lies above every precedence, so a top-level or bracketed parse accepts any operator.
constexpr int kLoosest = std::numeric_limits<int>::max();
} // namespace

// Builds the tree by precedence: a larger precedence binds more loosely,
// operators of one level group to the left, and a prefix operator takes the
// operand that binds tighter than itself ("-" only the next operand).
class TCustomExpressionParser::TTreeBuilder {
public:
  // Only a reference is kept, so the token vector must outlive the builder.
  explicit TTreeBuilder(const std::vector<TToken>& tokens) : tokens_(tokens) {}

  // Parses a single expression, which may stop early at a comma or stray bracket; Compile checks
  // what is left with AtEnd and AtComma.
  std::unique_ptr<TExprNode> Build() { return ParseExpression(kLoosest); }
  bool AtEnd() const { return pos_ >= tokens_.size(); }
  bool AtComma() const { return !AtEnd() && IsWord(tokens_[pos_].Word, etComma); }

private:
  const TWordPtr* Peek() const { return AtEnd() ? nullptr : &tokens_[pos_].Word; }
  static std::unique_ptr<TExprNode> NewNode(const TWordPtr& word) {
    auto node = std::make_unique<TExprNode>();
    node->Word = word;
    return node;
  }

  // Precedence climbing. Say + has 6 and * has 4: for "1+2*3", the right side of + is parsed with
  // limit 6 and takes 2*3, giving +(1, *(2,3)). For "1-2-3", the inner parse stops at the second
  // "-" because 6 >= 6, so the loop builds -(-(1,2),3).
  std::unique_ptr<TExprNode> ParseExpression(int limit) {
    std::unique_ptr<TExprNode> left = ParseOperand();
    while (const TWordPtr* next = Peek()) {
      // The loop ends at a non-operator such as a comma or ")", or at an operator that binds no
      // tighter than the limit.
      if (!(*next)->IsOperator() || (*next)->Precedence() >= limit) break;
      auto node = NewNode(*next);
      ++pos_;
      // Left can be null, for example at an empty argument; the node then gets only its right
      // operand, and ResolveArguments judges the count.
      if (left) node->Args.push_back(std::move(left));
      if (auto right = ParseExpression((*next)->Precedence())) node->Args.push_back(std::move(right));
      left = std::move(node);
    }
    return left;
  }

  // At the end of the tokens, at ")" or at ",", returns null without consuming anything;
  // ParseArguments keeps that null as a missing argument.
  std::unique_ptr<TExprNode> ParseOperand() {
    const TWordPtr* word = Peek();
    if (!word || IsWord(*word, etRightBracket) || IsWord(*word, etComma)) return nullptr;
    ++pos_;
    // A bracketed group yields its inner node and makes no node of its own. CheckTokens has
    // already balanced the brackets, so the closing one is normally there.
    if (IsWord(*word, etLeftBracket)) {
      auto inner = ParseExpression(kLoosest);
      if (Peek() && IsWord(*Peek(), etRightBracket)) ++pos_;
      return inner;
    }
    if ((*word)->IsValueWord()) return NewNode(*word);
    if ((*word)->IsOperator()) {
      auto node = NewNode(*word);
      // Only "-" uses kUnaryBinding; any other prefix operator takes its own precedence as the
      // limit for its operand.
      const int binding = (*word)->WordName == QLatin1String("-") ? kUnaryBinding : (*word)->Precedence();
      if (auto operand = ParseExpression(binding)) node->Args.push_back(std::move(operand));
      return node;
    }
    // Brackets and commas were handled above, so any remaining word that is not a function is
    // refused.
    if (!(*word)->IsFunction()) throw EParserException(QStringLiteral("Chýba operátor alebo funkcia"));
    auto node = NewNode(*word);
    // A function name without "(" becomes a node with no arguments.
    if (Peek() && IsWord(*Peek(), etLeftBracket)) ParseArguments(*node);
    return node;
  }

  // Entered with pos_ on "(", which it skips. Each argument is parsed at the loosest limit, and an
  // empty one is kept as a null slot. A seventh slot is refused, matching the six operand types a
  // TFunction may declare.
  void ParseArguments(TExprNode& node) {
    ++pos_;
    while (true) {
      node.Args.push_back(ParseExpression(kLoosest));
      if (node.Args.size() > 6) throw EParserException(QStringLiteral("Funkcia alebo operátor má priveľa argumentov"));
      const TWordPtr* next = Peek();
      // The tokens ran out before ")": the call ends with the arguments read so far.
      if (!next) return;
      ++pos_;
      if (IsWord(*next, etComma)) continue;
      if (IsWord(*next, etRightBracket)) return;
      throw EParserException(QStringLiteral("Chýba operátor alebo funkcia"));
    }
  }

  // The vector belongs to the caller; pos_ is the index of the next unread token.
  const std::vector<TToken>& tokens_;
  std::size_t pos_ = 0;
};

// The steps run in this order: reset, tokenize, check, build, resolve, check leftovers, fold.
// Because root_ is cleared first and assigned only at the end, an exception leaves nothing
// compiled.
void TCustomExpressionParser::Compile(const QString& text) {
  root_.reset();
  const std::vector<TToken> tokens = Tokenize(text);
  // Empty or blank text compiles to nothing, without an error.
  if (tokens.empty()) return;
  CheckTokens(tokens);
  TTreeBuilder builder(tokens);
  std::unique_ptr<TExprNode> root = builder.Build();
  // The root is null when the text starts with ")" or ",".
  if (!root) throw EParserException(QStringLiteral("Chýba operátor alebo funkcia"));
  // Text after a comma is not used when a function call forms the whole
  // expression before it; after anything else it is refused, not dropped.
  const bool wholeCall = root->Word == tokens.front().Word && root->Word->IsFunction() && !root->Word->IsOperator();
  // Overloads are chosen before the leftover check, so a type or count error in the parsed part is
  // reported first.
  ResolveArguments(*root);
  if (!builder.AtEnd() && !(builder.AtComma() && wholeCall))
    throw EParserException(QStringLiteral("Chýba operátor alebo funkcia"));
  // Folding may replace the root itself when it holds no variable.
  if (FoldConstants) Fold(root);
  root_ = std::move(root);
}

const TExprValue& TCustomExpressionParser::RunCompiled() {
  // With nothing compiled, result_ is returned unchanged from the last run.
  if (root_) Evaluate(*root_, result_);
  return result_;
}

TExpressionType TCustomExpressionParser::ExpressionType() const {
  // This is the result type of the root word as chosen by overload resolution or folding.
  return root_ ? root_->Word->ResultType() : etUnknown;
}

void TCustomExpressionParser::PutWord(const TWordPtr& word) { SetWord(word->WordName, word); }

void TCustomExpressionParser::SetWord(const QString& name, const TWordPtr& word) {
  if (!word && root_) throw Exception(QStringLiteral("Funkciu ani premennú nemožno odstrániť, kým je výraz preložený"));
  // Find yields only the first overload of the name, so only compiled nodes using that one are
  // re-pointed. If SwapWord throws, the list stays untouched.
  if (const TWordPtr old = words_.Find(name); old && word) SwapWord(old, word);
  // Removes every word whose name matches case-insensitively, including all overloads.
  words_.Remove(name);
  if (word) words_.Add(word);
}

void TCustomExpressionParser::SwapWord(const TWordPtr& old, const TWordPtr& word) {
  // Only the maximum argument count is compared; operand types and the minimum count may differ.
  if (old->MaxFunctionArg() != word->MaxFunctionArg())
    throw Exception(QStringLiteral("Premennú ani funkciu nemožno nahradiť: nezhoduje sa najväčší počet argumentov"));
  if (root_) ReplaceWord(*root_, old, word);
}

// ---- tokens -------------------------------------------------------------------------------------

std::vector<TCustomExpressionParser::TToken> TCustomExpressionParser::Tokenize(const QString& source) {
  // Each constant becomes a new word. Each name is looked up; an unknown one is handed once to
  // ResolveUnknownName and then looked up again.
  const QString text = Trimmed(source);
  std::vector<TToken> tokens;
  int pos = 0;
  while (pos < text.size()) {
    int start = 0, end = 0;
    bool isConstant = false;
    ScanToken(text, pos, start, end, isConstant);
    // The token is trimmed again; a blank result is skipped below, after the constant case.
    const QString token = Trimmed(text.mid(start, end - start));
    if (isConstant) {
      TWordPtr constant = MakeConstant(token);
      // A constant token's text is the constant's name, so "$FF" is stored as "255".
      tokens.push_back({constant, constant->WordName});
      continue;
    }
    if (token.isEmpty()) continue;
    TWordPtr word = words_.Find(token);
    if (!word) {
      ResolveUnknownName(token);
      word = words_.Find(token);
    }
    if (!word) throw EParserException(QStringLiteral("Neznáma premenná '%1'.").arg(token));
    tokens.push_back({word, token});
  }
  return tokens;
}

// Skips spaces, classifies the token by its first character, and leaves pos after it, with start
// and end bounding the token.
void TCustomExpressionParser::ScanToken(const QString& text, int& pos, int& start, int& end, bool& isConstant) const {
  const int length = int(text.size());
  // The scan stops before the last character, so text[pos] is always valid; the caller's loop
  // guarantees the text is not empty.
  while (pos < length - 1 && text[pos] == QLatin1Char(' '))
    ++pos;
  start = pos;
  isConstant = false;
  const QChar c = text[pos];
  auto at = [&](int i) { return i < length ? text[i] : QChar(); };
  // HexChar followed by hex digits is a constant, as in "$1F". Otherwise it is scanned as a name
  // that begins with HexChar.
  if (c == HexChar) {
    ++pos;
    const int digits = pos;
    ScanNumber(text, pos, true);
    isConstant = pos > digits;
    if (!isConstant)
      while (pos < length && IsIdentChar(text[pos]))
        ++pos;
  } else if (c == DecimalChar || IsDigit(c, false)) {
    ScanNumber(text, pos, false);
    isConstant = true;
  } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
    // The literal runs to the next quote of the same kind, or to the end if there is none. Its
    // quotes stay in the token for MakeStringConstant to strip.
    const int close = int(text.indexOf(c, pos + 1));
    pos = close < 0 ? length : close + 1;
    isConstant = true;
  } else if (IsLetter(c)) {
    while (pos < length && IsIdentChar(text[pos]))
      ++pos;
  } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=')) {
    ++pos;
    // One of "<=>" may follow, giving tokens such as "<=", "<>" or ">=", which are then looked up
    // as words.
    if (QStringLiteral("<=>").contains(at(pos))) ++pos;
  } else if (QStringLiteral("&|:!").contains(c)) {
    ++pos;
    const QChar n = at(pos);
    // Only "&&", "||", ":=" and "!=" are taken as two characters; anything else stays single.
    if ((c == QLatin1Char('&') && n == c) || (c == QLatin1Char('|') && n == c) ||
        ((c == QLatin1Char(':') || c == QLatin1Char('!')) && n == QLatin1Char('=')))
      ++pos;
  } else if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
    ++pos;
    // "++" and "--" are joined only when the list holds such a word; otherwise "1--2" scans as 1,
    // -, -, 2.
    if (at(pos) == c && words_.Find(QString(2, c))) ++pos;
  } else {
    ++pos;
  }
  end = pos;
  // An empty span is never reported as a constant.
  isConstant = isConstant && end > start;
}

// Reads digits, then an optional DecimalChar fraction, then an optional lowercase 'e' exponent
// with sign and decimal digits. In hex mode an 'e' is already consumed as a digit.
void TCustomExpressionParser::ScanNumber(const QString& text, int& pos, bool hex) const {
  const int length = int(text.size());
  while (pos < length && IsDigit(text[pos], hex))
    ++pos;
  if (pos < length && text[pos] == DecimalChar) {
    ++pos;
    while (pos < length && IsDigit(text[pos], hex))
      ++pos;
  }
  if (pos < length && text[pos] == QLatin1Char('e')) {
    ++pos;
    if (pos < length && (text[pos] == QLatin1Char('+') || text[pos] == QLatin1Char('-'))) ++pos;
    while (pos < length && IsDigit(text[pos], false))
      ++pos;
  }
}

TWordPtr TCustomExpressionParser::MakeConstant(const QString& text) {
  TWordPtr word;
  TExprValue value;
  bool ok = false;
  if (text.startsWith(HexChar)) {
    const qint64 v = text.mid(1).toLongLong(&ok, 16);
    // The value must fit 32 unsigned bits and is stored as a signed int, so "$FFFFFFFF" becomes -1
    // and the word is named "-1".
    ok = ok && v <= std::numeric_limits<quint32>::max();
    if (!ok) throw EParserException(QStringLiteral("'%1' is not a valid integer value").arg(text));
    value.Type = etInteger;
    value.Int = qint32(quint32(v));
    word = std::make_shared<TConstant>(QString::number(value.Int), value);
  } else if (text.startsWith(QLatin1Char('\'')) || text.startsWith(QLatin1Char('"'))) {
    // The literal, quotes included, is the name; the value is its bytes in the context's code
    // page.
    word = MakeStringConstant(text, XbCodePages::Encode(Context.CodePage, text));
  } else if (text.contains(DecimalChar)) {
    // Literals use the decimal character of the expression, whatever the
    // locale; messages name them with the locale's.
    QString number = text;
    number.replace(DecimalChar, QLatin1Char('.'));
    const QString name = QString(text).replace(DecimalChar, QLocale::system().decimalPoint());
    value.Type = etFloat;
    value.Float = number.toDouble(&ok);
    if (!ok) throw EParserException(QStringLiteral("'%1' is not a valid floating point value").arg(name));
    word = std::make_shared<TConstant>(name, value);
  } else {
    value.Type = etInteger;
    // Text without DecimalChar is read as a 32-bit decimal integer; anything toInt refuses raises
    // an error.
    value.Int = text.toInt(&ok);
    if (!ok) throw EParserException(QStringLiteral("'%1' is not a valid integer value").arg(text));
    word = std::make_shared<TConstant>(QString::number(value.Int), value);
  }
  // The parser keeps each constant alive for as long as it exists, alongside the tree's own
  // references.
  ownedConstants_.push_back(word);
  return word;
}

void TCustomExpressionParser::CheckTokens(const std::vector<TToken>& tokens) {
  int depth = 0;
  for (const TToken& token : tokens)
    depth += IsWord(token.Word, etLeftBracket) ? 1 : IsWord(token.Word, etRightBracket) ? -1 : 0;
  if (depth != 0) throw EParserException(QStringLiteral("Zátvorky nie sú v páre"));
  const std::size_t n = tokens.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TWordPtr& word = tokens[i].Word;
    const TWordPtr* next = i + 1 < n ? &tokens[i + 1].Word : nullptr;
    // Two operands side by side, as in "a 1", are refused.
    if (next && word->IsValueWord() && (*next)->IsValueWord())
      // Each name in quotes, a string literal's own quotes and all.
      throw EParserException(QStringLiteral("Chýba operátor medzi '%1' a '%2'").arg(word->WordName, (*next)->WordName));
    // "(" at the end or directly before ")" is refused, so "f()" is an error.
    if (IsWord(word, etLeftBracket) && (!next || IsWord(*next, etRightBracket)))
      throw EParserException(QStringLiteral("Prázdne zátvorky ()"));
    if (IsWord(word, etRightBracket) && next && IsWord(*next, etLeftBracket))
      throw EParserException(QStringLiteral("Chýba operátor medzi )("));
    if (IsWord(word, etRightBracket) && next && (*next)->IsValueWord())
      throw EParserException(QStringLiteral("Chýba operátor medzi ) a konštantou alebo premennou"));
    // An operand directly before "(", as in "a(", is refused.
    if (IsWord(word, etLeftBracket) && i > 0 && tokens[i - 1].Word->IsValueWord())
      throw EParserException(QStringLiteral("Chýba operátor medzi konštantou alebo premennou a ("));
  }
}

// ---- resolving, folding, evaluating ---------------------------------------------------------------

void TCustomExpressionParser::ResolveArguments(TExprNode& node) {
  // Value words take no arguments.
  if (node.Word->IsValueWord()) return;
  int given = 0;
  // Only the leading filled slots count; a null slot ends the count, and slots after it are never
  // resolved.
  while (given < int(node.Args.size()) && node.Args[std::size_t(given)])
    ++given;
  for (int i = 0; i < given; ++i)
    ResolveArguments(*node.Args[std::size_t(i)]);
  // After a gap, the full slot count is used in the too-many check.
  const bool gap = given < int(node.Args.size());
  enum { None, TooFew, Mismatch, TooMany } error = None, reported = None;
  // The error shown is that of the last overload that takes this many
  // arguments, else that of the last overload tried.
  bool countFitted = false;
  for (const TWordPtr& candidate : Words().Overloads(node.Word->WordName)) {
    const QString types = candidate->OperandTypes();
    error = None;
    // Argument types are compared letter by letter against the candidate's operand types, up to
    // its maximum count. For example, "IS" accepts an Integer followed by a String.
    for (int i = 0; i < given && i < candidate->MaxFunctionArg() && error == None; ++i)
      if (TypeOfLetter(types[i]) != node.Args[std::size_t(i)]->Word->ResultType()) error = Mismatch;
    if (error == None && given < candidate->MinFunctionArg()) error = TooFew;
    if (error == None && (gap ? int(node.Args.size()) : given) > candidate->MaxFunctionArg()) error = TooMany;
    if (error == None) {
      // The first fitting overload wins. Empty trailing slots are dropped, and ArgValues gets
      // exactly one buffer per argument, as Evaluate requires.
      node.Word = candidate;
      node.ArgValues.resize(std::size_t(given));
      node.Args.resize(std::size_t(given));
      return;
    }
    const bool fits = given >= candidate->MinFunctionArg() && given <= candidate->MaxFunctionArg();
    // Example: overloads "I" then "SS", called with one String. "I" is a Mismatch and takes one
    // argument, so it is reported. "SS" is TooFew but does not fit the count, so Mismatch stays.
    if (fits || !countFitted) reported = error;
    countFitted = countFitted || fits;
  }
  if (reported == TooFew) throw EParserException(QStringLiteral("Funkcia alebo operátor má primálo argumentov"));
  if (reported == TooMany) throw EParserException(QStringLiteral("Funkcia alebo operátor má priveľa argumentov"));
  throw EParserException(QStringLiteral("Nezhodný typ argumentu"));
}

bool TCustomExpressionParser::HasVariables(const TExprNode& node) {
  if (node.Word->IsVariable()) return true;
  for (const auto& arg : node.Args)
    if (arg && HasVariables(*arg)) return true;
  return false;
}

void TCustomExpressionParser::Fold(std::unique_ptr<TExprNode>& slot) {
  // A subtree with a variable is kept, and its children are folded instead; "a + 2*3" becomes a +
  // 6.
  if (HasVariables(*slot)) {
    for (auto& arg : slot->Args)
      Fold(arg);
    return;
  }
  if (slot->Word->IsValueWord()) return;
  TExprValue value;
  Evaluate(*slot, value);
  // Only a string result gets a name, its bytes read as Latin-1; every other folded constant is
  // unnamed.
  const QString name = value.Type == etString ? QString::fromLatin1(value.Text) : QString();
  auto constant = std::make_shared<TConstant>(name, value);
  ownedConstants_.push_back(constant);
  slot = std::make_unique<TExprNode>();
  slot->Word = constant;
}

void TCustomExpressionParser::Evaluate(TExprNode& node, TExprValue& result) {
  // Leaves read their value directly. Otherwise each argument is evaluated into its own ArgValues
  // slot, and the routine receives those buffers and the argument count.
  if (node.Word->IsValueWord()) {
    node.Word->ReadValue(result);
    return;
  }
  for (std::size_t i = 0; i < node.Args.size(); ++i)
    Evaluate(*node.Args[i], node.ArgValues[i]);
  node.Word->Routine(Context, node.ArgValues.data(), int(node.Args.size()), result);
}
