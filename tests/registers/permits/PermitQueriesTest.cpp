// The permit registers' list selects on the embedded database: each runs
// with its parameters, shows the texts of its codes and keeps to its year
// and kind.
#include "registers/permits/PermitQueries.h"
#include "registers/common/ListPattern.h"
#include "registers/permits/fEPovolenkyHost.h"
#include "tests/registers/permits/PermitPaymentsTestSupport.h"
#include "tests/support/FilledValue.h"
#include <functional>

namespace {

// Through PermitPaymentTest each test starts with the code lists laid: organisations 1 and 2,
// price items 10 to 13 of 2026, grounds 20 to 22, cash-book kinds 30 and 31, and member 40.
class PermitQueriesTest : public PermitPaymentTest<TfrmEPovolenkyJUX> {
protected:
  // The rows of a list's query as the module fills it, in `order` (after
  // the list's `grouping`, if it has one).
  QStringList Listed(const std::function<void(TListQuery&)>& select, const QString& order,
                     const QString& grouping = {}) const {
    // The select function fills a fresh query. The grouping, if any, and the order clause are then
    // appended on lines of their own. For example, with no grouping and order "1" the text becomes
    // q.Text() + "\norder by 1".
    TListQuery q;
    select(q);
    const QString tail =
        (grouping.isEmpty() ? QString() : QLatin1Char('\n') + grouping) + QStringLiteral("\norder by ") + order;
    return RowsOf(q.Text() + tail, q.Params);
  }
  // Every row of `sql` with its values bound, its columns' texts joined by "/".
  QStringList RowsOf(const QString& sql, const QVariantMap& params) const {
    // A null column turns into an empty text. That is why a missing value shows as two slashes
    // side by side, as in "62//K-2/Hruška/Nitra/".
    QStringList rows;
    // The statement owns the query and lives until the function returns, so every row is read
    // while it is still open.
    TTestStatement statement(db.get(), sql, params);
    TIBQuery& query = statement.Query();
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
      QStringList columns;
      for (const auto& field : query.Fields())
        columns.append(field->AsVariant().toString());
      rows.append(columns.join(QLatin1Char('/')));
    }
    return rows;
  }
  // The first row of `sql` for key :JEDIN, column name to value.
  QVariantMap Loaded(const QString& sql, int key) const {
    TTestStatement statement(db.get(), sql, {{QStringLiteral("JEDIN"), key}});
    TIBQuery& query = statement.Query();
    query.Open();
    QVariantMap row;
    if (!query.Eof())
      for (const auto& field : query.Fields())
        row.insert(field->FieldName().toUpper(), field->AsVariant());
    return row;
  }
  // Runs `read` in a query of its own transaction.
  template <class Read> auto InQuery(Read read) const {
    // The statement starts with no SQL. The helper that `read` calls gives the query its own text
    // and reads its result.
    TTestStatement statement(db.get(), QString());
    return read(statement.Query());
  }
  // A guest payment 50 (number 7, member 40, who gives it his name) with its permit item 60 (ground
  // 20, organisation 2, returned) and the item's cash row of kind PPD; a base
  // payment 51 with a fee item 61 and a permit item 62 not yet returned; and
  // a permit item 63 of the year before.
  void AddPaymentsWithItems() {
    Sql("insert into e_povolenky (jedin,rok,typ_povolenky,cislo,datum,titul,meno,priezvisko,c_clenov,poznamka) "
        "values (50,2026,1,7,'2026-04-01',null,null,null,40,'Doklad u pokladníka')");
    // Item 60 is the only item with a return date. This is why CountPermitReturns for 2026 reports
    // one returned permit.
    Sql("insert into e_povolenky2 (jedin,e_povolenky,rok,typ_povolenky,typ_platby,c_ceniny,cena,odvod_jux,c_zo,"
        "c_reviry_jux,platnost,doplnkovy_udaj,povolenka_vratena_dna) "
        "values (60,50,2026,1,0,12,20,5,2,20,12,'HP-1','2026-12-01')");
    // The cash row points to item 60 through e_povolenky2. Item 62 has no such row, so it loads
    // with a null DRUH_DOKLADU.
    Sql("insert into e_pokladna (jedin,rok,druh_dokladu,typ,p1,p2,smer_pohybu,popis,e_povolenky2) values "
        "(70,2026,'PPD',1,1,1,1,'HP denná nečlen',60)");
    Sql("insert into e_povolenky (jedin,rok,typ_povolenky,cislo,priezvisko) values (51,2026,0,3,'Hruška')");
    // Item 61 uses price item 10, whose typ_platby is also 2. Items 60, 62 and 63 carry typ_platby
    // 0, and only these appear among the permits to return.
    Sql("insert into e_povolenky2 (jedin,e_povolenky,rok,typ_povolenky,typ_platby,c_ceniny,cena,c_reviry_jux) "
        "values (61,51,2026,0,2,10,15,null)");
    Sql("insert into e_povolenky2 (jedin,e_povolenky,rok,typ_povolenky,typ_platby,c_ceniny,cena,c_reviry_jux,"
        "doplnkovy_udaj) values (62,51,2026,0,0,13,40,21,'K-2')");
    // Payment 52 and its item 63 belong to 2025. They count only in the 2025 return counts, yet
    // they appear in SelectPermitsToReturn, which is given no year.
    Sql("insert into e_povolenky (jedin,rok,typ_povolenky,cislo,priezvisko) values (52,2025,0,1,'Starý')");
    Sql("insert into e_povolenky2 (jedin,e_povolenky,rok,typ_povolenky,typ_platby,c_ceniny,cena) "
        "values (63,52,2025,0,0,13,40)");
  }
};

TEST_F(PermitQueriesTest, PaymentListsKeepToTheirYearAndKindAndShowTheItemsTexts) {
  // There are three headers of 2026 with kinds 0, 1 and 2, and a kind-0 header of 2025. Only the
  // kind-1 header 52 gets an item.
  Sql("insert into e_povolenky (jedin,rok,typ_povolenky,cislo,priezvisko) values (50,2026,0,1,'Novák')");
  Sql("insert into e_povolenky (jedin,rok,typ_povolenky,cislo,priezvisko) values (51,2025,0,1,'Starý')");
  Sql("insert into e_povolenky (jedin,rok,typ_povolenky,cislo,priezvisko) values (52,2026,1,1,'Kováč')");
  Sql("insert into e_povolenky (jedin,rok,typ_povolenky,cislo,priezvisko) values (53,2026,2,1,'Hosť')");
  Sql("insert into e_povolenky2 (jedin,e_povolenky,rok,typ_povolenky,typ_platby,c_ceniny,c_zo,c_reviry_jux,"
      "platnost,doplnkovy_udaj) values (60,52,2026,1,0,12,2,20,12,'HP-1')");
  // The 2026 base list keeps only payment 50: payment 51 drops out by year, and 52 and 53 drop out
  // by kind.
  EXPECT_EQ(Listed([](TListQuery& q) { SelectBasePayments(q, 2026); }, QStringLiteral("1")).size(), 1);
  // A row starting "50/1/" shows that the key and then the payment number lead the row.
  EXPECT_TRUE(Listed([](TListQuery& q) { SelectBasePayments(q, 2026); }, QStringLiteral("1"))
                  .value(0)
                  .startsWith(QStringLiteral("50/1/")));
  // The third argument chooses the guest kind. Its row ends with the item's organisation 2 as "ZO
  // Vimek", ground 20 as "Váh", a validity text and the extra value "HP-1".
  const QStringList guests = Listed([](TListQuery& q) { SelectGuestPayments(q, 2026, 1); }, QStringLiteral("1"));
  ASSERT_EQ(guests.size(), 1);
  EXPECT_TRUE(guests[0].startsWith(QStringLiteral("52/"))) << guests[0].toStdString();
  EXPECT_TRUE(guests[0].endsWith(QStringLiteral("/ZO Vimek/Váh/denná - nečlen/HP-1"))) << guests[0].toStdString();
  // A payment of the other guest register, without an item yet, is listed there alone.
  const QStringList branch = Listed([](TListQuery& q) { SelectGuestPayments(q, 2026, 2); }, QStringLiteral("1"));
  ASSERT_EQ(branch.size(), 1);
  EXPECT_TRUE(branch[0].startsWith(QStringLiteral("53/"))) << branch[0].toStdString();
}

TEST_F(PermitQueriesTest, CodeListsShowTheirCodesTextsAndAGroundsPricesByColumn) {
  // The ground 20 offers item 12 (20 EUR) as its non-member day permit.
  const QStringList grounds =
      Listed([](TListQuery& q) { SelectGrounds(q, {QStringLiteral("DENNA_CUDZI")}); }, QStringLiteral("1"));
  ASSERT_EQ(grounds.size(), 3);
  EXPECT_TRUE(grounds[0].startsWith(QStringLiteral("20/1-0100/Váh/"))) << grounds[0].toStdString();
  // Ground 20 names item 12 as DENNA_CUDZI, so that column shows item 12's price of 20.
  EXPECT_TRUE(grounds[0].endsWith(QStringLiteral("/20/1"))) << grounds[0].toStdString();
  EXPECT_TRUE(grounds[1].endsWith(QStringLiteral("//1"))) << grounds[1].toStdString(); // no such item
  // For each list, its first row by key is compared whole. For the price item list this is key,
  // name, price and levy: "10/Členský príspevok/15/3".
  const struct {
    std::function<void(TListQuery&)> select;
    QString first;
  } lists[] = {
      {SelectOrganizations, QStringLiteral("1/100/Rada JUX")},
      {SelectPriceItems, QStringLiteral("10/Členský príspevok/15/3")},
  };
  for (const auto& l : lists)
    EXPECT_EQ(Listed(l.select, QStringLiteral("1")).value(0), l.first);
  // Every other list's select runs on the schema as it stands.
  for (const auto& select : std::initializer_list<std::function<void(TListQuery&)>>{
           SelectFishSpecies, SelectFeeds, SelectPaymentSources, SelectStockMovements, SelectFeedings,
           SelectTrophyCatches})
    EXPECT_NO_THROW(Listed(select, QStringLiteral("1")));
}

TEST_F(PermitQueriesTest, PaymentDialogsLoadTheirHeaderItemAndTheCashRowsKind) {
  AddPaymentsWithItems();
  // A single row carries the header, its item and the kind of the item's cash row. The flag
  // decides whether C_CLENOV is selected.
  const QVariantMap guest = Loaded(GuestPaymentLoadSql(true), 50);
  EXPECT_EQ(guest.value(QStringLiteral("PRIEZVISKO")).toString(), QStringLiteral("Novák"));
  EXPECT_EQ(guest.value(QStringLiteral("C_CENINY")).toInt(), 12);
  EXPECT_EQ(guest.value(QStringLiteral("C_REVIRY_JUX")).toInt(), 20);
  EXPECT_EQ(guest.value(QStringLiteral("DOPLNKOVY_UDAJ")).toString(), QStringLiteral("HP-1"));
  EXPECT_EQ(guest.value(QStringLiteral("DRUH_DOKLADU")).toString(), QStringLiteral("PPD"));
  EXPECT_EQ(guest.value(QStringLiteral("C_CLENOV")).toInt(), 40);
  // The register without a member reads none.
  EXPECT_FALSE(Loaded(GuestPaymentLoadSql(false), 50).contains(QStringLiteral("C_CLENOV")));
  // Without the member, the item columns still load for the same payment.
  EXPECT_EQ(Loaded(GuestPaymentLoadSql(false), 50).value(QStringLiteral("C_CENINY")).toInt(), 12);

  // Each expected column must be present in the loaded row. A null expectation means the value
  // must be null as well, and REVIR_JEDIN and C_ZO show that code texts are loaded next to their
  // keys.
  const struct {
    QString sql;
    int key;
    QVariantMap expected;
  } loads[] = {
      {PaymentItemLoadSql(),
       60,
       {{QStringLiteral("C_CENINY"), 12}, {QStringLiteral("DRUH_DOKLADU"), QStringLiteral("PPD")}}},
      // An item without a cash row loads without a kind.
      {PaymentItemLoadSql(), 62, {{QStringLiteral("C_CENINY"), 13}, {QStringLiteral("DRUH_DOKLADU"), QVariant()}}},
      {PermitReturnLoadSql(),
       60,
       {{QStringLiteral("PRIEZVISKO"), QStringLiteral("Novák")},
        {QStringLiteral("REVIR"), QStringLiteral("Váh")},
        {QStringLiteral("REVIR_JEDIN"), 20},
        {QStringLiteral("C_ZO"), QStringLiteral("ZO Vimek")},
        {QStringLiteral("POZNAMKA"), QStringLiteral("Doklad u pokladníka")},
        {QStringLiteral("DATUM"), QDate(2026, 4, 1)},
        {QStringLiteral("POVOLENKA_VRATENA_DNA"), QDate(2026, 12, 1)}}},
      {ItemPaymentSql(), 62, {{QStringLiteral("E_POVOLENKY"), 51}}},
  };
  for (const auto& load : loads) {
    const QVariantMap row = Loaded(load.sql, load.key);
    for (auto it = load.expected.begin(); it != load.expected.end(); ++it) {
      const QVariant value = row.value(it.key());
      EXPECT_TRUE(row.contains(it.key())) << it.key().toStdString();
      // Null is tested first because a null value turns into an empty text and could otherwise
      // pass a text comparison by mistake. Dates are compared as dates, and every other value as
      // text, so numbers and strings compare alike.
      if (it.value().isNull())
        EXPECT_TRUE(value.isNull()) << it.key().toStdString();
      else if (it.value().typeId() == QMetaType::QDate)
        EXPECT_EQ(value.toDate(), it.value().toDate()) << it.key().toStdString();
      else
        EXPECT_EQ(value.toString(), it.value().toString()) << it.key().toStdString();
    }
  }
  // PaymentNumber reads the header's cislo: payment 50 gives 7 and payment 51 gives 3.
  EXPECT_EQ(InQuery([](TIBQuery& q) { return PaymentNumber(q, 50); }), 7);
  EXPECT_EQ(InQuery([](TIBQuery& q) { return PaymentNumber(q, 51); }), 3);
}

TEST_F(PermitQueriesTest, PermitsToReturnAreThePermitItemsAndTheirCountsKeepToTheYear) {
  AddPaymentsWithItems();
  // Not the fee 61: only permits come back.
  EXPECT_EQ(Listed(SelectPermitsToReturn, QStringLiteral("a.jedin")),
            QStringList({QStringLiteral("60/2026-12-01/HP-1/Novák Ján Ing., Trenčín, Hlavná 1/Váh/Doklad u pokladníka"),
                         QStringLiteral("62//K-2/Hruška/Nitra/"), QStringLiteral("63///Starý//")}));
  // In 2026 the permit items are 60 and 62, since fee 61 is left out, and only 60 is returned,
  // which gives All 2 and Returned 1. In 2025 there is item 63 alone, not returned, which gives 1
  // and 0.
  const TReturnCounts counts = InQuery([](TIBQuery& q) { return CountPermitReturns(q, 2026); });
  EXPECT_EQ(counts.All, 2);
  EXPECT_EQ(counts.Returned, 1);
  const TReturnCounts before = InQuery([](TIBQuery& q) { return CountPermitReturns(q, 2025); });
  EXPECT_EQ(before.All, 1);
  EXPECT_EQ(before.Returned, 0);

  // The grids of a payment's items and of an item's catches.
  EXPECT_EQ(RowsOf(PaymentItemsSql().join(QLatin1Char('\n')) + QStringLiteral("\norder by 1"),
                   {{QStringLiteral("JEDIN"), 51}}),
            QStringList({QStringLiteral("61/Členský príspevok/15/"), QStringLiteral("62/Povolenka kapor/40/K-2")}));
  // Catch 80 belongs to item 60 and catch 81 to item 62. The grid for item 60 therefore shows
  // catch 80 alone, with ground and species as names, then unit price, count, weight and total.
  Sql("insert into c_druhy_ryb (jedin,nazov,typ,cena) values (30,'Kapor',1,3)");
  Sql("insert into e_ulovky (jedin,e_povolenky2,rok,datum,c_reviry_jux,c_druhy_ryb,cena_mj,pocet,vaha,spolu) "
      "values (80,60,2026,'2026-06-01',20,30,3,2,4.5,13.5)");
  Sql("insert into e_ulovky (jedin,e_povolenky2,rok,datum,c_reviry_jux,c_druhy_ryb,cena_mj,pocet,vaha,spolu) "
      "values (81,62,2026,'2026-06-02',21,30,3,1,2,6)");
  EXPECT_EQ(RowsOf(ItemCatchesSql().join(QLatin1Char('\n')), {{QStringLiteral("JEDIN"), 60}}),
            QStringList(QStringLiteral("80/2026-06-01/Váh/Kapor/3/2/4.5/13.5")));
}

TEST_F(PermitQueriesTest, StockBalancesSumEachItemsMovementsAndANewMovementTakesTheYearsNextNumber) {
  const struct {
    int jedin, rok, cislo, cenina;
    double mnozstvo;
  } movements[] = {{90, 2026, 1, 12, 100}, {91, 2026, 4, 12, -30}, {92, 2026, 2, 13, 5}, {93, 2025, 9, 13, 7}};
  // Each movement copies price and levy from its price item, and its direction is -1 for a
  // negative quantity. Summed over both years, item 12 gives 100 − 30 = 70, then 70 × 20 = 1400
  // and 70 × 5 = 350. Item 13 gives 5 + 7 = 12, then 12 × 40 = 480 and 12 × 10 = 120.
  for (const auto& m : movements)
    Exec(QStringLiteral("insert into e_ceniny (jedin,rok,cislo,datum,smer_pohybu,c_ceniny,cena,odvod_jux,mnozstvo) "
                        "values (:J,:R,:C,'2026-01-10',:S,:K,(select cena from c_ceniny where jedin=:K),"
                        "(select odvod_jux from c_ceniny where jedin=:K),:M)"),
         {{QStringLiteral("J"), m.jedin},
          {QStringLiteral("R"), m.rok},
          {QStringLiteral("C"), m.cislo},
          {QStringLiteral("S"), m.mnozstvo < 0 ? -1 : 1},
          {QStringLiteral("K"), m.cenina},
          {QStringLiteral("M"), m.mnozstvo}});
  // Every year's movements: the list adds its year.
  EXPECT_EQ(
      Listed(SelectStockBalances, QStringLiteral("b.nazov"), StockBalanceGrouping()),
      QStringList({QStringLiteral("70/HP denná nečlen/12/1400/350"), QStringLiteral("12/Povolenka kapor/13/480/120")}));
  // The next number is the year's highest cislo plus one. In 2026 the numbers are 1, 4 and 2,
  // which gives 5. In 2025 the number 9 gives 10. The year 2024 has no movements and starts at 1.
  const struct {
    int rok;
    int next;
  } numbers[] = {{2026, 5}, {2025, 10}, {2024, 1}};
  for (const auto& n : numbers)
    EXPECT_EQ(RowsOf(NextStockMovementNumberSql(), {{QStringLiteral("ROK"), n.rok}}),
              QStringList(QString::number(n.next)))
        << n.rok;
}

TEST_F(PermitQueriesTest, StockingPurchasesListTheirSpeciesAndReleasesAreValuedAtTheGivenPrice) {
  Sql("insert into c_druhy_ryb (jedin,nazov,typ,cena) values (30,'Kapor',1,3)");
  Sql("insert into c_zdroje_uhrad (jedin,nazov,do_vykazu_rady) values (1,'Rada',1)");
  Sql("insert into e_zarybnovanie_zdroj (jedin,rok,datum,c_druhy_ryb,velkost,cena_mj,mnozstvo,mj,c_zdroje_uhrad,"
      "c_reviry_jux,preberanie_zabezpecene) values (95,2026,'2026-03-01',30,'K2',2,100,'ks',1,22,1)");
  Sql("insert into e_zarybnovanie_revir (jedin,e_zarybnovanie_zdroj,datum,c_reviry_jux,mnozstvo) "
      "values (96,95,'2026-04-01',20,60)");
  Sql("insert into e_zarybnovanie_revir (jedin,e_zarybnovanie_zdroj,datum,c_reviry_jux,mnozstvo) "
      "values (97,95,'2026-04-02',21,40)");
  // The purchase row shows its species as a name and its ground as a key. Releases are valued at
  // the bound price of 2.5, not the stored 2: 60 × 2.5 = 150 and 40 × 2.5 = 100. The value comes
  // first, then the release key, the purchase key, the date, the quantity and the ground name.
  EXPECT_EQ(Listed(SelectStockingPurchases, QStringLiteral("1")),
            QStringList(QStringLiteral("95/2026-03-01/K2/100/ks/0/Kapor/22")));
  // The price as the dialog shows it, not as stored.
  EXPECT_EQ(RowsOf(StockingReleasesSql().join(QLatin1Char('\n')) + QStringLiteral("\norder by a.jedin"),
                   {{QStringLiteral("JEDIN"), 95}, {QStringLiteral("CENA"), 2.5}}),
            QStringList({QStringLiteral("150/96/2026-04-01/60/Váh"), QStringLiteral("100/97/2026-04-02/40/Nitra")}));
}

// The lists' filters, as the filter panels hand them over: each value keeps
// its own rows, texts are bound whole (diacritics and an apostrophe
// included), a reversed range is read the right way round and values not
// given filter nothing.
TEST_F(PermitQueriesTest, GroundsByOrganisationAndTypes) {
  // Only ground 20 gets water type 1, and grounds 21 and 22 get ground type 2. Grounds 20 and 21
  // belong to organisation 1 and ground 22 to organisation 2.
  Sql("update c_reviry_jux set typ_vody=1 where jedin=20");
  Sql("update c_reviry_jux set typ_revira=2 where jedin in (21,22)");
  // The filter's three values, as the case names give them, are organisation, water type and
  // ground type. Given values combine: organisation 2 together with ground type 2 keeps only
  // ground 22.
  const struct {
    const char* what;
    TGroundFilter filter;
    QVariantList keys;
  } cases[] = {
      {"nothing given", {}, {20, 21, 22}},
      {"organisation", {1, {}, {}}, {20, 21}},
      {"water type", {{}, 1, {}}, {20}},
      {"ground type", {{}, {}, 2}, {21, 22}},
      {"organisation and ground type", {2, {}, 2}, {22}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Filtered([](TListQuery& q) { SelectGrounds(q, {}); }, [&](TListQuery& q) { FilterGrounds(q, c.filter); }),
              c.keys)
        << c.what;
}

TEST_F(PermitQueriesTest, StockMovementsAndBalancesByDateNumberDirectionCounterpartyAndItem) {
  const struct {
    int jedin, cislo;
    QDate datum;
    int smer, cenina;
    double mnozstvo;
    const char* nazov;
  } movements[] = {
      {90, 1, {2026, 1, 10}, 1, 12, 100, "Slovenský rybársky zväz"},
      {91, 4, {2026, 3, 5}, -1, 12, -30, "O'Brien Šimon"},
      {92, 2, {2026, 6, 1}, 1, 13, 5, "Slovenský rybársky zväz"},
  };
  // The counterparty is bound as a parameter, so the apostrophe in "O'Brien" needs no quoting in
  // the SQL text.
  for (const auto& m : movements)
    Exec(QStringLiteral("insert into e_ceniny (jedin,rok,cislo,datum,smer_pohybu,c_ceniny,cena,odvod_jux,mnozstvo,"
                        "nazov_uplny) values (:J,2026,:C,:D,:S,:K,(select cena from c_ceniny where jedin=:K),"
                        "(select odvod_jux from c_ceniny where jedin=:K),:M,:N)"),
         {{QStringLiteral("J"), m.jedin},
          {QStringLiteral("C"), m.cislo},
          {QStringLiteral("D"), m.datum},
          {QStringLiteral("S"), m.smer},
          {QStringLiteral("K"), m.cenina},
          {QStringLiteral("M"), m.mnozstvo},
          {QStringLiteral("N"), QString::fromUtf8(m.nazov)}});
  const auto only = Filled<TStockMovementFilter>;
  const struct {
    const char* what;
    TStockMovementFilter filter;
    QVariantList keys;
  } cases[] = {
      {"nothing given", {}, {90, 91, 92}},
      {"dates, reversed",
       only([](TStockMovementFilter& f) {
         // The range is given reversed, from June 1 back to March 5, and still keeps 91 (March 5)
         // and 92 (June 1). Both ends are included.
         f.Date = {QDate(2026, 6, 1), QDate(2026, 3, 5)};
       }),
       {91, 92}},
      {"until a date", only([](TStockMovementFilter& f) { f.Date.To = QDate(2026, 3, 4); }), {90}},
      {"numbers",
       only([](TStockMovementFilter& f) {
         // Numbers 2 to 4 keep 92 (number 2) and 91 (number 4), so both ends are included.
         // Movement 90, number 1, is left out.
         f.Number = {2, 4};
       }),
       {91, 92}},
      {"from a number", only([](TStockMovementFilter& f) { f.Number.From = 3; }), {91}},
      {"direction", only([](TStockMovementFilter& f) { f.Direction = -1; }), {91}},
      {"counterparty with an apostrophe",
       only([](TStockMovementFilter& f) { f.Counterparty = QStringLiteral("O'Brien Šimon"); }),
       {91}},
      {"counterparty with diacritics",
       only([](TStockMovementFilter& f) { f.Counterparty = QStringLiteral("Slovenský rybársky zväz"); }),
       {90, 92}},
      {"price item", only([](TStockMovementFilter& f) { f.PriceItem = 12; }), {90, 91}},
      {"dates and numbers together",
       only([](TStockMovementFilter& f) {
         // The date from February 1 leaves 91 and 92. The number up to 2 then leaves 92 alone,
         // since 91 has number 4.
         f.Date.From = QDate(2026, 2, 1);
         f.Number.To = 2;
       }),
       {92}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Filtered(SelectStockMovements, [&](TListQuery& q) { FilterStockMovements(q, c.filter); }), c.keys)
        << c.what;

  // The balances sum only the movements of the dates asked for.
  const auto balances = [&](const TDateRange& dates) {
    // This is built like Listed, but the date filter is applied between the select and the
    // grouping.
    TListQuery q;
    SelectStockBalances(q);
    FilterStockBalances(q, dates);
    return RowsOf(q.Text() + QLatin1Char('\n') + StockBalanceGrouping() + QStringLiteral("\norder by b.nazov"),
                  q.Params);
  };
  // With no dates, item 12 sums 100 − 30 = 70, which gives 1400 and 350. Item 13 has only its 2026
  // movement of 5 here, which gives 5 × 40 = 200 and 5 × 10 = 50.
  EXPECT_EQ(balances({}), QStringList({QStringLiteral("70/HP denná nečlen/12/1400/350"),
                                       QStringLiteral("5/Povolenka kapor/13/200/50")}));
  // The reversed range from February 1 to December 31 drops movement 90 of January 10. Item 12 is
  // left with −30, which gives −30 × 20 = −600 and −30 × 5 = −150.
  EXPECT_EQ(
      balances({QDate(2026, 12, 31), QDate(2026, 2, 1)}),
      QStringList({QStringLiteral("-30/HP denná nečlen/12/-600/-150"), QStringLiteral("5/Povolenka kapor/13/200/50")}));
  // Up to January 31 only movement 90 remains: 100 × 20 = 2000 and 100 × 5 = 500. Item 13 then has
  // no movement and shows no row at all.
  EXPECT_EQ(balances({std::nullopt, QDate(2026, 1, 31)}),
            QStringList(QStringLiteral("100/HP denná nečlen/12/2000/500")));
}

TEST_F(PermitQueriesTest, BasePaymentsAndPermitsToReturnByDateNumberAndHolder) {
  AddPaymentsWithItems();
  // The doubled quote in the SQL literal stores the surname as D'Amato.
  Sql("insert into e_povolenky (jedin,rok,typ_povolenky,cislo,datum,priezvisko,meno) "
      "values (53,2026,0,9,'2026-05-20','D''Amato','Ľudo')");
  Sql("insert into e_povolenky2 (jedin,e_povolenky,rok,typ_povolenky,typ_platby,c_ceniny,cena) "
      "values (64,53,2026,0,0,13,40)");
  // Payment 51 gets a date and member 40, so the date, number and member filters each have
  // something to tell apart. The 2026 base payments are 51 (number 3, February 1) and 53 (number
  // 9, May 20).
  Sql("update e_povolenky set datum='2026-02-01', c_clenov=40 where jedin=51");
  const auto only = Filled<TBasePaymentFilter>;
  const struct {
    const char* what;
    TBasePaymentFilter filter;
    QVariantList keys;
  } payments[] = {
      {"nothing given", {}, {51, 53}},
      {"dates, reversed",
       only([](TBasePaymentFilter& f) {
         f.Date = {QDate(2026, 6, 1), QDate(2026, 3, 1)};
       }),
       {53}},
      {"numbers",
       only([](TBasePaymentFilter& f) {
         f.Number = {1, 5};
       }),
       {51}},
      {"until a number", only([](TBasePaymentFilter& f) { f.Number.To = 9; }), {51, 53}},
      {"member", only([](TBasePaymentFilter& f) { f.Member = 40; }), {51}},
  };
  for (const auto& c : payments)
    EXPECT_EQ(Filtered([](TListQuery& q) { SelectBasePayments(q, 2026); },
                       [&](TListQuery& q) { FilterBasePayments(q, c.filter); }),
              c.keys)
        << c.what;

  // The holder filter is given the row's own nazov_uplny, which is first asserted to hold the
  // surname followed by the first name.
  const QString damato =
      Column(QStringLiteral("select nazov_uplny from e_povolenky where jedin=53")).value(0).toString();
  ASSERT_TRUE(damato.contains(QStringLiteral("D'Amato Ľudo"))) << damato.toStdString();
  // With no filter, the permit items of every year come back, including 63 of 2025. Member 40
  // holds payment 50 through its header and payment 51 through the update above, which gives items
  // 60 and 62.
  const struct {
    const char* what;
    TPermitReturnFilter filter;
    QVariantList keys;
  } returns[] = {
      {"nothing given", {}, {60, 62, 63, 64}},
      {"the member holding the payment", {40, {}}, {60, 62}},
      {"a holder with an apostrophe and diacritics", {{}, damato}, {64}},
  };
  for (const auto& c : returns)
    EXPECT_EQ(Filtered(SelectPermitsToReturn, [&](TListQuery& q) { FilterPermitsToReturn(q, c.filter); }), c.keys)
        << c.what;
}

} // namespace
