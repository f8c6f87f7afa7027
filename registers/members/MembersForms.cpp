/*
 * Registers everything the membership registers need at startup. It names the empty-row conditions
 * for the two tables whose add dialogs write their row on opening. It registers each member form
 * class under its class name as a year form. It binds the member card's register buttons by name
 * to the OpenForMember of the form each one opens.
 */
#include "registers/members/MembersForms.h"
#include "forms/AbandonedRows.h"
#include "forms/FormRegistry.h"
#include "registers/common/MemberRegisters.h"
#include "registers/members/fCClenenieClenov.h"
#include "registers/members/fCClenov.h"
#include "registers/members/fCClenovPreruseneRoky.h"
#include "registers/members/fCClenovPridaj.h"
#include "registers/members/fCClenovRS.h"
#include "registers/members/fCTypyBrigad.h"
#include "registers/members/fEBrigady.h"
#include "registers/members/fEPosta.h"
#include "registers/members/fEPredmety.h"
#include "registers/members/fEPriestupky.h"
#include "registers/members/fERS.h"
#include "registers/members/fEVyznamenania.h"

void RegisterMembersForms() {
  // A member card and an inspection write their row when an add opens.
  RegisterAbandonedRows(QStringLiteral("c_clenov"), QStringLiteral("priezvisko is null and meno is null"));
  RegisterAbandonedRows(QStringLiteral("e_rs"), QStringLiteral("rok is null"));
  // The registered name is the key other code looks up; the member card's group pickers open
  // "TfrmCClenenieClenov" by this string.
  FormRegistry::RegisterYearForm<TfrmCClenenieClenov>("TfrmCClenenieClenov");
  FormRegistry::RegisterYearForm<TfrmCClenov>("TfrmCClenov");
  FormRegistry::RegisterYearForm<TfrmCTypyBrigad>("TfrmCTypyBrigad");
  FormRegistry::RegisterYearForm<TfrmEBrigady>("TfrmEBrigady");
  FormRegistry::RegisterYearForm<TfrmCClenovRS>("TfrmCClenovRS");
  FormRegistry::RegisterYearForm<TfrmERS>("TfrmERS");
  FormRegistry::RegisterYearForm<TfrmEPredmety>("TfrmEPredmety");
  FormRegistry::RegisterYearForm<TfrmEVyznamenania>("TfrmEVyznamenania");
  FormRegistry::RegisterYearForm<TfrmEPriestupky>("TfrmEPriestupky");
  FormRegistry::RegisterYearForm<TfrmEPosta>("TfrmEPosta");
  // The member card opens the records of its member.
  MemberRegisters::SetOpener("btnBrigady", &TfrmEBrigady::OpenForMember);
  MemberRegisters::SetOpener("btnBrigadyMinulyRok", &TfrmEBrigady::OpenForMember);
  MemberRegisters::SetOpener("btnPredmety", &TfrmEPredmety::OpenForMember);
  MemberRegisters::SetOpener("btnVyznamenania", &TfrmEVyznamenania::OpenForMember);
  MemberRegisters::SetOpener("btnPriestupky", &TfrmEPriestupky::OpenForMember);
  MemberRegisters::SetOpener("btnPreruseneClenstvo", &TfrmCClenovPreruseneRoky::OpenForMember);
}
