// A line and a bar code at the places and sizes the template's table allows
// at its ends (18,325 pixels for left, top, width and height, and -18,325),
// on every page of the member list of 2,000 members, exported in each kind.
// Two baselines, each run in the same invocation:
// - the same export of the same list without the two objects: the ratio of
//   the peaks says what the objects add to what the export costs anyway;
// - Qt's PDF writer painting the same pages (each text where the report has
//   it, the line and the code's bars at their places and sizes, the paper
//   cutting off the rest), against our page-exact PDF export of them.
// Every run is a process of its own, so each peak (VmHWM) is its own.
#include "MemberListReport.h"
#include "bench/support/BenchSides.h"
#include "reports/engine/rpEngine.h"
#include "reports/engine/rpLimits.h"
#include "reports/engine/rpLineView.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPrinter.h"
#include "reports/export/ReportExportFilters.h"
#include "reports/export/vzPDFExport.h"
#include "reports/objects/RegisterReportObjects.h"
#include "reports/objects/rpBarCodeView.h"
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtWidgets/QApplication>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kRows = 2000;
constexpr int kSide = kLongestPageSide;

struct TPlace {
  const char* Name;
  QRect Line, Code;
  bool LargestPaper;
  bool Objects;
};

const TPlace kPlaces[] = {
    {"plain, A4", {}, {}, false, false},
    {"largest", {kSide, kSide, kSide, kSide}, {kSide, kSide, kSide, kSide}, false, true},
    {"smallest", {-kSide, -kSide, -kSide, -kSide}, {-kSide, -kSide, -kSide, -kSide}, false, true},
    {"from the page", {60, 60, kSide, kSide}, {100, 60, kSide, kSide}, false, true},
    {"plain, largest paper", {}, {}, true, false},
    {"largest paper", {60, 60, kSide, kSide}, {100, 60, kSide, kSide}, true, true},
};

// The plain template of a place: the one without objects on the same paper.
int PlainOf(int place) { return kPlaces[place].LargestPaper ? 4 : 0; }

// The list's template, with the place's line and bar code among its page's
// objects (outside its bands: they print on every page).
void AddObjects(TrpReport& report, const TPlace& place) {
  TrpPage& page = *report.Pages.GetPage(0);
  if (place.LargestPaper) page.ApplyPaper(kCustomPaper, kLongestPaperSide, kLongestPaperSide, -1, 0);
  if (!place.Objects) return;
  auto line = std::make_unique<TrpLineView>();
  line->Name = QStringLiteral("Ciara");
  line->SetBounds(place.Line.x(), place.Line.y(), place.Line.width(), place.Line.height());
  page.Add(std::move(line));
  auto code = std::make_unique<TrpBarCodeView>();
  code->Name = QStringLiteral("Kod");
  code->SetBounds(place.Code.x(), place.Code.y(), place.Code.width(), place.Code.height());
  page.Add(std::move(code));
}

// Qt's PDF writer paints each prepared page: its texts, its lines and its bar
// codes' bars at their places and sizes (the code's pattern spread over the
// object's width as the code draws it), the paper cutting off the rest.
bool PaintWithQt(TrpReport& report, const QString& file) {
  QPdfWriter writer(file);
  writer.setResolution(int(std::lround(kReportUnitsPerInch)));
  const TrpPrnInfo& paper = report.EMFPages.GetPage(0).PrnInfo;
  writer.setPageSize(QPageSize(QSizeF(paper.Width, paper.Height) / kReportUnitsPerInch, QPageSize::Inch));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter(&writer);
  for (int i = 0; i < report.EMFPages.Count(); ++i) {
    if (i > 0) writer.newPage();
    TrpPage& page = report.EMFPages.LoadPageObjects(i);
    for (int o = 0; o < page.Count(); ++o) {
      TrpView* view = page.GetObject(o);
      const QRect box(view->Left, view->Top, view->Width, view->Height);
      if (auto* memo = dynamic_cast<TrpMemoView*>(view)) {
        painter.setFont(rpMakeQFont(memo->Font, int(std::lround(memo->Font.Size * 96.0 / 72)), 0));
        painter.drawText(box, Qt::AlignLeft, memo->Memo.join(QLatin1Char('\n')));
      } else if (dynamic_cast<TrpLineView*>(view)) {
        painter.drawLine(box.topLeft(), view->Height < view->Width ? box.topRight() : box.bottomLeft());
      } else if (auto* code = dynamic_cast<TrpBarCodeView*>(view)) {
        // The code's pattern, a module Zoom pixels wide, as the object draws it.
        TrpBarcode& pattern = code->Generator;
        pattern.SetRatio(2);
        pattern.SetModul(1);
        pattern.SetChecksum(code->CheckSum);
        pattern.SetTyp(code->BarType);
        pattern.SetText(code->CodeText());
        if (box.width() <= 0 || box.height() <= 0) continue;
        for (const TrpBarcode::TElement& element : pattern.Elements()) {
          if (!element.Bar) continue;
          const QRect e = element.Corners.boundingRect();
          painter.fillRect(QRectF(box.left() + e.left() * code->Zoom, box.top(), e.width() * code->Zoom, box.height()),
                           Qt::black);
        }
      }
    }
    report.EMFPages.GetPage(i).PageObject.reset();
  }
  return painter.end();
}

// One run: the list with the objects of `place` built and exported by the
// filter named `kind` (a file extension, "qt" for Qt's PDF writer). Prints
// the seconds of the export, the peak in KiB and the pages.
int RunChild(const QString& kind, int place) {
  TBenchMemberList list(kRows);
  RegisterReportObjects();
  if (!list.Build([place](TrpReport& made) { AddObjects(made, kPlaces[place]); })) return 1;
  TrpReport& report = list.Report();
  QObject owner;
  AddReportExportFilters(owner);
  QTemporaryDir dir;
  bool written = false;
  QElapsedTimer timer;
  timer.start();
  if (kind == QLatin1String("qt")) {
    written = PaintWithQt(report, dir.filePath(QStringLiteral("clenovia.pdf")));
  } else {
    for (TrpExportFilter* filter : owner.findChildren<TrpExportFilter*>()) {
      if (QString::fromLatin1(filter->metaObject()->className()) != kind) continue;
      filter->ShowDialog = false;
      written = report.ExportToFile(filter, dir.filePath(QStringLiteral("clenovia.out")));
      break;
    }
  }
  std::printf("%.3f %ld %d\n", timer.nsecsElapsed() / 1e9, OwnPeakKiB(), report.EMFPages.Count());
  return written ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc == 3) return RunChild(QString::fromLatin1(argv[1]), QByteArray(argv[2]).toInt());
  // The kinds the preview's Save offers, by the filters' classes.
  QStringList kinds;
  rpEngineStart();
  {
    QObject owner;
    AddReportExportFilters(owner);
    for (const TrpExportFilter* filter : owner.findChildren<TrpExportFilter*>())
      kinds.append(QString::fromLatin1(filter->metaObject()->className()));
  }
  rpEngineEnd();
  kinds.removeDuplicates();
  std::printf("The member list (%d members) with a line and a bar code on every page at the template's largest and "
              "smallest place and size, against the same list without them (seconds of the export; every run a "
              "process of its own)\n",
              kRows);
  PrintFiguresHeader("export, objects");
  bool failed = false;
  for (const QString& kind : kinds) {
    QStringList plain[std::size(kPlaces)];
    for (int place = 0; place < int(std::size(kPlaces)); ++place) {
      if (kPlaces[place].Objects) continue;
      plain[place] = RunSide({kind, QString::number(place)});
      failed |= plain[place].size() != 3;
    }
    for (int place = 0; place < int(std::size(kPlaces)); ++place) {
      if (!kPlaces[place].Objects) continue;
      const QStringList ours = RunSide({kind, QString::number(place)});
      const QStringList& base = plain[PlainOf(place)];
      if (ours.size() != 3 || base.size() != 3) {
        failed = true;
        continue;
      }
      const QByteArray what = kind.toLatin1() + ", " + kPlaces[place].Name + " (" + ours[2].toLatin1() + " pages)";
      PrintFigure(what.constData(), ours[0].toDouble(), base[0].toDouble(), ours[1].toLong(), base[1].toLong());
    }
  }
  std::printf("\nOur page-exact PDF export of the same pages against Qt's PDF writer painting their texts, lines and "
              "bars\n");
  PrintFiguresHeader("pages, objects");
  for (int place = 0; place < int(std::size(kPlaces)); ++place) {
    const QStringList ours = RunSide({QStringLiteral("TVezoPDFExport"), QString::number(place)});
    const QStringList qt = RunSide({QStringLiteral("qt"), QString::number(place)});
    if (ours.size() != 3 || qt.size() != 3) {
      failed = true;
      continue;
    }
    const QByteArray what = QByteArray(kPlaces[place].Name) + " (" + ours[2].toLatin1() + " pages)";
    PrintFigure(what.constData(), ours[0].toDouble(), qt[0].toDouble(), ours[1].toLong(), qt[1].toLong());
  }
  return failed ? 1 : 0;
}
