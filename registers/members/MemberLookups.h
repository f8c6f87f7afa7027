#pragma once
#include "db/LookupSource.h"

// The lookups of the member registers (registers/common/Lookups.h holds the
// shared ones).

// The member groupings (c_clenenie_clenov) by name.
TLookupSource MemberGroups();
// The fishery guards (v_clenov_rs) by full name; the view has no shadow
// column, so the search folds the shown text itself.
TLookupSource Guards();
// The guards with their badge and certificate numbers as key values 2 and 3;
// `servingOnly` leaves out the dismissed ones.
TLookupSource GuardsWithBadges(bool servingOnly);
// The guards entered for inspection `inspection`.
TLookupSource GuardsOfInspection(int inspection);
// The work-duty types of `year`, by name.
TLookupSource WorkDutyTypes(int year);
// The offenders who are not members, by their name (the name its own key).
TLookupSource OtherOffenders();
// The contacts of the mail book of `year`, searched through the shadow
// column (the name its own key).
TLookupSource MailContacts(int year);
// The texts used before (each its own key): to whom mail was assigned,
// entrusted items, work-duty descriptions, awards, the offences of
// inspections and of the offence register, and a member column's values
// (names, towns, occupations).
TLookupSource MailAssignees();
TLookupSource EntrustedItemNames();
TLookupSource WorkDutyDescriptions();
TLookupSource AwardNames();
TLookupSource InspectionOffences();
TLookupSource OffenceTexts();
TLookupSource MemberTexts(const QString& column);
