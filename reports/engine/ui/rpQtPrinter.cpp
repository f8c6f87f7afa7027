/*
 * Drives report printing through Qt. TrpQtPrinter lists the printers Qt knows and keeps one
 * QPrinter on the current one, translating template paper codes to Qt page sizes through kPairs
 * and bin codes to the CUPS InputSlot job option. TrpQtPrintDevice paints prepared pages on that
 * QPrinter, changing paper per page and starting a new job when a page asks for another source;
 * TrpPdfPrintDevice writes the pages to a PDF file through a durable file instead.
 * rpInstallPrinting puts these behind the engine's hooks; the output hook reads the printer that
 * the SystemPrinter hook last created.
 */
#include "reports/engine/ui/rpQtPrinter.h"
#include "core/Exception.h"
#include "core/ui/FileDialog.h"
#include "reports/engine/rpEMFPages.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpPrintForm.h"
#include <QtCore/QCoreApplication>
#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrintEngine>

namespace {

struct TPaperPair {
  int Code;
  QPageSize::PageSizeId Id;
};

// Lookups scan in order and the first match wins: codes 12 and 42 both map to B4, but
// rpPaperCodeOf(B4) gives 12.
const TPaperPair kPairs[] = {
    {1, QPageSize::Letter},
    {3, QPageSize::Tabloid},
    {4, QPageSize::Ledger},
    {5, QPageSize::Legal},
    {7, QPageSize::ExecutiveStandard},
    {8, QPageSize::A3},
    {9, QPageSize::A4},
    {11, QPageSize::A5},
    {12, QPageSize::B4},
    {13, QPageSize::JisB5},
    {14, QPageSize::FanFoldGermanLegal},
    {19, QPageSize::Envelope9},
    {20, QPageSize::Envelope10},
    {21, QPageSize::Envelope11},
    {22, QPageSize::Envelope12},
    {23, QPageSize::Envelope14},
    {27, QPageSize::EnvelopeDL},
    {28, QPageSize::EnvelopeC5},
    {29, QPageSize::EnvelopeC3},
    {30, QPageSize::EnvelopeC4},
    {31, QPageSize::EnvelopeC6},
    {32, QPageSize::EnvelopeC65},
    {33, QPageSize::EnvelopeB4},
    {34, QPageSize::EnvelopeB5},
    {35, QPageSize::EnvelopeB6},
    {36, QPageSize::EnvelopeItalian},
    {37, QPageSize::EnvelopeMonarch},
    {38, QPageSize::EnvelopePersonal},
    {39, QPageSize::FanFoldUS},
    {40, QPageSize::FanFoldGerman},
    {42, QPageSize::B4},
    {43, QPageSize::Postcard},
    {47, QPageSize::EnvelopeInvite},
    {53, QPageSize::A4Extra},
    {57, QPageSize::SuperA},
    {58, QPageSize::SuperB},
    {59, QPageSize::LetterPlus},
    {60, QPageSize::A4Plus},
    {63, QPageSize::A3Extra},
    {64, QPageSize::A5Extra},
    {65, QPageSize::B5Extra},
    {66, QPageSize::A2},
};

// The print engine property from which Qt's CUPS engine takes a job's
// options, as name and value pairs.
const auto kCupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Sets (or with an empty value drops) one CUPS option of the printer's next job.
void SetCupsOption(QPrinter& printer, const QString& name, const QString& value) {
  // The options are a flat list of alternating names and values; stepping by two and stopping at i
  // + 1 ignores an unpaired trailing name.
  QStringList options = printer.printEngine()->property(kCupsOptionsProperty).toStringList();
  for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
    if (options[i] != name) continue;
    options.remove(i, 2);
    break;
  }
  // For example, ["InputSlot", "Tray1", "Duplex", "None"] with InputSlot "Manual" becomes
  // ["Duplex", "None", "InputSlot", "Manual"]; with an empty value, just ["Duplex", "None"].
  if (!value.isEmpty()) options << name << value;
  printer.printEngine()->setProperty(kCupsOptionsProperty, options);
}

// The source a prepared page asks for: 65535 (and -1 from older files) is the printer's default.
int RequestedBin(const TrpEMFPage& paper) { return paper.Bin == 65535 ? -1 : paper.Bin; }

} // namespace

int rpPaperCodeOf(QPageSize::PageSizeId id) {
  for (const TPaperPair& p : kPairs)
    if (p.Id == id) return p.Code;
  // Sizes missing from kPairs come back as the custom code, so ReadSettings can list that code
  // more than once.
  return kCustomPaper;
}

QPageSize::PageSizeId rpPageSizeIdOf(int paperCode) {
  for (const TPaperPair& p : kPairs)
    if (p.Code == paperCode) return p.Id;
  return QPageSize::Custom;
}

// index_ ends on the last printer whose name matches the system default, and stays 0 when none
// does.
TrpQtPrinter::TrpQtPrinter() : printers_(QPrinterInfo::availablePrinters()) {
  const QString preferred = QPrinterInfo::defaultPrinterName();
  for (int i = 0; i < printers_.size(); ++i)
    if (printers_[i].printerName() == preferred) index_ = i;
  printer_ = printers_.isEmpty() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                 : std::make_unique<QPrinter>(printers_[index_], QPrinter::HighResolution);
  // Runs after printer_ exists, because selecting a bin writes the option into printer_'s engine.
  ReadBins();
}

void TrpQtPrinter::ReadBins() {
  bins_ = printers_.isEmpty() ? TrpPrinterBins() : rpReadPrinterBins(printers_[index_].printerName());
  // Each printer change drops the chosen source back to the default, since bin codes differ from
  // printer to printer.
  SelectBin(-1);
}

void TrpQtPrinter::SelectBin(int code) {
  const TrpPrinterBin* bin = bins_.Find(code);
  bin_ = bin ? code : -1;
  if (!printers_.isEmpty())
    SetCupsOption(*printer_, QStringLiteral("InputSlot"), bin ? QString::fromLatin1(bin->Keyword) : QString());
}

QStringList TrpQtPrinter::Printers() const {
  QStringList names;
  for (const QPrinterInfo& info : printers_)
    names.append(info.printerName());
  return names;
}

void TrpQtPrinter::SetCurrentIndex(int index) {
  // An index outside the list is ignored and leaves the current printer as it is.
  if (index < 0 || index >= printers_.size()) return;
  index_ = index;
  printer_->setPrinterName(printers_[index].printerName());
  ReadBins();
}

TrpDeviceSettings TrpQtPrinter::ReadSettings() {
  if (printers_.isEmpty() || !printer_->isValid()) throw Exception(QStringLiteral("Tlačiareň nie je dostupná."));
  TrpDeviceSettings s;
  const QPageLayout layout = printer_->pageLayout();
  s.PaperSize = rpPaperCodeOf(layout.pageSize().id());
  // Supported sizes come from the printer's description, not from the page size now set on
  // printer_.
  for (const QPageSize& size : printers_[index_].supportedPageSizes()) {
    s.PaperCodes.append(quint16(rpPaperCodeOf(size.id())));
    s.PaperNames.append(size.name());
  }
  for (const TrpPrinterBin& bin : bins_.Bins) {
    s.BinCodes.append(quint16(bin.Code));
    s.BinNames.append(bin.Name);
  }
  // Without a chosen source the job takes the printer's default one.
  s.Bin = bin_ != -1 || bins_.DefaultIndex < 0 ? bin_ : bins_.Bins[bins_.DefaultIndex].Code;
  s.Landscape = layout.orientation() == QPageLayout::Landscape;
  s.DpiX = printer_->logicalDpiX();
  s.DpiY = printer_->logicalDpiY();
  // Device pixels; PhysicalOffset is the unprintable strip at the top left: paper at (0, 0) and
  // page at (50, 60) give (50, 60).
  const QRect paper = printer_->paperRect(QPrinter::DevicePixel).toRect();
  const QRect page = printer_->pageRect(QPrinter::DevicePixel).toRect();
  s.PhysicalSize = paper.size();
  s.PhysicalOffset = page.topLeft() - paper.topLeft();
  s.PrintableSize = page.size();
  return s;
}

void TrpQtPrinter::WriteSettings(int paperSize, int width, int height, bool landscape, int bin) {
  // Custom sizes come in tenths of a millimetre: 2100 x 2970 becomes 210 x 297 mm.
  const QPageSize size = paperSize == kCustomPaper
                             ? QPageSize(QSizeF(width / 10.0, height / 10.0), QPageSize::Millimeter)
                             : QPageSize(rpPageSizeIdOf(paperSize));
  if (!printer_->setPageSize(size)) throw Exception(QStringLiteral("Tlačiareň odmietla veľkosť papiera."));
  printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  // The copy count is reset here; BeginDoc sets the real count for each job.
  printer_->setCopyCount(1);
  SelectBin(bin);
}

bool TrpQtPrinter::PropertiesDialog() {
  // The dialog edits printer_ directly, so accepted changes are what the next ReadSettings
  // reports.
  QPageSetupDialog dialog(printer_.get());
  return dialog.exec() == QDialog::Accepted;
}

QPageLayout rpPageLayoutOf(const TrpEMFPage& paper) {
  const bool landscape = paper.Orientation == 1;
  const QPageSize::PageSizeId id = rpPageSizeIdOf(paper.PaperSize);
  // Page sizes are kept turned by the orientation; Qt wants the upright sheet.
  const int width = landscape ? paper.PaperHeight : paper.PaperWidth;
  const int height = landscape ? paper.PaperWidth : paper.PaperHeight;
  // A4 is the fallback when a custom page has no positive size.
  QPageSize size(QPageSize::A4);
  if (id != QPageSize::Custom)
    size = QPageSize(id);
  else if (width > 0 && height > 0)
    size = QPageSize(QSizeF(width / 10.0, height / 10.0), QPageSize::Millimeter);
  return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

TrpQtPrintDevice::TrpQtPrintDevice(TrpQtPrinter& system) : system_(&system), printer_(&system.Printer()) {}

TrpQtPrintDevice::~TrpQtPrintDevice() {
  // An unfinished job is aborted rather than sent.
  if (painter_.isActive()) Abort();
}

// Name, copies, paper and source are all set before Begin starts the painter, so the job begins
// with them.
void TrpQtPrintDevice::BeginDoc(const QString& title, int copies, const TrpEMFPage& paper) {
  printer_->setDocName(title);
  printer_->setCreator(QCoreApplication::applicationName());
  printer_->setCopyCount(copies);
  TakePaper(paper);
  if (system_) system_->SelectBin(system_->BinFor(RequestedBin(paper)));
  Begin();
}

void TrpQtPrintDevice::Begin() {
  if (!painter_.begin(printer_)) {
    throw Exception(QStringLiteral("Tlač do „%1“ sa nedá začať.").arg(printer_->printerName()));
  }
  PaintFromPaperCorner();
}

// Compares resolved codes: a page asking for source 4 that the printer lacks resolves to -1, which
// matches a printer-default selection, so no new job starts.
bool TrpQtPrintDevice::TakesOtherBin(const TrpEMFPage& paper) const {
  return system_ && system_->BinFor(RequestedBin(paper)) != system_->SelectedBin();
}

void TrpQtPrintDevice::NewPage(const TrpEMFPage& paper) {
  if (TakesOtherBin(paper)) {
    // A source holds for a whole job: the pages so far go as one document,
    // the next ones as another from the page's source.
    EndDoc();
    TakePaper(paper);
    system_->SelectBin(system_->BinFor(RequestedBin(paper)));
    Begin();
    return;
  }
  // Other paper changes from this page on, within the same document: ending
  // the document here would overwrite a PDF file with its last part.
  TakePaper(paper);
  if (!printer_->newPage()) throw Exception(QStringLiteral("Tlačiareň nezačala novú stranu."));
  PaintFromPaperCorner();
}

void TrpQtPrintDevice::TakePaper(const TrpEMFPage& paper) {
  // Size and orientation only: the driver's margins stay as the printer reports them.
  const QPageLayout layout = rpPageLayoutOf(paper);
  // Each setting is changed only when it differs, and a refusal by the printer throws rather than
  // printing on the wrong paper.
  if (!layout.pageSize().isEquivalentTo(printer_->pageLayout().pageSize()) && !printer_->setPageSize(layout.pageSize()))
    throw Exception(QStringLiteral("Tlačiareň odmietla veľkosť papiera."));
  if (layout.orientation() != printer_->pageLayout().orientation() &&
      !printer_->setPageOrientation(layout.orientation()))
    throw Exception(QStringLiteral("Tlačiareň odmietla orientáciu papiera."));
}

void TrpQtPrintDevice::PaintFromPaperCorner() {
  // The painter starts at the printable area; pages are placed on the paper.
  const QPointF margin =
      printer_->pageRect(QPrinter::DevicePixel).topLeft() - printer_->paperRect(QPrinter::DevicePixel).topLeft();
  // The painter's transform carries over from page to page, so it is reset first; otherwise each
  // page would add another shift. A margin of (50, 60) gives translate(-50, -60), putting the
  // paper corner at (0, 0).
  painter_.resetTransform();
  painter_.translate(-margin);
}

void TrpQtPrintDevice::EndDoc() {
  // A painter that ended cleanly can still leave the printer in its error state, and that counts
  // as a failure too.
  if (!painter_.end() || printer_->printerState() == QPrinter::Error)
    throw Exception(QStringLiteral("Tlačiareň nedokončila dokument."));
}

void TrpQtPrintDevice::Abort() {
  // The job is aborted before the painter ends, so ending it does not finish and send it.
  printer_->abort();
  if (painter_.isActive()) painter_.end();
}

// The PDF at the resolution Qt's printer writes PDF files in.
TrpPdfPrintDevice::TrpPdfPrintDevice(const QString& fileName)
    : file_(fileName, TFileMode::AsReplaced), writer_(&file_) {
  // The file is only opened in BeginDoc, so a device that never starts leaves the existing file
  // alone.
  writer_.setResolution(QPrinter(QPrinter::HighResolution).resolution());
}

TrpPdfPrintDevice::~TrpPdfPrintDevice() {
  if (painter_.isActive()) Abort();
}

// The copy count is unused here.
void TrpPdfPrintDevice::BeginDoc(const QString& title, int, const TrpEMFPage& paper) {
  if (!file_.Open()) throw Exception(FileWriteFailure(file_.Name(), file_.Error()));
  writer_.setTitle(title);
  writer_.setCreator(QCoreApplication::applicationName());
  // The layout is set before the painter begins, so the first page already has the page's paper.
  if (!writer_.setPageLayout(rpPageLayoutOf(paper)) || !painter_.begin(&writer_))
    throw Exception(QStringLiteral("Tlač do „%1“ sa nedá začať.").arg(file_.Name()));
}

void TrpPdfPrintDevice::NewPage(const TrpEMFPage& paper) {
  // As with the first page, the layout must come before newPage to apply to the page it starts.
  if (!writer_.setPageLayout(rpPageLayoutOf(paper)) || !writer_.newPage())
    throw Exception(QStringLiteral("Tlač do „%1“ nezačala novú stranu.").arg(file_.Name()));
}

void TrpPdfPrintDevice::EndDoc() {
  if (!painter_.end()) throw Exception(QStringLiteral("Tlač do „%1“ sa nedokončila.").arg(file_.Name()));
  // The named file is replaced only once Commit returns 0; a nonzero result is the write error.
  if (const int error = file_.Commit()) throw Exception(FileWriteFailure(file_.Name(), error));
}

void TrpPdfPrintDevice::Abort() {
  if (painter_.isActive()) painter_.end();
  // Discarding leaves any earlier file of that name as it was.
  file_.Discard();
}

void rpInstallPrinting() {
  // Listed on the printer's first use (rpPrinter()), which sets `system`.
  auto system = std::make_shared<std::shared_ptr<TrpQtPrinter>>();
  TrpGlobals& g = rpGlobals();
  g.SystemPrinter = [system]() -> std::shared_ptr<TrpSystemPrinter> {
    *system = std::make_shared<TrpQtPrinter>();
    return *system;
  };
  g.PrintDialog = rpExecPrintForm;
  g.OpenPrintDevice = [system](const QString& pdfFileName) -> std::unique_ptr<TrpPrintDevice> {
    if (!rpPrinter().IsVirtual()) return std::make_unique<TrpQtPrintDevice>(**system);
    QString fileName = pdfFileName;
    if (fileName.isEmpty())
      fileName = TFileDialog::SaveFileName(nullptr, rpLoadStr(58094), QString(), rpLoadStr(58095));
    if (fileName.isEmpty()) return nullptr;
    return std::make_unique<TrpPdfPrintDevice>(fileName);
  };
}
