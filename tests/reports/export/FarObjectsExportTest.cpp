// Templates at and beyond each limit of what a template holds, and prepared
// pages from elsewhere with one object far off the paper: a template beyond a
// limit is refused on load with one message; every other one opens, builds
// and is exported in every kind, and no export sizes its rows, cells or
// strokes by an object's distance (each used to run for minutes or take GBs).
// A hang ends in the test's timeout; the peak memory is measured.
#include "ExportFixture.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpExportFilter.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpLimits.h"
#include "reports/engine/rpLineView.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpRegistries.h"
#include "reports/engine/ui/rpQtPrinter.h"
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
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

// How far the process's peak may grow while one case exports in every kind:
// far less than the gigabytes one far object took (the plain pages take tens).
constexpr qint64 kPeakGrowthMiB = 300;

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

} // namespace
