#pragma once

// Registers the permit code lists' forms with the main window's navigation
// (forms/FormRegistry.h); main() calls it before RunVimek.
void RegisterPermitsForms();
