// Every list of the permit registers sorts by each of its columns, both
// ways, on the database: the statement runs, and the rows come in the order
// the database gives the sorted column's values.
#include "registers/common/ChildGrid.h"
#include "registers/permits/PermitQueries.h"
#include "registers/permits/fCCeniny.h"
#include "registers/permits/fCDruhyRyb.h"
#include "registers/permits/fCKrmiv.h"
#include "registers/permits/fCReviryJUX.h"
#include "registers/permits/fCZO.h"
#include "registers/permits/fCZdrojeUhrad.h"
#include "registers/permits/fECeniny.h"
#include "registers/permits/fEKrmenia.h"
#include "registers/permits/fEPovolenky.h"
#include "registers/permits/fEPovolenkyHost.h"
#include "registers/permits/fEPovolenkyPridaj.h"
#include "registers/permits/fEPovolenkyVratenie.h"
#include "registers/permits/fEPovolenkyVrateniePridaj.h"
#include "registers/permits/fEUlovkyKapitalne.h"
#include "registers/permits/fEZarybnovanieZdroj.h"
#include "registers/permits/fEZarybnovanieZdrojPridaj.h"
#include "registers/permits/fPCeninyZostatky.h"
#include "tests/registers/common/ListSortCheck.h"
#include "tests/registers/permits/PermitPaymentsTestSupport.h"

namespace {

// Reuses the payment fixture's organisations, price items, grounds and member. Fill adds rows
// whose columns sort in different orders.
class PermitListSortsTest : public PermitPaymentTest<TfrmEPovolenkyJUX> {
protected:
  // Beside the fixture's organisations, price items, grounds and member: a
  // few rows in every register, their columns differing.
  void Fill() {
    // The three species differ in every column. The order by name, short name, kind or price is
    // not the order by key.
    Sql("insert into c_druhy_ryb (jedin,nazov,skratka,druh,typ,cena) values (30,'Kapor',' K','kapor',1,3)");
    Sql("insert into c_druhy_ryb (jedin,nazov,skratka,druh,typ,cena) values (31,'Šťuka','Š','šťuka',2,4)");
    Sql("insert into c_druhy_ryb (jedin,nazov,skratka,druh,typ,cena) values (32,'Amur','A','amur',1,2.5)");
    // For grounds 20, 21 and 22, the water types become 1, 2 and 3, and the ground types become 1,
    // 2 and 1. For example, 21 gives typ_vody 2 and mod(21,2)+1 = 2.
    Sql("update c_reviry_jux set typ_vody=jedin-19,typ_revira=mod(jedin,2)+1");
    Sql("insert into c_krmiv (jedin,rok,nazov) values (1,2026,'Kukurica')");
    Sql("insert into c_krmiv (jedin,rok,nazov) values (2,2026,'Šrot')");
    Sql("insert into c_krmiv (jedin,rok,nazov) values (3,2026,'Granule')");
    Sql("insert into c_zdroje_uhrad (jedin,nazov,do_vykazu_rady) values (1,'Rada',1)");
    Sql("insert into c_zdroje_uhrad (jedin,nazov,do_vykazu_rady) values (2,'Vlastné zdroje',0)");
    Sql("insert into c_zdroje_uhrad (jedin,nazov,do_vykazu_rady) values (3,'Dotácia',1)");
    // Three stock movements whose numbers, dates and names sort differently. The issue has
    // direction -1 and amount -4.
    Sql("insert into e_ceniny (jedin,rok,cislo,datum,smer_pohybu,c_ceniny,cena,odvod_jux,mnozstvo,nazov_uplny) "
        "values (1,2026,3,'2026-01-10',1,12,20,5,10,'Novák')");
    Sql("insert into e_ceniny (jedin,rok,cislo,datum,smer_pohybu,c_ceniny,cena,odvod_jux,mnozstvo,nazov_uplny) "
        "values (2,2026,1,'2026-03-02',-1,12,20,5,-4,'Čierny')");
    Sql("insert into e_ceniny (jedin,rok,cislo,datum,smer_pohybu,c_ceniny,cena,odvod_jux,mnozstvo,nazov_uplny) "
        "values (3,2026,2,'2026-02-20',1,13,40,10,6,'Adamec')");
    // Feedings on the three grounds, with dates, amounts and units out of key order.
    Sql("insert into e_krmenia (jedin,rok,datum,c_reviry_jux,c_krmiv,jc,mnozstvo,mj,spolu) "
        "values (1,2026,'2026-05-01',20,1,4,12.5,'kg',50)");
    Sql("insert into e_krmenia (jedin,rok,datum,c_reviry_jux,c_krmiv,jc,mnozstvo,mj,spolu) "
        "values (2,2026,'2026-04-01',22,2,2,30,'t',60)");
    Sql("insert into e_krmenia (jedin,rok,datum,c_reviry_jux,c_krmiv,jc,mnozstvo,mj,spolu) "
        "values (3,2026,'2026-06-01',21,3,7,2,'q',14)");
    // Base payments (kind 0) and guest payments of the union (kind 1), each
    // with its permit item; the items are the permits to be returned.
    const struct {
      // Key, payment kind and number. The price-list item, price and ground fill the item row.
      // udaj is the permit's extra text, and vratena is the return date, null where not returned.
      int jedin, typ, cislo;
      const char *datum, *priezvisko;
      int ceniny;
      double cena;
      int revir;
      const char *udaj, *vratena;
    } payments[] = {
        {50, 0, 3, "2026-02-01", "Hruška", 13, 40, 21, "K-2", nullptr},
        {51, 0, 1, "2026-03-15", "Čapek", 13, 45, 20, "K-1", "2026-12-01"},
        {52, 0, 2, "2026-01-20", "Bednár", 13, 35, 22, "K-3", "2026-11-15"},
        {53, 1, 1, "2026-05-05", "Šulc", 12, 20, 22, "HP-2", nullptr},
        {54, 1, 2, "2026-04-04", "Adam", 12, 25, 20, "HP-1", "2026-10-01"},
    };
    // Each payment gets one item keyed 100 above it, so the items are 150 to 154. The organisation
    // and validity alternate with the number's parity: number 3 gives mod(3,2)+1 = 2. A missing
    // return date is bound as a null of date type.
    for (const auto& p : payments) {
      const QVariantMap values{
          {QStringLiteral("J"), p.jedin},
          {QStringLiteral("T"), p.typ},
          {QStringLiteral("C"), p.cislo},
          {QStringLiteral("D"), QDate::fromString(QLatin1String(p.datum), Qt::ISODate)},
          {QStringLiteral("P"), QString::fromUtf8(p.priezvisko)},
          {QStringLiteral("K"), p.ceniny},
          {QStringLiteral("S"), p.cena},
          {QStringLiteral("R"), p.revir},
          {QStringLiteral("U"), QLatin1String(p.udaj)},
          {QStringLiteral("V"), p.vratena ? QVariant(QDate::fromString(QLatin1String(p.vratena), Qt::ISODate))
                                          : QVariant(QMetaType(QMetaType::QDate))}};
      ExecNamed("insert into e_povolenky (jedin,rok,typ_povolenky,cislo,datum,priezvisko,meno) "
                "values (:J,2026,:T,:C,:D,:P,'Ján')",
                values);
      ExecNamed("insert into e_povolenky2 (jedin,e_povolenky,rok,typ_povolenky,typ_platby,c_ceniny,cena,odvod_jux,"
                "c_zo,c_reviry_jux,platnost,doplnkovy_udaj,povolenka_vratena_dna) "
                "values (:J+100,:J,2026,:T,0,:K,:S,5,mod(:C,2)+1,:R,mod(:C,2)+1,:U,:V)",
                values);
    }
    // All three catch lines belong to item 150, payment 50's permit. P serves as both unit price
    // and count, so the total is P×W: 3 × 4.5 = 13.5.
    for (const auto& [jedin, datum, revir, ryba, pocet, vaha] :
         {std::tuple{80, "2026-06-01", 20, 30, 3, 4.5}, std::tuple{81, "2026-05-02", 21, 31, 1, 7.25},
          std::tuple{82, "2026-07-12", 22, 32, 2, 1.5}})
      ExecNamed("insert into e_ulovky (jedin,e_povolenky2,rok,datum,c_reviry_jux,c_druhy_ryb,cena_mj,pocet,vaha,spolu) "
                "values (:J,150,2026,:D,:R,:F,:P,:P,:W,:P*:W)",
                {{QStringLiteral("J"), jedin},
                 {QStringLiteral("D"), QDate::fromString(QLatin1String(datum), Qt::ISODate)},
                 {QStringLiteral("R"), revir},
                 {QStringLiteral("F"), ryba},
                 {QStringLiteral("P"), pocet},
                 {QStringLiteral("W"), vaha}});
    Sql("insert into e_ulovky_kapitalne (jedin,rok,datum,c_reviry_jux,priezvisko,meno,c_druhy_ryb,vaha,dlzka) "
        "values (1,2026,'2026-05-01',20,'Šimko','Ján',30,12.4,90)");
    Sql("insert into e_ulovky_kapitalne (jedin,rok,datum,c_reviry_jux,priezvisko,meno,c_druhy_ryb,vaha,dlzka) "
        "values (2,2026,'2026-03-11',22,'Ábel','Peter',31,8.1,104)");
    Sql("insert into e_ulovky_kapitalne (jedin,rok,datum,c_reviry_jux,priezvisko,meno,c_druhy_ryb,vaha,dlzka) "
        "values (3,2026,'2026-08-30',21,'Cibuľa','Jozef',32,15,85)");
    // Stocking sources 95, 98 and 99; only 98 names a ground.
    Sql("insert into e_zarybnovanie_zdroj (jedin,rok,datum,c_druhy_ryb,velkost,cena_mj,mnozstvo,mj,c_zdroje_uhrad,"
        "preberanie_zabezpecene) values (95,2026,'2026-03-01',30,'K2',2,100,'ks',1,1)");
    Sql("insert into e_zarybnovanie_zdroj (jedin,rok,datum,c_druhy_ryb,velkost,cena_mj,mnozstvo,mj,c_zdroje_uhrad,"
        "c_reviry_jux,preberanie_zabezpecene) values (98,2026,'2026-10-01',31,'S1',4,7,'kg',2,20,1)");
    Sql("insert into e_zarybnovanie_zdroj (jedin,rok,datum,c_druhy_ryb,velkost,cena_mj,mnozstvo,mj,c_zdroje_uhrad,"
        "preberanie_zabezpecene) values (99,2026,'2026-01-15',32,'A1',1,40,'kg',3,1)");
    // Three releases, 94, 96 and 97, all of source 95, with dates out of key order.
    Sql("insert into e_zarybnovanie_revir (jedin,e_zarybnovanie_zdroj,datum,c_reviry_jux,mnozstvo) "
        "values (96,95,'2026-04-01',20,60)");
    Sql("insert into e_zarybnovanie_revir (jedin,e_zarybnovanie_zdroj,datum,c_reviry_jux,mnozstvo) "
        "values (97,95,'2026-03-02',22,25)");
    Sql("insert into e_zarybnovanie_revir (jedin,e_zarybnovanie_zdroj,datum,c_reviry_jux,mnozstvo) "
        "values (94,95,'2026-04-20',21,15)");
  }

  // Builds the list form for 2026 and checks every sort its list offers. The name labels failures.
  template <class Form> void ExpectSorts(const char* name) {
    Form list(nullptr, 2026);
    ExpectEverySortRuns(*db, SortedList(QString::fromLatin1(name), list.list));
  }
};

TEST_F(PermitListSortsTest, EveryListSortsByEachColumnBothWays) {
  Fill();
  ExpectSorts<TfrmCCeniny>("TfrmCCeniny");
  ExpectSorts<TfrmCDruhyRyb>("TfrmCDruhyRyb");
  ExpectSorts<TfrmCKrmiv>("TfrmCKrmiv");
  ExpectSorts<TfrmCReviryJUX>("TfrmCReviryJUX");
  ExpectSorts<TfrmCZO>("TfrmCZO");
  ExpectSorts<TfrmCZdrojeUhrad>("TfrmCZdrojeUhrad");
  ExpectSorts<TfrmECeniny>("TfrmECeniny");
  ExpectSorts<TfrmEKrmenia>("TfrmEKrmenia");
  ExpectSorts<TfrmEPovolenky>("TfrmEPovolenky");
  ExpectSorts<TfrmEPovolenkyJUX>("TfrmEPovolenkyJUX");
  ExpectSorts<TfrmEPovolenkyZO>("TfrmEPovolenkyZO");
  ExpectSorts<TfrmEPovolenkyVratenie>("TfrmEPovolenkyVratenie");
  ExpectSorts<TfrmEUlovkyKapitalne>("TfrmEUlovkyKapitalne");
  ExpectSorts<TfrmEZarybnovanieZdroj>("TfrmEZarybnovanieZdroj");
  ExpectSorts<TfrmPCeninyZostatky>("TfrmPCeninyZostatky");
  // The child lists of the payment, return and stocking dialogs, of the row each shows.
  TfrmEPovolenkyPridaj payment;
  // Only the key is set, without opening the dialog, so the child list reads payment 50's items.
  payment.Jedin = 50;
  ExpectEverySortRuns(
      *db, SortedChildList(QStringLiteral("TfrmEPovolenkyPridaj"), *payment.items->grid, PaymentItemsList()));
  TfrmEPovolenkyVrateniePridaj permitReturn;
  // Item 150 holds the three catch lines inserted by Fill.
  permitReturn.Jedin = 150;
  ExpectEverySortRuns(*db, SortedChildList(QStringLiteral("TfrmEPovolenkyVrateniePridaj"), *permitReturn.ulovky->grid,
                                           ItemCatchesList()));
  TfrmEZarybnovanieZdrojPridaj stocking;
  // Source 95 holds releases 94, 96 and 97.
  stocking.Jedin = 95;
  ExpectEverySortRuns(*db, SortedChildList(QStringLiteral("TfrmEZarybnovanieZdrojPridaj"), *stocking.releases->grid,
                                           StockingReleasesList()));
  // Fails with the messages shown while any sort ran.
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
}

} // namespace
