// Peak memory of every export of the member list at three lengths, about
// 89, 1,756 and 3,511 pages: whether an export's memory grows with the page
// count. The baseline of each length is building the same prepared pages
// without exporting them (the floor any export stands on: the members in
// memory and the prepared pages, which grow with the list); every run is a
// process of its own, so each peak (VmHWM) is its own. Printed per export:
// the peak at each length, its own part (the peak above the baseline's of
// the same length) at each length, the largest own part over the shortest's,
// the seconds and the file's size at the longest length.
#include "MemberListReport.h"
#include "bench/support/BenchSides.h"
#include "reports/export/rpHTMExport.h"
#include "reports/export/rpHTMLTableExport.h"
#include "reports/export/rpOLEExcelExport.h"
#include "reports/export/rpRTFExport.h"
#include "reports/export/rpTextExport.h"
#include "reports/export/rpXMLExcelExport.h"
#include "reports/export/vzGraphicExport.h"
#include "reports/export/vzHTMLExport.h"
#include "reports/export/vzPDFExport.h"
#include "reports/export/vzRTFExport.h"
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

struct TExportKind {
  const char* Name;      // as the command line gives it
  const char* Title;     // as the table prints it
  const char* Extension; // of the file written
  std::function<std::unique_ptr<TrpExportFilter>()> Make;
};

template <class T> std::unique_ptr<TrpExportFilter> Make() { return std::make_unique<T>(); }

const TExportKind kKinds[] = {
    {"pdf", "PDF", "pdf", Make<TVezoPDFExport>},
    {"rtf", "RTF, page-exact", "rtf", Make<TVezoRTFExport>},
    {"htm", "HTML, page-exact", "htm", Make<TVezoHTMLExport>},
    {"emf", "EMF", "emf", Make<TVezoEMFExport>},
    {"wmf", "WMF", "wmf", Make<TVezoWMFExport>},
    {"text", "text", "txt", Make<TrpTextExport>},
    {"csv", "CSV", "csv", Make<TrpCSVExport>},
    {"lhtml", "HTML, lines", "html", Make<TrpHTMExport>},
    {"lrtf", "RTF, lines", "rtf", Make<TrpRTFExport>},
    {"table", "HTML table", "html", Make<TrpHTMLTableExport>},
    {"xml", "XML spreadsheet", "xls", Make<TrpXMLExcelExport>},
    {"xlsx", "workbook (.xlsx)", "xlsx", Make<TrpOLEExcelExport>},
};

qint64 SizeOf(const QString& folder) {
  qint64 bytes = 0;
  for (QDirIterator it(folder, QDir::Files); it.hasNext();)
    bytes += QFileInfo(it.next()).size();
  return bytes;
}

// One run in this process: the member list of `rows` members built, then
// exported by `kind` ("build": not exported). Prints the pages, seconds of
// the export, bytes written and the peak in KiB.
int RunChild(const QString& kind, int rows) {
  TBenchMemberList list(rows);
  if (!list.Build()) return 1;
  TrpReport& report = list.Report();
  QTemporaryDir dir;
  QElapsedTimer timer;
  timer.start();
  bool written = true;
  for (const TExportKind& k : kKinds) {
    if (kind != QLatin1String(k.Name)) continue;
    const std::unique_ptr<TrpExportFilter> filter = k.Make();
    filter->ShowDialog = false;
    written = report.ExportToFile(filter.get(), dir.filePath(QStringLiteral("clenovia.") + QLatin1String(k.Extension)));
  }
  const double seconds = timer.nsecsElapsed() / 1e9;
  std::printf("%d %.3f %lld %ld\n", report.EMFPages.Count(), seconds, static_cast<long long>(SizeOf(dir.path())),
              OwnPeakKiB());
  return written ? 0 : 1;
}

struct TRun {
  int Pages = 0;
  double Seconds = -1;
  qint64 Bytes = 0;
  long PeakKiB = 0;
};

TRun Run(const char* kind, int rows) {
  const QStringList fields = RunSide({QString::fromLatin1(kind), QString::number(rows)});
  if (fields.size() != 4) return {};
  return {fields[0].toInt(), fields[1].toDouble(), fields[2].toLongLong(), fields[3].toLong()};
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc == 3 && QByteArray(argv[2]).toInt() > 0)
    return RunChild(QString::fromLatin1(argv[1]), QString::fromLatin1(argv[2]).toInt());

  // The rows that make the three lengths, from the pages of the benchmarks' list.
  const TRun probe = Run("build", kMemberRows);
  if (probe.Pages <= 0) return 1;
  constexpr int kLengths = 3;
  const int pages[kLengths] = {89, 1756, 3511};
  int rows[kLengths];
  TRun baseline[kLengths];
  for (int i = 0; i < kLengths; ++i) {
    rows[i] = int(qint64(kMemberRows) * pages[i] / probe.Pages);
    baseline[i] = Run("build", rows[i]);
  }
  std::printf("Peak memory of each export of the member list (MiB; every run a process of its own)\n");
  std::printf("%-22s %6s %6s %6s %8s %8s %8s %8s %8s %8s %7s %8s %8s\n", "export", "pages", "pages", "pages", "MiB",
              "MiB", "MiB", "own", "own", "own", "x own", "s last", "file MiB");
  // "own": the peak above the baseline's of the same length, the export's own memory.
  const auto print = [&](const char* title, const TRun(&runs)[kLengths]) {
    double own[kLengths];
    double largest = 0;
    for (int i = 0; i < kLengths; ++i) {
      own[i] = (runs[i].PeakKiB - baseline[i].PeakKiB) / 1024.0;
      largest = std::max(largest, own[i]);
    }
    std::printf("%-22s %6d %6d %6d %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %7.2f %8.2f %8.1f\n", title, runs[0].Pages,
                runs[1].Pages, runs[2].Pages, runs[0].PeakKiB / 1024.0, runs[1].PeakKiB / 1024.0,
                runs[2].PeakKiB / 1024.0, own[0], own[1], own[2], own[0] > 0 ? largest / own[0] : 0.0, runs[2].Seconds,
                runs[2].Bytes / 1048576.0);
    std::fflush(stdout);
  };
  print("baseline: build only", baseline);
  bool failed = false;
  for (const TRun& run : baseline)
    failed = failed || run.Seconds < 0;
  const QStringList only = QCoreApplication::arguments().mid(1);
  for (const TExportKind& k : kKinds) {
    if (!only.isEmpty() && !only.contains(QLatin1String(k.Name))) continue;
    TRun runs[kLengths];
    for (int i = 0; i < kLengths; ++i) {
      runs[i] = Run(k.Name, rows[i]);
      failed = failed || runs[i].Seconds < 0;
    }
    print(k.Title, runs);
  }
  return failed ? 1 : 0;
}
