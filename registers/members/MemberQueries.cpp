/*
 * Fills the list queries of the member registers and pairs each with a TListStatement. Each Select
 * function adds select lines, joins, conditions and parameters to a TListQuery, always aliasing
 * the main table as a. The matching Filter function, called on the same query, adds where
 * conditions and parameters on those aliases from a typed filter value. Each List function wraps a
 * select with the key column kMemberKey, with the year column where the register is per year, and
 * with a map from sort name to the SQL that orders by it. The inspection child grids use fixed SQL
 * bound to :JEDIN instead of a select function.
 */
#include "registers/members/MemberQueries.h"
#include "registers/common/AmountSql.h"
#include "registers/common/SelectionSets.h"
#include <QtCore/QStringList>

namespace {
// Shared by the select and the filter of entrusted items. A row stays while the returned quantity
// differs from the given one: 3 given and 1 returned stays, 3 and 3 drops out.
void WhereItemsStillOut(TListQuery& q) { q.Where(QStringLiteral("a.mnozstvo<>a.mnozstvo_vratene")); }
} // namespace

void SelectMemberGroups(TListQuery& q) { q.Add(QStringLiteral("select a.jedin,a.nazov from c_clenenie_clenov a")); }

void SelectWorkTypes(TListQuery& q) { q.Add(QStringLiteral("select a.jedin,a.nazov\nfrom c_typy_brigad a")); }

void SelectInterruptedYears(TListQuery& q, int clen) {
  q.Add(QStringLiteral("select a.jedin,a.rok,a.dovod from C_clenov_prerusene_roky a"));
  // The member comes in as the CLEN parameter set on the next line, not spliced into the text.
  q.Where(QStringLiteral("c_clenov=:CLEN"));
  q.Params[QStringLiteral("CLEN")] = clen;
}

void SelectGuards(TListQuery& q) {
  q.Add(QStringLiteral("select a.jedin,a.cislo_odznaku,a.cislo_osvedcenia,b.meno,"));
  q.Add(QStringLiteral("b.priezvisko,b.titul,b.adresa,b.telefon,a.datum_od,a.datum_do"));
  q.Add(QStringLiteral("from c_clenov_rs a"));
  q.Add(QStringLiteral("left join c_clenov b on b.jedin=a.c_clenov"));
}

void SelectMembers(TListQuery& q, int rok) {
  // ADRESA first and the flag second: the flag column sorts by position 2.
  q.Add(QStringLiteral("select A.adresa,"));
  // The fee table is joined as c below, so a member without a fee row for the year gets a null
  // uhradene and falls to the else branch.
  q.Add(QStringLiteral("case when c.uhradene=1 then 'Člen'"));
  q.Add(QStringLiteral("else '-----' end as Clen,"));
  q.Add(QStringLiteral("a.jedin,a.priezvisko,a.meno,a.titul,a.cislo_legitimacie,"));
  q.Add(QStringLiteral("a.vstup_jux,b.text as skolenie_uskutocnene,a.datum_narodenia"));
  q.Add(QStringLiteral("from c_clenov a"));
  // The skolenie_uskutocnene code is shown as its text from ponuky under the zaradenie 'logika',
  // the same way SUKROMNE_VOZIDLO is shown in the work duty and inspection lists.
  q.Add(QStringLiteral("left join ponuky b on b.cislo=a.skolenie_uskutocnene"));
  q.Add(QStringLiteral("and b.zaradenie='logika'"));
  // The year sits in the join condition rather than in a where, so the left join keeps every
  // member even when there is no fee row for year ROK.
  q.Add(QStringLiteral("left join c_clenov_clenske c on c.c_clenov=a.jedin and c.rok=:ROK"));
  q.Params.insert(QStringLiteral("ROK"), rok);
}

void FilterMembers(TListQuery& q, const TMemberFilter& filter) {
  // Each Where helper gets the column, a parameter name of its own and the filter's field.
  WhereEquals(q, QStringLiteral("a.mesto"), QStringLiteral("MESTO"), filter.Town);
  WhereEquals(q, QStringLiteral("a.povolanie"), QStringLiteral("POVOLANIE"), filter.Occupation);
  if (filter.Group) {
    // One SKUPINA parameter serves all five group columns, so a member matches when the group sits
    // in any slot.
    q.Where(QStringLiteral("(a.skupina_1=:SKUPINA or a.skupina_2=:SKUPINA or a.skupina_3=:SKUPINA or "
                           "a.skupina_4=:SKUPINA or a.skupina_5=:SKUPINA)"));
    q.Params.insert(QStringLiteral("SKUPINA"), *filter.Group);
  }
  if (filter.OnlyExemptFromWorkDuty) q.Where(QStringLiteral("a.brigada_vyzadovat=0"));
  if (filter.OnlyWithoutExam) q.Where(QStringLiteral("a.skolenie_uskutocnene=0"));
  // Relies on the alias c of the fee join in SelectMembers, so this filter only works on a query
  // that select has filled. The year is the one given to MembersList.
  if (filter.OnlyPaidMembers) q.Where(QStringLiteral("c.uhradene=1"));
  WhereInRange(q, QStringLiteral("a.datum_narodenia"), QStringLiteral("NARODENY"), filter.Born);
}

void SelectWorkDuty(TListQuery& q) {
  q.Add(QStringLiteral("select a.jedin,a.datum,a.popis,a.hodiny,b.nazov_uplny as clen,"));
  q.Add(QStringLiteral("C.TEXT AS SUKROMNE_VOZIDLO,a.uhradene"));
  q.Add(QStringLiteral("from e_brigady a left join c_clenov b on b.jedin=a.c_clenov"));
  // The raw vehicle code stays in a, and only its ponuky text under 'logika' is listed.
  q.Add(QStringLiteral("LEFT JOIN PONUKY C ON C.CISLO=A.SUKROMNE_VOZIDLO AND C.ZARADENIE='logika'"));
}

void FilterWorkDuty(TListQuery& q, const TWorkDutyFilter& filter) {
  // Member, type and ground compare the foreign key columns of e_brigady, and Description compares
  // popis.
  WhereEquals(q, QStringLiteral("a.c_clenov"), QStringLiteral("C_CLENOV"), filter.Member);
  WhereEquals(q, QStringLiteral("a.c_typy_brigad"), QStringLiteral("C_TYPY_BRIGAD"), filter.Type);
  WhereEquals(q, QStringLiteral("a.c_reviry_jux"), QStringLiteral("C_REVIRY_JUX"), filter.Ground);
  WhereEquals(q, QStringLiteral("a.popis"), QStringLiteral("POPIS"), filter.Description);
}

void SelectMail(TListQuery& q) {
  q.Add(QStringLiteral("select a.jedin,b.text as druh,a.datum,a.cislo,a.vec,"));
  q.Add(QStringLiteral("a.nazov_uplny,a.vybavene_datum"));
  q.Add(QStringLiteral("from e_posta a"));
  q.Add(QStringLiteral("left join ponuky b on b.cislo=a.druh and b.zaradenie='typ_posty2'"));
}

void FilterMail(TListQuery& q, const TMailFilter& filter) {
  WhereInRange(q, QStringLiteral("a.datum"), QStringLiteral("DATUM"), filter.Date);
  WhereEquals(q, QStringLiteral("a.druh"), QStringLiteral("DRUH"), filter.Kind);
  WhereEquals(q, QStringLiteral("a.postovne"), QStringLiteral("POSTOVNE"), filter.Postage);
  WhereEquals(q, QStringLiteral("a.nazov_uplny"), QStringLiteral("NAZOV_UPLNY"), filter.Contact);
  // Subject alone goes through WhereContains, and it is a plain QString rather than an optional.
  WhereContains(q, QStringLiteral("a.vec"), QStringLiteral("VEC"), filter.Subject);
  WhereEquals(q, QStringLiteral("a.pridelene_komu"), QStringLiteral("PRIDELENE_KOMU"), filter.AssignedTo);
}

void SelectEntrustedItems(TListQuery& q, bool onlyStillOut) {
  // Price and quantity of two decimals each, as the dialog holds them.
  q.Add(QStringLiteral("select %1 as spolu,a.jedin,a.datum,")
            .arg(LineAmountSql(QStringLiteral("a.cena"), 2, QStringLiteral("a.mnozstvo"), 2)));
  q.Add(QStringLiteral("b.nazov_uplny as clen,a.nazov,a.mnozstvo,a.cena,a.mnozstvo_vratene"));
  q.Add(QStringLiteral("from e_predmety a left join c_clenov b on b.jedin=a.c_clenov"));
  // With the flag, only items not yet wholly returned appear. FilterEntrustedItems adds the same
  // condition again when AlsoReturned is false, which leaves the result unchanged.
  if (onlyStillOut) WhereItemsStillOut(q);
}

void FilterEntrustedItems(TListQuery& q, const TEntrustedItemFilter& filter) {
  WhereEquals(q, QStringLiteral("a.c_clenov"), QStringLiteral("C_CLENOV"), filter.Member);
  WhereEquals(q, QStringLiteral("a.nazov"), QStringLiteral("NAZOV"), filter.Name);
  if (!filter.AlsoReturned) WhereItemsStillOut(q);
}

void SelectOffences(TListQuery& q, int rok, bool withSettledOfEarlierYears) {
  q.Add(QStringLiteral("select a.jedin,a.nazov_uplny,a.datum,a.priestupok,"));
  q.Add(QStringLiteral("a.pokuta,a.vybaveny,a.c_clenov from e_priestupky a"));
  // Without the flag the list holds the year's cases plus earlier ones with vybaveny 0; with it,
  // every case up to and including the year, settled or not. For example, an unsettled case of an
  // earlier year shows either way, a settled one only with the flag, and a case of a later year
  // never.
  q.Where(withSettledOfEarlierYears ? QStringLiteral("a.rok<=:ROK")
                                    : QStringLiteral("(a.rok=:ROK or (a.rok<:ROK and a.vybaveny=0))"));
  q.Params.insert(QStringLiteral("ROK"), rok);
}

void FilterOffences(TListQuery& q, const TOffenceFilter& filter) {
  WhereEquals(q, QStringLiteral("a.c_clenov"), QStringLiteral("C_CLENOV"), filter.Member);
  WhereEquals(q, QStringLiteral("a.nazov_uplny"), QStringLiteral("NAZOV_UPLNY"), filter.Person);
  WhereEquals(q, QStringLiteral("a.priestupok"), QStringLiteral("PRIESTUPOK"), filter.Offence);
}

void SelectAwards(TListQuery& q) {
  q.Add(QStringLiteral("select a.jedin,a.nazov,a.rok_vyznamenania,b.nazov_uplny as clen"));
  q.Add(QStringLiteral("from e_vyznamenania a left join c_clenov b on b.jedin=a.c_clenov"));
}

void FilterAwards(TListQuery& q, const TAwardFilter& filter) {
  WhereEquals(q, QStringLiteral("a.c_clenov"), QStringLiteral("C_CLENOV"), filter.Member);
  WhereEquals(q, QStringLiteral("a.nazov"), QStringLiteral("NAZOV"), filter.Name);
}

void SelectInspections(TListQuery& q) {
  // The start is cast to a date for display, while InspectionsList still sorts DATUM by the full
  // kontrola_od, so inspections of one day order by start time.
  q.Add(QStringLiteral("SELECT A.JEDIN,CAST(A.KONTROLA_OD AS DATE) AS DATUM,"));
  q.Add(QStringLiteral("B.TEXT AS SUKROMNE_VOZIDLO,C.NAZOV_UPLNY AS KONTROLOR,A.UHRADENE,"));
  q.Add(QStringLiteral("D.NAZOV_UPLNY AS REVIR FROM E_RS A"));
  q.Add(QStringLiteral("LEFT JOIN PONUKY B ON B.CISLO=A.SUKROMNE_VOZIDLO AND B.ZARADENIE='logika'"));
  q.Add(QStringLiteral("LEFT JOIN C_CLENOV C ON C.JEDIN=A.C_CLENOV"));
  q.Add(QStringLiteral("LEFT JOIN C_REVIRY_JUX D ON D.JEDIN=A.C_REVIRY_JUX"));
}

// Both child selects take :JEDIN as the inspection's key in E_RS and reach the guard's name
// through C_CLENOV_RS, then C_CLENOV.
QStringList InspectionGuardsSql() {
  return {QStringLiteral("SELECT A.JEDIN,B.CISLO_ODZNAKU,B.CISLO_OSVEDCENIA,C.NAZOV_UPLNY"),
          QStringLiteral("FROM E_RS_KONTROLORI A"), QStringLiteral("LEFT JOIN C_CLENOV_RS B ON B.JEDIN=A.C_CLENOV_RS"),
          QStringLiteral("LEFT JOIN C_CLENOV C ON C.JEDIN=B.C_CLENOV"), QStringLiteral("WHERE A.E_RS=:JEDIN")};
}

QStringList InspectedPersonsSql() {
  return {QStringLiteral("SELECT A.JEDIN,A.NAZOV_UPLNY AS KONTROLOVANY,"),
          QStringLiteral("A.PRIESTUPOK,C.NAZOV_UPLNY AS KONTROLOR,D.NAZOV AS REVIR"),
          QStringLiteral("FROM E_RS_KONTROLOVANI A"),
          QStringLiteral("LEFT JOIN C_CLENOV_RS B ON B.JEDIN=A.C_CLENOV_RS"),
          QStringLiteral("LEFT JOIN C_CLENOV C ON C.JEDIN=B.C_CLENOV"),
          QStringLiteral("LEFT JOIN C_REVIRY_JUX D ON D.JEDIN=A.C_REVIRY_JUX"),
          QStringLiteral("WHERE A.E_RS=:JEDIN")};
}

namespace {
// Every select here aliases its main table as a, so one key column and one year column serve all
// the lists.
const QString kMemberKey = QStringLiteral("a.jedin");
const QString kMemberYear = QStringLiteral("a.rok");
} // namespace

TListStatement MemberGroupsList() {
  // SortBy maps each sortable column name to the SQL that orders it.
  return TListStatement(SelectMemberGroups, kMemberKey).SortBy({{"NAZOV", "a.nazov"}});
}

TListStatement WorkTypesList() {
  return TListStatement(SelectWorkTypes, kMemberKey).PerYear(kMemberYear).SortBy({{"NAZOV", "a.nazov"}});
}

TListStatement InterruptedYearsList(std::function<int()> clen) {
  // clen is called each time the query is built, so the list follows the member chosen when it
  // refreshes rather than when it was set up.
  return TListStatement([clen](TListQuery& q) { SelectInterruptedYears(q, clen()); }, kMemberKey)
      .SortBy({{"ROK", "a.rok"}, {"DOVOD", "a.dovod"}});
}

TListStatement GuardsList() {
  return TListStatement(SelectGuards, kMemberKey)
      .SortBy({{"CISLO_ODZNAKU", "a.CISLO_ODZNAKU"},
               {"CISLO_OSVEDCENIA", "a.CISLO_OSVEDCENIA"},
               {"DATUM_OD", "a.datum_od"},
               {"PRIEZVISKO", "b.priezvisko"},
               {"MENO", "b.meno"},
               {"TITUL", "b.titul"},
               {"ADRESA", "b.adresa"},
               {"TELEFON", "b.telefon"}});
}

TListStatement MembersList(int rok) {
  // Members have no PerYear: the year comes in as rok when the list is made and only feeds the fee
  // join.
  return TListStatement([rok](TListQuery& q) { SelectMembers(q, rok); }, kMemberKey)
      .SortBy({{"PRIEZVISKO", "a.priezvisko"},
               {"MENO", "a.meno"},
               {"TITUL", "a.titul"},
               {"ADRESA", "A.ADRESA"},
               {"DATUM_NARODENIA", "a.datum_narodenia"},
               {"CISLO_LEGITIMACIE", "a.CISLO_LEGITIMACIE"},
               {"VSTUP_JUX", "a.VSTUP_JUX"},
               {"SKOLENIE_USKUTOCNENE", "b.text"},
               {"CLEN", "2"}});
}

TListStatement WorkDutyList() {
  return TListStatement(SelectWorkDuty, kMemberKey)
      .PerYear(kMemberYear)
      .SortBy({{"DATUM", "a.datum"}, {"CLEN", "b.nazov_uplny"}, {"POPIS", "a.popis"}, {"HODINY", "a.hodiny"}});
}

TListStatement MailList() {
  return TListStatement(SelectMail, kMemberKey)
      .PerYear(kMemberYear)
      .SortBy({{"CISLO", "a.cislo"},
               {"DATUM", "a.datum"},
               {"DRUH", "b.text"},
               {"VEC", "a.vec"},
               {"NAZOV_UPLNY", "a.nazov_uplny"},
               {"VYBAVENE_DATUM", "a.vybavene_datum"}});
}

TListStatement EntrustedItemsList(std::function<bool()> onlyStillOut) {
  // SPOLU sorts by '1' because the computed amount is the first column of SelectEntrustedItems.
  return TListStatement([onlyStillOut](TListQuery& q) { SelectEntrustedItems(q, onlyStillOut()); }, kMemberKey)
      .SortBy({{"DATUM", "a.datum"},
               {"CLEN", "b.nazov_uplny"},
               {"NAZOV", "a.nazov"},
               {"CENA", "a.cena"},
               {"MNOZSTVO", "a.mnozstvo"},
               {"SPOLU", "1"}});
}

TListStatement OffencesList(int rok, std::function<bool()> withSettledOfEarlierYears) {
  return TListStatement(
             [rok, withSettledOfEarlierYears](TListQuery& q) { SelectOffences(q, rok, withSettledOfEarlierYears()); },
             kMemberKey)
      .SortBy({{"NAZOV_UPLNY", "a.nazov_uplny"},
               {"DATUM", "a.datum"},
               {"PRIESTUPOK", "a.priestupok"},
               {"POKUTA", "a.pokuta"}});
}

TListStatement AwardsList() {
  return TListStatement(SelectAwards, kMemberKey)
      .SortBy({{"CLEN", "b.nazov_uplny"}, {"NAZOV", "a.nazov"}, {"ROK_VYZNAMENANIA", "a.ROK_VYZNAMENANIA"}});
}

TListStatement InspectionsList() {
  // The place of the inspection does not sort.
  return TListStatement(SelectInspections, kMemberKey)
      .PerYear(kMemberYear)
      .SortBy({{"DATUM", "a.kontrola_od"}, {"KONTROLOR", "c.nazov_uplny"}, {"SUKROMNE_VOZIDLO", "b.text"}});
}

TListStatement InspectionGuardsList() {
  // Takes the fixed SQL rather than a select function, and the sort keys use B and C as that SQL
  // aliases them.
  return TListStatement(InspectionGuardsSql(), kMemberKey)
      .SortBy({{"NAZOV_UPLNY", "C.NAZOV_UPLNY"},
               {"CISLO_ODZNAKU", "b.cislo_odznaku"},
               {"CISLO_OSVEDCENIA", "b.cislo_osvedcenia"}});
}

TListStatement InspectedPersonsList() {
  return TListStatement(InspectedPersonsSql(), kMemberKey)
      .SortBy({{"KONTROLOVANY", "a.nazov_uplny"},
               {"REVIR", "d.nazov"},
               {"PRIESTUPOK", "a.priestupok"},
               {"KONTROLOR", "c.nazov_uplny"}});
}

QString ChosenMembersSql() {
  // Each group column joins its own copy of C_CLENENIE_CLENOV (B to F), and each coded column
  // joins its own copy of PONUKY (G, H, I) with that code's zaradenie. This way one row shows five
  // group names and three texts.
  const QStringList columns{
      QStringLiteral("SELECT A.TITUL,A.MENO,A.PRIEZVISKO,A.ULICA,A.MESTO,A.PSC,"),
      QStringLiteral("A.DATUM_NARODENIA,A.CISLO_LEGITIMACIE,A.VSTUP_JUX,A.VSTUP_ZO,"),
      QStringLiteral("I.TEXT as SKOLENIE_USKUTOCNENE,A.SKOLENIE_DATUM,G.TEXT as BRIGADA_VYZADOVAT,"),
      QStringLiteral("B.NAZOV AS SKUPINA_1,C.NAZOV AS SKUPINA_2,D.NAZOV AS SKUPINA_3,"),
      QStringLiteral("E.NAZOV AS SKUPINA_4,F.NAZOV AS SKUPINA_5,"),
      QStringLiteral("A.PRACOVNE_ZARADENIE,A.POVOLANIE,A.TELEFON,A.EMAIL,"),
      QStringLiteral("H.text as UKONCENIE_STAV,A.UKONCENIE_DATUM,A.CLEN_OBO")};
  // Column lines, then the selection-set FROM with these joins, then the order line, all joined by
  // newlines into one statement.
  return (columns +
          FromSelectionSet(
              QStringLiteral("c_clenov"),
              {QStringLiteral("LEFT JOIN C_CLENENIE_CLENOV B ON B.JEDIN=A.SKUPINA_1"),
               QStringLiteral("LEFT JOIN C_CLENENIE_CLENOV C ON C.JEDIN=A.SKUPINA_2"),
               QStringLiteral("LEFT JOIN C_CLENENIE_CLENOV D ON D.JEDIN=A.SKUPINA_3"),
               QStringLiteral("LEFT JOIN C_CLENENIE_CLENOV E ON E.JEDIN=A.SKUPINA_4"),
               QStringLiteral("LEFT JOIN C_CLENENIE_CLENOV F ON F.JEDIN=A.SKUPINA_5"),
               QStringLiteral("LEFT JOIN PONUKY G ON G.CISLO=A.BRIGADA_VYZADOVAT AND G.ZARADENIE='logika'"),
               QStringLiteral("LEFT JOIN PONUKY H ON H.CISLO=A.UKONCENIE_STAV AND H.ZARADENIE='ukoncenie_stav'"),
               QStringLiteral("LEFT JOIN PONUKY I ON I.CISLO=A.SKOLENIE_USKUTOCNENE AND I.ZARADENIE='logika'")}) +
          QStringList{QStringLiteral("order by a.nazov_uplny,a.datum_narodenia")})
      .join(QLatin1Char('\n'));
}
