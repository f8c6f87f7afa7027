#pragma once
#include "reports/engine/rpPrinter.h"

// Chooses the engine's virtual printer while it lives, so that a machine's
// real printers get no page of a test and its prints become PDF files.
class TOnVirtualPrinter {
public:
  TOnVirtualPrinter() : chosen_(rpPrinter().PrinterIndex) {
    rpPrinter().SetPrinterIndex(rpPrinter().VirtualPrinterIndex);
  }
  ~TOnVirtualPrinter() { rpPrinter().SetPrinterIndex(chosen_); }
  TOnVirtualPrinter(const TOnVirtualPrinter&) = delete;
  TOnVirtualPrinter& operator=(const TOnVirtualPrinter&) = delete;

private:
  int chosen_;
};
