#include "console/check/SqlWords.h"

namespace {

// A quoted name stands for its text with the doubled quotes undone; one
// left open runs to the end of the statement.
QString UnquotedName(QStringView quoted) {
  QStringView inner = quoted.mid(1);
  if (inner.endsWith(u'"')) inner.chop(1);
  return inner.toString().replace(QLatin1String("\"\""), QLatin1String("\""));
}

// The server reads a plain name in capitals, of ASCII letters only.
QString PlainName(QStringView word) {
  QString name = word.toString();
  for (QChar& c : name)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
  return name;
}

} // namespace

bool TSqlWord::Is(const char* keyword) const {
  return Kind == TSqlTokenKind::Word && Text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

std::vector<TSqlWord> SqlWords(QStringView sql) {
  std::vector<TSqlWord> words;
  TSqlTokenizer tokens(sql);
  TSqlToken token;
  while (tokens.Next(token)) {
    if (token.Kind == TSqlTokenKind::Blank || token.Kind == TSqlTokenKind::Comment) continue;
    TSqlWord word{token.Kind, token.Start, tokens.Text(token), QString()};
    if (token.Kind == TSqlTokenKind::Word) word.Name = PlainName(word.Text);
    if (token.Kind == TSqlTokenKind::QuotedName) word.Name = UnquotedName(word.Text);
    words.push_back(std::move(word));
  }
  return words;
}

std::optional<std::pair<QString, QString>> TypeOfColumnAt(const std::vector<TSqlWord>& words, std::size_t at) {
  if (at + 5 >= words.size() || !words[at].Is("TYPE") || !words[at + 1].Is("OF") || !words[at + 2].Is("COLUMN") ||
      !words[at + 3].IsName() || words[at + 4].Text != u"." || !words[at + 5].IsName())
    return std::nullopt;
  return std::pair{words[at + 3].Name, words[at + 5].Name};
}
