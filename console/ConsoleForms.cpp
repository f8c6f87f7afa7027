/*
 * Registers the service console form with the form registry under its class name.
 */
#include "console/ConsoleForms.h"
#include "console/fServis.h"
#include "forms/FormRegistry.h"

void RegisterConsoleForms() { FormRegistry::RegisterOwnedForm<TfrmServis>("TfrmServis"); }
