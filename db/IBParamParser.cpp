#include "db/IBParamParser.h"
#include "db/SqlTokenizer.h"

TIBParsedSql ParseParams(const QString& sql) {
  TIBParsedSql parsed;
  parsed.Sql.reserve(sql.size());
  TSqlTokenizer tokens(sql);
  TSqlToken token;
  while (tokens.Next(token)) {
    const QStringView text = tokens.Text(token);
    if (token.Kind != TSqlTokenKind::Parameter) {
      parsed.Sql += text;
      continue;
    }
    parsed.Names.append(text.mid(1).toString().toUpper());
    parsed.Sql += QLatin1Char('?');
  }
  return parsed;
}
