/*
 * Builds the SQL of the permit registers: each Select function adds a list's columns and joins to
 * a TListQuery, each Filter function turns a typed filter into conditions through WhereEquals and
 * WhereInRange, and each …List function wraps a select in a TListStatement with its key column, an
 * optional year column and a sort map. The child grids' and dialogs' statements are plain texts
 * with :JEDIN and other named values. PaymentNumber and CountPermitReturns run their own
 * statements in the caller's TIBQuery. Several sort maps name select columns by position, so a
 * select's column order and its list's sort map must change together.
 */
#include "registers/permits/PermitQueries.h"
#include "db/IBQuery.h"
#include "registers/common/AmountSql.h"

// The decimals of the dialogs' edits: a price and a quantity of a stock
// movement two each, a stocking purchase's price three and its quantities two.
QString StockMovementValueSql(const QString& amount, const QString& quantity) {
  return LineAmountSql(amount, 2, quantity, 2);
}

// StockingReleasesSql uses this, with the price as a bound value rather than a column.
QString StockingValueSql(const QString& price, const QString& quantity) { return LineAmountSql(price, 3, quantity, 2); }

void SelectPriceItems(TListQuery& q) {
  q.Add(QStringLiteral("select a.jedin,a.nazov,a.cena,a.odvod_jux from C_ceniny a"));
}

void SelectFishSpecies(TListQuery& q) {
  // The kind's text comes from the shared ponuky table, picked by zaradenie; the left join keeps a
  // species whose typ has no entry there, with TYP null.
  q.Add(QStringLiteral("select a.jedin,a.nazov,b.text as typ,a.cena,a.skratka"));
  q.Add(QStringLiteral("from C_druhy_ryb a"));
  q.Add(QStringLiteral("left join ponuky b on b.cislo=a.typ and b.zaradenie='typ_ryby'"));
}

void SelectFeeds(TListQuery& q) { q.Add(QStringLiteral("select a.jedin,a.nazov\nfrom c_krmiv a")); }

void SelectGrounds(TListQuery& q, const QStringList& priceColumns) {
  q.Add(QStringLiteral("select a.jedin,a.cislo,a.nazov_uplny,b.text as typ_vody,c.text as typ_revira,"));
  // Each price column becomes a correlated subquery over c_ceniny and is pasted lower-cased into
  // the text, both as a column of a and as the alias, so it must be a real column name and is
  // never bound as a value. For {"CENA_A"} this adds "(select cena from c_ceniny where
  // jedin=a.cena_a) as cena_a,".
  for (const QString& price : priceColumns)
    q.Add(QStringLiteral("(select cena from c_ceniny where jedin=a.%1) as %1,").arg(price.toLower()));
  // c_zo closes the column list, so every subquery line can end in a comma; with no price columns
  // the list goes straight from typ_revira to c_zo.
  q.Add(QStringLiteral("c_zo from C_reviry_jux a"));
  // The two ponuky lookups need separate aliases b and c, each restricted by its own zaradenie.
  q.Add(QStringLiteral("left join ponuky b on b.cislo=a.typ_vody and b.zaradenie='typ_vody'"));
  q.Add(QStringLiteral("left join ponuky c on c.cislo=a.typ_revira and c.zaradenie='typ_revira'"));
}

void FilterGrounds(TListQuery& q, const TGroundFilter& filter) {
  // Each condition gets its own parameter name, and the names differ across the calls of one
  // filter.
  WhereEquals(q, QStringLiteral("a.c_zo"), QStringLiteral("C_ZO"), filter.Organization);
  WhereEquals(q, QStringLiteral("a.typ_vody"), QStringLiteral("TYP_VODY"), filter.WaterType);
  WhereEquals(q, QStringLiteral("a.typ_revira"), QStringLiteral("TYP_REVIRA"), filter.GroundType);
}

void SelectOrganizations(TListQuery& q) { q.Add(QStringLiteral("select a.jedin,a.cislo,a.nazov from C_zo a")); }

void SelectPaymentSources(TListQuery& q) {
  q.Add(QStringLiteral("select a.jedin,b.text do_vykazu_rady,a.nazov"));
  q.Add(QStringLiteral("from c_zdroje_uhrad a"));
  q.Add(QStringLiteral("left join ponuky b on b.cislo=a.do_vykazu_rady and b.zaradenie='logika'"));
}

void SelectStockMovements(TListQuery& q) {
  // The two computed values come first, as columns 1 and 2. StockMovementsList sorts CENA and
  // ODVOD_JUX by those positions, so moving them changes what those sorts order by.
  q.Add(QStringLiteral("select %1 as cena,%2 as odvod_jux,")
            .arg(StockMovementValueSql(QStringLiteral("a.cena"), QStringLiteral("a.mnozstvo")),
                 StockMovementValueSql(QStringLiteral("a.odvod_jux"), QStringLiteral("a.mnozstvo"))));
  // PARTNER is the movement's own display name, the same column that FilterStockMovements matches
  // as Counterparty and that the sort map uses.
  q.Add(QStringLiteral("A.NAZOV_UPLNY AS PARTNER,"));
  q.Add(QStringLiteral("a.jedin,a.cislo,a.datum,a.mnozstvo,c.nazov"));
  q.Add(QStringLiteral("from e_ceniny a"));
  q.Add(QStringLiteral("left join C_ceniny c on c.jedin=a.c_ceniny"));
}

void FilterStockMovements(TListQuery& q, const TStockMovementFilter& filter) {
  WhereInRange(q, QStringLiteral("a.datum"), QStringLiteral("DATUM"), filter.Date);
  WhereInRange(q, QStringLiteral("a.cislo"), QStringLiteral("CISLO"), filter.Number);
  WhereEquals(q, QStringLiteral("a.smer_pohybu"), QStringLiteral("SMER_POHYBU"), filter.Direction);
  WhereEquals(q, QStringLiteral("a.nazov_uplny"), QStringLiteral("NAZOV_UPLNY"), filter.Counterparty);
  WhereEquals(q, QStringLiteral("a.c_ceniny"), QStringLiteral("C_CENINY"), filter.PriceItem);
}

void SelectFeedings(TListQuery& q) {
  q.Add(QStringLiteral("SELECT A.JEDIN,A.DATUM,B.NAZOV_UPLNY,C.NAZOV,A.JC,"));
  q.Add(QStringLiteral("A.MNOZSTVO,A.MJ,A.SPOLU"));
  q.Add(QStringLiteral("FROM E_KRMENIA A"));
  q.Add(QStringLiteral("LEFT JOIN C_REVIRY_JUX B ON B.JEDIN=A.C_REVIRY_JUX"));
  q.Add(QStringLiteral("LEFT JOIN C_KRMIV C ON C.JEDIN=A.C_KRMIV"));
}

void SelectBasePayments(TListQuery& q, int rok) {
  q.Add(QStringLiteral("select a.jedin,a.cislo,a.datum,a.nazov_uplny as clen,a.spolu"));
  q.Add(QStringLiteral("from e_povolenky a"));
  // The year is bound here as :ROK, so BasePaymentsList carries rok in its lambda instead of using
  // PerYear; typ_povolenky 0 keeps only the base payments.
  q.Where(QStringLiteral("a.ROK=:ROK AND A.TYP_POVOLENKY=0"));
  q.Params.insert(QStringLiteral("ROK"), rok);
}

void FilterBasePayments(TListQuery& q, const TBasePaymentFilter& filter) {
  // DATUM, CISLO and C_CLENOV stay apart from ROK, which SelectBasePayments already put into
  // Params.
  WhereInRange(q, QStringLiteral("a.datum"), QStringLiteral("DATUM"), filter.Date);
  WhereInRange(q, QStringLiteral("a.cislo"), QStringLiteral("CISLO"), filter.Number);
  WhereEquals(q, QStringLiteral("a.c_clenov"), QStringLiteral("C_CLENOV"), filter.Member);
}

void SelectGuestPayments(TListQuery& q, int rok, int kind) {
  q.Add(QStringLiteral("select a.jedin,a.datum,a.spolu,a.nazov_uplny,d.nazov as zo,"));
  q.Add(QStringLiteral("e.nazov as revir,f.text platnost_povolenky,b.doplnkovy_udaj"));
  // The left join to e_povolenky2 gives one row per item, so a payment with several items shows
  // several times, and one with none still shows with null item columns.
  q.Add(QStringLiteral("from e_povolenky a left join e_povolenky2 b on b.e_povolenky=a.jedin"));
  q.Add(QStringLiteral("left join c_zo d on d.jedin=b.c_zo"));
  q.Add(QStringLiteral("left join c_reviry_jux e on e.jedin=b.c_reviry_jux"));
  q.Add(QStringLiteral("left join ponuky f on f.cislo=b.platnost and f.zaradenie='platnost_povolenky'"));
  // Both the year and the permit kind are bound values, so one select serves every kind the caller
  // passes.
  q.Where(QStringLiteral("a.rok=:ROK and a.typ_povolenky=:TYP"));
  q.Params.insert(QStringLiteral("ROK"), rok);
  q.Params.insert(QStringLiteral("TYP"), kind);
}

void SelectTrophyCatches(TListQuery& q) {
  q.Add(QStringLiteral("select a.jedin,a.datum,a.nazov_uplny as vimek,"));
  q.Add(QStringLiteral("b.nazov_uplny as revir,c.nazov as ryba,a.dlzka,a.vaha"));
  q.Add(QStringLiteral("from e_ulovky_kapitalne a"));
  q.Add(QStringLiteral("left join c_reviry_jux b on b.jedin=a.c_reviry_jux"));
  q.Add(QStringLiteral("left join c_druhy_ryb c on c.jedin=a.c_druhy_ryb"));
}

void SelectStockingPurchases(TListQuery& q) {
  q.Add(QStringLiteral("SELECT A.JEDIN,A.DATUM,A.VELKOST,A.MNOZSTVO,A.MJ,"));
  q.Add(QStringLiteral("A.ZOSTAVA_ZARYBNIT,B.NAZOV,A.C_REVIRY_JUX"));
  q.Add(QStringLiteral("FROM E_ZARYBNOVANIE_ZDROJ A"));
  q.Add(QStringLiteral("LEFT JOIN C_DRUHY_RYB B ON B.JEDIN=A.C_DRUHY_RYB"));
}

void SelectPermitsToReturn(TListQuery& q) {
  q.Add(QStringLiteral("select a.jedin,a.povolenka_vratena_dna,a.doplnkovy_udaj,"));
  q.Add(QStringLiteral("b.nazov_uplny,c.nazov_uplny as revir, b.poznamka"));
  q.Add(QStringLiteral("from e_povolenky2 a"));
  q.Add(QStringLiteral("left join e_povolenky b on b.jedin=a.e_povolenky"));
  q.Add(QStringLiteral("left join c_reviry_jux c on c.jedin=a.c_reviry_jux"));
  // typ_platby 0 is the same selection CountPermitReturns counts with; change both together or the
  // counts stop matching the list.
  q.Where(QStringLiteral("a.typ_platby=0"));
}

void FilterPermitsToReturn(TListQuery& q, const TPermitReturnFilter& filter) {
  // The member is the payment's (b), not the item's; Holder matches the payment's display name for
  // a holder who is no member.
  WhereEquals(q, QStringLiteral("b.c_clenov"), QStringLiteral("C_CLENOV"), filter.Member);
  WhereEquals(q, QStringLiteral("b.nazov_uplny"), QStringLiteral("NAZOV_UPLNY"), filter.Holder);
}

void SelectStockBalances(TListQuery& q) {
  // Columns run zostatok, nazov, jedin, cena, odvod_jux, so positions 1, 4 and 5 are the ones
  // StockBalancesList sorts by.
  q.Add(QStringLiteral("select %1 as zostatok,b.nazov,b.jedin,").arg(QuantitySumSql(QStringLiteral("a.mnozstvo"))));
  // Each movement is valued before summing, so the total is the sum of the row values the
  // movements list shows.
  q.Add(QStringLiteral("sum(%1) as cena,")
            .arg(StockMovementValueSql(QStringLiteral("a.cena"), QStringLiteral("a.mnozstvo"))));
  q.Add(QStringLiteral("sum(%1) as odvod_jux")
            .arg(StockMovementValueSql(QStringLiteral("a.odvod_jux"), QStringLiteral("a.mnozstvo"))));
  q.Add(QStringLiteral("from e_ceniny a"));
  q.Add(QStringLiteral("left join c_ceniny b on b.jedin=a.c_ceniny"));
}

// This must name every column of SelectStockBalances that is not summed; a new plain column there
// needs adding here too.
QString StockBalanceGrouping() { return QStringLiteral("group by b.nazov,b.jedin"); }

void FilterStockBalances(TListQuery& q, const TDateRange& dates) {
  // Dates are the balances' only filter.
  WhereInRange(q, QStringLiteral("a.datum"), QStringLiteral("DATUM"), dates);
}

QStringList PaymentItemsSql() {
  // The where clause and :JEDIN are part of the text, so the parent payment's key must be bound
  // before the grid opens.
  return {QStringLiteral("select a.jedin,b.nazov,a.cena,a.doplnkovy_udaj"), QStringLiteral("from e_povolenky2 a"),
          QStringLiteral("left join c_ceniny b on b.jedin=a.c_ceniny"), QStringLiteral("where a.e_povolenky=:JEDIN")};
}

QStringList ItemCatchesSql() {
  return {QStringLiteral("select a.jedin,a.datum,b.nazov_uplny as revir,c.nazov as ryba,"),
          QStringLiteral("a.cena_mj,a.pocet,a.vaha,a.spolu from e_ulovky a"),
          QStringLiteral("left join c_reviry_jux b on b.jedin=a.c_reviry_jux"),
          QStringLiteral("left join c_druhy_ryb c on c.jedin=a.c_druhy_ryb"),
          QStringLiteral("WHERE a.E_POVOLENKY2=:JEDIN")};
}

// SPOLU is the first column, which StockingReleasesList sorts by position 1.
QStringList StockingReleasesSql() {
  // The price goes in as the dialog holds it; each release is valued to the cent.
  return {QStringLiteral("SELECT ") +
              StockingValueSql(QStringLiteral("(SELECT OUTPUT_VALUE FROM RETURN_DOUBLE_PRECISION(:CENA))"),
                               QStringLiteral("A.MNOZSTVO")) +
              QStringLiteral(" AS SPOLU,"),
          QStringLiteral("A.JEDIN,A.DATUM,A.MNOZSTVO,B.NAZOV_UPLNY"), QStringLiteral("FROM E_ZARYBNOVANIE_REVIR A"),
          QStringLiteral("LEFT JOIN C_REVIRY_JUX B ON B.JEDIN=A.C_REVIRY_JUX"),
          QStringLiteral("WHERE A.E_ZARYBNOVANIE_ZDROJ=:JEDIN")};
}

namespace {
// Every list here keys its rows by a.jedin except StockBalancesList, which keys them by price
// item.
const QString kPermitKey = QStringLiteral("a.jedin");
// A PerYear list needs its main table aliased a with a rok column.
const QString kPermitYear = QStringLiteral("a.rok");
} // namespace

TListStatement PriceItemsList() {
  return TListStatement(SelectPriceItems, kPermitKey)
      .PerYear(kPermitYear)
      .SortBy({{"NAZOV", "a.nazov"}, {"CENA", "a.cena"}, {"ODVOD_JUX", "a.odvod_jux"}});
}

TListStatement FishSpeciesList() {
  // The mark does not sort.
  return TListStatement(SelectFishSpecies, kPermitKey)
      .SortBy({{"NAZOV", "a.nazov"}, {"TYP", "b.text"}, {"CENA", "a.cena"}});
}

TListStatement FeedsList() {
  return TListStatement(SelectFeeds, kPermitKey).PerYear(kPermitYear).SortBy({{"NAZOV", "a.nazov"}});
}

TListStatement GroundsList(const QStringList& priceColumns) {
  // The lambda copies priceColumns, so the statement keeps them after the caller's list is gone;
  // the price columns are selected but are not in the sort map.
  return TListStatement([priceColumns](TListQuery& q) { SelectGrounds(q, priceColumns); }, kPermitKey)
      .PerYear(kPermitYear)
      .SortBy(
          {{"CISLO", "a.cislo"}, {"NAZOV_UPLNY", "a.nazov_uplny"}, {"TYP_VODY", "b.text"}, {"TYP_REVIRA", "c.text"}});
}

TListStatement OrganizationsList() {
  // Like FishSpeciesList and PaymentSourcesList, this list has no year column.
  return TListStatement(SelectOrganizations, kPermitKey).SortBy({{"CISLO", "a.cislo"}, {"NAZOV", "a.nazov"}});
}

TListStatement PaymentSourcesList() {
  return TListStatement(SelectPaymentSources, kPermitKey).SortBy({{"NAZOV", "a.nazov"}, {"DO_VYKAZU_RADY", "b.text"}});
}

TListStatement StockMovementsList() {
  // CENA and ODVOD_JUX sort by select positions 1 and 2, the computed values, which have no column
  // of their own to sort by.
  return TListStatement(SelectStockMovements, kPermitKey)
      .PerYear(kPermitYear)
      .SortBy({{"CISLO", "a.cislo"},
               {"DATUM", "a.datum"},
               {"PARTNER", "A.NAZOV_UPLNY"},
               {"NAZOV", "c.nazov"},
               {"MNOZSTVO", "a.mnozstvo"},
               {"CENA", "1"},
               {"ODVOD_JUX", "2"}});
}

TListStatement FeedingsList() {
  return TListStatement(SelectFeedings, kPermitKey)
      .PerYear(kPermitYear)
      .SortBy({{"DATUM", "a.datum"},
               {"NAZOV_UPLNY", "b.nazov_uplny"},
               {"NAZOV", "c.nazov"},
               {"JC", "a.jc"},
               {"MNOZSTVO", "a.mnozstvo"},
               {"MJ", "a.mj"},
               {"SPOLU", "a.spolu"}});
}

TListStatement BasePaymentsList(int rok) {
  // rok is copied into the lambda, so each statement built lists the one year it was given.
  return TListStatement([rok](TListQuery& q) { SelectBasePayments(q, rok); }, kPermitKey)
      .SortBy({{"CISLO", "a.cislo"}, {"DATUM", "a.datum"}, {"CLEN", "a.nazov_uplny"}, {"SPOLU", "a.spolu"}});
}

TListStatement GuestPaymentsList(int rok, int kind) {
  return TListStatement([rok, kind](TListQuery& q) { SelectGuestPayments(q, rok, kind); }, kPermitKey)
      .SortBy({{"DATUM", "a.datum"},
               {"NAZOV_UPLNY", "a.nazov_uplny"},
               {"ZO", "d.nazov"},
               {"REVIR", "e.nazov"},
               {"PLATNOST_POVOLENKY", "f.text"},
               {"DOPLNKOVY_UDAJ", "b.doplnkovy_udaj"},
               {"SPOLU", "a.spolu"}});
}

TListStatement TrophyCatchesList() {
  return TListStatement(SelectTrophyCatches, kPermitKey)
      .PerYear(kPermitYear)
      .SortBy({{"VIMEK", "a.nazov_uplny"},
               {"DATUM", "a.datum"},
               {"REVIR", "b.nazov_uplny"},
               {"RYBA", "c.nazov"},
               {"VAHA", "a.vaha"},
               {"DLZKA", "a.dlzka"}});
}

TListStatement StockingPurchasesList() {
  return TListStatement(SelectStockingPurchases, kPermitKey)
      .PerYear(kPermitYear)
      .SortBy({{"DATUM", "A.DATUM"},
               {"NAZOV", "B.NAZOV"},
               {"VELKOST", "A.VELKOST"},
               {"MNOZSTVO", "A.MNOZSTVO"},
               {"MJ", "a.mj"},
               {"ZOSTAVA_ZARYBNIT", "A.ZOSTAVA_ZARYBNIT"}});
}

TListStatement PermitsToReturnList() {
  return TListStatement(SelectPermitsToReturn, kPermitKey)
      .PerYear(kPermitYear)
      .SortBy({{"NAZOV_UPLNY", "b.nazov_uplny"},
               {"DOPLNKOVY_UDAJ", "a.doplnkovy_udaj"},
               {"POVOLENKA_VRATENA_DNA", "a.povolenka_vratena_dna"},
               {"REVIR", "c.nazov_uplny"}});
}

TListStatement StockBalancesList() {
  // A row sums the movements of one price item: marks name price items.
  return TListStatement(SelectStockBalances, QStringLiteral("a.c_ceniny"))
      .PerYear(kPermitYear)
      .GroupedBy(StockBalanceGrouping(), QStringLiteral("b.nazov"))
      .SortBy({{"NAZOV", "b.nazov"}, {"ZOSTATOK", "1"}, {"CENA", "4"}, {"ODVOD_JUX", "5"}});
}

TListStatement PaymentItemsList() {
  // The child grids carry no year; their rows follow the parent bound as :JEDIN.
  return TListStatement(PaymentItemsSql(), kPermitKey)
      .SortBy({{"NAZOV", "b.nazov"}, {"DOPLNKOVY_UDAJ", "a.doplnkovy_udaj"}, {"CENA", "a.cena"}});
}

TListStatement ItemCatchesList() {
  return TListStatement(ItemCatchesSql(), kPermitKey)
      .SortBy({{"DATUM", "a.datum"},
               {"REVIR", "b.nazov_uplny"},
               {"RYBA", "c.nazov"},
               {"CENA_MJ", "a.cena_mj"},
               {"POCET", "a.pocet"},
               {"VAHA", "a.vaha"},
               {"SPOLU", "a.spolu"}});
}

TListStatement StockingReleasesList() {
  // SPOLU sorts by position 1, the computed release value.
  return TListStatement(StockingReleasesSql(), kPermitKey)
      .SortBy({{"DATUM", "A.DATUM"}, {"NAZOV_UPLNY", "B.NAZOV_UPLNY"}, {"MNOZSTVO", "A.MNOZSTVO"}, {"SPOLU", "1"}});
}

QString GuestPaymentLoadSql(bool withMember) {
  // With withMember the member key is appended to the last column line, so it is the last field;
  // without it %1 becomes empty and the line ends at C.DRUH_DOKLADU. The left joins give one row
  // per item and cash row, so a payment with more than one of either returns several rows.
  return QStringList{QStringLiteral("SELECT A.DATUM,A.POZNAMKA,A.TITUL,A.MENO,A.PRIEZVISKO,A.ULICA,A.MESTO,A.PSC,"),
                     QStringLiteral("A.DATUM_NARODENIA,B.C_CENINY,B.CENA,B.ODVOD_JUX,B.DOPLNKOVY_UDAJ,"),
                     QStringLiteral("B.CISLO_ZAKLADNEJ_POVOLENKY,B.PLATNOST,B.PLATNOST_OD,B.PLATNOST_DO,"),
                     QStringLiteral("B.C_REVIRY_JUX,B.C_ZO,C.DRUH_DOKLADU%1")
                         .arg(withMember ? QStringLiteral(",A.C_CLENOV") : QString()),
                     QStringLiteral("FROM E_POVOLENKY A"),
                     QStringLiteral("LEFT JOIN E_POVOLENKY2 B ON B.E_POVOLENKY=A.JEDIN"),
                     QStringLiteral("LEFT JOIN E_POKLADNA C ON C.E_POVOLENKY2=B.JEDIN"),
                     QStringLiteral("WHERE A.JEDIN=:JEDIN")}
      .join(QLatin1Char('\n'));
}

QString PaymentItemLoadSql() {
  // The cash row is left-joined, so an item with none still loads, with DRUH_DOKLADU null.
  return QStringLiteral("SELECT a.C_CENINY,a.CENA,a.ODVOD_JUX,a.DOPLNKOVY_UDAJ,b.DRUH_DOKLADU\n"
                        "FROM E_POVOLENKY2 a LEFT JOIN E_POKLADNA b ON b.E_POVOLENKY2=a.JEDIN\n"
                        "WHERE a.JEDIN=:JEDIN");
}

QString PermitReturnLoadSql() {
  // d.nazov comes back under the alias c_zo, so that field holds the organisation's name, not its
  // key; REVIR_JEDIN carries the ground's key beside its name REVIR.
  return QStringList{QStringLiteral("select b.datum,a.povolenka_vratena_dna,a.doplnkovy_udaj,"),
                     QStringLiteral("b.titul,b.meno,b.priezvisko,b.ulica,b.mesto,b.psc,"),
                     QStringLiteral("b.datum_narodenia,c.nazov_uplny as revir,a.typ_povolenky,"),
                     QStringLiteral("c.jedin as revir_jedin,b.poznamka,d.nazov as c_zo"),
                     QStringLiteral("from e_povolenky2 a"),
                     QStringLiteral("left join e_povolenky b on b.jedin=a.e_povolenky"),
                     QStringLiteral("left join c_reviry_jux c on c.jedin=a.c_reviry_jux"),
                     QStringLiteral("left join c_zo d on d.jedin=a.c_zo"),
                     QStringLiteral("where a.jedin=:JEDIN")}
      .join(QLatin1Char('\n'));
}

QString ItemPaymentSql() { return QStringLiteral("SELECT E_POVOLENKY FROM E_POVOLENKY2 WHERE JEDIN=:JEDIN"); }

QString NextStockMovementNumberSql() {
  // coalesce covers a year with no movements: max is null and null+1 is null, so the result is 1.
  // With a highest number of 41 it gives 42.
  return QStringLiteral("select coalesce(max(cislo)+1,1) from e_ceniny where rok=:ROK");
}

int PaymentNumber(TIBQuery& q, int payment) {
  // This replaces whatever statement q held, and the query is closed again before returning so the
  // caller can reuse it.
  q.SetSQL(QStringLiteral("select cislo from e_povolenky where jedin=:JEDIN"));
  q.ParamByName(QStringLiteral("JEDIN")).SetValue(payment);
  q.Open();
  // The value is read before Close, while the row is still open.
  const int number = q.FieldByNumber(0).AsInteger();
  q.Close();
  return number;
}

TReturnCounts CountPermitReturns(TIBQuery& q, int rok) {
  // The whole year, whatever a list's filter and marks show.
  const auto count = [&](const QString& condition) {
    // The condition is appended after a newline, so a non-empty one must start with and. The base
    // text is the same typ_platby=0 selection as SelectPermitsToReturn, taken over the whole year.
    q.SetSQL(QStringLiteral("select count(*) from e_povolenky2 a\nwhere a.rok=:ROK and a.typ_platby=0") + condition);
    q.ParamByName(QStringLiteral("ROK")).SetValue(rok);
    q.Open();
    // The value is read before Close, and AsInteger's result is widened to qint64.
    const qint64 counted = q.FieldByNumber(0).AsInteger();
    q.Close();
    return counted;
  };
  TReturnCounts counts;
  // The two statements run one after the other in the same q; Returned counts only the rows whose
  // return date is set, so it is a part of All.
  counts.All = count(QString());
  counts.Returned = count(QStringLiteral("\nand a.POVOLENKA_VRATENA_DNA is not null"));
  return counts;
}
