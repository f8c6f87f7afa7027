#include "bench/console/PlainSqlHighlighter.h"
#include "console/editor/text/CodeEditSqlKeywords.h"

TPlainSqlHighlighter::TPlainSqlHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
  // The first keyword list is one comma-separated string; each word becomes an alternative between
  // word boundaries.
  QStringList words = QString::fromLatin1(SqlDialectKeywordLists(sqlSybase).front().words).split(u',');
  keywords_.setPattern(QStringLiteral("\\b(") + words.join(u'|') + QStringLiteral(")\\b"));
  keywords_.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
  keyword_.setForeground(QColor(0, 0, 128));
  keyword_.setFontWeight(QFont::Bold);
  comment_.setForeground(QColor(0, 128, 0));
  comment_.setFontItalic(true);
  string_.setForeground(QColor(128, 0, 0));
}

void TPlainSqlHighlighter::highlightBlock(const QString& text) {
  for (auto it = keywords_.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    setFormat(int(m.capturedStart()), int(m.capturedLength()), keyword_);
  }
  for (auto it = strings_.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    setFormat(int(m.capturedStart()), int(m.capturedLength()), string_);
  }
  const qsizetype lineComment = text.indexOf(QStringLiteral("--"));
  if (lineComment >= 0) setFormat(int(lineComment), int(text.size() - lineComment), comment_);
  // Block comments continue across lines through the block state.
  int start = previousBlockState() == 1 ? 0 : int(text.indexOf(QStringLiteral("/*")));
  setCurrentBlockState(0);
  while (start >= 0) {
    const qsizetype end = text.indexOf(QStringLiteral("*/"), start);
    const int length = end < 0 ? int(text.size()) - start : int(end) - start + 2;
    // An unclosed comment sets state 1, so the next block starts inside it.
    if (end < 0) setCurrentBlockState(1);
    setFormat(start, length, comment_);
    start = end < 0 ? -1 : int(text.indexOf(QStringLiteral("/*"), start + length));
  }
}
