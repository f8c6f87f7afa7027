/*
 * Defines the permit registers' lookup sources. Each takes a shared source (price items, grounds,
 * persons, organisations or used texts) and adds key columns, a search mode or a where condition.
 * Key index n is exposed as key value n+1, so Key(1, "cena") is key value 2. The year is applied
 * either through OfYear or through an explicit ROK parameter.
 */
#include "registers/permits/PermitLookups.h"
#include "registers/common/Lookups.h"

TLookupSource Valuables(int year) {
  return OfYear(PriceItems().Key(1, QStringLiteral("cena")).Key(2, QStringLiteral("odvod_jux")), year);
}

// Keys 1 to 4 get the four columns in array order, so the loop count has to match the array.
TLookupSource SoldItems() {
  TLookupSource items = PriceItems();
  const char* const keys[] = {"cena", "odvod_jux", "doplnkovy_udaj", "typ_platby"};
  for (int i = 0; i < 4; ++i)
    items.Key(i + 1, QString::fromLatin1(keys[i]));
  return items;
}

// Searching goes through the shadow column of the distinct full names.
TLookupSource ValuableContacts(int year) {
  return OfYear(DistinctTexts(QStringLiteral("e_ceniny"), QStringLiteral("nazov_uplny")).Match(TLookupMatch::Shadow),
                year);
}

// Only permit rows with no member key, so the names of non-members.
TLookupSource OtherPermitHolders() {
  return DistinctTexts(QStringLiteral("e_povolenky"), QStringLiteral("nazov_uplny"))
      .Match(TLookupMatch::Shadow)
      .Where(QStringLiteral("c_clenov is null"));
}

// Caught species are those with typ 1; the stocked kind takes typ 2 or 3.
TLookupSource Species(TSpeciesKind kind) {
  return ByName(QStringLiteral("c_druhy_ryb"))
      .Key(1, QStringLiteral("cena"))
      .Where(kind == TSpeciesKind::Caught ? QStringLiteral("typ=1") : QStringLiteral("typ in (2,3)"));
}

TLookupSource ValidityOptions(const char* kinds) {
  const QString zaradenie = QStringLiteral("platnost_povolenky");
  TLookupSource options = Options(zaradenie, QStringLiteral("poradie"));
  // An empty `kinds` keeps every option. Otherwise its text goes into the condition as written, so
  // it must be a comma-separated list of numbers.
  if (*kinds)
    options.Where({QStringLiteral("zaradenie=:ZARADENIE and cislo in (%1)").arg(QString::fromLatin1(kinds)),
                   {{QStringLiteral("ZARADENIE"), zaradenie}}});
  return options;
}

TLookupSource GuestGrounds(const QVariant& owner, int year) {
  TLookupSource grounds = Grounds();
  const char* const prices[] = {"sezonna", "denna", "tyzdenna", "sezonna_cudzi", "denna_cudzi", "tyzdenna_cudzi"};
  for (int i = 0; i < 6; ++i)
    grounds.Key(i + 1, QString::fromLatin1(prices[i]));
  // An invalid owner gives the always-false condition 1=0, so the lookup is empty rather than
  // showing every organisation's grounds. The six price keys are set first in either case.
  if (!owner.isValid()) return grounds.Where(QStringLiteral("1=0"));
  return grounds.Where(
      {QStringLiteral("c_zo=:ZO and rok=:ROK"), {{QStringLiteral("ZO"), owner}, {QStringLiteral("ROK"), year}}});
}

TLookupSource GroundsOf(const QVariant& owner, int year) {
  // A null or invalid owner falls back to every ground of the year.
  if (owner.isNull() || !owner.isValid()) return OfYear(Grounds(), year);
  return Grounds().Where(
      {QStringLiteral("rok=:ROK and c_zo=:ZO"), {{QStringLiteral("ROK"), year}, {QStringLiteral("ZO"), owner}}});
}

TLookupSource OrganisationsWithName() {
  // The name is selected twice, so the list is ordered by position.
  return Organisations().Key(1, QStringLiteral("nazov")).OrderBy(QStringLiteral("1"));
}

TLookupSource Feeds() { return ByName(QStringLiteral("c_krmiv")); }

TLookupSource PaymentSources() { return ByName(QStringLiteral("c_zdroje_uhrad")); }

TLookupSource PermitHolders() {
  TLookupSource persons = Persons();
  const char* const keys[] = {"skupina_1", "datum_narodenia", "cislo_legitimacie", "brigada_vyzadovat"};
  for (int i = 0; i < 4; ++i)
    persons.Key(i + 1, QString::fromLatin1(keys[i]));
  return persons;
}

TLookupSource CatchMethods() {
  return DistinctTexts(QStringLiteral("e_ulovky_kapitalne"), QStringLiteral("sposob_ulovenia"));
}

TLookupSource FeedingUnits() { return DistinctTexts(QStringLiteral("e_krmenia"), QStringLiteral("mj")); }

TLookupSource StockingUnits() { return DistinctTexts(QStringLiteral("e_zarybnovanie_zdroj"), QStringLiteral("mj")); }

TLookupSource SpeciesGroups() { return DistinctTexts(QStringLiteral("c_druhy_ryb"), QStringLiteral("druh")); }
