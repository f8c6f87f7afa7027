#include "ExportFixture.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/ui/rpQtPrinter.h"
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

    // The preview at zoom 1: each element exactly its modules wide.
    const QImage preview = PreviewGrab(page, 1);
    auto* drawn = dynamic_cast<TrpBarCodeView*>(report.EMFPages.GetPage(0).PageObject->GetObject(0));
    ASSERT_NE(drawn, nullptr);
    const QList<int> modules = PatternWidths(*drawn);
    const int pixelsPerModule = std::max(1, int(std::floor(c.zoom)));
    QList<int> expected;
    for (int m : modules)
      expected.append(m * pixelsPerModule);
    // Turned by 90 or 180 degrees the code reads from its end.
    if (c.rotation == 90 || c.rotation == 180) std::reverse(expected.begin(), expected.end());
    const bool horizontal = drawn->Horizontal();
    // A line through the bars, clear of the text.
    const int across = c.rotation == 0 ? 80 : c.rotation == 180 ? 100 : c.rotation == 90 ? 80 : 100;
    EXPECT_EQ(Runs(preview, horizontal, across), expected);
    EXPECT_EQ(Scanned(preview.scaled(preview.size() * 4), dir.path(), name + QStringLiteral("-nahlad")), value);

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
