/*
 * Writes the report as HTML in which every object and every text line is an absolutely placed
 * block, in the windows-1250 code page with other characters as references. Each EndPage turns the
 * page's data items into blocks of fill, picture and frame, and its text items into one-line
 * blocks. The page then becomes its own file, or is appended to one file in which PageOffset
 * stacks the pages downward. BeginDocument makes all page file names in advance so that the
 * navigator can link ahead, and sets up the picture folder. Pictures become numbered files through
 * RunFiles, and EndDocument removes numbered pages and pictures an earlier run left beyond this
 * run's.
 */
#include "reports/export/vzHTMLExport.h"
#include "core/CodePage1250.h"
#include "core/Exception.h"
#include "platform/base/ExportFiles.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpSymbolFont.h"
#include "reports/engine/rpView.h"
#include "reports/export/rpExportUtils.h"
#include "reports/export/vzExportDialogs.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtGui/QImage>

namespace {

// Every line the export writes ends with CR LF, the script's lines included.
const QByteArray kHtmlLineEnd = "\r\n";

QByteArray RoundedNum(double value) { return QByteArray::number(rpRoundEven(value)); }

// Text in the document's code page: its letters as bytes, anything else as a character reference.
QByteArray Encoded(const QString& text) {
  QByteArray out;
  for (const QChar c : text) {
    // A negative result means the character has no byte in the code page; a Greek alpha, for
    // example, is written as "&#945;".
    const int byte = Cp1250::FromUnicode(c.unicode());
    if (byte >= 0)
      out += char(byte);
    else
      out += "&#" + QByteArray::number(c.unicode()) + ';';
  }
  return out;
}

// An attribute's value: escaped so that it stays inside its quotes.
QByteArray AttributeText(const QString& text) { return Encoded(text.toHtmlEscaped()); }

QByteArray Hex(TColor color) { return ColorToHex(color).toLatin1(); }

} // namespace

TVezoHTMLExport::TVezoHTMLExport(QObject* owner) : TVezoExportFilter(owner) {
  // The four link texts are single characters of the symbol font; LinkText turns them into Unicode
  // marks when LinkFontName names that font.
  LinkTextFirst = QString(QChar(char16_t(kSymbolArrowUp)));
  LinkTextPrev = QString(QChar(char16_t(kSymbolArrowLeft)));
  LinkTextNext = QString(QChar(char16_t(kSymbolArrowRight)));
  LinkTextLast = QString(QChar(char16_t(kSymbolArrowDown)));
  Register(VezoTexts::kHtmlDescription, QStringLiteral("*.htm"));
}

int TVezoHTMLExport::OptionsDialog() {
  if (!ShowDialog) return 1;
  TVezoHTMLExportDialog dialog(*this);
  QCoreApplication::processEvents();
  return dialog.ShowModal();
}

QByteArray TVezoHTMLExport::HTMLText(const QString& text) {
  // Text that begins with three characters of code 1 is already HTML: the marker is cut off, and
  // the rest is only encoded, not escaped.
  const QString raw = QString(3, QChar(1));
  if (text.startsWith(raw)) return Encoded(text.mid(3));
  QString escaped = text.toHtmlEscaped();
  // Spaces become non-breaking, so runs of spaces keep their width and the text cannot break
  // between words.
  escaped.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
  return Encoded(escaped);
}

QByteArray TVezoHTMLExport::LinkText(const QString& text) const { return HTMLText(vzSymbolMarks(text, LinkFontName)); }

bool TVezoHTMLExport::NavigatorShown() const {
  // The navigator needs a file per page and more than one page; otherwise pages get no links, link
  // style or script.
  return SeparateFilePerPage && ShowNavigator && rpActiveReport().EMFPages.Count() > 1;
}

double TVezoHTMLExport::PageOffset() const {
  // In one file the pages are stacked, and page n starts at n times the rounded page height plus
  // 2. For a page 1122.3 high, the second page starts at 1124 and the third at 2248. With a file
  // per page, each page starts at 0.
  return SeparateFilePerPage ? 0 : rpRoundEven(PageHeight + 2) * double(PageIndex);
}

// Measures the navigator's size, which places it in the page's corner or in the window. With text
// links it is four times the width of the first link and a space, and one line high. With images
// it is ten widths and one and a half heights of the first image, which must load or an exception
// stops the export.
void TVezoHTMLExport::MeasureNavigator() {
  if (UseTextLinks) {
    TVezoFontInfo font;
    font.Name = LinkFontName;
    font.Size = LinkFontSize;
    const QSize size = MeasureText(font.ScreenFont(), LinkTextFirst + QLatin1Char(' '));
    navigatorWidth_ = 4.0 * size.width();
    navigatorHeight_ = size.height();
    return;
  }
  const QImage first(LinkImgSRCFirst);
  if (first.isNull()) throw Exception(QStringLiteral("Obrázok %1 sa nedá načítať.").arg(LinkImgSRCFirst));
  navigatorWidth_ = 10.0 * first.width();
  navigatorHeight_ = 1.5 * first.height();
}

void TVezoHTMLExport::BeginDocument() {
  TVezoExportFilter::BeginDocument();
  ImageFiles.clear();
  imageNameIndices_.clear();
  PageFiles.clear();
  lastReference_.clear();
  const QDir folder = QFileInfo(FileName).absoluteDir();
  const int pages = rpActiveReport().EMFPages.Count();
  // The names are made now from the page count, before any page is written, so each page's
  // navigator can link to the pages after it; the first page keeps the chosen name.
  PageFiles.append(FileName);
  for (int n = 2; n <= pages; ++n)
    PageFiles.append(folder.filePath(PageFileName(FileName, n, QStringLiteral("htm"))));
  imageFolderPath_ = folder.absolutePath();
  imageFolderURL_.clear();
  // ImageDir is taken relative to the HTML file's folder and created, and its URL form uses
  // forward slashes and ends in one. Without it, pictures lie beside the HTML file and are
  // referred to by their bare file name.
  const QString dir = ImageDir.trimmed();
  if (!dir.isEmpty()) {
    imageFolderPath_ =
        QDir::cleanPath(folder.absoluteFilePath(QString(dir).replace(QLatin1Char('\\'), QLatin1Char('/'))));
    RunFiles().MakeFolder(imageFolderPath_);
    imageFolderURL_ = QString(dir).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!imageFolderURL_.endsWith(QLatin1Char('/'))) imageFolderURL_ += QLatin1Char('/');
  }
  // Measuring comes last, before any page is written, so a navigator image that cannot load stops
  // the run before output begins.
  MeasureNavigator();
}

QByteArray TVezoHTMLExport::PageHeader() const {
  const QString title = Title.isEmpty() ? ReportTitle() : Title;
  QByteArray out = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 transitional//EN\">" + kHtmlLineEnd + "<HTML> <HEAD>" +
                   kHtmlLineEnd + "<TITLE>" + HTMLText(title) + "</TITLE>" + kHtmlLineEnd;
  // The code page said where browsers read it, by its own name (a charset
  // named on the style line would be taken for the page's); the values escaped.
  out += "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1250\">" + kHtmlLineEnd;
  out += "<META HTTP-EQUIV=\"Content-Style-Type\" CONTENT=\"text/css\">" + kHtmlLineEnd;
  out += "<META NAME=\"Keywords\" CONTENT=\"" + AttributeText(Keywords) + "\">" + kHtmlLineEnd;
  out += "<META NAME=\"Author\" CONTENT=\"" + AttributeText(Author) + "\">" + kHtmlLineEnd;
  out += "<META NAME=\"Creator\" CONTENT=\"" + AttributeText(Creator) + "\">" + kHtmlLineEnd;
  if (!Subject.isEmpty()) out += "<META NAME=\"Subject\" CONTENT=\"" + AttributeText(Subject) + "\">" + kHtmlLineEnd;
  out += "<META NAME=\"Producer\" CONTENT=\"" + AttributeText(VezoTexts::kProducer) + "\">" + kHtmlLineEnd;
  // The links' style only where there are links: a page of its own has none.
  if (NavigatorShown()) {
    // A page of this doctype shows in quirks mode, where colours need no "#".
    const QByteArray font = QByteArray::number(LinkFontSize) + "pt " + AttributeText(LinkFontName);
    // The link style is repeated for unvisited and visited links. SPAN blocks start hidden, which
    // keeps the floating navigator out of sight until its script places it.
    out += "<STYLE>" + kHtmlLineEnd + "<!--" + kHtmlLineEnd;
    for (const char* state : {"A:link", "A:visited"})
      out += QByteArray("  ") + state + " {font: " + font + "; text-decoration: none; color: " + Hex(LinkFontColor) +
             "; background-color: " + Hex(LinkBackColor) + "}" + kHtmlLineEnd;
    out += "  A:hover {font: " + font + "; text-decoration: none; color: " + Hex(LinkHoverForeColor) +
           "; background-color: " + Hex(LinkHoverBackColor) + "}" + kHtmlLineEnd;
    out += "SPAN {position: absolute; visibility: hidden}" + kHtmlLineEnd + "-->" + kHtmlLineEnd + "</STYLE>";
  }
  // The script goes only into pages whose navigator follows the window; onLoad then runs
  // initNavigator to place the navigator and show it.
  const bool script = NavigatorShown() && NavigatorType == ntFixedToScreen;
  if (script)
    out += kHtmlLineEnd + "<SCRIPT LANGUAGE=\"JavaScript\">" + kHtmlLineEnd + "<!--" + kHtmlLineEnd +
           NavigatorScript() + kHtmlLineEnd + "-->" + kHtmlLineEnd + "</SCRIPT>";
  out += "</HEAD>" + kHtmlLineEnd + "<BODY BGCOLOR = \"#FFFFFF\"" + (script ? " onLoad=\"initNavigator()\"" : "") +
         ">" + kHtmlLineEnd;
  return out;
}

QByteArray TVezoHTMLExport::ImageElement(TVezoDataRec& item) {
  // The alternative text defaults to the reference of the picture written just before on this
  // page, and the handler may replace it.
  QString altText = lastReference_; // the reference written before on the page
  bool unique = true;
  int reuse = -1;
  if (BeforeSaveGraphic) BeforeSaveGraphic(item.ViewName, unique, reuse, altText);
  int index = -1;
  // When the handler asks to share a picture, -1 looks up the first picture written for the same
  // NameIndex. A NameIndex with no picture yet, or an index outside ImageFiles, falls back to
  // writing a new file.
  if (!unique) {
    if (reuse == -1) {
      const qsizetype at = imageNameIndices_.indexOf(item.NameIndex);
      reuse = int(at);
    }
    if (reuse >= 0 && reuse < ImageFiles.size()) index = reuse;
  }
  if (index < 0) {
    // New pictures are numbered by count, so the third one is "..._I0003". BMP writes a bitmap
    // file and JPG a JPEG at JPEGQuality. GIF also writes a JPEG, at quality 75 and with the jpg
    // extension.
    const QString extension = ExportImageFormat == ifBMP ? QStringLiteral("bmp") : QStringLiteral("jpg");
    const QString file =
        QDir(imageFolderPath_).filePath(ImageFileName(FileName, int(ImageFiles.size()) + 1, extension));
    const QByteArray data = ExportImageFormat == ifBMP   ? vzBitmapFile(item.Picture)
                            : ExportImageFormat == ifJPG ? GraphicToJPEGStream(item.Picture, JPEGQuality)
                                                         : GraphicToJPEGStream(item.Picture, 75);
    RunFiles().Write(file, data);
    ImageFiles.append(file);
    imageNameIndices_.append(item.NameIndex);
    index = int(ImageFiles.size()) - 1;
  }
  const QString reference = imageFolderURL_ + QFileInfo(ImageFiles[index]).fileName();
  // Once written, the picture is dropped from the item. The element's size comes from PictureWidth
  // and PictureHeight, so a picture drawn at a lower resolution still shows at the object's size.
  item.Picture = QImage();
  if (AfterSaveGraphic) AfterSaveGraphic(item.ViewName, index);
  lastReference_ = reference;
  return "<IMG SRC=\"" + AttributeText(reference) + "\" ALT=\"" + AttributeText(altText) +
         "\" Width=" + RoundedNum(item.PictureWidth) + " Height=" + RoundedNum(item.PictureHeight) + ">";
}

QByteArray TVezoHTMLExport::BorderStyle(const TVezoDataRec& item) const {
  // Without a frame type there is no border style, and the object gets no frame block.
  if (item.FrameTyp == 0) return {};
  const QByteArray line = RoundedNum(vzToExportUnits(item.FrameWidth)) + "px solid #" + Hex(item.FrameColor);
  QByteArray out;
  // FrameTyp bits are 8 top, 1 right, 2 bottom and 4 left, so 9 gives top and right borders. Each
  // part begins with "; " so that it appends to a style. All sides share the frame's width in
  // export units, rounded, and its colour.
  const std::pair<int, const char*> sides[] = {{8, "top"}, {1, "right"}, {2, "bottom"}, {4, "Left"}};
  for (const auto& [flag, side] : sides)
    if (item.FrameTyp & flag) out += QByteArray("; border-") + side + ": " + line;
  return out;
}

void TVezoHTMLExport::WriteObjectDivs() {
  for (const auto& entry : DataItems) {
    vzLetEventsThrough();
    TVezoDataRec& item = *entry;
    // The item's top moves to its page's place in the stacked file; the text items get the same
    // offset in WriteTextLine.
    item.Top += PageOffset();
    QByteArray image;
    const bool rich = item.ClassName == QLatin1String("TrpRichView");
    // Rich text as plain text becomes line blocks and keeps the object's fill and frame. With rich
    // text off and pictures on, a rich object that has a picture is left out entirely, fill and
    // frame included.
    if (rich && ExportRichText && RichTextEncodingType == rtPlainText) {
      WriteRichTextAsLines(item);
    } else if (ExportImages && item.IsPictureItem() && !item.Picture.isNull()) {
      if (rich && !ExportRichText) continue;
      image = ImageElement(item);
    }
    const QByteArray background =
        ExportFrames && item.FillColor != clNone ? "; background-color: #" + Hex(item.FillColor) : QByteArray();
    const QByteArray border = ExportFrames ? BorderStyle(item) : QByteArray();
    const QRectF whole(item.Left, item.Top, item.Width, item.Height);
    const QRectF box = OnPage(whole);
    // The frame's lines lie across the box's edges and end square beyond its
    // corners, as the page draws them: the block of the frame is wider by a
    // line's half on every side, the lines drawn inside it.
    const double half = border.isEmpty() ? 0 : rpRoundEven(vzToExportUnits(item.FrameWidth)) / 2.0;
    const QRectF framed = OnPage(whole.adjusted(-half, -half, half, half));
    // Without a picture, a fill alone needs one block on the box, and a frame alone one block on
    // the wider framed rectangle. A fill and a frame together take the separate blocks below,
    // since their rectangles differ.
    if (image.isEmpty() && (border.isEmpty() || background.isEmpty())) {
      if (!background.isEmpty() || !border.isEmpty()) WriteDiv(border.isEmpty() ? box : framed, background, border, {});
      continue;
    }
    // The picture lies where the page draws it, also beyond the box; the fill
    // lies under it and the frame over it, as the page paints them.
    if (!background.isEmpty()) WriteDiv(box, background, {}, {});
    if (!image.isEmpty())
      WriteDiv(OnPage(QRectF(item.Left + item.PictureOffset.x(), item.Top + item.PictureOffset.y(), item.PictureWidth,
                             item.PictureHeight)),
               {}, {}, image);
    if (!border.isEmpty()) WriteDiv(framed, {}, border, {});
  }
}

void TVezoHTMLExport::WriteDiv(const QRectF& box, const QByteArray& background, const QByteArray& border,
                               const QByteArray& content) {
  // A box wholly off the page is empty after OnPage and writes nothing.
  if (box.isEmpty()) return;
  // The frame is drawn inside the box, so that a box at the page's edge keeps its frame on the page.
  page_ += "<DIV STYLE=\"font: 0pt Arial" + background +
           "; position: absolute; box-sizing: border-box; overflow: hidden; top: " + RoundedNum(box.top()) +
           "px; left: " + RoundedNum(box.left()) + "px; width: " + RoundedNum(box.width()) +
           "px; height: " + RoundedNum(box.height()) + "px" + border + ";\">" + content + "</DIV>" + kHtmlLineEnd;
}

QRectF TVezoHTMLExport::OnPage(const QRectF& box) const {
  // Whole pixels, as written; what lies beyond the page is cut off as the PDF's page cuts it.
  const QRectF rounded(QPointF(rpRoundEven(box.left()), rpRoundEven(box.top())),
                       QPointF(rpRoundEven(box.right()), rpRoundEven(box.bottom())));
  const QRectF page(0, PageOffset(), rpRoundEven(PageWidth), rpRoundEven(PageHeight));
  return rounded.intersected(page);
}

void TVezoHTMLExport::WriteTextLine(const TVezoTextRec& line) {
  // Room beyond the measured width for a browser's wider font, but not beyond the page; the line never wraps.
  const QRectF box = OnPage(QRectF(line.Left, line.Top + PageOffset(), 2.5 * line.TextWidth, line.TextHeight));
  if (box.isEmpty()) return;
  QByteArray style = "position: absolute; white-space: nowrap; overflow: hidden; top: " + RoundedNum(box.top()) +
                     "px; left: " + RoundedNum(box.left()) + "px; width: " + RoundedNum(box.width()) + "px; font:";
  // Italic and bold come before the size, in the order the CSS font shorthand takes them.
  if (line.Font.Italic()) style += " italic";
  if (line.Font.Bold()) style += " bold";
  style += ' ' + QByteArray::number(line.Font.Size) + "pt " + AttributeText(line.Font.Name);
  // Underline and strike-out share one text-decoration value so that both show together.
  if (line.Font.Underline() || line.Font.StrikeOut())
    style += QByteArray("; text-decoration:") + (line.Font.Underline() ? " underline" : "") +
             (line.Font.StrikeOut() ? " line-through" : "");
  style += "; color: #" + Hex(line.Font.Color);
  // A check-box mark is the same mark as a Unicode character.
  const QByteArray text =
      line.Symbol ? HTMLText(QString(rpSymbolChar(quint8(line.Text.at(0).unicode())))) : HTMLText(line.Text);
  page_ += "<DIV STYLE=\"" + style + "\">" + text + "</DIV>" + kHtmlLineEnd;
}

QByteArray TVezoHTMLExport::NavigatorLinks() const {
  const int last = int(PageFiles.size()) - 1;
  const auto href = [this](int page) -> QByteArray {
    return "HREF=\"" + AttributeText(QFileInfo(PageFiles[page]).fileName()) + "\" ";
  };
  // A link without a target is still written, as an anchor without HREF, so it keeps its place in
  // the row. This covers first and previous on the first page, and next and last on the last.
  const struct {
    const QString& title;
    const QString& text;
    const QString& image;
    int target;
  } links[] = {{VezoTexts::kFirst, LinkTextFirst, LinkImgSRCFirst, PageIndex > 0 ? 0 : -1},
               {VezoTexts::kPrevious, LinkTextPrev, LinkImgSRCPrev, PageIndex > 0 ? PageIndex - 1 : -1},
               {VezoTexts::kNext, LinkTextNext, LinkImgSRCNext, PageIndex < last ? PageIndex + 1 : -1},
               {VezoTexts::kLast, LinkTextLast, LinkImgSRCLast, PageIndex < last ? last : -1}};
  QList<QByteArray> out;
  for (const auto& link : links) {
    const QByteArray attribute = link.target >= 0 ? href(link.target) : QByteArray();
    const QByteArray title = AttributeText(link.title);
    const QByteArray content =
        UseTextLinks ? LinkText(link.text)
                     : QByteArray("<IMG SRC=\"" + AttributeText(link.image) + "\" ALT=\"" + title + "\">");
    out.append("<A " + attribute + "TITLE=\"" + title + "\">" + content + "</A>");
  }
  return out.join("&nbsp;");
}

QByteArray TVezoHTMLExport::NavigatorScript() const {
  // The script moves the PsNavigator element. Where document.all exists, it goes to the window's
  // bottom right, less the measured navigator size, on every scroll and resize. Otherwise it goes
  // to the top left at the scroll offset, checked every 100 ms. initNavigator places it once and
  // makes it visible.
  const QByteArray w = RoundedNum(navigatorWidth_), h = RoundedNum(navigatorHeight_);
  const QByteArray x = "document.body.scrollLeft + document.body.clientWidth - " + w;
  const QByteArray y = "document.body.scrollTop + document.body.clientHeight - " + h;
  const QByteArray allPlace =
      "document.all.PsNavigator.style.pixelTop = " + y + ";document.all.PsNavigator.style.pixelLeft = " + x + ";";
  const QByteArray domPlace = "document.getElementById('PsNavigator').style.top = window.pageYOffset + "
                              "'px';document.getElementById('PsNavigator').style.left = window.pageXOffset + 'px';";
  return "function floatNavigator(){\r\n\tif (document.all){" + allPlace + "}\r\n\telse if(document.getElementById){" +
         domPlace + "}\r\n}\r\n" +
         "if (document.all){window.onresize = SetResizeLeft;window.onscroll = floatNavigator;}\r\n"
         "else setInterval ('floatNavigator()', 100);\r\n" +
         "function initNavigator(){\r\nif (document.all){" + allPlace +
         "document.all.PsNavigator.style.visibility = 'visible';}\r\n\telse if (document.getElementById){" + domPlace +
         "document.getElementById('PsNavigator').style.visibility = 'visible';}\r\n}\r\n" +
         "function SetResizeLeft(){\r\n\tif (document.all){" + allPlace + "}\r\n\telse if (document.getElementById){" +
         domPlace + "}\r\n}";
}

QByteArray TVezoHTMLExport::PageEnd() const {
  QByteArray out;
  const int pages = rpActiveReport().EMFPages.Count();
  // In one stacked file, each page may end with a horizontal rule at the page's bottom, 10 pixels
  // narrower than the page.
  if (!SeparateFilePerPage && PageEndLines)
    out += "<DIV STYLE=\"position: absolute; top: " + RoundedNum((PageIndex + 1) * PageHeight) +
           "px\"><HR SIZE= 2 WIDTH= " + RoundedNum(PageWidth - 10) + " NOSHADE></DIV>" + kHtmlLineEnd;
  if (NavigatorShown()) {
    const QByteArray font =
        QByteArray::number(LinkFontSize) + "pt " + AttributeText(LinkFontName) + "; color: #" + Hex(LinkFontColor);
    // Fixed to the page, the navigator sits in the page's bottom right corner. Pages are separate
    // files here, so no page offset applies.
    if (NavigatorType == ntFixedToPage)
      out += "<DIV STYLE=\"position: absolute; top: " + RoundedNum(PageHeight - navigatorHeight_) +
             "px; left: " + RoundedNum(PageWidth - navigatorWidth_) + "px; font: " + font + "\">" + NavigatorLinks() +
             "</DIV>" + kHtmlLineEnd;
    else // hidden by the page's style until the script has placed it
      out += "<SPAN ID=\"PsNavigator\">" + kHtmlLineEnd + "<DIV STYLE=\"position: absolute; font: " + font +
             "\" NoWrap>" + NavigatorLinks() + "</DIV>" + kHtmlLineEnd + "</SPAN>";
  }
  // Each page file is closed; in one file, only the last page closes the body and the document.
  if (SeparateFilePerPage || PageIndex == pages - 1) out += "</BODY>" + kHtmlLineEnd + "</HTML>" + kHtmlLineEnd;
  return out;
}

void TVezoHTMLExport::EndPage() {
  page_.clear();
  // The header opens the first page, and every page when each is its own file. lastReference_ is
  // cleared so that alternative texts do not carry over from the previous page.
  if (PageIndex == 0 || SeparateFilePerPage) page_ = PageHeader();
  lastReference_.clear();
  WriteObjectDivs();
  for (const auto& line : TextItems) {
    vzLetEventsThrough();
    WriteTextLine(*line);
  }
  page_ += PageEnd();
  // Later pages of a file per page go to the names made in BeginDocument; the first page, and
  // every page of a single file, go to the chosen file's stream.
  if (SeparateFilePerPage && PageIndex > 0)
    RunFiles().Write(PageFiles[PageIndex], page_);
  else
    rpWriteAll(*Stream, page_, FileName);
  // The base's EndPage runs only after this page's items are written.
  TVezoExportFilter::EndPage();
}

void TVezoHTMLExport::EndDocument() {
  // An earlier run's pages and pictures beyond this run's go when the run's files take their names.
  const QDir folder = QFileInfo(FileName).dir(), pictures(imageFolderPath_);
  const QString fileName = FileName;
  // With 5 pages as separate files, numbered pages are removed from 6 on. A single file removes
  // every numbered page from 2 on, including those an earlier run with separate files left.
  const int pages = SeparateFilePerPage ? PageIndex : 1;
  RunFiles().RemoveLaterNumbered(
      [folder, fileName](int page) { return folder.filePath(PageFileName(fileName, page, QStringLiteral("htm"))); },
      std::max(2, pages + 1));
  // The pictures of this run's format after its own, those of the other format all.
  for (const QString& extension : {QStringLiteral("jpg"), QStringLiteral("bmp")}) {
    // GIF writes jpg files, so for it the jpg pictures count as written and all the bmp ones are
    // removed.
    const bool written = (ExportImageFormat == ifBMP) == (extension == QLatin1String("bmp"));
    RunFiles().RemoveLaterNumbered(
        [pictures, fileName, extension](int number) {
          return pictures.filePath(ImageFileName(fileName, number, extension));
        },
        written ? int(ImageFiles.size()) + 1 : 1);
  }
  TVezoExportFilter::EndDocument();
}
