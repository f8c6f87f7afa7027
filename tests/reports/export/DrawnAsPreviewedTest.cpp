#include "ExportFixture.h"
#include "core/CodePage1250.h"
#include "core/gui/ColorConvert.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpLineView.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPictureView.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/ui/rpQtPrinter.h"
#include "reports/export/rpHTMExport.h"
#include "reports/export/rpHTMLTableExport.h"
#include "reports/export/rpRTFExport.h"
#include "reports/export/vzGraphicExport.h"
#include "reports/export/vzHTMLExport.h"
#include "reports/export/vzPDFExport.h"
#include "reports/export/vzRTFExport.h"
#include "reports/objects/rpBarCodeView.h"
#include "reports/objects/rpChartView.h"
#include "reports/objects/rpCheckBoxView.h"
#include "reports/objects/rpRichView.h"
#include "reports/objects/rpRoundRectView.h"
#include "reports/objects/rpShapeView.h"
#include "tests/support/PinnedFont.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestOutput.h"
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextDocumentFragment>
#include <functional>

// What the preview draws of each object is what the print and every export
// that places objects draw: each file read in the program its user opens it
// with, at one resolution, and the place of each object's colour compared.

namespace {

constexpr int kDpi = 150;
// Report pixels by which an edge may lie apart: readers and the screen round to their pixels differently.
constexpr double kTolerance = 2.0;

// A pixel of the colour, allowing for what a reader's scaling and JPEG coding change.
bool Near(QRgb pixel, QRgb color) {
  return std::abs(qRed(pixel) - qRed(color)) <= 30 && std::abs(qGreen(pixel) - qGreen(color)) <= 30 &&
         std::abs(qBlue(pixel) - qBlue(color)) <= 30;
}

// The part of the picture that is not white.
QRect Drawn(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  QRect drawn;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x)
      if (qGray(line[x]) < 250) {
        if (left < 0) left = x;
        right = x;
      }
    if (left >= 0) drawn |= QRect(left, y, right - left + 1, 1);
  }
  return drawn;
}

// Where the colour lies in a picture of a whole page of `page` report pixels,
// within `region` of it (report pixels; the whole page when empty), in
// report pixels; empty when it lies nowhere there.
QRectF PlaceOf(const QImage& picture, QRgb color, const QSizeF& page, const QRectF& region = {}) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const double sx = image.width() / page.width(), sy = image.height() / page.height();
  const QRect area =
      (region.isEmpty()
           ? QRect(0, 0, image.width(), image.height())
           : QRectF(region.left() * sx, region.top() * sy, region.width() * sx, region.height() * sy).toAlignedRect()) &
      image.rect();
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = area.left(); x <= area.right(); ++x)
      if (Near(line[x], color)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  if (right < 0) return {};
  return QRectF(QPointF(left / sx, top / sy), QPointF((right + 1) / sx, (bottom + 1) / sy));
}

QString RectText(const QRectF& r) {
  return QStringLiteral("%1,%2 %3x%4")
      .arg(r.left(), 0, 'f', 1)
      .arg(r.top(), 0, 'f', 1)
      .arg(r.width(), 0, 'f', 1)
      .arg(r.height(), 0, 'f', 1);
}

void ExpectSamePlace(const QRectF& drawn, const QRectF& previewed, const QString& what, double tolerance = kTolerance) {
  SCOPED_TRACE(
      QStringLiteral("%1: %2 against the preview's %3").arg(what, RectText(drawn), RectText(previewed)).toStdString());
  ASSERT_FALSE(drawn.isEmpty()) << "not drawn";
  EXPECT_NEAR(drawn.left(), previewed.left(), tolerance) << "left";
  EXPECT_NEAR(drawn.top(), previewed.top(), tolerance) << "top";
  EXPECT_NEAR(drawn.right(), previewed.right(), tolerance) << "right";
  EXPECT_NEAR(drawn.bottom(), previewed.bottom(), tolerance) << "bottom";
}

// A picture of one colour, as a bitmap file or as a recording of the kind templates hold.
QByteArray Graphic(QSize size, QRgb color, bool recording) {
  if (recording) {
    QPicture picture;
    QPainter painter(&picture);
    painter.fillRect(QRect(QPoint(0, 0), size), QColor(color));
    painter.end();
    return QByteArray(picture.data(), int(picture.size()));
  }
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes;
}

// A picture object of a page, and where its graphic lands on it (report pixels).
struct TPictureCase {
  const char* name;
  QRgb color;
  QSize graphic;
  bool recording;
  quint16 flags;
  QRect box;
  QRect landing;
  quint16 frame = 0;
  TColor fill = clNone;
};

// A 300 × 200 picture in a 188 × 144 object, and the other ways a picture is placed.
const TPictureCase kPictureCases[] = {
    {"own size", qRgb(230, 0, 0), {300, 200}, false, 0, {60, 60, 188, 144}, {60, 60, 300, 200}},
    {"own size centred", qRgb(0, 150, 0), {300, 200}, false, pfCenter, {470, 90, 188, 144}, {414, 62, 300, 200}},
    {"small, centred", qRgb(0, 0, 230), {80, 50}, false, pfCenter, {60, 330, 188, 144}, {114, 377, 80, 50}},
    {"stretched", qRgb(230, 0, 230), {300, 200}, false, pfStretched, {470, 330, 188, 144}, {470, 330, 188, 144}},
    {"kept aspect",
     qRgb(0, 190, 190),
     {300, 200},
     false,
     pfStretched | pfKeepAspect,
     {60, 540, 188, 144},
     {60, 540, 188, 125}},
    {"kept aspect centred",
     qRgb(250, 140, 0),
     {100, 200},
     false,
     pfStretched | pfKeepAspect | pfCenter,
     {470, 540, 188, 144},
     {528, 540, 72, 144}},
    {"recording centred", qRgb(110, 0, 150), {300, 200}, true, pfCenter, {470, 790, 188, 144}, {414, 762, 300, 200}},
    {"framed on a fill", qRgb(0, 120, 255), {120, 80}, false, 0, {60, 800, 188, 144}, {60, 800, 120, 80}, 15, clYellow},
};

// What a reader drew of a picture file, where the preview's drawing lies on
// its page: readers of metafiles place the drawing alone, so places compare
// within the page (each object against the others).
QImage LaidOn(const QImage& preview, const QImage& drawn) {
  QImage page(preview.size(), QImage::Format_RGB32);
  page.fill(Qt::white);
  if (!drawn.isNull()) QPainter(&page).drawImage(Drawn(preview), drawn, Drawn(drawn));
  return page;
}

// An output of the report and the picture of its first page as its user's program shows it.
struct TOutput {
  QString Name;
  QImage Page;
  bool Lines = false;             // a line export: text and pictures only, no fills or frames
  bool MarksAsCharacters = false; // check boxes' marks written as characters of a font
  bool OwnTextLayout = false;     // the reader lays text out in its own font (ExpectSameMark)
  // Report pixels by which an edge may lie apart: JPEG pictures blur a colour's edge by up to two of their pixels.
  double Tolerance = kTolerance;
};

class DrawnAsPreviewed : public ExportFixture {
protected:
  // Text measured as the program measures it, not by the fixture's count of letters.
  DrawnAsPreviewed() {
    rpGlobals().TextWidth = [](const QFont& font, const QString& text) {
      return QFontMetrics(font).horizontalAdvance(text);
    };
  }

  QSizeF PageSize() const {
    const TrpEMFPage& page = report.EMFPages.GetPage(0);
    return QSizeF(page.PrnInfo.Width, page.PrnInfo.Height);
  }

  // The page as the preview draws it at the resolution the files are read at.
  QImage Preview() {
    const double scale = kDpi / kReportUnitsPerInch;
    QImage image((PageSize() * scale).toSize(), QImage::Format_RGB32);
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

  // The page-exact HTML as a browser lays it out: each block at its place,
  // its fill, its picture scaled to the size written and cut at the block.
  QImage HtmlPage(const QString& file) {
    const double scale = kDpi / double(ScreenPixelsPerInch());
    QImage image((PageSize() / kReportUnitsPerInch * kDpi).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    static const QRegularExpression block(QStringLiteral("<DIV STYLE=\"([^\"]*)\">(.*?)</DIV>"));
    static const QRegularExpression picture(QStringLiteral("<IMG SRC=\"([^\"]*)\"[^>]* Width=(\\d+) Height=(\\d+)>"));
    const QString text = Cp1250::Decode(ReadFile(file)); // the page says its code page is windows-1250
    for (auto match = block.globalMatch(text); match.hasNext();) {
      const auto div = match.next();
      const QString style = div.captured(1);
      const auto value = [&style](const char* name) {
        const QRegularExpression property(QLatin1String("(?:^|;) *") + QLatin1String(name) +
                                          QLatin1String(": *#?([0-9A-Fa-f.]+)"));
        return property.match(style).captured(1);
      };
      if (value("height").isEmpty()) { // a text line's block: its text from its top, cut at its width
        static const QRegularExpression font(QStringLiteral("font:( italic)?( bold)? (\\d+)pt ([^;]+)"));
        const auto f = font.match(style);
        QFont shown(f.captured(4));
        shown.setPixelSize(int(std::lround(f.captured(3).toDouble() * 96 / 72)));
        shown.setItalic(f.hasCaptured(1));
        shown.setBold(f.hasCaptured(2));
        painter.save();
        painter.setFont(shown);
        painter.setPen(QColor(QLatin1Char('#') + value("color")));
        const QRectF line(value("left").toDouble(), value("top").toDouble(), value("width").toDouble(), 200);
        painter.setClipRect(line);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QTextDocumentFragment::fromHtml(div.captured(2)).toPlainText());
        painter.restore();
        continue;
      }
      const QRectF box(value("left").toDouble(), value("top").toDouble(), value("width").toDouble(),
                       value("height").toDouble());
      // Drawn inside the box, the frame's lines narrow the room the content has.
      const double left = value("border-Left").toDouble(), top = value("border-top").toDouble();
      const double right = value("border-right").toDouble(), bottom = value("border-bottom").toDouble();
      const QRectF content = box.adjusted(left, top, -right, -bottom);
      if (!value("background-color").isEmpty())
        painter.fillRect(box, QColor(QLatin1Char('#') + value("background-color")));
      const QColor frame(QLatin1Char('#') +
                         QRegularExpression(QStringLiteral("solid #([0-9A-F]{6})")).match(style).captured(1));
      painter.fillRect(QRectF(box.left(), box.top(), box.width(), top), frame);
      painter.fillRect(QRectF(box.left(), box.top(), left, box.height()), frame);
      painter.fillRect(QRectF(box.right() - right, box.top(), right, box.height()), frame);
      painter.fillRect(QRectF(box.left(), box.bottom() - bottom, box.width(), bottom), frame);
      const auto img = picture.match(div.captured(2));
      if (!img.hasMatch()) continue;
      const QImage shown(QFileInfo(file).dir().filePath(img.captured(1)));
      EXPECT_FALSE(shown.isNull()) << img.captured(1).toStdString();
      painter.save();
      painter.setClipRect(content);
      painter.drawImage(QRectF(content.topLeft(), QSizeF(img.captured(2).toDouble(), img.captured(3).toDouble())),
                        shown);
      painter.restore();
    }
    return image;
  }

  // The report in every output that places its objects, each read as its
  // user sees it: the print and the PDF by poppler, the RTF and the enhanced
  // metafile by LibreOffice, the Windows metafile by libwmf, the HTML laid
  // out as a browser does; with `lines` the line RTF too, which places pictures.
  std::vector<TOutput> Outputs(const QString& stem, const QImage& preview, bool lines, TVezoImageFormat pictures) {
    std::vector<TOutput> outputs;
    const double tolerance = pictures == ifJPG ? kTolerance + 2 : kTolerance;
    const QString html = stem + QStringLiteral(".htm");
    TVezoHTMLExport htmlExport;
    htmlExport.ImageDir = QStringLiteral("obrazky");
    htmlExport.ExportImageFormat = pictures;
    Export(htmlExport, html);
    outputs.push_back({.Name = QStringLiteral("HTML"),
                       .Page = HtmlPage(Path(html)),
                       .MarksAsCharacters = true,
                       .Tolerance = tolerance});
    if (Installed("pdftoppm")) {
      if (rpPrinter().IsVirtual()) {
        const QString printed = Path(stem + QStringLiteral("-tlac.pdf"));
        EXPECT_TRUE(PrintToPdf(printed)) << messages.join(QLatin1Char('\n')).toStdString();
        outputs.push_back({QStringLiteral("tlač"), Rendered(printed, kDpi)});
      }
      // As the print form sets it: rich text as lines of text.
      TVezoPDFExport pdf;
      pdf.RichTextEncodingType = rtPlainText;
      Export(pdf, stem + QStringLiteral(".pdf"));
      outputs.push_back({QStringLiteral("PDF"), Rendered(Path(stem + QStringLiteral(".pdf")), kDpi)});
    }
    if (Installed("wmf2gd")) {
      TVezoWMFExport wmf;
      Export(wmf, stem + QStringLiteral(".wmf"));
      const QString png = Path(stem + QStringLiteral("-wmf.png"));
      RunProgram(QStringLiteral("wmf2gd"),
                 {QStringLiteral("--maxwidth=1240"), QStringLiteral("--maxheight=1754"), QStringLiteral("--maxpect"),
                  QStringLiteral("-o"), png, Path(stem + QStringLiteral(".wmf"))});
      // libwmf draws what the records draw, without the rest of the page, and
      // its letters in its own font, one after the other, whatever their advances say.
      outputs.push_back({.Name = QStringLiteral("WMF"), .Page = LaidOn(preview, QImage(png)), .OwnTextLayout = true});
    }
    if (OfficeAvailable() && Installed("pdftoppm")) {
      // LibreOffice reads the RTF files and the enhanced metafile in one start.
      QList<std::pair<QString, QString>> files; // output and file
      TVezoRTFExport rtf;
      rtf.SetExportImageFormat(pictures);
      // Files of different names: each becomes a PDF of its name.
      Export(rtf, stem + QStringLiteral("-rtf.rtf"));
      files.append({QStringLiteral("RTF"), stem + QStringLiteral("-rtf.rtf")});
      TVezoEMFExport emf;
      Export(emf, stem + QStringLiteral("-emf.emf"));
      files.append({QStringLiteral("EMF"), stem + QStringLiteral("-emf.emf")});
      TrpRTFExport lineRtf;
      if (lines) {
        lineRtf.ScaleX = 1.3;
        lineRtf.ExportBitmaps = true;
        Export(lineRtf, stem + QStringLiteral("-riadky.rtf"));
        files.append({QStringLiteral("riadkové RTF"), stem + QStringLiteral("-riadky.rtf")});
      }
      QStringList paths;
      for (const auto& file : files)
        paths << Path(file.second);
      const QString folder = Path(QStringLiteral("office"));
      ConvertWithOffice(paths, QStringLiteral("pdf"), folder);
      for (const auto& [name, file] : files) {
        const QImage page =
            Rendered(QDir(folder).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf")), kDpi);
        if (name == QLatin1String("EMF")) // Draw puts a picture on a page of its own, within its margins
          outputs.push_back({name, LaidOn(preview, page)});
        else if (name == QLatin1String("RTF"))
          outputs.push_back({.Name = name, .Page = page, .MarksAsCharacters = true, .Tolerance = tolerance});
        else
          outputs.push_back({.Name = name, .Page = page, .Lines = true});
      }
    }
    for (const TOutput& output : outputs)
      output.Page.save(TestOutputPath(QStringLiteral("%1-%2.png").arg(stem, output.Name)));
    return outputs;
  }

  void SkipWhereAReaderIsMissing() {
    if (!OfficeAvailable() || !Installed("pdftoppm") || !Installed("wmf2gd"))
      GTEST_SKIP() << "LibreOffice, poppler-utils or libwmf-bin is not installed";
  }
};

TEST_F(DrawnAsPreviewed, PicturesLieWhereThePreviewDrawsThemInThePrintAndEveryExport) {
  std::vector<std::unique_ptr<TrpView>> views;
  for (const TPictureCase& c : kPictureCases) {
    auto picture = std::make_unique<TrpPictureView>();
    picture->Name = QStringLiteral("Obrazok%1").arg(views.size() + 1);
    picture->Picture.Load(c.recording ? 2 : 1, Graphic(c.graphic, c.color, c.recording));
    picture->Flags = c.flags;
    picture->SetBounds(c.box.x(), c.box.y(), c.box.width(), c.box.height());
    picture->FrameTyp = c.frame;
    picture->FillColor = c.fill;
    views.push_back(std::move(picture));
  }
  AddViewsPage(std::move(views));
  const QSizeF page = PageSize();
  const QImage preview = Preview();
  preview.save(TestOutputPath(QStringLiteral("obrazky-nahlad.png")));
  const QRgb fill = qRgb(255, 255, 0);
  for (const TPictureCase& c : kPictureCases) {
    SCOPED_TRACE(c.name);
    // The preview draws the graphic where its flags place it, whole.
    ExpectSamePlace(PlaceOf(preview, c.color, page), c.landing, QStringLiteral("the preview against its place"));
  }
  for (const TOutput& output : Outputs(QStringLiteral("obrazky"), preview, true, ifJPG)) {
    SCOPED_TRACE(output.Name.toStdString());
    ASSERT_FALSE(output.Page.isNull());
    for (const TPictureCase& c : kPictureCases) {
      SCOPED_TRACE(c.name);
      const QRect region = (c.box | c.landing).adjusted(-40, -40, 40, 40);
      ExpectSamePlace(PlaceOf(output.Page, c.color, page, region), PlaceOf(preview, c.color, page, region), output.Name,
                      output.Tolerance);
      if (c.fill != clNone && !output.Lines)
        ExpectSamePlace(PlaceOf(output.Page, fill, page, region), PlaceOf(preview, fill, page, region),
                        output.Name + QStringLiteral(" fill"), output.Tolerance);
    }
  }

  // The line HTML has no places, but each picture as large as the page draws it, whole.
  TrpHTMExport htm;
  htm.ExportPictures = true;
  const QString table = QString::fromUtf8(Export(htm, QStringLiteral("riadky.htm")));
  static const QRegularExpression picture(QStringLiteral("<img src=\"([^\"]*)\" width=\"(\\d+)\" height=\"(\\d+)\">"));
  int pictures = 0;
  for (auto match = picture.globalMatch(table); match.hasNext(); ++pictures) {
    const auto img = match.next();
    const QImage graphic(Path(img.captured(1)));
    ASSERT_FALSE(graphic.isNull()) << img.captured(1).toStdString();
    const QSizeF whole(graphic.width(), graphic.height());
    for (const TPictureCase& c : kPictureCases) {
      if (PlaceOf(graphic, c.color, whole).isEmpty()) continue;
      SCOPED_TRACE(c.name);
      EXPECT_EQ(PlaceOf(graphic, c.color, whole), QRectF(QPointF(0, 0), whole)) << "the whole graphic";
      const QRectF previewed = PlaceOf(preview, c.color, page);
      EXPECT_NEAR(img.captured(2).toDouble(), previewed.width(), kTolerance) << "width";
      EXPECT_NEAR(img.captured(3).toDouble(), previewed.height(), kTolerance) << "height";
    }
  }
  EXPECT_EQ(pictures, int(std::size(kPictureCases))) << table.toStdString();

  // The HTML table's cells hold a picture of each object as large as the page draws it, its graphic whole.
  TrpHTMLTableExport cells;
  Export(cells, QStringLiteral("tabulka.html"));
  QList<QImage> images;
  for (QDirIterator it(dir.path(), {QStringLiteral("img*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
       it.hasNext();)
    images.append(QImage(it.next()));
  EXPECT_EQ(images.size(), int(std::size(kPictureCases)));
  for (const TPictureCase& c : kPictureCases) {
    SCOPED_TRACE(c.name);
    QRectF drawn;
    for (const QImage& image : images)
      if (drawn.isEmpty()) drawn = PlaceOf(image, c.color, image.size());
    const QRectF previewed = PlaceOf(preview, c.color, page);
    // A JPEG picture blurs the colour's edges by up to two of its pixels.
    EXPECT_NEAR(drawn.width(), previewed.width(), kTolerance + 2) << "width";
    EXPECT_NEAR(drawn.height(), previewed.height(), kTolerance + 2) << "height";
  }
  SkipWhereAReaderIsMissing();
}

// What of an object's drawing is compared: where a colour lies within a
// part of the page. A box compares each edge; a line of text its height and
// the end its alignment holds it by, as letters are a little wider or
// narrower on each device (the print's too) and a line grows from that end.
enum class TEdges { Box, TextLeft, TextRight, TextCentre, TextUpwards, CheckMark };
struct TMark {
  QRgb color;
  QRect region;
  TEdges edges = TEdges::Box;
};

// An object of another kind and what of it is compared.
struct TKindCase {
  const char* name;
  std::function<std::unique_ptr<TrpView>()> make;
  QList<TMark> marks;
};

// `ownLayout`: the reader lays a line out in its own font, whatever the
// file says of its letters' places: its start and height are compared.
void ExpectSameMark(const QRectF& drawn, const QRectF& previewed, const TMark& mark, const QString& what,
                    double tolerance, bool ownLayout) {
  if (mark.edges == TEdges::Box || mark.edges == TEdges::CheckMark) {
    ExpectSamePlace(drawn, previewed, what, tolerance);
    return;
  }
  SCOPED_TRACE(
      QStringLiteral("%1: %2 against the preview's %3").arg(what, RectText(drawn), RectText(previewed)).toStdString());
  ASSERT_FALSE(drawn.isEmpty()) << "not drawn";
  const bool upwards = mark.edges == TEdges::TextUpwards;
  // Across the line: where its letters' tops stand.
  EXPECT_NEAR(upwards ? drawn.left() : drawn.top(), upwards ? previewed.left() : previewed.top(), tolerance) << "top";
  // Along it: where it starts, or the end or middle its alignment holds it by, and its length.
  if (ownLayout || mark.edges == TEdges::TextUpwards) {
    EXPECT_NEAR(upwards ? drawn.bottom() : drawn.left(), upwards ? previewed.bottom() : previewed.left(), tolerance)
        << "start";
  } else if (mark.edges == TEdges::TextLeft) {
    EXPECT_NEAR(drawn.left(), previewed.left(), tolerance) << "start";
  } else if (mark.edges == TEdges::TextRight) {
    EXPECT_NEAR(drawn.right(), previewed.right(), tolerance) << "end";
  } else {
    EXPECT_NEAR(drawn.center().x(), previewed.center().x(), tolerance) << "middle";
  }
  if (ownLayout) return;
  const double along = upwards ? previewed.height() : previewed.width();
  EXPECT_NEAR(upwards ? drawn.height() : drawn.width(), along, std::max(tolerance, along * 0.06)) << "length";
}

template <class T> std::unique_ptr<T> At(const QRect& box) {
  auto view = std::make_unique<T>();
  view->SetBounds(box.x(), box.y(), box.width(), box.height());
  return view;
}

std::unique_ptr<TrpView> Shape(const QRect& box, quint8 shape, int pen, QRgb color) {
  auto view = At<TrpShapeView>(box);
  view->Shape = shape;
  view->FrameWidth = float(pen);
  view->FrameColor = FromQColor(QColor(color));
  return view;
}

std::unique_ptr<TrpView> Code(const QRect& box, const QString& value, double zoom, QRgb fill) {
  auto view = At<TrpBarCodeView>(box);
  view->Memo = {value};
  view->BarType = bcCode128B;
  view->CheckSum = false;
  view->Zoom = zoom;
  view->FillColor = FromQColor(QColor(fill));
  return view;
}

std::unique_ptr<TrpView> Text(const QRect& box, qint32 alignment, QRgb color, int frame = 0, QRgb frameColor = 0,
                              QRgb fill = 0) {
  auto view = At<TrpMemoView>(box);
  view->Memo = {QStringLiteral("Kapor šupináč")};
  view->Font.Name = PinnedFontFamily();
  view->Font.Size = 14;
  view->Font.Color = FromQColor(QColor(color));
  view->Alignment = alignment;
  view->Flags = 0;
  if (frame > 0) {
    view->FrameTyp = 15;
    view->FrameWidth = float(frame);
    view->FrameColor = FromQColor(QColor(frameColor));
    view->FillColor = FromQColor(QColor(fill));
  }
  return view;
}

const QRgb kRed = qRgb(230, 0, 0), kGreen = qRgb(0, 150, 0), kBlue = qRgb(0, 0, 230), kMagenta = qRgb(230, 0, 230),
           kCyan = qRgb(0, 190, 190), kOrange = qRgb(250, 140, 0), kPurple = qRgb(110, 0, 150),
           kBrown = qRgb(120, 70, 20), kYellow = qRgb(255, 255, 0), kBlack = qRgb(0, 0, 0), kNavy = qRgb(0, 0, 110),
           kTeal = qRgb(0, 100, 100);

std::vector<TKindCase> KindCases() {
  // Three columns and five rows of places, each with room around it.
  const auto at = [](int column, int row, QSize size = {180, 90}) {
    return QRect(QPoint(40 + 250 * column, 40 + 200 * row), size);
  };
  const auto around = [](const QRect& box) { return box.adjusted(-30, -30, 30, 30); };
  // A bar code's bars, above the text beneath them.
  const auto bars = [](const QRect& box, int length) {
    return QRect(box.left() - 10, box.top() - 10, length + 20, box.height() - 16);
  };
  return {
      {"rectangle of a thin pen",
       [=] { return Shape(at(0, 0), TrpShapeView::skRectangle, 1, kRed); },
       {{kRed, around(at(0, 0))}}},
      {"ellipse of a wide pen",
       [=] { return Shape(at(1, 0), TrpShapeView::skEllipse, 8, kGreen); },
       {{kGreen, around(at(1, 0))}}},
      {"triangle", [=] { return Shape(at(2, 0), TrpShapeView::skTriangle, 5, kBlue); }, {{kBlue, around(at(2, 0))}}},
      // The code is as long as its pattern, whatever the box: 59 pixels.
      {"code longer than its box",
       [=] {
         return Code(at(0, 1, {60, 70}), QStringLiteral("VIMEK-42"), 1, kCyan);
       },
       {{kBlack, bars(at(0, 1, {60, 70}), 300)}, {kCyan, around(at(0, 1, {60, 70})).adjusted(0, 0, 240, 0)}}},
      {"code shorter than its box",
       [=] {
         return Code(at(1, 1, {400, 70}), QStringLiteral("7"), 1, kYellow);
       },
       {{kBlack, bars(at(1, 1, {400, 70}), 400)}, {kYellow, around(at(1, 1, {400, 70}))}}},
      {"line of a wide pen",
       [=] {
         auto line = At<TrpLineView>(at(2, 1, {180, 0}));
         line->FrameWidth = 6;
         line->FrameColor = FromQColor(QColor(kMagenta));
         line->FrameTyp = 8;
         return line;
       },
       {{kMagenta, around(at(2, 1))}}},
      {"check box",
       [=] {
         auto box = At<TrpCheckBoxView>(at(0, 2, {40, 40}));
         box->Memo = {QStringLiteral("1")};
         box->CheckStyle = TrpCheckBoxView::csCheck;
         box->CheckColor = FromQColor(QColor(kOrange));
         box->FrameTyp = 15;
         box->FrameWidth = 3;
         box->FrameColor = FromQColor(QColor(kPurple));
         return box;
       },
       {{kOrange, around(at(0, 2, {40, 40})), TEdges::CheckMark}, {kPurple, around(at(0, 2, {40, 40}))}}},
      {"chart",
       [=] {
         auto chart = At<TrpChartView>(at(1, 2));
         chart->ChartType = ckPie;
         chart->Memo = {QStringLiteral("A;B;C;"), QStringLiteral("1;2;3;")};
         chart->FillColor = FromQColor(QColor(kTeal));
         return chart;
       },
       {{kTeal, around(at(1, 2))}, {TrpChart::PaletteColor(0).rgb(), around(at(1, 2))}}},
      {"rounded rectangle",
       [=] {
         auto round = At<TrpRoundRectView>(at(2, 2));
         round->ShadowColor = FromQColor(QColor(kBrown));
         round->FillColor = FromQColor(QColor(kYellow));
         round->FrameTyp = 15;
         round->FrameWidth = 2;
         round->FrameColor = FromQColor(QColor(kNavy));
         return round;
       },
       {{kBrown, around(at(2, 2))}, {kYellow, around(at(2, 2))}, {kNavy, around(at(2, 2))}}},
      {"text centred in a wide frame",
       [=] { return Text(at(0, 3), 2 | 8, kRed, 6, kBlue, kYellow); },
       {{kRed, around(at(0, 3)), TEdges::TextCentre}, {kBlue, around(at(0, 3))}, {kYellow, around(at(0, 3))}}},
      {"text at the bottom right",
       [=] { return Text(at(1, 3), 1 | 16, kGreen); },
       {{kGreen, around(at(1, 3)), TEdges::TextRight}}},
      {"text turned",
       [=] {
         return Text(at(2, 3, {40, 150}), 4, kPurple);
       },
       {{kPurple, around(at(2, 3, {40, 150})), TEdges::TextUpwards}}},
      {"rich text centred",
       [=] {
         auto rich = At<TrpRichView>(at(0, 4));
         QTextDocument& document = rich->Text().Document();
         QTextCursor cursor(&document);
         QTextCharFormat format;
         format.setForeground(QColor(kMagenta));
         QFont font(PinnedFontFamily());
         font.setPixelSize(18);
         format.setFont(font);
         QTextBlockFormat block;
         block.setAlignment(Qt::AlignHCenter);
         cursor.setBlockFormat(block);
         cursor.insertText(QStringLiteral("Lipeň a pstruh"), format);
         return rich;
       },
       {{kMagenta, around(at(0, 4)), TEdges::TextCentre}}},
      {"text at the top left",
       [=] { return Text(at(1, 4), 0, kBrown); },
       {{kBrown, around(at(1, 4)), TEdges::TextLeft}}},
      // A diagonal's square ends reach beyond the box's corners.
      {"diagonal of a wide pen",
       [=] { return Shape(at(2, 4), TrpShapeView::skDiagonal2, 6, kTeal); },
       {{kTeal, around(at(2, 4))}}},
  };
}

TEST_F(DrawnAsPreviewed, EveryKindOfObjectLiesWhereThePreviewDrawsIt) {
  const std::vector<TKindCase> cases = KindCases();
  std::vector<std::unique_ptr<TrpView>> views;
  for (const TKindCase& c : cases) {
    views.push_back(c.make());
    views.back()->Name = QStringLiteral("Objekt%1").arg(views.size());
  }
  AddViewsPage(std::move(views));
  const QSizeF page = PageSize();
  const QImage preview = Preview();
  preview.save(TestOutputPath(QStringLiteral("druhy-nahlad.png")));
  for (const TKindCase& c : cases)
    for (const TMark& mark : c.marks)
      ASSERT_FALSE(PlaceOf(preview, mark.color, page, mark.region).isEmpty())
          << c.name << ": the preview shows #" << QString::number(mark.color & 0xFFFFFF, 16).toStdString();
  // Pictures as bitmaps: JPEG blurs a bar code's bars and thin letters; where pictures lie is the same.
  for (const TOutput& output : Outputs(QStringLiteral("druhy"), preview, false, ifBMP)) {
    SCOPED_TRACE(output.Name.toStdString());
    ASSERT_FALSE(output.Page.isNull());
    for (const TKindCase& c : cases) {
      SCOPED_TRACE(c.name);
      for (const TMark& mark : c.marks) {
        // RTF and HTML write a check box's mark as a character, as large as the reader's font draws it.
        if (mark.edges == TEdges::CheckMark && output.MarksAsCharacters) continue;
        ExpectSameMark(PlaceOf(output.Page, mark.color, page, mark.region),
                       PlaceOf(preview, mark.color, page, mark.region), mark,
                       output.Name + QStringLiteral(" #") + QString::number(mark.color & 0xFFFFFF, 16),
                       output.Tolerance, output.OwnTextLayout);
      }
    }
  }
  SkipWhereAReaderIsMissing();
}

} // namespace
