#include "db/SqlComplexity.h"
#include "db/IBError.h"
#include "db/SqlTokenizer.h"
#include <algorithm>
#include <vector>

namespace {

// The words that link terms into one chain, each a level of the server's
// recursion (a comparison's own operator counts as an operator).
bool IsLinkingWord(QStringView word) {
  for (const char* linking : {"AND", "OR", "NOT", "WHEN", "ELSE", "UNION"})
    if (word.compare(QLatin1String(linking), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// One open level of parentheses: its own links and the most demanding of
// the levels it holds.
struct TLevel {
  qsizetype Links = 0;
  qsizetype DeepestInside = 0;
  qsizetype Depth() const { return Links + 1 + DeepestInside; }
};

} // namespace

TSqlComplexity MeasureSqlComplexity(QStringView sql) {
  TSqlComplexity complexity;
  // The statement itself is the outermost level.
  std::vector<TLevel> open(1);
  const auto closeLevel = [&open] {
    const qsizetype depth = open.back().Depth();
    open.pop_back();
    open.back().DeepestInside = std::max(open.back().DeepestInside, depth);
  };
  TSqlTokenizer tokens(sql);
  TSqlToken token;
  while (tokens.Next(token)) {
    switch (token.Kind) {
    case TSqlTokenKind::Open:
      open.emplace_back();
      complexity.Nesting = std::max(complexity.Nesting, qsizetype(open.size()) - 1);
      break;
    case TSqlTokenKind::Close:
      // A stray closing parenthesis is the server's to refuse.
      if (open.size() > 1) closeLevel();
      break;
    case TSqlTokenKind::Operator:
      ++open.back().Links;
      break;
    case TSqlTokenKind::Word:
      if (IsLinkingWord(tokens.Text(token))) ++open.back().Links;
      break;
    default:
      break;
    }
  }
  // Parentheses left open count as closed at the end.
  while (open.size() > 1)
    closeLevel();
  complexity.Depth = open.back().Depth();
  return complexity;
}

QString StatementTooComplexText() {
  return QStringLiteral("Príkaz SQL je pre databázový server príliš zložitý: má priveľa podmienok alebo výrazov. "
                        "Rozdeľte ho na niekoľko menších príkazov.");
}

void RefuseTooComplexStatement(QStringView sql) {
  const TSqlComplexity complexity = MeasureSqlComplexity(sql);
  const TSqlComplexity& limit = kSqlComplexityLimit;
  if (complexity.Nesting <= limit.Nesting && complexity.Depth <= limit.Depth) return;
  throw EIBStatementTooComplex(
      StatementTooComplexText() +
      QStringLiteral("\r\n\r\nVnorenie zátvoriek: %1 (najviac %2), najdlhšia reťaz podmienok a výrazov: %3 "
                     "(najviac %4). Príkaz sa databázovému serveru neposlal.")
          .arg(complexity.Nesting)
          .arg(limit.Nesting)
          .arg(complexity.Depth)
          .arg(limit.Depth));
}
