// Every list of the accounting registers sorts by each of its columns, both
// ways, on the database: the statement runs, and the rows come in the order
// the database gives the sorted column's values.
#include "registers/accounting/AccountingQueries.h"
#include "registers/accounting/fCDruhyDokladov.h"
#include "registers/accounting/fCPartneri.h"
#include "registers/accounting/fEFaktury.h"
#include "registers/accounting/fEFakturyPridaj.h"
#include "registers/accounting/fEPokladna.h"
#include "registers/accounting/fESaldokonto.h"
#include "registers/common/ChildGrid.h"
#include "tests/registers/accounting/AccountingTestSupport.h"
#include "tests/registers/common/ListSortCheck.h"

namespace {

// Fixture whose Fill gives each accounting list at least three rows for year 2026, with values
// that order differently column by column, so each sort direction changes the row order.
class AccountingListSortsTest : public AccountingTest {
protected:
  // Document kinds, partners, movements and issued invoices with their items,
  // their columns differing.
  void Fill() {
    AddKinds();
    // The towns order these partners differently from their names, and the names start both with
    // and without diacritics.
    AddPartner(QStringLiteral("Čierna s.r.o."), QStringLiteral("Nitra"), QStringLiteral("333"));
    AddPartner(QStringLiteral("Agro"), QStringLiteral("Žilina"), QStringLiteral("111"));
    AddPartner(QStringLiteral("Bager"), QStringLiteral("Košice"), QStringLiteral("222"));
    const struct {
      const char *druh, *datum, *popis, *nazov;
      int p1, smer;
      double suma;
    } movements[] = {
        {"PD", "2026-03-01", "Poplatok", "Novák Ján", 2, 1, 10},
        {"VD", "2026-01-15", "Nákup krmiva", "Čierny Peter", 1, -1, 25.5},
        {"PD", "2026-02-20", "Členské", "Adamec Šimon", 3, 1, 7},
    };
    for (const auto& m : movements) {
      TMovement movement;
      movement.Druh = QLatin1String(m.druh);
      movement.P1 = m.p1;
      // P1 is 2, 1, 3 and P2 becomes 2, 3, 1, so sorting by P2 orders the movements differently
      // from sorting by P1.
      movement.P2 = 4 - m.p1;
      movement.Smer = m.smer;
      // The dates are not in insertion order, so a date sort must move rows.
      movement.Datum = QDate::fromString(QLatin1String(m.datum), Qt::ISODate);
      movement.Popis = QString::fromUtf8(m.popis);
      movement.Nazov = QString::fromUtf8(m.nazov);
      movement.Suma = m.suma;
      AddMovement(movement);
    }
    // The symbols order as text 12, 30, 7 but as numbers 7, 12, 30, and one town is empty.
    const struct {
      int jedin, p1;
      const char *datum, *splatnost, *symbol, *odberatel, *mesto, *ico, *polozka;
      double cena, mnozstvo;
    } invoices[] = {
        {70, 2, "2026-03-02", "2026-03-16", "12", "Firma s.r.o.", "Košice", "444", "Povolenka", 10, 2},
        {73, 1, "2026-01-10", "2026-04-01", "7", "Čierna s.r.o.", "Nitra", "555", "Tlačivo", 5, 1},
        {76, 3, "2026-02-05", "2026-02-19", "30", "Agro", "", "111", "Odznak", 3.5, 4},
    };
    for (const auto& i : invoices) {
      // The one-letter keys name the bound parameters used by the three statements below.
      const QVariantMap values{{QStringLiteral("J"), i.jedin},
                               {QStringLiteral("P"), i.p1},
                               {QStringLiteral("D"), QDate::fromString(QLatin1String(i.datum), Qt::ISODate)},
                               {QStringLiteral("S"), QDate::fromString(QLatin1String(i.splatnost), Qt::ISODate)},
                               {QStringLiteral("V"), QLatin1String(i.symbol)},
                               {QStringLiteral("O"), QString::fromUtf8(i.odberatel)},
                               {QStringLiteral("M"), QString::fromUtf8(i.mesto)},
                               {QStringLiteral("I"), QLatin1String(i.ico)},
                               {QStringLiteral("N"), QString::fromUtf8(i.polozka)},
                               {QStringLiteral("C"), i.cena},
                               {QStringLiteral("K"), i.mnozstvo}};
      // Type 11, kind FV and year 2026 match the issued-invoice list built in the test below.
      ExecNamed("insert into e_faktury (jedin,rok,typ,druh_dokladu,p1,p2,uhradene,datum,datum_splatnosti,"
                "variabilny_symbol,odb_nazov,odb_mesto,odb_ico) values (:J,2026,11,'FV',:P,0,0,:D,:S,:V,:O,:M,:I)",
                values);
      ExecNamed("insert into e_faktury_polozky (jedin,e_faktury,nazov,mnozstvo,mj,mj_zaklad,mj_dph,sadzba_dph,dph) "
                "values (:J+1,:J,:N,:K,'ks',:C,0,0,0)",
                values);
      // Each invoice's second item goes to invoice 70, with item keys J+1 and J+2 giving 71 to 78
      // without clashes. Invoice 70 thus has four items for the dialog's item list.
      ExecNamed("insert into e_faktury_polozky (jedin,e_faktury,nazov,mnozstvo,mj,mj_zaklad,mj_dph,sadzba_dph,dph) "
                "values (:J+2,70,:N || ' II',:P,'kg',:C*:P,1,20,:P)",
                values);
    }
  }
};

TEST_F(AccountingListSortsTest, EveryListSortsByEachColumnBothWays) {
  Fill();
  // Each list is built for 2026, the year of every row Fill adds.
  TfrmCDruhyDokladov kinds(nullptr, 2026);
  ExpectEverySortRuns(*db, SortedList(QStringLiteral("TfrmCDruhyDokladov"), kinds.list));
  TfrmCPartneri partners(nullptr, 2026);
  ExpectEverySortRuns(*db, SortedList(QStringLiteral("TfrmCPartneri"), partners.list));
  TfrmEPokladna cashBook(nullptr, 2026, 1);
  ExpectEverySortRuns(*db, SortedList(QStringLiteral("TfrmEPokladna"), cashBook.list));
  TfrmEFaktury issued(nullptr, 2026, 11, 19);
  ExpectEverySortRuns(*db, SortedList(QStringLiteral("TfrmEFaktury"), issued.list));
  TfrmESaldokonto ledger(nullptr, 2026);
  ExpectEverySortRuns(*db, SortedList(QStringLiteral("TfrmESaldokonto"), ledger.list));
  // The invoice dialog's items, of the invoice it shows.
  TfrmEFakturyPridaj invoice(nullptr, 11, 19);
  // The key is set before the child list is made, so the list reads invoice 70's four items.
  invoice.Jedin = 70;
  ExpectEverySortRuns(*db,
                      SortedChildList(QStringLiteral("TfrmEFakturyPridaj"), *invoice.items->grid, InvoiceItemsList()));
  // No sort of any list raised a message.
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
}

} // namespace
