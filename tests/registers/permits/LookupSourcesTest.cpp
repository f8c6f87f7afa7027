// Every lookup the registers state runs on the program's own schema: each of
// its statements names columns and tables that exist.
#include "db/IBDatabase.h"
#include "db/LookupReader.h"
#include "registers/accounting/AccountingLookups.h"
#include "registers/common/Lookups.h"
#include "registers/members/MemberLookups.h"
#include "registers/permits/PermitLookups.h"
#include "schema/UpgradePackage.h"
#include "tests/support/FreshDatabase.h"
#include <gtest/gtest.h>

namespace {

// A new database built by the upgrade, so each statement is checked against the schema the program
// creates.
TEST(RegisterLookups, EveryStatementOfEveryLookupRunsOnTheSchema) {
  FreshDatabase database(&CreateUpgradedDatabase);
  const std::unique_ptr<TIBDatabase> connection = database.Connect();
  TLookupReader reader;
  reader.SetDatabase(connection.get());
  const struct {
    const char* name;
    TLookupSource source;
  } lookups[] = {
      {"DistinctTexts", DistinctTexts(QStringLiteral("e_posta"), QStringLiteral("pridelene_komu"))},
      {"Options", Options(QStringLiteral("typ_vody"), QStringLiteral("poradie"))},
      {"Grounds of a year", OfYear(Grounds(), 2026)},
      {"Organisations", Organisations()},
      {"PriceItems", PriceItems()},
      {"WithPersonKeys", WithPersonKeys(Persons())},
      {"Partners", Partners()},
      {"MemberGroups", MemberGroups()},
      {"GuardsWithBadges", GuardsWithBadges(true)},
      {"GuardsOfInspection", GuardsOfInspection(1)},
      {"WorkDutyTypes", WorkDutyTypes(2026)},
      {"OtherOffenders", OtherOffenders()},
      {"MailContacts", MailContacts(2026)},
      {"DocumentKinds", DocumentKinds(2026, 1, 2)},
      {"CashCounterparties", CashCounterparties(2026)},
      {"PersonsWithAddress", PersonsWithAddress()},
      {"PartnersWithAddress", PartnersWithAddress()},
      {"Valuables", Valuables(2026)},
      {"SoldItems", SoldItems()},
      {"ValuableContacts", ValuableContacts(2026)},
      {"OtherPermitHolders", OtherPermitHolders()},
      {"Species caught", Species(TSpeciesKind::Caught)},
      {"Species stocked", Species(TSpeciesKind::Stocked)},
      {"ValidityOptions", ValidityOptions("2,3,12,13")},
      {"GuestGrounds", GuestGrounds(1, 2026)},
      {"GroundsOf", GroundsOf(1, 2026)},
      {"OrganisationsWithName", OrganisationsWithName()},
      {"Feeds", Feeds()},
      {"PaymentSources", PaymentSources()},
      {"PermitHolders", PermitHolders()},
      {"InvoiceItemNames", InvoiceItemNames()},
      {"InvoiceItemUnits", InvoiceItemUnits()},
      {"PaymentForms", PaymentForms()},
      {"CatchMethods", CatchMethods()},
      {"FeedingUnits", FeedingUnits()},
      {"StockingUnits", StockingUnits()},
      {"SpeciesGroups", SpeciesGroups()},
      {"MailAssignees", MailAssignees()},
      {"EntrustedItemNames", EntrustedItemNames()},
      {"WorkDutyDescriptions", WorkDutyDescriptions()},
      {"AwardNames", AwardNames()},
      {"InspectionOffences", InspectionOffences()},
      {"OffenceTexts", OffenceTexts()},
      {"MemberTexts", MemberTexts(QStringLiteral("povolanie"))},
  };
  // A typed filter with non-ASCII letters.
  const QString typed = QStringLiteral("Ľa");
  for (const auto& lookup : lookups) {
    const TLookupSource& s = lookup.source;
    // Builds each kind of statement a lookup offers: completion, the list unfiltered, with the
    // typed text and with a "*a*b" pattern, an equality match, a read by keys, the first row and
    // any row.
    for (const TLookupStatement& statement :
         {s.Completion(typed), s.List(QString()), s.List(typed), s.List(QStringLiteral("*a*b")), s.Equal(typed),
          s.ByKeys({0}, {1}, false), s.First(), s.AnyRow()}) {
      // A failure names the lookup and prints the statement that threw.
      EXPECT_NO_THROW(reader.Read(statement)) << lookup.name << ":\n" << statement.Sql.toStdString();
    }
  }
}

} // namespace
