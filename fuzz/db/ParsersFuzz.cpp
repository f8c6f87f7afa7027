// Feeds arbitrary bytes to the database layer's parsers: the tokenizer, the
// named-parameter finder and the complexity check built on it with the
// places of the names it meets (statement
// text from the program and the SQL console), the reader of server
// information answers and the reader of a restore's note (a file a crash may
// have left in any state).
#include "db/FbClient.h"
#include "db/IBParamParser.h"
#include "db/RestoreNote.h"
#include "db/SqlComplexity.h"
#include "db/SqlTokenizer.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString sql = QString::fromUtf8(bytes);
  const TIBParsedSql parsed = ParseParams(sql);
  // Each name replaces ":NAME" (two characters at least) by one "?".
  if (parsed.Sql.size() + parsed.Names.size() > sql.size()) std::abort();
  if (parsed.Sql.count(QLatin1Char('?')) < parsed.Names.size()) std::abort();
  // A note read as a known step is the very text written for it.
  const TRestoreNote note = TRestoreNote::Parse(bytes.toByteArray());
  if (note.Phase() != TRestoreNote::TPhase::Unknown && note.Text() != bytes) std::abort();
  // The tokens cover the text, each character once, in order.
  TSqlTokenizer tokens(sql);
  TSqlToken token;
  qsizetype covered = 0;
  while (tokens.Next(token)) {
    if (token.Start != covered || token.Length <= 0) std::abort();
    covered += token.Length;
  }
  if (covered != sql.size()) std::abort();
  // Every level and link is a character of the statement or of a literal in
  // it at least, and a chain runs through levels and links.
  const TSqlComplexity complexity = MeasureSqlComplexity(sql);
  if (complexity.Weight > sql.size() || complexity.Nesting > complexity.Weight ||
      complexity.Depth > complexity.Weight + 1 || complexity.Depth < 1)
    std::abort();
  // A name stands within its text, no deeper than the text goes.
  for (const TSqlToCompile& text : SqlToCompile(sql))
    for (const TSqlNamePlace& name : text.Names)
      if (name.Start < 0 || name.Length <= 0 || name.Start + name.Length > text.Text.size() ||
          name.Nesting > text.Complexity.Nesting || name.Depth < 1 || name.Depth > text.Complexity.Depth)
        std::abort();
  // A literal's text is no longer than the literal.
  tokens = TSqlTokenizer(sql);
  while (tokens.Next(token))
    if (token.Kind == TSqlTokenKind::String && TSqlTokenizer::StringValue(tokens.Text(token)).size() > token.Length)
      std::abort();
  try {
    for (const FbClient::TInfoItem& item : FbClient::ParseInfo(bytes))
      if (item.Value.size() > bytes.size()) std::abort();
  } catch (const EIBError&) {
    // A truncated or malformed answer is reported, which is the point.
  }
  return 0;
}
