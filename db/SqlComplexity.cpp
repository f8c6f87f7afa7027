#include "db/SqlComplexity.h"
#include "db/IBError.h"
#include "db/SqlTokenizer.h"
#include <algorithm>
#include <utility>
#include <vector>

namespace {

bool IsWord(QStringView word, const char* which) {
  return word.compare(QLatin1String(which), Qt::CaseInsensitive) == 0;
}

// The words that link terms into one chain, each a level of the server's
// recursion (a comparison's own operator counts as an operator; ELSE links
// only inside CASE).
bool IsLinkingWord(QStringView word) {
  for (const char* linking : {"AND", "OR", "NOT", "WHEN", "UNION"})
    if (IsWord(word, linking)) return true;
  return false;
}

// How many literals given to EXECUTE STATEMENT inside one another are
// measured; SQL nested deeper is not, as if it were made while running.
constexpr int kLiteralNesting = 16;

enum class TLevelKind : quint8 {
  Statement,   // the statement itself, the outermost level
  Parenthesis, // ( ... )
  Block,       // BEGIN ... END
  Body,        // the statement after DO or ELSE
  ThenBody,    // the statement after IF ... THEN, which an ELSE may follow
};

// One open level: its kind, the links of the statement it is in so far and
// the most demanding of the levels that statement holds, the most demanding
// statement it has finished, the CASEs open in it (whose THEN, ELSE and END
// are the CASE's), and for a statement body, how many bodies lie one in the
// other down to it.
struct TLevel {
  TLevelKind Kind = TLevelKind::Statement;
  // The statement it is in, its chain (TComplexityMeter::chains_).
  qsizetype Chain = 0;
  qsizetype Bodies = 0;
  qsizetype Links = 0;
  qsizetype DeepestInside = 0;
  qsizetype Deepest = 0;
  qsizetype OpenCases = 0;
  qsizetype Depth() const { return std::max(Deepest, Links + 1 + DeepestInside); }
  // A PSQL statement or an item of a list ends: the server compiles the
  // statements of a block and the items of a list one after another, a new
  // chain each.
  void EndChain() {
    Deepest = Depth();
    Links = DeepestInside = 0;
  }
};

// One chain of a level, and the chain of the level around it that it lies
// in; its links are counted to its end.
struct TChain {
  qsizetype Around = -1;
  qsizetype Links = 0;
};

// Where the measure stands in EXECUTE STATEMENT, which runs the text after
// it (in parentheses or not) as a statement of its own.
enum class TDynamicText : quint8 { None, AfterExecute, Expected, AfterLiteral };

// Measures one statement's text; the literals given to EXECUTE STATEMENT in
// it are collected to be measured as statements of their own.
class TComplexityMeter {
public:
  TComplexityMeter(QStringView sql, std::vector<QString>& literals) : tokens_(sql), literals_(literals) {}
  TSqlComplexity Measure();
  // Where each name stands, once measured.
  std::vector<TSqlNamePlace> NamePlaces() const;

private:
  void Take(const TSqlToken& token);
  bool FollowDynamicText(const TSqlToken& token);
  void TakeWord(QStringView word);
  void Open(TLevelKind kind);
  void CloseLevel();
  void CloseParenthesis();
  void EndStatement();
  void CloseEnded();
  void EndBlock();
  bool Else();
  void Link() {
    ++open_.back().Links;
    ++chains_[open_.back().Chain].Links;
    ++complexity_.Weight;
  }
  // The level's chain ends, and its next one begins.
  void EndChain(TLevel& level) {
    level.EndChain();
    level.Chain = NewChain(chains_[level.Chain].Around);
  }
  qsizetype NewChain(qsizetype around) {
    chains_.push_back({around, 0});
    return qsizetype(chains_.size()) - 1;
  }
  bool InParentheses() const { return open_.back().Kind == TLevelKind::Parenthesis; }
  bool InCase() const { return open_.back().OpenCases > 0; }

  TSqlTokenizer tokens_;
  std::vector<QString>& literals_;
  TSqlComplexity complexity_;
  // The statement itself is the outermost level.
  std::vector<TLevel> open_{TLevel()};
  std::vector<TChain> chains_{TChain()};
  // Each name's token, the levels it lies in and the chain it stands in.
  struct TName {
    qsizetype Start, Length, Nesting, Chain;
  };
  std::vector<TName> names_;
  // How many statement bodies on top of the open levels the last statement's
  // end has ended: they close at the next token unless it is an ELSE, which
  // goes on in the IF it belongs to.
  qsizetype ended_ = 0;
  TDynamicText dynamic_ = TDynamicText::None;
  qsizetype dynamicParentheses_ = 0;
  QString literal_;
};

TSqlComplexity TComplexityMeter::Measure() {
  TSqlToken token;
  while (tokens_.Next(token))
    if (token.Kind != TSqlTokenKind::Blank && token.Kind != TSqlTokenKind::Comment) Take(token);
  CloseEnded();
  if (dynamic_ == TDynamicText::AfterLiteral) literals_.push_back(literal_);
  // Levels left open count as closed at the end.
  while (open_.size() > 1)
    CloseLevel();
  complexity_.Depth = open_.back().Depth();
  return complexity_;
}

// A name stands as deep as the chains it lies in go, each to its end: in a
// chain of links the server's recursion reaches its first term last.
std::vector<TSqlNamePlace> TComplexityMeter::NamePlaces() const {
  // A chain comes after the one around it.
  std::vector<qsizetype> depth(chains_.size());
  for (std::size_t chain = 0; chain < chains_.size(); ++chain)
    depth[chain] = chains_[chain].Links + 1 + (chains_[chain].Around < 0 ? 0 : depth[chains_[chain].Around]);
  std::vector<TSqlNamePlace> places;
  places.reserve(names_.size());
  for (const TName& name : names_)
    places.push_back({name.Start, name.Length, name.Nesting, depth[name.Chain]});
  return places;
}

void TComplexityMeter::Take(const TSqlToken& token) {
  // Only the very next token may be the ELSE of an IF the last one ended.
  if (ended_ > 0 && !(token.Kind == TSqlTokenKind::Word && IsWord(tokens_.Text(token), "ELSE") && Else())) CloseEnded();
  if (FollowDynamicText(token)) return;
  if (token.Kind == TSqlTokenKind::Word || token.Kind == TSqlTokenKind::QuotedName)
    names_.push_back({token.Start, token.Length, qsizetype(open_.size()) - 1, open_.back().Chain});
  switch (token.Kind) {
  case TSqlTokenKind::Open:
    Open(TLevelKind::Parenthesis);
    break;
  case TSqlTokenKind::Close:
    CloseParenthesis();
    break;
  case TSqlTokenKind::Operator:
    Link();
    break;
  case TSqlTokenKind::Word:
    TakeWord(tokens_.Text(token));
    break;
  case TSqlTokenKind::Other:
    // A list's items and a block's statements weigh as much as terms.
    if (tokens_.Text(token) == u"," || tokens_.Text(token) == u";") ++complexity_.Weight;
    if (tokens_.Text(token) == u",") EndChain(open_.back());
    if (tokens_.Text(token) == u";" && !InParentheses()) EndStatement();
    break;
  default:
    break;
  }
}

// Follows EXECUTE STATEMENT to its text: a literal (a character set's name
// may stand before it) that is the whole text is kept to be measured, any
// other text is made while running. True when the token is taken so.
bool TComplexityMeter::FollowDynamicText(const TSqlToken& token) {
  const QStringView text = tokens_.Text(token);
  switch (dynamic_) {
  case TDynamicText::None:
    break;
  case TDynamicText::AfterExecute:
    dynamic_ =
        token.Kind == TSqlTokenKind::Word && IsWord(text, "STATEMENT") ? TDynamicText::Expected : TDynamicText::None;
    dynamicParentheses_ = 0;
    break;
  case TDynamicText::Expected:
    if (token.Kind == TSqlTokenKind::Open) {
      ++dynamicParentheses_;
      break;
    }
    if (token.Kind == TSqlTokenKind::Word && text.startsWith(u'_')) return true;
    dynamic_ = TDynamicText::None;
    if (token.Kind != TSqlTokenKind::String) {
      complexity_.BuiltWhileRunning = true;
      break;
    }
    literal_ = TSqlTokenizer::StringValue(text);
    dynamic_ = TDynamicText::AfterLiteral;
    return true;
  case TDynamicText::AfterLiteral:
    if (token.Kind == TSqlTokenKind::Close && dynamicParentheses_ > 0) {
      --dynamicParentheses_;
      break;
    }
    dynamic_ = TDynamicText::None;
    if (token.Kind == TSqlTokenKind::Operator)
      complexity_.BuiltWhileRunning = true;
    else
      literals_.push_back(std::exchange(literal_, QString()));
    break;
  }
  if (token.Kind == TSqlTokenKind::Word && IsWord(text, "EXECUTE")) dynamic_ = TDynamicText::AfterExecute;
  return false;
}

void TComplexityMeter::TakeWord(QStringView word) {
  if (IsLinkingWord(word)) {
    Link();
  } else if (IsWord(word, "CASE")) {
    ++open_.back().OpenCases;
  } else if (IsWord(word, "END")) {
    if (InCase())
      --open_.back().OpenCases;
    else
      EndBlock();
  } else if (IsWord(word, "ELSE")) {
    // A PSQL ELSE has been taken where its IF's statement ended.
    if (InCase() || InParentheses()) Link();
  } else if (InParentheses() || InCase()) {
    // The words below begin PSQL statements, which stand in no expression.
  } else if (IsWord(word, "BEGIN")) {
    Open(TLevelKind::Block);
  } else if (IsWord(word, "DO")) {
    Open(TLevelKind::Body);
  } else if (IsWord(word, "THEN")) {
    Open(TLevelKind::ThenBody);
  }
}

void TComplexityMeter::Open(TLevelKind kind) {
  TLevel level;
  level.Kind = kind;
  level.Chain = NewChain(open_.back().Chain);
  if (kind == TLevelKind::Body || kind == TLevelKind::ThenBody) level.Bodies = open_.back().Bodies + 1;
  open_.push_back(level);
  ++complexity_.Weight;
  complexity_.Nesting = std::max(complexity_.Nesting, qsizetype(open_.size()) - 1);
}

void TComplexityMeter::CloseLevel() {
  const qsizetype depth = open_.back().Depth();
  open_.pop_back();
  open_.back().DeepestInside = std::max(open_.back().DeepestInside, depth);
}

void TComplexityMeter::CloseParenthesis() {
  // A stray closing parenthesis is the server's to refuse.
  const auto parenthesis = std::find_if(open_.rbegin(), open_.rend(),
                                        [](const TLevel& level) { return level.Kind == TLevelKind::Parenthesis; });
  if (parenthesis == open_.rend()) return;
  while (open_.back().Kind != TLevelKind::Parenthesis)
    CloseLevel();
  CloseLevel();
}

// A statement ends at ";", or a block at its END: so do the statements whose
// body it was, unless an ELSE follows.
void TComplexityMeter::EndStatement() {
  ended_ = open_.back().Bodies;
  if (ended_ == 0) EndChain(open_.back());
}

void TComplexityMeter::CloseEnded() {
  if (ended_ == 0) return;
  for (; ended_ > 0; --ended_)
    CloseLevel();
  EndChain(open_.back());
}

void TComplexityMeter::EndBlock() {
  while (open_.size() > 1 && open_.back().Kind != TLevelKind::Block)
    CloseLevel();
  // A stray END is the server's to refuse.
  if (open_.back().Kind != TLevelKind::Block) return;
  CloseLevel();
  EndStatement();
}

// ELSE belongs to the innermost IF whose THEN branch the last statement
// ended: the bodies inside that branch close, and the branch's level goes on
// as the ELSE branch, as deep as the THEN branch was. False when no such IF
// is there.
bool TComplexityMeter::Else() {
  const auto ended = open_.end() - ended_;
  const auto then = std::find_if(open_.rbegin(), std::make_reverse_iterator(ended),
                                 [](const TLevel& level) { return level.Kind == TLevelKind::ThenBody; });
  if (then == std::make_reverse_iterator(ended)) return false;
  while (open_.back().Kind != TLevelKind::ThenBody)
    CloseLevel();
  TLevel& branch = open_.back();
  EndChain(branch);
  branch.Kind = TLevelKind::Body;
  ended_ = 0;
  return true;
}

void Fold(TSqlComplexity& into, const TSqlComplexity& one) {
  into.Nesting = std::max(into.Nesting, one.Nesting);
  into.Depth = std::max(into.Depth, one.Depth);
  into.Weight = std::max(into.Weight, one.Weight);
  into.BuiltWhileRunning = into.BuiltWhileRunning || one.BuiltWhileRunning;
}

} // namespace

std::vector<TSqlToCompile> SqlToCompile(QStringView sql) {
  std::vector<TSqlToCompile> texts;
  // Depth first, so that each literal follows the text it stands in, in
  // the order of that text.
  const auto measure = [&texts](auto& self, QStringView text, int literals) -> void {
    std::vector<QString> inside;
    const std::size_t at = texts.size();
    TComplexityMeter meter(text, inside);
    const TSqlComplexity complexity = meter.Measure();
    texts.push_back({text.toString(), literals, complexity, meter.NamePlaces()});
    for (QString& literal : inside) {
      if (literals + 1 > kLiteralNesting)
        texts[at].Complexity.BuiltWhileRunning = true;
      else
        self(self, literal, literals + 1);
    }
  };
  measure(measure, sql, 0);
  return texts;
}

TSqlComplexity MeasureSqlComplexity(QStringView sql) {
  TSqlComplexity complexity;
  for (const TSqlToCompile& text : SqlToCompile(sql))
    Fold(complexity, text.Complexity);
  return complexity;
}

QString StatementTooComplexText() {
  return QStringLiteral("Príkaz SQL je pre databázový server príliš zložitý: má priveľa podmienok alebo výrazov. "
                        "Rozdeľte ho na niekoľko menších príkazov.");
}

bool WithinSqlComplexityLimit(const TSqlComplexity& measured) {
  const TSqlComplexity& limit = kSqlComplexityLimit;
  return measured.Nesting <= limit.Nesting && measured.Depth <= limit.Depth && measured.Weight <= limit.Weight;
}

void RefuseTooComplexStatement(const TSqlComplexity& measured, const QString& reason) {
  const TSqlComplexity& limit = kSqlComplexityLimit;
  throw EIBStatementTooComplex(
      StatementTooComplexText() +
      QStringLiteral("\r\n\r\nVnorenie zátvoriek a príkazov: %1 (najviac %2), najdlhšia reťaz podmienok a výrazov: "
                     "%3 (najviac %4), podmienok a výrazov spolu: %5 (najviac %6).")
          .arg(measured.Nesting)
          .arg(limit.Nesting)
          .arg(measured.Depth)
          .arg(limit.Depth)
          .arg(measured.Weight)
          .arg(limit.Weight) +
      (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason) +
      QStringLiteral(" Príkaz sa databázovému serveru neposlal."));
}
