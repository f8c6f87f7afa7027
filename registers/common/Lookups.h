#pragma once
#include "db/LookupSource.h"
#include <QtCore/QString>

// The code lists and registers the lookup combos of every register choose
// from. Each register states its own further lookups beside its queries
// (<register>Lookups.h); the combos only show and pick.

// The distinct texts of `table`.`column`, each text its own key.
TLookupSource DistinctTexts(const QString& table, const QString& column);
// The options PONUKY of `zaradenie`: shows their text, keyed by cislo.
TLookupSource Options(const QString& zaradenie, const QString& orderBy);
// The rows of `table` by their full name nazov_uplny, searched through its
// shadow column, keyed by jedin.
TLookupSource ByFullName(const QString& table);
// The rows of `table` by their name nazov, keyed by jedin.
TLookupSource ByName(const QString& table);
// `source` limited to the rows of `year` (a per-year code list).
TLookupSource OfYear(TLookupSource source, int year);

// The fishing grounds of every year.
TLookupSource Grounds();
// The union's local organisations by name.
TLookupSource Organisations();
// The price-list items by name.
TLookupSource PriceItems();
// Every member.
TLookupSource Members();
// The members a record may be about: persons with a surname.
TLookupSource Persons();
// `members` carrying the person columns a choice copies as key values 2..8:
// title, first name, surname, street, postcode, town, birth date.
TLookupSource WithPersonKeys(TLookupSource members);
// The business partners that have a name.
TLookupSource Partners();
