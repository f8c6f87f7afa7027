#include "db/IBParamParser.h"
#include "db/SqlTokenizer.h"

namespace {

// The part of a statement where a ":NAME" is a parameter, as character
// positions [From, To).
struct TParameterSpan {
  qsizetype From = 0, To = 0;
};

// The statement's significant tokens in order: blanks and comments passed over.
class TStatementWords {
public:
  explicit TStatementWords(QStringView sql) : tokens_(sql) {}
  bool Next() {
    while (tokens_.Next(token_))
      if (token_.Kind != TSqlTokenKind::Blank && token_.Kind != TSqlTokenKind::Comment) return true;
    return false;
  }
  bool Is(TSqlTokenKind kind) const { return token_.Kind == kind; }
  bool IsWord(const char* word) const {
    return Is(TSqlTokenKind::Word) && tokens_.Text(token_).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
  bool NextIsWord(const char* word) { return Next() && IsWord(word); }
  const TSqlToken& Token() const { return token_; }

private:
  TSqlTokenizer tokens_;
  TSqlToken token_;
};

// In a statement with a PSQL body a colon names a variable of the body:
// "r = :i + 1", "into :r", ":new.x". Data definition takes no parameters at
// all, so a procedure, trigger, function or package body has none; an
// EXECUTE BLOCK takes them in its input list alone ("execute block (x int =
// :x) returns ... as ...").
TParameterSpan ParameterSpan(QStringView sql) {
  const TParameterSpan whole{0, sql.size()}, none{};
  TStatementWords words(sql);
  if (!words.Next()) return whole;
  if (words.IsWord("EXECUTE")) {
    if (!words.NextIsWord("BLOCK")) return whole; // EXECUTE PROCEDURE takes parameters anywhere
    if (!words.Next() || !words.Is(TSqlTokenKind::Open)) return none;
    TParameterSpan inputs{words.Token().Start, sql.size()};
    for (int depth = 1; depth > 0 && words.Next();) {
      if (words.Is(TSqlTokenKind::Open)) ++depth;
      if (words.Is(TSqlTokenKind::Close) && --depth == 0) inputs.To = words.Token().Start;
    }
    return inputs;
  }
  if (!words.IsWord("CREATE") && !words.IsWord("ALTER") && !words.IsWord("RECREATE")) return whole;
  if (!words.Next()) return whole;
  if (words.IsWord("OR") && !(words.NextIsWord("ALTER") && words.Next())) return whole;
  if (words.IsWord("PROCEDURE") || words.IsWord("TRIGGER") || words.IsWord("FUNCTION")) return none;
  if (words.IsWord("PACKAGE") && words.NextIsWord("BODY")) return none;
  return whole;
}

} // namespace

TIBParsedSql ParseParams(const QString& sql) {
  TIBParsedSql parsed;
  parsed.Sql.reserve(sql.size());
  const TParameterSpan span = ParameterSpan(sql);
  TSqlTokenizer tokens(sql);
  TSqlToken token;
  while (tokens.Next(token)) {
    const QStringView text = tokens.Text(token);
    if (token.Kind != TSqlTokenKind::Parameter || token.Start < span.From || token.Start >= span.To) {
      parsed.Sql += text;
      continue;
    }
    parsed.Names.append(text.mid(1).toString().toUpper());
    parsed.Sql += QLatin1Char('?');
  }
  return parsed;
}
