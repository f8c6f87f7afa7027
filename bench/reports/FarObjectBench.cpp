// One object far off the paper against none: the member list of 2,000
// members built into prepared pages, then one object put on its first page
// (a text, a line 1e9 high, a text at the loader's limit or at the integer's
// ends) and the pages exported by each kind. The baseline is the same list
// exported without the object, so the ratio says what the far object costs;
// each run is a process of its own, so each peak (VmHWM) is its own.
#include "MemberListReport.h"
#include "bench/support/BenchSides.h"
#include "reports/engine/rpLimits.h"
#include "reports/engine/rpLineView.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/export/rpHTMExport.h"
#include "reports/export/rpHTMLTableExport.h"
#include "reports/export/rpOLEExcelExport.h"
#include "reports/export/rpRTFExport.h"
#include "reports/export/rpTextAdvExport.h"
#include "reports/export/rpTextExport.h"
#include "reports/export/rpXMLExcelExport.h"
#include "reports/export/vzPDFExport.h"
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <climits>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kRows = 2000;

struct TExportKind {
  const char* Name;
  const char* Extension;
  std::function<std::unique_ptr<TrpExportFilter>()> Make;
};

template <class T> std::unique_ptr<TrpExportFilter> Make() { return std::make_unique<T>(); }

const TExportKind kKinds[] = {
    {"text", "txt", Make<TrpTextExport>},        {"csv", "csv", Make<TrpCSVExport>},
    {"html", "html", Make<TrpHTMExport>},        {"rtf", "rtf", Make<TrpRTFExport>},
    {"table", "html", Make<TrpHTMLTableExport>}, {"xml", "xls", Make<TrpXMLExcelExport>},
    {"xlsx", "xlsx", Make<TrpOLEExcelExport>},   {"dotmatrix", "prn", Make<TrpTextAdvExport>},
    {"pdf", "pdf", Make<TVezoPDFExport>},
};

struct TPlace {
  const char* Name;
  int Left, Top, Width, Height;
  bool Line;
};

const TPlace kPlaces[] = {
    {"none", 0, 0, 0, 0, false},
    {"text at the loader's limit", 36, kLongestPageSide, 200, 18, false},
    {"text at y +1e9", 36, 1'000'000'000, 200, 18, false},
    {"text at y -1e9", 36, -1'000'000'000, 200, 18, false},
    {"text at x, y -2^31", INT_MIN, INT_MIN, 200, 18, false},
    {"line 1e9 high", 300, 36, 0, 1'000'000'000, true},
    {"text of the largest size", INT_MIN, INT_MIN, INT_MAX, INT_MAX, false},
};

// Puts the object of `place` on the first prepared page.
void AddFarObject(TrpReport& report, const TPlace& place) {
  std::unique_ptr<TrpView> object;
  if (place.Line) {
    object = std::make_unique<TrpLineView>();
  } else {
    auto text = std::make_unique<TrpMemoView>();
    text->Memo = {QStringLiteral("ďaleko")};
    object = std::move(text);
  }
  object->SetBounds(place.Left, place.Top, place.Width, place.Height);
  report.EMFPages.LoadPageObjects(0).Add(std::move(object));
  report.EMFPages.StorePageObjects(0);
  report.EMFPages.GetPage(0).PageObject.reset();
}

// One run: the list built, the object of place `p` added (none for 0) and
// the pages exported by `kind`. Prints the seconds of the export and the peak in KiB.
int RunChild(const QString& kind, int p) {
  TBenchMemberList list(kRows);
  if (!list.Build()) return 1;
  TrpReport& report = list.Report();
  if (p > 0) AddFarObject(report, kPlaces[p]);
  QTemporaryDir dir;
  bool written = false;
  QElapsedTimer timer;
  timer.start();
  for (const TExportKind& k : kKinds) {
    if (kind != QLatin1String(k.Name)) continue;
    const std::unique_ptr<TrpExportFilter> filter = k.Make();
    filter->ShowDialog = false;
    written = report.ExportToFile(filter.get(), dir.filePath(QStringLiteral("clenovia.") + QLatin1String(k.Extension)));
  }
  std::printf("%.3f %ld\n", timer.nsecsElapsed() / 1e9, OwnPeakKiB());
  return written ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc == 3) return RunChild(QString::fromLatin1(argv[1]), QByteArray(argv[2]).toInt());
  std::printf("Each export of the member list (%d members) with one object far off its first page, against the "
              "same list without it (seconds of the export; every run a process of its own)\n",
              kRows);
  PrintFiguresHeader("export, object");
  for (const TExportKind& k : kKinds) {
    const QStringList plain = RunSide({QString::fromLatin1(k.Name), QStringLiteral("0")});
    if (plain.size() != 2) return 1;
    for (int p = 1; p < int(std::size(kPlaces)); ++p) {
      const QStringList far = RunSide({QString::fromLatin1(k.Name), QString::number(p)});
      if (far.size() != 2) return 1;
      const QByteArray what = QByteArray(k.Name) + ", " + kPlaces[p].Name;
      PrintFigure(what.constData(), far[0].toDouble(), plain[0].toDouble(), far[1].toLong(), plain[1].toLong());
    }
  }
  return 0;
}
