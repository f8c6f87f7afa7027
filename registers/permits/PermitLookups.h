#pragma once
#include "db/LookupSource.h"
#include <QtCore/QVariant>

// The lookups of the permit registers (registers/common/Lookups.h holds the
// shared ones).

// The valuables of `year` with their price and levy as key values 2 and 3.
TLookupSource Valuables(int year);
// The price-list items with price, levy, extra text and payment kind as key
// values 2 to 5.
TLookupSource SoldItems();
// The names the valuables' movements of `year` carry (each its own key),
// searched through the shadow column.
TLookupSource ValuableContacts(int year);
// The permit holders who are not members (each name its own key).
TLookupSource OtherPermitHolders();

// Which fish species a lookup offers.
enum class TSpeciesKind {
  Caught,  // the fish of the catch records
  Stocked, // the fish (and fry) put into the waters
};
// The fish species of `kind` with their price as key value 2.
TLookupSource Species(TSpeciesKind kind);
// The validity options of a permit; `kinds` (a list of option numbers, the
// register's rule) limits them when not empty.
TLookupSource ValidityOptions(const char* kinds);
// The grounds of `year` owned by organisation `owner` with their six prices
// as key values 2 to 7; none without an owner.
TLookupSource GuestGrounds(const QVariant& owner, int year);
// The grounds of `year`, only those of organisation `owner` when it is valid.
TLookupSource GroundsOf(const QVariant& owner, int year);
// The organisations by name with the name again as key value 2.
TLookupSource OrganisationsWithName();
// The feeds and the payment sources of stocking, by name.
TLookupSource Feeds();
TLookupSource PaymentSources();
// The persons with their first group, birth date, card number and work-duty
// duty as key values 2 to 5.
TLookupSource PermitHolders();
// The texts used before (each its own key): how trophy fish were caught,
// the units of feeding and of stocking, and the groups of fish species.
TLookupSource CatchMethods();
TLookupSource FeedingUnits();
TLookupSource StockingUnits();
TLookupSource SpeciesGroups();
