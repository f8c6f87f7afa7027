#pragma once
#include "app/AdminForms.h"
#include "console/ConsoleForms.h"
#include "registers/accounting/AccountingForms.h"
#include "registers/competitions/CompetitionsForms.h"
#include "registers/members/MembersForms.h"
#include "registers/members/fSImport.h"
#include "registers/permits/PermitsForms.h"

// The libraries that build the program's forms register them by name
// (forms/FormRegistry.h), before RunVimek creates the main window.
inline void RegisterProgramForms() {
  RegisterAdministrationForms();
  RegisterConsoleForms();
  RegisterMembersForms();
  RegisterPermitsForms();
  RegisterAccountingForms();
  RegisterCompetitionsForms();
  RegisterMemberImport();
}
