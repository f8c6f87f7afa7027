#pragma once
#include "db/LookupSource.h"

class TIBComboBox;

// The lookups of the competition registers: a league (c_lig) or a team
// (c_druzstva_pretekarov) by its name, keyed by jedin, ordered by name; a
// typed name that matches none is refused with message 1019.
void SetupLeagueCombo(TIBComboBox& combo);
void SetupTeamCombo(TIBComboBox& combo);

// The round names and disciplines used in competitions before (each text
// its own key), and the competitors by full name.
TLookupSource CompetitionRounds();
TLookupSource CompetitionDisciplines();
TLookupSource Competitors();
