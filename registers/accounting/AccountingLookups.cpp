/*
 * Builds the accounting registers' lookup sources by chaining conditions onto the shared sources
 * of Lookups.h: document kinds narrowed by year and type range, texts used before in the cash book
 * and invoice tables, and persons and partners with their address columns attached as numbered
 * keys.
 */
#include "registers/accounting/AccountingLookups.h"
#include "registers/common/Lookups.h"

namespace {

// Gives the columns key indices in their order, counting from 1, so that in PersonsWithAddress
// "priezvisko" becomes key 1 and "mesto" key 6; the source is taken by value, changed and
// returned.
TLookupSource WithKeys(TLookupSource source, std::initializer_list<const char*> columns) {
  int index = 0;
  for (const char* column : columns)
    source.Key(++index, QString::fromLatin1(column));
  return source;
}

} // namespace

TLookupSource DocumentKinds() {
  return TLookupSource(QStringLiteral("v_c_druhy_dokladov"), QStringLiteral("nazov"), QStringLiteral("jedin"))
      .Key(1, QStringLiteral("skratka"))
      .Key(2, QStringLiteral("typ"))
      .OrderBy(QStringLiteral("poradie,nazov"));
}

TLookupSource DocumentKinds(int year, int typeFrom, int typeTo) {
  return DocumentKinds().Where(
      {QStringLiteral("rok=:ROK and typ between :TYP_OD and :TYP_DO"),
       {{QStringLiteral("ROK"), year}, {QStringLiteral("TYP_OD"), typeFrom}, {QStringLiteral("TYP_DO"), typeTo}}});
}

// Only names typed in by hand remain, because rows linked to a member or a partner are left out.
TLookupSource CashCounterparties(int year) {
  return DistinctTexts(QStringLiteral("e_pokladna"), QStringLiteral("nazov_uplny"))
      .Match(TLookupMatch::Shadow)
      .Where({QStringLiteral("rok=:ROK and c_clenov is null and c_partneri is null"), {{QStringLiteral("ROK"), year}}});
}

TLookupSource PersonsWithAddress() {
  return WithKeys(Persons(), {"priezvisko", "meno", "titul", "ulica", "psc", "mesto"});
}

TLookupSource PartnersWithAddress() {
  return WithKeys(Partners(), {"nazov", "ulica", "psc", "mesto", "ico", "dic", "ic_dph"});
}

TLookupSource InvoiceItemNames() { return DistinctTexts(QStringLiteral("e_faktury_polozky"), QStringLiteral("nazov")); }

TLookupSource InvoiceItemUnits() { return DistinctTexts(QStringLiteral("e_faktury_polozky"), QStringLiteral("mj")); }

TLookupSource PaymentForms() { return DistinctTexts(QStringLiteral("e_faktury"), QStringLiteral("forma_uhrady")); }
