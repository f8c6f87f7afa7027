#pragma once
#include "db/SqlCondition.h"
#include "registers/common/ListFilter.h"
#include "registers/common/ListStatement.h"
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

// The statements of the member registers' lists, beside their forms. Each
// select fills a list's query (its where clause and parameters included);
// each list's statement (…List) adds on the select's aliases the list's
// year, marked keys and the order of the column sorted by. Each list's
// filter is a typed value its Filter… function turns into conditions on
// the same aliases.

// Member groups: JEDIN, NAZOV.
void SelectMemberGroups(TListQuery& q);
// Work duty types: JEDIN, NAZOV.
void SelectWorkTypes(TListQuery& q);
// The interrupted membership years of member `clen`: JEDIN, ROK, DOVOD.
void SelectInterruptedYears(TListQuery& q, int clen);
// Fishing guards: JEDIN, CISLO_ODZNAKU, CISLO_OSVEDCENIA, DATUM_OD, DATUM_DO
// and the member's MENO, PRIEZVISKO, TITUL, ADRESA, TELEFON.
void SelectGuards(TListQuery& q);
// Members with CLEN ('Člen' when the membership fee of year `rok` is paid,
// else '-----') second: ADRESA, CLEN, JEDIN, PRIEZVISKO, MENO, TITUL,
// CISLO_LEGITIMACIE, VSTUP_JUX, SKOLENIE_USKUTOCNENE (text), DATUM_NARODENIA.
void SelectMembers(TListQuery& q, int rok);
// The members list's filter.
struct TMemberFilter {
  std::optional<QString> Town, Occupation;
  std::optional<int> Group; // in any of the member's five groups
  bool OnlyExemptFromWorkDuty = false;
  bool OnlyWithoutExam = false;
  bool OnlyPaidMembers = false; // the fee of the list's year paid
  TDateRange Born;
};
void FilterMembers(TListQuery& q, const TMemberFilter& filter);
// Work duty: JEDIN, DATUM, POPIS, HODINY, CLEN, SUKROMNE_VOZIDLO (text),
// UHRADENE.
void SelectWorkDuty(TListQuery& q);
struct TWorkDutyFilter {
  std::optional<int> Member, Type, Ground;
  std::optional<QString> Description;
};
void FilterWorkDuty(TListQuery& q, const TWorkDutyFilter& filter);
// Mail: JEDIN, DRUH (text), DATUM, CISLO, VEC, NAZOV_UPLNY, VYBAVENE_DATUM.
void SelectMail(TListQuery& q);
struct TMailFilter {
  TDateRange Date;
  std::optional<int> Kind;
  std::optional<double> Postage;
  std::optional<QString> Contact, AssignedTo;
  QString Subject; // a part of the subject, any letter case
};
void FilterMail(TListQuery& q, const TMailFilter& filter);
// Entrusted items: SPOLU (quantity times price), JEDIN, DATUM, CLEN, NAZOV,
// MNOZSTVO, CENA, MNOZSTVO_VRATENE; only those still out when
// `onlyStillOut`.
void SelectEntrustedItems(TListQuery& q, bool onlyStillOut);
struct TEntrustedItemFilter {
  std::optional<int> Member;
  std::optional<QString> Name;
  bool AlsoReturned = false; // else only the items not wholly returned
};
void FilterEntrustedItems(TListQuery& q, const TEntrustedItemFilter& filter);
// Offences of year `rok`: JEDIN, NAZOV_UPLNY, DATUM, PRIESTUPOK, POKUTA,
// VYBAVENY, C_CLENOV. Unsettled cases of earlier years follow into every later
// year; `withSettledOfEarlierYears` lists every case up to `rok`.
void SelectOffences(TListQuery& q, int rok, bool withSettledOfEarlierYears);
struct TOffenceFilter {
  std::optional<int> Member;
  std::optional<QString> Person, Offence; // Person: the name of an offender who is no member
};
void FilterOffences(TListQuery& q, const TOffenceFilter& filter);
// Awards: JEDIN, NAZOV, ROK_VYZNAMENANIA, CLEN.
void SelectAwards(TListQuery& q);
struct TAwardFilter {
  std::optional<int> Member;
  std::optional<QString> Name;
};
void FilterAwards(TListQuery& q, const TAwardFilter& filter);
// Guard inspections: JEDIN, DATUM (the day of the start), SUKROMNE_VOZIDLO
// (text), KONTROLOR, UHRADENE, REVIR.
void SelectInspections(TListQuery& q);

// The guards of inspection :JEDIN: JEDIN, CISLO_ODZNAKU, CISLO_OSVEDCENIA,
// NAZOV_UPLNY.
QStringList InspectionGuardsSql();
// The persons checked by inspection :JEDIN: JEDIN, KONTROLOVANY, PRIESTUPOK,
// KONTROLOR, REVIR.
QStringList InspectedPersonsSql();

// The lists' statements over the selects above; a value a list knows only
// when it refreshes is asked for then.
TListStatement MemberGroupsList();
TListStatement WorkTypesList(); // per year
TListStatement InterruptedYearsList(std::function<int()> clen);
TListStatement GuardsList();
TListStatement MembersList(int rok);
TListStatement WorkDutyList(); // per year
TListStatement MailList();     // per year
TListStatement EntrustedItemsList(std::function<bool()> onlyStillOut);
TListStatement OffencesList(int rok, std::function<bool()> withSettledOfEarlierYears);
TListStatement AwardsList();
TListStatement InspectionsList(); // per year
// An inspection's guards and checked persons, as its child grids show them.
TListStatement InspectionGuardsList();
TListStatement InspectedPersonsList();

// The select of the chosen members' full rows for exports and prints: the
// selection set of this connection whose tag is bound to :ZARADENIE, sorted
// by display name and birth date.
QString ChosenMembersSql();
