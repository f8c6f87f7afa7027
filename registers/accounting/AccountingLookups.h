#pragma once
#include "db/LookupSource.h"

// The lookups of the accounting registers (registers/common/Lookups.h holds
// the shared ones).

// Every document kind by name, with its abbreviation and type as key values
// 2 and 3; the abbreviation-first row of a kind comes first, so that a combo
// set from a key shows it.
TLookupSource DocumentKinds();
// The document kinds of `year` whose type lies between `typeFrom` and `typeTo`.
TLookupSource DocumentKinds(int year, int typeFrom, int typeTo);
// The cash-book counterparties of `year` that are neither members nor
// partners (each name its own key), searched through the shadow column.
TLookupSource CashCounterparties(int year);
// The persons with surname, first name, title, street, postcode and town
// as key values 2 to 7.
TLookupSource PersonsWithAddress();
// The partners with name, street, postcode, town and the three company
// numbers as key values 2 to 8.
TLookupSource PartnersWithAddress();
// The texts used before (each its own key): invoice item names and units,
// and the forms of payment of invoices.
TLookupSource InvoiceItemNames();
TLookupSource InvoiceItemUnits();
TLookupSource PaymentForms();
