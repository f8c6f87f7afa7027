#pragma once
#include "core/ListedName.h"

// Every form and action that the main window, a picker or another form opens
// by name through the form registry (forms/FormRegistry.h), each registered
// there by the library that builds it. A new one is added here.
inline constexpr std::string_view kFormNames[] = {
    // app/
    "TfrmNNastavenia", "TfrmZalohovanie", "TfrmSPrevodRoka", "TfrmInfo",
    // console/
    "TfrmServis",
    // registers/members
    "TfrmCClenenieClenov", "TfrmCClenov", "TfrmCTypyBrigad", "TfrmEBrigady", "TfrmCClenovRS", "TfrmERS",
    "TfrmEPredmety", "TfrmEVyznamenania", "TfrmEPriestupky", "TfrmEPosta", "TfrmSImport",
    // registers/permits
    "TfrmCZO", "TfrmCCeniny", "TfrmCReviryJUX", "TfrmCDruhyRyb", "TfrmCKrmiv", "TfrmEKrmenia", "TfrmCZdrojeUhrad",
    "TfrmEPovolenky", "TfrmEPovolenkyJUX", "TfrmEPovolenkyZO", "TfrmEZarybnovanieZdroj", "TfrmPVlastnaProdukcia",
    "TfrmECeniny", "TfrmPCeninyZostatky", "ShowPUlovkySumarizaciaVyber", "TfrmEPovolenkyVratenie",
    "TfrmEUlovkyKapitalne",
    // registers/accounting
    "TfrmCDruhyDokladov", "TfrmCPartneri", "TfrmEPokladna", "TfrmEFaktury", "TfrmESaldokonto",
    // registers/competitions
    "TfrmCLig", "TfrmCDruzstvaPretekarov", "TfrmCPretekari", "TfrmEPreteky", "TfrmPVysledkyLigy", "TfrmPVysledkyATP"};

// A name of kFormNames, checked by the compiler (core/ListedName.h).
using TFormName = TListedName<kFormNames>;
