#pragma once

// Registers the competition forms with the main window's navigation
// (forms/FormRegistry.h); main() calls it before RunVimek.
void RegisterCompetitionsForms();
