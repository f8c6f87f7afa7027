#pragma once
#include "db/SqlTokenizer.h"
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>
#include <utility>
#include <vector>

// A token the server reads as the statement's own (no blank, no comment),
// and the name a word or a quoted name gives: a plain name in capitals, a
// quoted one as it stands between its quotes, as the catalogue spells them.
struct TSqlWord {
  TSqlTokenKind Kind = TSqlTokenKind::Other;
  qsizetype Start = 0;
  QStringView Text;
  QString Name;
  // A plain word spelt so, in any case.
  bool Is(const char* keyword) const;
  bool IsName() const { return Kind == TSqlTokenKind::Word || Kind == TSqlTokenKind::QuotedName; }
};

// The statement's own tokens, in order.
std::vector<TSqlWord> SqlWords(QStringView sql);

// The table and column that the words from `at` name when they read "TYPE
// OF COLUMN table.column" (a declaration taking a column's type); null
// otherwise.
std::optional<std::pair<QString, QString>> TypeOfColumnAt(const std::vector<TSqlWord>& words, std::size_t at);
