/*
 * Builds the lookup sources that the member registers' pickers and combos draw from. Each one is a
 * TLookupSource set up by chained calls and returned by value. Most are DistinctTexts over one
 * text column of a register table, so a value typed once is offered again. The rest read a code
 * table or view that has its own key column, and Guards is the base that the two guard lookups
 * narrow further.
 */
#include "registers/members/MemberLookups.h"
#include "registers/common/Lookups.h"

TLookupSource MemberGroups() { return ByName(QStringLiteral("c_clenenie_clenov")); }

TLookupSource Guards() {
  // The display and key columns differ here, so a pick stores the guard's jedin while the list
  // shows and sorts by full name.
  return TLookupSource(QStringLiteral("v_clenov_rs"), QStringLiteral("nazov_uplny"), QStringLiteral("jedin"))
      .OrderBy(QStringLiteral("nazov_uplny"));
}

TLookupSource GuardsWithBadges(bool servingOnly) {
  TLookupSource guards = Guards().Key(1, QStringLiteral("cislo_odznaku")).Key(2, QStringLiteral("cislo_osvedcenia"));
  // Without the flag, guards with an end date stay in the list; with it, only rows whose datum_do
  // is empty remain.
  if (servingOnly) guards.Where(QStringLiteral("datum_do is null"));
  return guards;
}

TLookupSource GuardsOfInspection(int inspection) {
  // The subquery keeps only guards entered in e_rs_kontrolori for the given inspection, whose key
  // is bound as E_RS rather than spliced into the text.
  return Guards().Where({QStringLiteral("jedin in (select c_clenov_rs from e_rs_kontrolori where e_rs=:E_RS)"),
                         {{QStringLiteral("E_RS"), inspection}}});
}

TLookupSource WorkDutyTypes(int year) {
  return OfYear(TLookupSource(QStringLiteral("c_typy_brigad"), QStringLiteral("nazov"), QStringLiteral("jedin"))
                    .OrderBy(QStringLiteral("nazov"))
                    .Distinct(),
                year);
}

TLookupSource OtherOffenders() {
  return DistinctTexts(QStringLiteral("e_priestupky"), QStringLiteral("nazov_uplny"))
      .Match(TLookupMatch::Shadow)
      .Where(QStringLiteral("c_clenov is null"));
}

TLookupSource MailContacts(int year) {
  return OfYear(DistinctTexts(QStringLiteral("e_posta"), QStringLiteral("nazov_uplny")).Match(TLookupMatch::Shadow),
                year);
}

TLookupSource MailAssignees() { return DistinctTexts(QStringLiteral("e_posta"), QStringLiteral("pridelene_komu")); }

TLookupSource EntrustedItemNames() { return DistinctTexts(QStringLiteral("e_predmety"), QStringLiteral("nazov")); }

TLookupSource WorkDutyDescriptions() { return DistinctTexts(QStringLiteral("e_brigady"), QStringLiteral("popis")); }

TLookupSource AwardNames() { return DistinctTexts(QStringLiteral("e_vyznamenania"), QStringLiteral("nazov")); }

TLookupSource InspectionOffences() {
  return DistinctTexts(QStringLiteral("e_rs_kontrolovani"), QStringLiteral("priestupok"));
}

TLookupSource OffenceTexts() { return DistinctTexts(QStringLiteral("e_priestupky"), QStringLiteral("priestupok")); }

TLookupSource MemberTexts(const QString& column) { return DistinctTexts(QStringLiteral("c_clenov"), column); }
