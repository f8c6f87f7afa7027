/*
 * Lookup sources and combo setups for the competition registers, built on the shared ByName,
 * ByFullName and DistinctTexts sources.
 */
#include "registers/competitions/CompetitionLookups.h"
#include "controls/IBComboBox.h"
#include "registers/common/Lookups.h"
#include "registers/common/RegisterControls.h"

namespace {
// The setup shared by both named combos: only the table differs, and a typed name is limited to 50
// characters.
void SetupNamedLookup(TIBComboBox& combo, const QString& table) {
  SetupComboLook(combo);
  combo.SetSource(ByName(table));
  combo.SetMaxLength(50);
  combo.SetSNotFoundErrorText(1019);
}
} // namespace

void SetupLeagueCombo(TIBComboBox& combo) { SetupNamedLookup(combo, QStringLiteral("c_lig")); }

void SetupTeamCombo(TIBComboBox& combo) { SetupNamedLookup(combo, QStringLiteral("c_druzstva_pretekarov")); }

// Rounds and disciplines come from the texts already stored in e_preteky's columns druh and
// disciplina.
TLookupSource CompetitionRounds() { return DistinctTexts(QStringLiteral("e_preteky"), QStringLiteral("druh")); }

TLookupSource CompetitionDisciplines() {
  return DistinctTexts(QStringLiteral("e_preteky"), QStringLiteral("disciplina"));
}

TLookupSource Competitors() { return ByFullName(QStringLiteral("c_pretekari")); }
