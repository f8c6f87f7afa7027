// Scans arbitrary text with the SQL highlighter in the dialect the first byte
// chooses, with Firebird's lexis or not, carrying the range from line to line, and checks that the tokens
// of every line follow each other without gaps and end at the line's end,
// that none is longer than a token's piece, and that a scan started at any
// token from the range before it gives that token again and the same range
// at the line's end.
#include "console/editor/text/CodeEditHighlighterSQL.h"
#include "core/CodePage1250.h"
#include <QtCore/QCoreApplication>
#include <cstdlib>
#include <vector>

namespace {

struct Token {
  int start, length, kind, rangeBefore;
};

// The range at the line's end, scanned from the token's start.
int EndRangeFrom(TCodeSQLHighlighter& highlighter, const QString& line, int number, const Token& token) {
  highlighter.RestoreRange(token.rangeBefore);
  highlighter.StartLineAt(line, number, token.start);
  if (highlighter.TokenStart() != token.start || highlighter.TokenLength() != token.length ||
      highlighter.TokenKind() != token.kind)
    std::abort();
  highlighter.SkipToLineEnd();
  return highlighter.CurrentRange();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static TCodeSQLHighlighter highlighter;
  highlighter.SetSQLDialect(TSQLDialect(data[0] % 8));
  highlighter.SetFirebirdLexis(data[0] & 0x40);
  QString text = Cp1250::Decode(QByteArrayView(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)));
  if (data[0] & 0x80) text += QString::fromUcs4(U"\U0001F600"); // a character of two code units
  highlighter.ClearRange();
  int number = 0;
  for (const QString& line : text.split(QStringLiteral("\n"))) {
    const int lineStartRange = highlighter.CurrentRange();
    highlighter.StartLine(line, number++);
    int position = 0;
    std::vector<Token> tokens;
    for (int before = lineStartRange; !highlighter.AtLineEnd();
         before = highlighter.CurrentRange(), highlighter.NextToken()) {
      if (highlighter.TokenStart() != position || highlighter.TokenText().isEmpty()) std::abort();
      if (highlighter.TokenLength() != highlighter.TokenText().size()) std::abort();
      if (highlighter.TokenLength() > TCodeSQLHighlighter::kLongestToken) std::abort();
      position += int(highlighter.TokenText().size());
      tokens.push_back({highlighter.TokenStart(), highlighter.TokenLength(), highlighter.TokenKind(), before});
      if (int(tokens.size()) > line.size() + 1) std::abort();
    }
    const int endRange = highlighter.CurrentRange();
    // Every token of a short line, a spread of a long one's.
    const size_t step = tokens.size() / 64 + 1;
    for (size_t i = 0; i < tokens.size(); i += step)
      if (EndRangeFrom(highlighter, line, number - 1, tokens[i]) != endRange) std::abort();
    highlighter.RestoreRange(endRange);
    // A NUL ends the scan early; otherwise the tokens cover the whole line.
    if (position != line.size() && line.indexOf(QChar(0)) < 0) std::abort();
    // A line ends in a comment, a string, or with Firebird's lexis a quoted
    // name or a q'...' literal, whose closing character the range keeps.
    const int range = highlighter.CurrentRange();
    const int state = range & 0xFF;
    const bool carried = state <= srsConditionalComment || (highlighter.FirebirdLexis() && state == srsDoubleQuoted);
    if (range < 0 || (state == srsQString ? !highlighter.FirebirdLexis() : !carried || range > 0xFF)) std::abort();
  }
  return 0;
}
