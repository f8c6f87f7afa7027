#include "ExportFixture.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/ui/rpQtPrinter.h"
#include "reports/export/rpGridExport.h"
#include "reports/export/rpXMLExcelExport.h"
#include "reports/export/vzGraphicExport.h"
#include "reports/export/vzHTMLExport.h"
#include "reports/export/vzPDFExport.h"
#include "reports/export/vzRTFExport.h"
#include "reports/objects/rpBarCodeView.h"
#include "reports/objects/rpCheckBoxView.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestOutput.h"
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtGui/QPainter>
#include <functional>
#include <numeric>

// Barcodes and check boxes as a person sees them on paper, in the preview
// and in the files of the page-exact exports.

namespace {

bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 110; }

// The widths of the dark and light runs along a line through the image,
// from the first dark pixel to the last.
QList<int> Runs(const QImage& image, bool horizontal, int at) {
  const int length = horizontal ? image.width() : image.height();
  QList<int> runs;
  int first = -1, last = -1;
  for (int i = 0; i < length; ++i)
    if (horizontal ? Dark(image, i, at) : Dark(image, at, i)) {
      if (first < 0) first = i;
      last = i;
    }
  if (first < 0) return runs;
  bool dark = true;
  int run = 0;
  for (int i = first; i <= last; ++i) {
    const bool d = horizontal ? Dark(image, i, at) : Dark(image, at, i);
    if (d != dark) {
      runs.append(run);
      run = 0;
      dark = d;
    }
    ++run;
  }
  runs.append(run);
  return runs;
}

// The element widths of the generator's pattern, in modules.
QList<int> PatternWidths(TrpBarCodeView& bar) {
  QList<int> widths;
  const QList<TrpBarcode::TElement> elements = bar.Generator.Elements();
  for (const TrpBarcode::TElement& element : elements) {
    const QRect r = element.Corners.boundingRect();
    widths.append(bar.Horizontal() ? r.width() : r.height());
  }
  return widths;
}

// A code of page 2 of a member list that no output can show, and the code beside it.
struct TLeftOutCode {
  quint8 type;
  const char* value; // UTF-8
  bool checksum = false;
  QString why; // the generator's reason, told after the value
  // Beside it a code of the same kind, drawn at twice its size, and what a
  // scanner reads of it (none: no scanner reads the kind); by default Code 128 "DRUHA-2".
  const char* good = nullptr;
  const char* read = "DRUHA-2";
  QStringList settings = {}; // zbarimg's, for the kind beside it
};

class ObjectsOnPaper : public ExportFixture {
protected:
  // One page with the object at (x, y); the page's size in report pixels.
  QSize AddObjectPage(std::unique_ptr<TrpView> view) {
    std::vector<std::unique_ptr<TrpView>> views;
    views.push_back(std::move(view));
    AddViewsPage(std::move(views));
    const TrpEMFPage& page = report.EMFPages.GetPage(report.EMFPages.Count() - 1);
    return QSize(page.PrnInfo.Width, page.PrnInfo.Height);
  }

  // The page as the preview shows it at the zoom.
  QImage PreviewGrab(QSize page, double zoom) {
    QImage image(QSize(int(page.width() * zoom), int(page.height() * zoom)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    report.EMFPages.GetPage(0).Visible = true;
    report.EMFPages.Draw(0, &painter, image.rect());
    return image;
  }

  void ExpectLeftOutAndTold(const TLeftOutCode& c);

  // The report printed on the virtual printer into a PDF file.
  bool PrintToPdf(const QString& pdf) {
    TrpGlobals& g = rpGlobals();
    auto restore = qScopeGuard([&g] { g.OpenPrintDevice = {}; });
    g.OpenPrintDevice = [](const QString& fileName) -> std::unique_ptr<TrpPrintDevice> {
      return std::make_unique<TrpPdfPrintDevice>(fileName);
    };
    report.PrintFileName = pdf;
    return report.PrintPages(QString(), 1, true, 0);
  }
};

// The runs along a line through the code, stretched into the object's
// length: each within a pixel of its modules' share of `length` pixels, the
// whole within a pixel of it.
void ExpectStretched(const QList<int>& runs, const QList<int>& modules, double length) {
  ASSERT_EQ(runs.size(), modules.size()) << "runs " << ::testing::PrintToString(runs);
  const int pattern = std::accumulate(modules.begin(), modules.end(), 0);
  for (qsizetype i = 0; i < runs.size(); ++i)
    EXPECT_NEAR(runs[i], modules[i] * length / pattern, 1.0) << "element " << i;
  EXPECT_NEAR(std::accumulate(runs.begin(), runs.end(), 0), length, 1.0) << "the code's length";
}

TEST_F(ObjectsOnPaper, TheBarcodeObjectScansToItsValueInThePreviewThePrintAndThePdf) {
  if (!Installed("zbarimg") || !Installed("pdftoppm")) GTEST_SKIP() << "zbar-tools or poppler-utils is not installed";
  const struct {
    quint8 type;
    const char* value;
    double zoom, rotation;
  } cases[] = {
      {bcCode39, "VIMEK-42", 1, 0}, {bcCode128B, "Clen 42a", 2, 0}, {bcCode128B, "Kapor 73", 1, 90},
      {bcCode39, "ZO 12", 2, 90},   {bcCode128B, "Sumec", 1, 180},  {bcCode128C, "20240731", 1.5, 270},
  };
  for (const auto& c : cases) {
    const QString value = QString::fromLatin1(c.value);
    const QString name = QStringLiteral("kod-%1-%2-%3").arg(c.type).arg(c.zoom).arg(c.rotation);
    SCOPED_TRACE(name.toStdString());
    report.EMFPages.Clear();
    auto bar = std::make_unique<TrpBarCodeView>();
    bar->Name = QStringLiteral("Kod");
    bar->Memo = {value};
    bar->BarType = c.type;
    bar->CheckSum = false;
    bar->Zoom = c.zoom;
    bar->Rotation = c.rotation;
    bar->SetBounds(60, 60, 200, 60);
    if (c.rotation == 90 || c.rotation == 270) bar->SetBounds(60, 60, 60, 200);
    const QSize page = AddObjectPage(std::move(bar));

    // The page at the preview's zooms and on a printer's raster at 300 and
    // 600 dots an inch: the bars stretched into the object's rectangle, each
    // element its share of it within a pixel. The code is read where a
    // module is a whole number of pixels or at least three: at 1.13 or 1.64
    // pixels a module a narrow and a wide element can come out alike, which
    // a scanner does not read (the screen is for the eye).
    const struct {
      const char* where;
      double scale; // device pixels per report pixel
      bool printing;
      bool read; // by a scanner
    } surfaces[] = {
        {"nahlad-100", 1, false, true},
        {"nahlad-113", 1.13, false, false},
        {"nahlad-164", 1.64, false, false},
        {"nahlad-200", 2, false, true},
        {"tlac-300dpi", 300 / kReportUnitsPerInch, true, true},
        {"tlac-600dpi", 600 / kReportUnitsPerInch, true, true},
    };
    for (const auto& surface : surfaces) {
      const QString where = QString::fromLatin1(surface.where);
      SCOPED_TRACE(surface.where);
      QImage image(QSize(int(page.width() * surface.scale), int(page.height() * surface.scale)), QImage::Format_RGB32);
      image.fill(Qt::white);
      {
        QPainter painter(&image);
        report.EMFPages.GetPage(0).Visible = true;
        report.EMFPages.Draw(0, &painter, image.rect(), surface.printing);
      }
      auto* drawn = dynamic_cast<TrpBarCodeView*>(report.EMFPages.GetPage(0).PageObject->GetObject(0));
      ASSERT_NE(drawn, nullptr);
      QList<int> modules = PatternWidths(*drawn);
      // Turned by 90 or 180 degrees the code reads from its end.
      if (c.rotation == 90 || c.rotation == 180) std::reverse(modules.begin(), modules.end());
      const double scale = double(image.width()) / page.width();
      // A line through the bars, clear of the text.
      const int across = int((c.rotation == 0 || c.rotation == 90 ? 80 : 100) * scale);
      // The object is as long as the pattern at one pixel per module times its zoom.
      const double length = rpRoundEven(std::accumulate(modules.begin(), modules.end(), 0) * c.zoom) * scale;
      ExpectStretched(Runs(image, drawn->Horizontal(), across), modules, length);
      if (!surface.read) continue;
      // A screen's picture is enlarged for the scanner, as a person holds it closer.
      const QImage scanned = surface.printing ? image : image.scaled(image.size() * 4);
      const QString read = Scanned(scanned, dir.path(), name + QLatin1Char('-') + where);
      EXPECT_EQ(read, value);
      if (read != value) image.save(TestOutputPath(name + QLatin1Char('-') + where + QStringLiteral(".png")));
    }

    // The page-exact PDF at 300 dots an inch: bars as rectangles.
    TVezoPDFExport pdf;
    pdf.UseCompression = false; // the drawing operators stay readable in the file
    const QByteArray file = Export(pdf, name + QStringLiteral(".pdf"));
    EXPECT_TRUE(file.contains(" re f")) << "the bars are vector rectangles";
    const QImage exported = Rendered(Path(name + QStringLiteral(".pdf")), 300);
    ASSERT_FALSE(exported.isNull());
    EXPECT_EQ(Scanned(exported, dir.path(), name + QStringLiteral("-export")), value);

    // Printed into a PDF on the virtual printer, at 300 dots an inch.
    if (rpPrinter().IsVirtual()) {
      const QString printed = Path(name + QStringLiteral("-tlac.pdf"));
      ASSERT_TRUE(PrintToPdf(printed)) << messages.join(QLatin1Char('\n')).toStdString();
      const QImage paper = Rendered(printed, 300);
      ASSERT_FALSE(paper.isNull());
      const QString read = Scanned(paper, dir.path(), name + QStringLiteral("-tlac"));
      EXPECT_EQ(read, value);
      if (read != value) paper.save(TestOutputPath(name + QStringLiteral("-tlac.png")));
    }
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

// A page of a PDF as poppler renders it at 150 dots an inch.
QImage RenderedPage(const QString& pdf, int page) {
  const QString stem = pdf + QStringLiteral("-strana%1").arg(page);
  RunProgram(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
              QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, stem});
  return QImage(stem + QStringLiteral(".png"));
}

// The exports that show bar codes: the page-exact ones, the metafiles and the grids that hold pictures.
bool ShowsBarCodes(TrpExportFilter& filter) {
  return dynamic_cast<TVezoExportFilter*>(&filter) || dynamic_cast<TVezoGraphicExport*>(&filter) ||
         (dynamic_cast<TrpGridExport*>(&filter) && !dynamic_cast<TrpXMLExcelExport*>(&filter));
}

// Every output leaves the code blank, keeps the rest of the document and
// tells, in Slovak, the value, the kind and the page, once; the print
// answers that it did not print whole.
void ObjectsOnPaper::ExpectLeftOutAndTold(const TLeftOutCode& c) {
  const bool scans = Installed("zbarimg") && Installed("pdftoppm") && Installed("pdftotext");
  const auto code = [](const QString& name, quint8 type, const QString& value, int top, bool checksum, double zoom) {
    auto bar = std::make_unique<TrpBarCodeView>();
    bar->Name = name;
    bar->Memo = {value};
    bar->BarType = type;
    bar->CheckSum = checksum;
    bar->Zoom = zoom;
    bar->SetBounds(60, top, 200, 60);
    return bar;
  };
  const auto text = [](const QString& value, int top) { return TextView({60, top, 400, 20, value}); };
  const QString kind = QString::fromLatin1(rpBarcodeTypeInfo(c.type).Name);
  const QString value = QString::fromUtf8(c.value);
  SCOPED_TRACE(QStringLiteral("%1 „%2“").arg(kind, value).toStdString());
  report.EMFPages.Clear();
  {
    std::vector<std::unique_ptr<TrpView>> first;
    first.push_back(text(QStringLiteral("Zoznam clenov"), 20));
    first.push_back(code(QStringLiteral("Kod1"), bcCode128B, QStringLiteral("PRVA-1"), 60, false, 1));
    AddViewsPage(std::move(first));
    std::vector<std::unique_ptr<TrpView>> second;
    second.push_back(code(QStringLiteral("Kod1"), c.type, value, 60, c.checksum, 1));
    second.push_back(c.good ? code(QStringLiteral("Kod2"), c.type, QLatin1String(c.good), 200, c.checksum, 2)
                            : code(QStringLiteral("Kod2"), bcCode128B, QStringLiteral("DRUHA-2"), 200, false, 1));
    second.push_back(text(QStringLiteral("Koniec zoznamu"), 300));
    AddViewsPage(std::move(second));
  }
  const QString told = QStringLiteral("Objekt Kod1 na strane 2 sa nedá zobraziť: čiarkový kód %1 nemôže obsahovať "
                                      "hodnotu „%2“%3.")
                           .arg(kind, value, c.why.isEmpty() ? QString() : QStringLiteral(": ") + c.why);
  // What the code beside it reads as, where a scanner reads its kind.
  const auto expectBeside = [&](const QString& pdf, const QString& name) {
    if (!c.read) return;
    EXPECT_EQ(Scanned(RenderedPage(pdf, 2), dir.path(), name, c.settings), QLatin1String(c.read));
  };

  // The preview names it in the page's refusal, which the preview tells.
  {
    QImage shown(QSize(800, 1100), QImage::Format_RGB32);
    QPainter painter(&shown);
    report.EMFPages.GetPage(1).Visible = true;
    report.EMFPages.Draw(1, &painter, shown.rect());
    EXPECT_EQ(report.EMFPages.GetPage(1).Refusal, told);
    report.EMFPages.GetPage(1).Visible = false;
    report.EMFPages.Draw(1, &painter, shown.rect());
  }

  // The print goes on to its end, tells it and does not answer that it printed whole.
  if (rpPrinter().IsVirtual()) {
    messages.clear();
    const QString printed = Path(QStringLiteral("tlac-%1.pdf").arg(c.type));
    EXPECT_FALSE(PrintToPdf(printed));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Zostava sa vytlačila, ale bez týchto objektov:\n\n") + told});
    if (scans) {
      EXPECT_EQ(Scanned(RenderedPage(printed, 1), dir.path(), QStringLiteral("tlac1")), QStringLiteral("PRVA-1"));
      expectBeside(printed, QStringLiteral("tlac2"));
    }
  }

  // Every export writes its file with the rest of the document and tells it.
  QObject owner;
  for (const TExportKind& output : EveryExportKind(owner)) {
    SCOPED_TRACE(output.Extension.toStdString());
    messages.clear();
    const QString file = QStringLiteral("vystup-%1.%2").arg(c.type).arg(output.Extension);
    const QByteArray bytes = Export(*output.Filter, file);
    EXPECT_FALSE(bytes.isEmpty());
    const QString heading = QStringLiteral("Súbor „%1“ sa zapísal, ale bez týchto objektov:\n\n").arg(file);
    // An export without pictures shows no bar code at all, and none is missing from it.
    const QStringList expected = ShowsBarCodes(*output.Filter) ? QStringList{heading + told} : QStringList{};
    EXPECT_EQ(messages, expected);
    if (output.Extension == QLatin1String("pdf") && scans) {
      EXPECT_EQ(Scanned(RenderedPage(Path(file), 1), dir.path(), QStringLiteral("pdf1")), QStringLiteral("PRVA-1"));
      expectBeside(Path(file), QStringLiteral("pdf2"));
      QString pages;
      RunProgram(QStringLiteral("pdftotext"), {Path(file), QStringLiteral("-")}, &pages);
      EXPECT_TRUE(pages.contains(QStringLiteral("Zoznam clenov")) && pages.contains(QStringLiteral("Koniec zoznamu")))
          << pages.toStdString();
    }
  }
}

// A value with a character each bar code kind cannot hold.
TEST_F(ObjectsOnPaper, AValueACodeCannotHoldIsToldByEveryOutputWhichKeepsTheRest) {
  const TLeftOutCode cases[] = {
      {bcCode_2_5_interleaved, "12a4"},
      {bcCode_2_5_industrial, "12a"},
      {bcCode_2_5_matrix, "1-2"},
      {bcCode39, "425-12a"},
      {bcCode39Extended, "Kôň 7"},
      {bcCode128A, "clen"},
      {bcCode128B, "Kôň"},
      {bcCode128C, "12a4"},
      {bcCode93, "425-12a"},
      {bcCode93Extended, "Šťuka"},
      {bcCodeMSI, "12a"},
      {bcCodePostNet, "12-34"},
      {bcCodeCodabar, "12X"},
      {bcCodeEAN8, "1234a567"},
      {bcCodeEAN13, "425-12a"},
      {bcCodeUPC_A, "1.5"},
      {bcCodeUPC_A, " "}, // blanks only: padded with zeros, the code of a number the member does not have
      {bcCodeUPC_E0, "12a"},
      {bcCodeUPC_E1, "1e3"},
      {bcCodeUPC_Supp2, "1a"},
      {bcCodeUPC_Supp5, "12a45"},
      {bcCodeEAN128A, "clen"},
      {bcCodeEAN128B, "Kôň"},
      {bcCodeEAN128C, "+12"},
  };
  for (const TLeftOutCode& c : cases)
    ExpectLeftOutAndTold(c);
}

// A kind of fixed length given one digit too many, or a check digit that is
// not the value's own: the generator used to cut the one and replace the
// other, so that EAN-13 "42500001000051" and "4250000100009" both printed
// the code of 4250000100002. The code of the same kind beside it, some
// shorter and padded with zeros, reads as its own number. (No scanner here
// reads UPC-E of number system 1.)
TEST_F(ObjectsOnPaper, ADigitTooManyOrAnotherCheckDigitIsToldByEveryOutputWhichKeepsTheRest) {
  const QString tooMany = QStringLiteral("má viac číslic, než kód pojme (najviac %1)");
  const QString otherCheck = QStringLiteral("kontrolná číslica %1 nezodpovedá hodnote (má byť %2)");
  const QStringList upcA{QStringLiteral("-Supca.enable")}, upcE{QStringLiteral("-Supce.enable")};
  const QStringList ean2{QStringLiteral("-Sean2.enable")}, ean5{QStringLiteral("-Sean5.enable")};
  const TLeftOutCode cases[] = {
      {bcCodeEAN8, "123456789", true, tooMany.arg(8), "1234", "00012348"},
      {bcCodeEAN8, "12345678", true, otherCheck.arg(8).arg(0), "12345670", "12345670"},
      {bcCodeEAN13, "42500001000051", true, tooMany.arg(13), "425000010000", "4250000100002"},
      {bcCodeEAN13, "4250000100009", true, otherCheck.arg(9).arg(2), "4250000", "0000042500001"},
      // Without Checksum the value's last digit is its check digit.
      {bcCodeEAN13, "4250000100009", false, otherCheck.arg(9).arg(2), "4250000100002", "4250000100002"},
      {bcCodeUPC_A, "1234567890123", true, tooMany.arg(12), "12345678901", "123456789012", upcA},
      {bcCodeUPC_A, "123456789010", true, otherCheck.arg(0).arg(2), "123456789012", "123456789012", upcA},
      {bcCodeUPC_E0, "42526145", true, tooMany.arg(7), "425261", "04252614", upcE},
      {bcCodeUPC_E0, "4252610", true, otherCheck.arg(0).arg(4), "4252614", "04252614", upcE},
      {bcCodeUPC_E1, "42526112", false, tooMany.arg(7), "4252611", nullptr},
      {bcCodeUPC_E1, "4252614", false, otherCheck.arg(4).arg(1), "4252611", nullptr},
      {bcCodeUPC_Supp5, "5249512", true, tooMany.arg(6), "52495", "52495", ean5},
      {bcCodeUPC_Supp5, "524950", true, otherCheck.arg(0).arg(1), "524951", "52495", ean5},
      {bcCodeUPC_Supp2, "1234", true, tooMany.arg(3), "12", "12", ean2},
      {bcCodeUPC_Supp2, "124", true, otherCheck.arg(4).arg(5), "7", "07", ean2},
  };
  for (const TLeftOutCode& c : cases)
    ExpectLeftOutAndTold(c);
}

// A print with a code left out on each of fourteen pages tells them in one
// message that still fits a screen: the first twelve by name, then how many more.
TEST_F(ObjectsOnPaper, ManyCodesLeftOutAreToldInOneMessageOfTwelveAndACount) {
  if (!rpPrinter().IsVirtual()) GTEST_SKIP() << "the virtual printer is not the current one";
  constexpr int kPages = 14;
  for (int page = 0; page < kPages; ++page) {
    auto bar = std::make_unique<TrpBarCodeView>();
    bar->Name = QStringLiteral("Kod1");
    bar->Memo = {QStringLiteral("425-%1a").arg(page)};
    bar->SetBounds(60, 60, 200, 60);
    AddObjectPage(std::move(bar));
  }
  EXPECT_FALSE(PrintToPdf(Path(QStringLiteral("tlac.pdf"))));
  ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
  const QStringList lines = messages.first().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2 + 12 + 1) << messages.first().toStdString();
  EXPECT_EQ(lines[2], QStringLiteral("Objekt Kod1 na strane 1 sa nedá zobraziť: čiarkový kód Code39 nemôže obsahovať "
                                     "hodnotu „425-0a“."));
  EXPECT_TRUE(lines[13].contains(QStringLiteral("na strane 12 "))) << lines[13].toStdString();
  EXPECT_EQ(lines.last(), QStringLiteral("… a ďalšie (2)."));
}

// Dark pixels of the image within the area.
QRect DarkBounds(const QImage& image, const QRect& area) {
  QRect bounds;
  for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
    for (int x = area.left(); x <= area.right() && x < image.width(); ++x)
      if (Dark(image, x, y)) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

// A square frame around a light inside, or with a mark inside.
void ExpectFramedBox(const QImage& image, const QRect& area, bool marked, const QString& where) {
  SCOPED_TRACE(where.toStdString());
  const QRect box = DarkBounds(image, area);
  ASSERT_TRUE(box.isValid()) << "nothing is drawn";
  EXPECT_NEAR(double(box.width()) / box.height(), 1.0, 0.2) << "a square";
  EXPECT_GT(box.width(), 8);
  // Each side is a line: dark along most of its length.
  const auto darkShare = [&](QPoint from, QPoint step, int count) {
    int dark = 0;
    for (int i = 0; i < count; ++i) {
      const QPoint p = from + step * i;
      dark += Dark(image, p.x(), p.y()) || Dark(image, p.x() + step.y(), p.y() + step.x());
    }
    return double(dark) / count;
  };
  const int w = box.width(), h = box.height();
  EXPECT_GT(darkShare(box.topLeft(), QPoint(1, 0), w), 0.9) << "top";
  EXPECT_GT(darkShare(box.bottomLeft() - QPoint(0, 1), QPoint(1, 0), w), 0.9) << "bottom";
  EXPECT_GT(darkShare(box.topLeft(), QPoint(0, 1), h), 0.9) << "left";
  EXPECT_GT(darkShare(box.topRight() - QPoint(1, 0), QPoint(0, 1), h), 0.9) << "right";
  const QRect inside = box.adjusted(w / 4, h / 4, -w / 4, -h / 4);
  EXPECT_EQ(DarkBounds(image, inside).isValid(), marked) << (marked ? "the mark is missing" : "a mark in an empty box");
}

TEST_F(ObjectsOnPaper, CheckBoxesKeepTheirFramesInEveryPageExactExport) {
  // The unchecked box on the left half of the page, the checked one on the right.
  std::vector<std::unique_ptr<TrpView>> views;
  for (bool checked : {false, true}) {
    auto box = std::make_unique<TrpCheckBoxView>();
    box->SetBounds(checked ? 500 : 100, 100, 24, 24);
    box->Memo = {checked ? QStringLiteral("1") : QStringLiteral("0")};
    box->CheckStyle = TrpCheckBoxView::csCheck;
    box->Name = checked ? QStringLiteral("Zaplatil") : QStringLiteral("Nezaplatil");
    views.push_back(std::move(box));
  }
  AddViewsPage(std::move(views));
  // The two halves of a picture of the whole page.
  const auto expectBoxes = [](const QImage& page, const QString& where) {
    ASSERT_FALSE(page.isNull()) << where.toStdString();
    const int half = page.width() / 2, top = page.height() / 3;
    ExpectFramedBox(page, QRect(0, 0, half - 1, top), false, where + QStringLiteral(" unchecked"));
    ExpectFramedBox(page, QRect(half, 0, page.width() - half, top), true, where + QStringLiteral(" checked"));
  };

  if (Installed("pdftoppm")) {
    TVezoPDFExport pdf;
    Export(pdf, QStringLiteral("boxy.pdf"));
    expectBoxes(Rendered(Path(QStringLiteral("boxy.pdf")), 150), QStringLiteral("PDF"));
  }

  TVezoHTMLExport html;
  const QString htmlText = QString::fromUtf8(Export(html, QStringLiteral("boxy.htm")));
  // Each box, checked or not, is a block with all four borders.
  static const QRegularExpression block(QStringLiteral("<DIV[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  QStringList framed;
  for (auto match = block.globalMatch(htmlText); match.hasNext();) {
    const QString tag = match.next().captured();
    // Property names of CSS are read without regard to case.
    const auto has = [&tag](const char* side) {
      return tag.contains(QLatin1String("border-") + QLatin1String(side), Qt::CaseInsensitive);
    };
    if (has("top") && has("bottom") && has("left") && has("right")) framed.append(tag);
  }
  EXPECT_EQ(framed.size(), 2) << htmlText.toStdString();

  if (!OfficeAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
  TVezoRTFExport rtf;
  Export(rtf, QStringLiteral("boxy.rtf"));
  TVezoEMFExport emf;
  Export(emf, QStringLiteral("boxy.emf"));
  const QList<QByteArray> pictures =
      ConvertWithOffice({Path(QStringLiteral("boxy.rtf")), Path(QStringLiteral("boxy.emf"))}, QStringLiteral("png"),
                        Path(QStringLiteral("png")));
  QImage rtfPage;
  rtfPage.loadFromData(pictures.value(0));
  rtfPage.save(TestOutputPath(QStringLiteral("boxy-rtf.png")));
  expectBoxes(rtfPage, QStringLiteral("RTF"));
  QImage emfPage;
  emfPage.loadFromData(pictures.value(1));
  emfPage.save(TestOutputPath(QStringLiteral("boxy-emf.png")));
  expectBoxes(emfPage, QStringLiteral("metafile"));
}

// A checked box's mark sits where the preview draws it in its frame: the
// middle of a square or wide box, also in the page-exact PDF.
TEST_F(ObjectsOnPaper, TheCheckMarkIsCentredInItsFrameInThePdf) {
  if (!Installed("pdftoppm")) GTEST_SKIP() << "poppler-utils is not installed";
  const struct {
    const char* name;
    int width, height;
    quint8 style;
  } cases[] = {
      {"square cross", 24, 24, TrpCheckBoxView::csCross},
      {"wide cross", 96, 24, TrpCheckBoxView::csCross},
      {"wide check", 96, 24, TrpCheckBoxView::csCheck},
      {"large square cross", 60, 60, TrpCheckBoxView::csCross},
  };
  constexpr int kLeft = 120, kTop = 100, kDpi = 300;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    report.EMFPages.Clear();
    auto box = std::make_unique<TrpCheckBoxView>();
    box->SetBounds(kLeft, kTop, c.width, c.height);
    box->Memo = {QStringLiteral("1")};
    box->CheckStyle = c.style;
    box->FrameTyp = 15;
    box->Name = QStringLiteral("Zaplatil");
    const QSize page = AddObjectPage(std::move(box));
    // Where the mark lies across and down the box, from 0 to 1, in a picture of the page.
    const auto markPlace = [&](const QImage& image, double pixelsPerReportPixel) {
      const QRectF object = QRectF(kLeft, kTop, c.width, c.height);
      const QRectF shown(object.topLeft() * pixelsPerReportPixel, object.size() * pixelsPerReportPixel);
      // Inside the frame's line (a report pixel, 3.3 pixels here).
      const QRect mark = DarkBounds(image, shown.adjusted(6, 6, -6, -6).toRect());
      if (!mark.isValid()) return QPointF(-1, -1); // no mark inside the frame
      const QPointF centre = QRectF(mark).center();
      return QPointF((centre.x() - shown.left()) / shown.width(), (centre.y() - shown.top()) / shown.height());
    };
    const double zoom = 3;
    const QImage preview = PreviewGrab(page, zoom);
    TVezoPDFExport pdf;
    const QString name = QStringLiteral("znacka-%1x%2-%3.pdf").arg(c.width).arg(c.height).arg(c.style);
    Export(pdf, name);
    const QImage exported = Rendered(Path(name), kDpi);
    ASSERT_FALSE(exported.isNull());
    exported.save(TestOutputPath(name + QStringLiteral(".png")));
    preview.save(TestOutputPath(name + QStringLiteral("-nahlad.png")));
    const QPointF onScreen = markPlace(preview, zoom);
    const QPointF inPdf = markPlace(exported, kDpi / kReportUnitsPerInch);
    EXPECT_NEAR(onScreen.x(), 0.5, 0.05) << "the preview centres the mark";
    EXPECT_NEAR(inPdf.x(), onScreen.x(), 0.03) << "across";
    EXPECT_NEAR(inPdf.y(), onScreen.y(), 0.03) << "down";
  }
}

// Which mark a picture shows in the area: the cross has ink in the top-left
// quarter of its bounds (one of its strokes), the check mark none there (its
// short stroke starts halfway down); "none" for an empty area.
QString MarkIn(const QImage& image, const QRect& area) {
  const QRect mark = DarkBounds(image, area);
  if (mark.width() < 6 || mark.height() < 6) return QStringLiteral("none");
  const QRect quarter(mark.topLeft(), mark.size() / 2);
  int ink = 0, inQuarter = 0;
  for (int y = mark.top(); y <= mark.bottom(); ++y)
    for (int x = mark.left(); x <= mark.right(); ++x)
      if (Dark(image, x, y)) {
        ++ink;
        inQuarter += quarter.contains(x, y);
      }
  const double share = double(inQuarter) / ink;
  return share > 0.12 ? QStringLiteral("cross") : share < 0.06 ? QStringLiteral("check") : QStringLiteral("unclear");
}

// Every page-exact export draws the mark the page draws: the cross for
// CheckStyle 0, the check mark for any other style (1 and 7 here), each read
// in the program a user opens the file with.
TEST_F(ObjectsOnPaper, EveryExportDrawsTheMarkThePageDraws) {
  const quint8 styles[] = {0, 1, 7};
  constexpr int kSize = 60, kTop = 100;
  const auto left = [](int i) { return 100 + 200 * i; };
  std::vector<std::unique_ptr<TrpView>> views;
  for (int i = 0; i < 3; ++i) {
    auto box = std::make_unique<TrpCheckBoxView>();
    box->SetBounds(left(i), kTop, kSize, kSize);
    box->Memo = {QStringLiteral("1")};
    box->CheckStyle = styles[i];
    box->FrameTyp = 0; // the mark alone in the box
    box->Name = QStringLiteral("Znacka%1").arg(i);
    views.push_back(std::move(box));
  }
  AddViewsPage(std::move(views));
  const TrpEMFPage& entry = report.EMFPages.GetPage(0);
  const QSize page(entry.PrnInfo.Width, entry.PrnInfo.Height);
  // The marks of a picture of the whole page, box by box.
  const auto marksIn = [&](const QImage& picture) {
    QStringList marks;
    const double scale = double(picture.width()) / page.width();
    for (int i = 0; i < 3; ++i) {
      const QRectF box(left(i) - kSize / 4.0, kTop - kSize / 4.0, kSize * 1.5, kSize * 1.5);
      marks.append(MarkIn(picture, QRectF(box.topLeft() * scale, box.size() * scale).toRect()));
    }
    return marks;
  };
  const QStringList onPage = marksIn(PreviewGrab(page, 2));
  ASSERT_EQ(onPage.join(QLatin1Char(' ')), QStringLiteral("cross check check"));

  const bool office = OfficeAvailable();
  const bool poppler = Installed("pdftoppm");
  // LibreOffice draws its three files in one start, once all are exported.
  const QStringList officeFiles{QStringLiteral("znacky.rtf"), QStringLiteral("znacky.emf"),
                                QStringLiteral("znacky.wmf")};
  QList<QByteArray> officePictures;
  const auto inOffice = [&](const QString& file) {
    QImage picture;
    picture.loadFromData(officePictures.value(officeFiles.indexOf(file)));
    picture.save(TestOutputPath(QStringLiteral("znacky-") + file + QStringLiteral(".png")));
    return picture;
  };
  TVezoPDFExport pdf;
  TVezoRTFExport rtf;
  TVezoEMFExport emf;
  TVezoWMFExport wmf;
  TVezoHTMLExport html;
  const struct {
    const char* kind;
    TrpExportFilter* filter;
    const char* file;
    bool available;
    std::function<QStringList(const QString&)> read;
  } kinds[] = {
      {"PDF", &pdf, "znacky.pdf", poppler, [&](const QString& file) { return marksIn(Rendered(Path(file), 150)); }},
      {"RTF", &rtf, "znacky.rtf", office, [&](const QString& file) { return marksIn(inOffice(file)); }},
      {"EMF", &emf, "znacky.emf", office, [&](const QString& file) { return marksIn(inOffice(file)); }},
      {"WMF", &wmf, "znacky.wmf", office, [&](const QString& file) { return marksIn(inOffice(file)); }},
      // A browser shows the characters of the marks, in the page's order.
      {"HTML", &html, "znacky.htm", true,
       [&](const QString& file) {
         QStringList marks;
         static const QRegularExpression mark(QStringLiteral("&#(10007|10003);"));
         for (auto match = mark.globalMatch(QString::fromUtf8(ReadFile(Path(file)))); match.hasNext();)
           marks.append(match.next().captured(1) == QLatin1String("10007") ? QStringLiteral("cross")
                                                                           : QStringLiteral("check"));
         return marks;
       }},
  };
  for (const auto& k : kinds)
    if (k.available) Export(*k.filter, QString::fromLatin1(k.file));
  if (office) {
    QStringList paths;
    for (const QString& file : officeFiles)
      paths << Path(file);
    officePictures = ConvertWithOffice(paths, QStringLiteral("png"), Path(QStringLiteral("png")));
  }
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    if (!k.available) continue;
    EXPECT_EQ(k.read(QString::fromLatin1(k.file)).join(QLatin1Char(' ')), onPage.join(QLatin1Char(' ')));
  }
  if (!office || !poppler) GTEST_SKIP() << "LibreOffice or poppler-utils is not installed";
}

// The runs of rows with ink across the area of the image: top and bottom row of each.
QList<QPair<int, int>> InkedRows(const QImage& image, const QRect& area) {
  QList<QPair<int, int>> runs;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    if (!DarkBounds(image, QRect(area.left(), y, area.width(), 1)).isValid()) continue;
    if (!runs.isEmpty() && runs.last().second == y - 1)
      runs.last().second = y;
    else
      runs.append({y, y});
  }
  return runs;
}

// A text whose second line the box's bottom edge cuts shows the same part of
// that line in the preview and in the PDF (clipped at the edge, nothing below).
TEST_F(ObjectsOnPaper, ALineTheBoxCutsShowsItsTopInThePreviewAndThePdf) {
  if (!Installed("pdftoppm") || !Installed("pdftotext")) GTEST_SKIP() << "poppler-utils is not installed";
  constexpr int kLeft = 100, kTop = 100, kWidth = 240, kHeight = 26, kDpi = 300;
  const QSize page = AddObjectPage(
      TextView({kLeft, kTop, kWidth, kHeight, QStringLiteral("Prvý riadok HHH\r\nDruhý riadok HHH\r\nTretí riadok")}));
  // The rows with ink at and below the box, in report pixels from its top.
  const auto inked = [&](const QImage& image, double pixelsPerReportPixel) {
    const QRect area = QRectF(kLeft * pixelsPerReportPixel, kTop * pixelsPerReportPixel, kWidth * pixelsPerReportPixel,
                              3 * kHeight * pixelsPerReportPixel)
                           .toRect();
    QList<QPair<double, double>> rows;
    for (const auto& [top, bottom] : InkedRows(image, area))
      rows.append({(top - area.top()) / pixelsPerReportPixel, (bottom + 1 - area.top()) / pixelsPerReportPixel});
    return rows;
  };
  const QImage preview = PreviewGrab(page, 3);
  TVezoPDFExport pdf;
  Export(pdf, QStringLiteral("riadky.pdf"));
  const QImage exported = Rendered(Path(QStringLiteral("riadky.pdf")), kDpi);
  ASSERT_FALSE(exported.isNull());
  exported.save(TestOutputPath(QStringLiteral("riadky-pdf.png")));
  preview.save(TestOutputPath(QStringLiteral("riadky-nahlad.png")));

  const QList<QPair<double, double>> onScreen = inked(preview, 3), inPdf = inked(exported, kDpi / kReportUnitsPerInch);
  ASSERT_EQ(onScreen.size(), 2) << "the whole first line and the top of the second";
  EXPECT_LT(onScreen[1].second - onScreen[1].first, onScreen[0].second - onScreen[0].first) << "the second is cut";
  EXPECT_LE(onScreen[1].second, kHeight + 0.5) << "nothing below the box";
  ASSERT_EQ(inPdf.size(), 2) << "the PDF shows what the preview shows";
  // Where the PDF places a line and where the screen does lie up to 2 pixels apart.
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(inPdf[i].first, onScreen[i].first, 2) << "line " << i + 1 << " top";
    EXPECT_NEAR(inPdf[i].second, onScreen[i].second, 2) << "line " << i + 1 << " bottom";
  }
  EXPECT_LE(inPdf[1].second, kHeight + 0.5) << "clipped at the box's bottom edge";
  QString text;
  RunProgram(QStringLiteral("pdftotext"), {Path(QStringLiteral("riadky.pdf")), QStringLiteral("-")}, &text);
  if (Installed("qpdf")) {
    QString check;
    EXPECT_EQ(
        RunProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), Path(QStringLiteral("riadky.pdf"))}, &check), 0)
        << check.toStdString();
  }
  EXPECT_TRUE(text.contains(QStringLiteral("Druhý riadok"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Tretí"))) << "a line wholly below the box is not in the file";
}

} // namespace
