/*
 * Makes the six competitions list forms reachable from the main window's navigation. Each is
 * registered as a per-year form under a name equal to its class name, and every one of their
 * constructors takes an owner and a year.
 */
#include "registers/competitions/CompetitionsForms.h"
#include "forms/FormRegistry.h"
#include "registers/competitions/fCDruzstvaPretekarov.h"
#include "registers/competitions/fCLig.h"
#include "registers/competitions/fCPretekari.h"
#include "registers/competitions/fEPreteky.h"
#include "registers/competitions/fPVysledkyATP.h"
#include "registers/competitions/fPVysledkyLigy.h"

void RegisterCompetitionsForms() {
  FormRegistry::RegisterYearForm<TfrmCLig>("TfrmCLig");
  FormRegistry::RegisterYearForm<TfrmCDruzstvaPretekarov>("TfrmCDruzstvaPretekarov");
  FormRegistry::RegisterYearForm<TfrmCPretekari>("TfrmCPretekari");
  FormRegistry::RegisterYearForm<TfrmEPreteky>("TfrmEPreteky");
  FormRegistry::RegisterYearForm<TfrmPVysledkyLigy>("TfrmPVysledkyLigy");
  FormRegistry::RegisterYearForm<TfrmPVysledkyATP>("TfrmPVysledkyATP");
}
