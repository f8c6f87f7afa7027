/*
 * Keeps the list of system printers with the virtual printer appended last, and mirrors the
 * current printer's paper, bin and orientation in tenths of a millimetre. GetSettings copies a
 * real driver's settings into those fields; SetSettings writes them to the driver and reads them
 * back, or, for the virtual printer, fills the paper list from the built-in table. A driver that
 * fails while being read hands over to the virtual printer. FillPrnInfo turns the current paper
 * into report units, from device pixels or, virtually, from tenths of a millimetre.
 */
#include "reports/engine/rpPrinter.h"
#include "core/Exception.h"
#include "reports/engine/rpUtils.h"
#include <cmath>

namespace {

constexpr int kVirtualMargin = 50; // 5 mm

// Converts a length in 1/perInch inches to report units, rounded; with perInch 254 the input is
// tenths of a millimetre, so 2100 (210 mm) gives 2100 * 91.6256 / 254 ≈ 757.5, rounded to 758.
int ToUnits(double value, double perInch) { return int(std::nearbyint(value * kReportUnitsPerInch / perInch)); }
int TenthsToUnits(int tenths) { return ToUnits(tenths, 254); }

} // namespace

const QList<TrpPaper>& rpPaperTable() {
  static const QList<TrpPaper> table{
#include "reports/engine/rpPaperTable.inc"
  };
  return table;
}

int rpPaperTableIndex(int code) {
  // The custom code is refused before the search, so the table's custom entry never yields an
  // index.
  if (code == kCustomPaper) return -1;
  for (qsizetype i = 0; i < rpPaperTable().size(); ++i)
    if (rpPaperTable()[i].Code == code) return int(i);
  return -1;
}

TrpPrinter::TrpPrinter() { SelectVirtual(); }

void TrpPrinter::SelectVirtual() {
  // Appends the virtual name only when it is not already last, so repeated fallbacks never list it
  // twice.
  if (Printers.isEmpty() || Printers.last() != rpLoadStr(55007)) {
    Printers.append(rpLoadStr(55007));
    VirtualPrinterIndex = int(Printers.size()) - 1;
  }
  PrinterIndex = VirtualPrinterIndex;
  SetSettings();
}

void TrpPrinter::SetPrinter(std::shared_ptr<TrpSystemPrinter> system) {
  system_ = std::move(system);
  Printers.clear();
  PrinterIndex = 0;
  if (system_) {
    Printers = system_->Printers();
    // With no system printers the virtual printer gets index 0 and is selected below.
    PrinterIndex = Printers.isEmpty() ? 0 : system_->CurrentIndex();
  }
  Printers.append(rpLoadStr(55007));
  VirtualPrinterIndex = int(Printers.size()) - 1;
  if (VirtualPrinterIndex == 0) {
    PrinterIndex = 0;
    SetSettings();
  } else {
    GetSettings();
  }
}

void TrpPrinter::SetPrinterIndex(int index) {
  // Reselecting the current printer rewrites nothing; a real printer's index without a system
  // behind it is ignored.
  if (index == PrinterIndex || index < 0 || index >= Printers.size()) return;
  if (index == VirtualPrinterIndex) {
    PrinterIndex = index;
    SetSettings();
  } else if (system_) {
    PrinterIndex = index;
    system_->SetCurrentIndex(index);
    GetSettings();
  }
}

void TrpPrinter::SelectByName(const QString& name) {
  const int index = int(Printers.indexOf(name));
  if (index >= 0) SetPrinterIndex(index);
}

void TrpPrinter::GetSettings() {
  if (IsVirtual() || !system_) return;
  try {
    device_ = system_->ReadSettings();
    // Without a resolution the divisions below would fail; raising here sends the printer to the
    // virtual fallback.
    if (device_.DpiX <= 0 || device_.DpiY <= 0) throw Exception(QStringLiteral("Tlačiareň nehlási rozlíšenie."));
    PaperSize = device_.PaperSize;
    // Pixels / dpi * 254 gives tenths of a millimetre: 4960 px at 600 dpi is 2099.7, stored as
    // 2100.
    PaperWidth = int(std::nearbyint(double(device_.PhysicalSize.width()) / device_.DpiX * 254));
    PaperHeight = int(std::nearbyint(double(device_.PhysicalSize.height()) / device_.DpiY * 254));
    PaperCodes = device_.PaperCodes.mid(0, 256);
    PaperNames = device_.PaperNames.mid(0, 256);
    // Sizes the program knows go by its own names, as on the virtual printer.
    for (qsizetype i = 0; i < PaperCodes.size(); ++i) {
      const int known = rpPaperTableIndex(PaperCodes[i]);
      if (known >= 0 && i < PaperNames.size()) PaperNames[i] = rpLoadStr(55008 + known);
    }
    Bin = device_.Bin;
    // Entry 0 is always the default source (code -1), which BinToIndex falls back to.
    BinCodes = {-1};
    BinNames = {rpLoadStr(55435)};
    for (quint16 code : device_.BinCodes.mid(0, 64))
      BinCodes.append(code);
    BinNames.append(device_.BinNames.mid(0, 64));
    Orientation = device_.Landscape ? 1 : 0;
  } catch (const Exception&) {
    // A driver that cannot tell its settings gives way to the virtual printer.
    SelectVirtual();
  }
}

void TrpPrinter::SetSettings() {
  if (IsVirtual() || !system_) {
    PaperCodes.clear();
    PaperNames.clear();
    for (qsizetype i = 0; i < rpPaperTable().size(); ++i) {
      const TrpPaper& paper = rpPaperTable()[i];
      PaperCodes.append(quint16(paper.Code));
      PaperNames.append(rpLoadStr(55008 + int(i)));
      // Only a named paper resets the size, swapped for landscape; the custom size keeps the
      // stored width and height.
      if (paper.Code == PaperSize && paper.Code != kCustomPaper) {
        PaperWidth = Orientation == 1 ? paper.Height : paper.Width;
        PaperHeight = Orientation == 1 ? paper.Width : paper.Height;
      }
    }
    BinCodes = {-1};
    BinNames = {rpLoadStr(55435)};
    return;
  }
  // Read back after writing, so the fields hold what the driver accepted rather than what was
  // asked.
  system_->WriteSettings(PaperSize, PaperWidth, PaperHeight, Orientation == 1, Bin);
  GetSettings();
}

void TrpPrinter::SetPrinterInfo(int paperSize, int width, int height, int orientation, int bin, bool forced) {
  // Paper changes are dropped while the system printer is printing.
  if (system_ && !IsVirtual() && system_->Printing()) return;
  if (!forced && IsEqual(paperSize, width, height, orientation, bin)) return;
  PaperSize = paperSize;
  PaperWidth = width;
  PaperHeight = height;
  Orientation = orientation;
  Bin = bin;
  SetSettings();
}

bool TrpPrinter::IsEqual(int paperSize, int width, int height, int orientation, int bin) const {
  if (paperSize == kCustomPaper && PaperSize == kCustomPaper)
    return std::abs(width - PaperWidth) <= 1 && std::abs(height - PaperHeight) <= 1 && orientation == Orientation;
  if (paperSize != kCustomPaper && paperSize == PaperSize)
    return orientation == Orientation && (bin == Bin || bin == -1);
  return false;
}

void TrpPrinter::FillPrnInfo(TrpPrnInfo& info) const {
  if (IsVirtual() || !system_) {
    info.Width = TenthsToUnits(PaperWidth);
    info.Height = TenthsToUnits(PaperHeight);
    info.OffsetX = info.OffsetY = TenthsToUnits(kVirtualMargin);
    info.PrintableWidth = info.Width - 2 * info.OffsetX;
    info.PrintableHeight = info.Height - 2 * info.OffsetY;
    return;
  }
  info.DeviceWidth = device_.PhysicalSize.width();
  info.DeviceHeight = device_.PhysicalSize.height();
  info.DeviceOffsetX = device_.PhysicalOffset.x();
  info.DeviceOffsetY = device_.PhysicalOffset.y();
  info.DevicePrintableWidth = device_.PrintableSize.width();
  info.DevicePrintableHeight = device_.PrintableSize.height();
  info.Width = ToUnits(info.DeviceWidth, device_.DpiX);
  info.Height = ToUnits(info.DeviceHeight, device_.DpiY);
  info.OffsetX = ToUnits(info.DeviceOffsetX, device_.DpiX);
  info.OffsetY = ToUnits(info.DeviceOffsetY, device_.DpiY);
  info.PrintableWidth = ToUnits(info.DevicePrintableWidth, device_.DpiX);
  info.PrintableHeight = ToUnits(info.DevicePrintableHeight, device_.DpiY);
}

int TrpPrinter::PaperSizeToIndex(int code) const {
  const int index = int(PaperCodes.indexOf(quint16(code)));
  // Codes outside 0..0xFFFF would wrap in the cast, so they are sent to the last entry, as are
  // unknown ones; on the virtual printer that entry is the custom paper.
  return code >= 0 && code <= 0xFFFF && index >= 0 ? index : int(PaperCodes.size()) - 1;
}

int TrpPrinter::BinToIndex(int code) const { return std::max(0, int(BinCodes.indexOf(code))); }

void TrpPrinter::PropertiesDlg() {
  if (system_ && !IsVirtual() && system_->PropertiesDialog()) GetSettings();
}
