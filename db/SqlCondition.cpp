/*
 * Picks the joining word by counting the upper-cased keyword in the upper-cased text; an empty
 * keyword yields the keyword.
 */
#include "db/SqlCondition.h"

QString SqlWhereOrAnd(const QString& sql, const QString& keyword, const QString& alternative, int occurrence) {
  const QString needle = keyword.trimmed().toUpper();
  const bool found = !needle.isEmpty() && sql.toUpper().count(needle) >= occurrence;
  return QLatin1Char(' ') + (found ? alternative : keyword) + QLatin1Char(' ');
}
