/*
 * Describes the member registers' prints as TRegisterPrint values: a template tag, a title, a
 * report file and the master select that the report fills from. Each master select is built line
 * by line. FromSelectionSet adds the FROM over the chosen rows with its joins, and any line after
 * it extends that clause before the final order. Prints whose templates carry their own variables
 * pass through WithTemplateVariables. The mail print binds its year as ROK, and the inspections
 * print adds two detail selects keyed on the inspection.
 */
#include "registers/members/MemberPrints.h"
#include "registers/common/AmountSql.h"
#include "registers/common/SelectionSets.h"

namespace {
// Both item-by-item work-duty prints share this one tag, so they differ only in title, report file
// and the extra condition.
const QString kWorkDutyItemsTag = QStringLiteral("F0ACD3B3-8646-4EF5");

// The chosen work duty rows item by item, `extra` narrowing them.
QStringList WorkDutyItemLines(const QString& extra) {
  QStringList lines =
      QStringList{QStringLiteral("select a.datum,a.popis,a.hodiny,b.nazov_uplny as clen")}
      << FromSelectionSet(QStringLiteral("e_brigady"), {QStringLiteral("left join c_clenov b on b.jedin=a.c_clenov")});
  // An extra line comes after the selection-set lines, so it must start with 'and' to extend their
  // condition; an empty string adds nothing.
  if (!extra.isEmpty()) lines.append(extra);
  // Sorting by member first keeps each member's duties together in the report; within a member
  // they go by day, then text.
  lines.append(QStringLiteral("order by b.nazov_uplny,a.datum,a.popis"));
  return lines;
}

// These templates bring their own variables.
TRegisterPrint WithTemplateVariables(TRegisterPrint print) {
  // Both flags are switched off here, while AwardsPrint clears only the year one.
  print.YearVariable = false;
  print.OrganizationVariables = false;
  return print;
}

// One builder serves both entrusted-items prints. When items is true it picks the tag, title,
// report and select of the line-by-line form; otherwise it picks those of the per-member balance
// form.
TRegisterPrint EntrustedPrint(bool items) {
  TRegisterPrint print =
      TRegisterPrint::Of(items ? QStringLiteral("D407795B-D2DB-451D") : QStringLiteral("6932A6A0-3859-42F1"),
                         items ? QStringLiteral("Tlač zverených predmetov položkovite")
                               : QStringLiteral("Tlač zverených predmetov sumárne"),
                         items ? QStringLiteral("Predmety01.rpf") : QStringLiteral("Predmety02.rpf"));
  if (items)
    print.MasterSql = {QStringLiteral("select a.nazov,a.cena,a.mnozstvo,a.datum,a.datum_vratenia,"),
                       QStringLiteral("a.mnozstvo_vratene,b.nazov_uplny as clen")};
  else
    // Each item's value still out to the cent, as its line would show it.
    print.MasterSql = {
        QStringLiteral("select b.nazov_uplny as clen,sum(%1) as zostatok")
            .arg(LineAmountSql(QStringLiteral("a.cena"), 2, QStringLiteral("(a.mnozstvo-a.mnozstvo_vratene)"), 2))};
  // Grouping by jedin as well as by name keeps two members of the same name in separate sums, and
  // the trailing jedin in the order gives them a fixed order.
  print.MasterSql << FromSelectionSet(QStringLiteral("e_predmety"),
                                      {QStringLiteral("left join c_clenov b on b.jedin=a.c_clenov")})
                  << (items ? QStringLiteral("order by b.nazov_uplny,a.datum")
                            : QStringLiteral("group by b.jedin,b.nazov_uplny order by b.nazov_uplny,b.jedin"));
  return WithTemplateVariables(print);
}
} // namespace

TRegisterPrint WorkDutyItemsPrint() {
  // An empty extra string leaves every chosen work-duty row in.
  return WithTemplateVariables({kWorkDutyItemsTag, true, QStringLiteral("Tlač brigád podľa mena položkovite"),
                                QStringLiteral("Brigady01.rpf"), WorkDutyItemLines(QString())});
}

TRegisterPrint WorkDutySumsPrint() {
  return WithTemplateVariables(
      {QStringLiteral("992495E3-97F7-4AD5"), true, QStringLiteral("Tlač brigád podľa mena sumárne"),
       QStringLiteral("Brigady02.rpf"),
       QStringList{
           QStringLiteral("select %1 as hodiny,b.nazov_uplny as clen").arg(QuantitySumSql(QStringLiteral("a.hodiny")))}
           << FromSelectionSet(QStringLiteral("e_brigady"),
                               {QStringLiteral("left join c_clenov b on b.jedin=a.c_clenov")})
           << QStringLiteral("group by b.jedin,b.nazov_uplny order by b.nazov_uplny,b.jedin")});
}

TRegisterPrint WorkDutyExemptItemsPrint() {
  return WithTemplateVariables(
      {kWorkDutyItemsTag, true, QStringLiteral("Tlač brigád podľa mena položkovite iba oslobodených"),
       QStringLiteral("Brigady03.rpf"), WorkDutyItemLines(QStringLiteral("and b.BRIGADA_VYZADOVAT=0"))});
}

TRegisterPrint EntrustedItemsPrint() { return EntrustedPrint(true); }

TRegisterPrint EntrustedBalancesPrint() { return EntrustedPrint(false); }

TRegisterPrint MailPrint(const QString& title, int rok) {
  TRegisterPrint print = TRegisterPrint::Of(QStringLiteral("00976D2B-97FB-4B47"), title, QStringLiteral("Posta.rpf"));
  print.MasterSql = {QStringLiteral("select a.datum,b.text as druh,a.cislo,a.nazov_uplny as kontakt,"),
                     QStringLiteral("a.vec,a.znacka,a.prilohy,a.pridelene_datum,a.pridelene_komu,"),
                     QStringLiteral("a.vybavene_datum,a.vybavene_sposob,a.postovne,a.druh as druh_cislo")};
  print.MasterSql << FromSelectionSet(
                         QStringLiteral("e_posta"),
                         {QStringLiteral("left join ponuky b on b.cislo=a.druh and b.zaradenie='typ_posty2'")})
                  << QStringLiteral("and a.rok=:ROK") << QStringLiteral("order by a.cislo,a.datum,a.nazov_uplny");
  // Binds the :ROK used in the line appended after the selection set; without it the query would
  // carry an unbound parameter.
  print.Params.insert(QStringLiteral("ROK"), rok);
  return print;
}

TRegisterPrint OffencesPrint(const QString& title) {
  TRegisterPrint print =
      TRegisterPrint::Of(QStringLiteral("1EEBCC06-AE91-4C0D"), title, QStringLiteral("Priestupky.rpf"));
  print.MasterSql = {QStringLiteral("select a.jedin,a.datum,a.nazov_uplny,a.priestupok,"),
                     QStringLiteral("a.pokuta,a.datum_zaplatenia,a.pokuta_zaplatena,a.poznamka,a.vybaveny")};
  print.MasterSql << FromSelectionSet(QStringLiteral("e_priestupky"))
                  << QStringLiteral("order by a.datum,a.nazov_uplny");
  return print;
}

TRegisterPrint AwardsPrint(const QString& title) {
  TRegisterPrint print =
      TRegisterPrint::Of(QStringLiteral("9803459A-2FEB-4FBA"), title, QStringLiteral("Vyznamenania.rpf"));
  print.MasterSql = QStringList{QStringLiteral("select a.jedin,b.nazov_uplny,a.nazov,a.rok_vyznamenania,a.poznamka")}
                    << FromSelectionSet(QStringLiteral("e_vyznamenania"),
                                        {QStringLiteral("left join c_clenov b on b.jedin=a.c_clenov")})
                    << QStringLiteral("order by a.rok_vyznamenania,b.nazov_uplny");
  // Only the year variable is switched off; the organization variables stay as TRegisterPrint::Of
  // set them.
  print.YearVariable = false;
  return print;
}

TRegisterPrint InspectionsPrint(const QString& title) {
  TRegisterPrint print =
      TRegisterPrint::Of(QStringLiteral("F58D66B0-7A38-41E2"), title, QStringLiteral("KontrolaRS.rpf"));
  print.MasterSql = {QStringLiteral("SELECT A.JEDIN,A.KONTROLA_OD, A.KONTROLA_DO, A.SUKROMNE_VOZIDLO,"),
                     QStringLiteral("A.SPZ, A.TYP, A.SPOTREBA, A.NAHRADA, A.KM, A.CENA_PALIVA,"),
                     QStringLiteral("A.UHRADENE,A.POZNAMKA,b.nazov_uplny as revir")};
  print.MasterSql << FromSelectionSet(QStringLiteral("e_rs"),
                                      {QStringLiteral("left join c_reviry_jux b on b.jedin=a.c_reviry_jux")})
                  << QStringLiteral("order by x.jedin");
  // Each detail is named and reads the child rows whose E_RS equals :JEDIN, the key of an
  // inspection as the master's A.JEDIN returns it. Both details are ordered by their own entry
  // key.
  print.Details = {
      {QStringLiteral("DETAIL_KONTROLORI"),
       {QStringLiteral("SELECT A.JEDIN,B.CISLO_ODZNAKU,B.CISLO_OSVEDCENIA,C.NAZOV_UPLNY as KONTROLOR"),
        QStringLiteral("FROM E_RS_KONTROLORI A"), QStringLiteral("LEFT JOIN C_CLENOV_RS B ON B.JEDIN=A.C_CLENOV_RS"),
        QStringLiteral("LEFT JOIN C_CLENOV C ON C.JEDIN=B.C_CLENOV"), QStringLiteral("WHERE A.E_RS=:JEDIN"),
        QStringLiteral("order by a.jedin")}},
      {QStringLiteral("DETAIL_KONTROLOVANI"),
       {QStringLiteral("SELECT A.JEDIN,A.NAZOV_UPLNY AS KONTROLOVANY,A.CISLO_POVOLENIA,"),
        QStringLiteral("A.PRIESTUPOK,b.CISLO_ODZNAKU,D.NAZOV AS REVIR,E.NAZOV AS ZO,"), QStringLiteral("a.poznamka"),
        QStringLiteral("FROM E_RS_KONTROLOVANI A"), QStringLiteral("LEFT JOIN C_CLENOV_RS B ON B.JEDIN=A.C_CLENOV_RS"),
        QStringLiteral("LEFT JOIN C_CLENOV C ON C.JEDIN=B.C_CLENOV"),
        QStringLiteral("LEFT JOIN C_REVIRY_JUX D ON D.JEDIN=A.C_REVIRY_JUX"),
        QStringLiteral("LEFT JOIN C_ZO E ON E.JEDIN=A.C_ZO"), QStringLiteral("WHERE A.E_RS=:JEDIN ORDER BY A.JEDIN")}},
  };
  return print;
}
