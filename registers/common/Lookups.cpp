/*
 * Builds the lookup sources that the registers' combos share, each a TLookupSource set up by
 * chained calls on its table, shown column and key column. The generic builders take a table or a
 * source, and the named ones apply them to fixed tables.
 */
#include "registers/common/Lookups.h"

TLookupSource DistinctTexts(const QString& table, const QString& column) {
  // Ordered by position: the column is selected twice (shown and key), and
  // its name alone would be ambiguous to the server.
  return TLookupSource(table, column, column).OrderBy(QStringLiteral("1")).Distinct();
}

TLookupSource Options(const QString& zaradenie, const QString& orderBy) {
  // The group name is bound as ZARADENIE instead of being written into the condition text.
  return TLookupSource(QStringLiteral("ponuky"), QStringLiteral("text"), QStringLiteral("cislo"))
      .Where({QStringLiteral("zaradenie=:ZARADENIE"), {{QStringLiteral("ZARADENIE"), zaradenie}}})
      .OrderBy(orderBy);
}

TLookupSource ByFullName(const QString& table) {
  return TLookupSource(table, QStringLiteral("nazov_uplny"), QStringLiteral("jedin"))
      .OrderBy(QStringLiteral("nazov_uplny"))
      .Match(TLookupMatch::Shadow);
}

TLookupSource ByName(const QString& table) {
  return TLookupSource(table, QStringLiteral("nazov"), QStringLiteral("jedin")).OrderBy(QStringLiteral("nazov"));
}

TLookupSource OfYear(TLookupSource source, int year) {
  return source.Where({QStringLiteral("rok=:ROK"), {{QStringLiteral("ROK"), year}}});
}

TLookupSource Grounds() { return ByFullName(QStringLiteral("v_reviry_jux")); }

TLookupSource Organisations() { return ByName(QStringLiteral("c_zo")); }

TLookupSource PriceItems() { return ByName(QStringLiteral("c_ceniny")); }

TLookupSource Members() { return ByFullName(QStringLiteral("c_clenov")); }

// Starts from Members, so it keeps the full-name order and the shadow matching and only adds the
// surname condition.
TLookupSource Persons() { return Members().Where(QStringLiteral("priezvisko is not null")); }

TLookupSource WithPersonKeys(TLookupSource members) {
  const char* const columns[] = {"titul", "meno", "priezvisko", "ulica", "psc", "mesto", "datum_narodenia"};
  // Slots 1 to 7 take the array's columns in order; the bound 7 is the array's length.
  for (int i = 0; i < 7; ++i)
    members.Key(i + 1, QString::fromLatin1(columns[i]));
  return members;
}

TLookupSource Partners() { return ByFullName(QStringLiteral("c_partneri")).Where(QStringLiteral("nazov is not null")); }
