/*
 * Describes the permit registers' prints as TRegisterPrint values: a template, a title, variables,
 * and SQL text for the master rows and the named data sets, each with the parameters it binds. The
 * anonymous helpers build the pieces that recur: ground filters, rankings, selection-set joins,
 * and summed weights and values. The exported functions combine these into the catch summary,
 * stocking, ground overview, trophy catch and valuables prints. Nothing here runs a query; each
 * print carries its SQL as a list of lines.
 */
#include "registers/permits/PermitPrints.h"
#include "registers/common/AmountSql.h"
#include "registers/common/SelectionSets.h"
#include "registers/permits/PermitQueries.h"

namespace {

// The condition on the ground of alias `ground`; the own branch's key is bound as ZO.
QString GroundCondition(TCatchGrounds grounds, const QString& ground) {
  // The text starts with "and" because callers append it straight after "where a.rok=:ROK ". All
  // yields an empty text, so the where clause keeps only the year and needs no ZO parameter.
  switch (grounds) {
  case TCatchGrounds::Own:
    return QStringLiteral("and %1.c_zo=:ZO").arg(ground);
  case TCatchGrounds::Others:
    return QStringLiteral("and %1.c_zo<>:ZO").arg(ground);
  case TCatchGrounds::All:
    break;
  }
  return {};
}

// The text shown on the catch summary as "Reviry"; All falls through to the wording for every
// ground.
QString GroundsText(TCatchGrounds grounds) {
  switch (grounds) {
  case TCatchGrounds::Own:
    return QStringLiteral("iba za revíry základnej organizácie");
  case TCatchGrounds::Others:
    return QStringLiteral("iba za revíry ostatných organizácií");
  case TCatchGrounds::All:
    break;
  }
  return QStringLiteral("za všetky revíry JUX");
}

// The summed weight of the catch lines, exact (two anglers of the same
// weight share their place).
QString WeightSum() { return QuantitySumSql(QStringLiteral("a.vaha")); }

// Order 1 ranks by number of fish, 3 by total value, 4 by angler name, and any other value (2
// included) by summed weight. Each ranking then uses the remaining measures. All but order 4 end
// on the name, so anglers who are equal on every measure appear alphabetically.
QString SuccessOrder(int order) {
  switch (order) {
  case 1:
    return QStringLiteral("order by sum(a.pocet) desc, %1 desc, sum(a.spolu) desc, c.nazov_uplny").arg(WeightSum());
  case 3:
    return QStringLiteral("order by sum(a.spolu) desc, %1 desc, sum(a.pocet) desc, c.nazov_uplny").arg(WeightSum());
  case 4:
    return QStringLiteral("order by c.nazov_uplny, %1 desc, sum(a.spolu) desc, sum(a.pocet) desc").arg(WeightSum());
  default:
    return QStringLiteral("order by %1 desc, sum(a.spolu) desc, sum(a.pocet) desc, c.nazov_uplny").arg(WeightSum());
  }
}

// The catch lines by ground and species, in the given order.
QStringList GroundAndSpeciesSql(const QString& condition, const QString& order) {
  // Lines are grouped by the ground and species keys as well as their names, so two grounds or
  // species that share a name still get separate lines. The caller supplies the ground condition
  // for alias b and the order.
  return {QStringLiteral("select sum(a.pocet) as pocet, %1 as vaha,").arg(WeightSum()),
          QStringLiteral("b.nazov as revir, b.cislo as revir_cislo, c.nazov as ryba, sum(a.spolu) as spolu"),
          QStringLiteral("from e_ulovky a"),
          QStringLiteral("left join c_reviry_jux b on b.jedin=a.c_reviry_jux"),
          QStringLiteral("left join c_druhy_ryb c on c.jedin=a.c_druhy_ryb"),
          QStringLiteral("where a.rok=:ROK ") + condition,
          QStringLiteral("group by a.c_reviry_jux, b.nazov, b.cislo, a.c_druhy_ryb, c.nazov"),
          order};
}

// The chosen purchases (a) with their payment source (c) and species (b).
QStringList ChosenPurchases() {
  // The caller appends its conditions, beginning with "and", after this from part and refers to
  // the purchase as a, the payment source as c and the species as b.
  return FromSelectionSet(QStringLiteral("e_zarybnovanie_zdroj"),
                          {QStringLiteral("left join c_zdroje_uhrad c on c.jedin=a.c_zdroje_uhrad"),
                           QStringLiteral("left join c_druhy_ryb b on b.jedin=a.c_druhy_ryb")});
}

// The releases (a) of the chosen purchases (c) into their grounds (b), with
// the purchase's payment source (e) and the `joins` that follow.
QStringList ChosenPurchasesReleases(const QStringList& joins) {
  // Here c is the purchase, not the payment source, so conditions on the source must use alias e.
  // The caller's joins come after the three fixed ones and may build on any of their aliases.
  return FromSelectionSet(
      QStringLiteral("e_zarybnovanie_revir"),
      QStringList{QStringLiteral("left join e_zarybnovanie_zdroj c on c.jedin=a.e_zarybnovanie_zdroj"),
                  QStringLiteral("left join c_reviry_jux b on b.jedin=a.c_reviry_jux"),
                  QStringLiteral("left join c_zdroje_uhrad e on e.jedin=c.c_zdroje_uhrad")}
          << joins,
      QStringLiteral("a"), QStringLiteral("e_zarybnovanie_zdroj"));
}

// The rows of one ground and year: ROK and REVIR bound.
TRegisterPrint::TDataSet GroundDataSet(const char* alias, QStringList sql, int revir, quint16 rok) {
  // Every data set of the ground overview binds the ground key as REVIR and the year as ROK, so
  // its SQL filters by those two names.
  return {QLatin1String(alias), std::move(sql), {{QStringLiteral("REVIR"), revir}, {QStringLiteral("ROK"), rok}}};
}

// A stock movement's price and levy times its quantity.
QString CenaSpolu() { return StockMovementValueSql(QStringLiteral("a.cena"), QStringLiteral("a.mnozstvo")); }
QString OdvodSpolu() { return StockMovementValueSql(QStringLiteral("a.odvod_jux"), QStringLiteral("a.mnozstvo")); }

// A print of the chosen movements with `columns` and the lines after the join.
TRegisterPrint ValuablesPrint(const QString& tag, const QString& title, const QString& templateName,
                              const QStringList& columns, const QStringList& tail) {
  // The master SQL is the given columns, then the from part of the chosen movements with the
  // valuable joined as b, then `tail` (grouping and order). The year and organisation variables
  // are switched off for these prints.
  TRegisterPrint print = TRegisterPrint::Of(tag, title, templateName);
  print.YearVariable = false;
  print.OrganizationVariables = false;
  print.MasterSql = columns;
  print.MasterSql << FromSelectionSet(QStringLiteral("e_ceniny"),
                                      {QStringLiteral("left join c_ceniny b on b.jedin=a.c_ceniny")})
                  << tail;
  return print;
}

} // namespace

// ZO is bound only when a ground condition is used, since that condition is the only place :ZO
// appears. All queries share the same params. The ground condition names whatever alias the ground
// table has in each query: b, c or d.
TRegisterPrint CatchSummaryPrint(const TCatchSummaryChoice& choice, quint16 rok, const QVariant& ownOrganisation) {
  QVariantMap params{{QStringLiteral("ROK"), rok}};
  const QString onB = GroundCondition(choice.Grounds, QStringLiteral("b"));
  if (choice.Grounds != TCatchGrounds::All) params.insert(QStringLiteral("ZO"), ownOrganisation);
  TRegisterPrint print;
  print.Title = QStringLiteral("Tlač sumarizácie úlovkov");
  print.Template = QStringLiteral("PR_Ulovky.rpf");
  print.NoData = TRegisterPrint::TNoData::AllEmpty;
  // The grounds text and the author's name go into the " Nastavenia" group. The totals query's
  // columns POCET, VAHA and SPOLU are stored as Spolu_pocet, Spolu_vaha and Spolu_hodnota.
  print.Variables = {
      {QStringLiteral(" Nastavenia"),
       {{QStringLiteral("Reviry"), GroundsText(choice.Grounds)}, {QStringLiteral("Vypracoval"), choice.Vypracoval}}}};
  // A total over no line is 0, not an empty text.
  print.QueryVariables = {{QStringLiteral(" Special_Data"),
                           {QStringLiteral("select coalesce(sum(a.pocet), 0) as pocet,"),
                            QStringLiteral("coalesce(%1, 0) as vaha,").arg(WeightSum()),
                            QStringLiteral("coalesce(sum(a.spolu), 0) as spolu from e_ulovky a"),
                            QStringLiteral("left join c_reviry_jux b on b.jedin=a.c_reviry_jux"),
                            QStringLiteral("where a.rok=:ROK ") + onB},
                           params,
                           {{QStringLiteral("POCET"), QStringLiteral("Spolu_pocet")},
                            {QStringLiteral("VAHA"), QStringLiteral("Spolu_vaha")},
                            {QStringLiteral("SPOLU"), QStringLiteral("Spolu_hodnota")}}}};
  // The four sets are: lines by ground then species, lines by species then ground, totals per
  // species, and totals per angler ranked by the chosen order. In the last two, the species or the
  // permit tables hold alias b, so the ground is joined as c or d. The angler is the permit holder
  // reached through e_povolenky2.
  print.DataSets = {
      {QStringLiteral("PODLA_REVIROV"), GroundAndSpeciesSql(onB, QStringLiteral("order by b.nazov, c.nazov")), params},
      {QStringLiteral("PODLA_RYB"), GroundAndSpeciesSql(onB, QStringLiteral("order by c.nazov, b.nazov")), params},
      {QStringLiteral("DRUHOVE_ZASTUPENIE"),
       {QStringLiteral("select sum(a.pocet) as pocet, %1 as vaha, sum(a.spolu) as spolu,").arg(WeightSum()),
        QStringLiteral("b.nazov as ryba from e_ulovky a"),
        QStringLiteral("left join c_druhy_ryb b on b.jedin=a.c_druhy_ryb"),
        QStringLiteral("left join c_reviry_jux c on c.jedin=a.c_reviry_jux"),
        QStringLiteral("where a.rok=:ROK ") + GroundCondition(choice.Grounds, QStringLiteral("c")),
        QStringLiteral("group by a.c_druhy_ryb, b.nazov"), QStringLiteral("order by b.nazov")},
       params},
      {QStringLiteral("USPESNOST"),
       {QStringLiteral("select sum(a.pocet) as pocet, %1 as vaha, sum(a.spolu) as spolu,").arg(WeightSum()),
        QStringLiteral("c.nazov_uplny as vimek from e_ulovky a"),
        QStringLiteral("left join e_povolenky2 b on b.jedin=a.e_povolenky2"),
        QStringLiteral("left join e_povolenky c on c.jedin=b.e_povolenky"),
        QStringLiteral("left join c_reviry_jux d on d.jedin=a.c_reviry_jux"),
        QStringLiteral("where a.rok=:ROK ") + GroundCondition(choice.Grounds, QStringLiteral("d")),
        QStringLiteral("group by c.nazov_uplny"), SuccessOrder(choice.Order)},
       params},
  };
  return print;
}

// A purchase counts only when its payment source has do_vykazu_rady set. This is checked through
// alias c for the master rows and REK_DRUH, and through alias e for the release sets. The two
// stored-procedure sets take :ZARADENIE and carry no bound values here.
TRegisterPrint StockingPrint() {
  TRegisterPrint print = TRegisterPrint::Of(QStringLiteral("2F2ADD67-AB6E-4F4C"), QStringLiteral("Zarybňovanie"),
                                            QStringLiteral("Zaryb01.rpf"));
  // Only purchases paid from a source that counts in the reports.
  const QString counted = QStringLiteral("and c.do_vykazu_rady=1");
  // Each chosen purchase is listed with its value computed by StockingValueSql from unit price and
  // quantity, ordered by date and then species name.
  print.MasterSql = QStringList{QStringLiteral("select a.datum,b.nazov as druh,b.skratka as znacka,a.mnozstvo,a.mj,"),
                                StockingValueSql(QStringLiteral("a.cena_mj"), QStringLiteral("a.mnozstvo")) +
                                    QStringLiteral(" as hodnota,a.faktura,a.dodaci_list,"),
                                QStringLiteral("a.miesto_povodu")}
                    << ChosenPurchases() << counted << QStringLiteral("order by a.datum,b.nazov");
  // In the release queries c is the purchase, so the same rule is written on the payment source
  // joined as e.
  const QString released = QStringLiteral("and e.do_vykazu_rady=1");
  // REVIRY lists every release with the purchase's species and unit. REVIRY_SPOLU totals the value
  // per ground, with the ground type's text taken from ponuky. REK_DRUH sums quantity and value
  // per species and unit, so quantities in different units are never added together.
  print.DataSets = {
      {QStringLiteral("SUCET_ZDROJE"), {QStringLiteral("SELECT * FROM SP_ZARYBNOVANIE_ZDROJE(:ZARADENIE)")}, {}},
      {QStringLiteral("REVIRY"),
       QStringList{QStringLiteral("select b.nazov as revir_nazov,b.cislo as revir_cislo,"),
                   QStringLiteral("a.mnozstvo,%1 as hodnota,c.mj,")
                       .arg(StockingValueSql(QStringLiteral("c.cena_mj"), QStringLiteral("a.mnozstvo"))),
                   QStringLiteral("d.nazov as nazov_ryby,d.skratka as znacka_ryby")}
           << ChosenPurchasesReleases({QStringLiteral("left join c_druhy_ryb d on d.jedin=c.c_druhy_ryb")}) << released
           << QStringLiteral("order by b.typ_revira,b.nazov,d.nazov"),
       {}},
      {QStringLiteral("REVIRY_SPOLU"),
       QStringList{QStringLiteral("select d.text as typ_revira,b.nazov as revir_nazov,"),
                   QStringLiteral("b.cislo as revir_cislo,sum(%1) as hodnota")
                       .arg(StockingValueSql(QStringLiteral("c.cena_mj"), QStringLiteral("a.mnozstvo")))}
           << ChosenPurchasesReleases(
                  {QStringLiteral("left join ponuky d on d.cislo=b.typ_revira and d.zaradenie='typ_revira'")})
           << released << QStringLiteral("group by d.text,b.typ_revira,b.nazov,b.cislo")
           << QStringLiteral("order by d.text,b.typ_revira,b.nazov"),
       {}},
      {QStringLiteral("REK_DRUH"),
       QStringList{QStringLiteral("select b.druh as druh_ryby,b.nazov as nazov, b.skratka as znacka,"),
                   QStringLiteral("%1 as mnozstvo,a.mj,sum(%2) as hodnota")
                       .arg(QuantitySumSql(QStringLiteral("a.mnozstvo")),
                            StockingValueSql(QStringLiteral("a.cena_mj"), QStringLiteral("a.mnozstvo")))}
           << ChosenPurchases() << counted << QStringLiteral("group by b.druh,b.nazov,b.skratka,a.mj")
           << QStringLiteral("order by b.druh,b.nazov,b.skratka"),
       {}},
      {QStringLiteral("REK_DRUH_SPOLU"), {QStringLiteral("SELECT * FROM SP_ZARYBNOVANIE_DRUHY(:ZARADENIE)")}, {}},
  };
  return print;
}

// AllRows is off, and each of the six sets is tied to one ground and year through GroundDataSet.
// ZARYBNOVANIE takes releases into this ground, with the release's date and quantity. VYLOV takes
// purchases whose own ground is this one, with the purchase's date and quantity. KONTROLOVANI
// picks checked persons by their own ground and the year of their check.
TRegisterPrint GroundPrint(int revir, const QString& revirText, quint16 rok) {
  TRegisterPrint print;
  print.AllRows = false;
  print.Title = QStringLiteral("Tlač prehľadu hospodárenia revíru...");
  print.Template = QStringLiteral("VlastnaProdukcia.rpf");
  print.Variables = {{QStringLiteral(" Nastavenia"), {{QStringLiteral("Revir"), revirText}}}};
  print.NoData = TRegisterPrint::TNoData::AllEmpty;
  print.DataSets = {
      GroundDataSet(
          "ZARYBNOVANIE",
          {QStringLiteral("SELECT B.DATUM,C.NAZOV AS RYBA,A.VELKOST,A.CENA_MJ,B.MNOZSTVO,A.MJ,"),
           StockingValueSql(QStringLiteral("A.CENA_MJ"), QStringLiteral("B.MNOZSTVO")) + QStringLiteral(" AS SPOLU"),
           QStringLiteral("FROM E_ZARYBNOVANIE_ZDROJ A"),
           QStringLiteral("LEFT JOIN E_ZARYBNOVANIE_REVIR B ON B.E_ZARYBNOVANIE_ZDROJ=A.JEDIN"),
           QStringLiteral("LEFT JOIN C_DRUHY_RYB C ON C.JEDIN=A.C_DRUHY_RYB"),
           QStringLiteral("WHERE B.C_REVIRY_JUX=:REVIR AND A.ROK=:ROK"),
           QStringLiteral("ORDER BY B.DATUM,C.NAZOV,A.VELKOST")},
          revir, rok),
      GroundDataSet("KONTROLORI",
                    {QStringLiteral("SELECT A.KONTROLA_OD, A.KONTROLA_DO, C.NAZOV_UPLNY AS KONTROLOR,"),
                     QStringLiteral("B.CISLO_ODZNAKU,B.CISLO_OSVEDCENIA"), QStringLiteral("FROM E_RS_KONTROLORI D"),
                     QStringLiteral("LEFT JOIN E_RS A ON A.JEDIN=D.E_RS"),
                     QStringLiteral("LEFT JOIN C_CLENOV_RS B ON B.JEDIN=D.C_CLENOV_RS"),
                     QStringLiteral("LEFT JOIN C_CLENOV C ON C.JEDIN=B.C_CLENOV"),
                     QStringLiteral("WHERE A.C_REVIRY_JUX=:REVIR AND A.ROK=:ROK"),
                     QStringLiteral("ORDER BY A.KONTROLA_OD,C.NAZOV_UPLNY")},
                    revir, rok),
      GroundDataSet("KONTROLOVANI",
                    {QStringLiteral("SELECT B.KONTROLA_OD,B.KONTROLA_DO,A.NAZOV_UPLNY,A.CISLO_POVOLENIA,A.PRIESTUPOK"),
                     QStringLiteral("FROM E_RS_KONTROLOVANI A"), QStringLiteral("LEFT JOIN E_RS B ON B.JEDIN=A.E_RS"),
                     QStringLiteral("WHERE A.C_REVIRY_JUX=:REVIR AND B.ROK=:ROK"),
                     QStringLiteral("ORDER BY B.KONTROLA_OD,A.NAZOV_UPLNY")},
                    revir, rok),
      GroundDataSet("BRIGADY",
                    {QStringLiteral("SELECT A.DATUM,A.HODINY,A.POPIS,B.NAZOV_UPLNY AS CLEN,"),
                     QStringLiteral("A.SUKROMNE_VOZIDLO,A.AUTO_SPOLU,C.NAZOV AS TYP"),
                     QStringLiteral("FROM E_BRIGADY A"), QStringLiteral("LEFT JOIN C_CLENOV B ON B.JEDIN=A.C_CLENOV"),
                     QStringLiteral("LEFT JOIN C_TYPY_BRIGAD C ON C.JEDIN=A.C_TYPY_BRIGAD"),
                     QStringLiteral("WHERE A.C_REVIRY_JUX=:REVIR AND A.ROK=:ROK"),
                     QStringLiteral("ORDER BY A.DATUM,B.NAZOV_UPLNY")},
                    revir, rok),
      GroundDataSet(
          "VYLOV",
          {QStringLiteral("SELECT A.DATUM,C.NAZOV AS RYBA,A.VELKOST,A.CENA_MJ,A.MNOZSTVO,A.MJ,"),
           StockingValueSql(QStringLiteral("A.CENA_MJ"), QStringLiteral("A.MNOZSTVO")) + QStringLiteral(" AS SPOLU"),
           QStringLiteral("FROM E_ZARYBNOVANIE_ZDROJ A"),
           QStringLiteral("LEFT JOIN C_DRUHY_RYB C ON C.JEDIN=A.C_DRUHY_RYB"),
           QStringLiteral("WHERE A.C_REVIRY_JUX=:REVIR AND A.ROK=:ROK"),
           QStringLiteral("ORDER BY A.DATUM,C.NAZOV,A.VELKOST")},
          revir, rok),
      GroundDataSet("KRMIVO",
                    {QStringLiteral("SELECT A.DATUM,A.JC,A.MNOZSTVO,A.MJ,A.SPOLU,B.NAZOV"),
                     QStringLiteral("FROM E_KRMENIA A"), QStringLiteral("LEFT JOIN C_KRMIV B ON B.JEDIN=A.C_KRMIV"),
                     QStringLiteral("WHERE A.C_REVIRY_JUX=:REVIR AND A.ROK=:ROK")},
                    revir, rok),
  };
  return print;
}

// Rows are ordered by the angler's name first, then date, ground, species, weight and length, so
// each angler's trophy fish stay together.
TRegisterPrint TrophyCatchPrint(const QString& title) {
  TRegisterPrint print =
      TRegisterPrint::Of(QStringLiteral("BFF268CB-B407-4A68"), title, QStringLiteral("Kapitalne.rpf"));
  print.MasterSql = {QStringLiteral("select a.datum,b.nazov_uplny as revir,c.nazov as ryba,"),
                     QStringLiteral("a.vaha,a.nazov_uplny as vimek,a.poznamka,a.dlzka,a.cas,"),
                     QStringLiteral("a.sposob_ulovenia,a.svedok_1,a.svedok_2")};
  // The from part covers the chosen trophy catches as a, with the ground joined as b and the
  // species as c, matching the column list above.
  print.MasterSql << FromSelectionSet(QStringLiteral("e_ulovky_kapitalne"),
                                      {QStringLiteral("left join c_reviry_jux b on b.jedin=a.c_reviry_jux"),
                                       QStringLiteral("left join c_druhy_ryb c on c.jedin=a.c_druhy_ryb")})
                  << QStringLiteral("order by a.nazov_uplny,a.datum,b.nazov_uplny,c.nazov,a.vaha,a.dlzka");
  return print;
}

// One line per chosen movement, with the price and levy both per unit and multiplied by the
// quantity, in order of the movement number.
TRegisterPrint StockMovementItemsPrint() {
  return ValuablesPrint(QStringLiteral("49A980A0-6862-4488"), QStringLiteral("Tlač zoznam cenín položkovite"),
                        QStringLiteral("Ceniny01.rpf"),
                        {QStringLiteral("select a.cislo,a.datum,a.cena,%1 as cena_spolu,").arg(CenaSpolu()),
                         QStringLiteral("a.odvod_jux,%1 as odvod_jux_spolu,").arg(OdvodSpolu()),
                         QStringLiteral("a.mnozstvo,a.nazov_uplny,a.poznamka,b.nazov as nazov")},
                        {QStringLiteral("order by a.cislo")});
}

// Grouping by the valuable key as well as price and levy keeps the same valuable at two prices on
// separate lines. Directions are listed in descending order, each sorted by valuable name.
TRegisterPrint StockMovementSummaryPrint() {
  return ValuablesPrint(
      QStringLiteral("6AA96B17-44E1-41C5"), QStringLiteral("Tlač cenín sumárne"), QStringLiteral("Ceniny02.rpf"),
      {QStringLiteral("select a.smer_pohybu,b.nazov,a.cena,a.odvod_jux,sum(%1) as cena_spolu,").arg(CenaSpolu()),
       QStringLiteral("sum(%1) as odvod_jux_spolu,%2 as mnozstvo")
           .arg(OdvodSpolu(), QuantitySumSql(QStringLiteral("a.mnozstvo")))},
      {QStringLiteral("group by a.smer_pohybu,b.nazov,a.c_ceniny,a.cena,a.odvod_jux"),
       QStringLiteral("order by a.smer_pohybu desc,b.nazov")});
}
