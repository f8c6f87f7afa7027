/*
 * Tests how a report turns a page list, copies, collation and an odd/even choice into a print
 * order. It also tests printing prepared pages to a device, switching printers, and exporting
 * through a filter. RecordingDevice and RecordingFilter write each call into the fixture's log,
 * and ReportPrint also logs every page through OnProgress, so a test compares the whole call
 * sequence. The device is reached only through the rpGlobals().OpenPrintDevice hook the fixture
 * installs, and errors shown to the user arrive in the fixture's messages. Tests that give
 * rpPrinter() a system printer set it back to nullptr at the end.
 */
#include "ReportFixture.h"
#include "core/Exception.h"
#include "reports/engine/rpEngine.h"
#include "reports/engine/rpExportFilter.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPrintJob.h"
#include "reports/engine/rpReport.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace {

// --- page lists and print order

struct PageListCase {
  // text is the list as typed, pageCount the report's page count, and pages the expected result.
  const char* text;
  int pageCount;
  QList<int> pages;
};

// rpParsePageList returns page numbers in ascending order, each once, and drops numbers outside
// 1..pageCount. An empty or blank list means every page.
TEST(PrintJob, PageListsNamePagesInPageOrder) {
  const PageListCase cases[] = {
      {"", 5, {1, 2, 3, 4, 5}},   // all pages
      {"  ", 3, {1, 2, 3}},       // blanks only: all pages
      {"1,3-5", 6, {1, 3, 4, 5}}, // the dialog's example
      {"3,1", 5, {1, 3}},         // page order, not list order
      {"2-", 5, {2, 3, 4, 5}},    // to the end
      {"1,4-", 5, {1, 4, 5}},     // an open end in any item
      {"4-,1", 5, {1, 4, 5}},
      {"5-", 5, {5}},
      {" 1 , 2 - 3 ", 5, {1, 2, 3}},
      {"4-2,5", 5, {5}},          // a falling range names nothing
      {"2,2,1-2", 5, {1, 2}},     // each page once
      {"0,3,7,9-12", 5, {3}},     // pages the report lacks are left out
      {"4-999999999", 5, {4, 5}}, // a huge range costs no more than the report
      {"", 0, {}},
  };
  for (const PageListCase& c : cases)
    EXPECT_EQ(rpParsePageList(QString::fromUtf8(c.text), c.pageCount), c.pages) << c.text;
}

// Text that cannot be read, including a number too large to hold, raises the first message. A list
// that parses but names none of the 5 pages raises the second. In both, the list text fills %1.
TEST(PrintJob, TextThatIsNoPageListOrNamesNoPageIsRefusedInSlovak) {
  rpEngineStart(); // the messages are engine strings
  const QString unreadable = QStringLiteral("Zoznam strán „%1“ nie je platný. Príklad: 1,3,5-12");
  const QString noPage = QStringLiteral("Zoznam strán „%1“ nemenuje žiadnu stranu zostavy. Počet strán zostavy: 5.");
  const struct {
    const char* list;
    const QString& told;
  } cases[] = {{"a", unreadable},
               {"1,,3", unreadable},
               {"1-2-3", unreadable},
               {"-3", unreadable},
               {"-", unreadable},
               {"1;3", unreadable},
               {"+2", unreadable},
               {"2x", unreadable},
               {"1-b", unreadable},
               {"2--", unreadable},
               {"99999999999", unreadable},
               {",", unreadable},
               {"5-9,x", unreadable},
               {"6-9", noPage},
               {"0", noPage},
               {"4-2", noPage},
               {"0,7,9-12", noPage},
               {"6-", noPage},
               {" 7 - ", noPage}};
  // Every list here must throw; reaching ADD_FAILURE means it was accepted.
  for (const auto& c : cases) {
    try {
      rpParsePageList(QString::fromUtf8(c.list), 5);
      ADD_FAILURE() << "accepted: " << c.list;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.told.arg(QString::fromUtf8(c.list))) << c.list;
    }
  }
  rpEngineEnd();
}

// settings holds page list, copies, collate and odd/even selector, where 0 means all, 1 odd and 2
// even. driverCopies says whether the device can make copies itself.
struct PlanCase {
  const char* name;
  TrpPrintSettings settings;
  int pageCount;
  bool driverCopies;
  QList<int> pages;
  int deviceCopies;
};

// "uncollated, we copy" repeats each page in place: 1,1,2,2,3,3. When the driver copies and
// collation is off, each page appears once and DeviceCopies carries 3. Collated copies repeat the
// whole run in Pages even when the driver could copy. A copy count of 0 or less counts as 1, and
// 5000 is cut to kMaxPrintCopies.
TEST(PrintJob, CopiesCollationAndOddEvenGiveThePrintOrder) {
  const PlanCase cases[] = {
      {"all once", {QString(), 1, true, 0}, 3, false, {1, 2, 3}, 1},
      {"collated copies", {QStringLiteral("1-3"), 2, true, 0}, 5, false, {1, 2, 3, 1, 2, 3}, 1},
      {"collated although the driver copies", {QString(), 2, true, 0}, 2, true, {1, 2, 1, 2}, 1},
      {"uncollated, we copy", {QStringLiteral("1-3"), 2, false, 0}, 5, false, {1, 1, 2, 2, 3, 3}, 1},
      {"uncollated, the driver copies", {QStringLiteral("1-3"), 3, false, 0}, 5, true, {1, 2, 3}, 3},
      {"odd pages", {QString(), 1, true, 1}, 6, false, {1, 3, 5}, 1},
      {"even pages", {QString(), 1, true, 2}, 6, false, {2, 4, 6}, 1},
      {"even pages of a list", {QStringLiteral("2-5"), 2, false, 2}, 6, false, {2, 2, 4, 4}, 1},
      {"odd of one even page", {QStringLiteral("2"), 1, true, 1}, 6, false, {}, 1},
      {"unknown selector prints nothing", {QString(), 1, true, 3}, 4, false, {}, 1},
      {"no copies count as one", {QStringLiteral("2"), 0, false, 0}, 3, false, {2}, 1},
      {"negative copies count as one", {QStringLiteral("2"), -4, true, 0}, 3, false, {2}, 1},
      {"too many copies are capped", {QStringLiteral("1"), 5000, false, 0}, 1, true, {1}, kMaxPrintCopies},
  };
  for (const PlanCase& c : cases) {
    const TrpPrintPlan plan = rpPlanPrint(c.settings, c.pageCount, c.driverCopies);
    EXPECT_EQ(plan.Pages, c.pages) << c.name;
    EXPECT_EQ(plan.DeviceCopies, c.deviceCopies) << c.name;
  }
}

// --- printing through a device

// A print device that records what the report does with it.
class RecordingDevice : public TrpPrintDevice {
public:
  // The painter draws on a 200 x 300 image, so Canvas() can be painted on between BeginDoc and
  // EndDoc.
  explicit RecordingDevice(QStringList& log) : log_(log), image_(200, 300, QImage::Format_RGB32) {}
  bool CanCopy() const override { return canCopy; }
  // The title, copies and paper are logged before the failBegin throw, so a failed start still
  // shows "begin" in the log.
  void BeginDoc(const QString& title, int copies, const TrpEMFPage& paper) override {
    log_.append(QStringLiteral("begin %1 x%2 %3").arg(title).arg(copies).arg(Paper(paper)));
    if (failBegin) throw Exception(QStringLiteral("no toner"));
    painter_.begin(&image_);
  }
  void NewPage(const TrpEMFPage& paper) override { log_.append(QStringLiteral("page ") + Paper(paper)); }
  QPainter& Canvas() override { return painter_; }
  int DpiX() const override { return 300; }
  int DpiY() const override { return 300; }
  // The painter is ended and "end" logged before failEnd throws.
  void EndDoc() override {
    painter_.end();
    log_.append(QStringLiteral("end"));
    if (failEnd) throw Exception(QStringLiteral("spooler gone"));
  }
  // The painter is ended only when active, because a BeginDoc that threw never began it.
  void Abort() override {
    if (painter_.isActive()) painter_.end();
    log_.append(QStringLiteral("abort"));
  }

  bool canCopy = false;
  bool failBegin = false;
  bool failEnd = false;

private:
  // Formats the paper as size/orientation, for example 9/1.
  static QString Paper(const TrpEMFPage& p) { return QStringLiteral("%1/%2").arg(p.PaperSize).arg(p.Orientation); }
  QStringList& log_;
  QImage image_;
  QPainter painter_;
};

class ReportPrint : public ReportFixture {
protected:
  ReportPrint() {
    report.ShowProgress = false;
    report.Title = QStringLiteral("Zoznam členov");
    report.OnProgress = [this](int page) { log.append(QStringLiteral("print %1").arg(page)); };
    // Every print opens its device through this hook. Returning nullptr is how the user's
    // cancelling of the output is modelled. The case flags are copied into each new device, so
    // tests set them before PrintPages.
    rpGlobals().OpenPrintDevice = [this](const QString& fileName) -> std::unique_ptr<TrpPrintDevice> {
      log.append(QStringLiteral("open ") + fileName);
      if (cancelOutput) return nullptr;
      auto device = std::make_unique<RecordingDevice>(log);
      device->canCopy = canCopy;
      device->failBegin = failBegin;
      device->failEnd = failEnd;
      return device;
    };
  }

  // A prepared page of the paper (code, orientation) with one text.
  void AddPage(int paperSize, int orientation, const QString& text) {
    // The prepared page list gets an entry of this paper. A page object holding one memo at (30,
    // 30) is stored into it and then released, so before printing the page exists only in its
    // stored form.
    TrpPage paper(nullptr, paperSize, 0, 0, 65535, orientation);
    const int index = report.EMFPages.Count();
    report.EMFPages.Add(paper);
    auto page = std::make_unique<TrpPage>(nullptr, paperSize, 0, 0, 65535, orientation);
    auto memo = std::make_unique<TrpMemoView>();
    memo->SetBounds(30, 30, 300, 20);
    memo->Memo = QStringList{text};
    page->Add(std::move(memo));
    report.EMFPages.GetPage(index).PageObject = std::move(page);
    report.EMFPages.StorePageObjects(index);
    report.EMFPages.GetPage(index).PageObject.reset();
  }

  TrpReport report;
  QStringList log;
  bool canCopy = false, failBegin = false, failEnd = false, cancelOutput = false;
};

TEST_F(ReportPrint, PagesGoToTheDeviceInPlanOrderAsOneDocument) {
  for (int i = 1; i <= 3; ++i)
    AddPage(9, 0, QStringLiteral("Strana %1").arg(i));
  report.PrintFileName = QStringLiteral("/tmp/tlac.pdf");
  bool announced = false;
  report.OnPrintReport = [&] { announced = log.size() == 1; }; // after the output opened, before the document
  // "2-" with 2 collated copies of 3 pages plans 2, 3, 2, 3. BeginDoc starts the first sheet, so
  // NewPage appears only between pages: three times for four printed pages, each before the next
  // page's progress call.
  EXPECT_TRUE(report.PrintPages(QStringLiteral("2-"), 2, true, 0));
  EXPECT_TRUE(announced);
  EXPECT_EQ(log, (QStringList{QStringLiteral("open /tmp/tlac.pdf"), QStringLiteral("begin Zoznam členov x1 9/0"),
                              QStringLiteral("print 2"), QStringLiteral("page 9/0"), QStringLiteral("print 3"),
                              QStringLiteral("page 9/0"), QStringLiteral("print 2"), QStringLiteral("page 9/0"),
                              QStringLiteral("print 3"), QStringLiteral("end")}));
  // The settings used are kept in PrintSettings.
  EXPECT_EQ(report.PrintSettings, (TrpPrintSettings{QStringLiteral("2-"), 2, true, 0}));
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(report.EMFPages.GetPage(i).PageObject, nullptr) << "printed pages free their objects";

  log.clear();
  canCopy = true;
  report.Title.clear();
  // When the device can copy, 4 uncollated copies go to the driver: "x4" in begin and a single
  // progress call for page 1.
  EXPECT_TRUE(report.PrintPages(QStringLiteral("1"), 4, false, 0));
  EXPECT_EQ(log.mid(1, 2), (QStringList{QStringLiteral("begin Bezmena x4 9/0"), QStringLiteral("print 1")}))
      << "the driver makes the uncollated copies; an empty title prints as Bezmena";
}

TEST_F(ReportPrint, OtherPaperChangesThePageWithinTheDocument) {
  AddPage(9, 0, QStringLiteral("A4"));
  AddPage(9, 1, QStringLiteral("A4 naležato"));
  AddPage(11, 0, QStringLiteral("A5"));
  // BeginDoc takes the first page's paper. Each later page reaches the device through NewPage with
  // its own paper and orientation, all within one document.
  EXPECT_TRUE(report.PrintPages(QString(), 1, true, 0));
  EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("^(begin|page|end)"))),
            (QStringList{QStringLiteral("begin Zoznam členov x1 9/0"), QStringLiteral("page 9/1"),
                         QStringLiteral("page 11/0"), QStringLiteral("end")}));
}

TEST_F(ReportPrint, FailuresAndRefusalsAreNotReportedAsSuccess) {
  AddPage(9, 0, QStringLiteral("Jediná"));
  struct Case {
    const char* name;
    QString pageList;
    bool failBegin, failEnd, cancelOutput;
    QString lastLog; // the device's last word
    bool errorShown;
  };
  const Case cases[] = {
      {"document cannot start", QString(), true, false, false, QStringLiteral("abort"), true},
      {"document cannot end", QString(), false, true, false, QStringLiteral("abort"), true},
      {"output cancelled by the user", QString(), false, false, true, QStringLiteral("open "), false},
      {"not a page list", QStringLiteral("x"), false, false, false, QString(), true},
      {"no page of the report", QStringLiteral("5-9"), false, false, false, QString(), true},
  };
  for (const Case& c : cases) {
    log.clear();
    messages.clear();
    failBegin = c.failBegin;
    failEnd = c.failEnd;
    cancelOutput = c.cancelOutput;
    // List errors are caught before any output opens, so their log stays empty. A failing BeginDoc
    // or EndDoc is followed by Abort. A cancelled output ends at "open " (PrintFileName is empty
    // here) and shows no error.
    EXPECT_FALSE(report.PrintPages(c.pageList, 1, true, 0)) << c.name;
    EXPECT_EQ(log.isEmpty() ? QString() : log.last(), c.lastLog) << c.name;
    EXPECT_EQ(messages.size(), c.errorShown ? 1 : 0) << c.name;
    if (c.errorShown) {
      EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("Chyba: Tlač sa nepodarila: "))) << c.name;
    }
  }
}

TEST_F(ReportPrint, TerminatedAbortsTheDocument) {
  for (int i = 1; i <= 3; ++i)
    AddPage(9, 0, QString::number(i));
  report.OnProgress = [this](int page) {
    log.append(QStringLiteral("print %1").arg(page));
    report.Terminated = page == 2; // the progress window's cancel
  };
  // log.mid(2) skips "open" and "begin". Setting Terminated during page 2's progress makes the
  // device abort before page 3, with no "end" and no error message.
  EXPECT_FALSE(report.PrintPages(QString(), 1, true, 0));
  EXPECT_EQ(log.mid(2), (QStringList{QStringLiteral("print 1"), QStringLiteral("page 9/0"), QStringLiteral("print 2"),
                                     QStringLiteral("abort")}));
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ReportPrint, PrintWithDialogTakesTheDialogsChoiceAndStopsOnCancel) {
  for (int i = 1; i <= 4; ++i)
    AddPage(9, 0, QString::number(i));
  report.DefaultCopies = 2;
  report.DefaultCollate = false;
  TrpPrintSettings offered;
  int offeredPage = -1, offeredCount = -1;
  bool confirm = false;
  // The dialog receives the current settings and returns whether to print. It writes back page 3
  // only, which is used when it confirms.
  rpGlobals().PrintDialog = [&](TrpPrintSettings& settings, int currentPage, int pageCount) {
    offered = settings;
    offeredPage = currentPage;
    offeredCount = pageCount;
    settings = {QStringLiteral("3"), 1, true, 0};
    return confirm;
  };
  // The dialog is offered an empty page list with DefaultCopies and DefaultCollate. When it
  // declines, no device is opened.
  EXPECT_FALSE(report.PrintWithDialog());
  EXPECT_EQ(offered, (TrpPrintSettings{QString(), 2, false, 0}));
  EXPECT_EQ(offeredPage, 0) << "the report's own call offers no current page";
  EXPECT_EQ(offeredCount, 4) << "the dialog judges a page list by the report's pages";
  EXPECT_TRUE(log.isEmpty());

  confirm = true;
  EXPECT_TRUE(report.PrintWithDialog(2));
  EXPECT_EQ(offeredPage, 2);
  EXPECT_EQ(log.filter(QStringLiteral("print")), QStringList{QStringLiteral("print 3")});

  log.clear();
  // Without the dialog, the job uses the defaults again: 4 pages times 2 copies gives 8 progress
  // calls, not the page 3 chosen before.
  report.ShowPrintDialog = false;
  offeredPage = -1;
  EXPECT_TRUE(report.PrintWithDialog());
  EXPECT_EQ(offeredPage, -1) << "no dialog";
  EXPECT_EQ(log.filter(QStringLiteral("print")).size(), 8) << "4 pages, 2 copies each";

  // A report with no prepared pages returns false without opening a device.
  TrpReport empty;
  log.clear();
  EXPECT_FALSE(empty.PrintWithDialog());
  EXPECT_TRUE(log.isEmpty());
}

// A system printer whose first printer's driver cannot tell its settings.
class HalfBrokenPrinter : public FakeSystemPrinter {
public:
  // Reading settings fails only while the first printer, index 0, is selected.
  TrpDeviceSettings ReadSettings() override {
    if (index == 0) throw Exception(QStringLiteral("driver error"));
    return settings;
  }
};

TEST_F(ReportPrint, SwitchPrinterReappliesPaperAndUndoesAFailedChoice) {
  auto system = std::make_shared<HalfBrokenPrinter>();
  system->names = {QStringLiteral("Laser"), QStringLiteral("Atrament")};
  system->index = 1;
  system->settings.PaperSize = 9;
  system->settings.DpiX = system->settings.DpiY = 600;
  system->settings.PhysicalSize = {4960, 7016};
  system->settings.PhysicalOffset = {50, 50};
  system->settings.PrintableSize = {4860, 6916};
  TrpPrinter& printer = rpPrinter();
  // The page is added while the virtual printer is current, so its DeviceWidth is still 0.
  printer.SetPrinterIndex(printer.VirtualPrinterIndex);
  TrpPage* page = report.Pages.Add();
  EXPECT_EQ(page->PrnInfo.DeviceWidth, 0) << "laid out on the virtual printer";
  printer.SetPrinter(system);
  printer.SetPrinterIndex(printer.VirtualPrinterIndex);

  // The first argument is the printer to return to if the switch fails. Switching to 1 reads
  // Atrament's settings and lays the page out again at PhysicalSize width 4960. Switching from 1
  // to 0 fails in ReadSettings, shows one error, selects Atrament again and leaves the page
  // unchanged.
  EXPECT_TRUE(report.SwitchPrinter(printer.VirtualPrinterIndex, 1));
  EXPECT_EQ(printer.CurrentPrinterName(), QStringLiteral("Atrament"));
  EXPECT_EQ(page->PrnInfo.DeviceWidth, 4960) << "the page takes its paper from the new printer";
  EXPECT_TRUE(messages.isEmpty());

  EXPECT_FALSE(report.SwitchPrinter(1, 0));
  EXPECT_EQ(messages, QStringList{QStringLiteral("Chyba: Nastavená tlačiareň nedostupná")});
  EXPECT_EQ(printer.CurrentPrinterName(), QStringLiteral("Atrament")) << "the old printer again";
  EXPECT_EQ(page->PrnInfo.DeviceWidth, 4960);
  // The global printer is left without a system printer, so later tests do not see this fake.
  printer.SetPrinter(nullptr);
}

TEST_F(ReportPrint, TemplatePrinterIsSelectedUnlessTheTemplateUsesTheCurrentOne) {
  auto system = std::make_shared<FakeSystemPrinter>();
  system->names = {QStringLiteral("Laser"), QStringLiteral("Atrament")};
  system->settings.DpiX = system->settings.DpiY = 600;
  system->settings.PhysicalSize = {4960, 7016};
  TrpPrinter& printer = rpPrinter();
  printer.SetPrinter(system);
  // With UseCurrentPrinter set, the template's printer name is ignored and the first printer stays
  // current.
  report.UseCurrentPrinter = true;
  report.SelectPrinterByName(QStringLiteral("Atrament"));
  EXPECT_EQ(printer.CurrentPrinterName(), QStringLiteral("Laser"));
  report.UseCurrentPrinter = false;
  report.SelectPrinterByName(QStringLiteral("Atrament"));
  EXPECT_EQ(printer.CurrentPrinterName(), QStringLiteral("Atrament"));
  printer.SetPrinter(nullptr);
}

// --- exporting through a filter

class RecordingFilter : public TrpExportFilter {
public:
  // Registering in the constructor adds the filter to rpGlobals().ExportFilters. The last test
  // shows that destroying the filter removes the entry again.
  explicit RecordingFilter(QStringList& log) : log_(log) { Register(QStringLiteral("Text"), QStringLiteral("*.txt")); }
  // optionsResult 1 lets the export go on, and 2 stops it, as the cancelled-dialog case shows.
  int OptionsDialog() override {
    log_.append(QStringLiteral("options"));
    return optionsResult;
  }
  void BeginDocument() override {
    log_.append(QStringLiteral("begin"));
    Stream->write("<doc>");
  }
  void EndDocument() override {
    log_.append(QStringLiteral("end"));
    Stream->write("</doc>");
  }
  void BeginPage() override { log_.append(QStringLiteral("page")); }
  void EndPage() override { log_.append(QStringLiteral("/page")); }
  void ObjectData(int x, int y, TrpView* object) override { log_.append(QStringLiteral("object %1,%2").arg(x).arg(y)); }
  void ObjectText(const QRect&, int, int, const QString& text, int, TrpView*) override {
    log_.append(QStringLiteral("text ") + text);
    // The text is logged before the throw, so the failing page's text still appears in the log.
    if (text == failOn) throw Exception(QStringLiteral("disk full"));
    Stream->write(text.toUtf8());
  }
  int optionsResult = 1;
  QString failOn;

private:
  QStringList& log_;
};

TEST_F(ReportPrint, ExportFeedsTheFilterPageByPage) {
  AddPage(9, 0, QStringLiteral("Čľen Ďurčo"));
  AddPage(9, 0, QStringLiteral("Ťažký Žofia"));
  QTemporaryDir dir;
  RecordingFilter filter(log);
  ASSERT_EQ(rpGlobals().ExportFilters.Entries().size(), 1);
  EXPECT_EQ(rpGlobals().ExportFilters.Entries()[0].Mask, QStringLiteral("*.txt"));
  QString after;
  // OnBeforeExport may rename the target, and the file is then written only under the new name.
  filter.OnBeforeExport = [&](QString& fileName, bool&) { fileName = dir.filePath(QStringLiteral("iny.txt")); };
  filter.OnAfterExport = [&](const QString& fileName) { after = fileName; };

  log.clear();
  EXPECT_TRUE(report.ExportToFile(&filter, dir.filePath(QStringLiteral("zostava.txt"))));
  // Options come first. Then, for each page: page, the memo's object at (30, 30), its text, the
  // progress call, and /page. End closes the document.
  EXPECT_EQ(log, (QStringList{QStringLiteral("options"), QStringLiteral("begin"), QStringLiteral("page"),
                              QStringLiteral("object 30,30"), QStringLiteral("text Čľen Ďurčo"),
                              QStringLiteral("print 1"), QStringLiteral("/page"), QStringLiteral("page"),
                              QStringLiteral("object 30,30"), QStringLiteral("text Ťažký Žofia"),
                              QStringLiteral("print 2"), QStringLiteral("/page"), QStringLiteral("end")}));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("zostava.txt"))));
  EXPECT_EQ(after, dir.filePath(QStringLiteral("iny.txt"))) << "the renamed file";
  QFile written(after);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(written.readAll()), QStringLiteral("<doc>Čľen ĎurčoŤažký Žofia</doc>"));
  // After the export, the report holds no current filter and the export hooks are cleared.
  EXPECT_EQ(report.CurrentFilter, nullptr);
  EXPECT_FALSE(bool(rpRun().ExportObject)) << "the export hooks are put back";
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ReportPrint, CancelledVetoedOrFailedExportsLeaveNoFile) {
  AddPage(9, 0, QStringLiteral("Prvá"));
  AddPage(9, 0, QStringLiteral("Druhá"));
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("zostava.txt"));
  RecordingFilter filter(log);
  struct Case {
    const char* name;
    bool veto;
    int options;
    QString failOn;
    int errors;
  };
  const Case cases[] = {
      {"vetoed before the dialog", true, 1, QString(), 0},
      {"options dialog cancelled", false, 2, QString(), 0},
      {"the filter fails on the second page", false, 1, QStringLiteral("Druhá"), 1},
  };
  for (const Case& c : cases) {
    log.clear();
    messages.clear();
    // go is the flag OnBeforeExport can clear to veto the export. Vetoed and cancelled exports
    // never reach BeginDocument, so "begin" appears only in the failing case, which is also the
    // only one that shows an error.
    filter.OnBeforeExport = [&](QString&, bool& go) { go = !c.veto; };
    filter.optionsResult = c.options;
    filter.failOn = c.failOn;
    EXPECT_FALSE(report.ExportToFile(&filter, target)) << c.name;
    EXPECT_FALSE(QFile::exists(target)) << c.name;
    EXPECT_EQ(log.contains(QStringLiteral("begin")), !c.failOn.isEmpty()) << c.name;
    EXPECT_EQ(messages.size(), c.errors) << c.name;
    // Whatever the outcome, no export stream stays set in the run state.
    EXPECT_EQ(rpRun().ExportStream, nullptr) << c.name;
  }
  // Not even a partly written file remains in the directory.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "no half-written file either";
}

TEST_F(ReportPrint, ExportWithoutFilterSavesThePreparedFileAndFiltersLeaveTheRegistry) {
  AddPage(9, 0, QStringLiteral("Jediná"));
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("zostava.rpp"));
  // Without a filter, the prepared pages are saved as a file that LoadPreparedFile reads back with
  // its single page.
  EXPECT_TRUE(report.ExportToFile(nullptr, target));
  TrpReport loaded;
  loaded.LoadPreparedFile(target);
  EXPECT_EQ(loaded.EMFPages.Count(), 1);
  // Saving into a directory that does not exist fails and shows one error.
  EXPECT_FALSE(report.ExportToFile(nullptr, dir.filePath(QStringLiteral("chyba/zostava.rpp"))));
  EXPECT_EQ(messages.size(), 1);
  {
    // The filter stays in the registry only while it exists; once this block ends, the registry is
    // empty.
    RecordingFilter filter(log);
    EXPECT_EQ(rpGlobals().ExportFilters.Entries().size(), 1);
  }
  EXPECT_TRUE(rpGlobals().ExportFilters.Entries().isEmpty());
}

} // namespace
