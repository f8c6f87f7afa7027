#pragma once
#include <QtCore/QRegularExpression>
#include <QtGui/QSyntaxHighlighter>
#include <QtGui/QTextCharFormat>

// The baseline's highlighter: a QSyntaxHighlighter colouring the keywords of
// the console's SQL dialect, comments and strings as the code editor does.
class TPlainSqlHighlighter : public QSyntaxHighlighter {
public:
  explicit TPlainSqlHighlighter(QTextDocument* document);

protected:
  void highlightBlock(const QString& text) override;

private:
  QRegularExpression keywords_;
  QRegularExpression strings_{QStringLiteral("'[^']*'?")};
  QTextCharFormat keyword_, comment_, string_;
};
