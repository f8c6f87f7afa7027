#pragma once
#include <cups/cups.h>
// The driver description is the only place CUPS keeps a queue's own source
// names and their order; its reader is marked deprecated in favour of IPP
// attributes that give neither.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

// The system's CUPS library, loaded when a printer's sources or a raw print
// job first need it: linked to the program, it and its TLS and discovery
// libraries would be loaded at every start (about 4 ms), although most runs
// never print.
class TrpCupsLibrary {
public:
  // The loaded library with every function it is asked for; null when the
  // system has no CUPS library (nothing can then be printed raw, and printers
  // show no sources).
  static const TrpCupsLibrary* Get();

  decltype(&cupsGetPPD2) GetPPD2 = nullptr;
  decltype(&ppdOpenFile) OpenPpdFile = nullptr;
  decltype(&ppdFindOption) FindPpdOption = nullptr;
  decltype(&ppdClose) ClosePpd = nullptr;
  decltype(&cupsGetDests2) GetDests2 = nullptr;
  decltype(&cupsGetDest) GetDest = nullptr;
  decltype(&cupsFreeDests) FreeDests = nullptr;
  decltype(&cupsCreateJob) CreateJob = nullptr;
  decltype(&cupsStartDocument) StartDocument = nullptr;
  decltype(&cupsWriteRequestData) WriteRequestData = nullptr;
  decltype(&cupsFinishDocument) FinishDocument = nullptr;
  decltype(&cupsCancelJob2) CancelJob2 = nullptr;

private:
  TrpCupsLibrary() = default;
  bool Load();
};

#pragma GCC diagnostic pop
