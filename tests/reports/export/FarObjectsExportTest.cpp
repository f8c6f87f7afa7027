// Templates at and beyond each limit of what a template holds, and prepared
// pages from elsewhere with one object far off the paper: a template beyond a
// limit is refused on load with one message; every other one opens, builds
// and is exported in every kind, and no export sizes its rows, cells or
// strokes by an object's distance (each used to run for minutes or take GBs).
// A hang ends in the test's timeout; the peak memory is measured, and the
// pixels of the pictures the exports draw are counted.
#include "ExportFixture.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpExportFilter.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpLimits.h"
#include "reports/engine/rpLineView.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPictureView.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/rpRegistries.h"
#include "reports/engine/ui/rpQtPrinter.h"
#include "reports/export/rpExportUtils.h"
#include "reports/export/rpHTMExport.h"
#include "reports/export/rpHTMLTableExport.h"
#include "reports/export/rpIEMatrix.h"
#include "reports/export/vzGraphicExport.h"
#include "reports/export/vzPDFExport.h"
#include "reports/export/vzRTFExport.h"
#include "reports/objects/rpBarCodeView.h"
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <climits>
#include <functional>

namespace {

#define S(text) QStringLiteral(text)

// The process's peak resident memory so far, in MiB (VmHWM).
qint64 PeakMiB() {
  QFile status(S("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
  return -1;
}

// Under AddressSanitizer freed memory waits in its quarantine (256 MiB by
// default) before it is handed out again, so the peak grows by up to that
// much more while the same work is done.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIMEK_QUARANTINE_MIB 256
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define VIMEK_QUARANTINE_MIB 256
#endif
#ifndef VIMEK_QUARANTINE_MIB
#define VIMEK_QUARANTINE_MIB 0
#endif

// How far the process's peak may grow while one case exports in every kind:
// far less than the gigabytes one far object took (the plain pages take tens).
constexpr qint64 kPeakGrowthMiB = 300 + VIMEK_QUARANTINE_MIB;

class FarObjects : public ExportFixture {
protected:
  // Exports the report's prepared pages in every kind; each must be written.
  void ExportEveryKind(const QString& what) {
    const qint64 before = PeakMiB();
    QObject owner;
    for (const TExportKind& kind : EveryExportKind(owner)) {
      SCOPED_TRACE(kind.Extension.toStdString());
      QElapsedTimer clock;
      clock.start();
      kind.Filter->ShowDialog = false;
      const QString file = Path(S("vystup.") + kind.Extension);
      EXPECT_TRUE(report.ExportToFile(kind.Filter, file)) << messages.join(QLatin1Char('\n')).toStdString();
      RecordProperty(QString(what + QLatin1Char(' ') + kind.Extension).toStdString(),
                     QStringLiteral("%1 ms, peak %2 MiB").arg(clock.elapsed()).arg(PeakMiB()).toStdString());
    }
    PrintToPdf(what);
    EXPECT_LT(PeakMiB(), before + kPeakGrowthMiB) << what.toStdString();
  }

  // The prepared pages printed on the virtual printer into a PDF file: the
  // print draws each object as the preview does, so a far one must not
  // size its strokes either.
  void PrintToPdf(const QString& what) {
    TrpGlobals& g = rpGlobals();
    auto restore = qScopeGuard([&g] { g.OpenPrintDevice = {}; });
    g.OpenPrintDevice = [](const QString& fileName) -> std::unique_ptr<TrpPrintDevice> {
      return std::make_unique<TrpPdfPrintDevice>(fileName);
    };
    QElapsedTimer clock;
    clock.start();
    report.PrintFileName = Path(S("tlac.pdf"));
    EXPECT_TRUE(report.PrintPages(QString(), 1, true, 0)) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(QFileInfo(report.PrintFileName).size(), 0);
    RecordProperty(QString(what + QStringLiteral(" print")).toStdString(),
                   QStringLiteral("%1 ms, peak %2 MiB").arg(clock.elapsed()).arg(PeakMiB()).toStdString());
  }
};

// One template row: a plain list page, changed at one limit.
struct TLimitCase {
  const char* name;
  std::function<void(TrpPage&, TrpView& text, TrpView& line)> change;
  bool refused;      // the loader refuses it
  bool held = false; // the loader holds a text to the table, with a word, and opens it
};

class TemplatesAtTheLimits : public FarObjects, public ::testing::WithParamInterface<TLimitCase> {
protected:
  // A master band with a text and a vertical line on an A4 page, over three records.
  void MakeTemplate(TrpReport& made) {
    TrpPage& page = *made.Pages.GetPage(0);
    page.Name = S("Page1");
    auto band = std::make_unique<TrpBandView>();
    band->Name = S("MasterData1");
    band->SetBandType(5);
    band->SetBounds(0, 100, 700, 20);
    band->DisplayFormatText = S("3");
    page.Add(std::move(band));
    auto text = std::make_unique<TrpMemoView>();
    text->Name = S("Meno");
    text->SetBounds(20, 100, 200, 18);
    text->Memo = {S("Člen [LINE#]")};
    page.Add(std::move(text));
    auto line = std::make_unique<TrpLineView>();
    line->Name = S("Ciara");
    line->SetBounds(300, 100, 0, 18);
    page.Add(std::move(line));
  }
};

TEST_P(TemplatesAtTheLimits, AreRefusedOnLoadOrOpenBuildAndExportInEveryKind) {
  const TLimitCase& c = GetParam();
  TrpReport made;
  MakeTemplate(made);
  TrpPage& page = *made.Pages.GetPage(0);
  c.change(page, *page.FindObject(S("Meno")), *page.FindObject(S("Ciara")));
  report.FileName = S("/zostavy/Hranice.rpf");
  report.LoadFromStream(made.SaveToStream(), true);
  if (c.refused) {
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(S("Šablóna „Hranice.rpf“ je poškodená"))) << messages[0].toStdString();
    EXPECT_EQ(report.Pages.GetPage(0)->Count(), 0);
    return;
  }
  if (c.held) {
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(S("objekt „Meno“: dĺžka textu (znaky) je 65536, musí byť od 0 do 65535.")))
        << messages[0].toStdString();
    EXPECT_EQ(rpTextLength(page.FindObject(S("Meno"))->Memo), kLongestText + 1) << "the template made";
    EXPECT_EQ(rpTextLength(report.FindObject(S("Meno"))->Memo), kLongestText) << "the template opened";
    messages.clear();
  }
  ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(report.BuildPreparedPages()) << messages.join(QLatin1Char('\n')).toStdString();
  ASSERT_GE(report.EMFPages.Count(), 1);
  ExportEveryKind(QString::fromLatin1(c.name));
}

constexpr int kSide = kLongestPageSide;

INSTANTIATE_TEST_SUITE_P(
    Export, TemplatesAtTheLimits,
    ::testing::Values(
        TLimitCase{"textAtTheLowestPlace", [](TrpPage&, TrpView& t, TrpView&) { t.Top = kSide; }, false},
        TLimitCase{"textBelowIt", [](TrpPage&, TrpView& t, TrpView&) { t.Top = kSide + 1; }, true},
        TLimitCase{"textAtTheHighestPlace", [](TrpPage&, TrpView& t, TrpView&) { t.Top = -kSide; }, false},
        TLimitCase{"textAMillionAbove", [](TrpPage&, TrpView& t, TrpView&) { t.Top = -1'000'000'000; }, true},
        TLimitCase{"textFarRight", [](TrpPage&, TrpView& t, TrpView&) { t.Left = kSide; }, false},
        TLimitCase{"textFarLeftOfTheInteger", [](TrpPage&, TrpView& t, TrpView&) { t.Left = INT_MIN; }, true},
        TLimitCase{"textAsWideAsAPage", [](TrpPage&, TrpView& t, TrpView&) { t.Width = kSide; }, false},
        TLimitCase{"lineAsHighAsAPage", [](TrpPage&, TrpView&, TrpView& l) { l.Height = kSide; }, false},
        TLimitCase{"lineAThousandMillionHigh", [](TrpPage&, TrpView&, TrpView& l) { l.Height = 1'000'000'000; }, true},
        TLimitCase{"lineUpwardsAsHighAsAPage", [](TrpPage&, TrpView&, TrpView& l) { l.Height = -kSide; }, false},
        TLimitCase{"longestText",
                   [](TrpPage&, TrpView& t, TrpView&) {
                     t.Memo = {QString(40000, QLatin1Char('a')), QString(kLongestText - 40001, QLatin1Char('b'))};
                   },
                   false},
        TLimitCase{"textOneLonger",
                   [](TrpPage&, TrpView& t, TrpView&) {
                     t.Memo = {QString(40000, QLatin1Char('a')), QString(kLongestText - 40000, QLatin1Char('b'))};
                   },
                   false, true},
        TLimitCase{"largestPaper", [](TrpPage& p, TrpView&, TrpView&) { p.ApplyPaper(256, 50800, 50800, -1, 0); },
                   false},
        TLimitCase{"paperOneTenthLarger",
                   [](TrpPage& p, TrpView&, TrpView&) {
                     p.PaperSize = 256;
                     p.PaperWidth = 50801;
                   },
                   true},
        TLimitCase{"widestMargins",
                   [](TrpPage& p, TrpView&, TrpView&) {
                     p.ApplyPaper(256, 50800, 50800, -1, 0);
                     p.LeftMargin = p.RightMargin = 9000;
                   },
                   false},
        TLimitCase{"mostColumns", [](TrpPage& p, TrpView&, TrpView&) { p.ColumnCount = p.PrnInfo.Width; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A prepared page of an A4 list from elsewhere with one object far off the
// paper: the object is left out or cut at one paper's size around it.
struct TFarCase {
  const char* name;
  int left, top, width, height;
  bool line; // a line, else a text
};

class PreparedPagesWithAFarObject : public FarObjects, public ::testing::WithParamInterface<TFarCase> {};

TEST_P(PreparedPagesWithAFarObject, ExportInEveryKindWithinTheirPaper) {
  const TFarCase& c = GetParam();
  std::vector<std::unique_ptr<TrpView>> views;
  for (int row = 0; row < 20; ++row)
    views.push_back(TextView({36, 36 + 20 * row, 200, 18, S("Člen %1").arg(row + 1)}));
  std::unique_ptr<TrpView> far;
  if (c.line) {
    far = std::make_unique<TrpLineView>();
  } else {
    auto text = std::make_unique<TrpMemoView>();
    text->Memo = {S("ďaleko")};
    far = std::move(text);
  }
  far->SetBounds(c.left, c.top, c.width, c.height);
  views.push_back(std::move(far));
  AddViewsPage(std::move(views));
  ExportEveryKind(QString::fromLatin1(c.name));
}

INSTANTIATE_TEST_SUITE_P(Export, PreparedPagesWithAFarObject,
                         ::testing::Values(TFarCase{"textAThousandMillionDown", 36, 1'000'000'000, 200, 18, false},
                                           TFarCase{"textAThousandMillionUp", 36, -1'000'000'000, 200, 18, false},
                                           TFarCase{"textAtTheLowestInteger", INT_MIN, INT_MIN, 200, 18, false},
                                           TFarCase{"textAtTheHighestInteger", INT_MAX - 300, INT_MAX - 30, 200, 18,
                                                    false},
                                           TFarCase{"lineAThousandMillionHigh", 300, 36, 0, 1'000'000'000, true},
                                           TFarCase{"lineAThousandMillionWide", 36, 300, 1'000'000'000, 0, true},
                                           TFarCase{"textOfTheLargestSize", INT_MIN, INT_MIN, INT_MAX, INT_MAX, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The page-exact PDF export noting the pixels of each picture it draws
// (the RTF and HTML draw theirs the same way).
class TPictureNotingPdf : public TVezoPDFExport {
public:
  void EndPage() override {
    for (const auto& item : DataItems)
      if (!item->Picture.isNull()) Pictures.append(qint64(item->Picture.width()) * item->Picture.height());
    TVezoPDFExport::EndPage();
  }
  QList<qint64> Pictures;
};

// The HTML table noting the pixels of each picture its grid holds (the
// spreadsheets fill the same grid).
class TPictureNotingTable : public TrpHTMLTableExport {
public:
  QList<qint64> Pictures;

protected:
  // The grid holds the page's objects until the page break.
  void PageInRangeEnded() override {
    for (int i = 0; i < matrix_->ObjectCount(); ++i)
      if (const QImage& image = matrix_->ObjectByIndex(i)->Image; !image.isNull())
        Pictures.append(qint64(image.width()) * image.height());
    TrpHTMLTableExport::PageInRangeEnded();
  }
};

// A line and a bar code at places and sizes of the table's, on A4 or on the
// largest paper; frames dashed and that many pixels wide where not 0.
struct TLimitObjectsCase {
  const char* name;
  QRect line, code;
  bool largestPaper;
  int frameWidth;
  bool onPaper; // the page shows part of them
};

class LineAndBarCodeAtTheLimits : public FarObjects, public ::testing::WithParamInterface<TLimitObjectsCase> {
protected:
  // A title band with a text, and the case's line and bar code (none for a plain template).
  static QByteArray Template(const TLimitObjectsCase& c, bool plain) {
    TrpReport made;
    TrpPage& page = *made.Pages.GetPage(0);
    page.Name = S("Page1");
    if (c.largestPaper) page.ApplyPaper(kCustomPaper, kLongestPaperSide, kLongestPaperSide, -1, 0);
    auto band = std::make_unique<TrpBandView>();
    band->Name = S("Title1");
    band->SetBandType(btReportTitle);
    band->SetBounds(0, 0, 700, 40);
    page.Add(std::move(band));
    auto text = std::make_unique<TrpMemoView>();
    text->Name = S("Nadpis");
    text->SetBounds(20, 0, 200, 18);
    text->Memo = {S("Zoznam členov")};
    page.Add(std::move(text));
    if (plain) return made.SaveToStream();
    auto line = std::make_unique<TrpLineView>();
    line->Name = S("Ciara");
    line->SetBounds(c.line.x(), c.line.y(), c.line.width(), c.line.height());
    auto code = std::make_unique<TrpBarCodeView>();
    code->Name = S("Kod");
    code->SetBounds(c.code.x(), c.code.y(), c.code.width(), c.code.height());
    code->CheckSum = false; // a scanner reads the code as it is
    if (c.frameWidth > 0) {
      for (TrpView* view : {static_cast<TrpView*>(line.get()), static_cast<TrpView*>(code.get())}) {
        view->FrameWidth = float(c.frameWidth);
        view->FrameStyle = 1; // dashed: drawn line by line across the frame's width
      }
      code->FrameTyp = 15;
    }
    page.Add(std::move(line));
    page.Add(std::move(code));
    return made.SaveToStream();
  }

  // The classes of the first prepared page's objects.
  QStringList ClassesOnTheFirstPage() {
    QStringList classes;
    TrpPage& page = report.EMFPages.LoadPageObjects(0);
    for (int i = 0; i < page.Count(); ++i)
      classes.append(page.GetObject(i)->ClassName());
    report.EMFPages.GetPage(0).PageObject.reset();
    return classes;
  }

  // The most pixels a picture of an object on the page may hold: the page's.
  qint64 MostPicturePixels() const {
    const TrpPrnInfo& paper = report.EMFPages.GetPage(0).PrnInfo;
    return std::min(qint64(paper.Width + 1) * (paper.Height + 1), kMostPicturePixels);
  }

  // A picture of more pixels than a picture holds is drawn with fewer and
  // shown at its size: the HTML table's pictures (in the companion folder of
  // `name`.html) are given a width and height beyond their pixels, the
  // page-exact RTF's a goal size.
  void ExpectFewerPixelsShownAtTheirSize(const QString& name) {
    const QString page = QString::fromUtf8(ReadFile(Path(name + S(".html"))));
    static const QRegularExpression picture(S("<img src=\"[^\"]*/([^\"/]+)\" width=\"(\\d+)\" height=\"(\\d+)\""));
    int shown = 0;
    for (auto match = picture.globalMatch(page); match.hasNext(); ++shown) {
      const QRegularExpressionMatch m = match.next();
      const QSize pixels = QImageReader(Path(name + S(".files/") + m.captured(1))).size();
      ASSERT_TRUE(pixels.isValid()) << m.captured(1).toStdString();
      EXPECT_LE(qint64(pixels.width()) * pixels.height(), kMostPicturePixels);
      EXPECT_GT(m.captured(2).toInt(), pixels.width());
      EXPECT_GT(m.captured(3).toInt(), pixels.height());
    }
    EXPECT_GT(shown, 0) << page.toStdString();
    TVezoRTFExport rtf;
    EXPECT_TRUE(Export(rtf, name + S(".rtf")).contains("\\picwgoal"));
  }

  // The export's file for the template, loaded and built anew.
  QByteArray ExportOf(const QByteArray& made, TrpExportFilter& filter, const QString& name) {
    report.LoadFromStream(made, true);
    EXPECT_TRUE(report.BuildPreparedPages()) << messages.join(QLatin1Char('\n')).toStdString();
    return Export(filter, name);
  }
};

TEST_P(LineAndBarCodeAtTheLimits, ExportAndPrintWhatThePageShows) {
  const TLimitObjectsCase& c = GetParam();
  const QByteArray made = Template(c, false);
  report.FileName = S("/zostavy/Hranice.rpf");
  report.LoadFromStream(made, true);
  ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(report.BuildPreparedPages()) << messages.join(QLatin1Char('\n')).toStdString();
  // The exports meet both objects on the page.
  const QStringList classes = ClassesOnTheFirstPage();
  ASSERT_TRUE(classes.contains(S("TrpLineView")) && classes.contains(S("TrpBarCodeView")))
      << classes.join(S(", ")).toStdString();
  ExportEveryKind(QString::fromLatin1(c.name));

  // Counted: no picture holds more than the page shows, and none is drawn of objects off the paper.
  TPictureNotingPdf pdf;
  pdf.UseCompression = false;
  Export(pdf, S("pocitane.pdf"));
  TPictureNotingTable table;
  Export(table, S("pocitane.html"));
  for (const QList<qint64>* pictures : {&pdf.Pictures, &table.Pictures}) {
    for (qint64 pixels : *pictures)
      EXPECT_LE(pixels, MostPicturePixels());
    if (!c.onPaper) EXPECT_TRUE(pictures->isEmpty());
  }
  if (c.onPaper) EXPECT_FALSE(table.Pictures.isEmpty()) << "the part on the page is a picture of the grid";
  if (c.largestPaper) ExpectFewerPixelsShownAtTheirSize(S("pocitane"));

  // A metafile holds a record a stroke: a frame wider than the page is drawn
  // as far as the page shows it, a few thousand strokes (each 2 million wide
  // frame took one per pixel of its width, gigabytes).
  TVezoEMFExport metafile;
  EXPECT_LT(Export(metafile, S("strokes.emf")).size(), 1024 * 1024);

  // What lies wholly beyond the paper changes no export that lays out the page's texts.
  if (!c.onPaper) {
    const QByteArray plain = Template(c, true);
    QObject owner;
    for (const TExportKind& kind : EveryExportKind(owner)) {
      const QString extension = kind.Extension;
      if (extension != QLatin1String("prn") && extension != QLatin1String("txt") && extension != QLatin1String("csv"))
        continue;
      SCOPED_TRACE(extension.toStdString());
      const QByteArray with = ExportOf(made, *kind.Filter, S("s.") + extension);
      EXPECT_EQ(with, ExportOf(plain, *kind.Filter, S("bez.") + extension));
    }
  }
}

// The cases of a page a scan reads: not one of 5 m, none a frame covers.
class LineAndBarCodeScanned : public LineAndBarCodeAtTheLimits {};

// What a person sees: the part of the bar code the paper shows scans in the
// page-exact PDF as in the print, and its bars run to the paper's foot.
TEST_P(LineAndBarCodeScanned, ThePageExactPdfShowsWhatThePrintShows) {
  const TLimitObjectsCase& c = GetParam();
  if (!Installed("zbarimg") || !Installed("pdftoppm")) GTEST_SKIP() << "zbar-tools or poppler-utils is not installed";
  report.LoadFromStream(Template(c, false), true);
  ASSERT_TRUE(report.BuildPreparedPages()) << messages.join(QLatin1Char('\n')).toStdString();
  TVezoPDFExport pdf;
  Export(pdf, S("stranova.pdf"));
  TrpGlobals& g = rpGlobals();
  auto restore = qScopeGuard([&g] { g.OpenPrintDevice = {}; });
  g.OpenPrintDevice = [](const QString& fileName) -> std::unique_ptr<TrpPrintDevice> {
    return std::make_unique<TrpPdfPrintDevice>(fileName);
  };
  report.PrintFileName = Path(S("tlac.pdf"));
  ASSERT_TRUE(report.PrintPages(QString(), 1, true, 0)) << messages.join(QLatin1Char('\n')).toStdString();
  for (const QString& name : {S("stranova"), S("tlac")}) {
    SCOPED_TRACE(name.toStdString());
    const QImage page = Rendered(Path(name + S(".pdf")), 300);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(Scanned(page, dir.path(), name), c.onPaper ? S("12345678") : QString());
    // Below the title only the bar code and the line show, down to the paper's foot.
    int darkRows = 0;
    for (int y = page.height() / 10; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, y)) < 110) {
          ++darkRows;
          break;
        }
    const int rows = page.height() - page.height() / 10;
    if (c.onPaper)
      EXPECT_GE(darkRows, rows * 95 / 100);
    else
      EXPECT_EQ(darkRows, 0);
  }
}

const TLimitObjectsCase kLimitObjectsCases[] = {
    {"largest", {kSide, kSide, kSide, kSide}, {kSide, kSide, kSide, kSide}, false, 0, false},
    {"smallest", {-kSide, -kSide, -kSide, -kSide}, {-kSide, -kSide, -kSide, -kSide}, false, 0, false},
    {"largestFromThePage", {60, 60, kSide, kSide}, {100, 60, kSide, kSide}, false, 0, true},
    {"largestOnTheLargestPaper", {60, 60, kSide, kSide}, {100, 60, kSide, kSide}, true, 0, true},
    {"framesTwoMillionPixelsWide", {60, 60, 0, 300}, {100, 60, 200, 100}, false, 2'000'000, true},
};

std::vector<TLimitObjectsCase> ScannedCases() {
  std::vector<TLimitObjectsCase> cases;
  for (const TLimitObjectsCase& c : kLimitObjectsCases)
    if (!c.largestPaper && c.frameWidth == 0) cases.push_back(c);
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<TLimitObjectsCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Export, LineAndBarCodeAtTheLimits, ::testing::ValuesIn(kLimitObjectsCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Export, LineAndBarCodeScanned, ::testing::ValuesIn(ScannedCases()), CaseName);

// A picture object's recording is drawn at the size its data says: data
// claiming a picture of 40,000 pixels square is drawn within the most pixels
// of a picture, at the object's size on the line HTML's page.
TEST_F(FarObjects, ARecordingOfAnySizeIsHeldToThePicturesMostPixels) {
  QPicture recording;
  {
    QPainter painter(&recording);
    painter.fillRect(QRect(0, 0, 40000, 40000), Qt::black);
  }
  QByteArray data(recording.data(), recording.size());
  auto picture = std::make_unique<TrpPictureView>();
  picture->Picture.Load(2, data);
  picture->SetBounds(36, 36, 300, 200);
  std::vector<std::unique_ptr<TrpView>> views;
  views.push_back(std::move(picture));
  AddViewsPage(std::move(views));
  TrpHTMExport html;
  html.ExportPictures = true;
  const QByteArray page = Export(html, S("obrazok.htm"));
  // As large as the page draws it: a square, its proportions kept, in the 300 × 200 box.
  EXPECT_TRUE(page.contains("<img src=\"htm0.bmp\" width=\"200\" height=\"200\">")) << page.toStdString();
  const QSize size = QImageReader(Path(S("htm0.bmp"))).size();
  ASSERT_TRUE(size.isValid());
  EXPECT_LE(qint64(size.width()) * size.height(), kMostPicturePixels);
  EXPECT_GE(qint64(size.width()) * size.height(), kMostPicturePixels * 9 / 10) << "a picture of the most pixels";
}

} // namespace
