#include "reports/export/vzExportFilter.h"
#include "core/gui/ColorConvert.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpSubReportView.h"
#include "reports/engine/rpSymbolFont.h"
#include "reports/engine/rpView.h"
#include "reports/export/rpExportUtils.h"
#include "reports/objects/rpBarCodeView.h"
#include "reports/objects/rpCheckBoxView.h"
#include "reports/objects/rpRichText.h"
#include "reports/objects/rpRichView.h"
#include "reports/objects/rpRoundRectView.h"
#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QScopeGuard>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <QtGui/QScreen>
#include <cmath>
#include <pwd.h>
#include <typeinfo>
#include <unistd.h>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// The engine's alignment codes to the item's flags.
quint8 AlignFlagsOf(int alignment) {
  switch (alignment) {
  case 0:
    return 5;
  case 1:
    return 6;
  case 2:
    return 36;
  case 3:
    return 20;
  case 8:
    return 65;
  case 9:
    return 66;
  case 10:
    return 96;
  case 11:
    return 80;
  case 16:
    return 9;
  case 17:
    return 10;
  case 18:
    return 40;
  case 19:
    return 24;
  default:
    return 0; // rotated text
  }
}

TVezoFontInfo FontInfoOf(const TrpFont& font) {
  TVezoFontInfo info;
  info.Name = font.Name;
  info.Size = font.Size;
  info.Color = font.Color;
  info.Style = quint8((font.Style.Bold ? 1 : 0) | (font.Style.Italic ? 2 : 0) | (font.Style.Underline ? 4 : 0) |
                      (font.Style.StrikeOut ? 8 : 0));
  info.Charset = font.Charset;
  return info;
}

// Where an export writes the shown part of a line: the page aligns a line by
// its width at 96 pixels an inch on a page of report pixels, fewer to the
// inch, while the export's text is as wide as on paper, so its right end or
// centre stays where the page has the line's.
double AlignedLeft(int alignment, const TrpMemoView::TShownPart& shown, int textWidth) {
  const double left = vzToExportUnits(shown.Left), right = vzToExportUnits(shown.Right);
  if (alignment & 4) return left;
  if ((alignment & 3) == 1) return right - textWidth;
  if ((alignment & 3) == 2) return (left + right - textWidth) / 2;
  return left;
}

// Screen pixels to report pixels.
double ToReportPixels(int screenPixels) { return screenPixels / double(ScreenPixelsPerInch()) * kReportUnitsPerInch; }

QImage::Format ImageFormatOf(TVezoPixelFormat format) {
  switch (format) {
  case pf1bit:
    return QImage::Format_Mono;
  case pf4bit: // the nearest format Qt has
  case pf8bit:
    return QImage::Format_Indexed8;
  case pf15bit:
    return QImage::Format_RGB555;
  case pf16bit:
    return QImage::Format_RGB16;
  case pf24bit:
    return QImage::Format_RGB888;
  default:
    return QImage::Format_RGB32;
  }
}

} // namespace

int ScreenPixelsPerInch() {
  static const int dpi = [] {
    const QScreen* screen =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? int(std::lround(screen->logicalDotsPerInchY())) : 96;
  }();
  return dpi;
}

QString vzSymbolMarks(const QString& text, const QString& fontName) {
  if (!rpIsSymbolFont(fontName)) return text;
  QString marks;
  for (const QChar c : text) {
    const QChar mark = c.unicode() <= 0xFF ? rpSymbolChar(quint8(c.unicode())) : QChar();
    marks += mark.isNull() ? c : mark;
  }
  return marks;
}

double vzToExportUnits(double reportPixels) { return reportPixels / kReportUnitsPerInch * ScreenPixelsPerInch(); }

QSizeF vzPaperInches(const TrpEMFPage& page) {
  if (page.PaperWidth > 0 && page.PaperHeight > 0) return QSizeF(page.PaperWidth / 254.0, page.PaperHeight / 254.0);
  return QSizeF(page.PrnInfo.Width / kReportUnitsPerInch, page.PrnInfo.Height / kReportUnitsPerInch);
}

QFont TVezoFontInfo::ScreenFont() const {
  TrpFont font;
  font.Name = Name;
  font.Style.Bold = Bold();
  font.Style.Italic = Italic();
  font.Style.Underline = Underline();
  font.Style.StrikeOut = StrikeOut();
  return rpMakeQFont(font, rpRoundEven(Size * ScreenPixelsPerInch() / 72.0), 0);
}

bool TVezoDataRec::IsPictureItem() const { return IsPictureClass(ClassName, Rotated); }

bool TVezoDataRec::IsPictureClass(const QString& className, bool rotated) {
  if (className == QLatin1String("TrpCheckBoxView") || className == QLatin1String("TrpLineView")) return false;
  return className != QLatin1String("TrpMemoView") || rotated;
}

// --- routines

int PosFrom(const QString& sub, const QString& s, int from) {
  const qsizetype at = s.indexOf(sub, std::max(from, 1) - 1);
  return at < 0 ? 0 : int(at) + 1;
}

QString ReplaceAllText(const QString& s, const QString& old, const QString& replacement) {
  if (old.isEmpty()) return s;
  QString result;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = s.indexOf(old, from, Qt::CaseInsensitive);
    if (at < 0) break;
    result += s.mid(from, at - from) + replacement;
    from = at + old.size();
  }
  return result + s.mid(from);
}

namespace {

// The text's width in a font other than the symbol font.
int MeasureWidth(const QFont& font, const QString& s) {
  return rpEngineStarted() && rpGlobals().TextWidth ? rpGlobals().TextWidth(font, s)
                                                    : QFontMetrics(font).horizontalAdvance(s);
}

} // namespace

QSize MeasureText(const QFont& font, const QString& s) {
  // Finding a font's metrics costs more than measuring with them: heights are kept.
  static QHash<QString, int> heights;
  auto height = heights.constFind(font.key());
  if (height == heights.constEnd()) height = heights.insert(font.key(), QFontMetrics(font).height());
  if (rpIsSymbolFont(font.family())) {
    const int symbolHeight = font.pixelSize() > 0 ? font.pixelSize() : *height;
    return QSize(int(rpSymbolWidth(symbolHeight)) * int(s.size()), symbolHeight);
  }
  return QSize(MeasureWidth(font, s), *height);
}

void vzLetEventsThrough() {
  static QElapsedTimer since;
  if (since.isValid() && since.elapsed() < 40) return;
  QCoreApplication::processEvents();
  since.start();
}

QString ColorToHex(TColor color) {
  const QColor c = ToQColor(color == clNone ? clWhite : color);
  return QStringLiteral("%1%2%3")
      .arg(c.red(), 2, 16, QLatin1Char('0'))
      .arg(c.green(), 2, 16, QLatin1Char('0'))
      .arg(c.blue(), 2, 16, QLatin1Char('0'))
      .toUpper();
}

QString PageFileName(const QString& fileName, int number, const QString& ext) {
  return QStringLiteral("%1%2.%3").arg(rpBareName(fileName)).arg(number, 4, 10, QLatin1Char('0')).arg(ext);
}

QString ImageFileName(const QString& fileName, int number, const QString& ext) {
  return QStringLiteral("%1_I%2.%3").arg(rpBareName(fileName)).arg(number, 4, 10, QLatin1Char('0')).arg(ext);
}

QByteArray GraphicToJPEGStream(const QImage& image, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.convertToFormat(QImage::Format_RGB888).save(&buffer, "JPG", std::clamp(quality, 1, 100));
  return bytes;
}

QByteArray vzBitmapDib(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB888);
  const int width = image.width(), height = image.height();
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  QByteArray dib;
  dib.reserve(40 + rowBytes * height);
  rpPutLE32(dib, 40);
  rpPutLE32(dib, quint32(width));
  rpPutLE32(dib, quint32(height)); // rows bottom-up
  rpPutLE16(dib, 1);
  rpPutLE16(dib, 24);
  rpPutLE32(dib, 0); // no compression
  rpPutLE32(dib, quint32(rowBytes * height));
  rpPutLE32(dib, 3780); // 96 dpi in pixels a metre
  rpPutLE32(dib, 3780);
  rpPutLE32(dib, 0);
  rpPutLE32(dib, 0);
  for (int y = height - 1; y >= 0; --y) {
    const uchar* line = image.constScanLine(y);
    QByteArray row(rowBytes, '\0');
    for (int x = 0; x < width; ++x) {
      row[x * 3] = char(line[x * 3 + 2]); // blue, green, red
      row[x * 3 + 1] = char(line[x * 3 + 1]);
      row[x * 3 + 2] = char(line[x * 3]);
    }
    dib += row;
  }
  return dib;
}

QByteArray vzBitmapFile(const QImage& image) {
  const QByteArray dib = vzBitmapDib(image);
  QByteArray file = "BM";
  rpPutLE32(file, quint32(14 + dib.size()));
  rpPutLE32(file, 0);
  rpPutLE32(file, 14 + 40);
  return file + dib;
}

// --- the filter

TVezoExportFilter::TVezoExportFilter(QObject* owner) : TrpExportFilter(owner) { ShowDialog = true; }

QString TVezoExportFilter::UserName() {
  const passwd* user = getpwuid(getuid());
  if (user && user->pw_name) return QString::fromLocal8Bit(user->pw_name);
  return qEnvironmentVariable("USER");
}

QString TVezoExportFilter::ReportTitle() const {
  const TrpReport& report = rpActiveReport();
  // The caption of a report nobody titled is no title for a document.
  if (!report.Title.isEmpty() && report.Title != TrpReport::kUntitled) return report.Title;
  if (!report.Info.Name.isEmpty()) return report.Info.Name;
  const QString templateName = rpBareName(report.FileName);
  if (!templateName.isEmpty() && templateName != TrpReport::kUntitled) return templateName;
  return rpBareName(FileName);
}

void TVezoExportFilter::SetImageFormatJpgOrBmp(TVezoImageFormat format) {
  if (format == ifJPG || format == ifBMP) ExportImageFormat = format;
}

void TVezoExportFilter::BeginDocument() {
  ViewNames.clear();
  DataItems.clear();
  TextItems.clear();
  PageIndex = 0;
}

void TVezoExportFilter::EndDocument() {
  DataItems.clear();
  TextItems.clear();
}

void TVezoExportFilter::BeginPage() {
  DataItems.clear();
  lastItemView_ = nullptr;
  TextItems.clear();
  pageFonts_.clear();
  const TrpReport& report = rpActiveReport();
  if (PageIndex < report.EMFPages.Count()) {
    const TrpEMFPage& page = report.EMFPages.GetPage(PageIndex);
    const QSizeF paper = vzPaperInches(page) * ScreenPixelsPerInch();
    PageWidth = paper.width();
    PageHeight = paper.height();
  }
}

void TVezoExportFilter::EndPage() { ++PageIndex; }

std::unique_ptr<TVezoDataRec> TVezoExportFilter::PictureItem(TrpView& view, int x, int y) {
  auto item = std::make_unique<TVezoDataRec>();
  if (view.Width <= 0 || view.Height <= 0) return nullptr;
  // The object drawn alone at the origin, then put back at its place, at
  // the size it drew itself at (a bar code is as long as its pattern).
  const quint8 bandAlign = view.BandAlign;
  view.SetBounds(0, 0, view.Width, view.Height);
  view.BandAlign = 0;
  const auto putBack = qScopeGuard([&] {
    view.BandAlign = bandAlign;
    view.SetBounds(x, y, view.Width, view.Height);
  });
  QPicture drawing;
  {
    QPainter painter(&drawing);
    // A recording has no size: the clip tells the object how much of it its paper can show.
    const QRectF paper = rpPaperOf(view).translated(-x, -y);
    if (!paper.isEmpty()) painter.setClipRect(paper);
    // An object that cannot draw what it holds shows nothing, as on the page; the run tells it.
    const bool drawn = rpDrawOrLeaveBlank(view, rpRun(), &painter).isEmpty();
    painter.end();
    if (!drawn) return nullptr;
  }
  // The picture holds what the page shows of the object: its box and what it draws beyond it.
  const QRectF shown = rpShownOnPaper(view, QRectF(view.DrawnArea()).translated(x, y)).translated(-x, -y);
  if (shown.isEmpty()) return nullptr;
  // The bars the paper shows, beyond the object's box as well.
  if (auto* barcode = dynamic_cast<TrpBarCodeView*>(&view))
    for (const TrpBarStroke& stroke : barcode->Strokes) {
      const QRectF r = rpShownOnPaper(view, stroke.Rect.translated(x, y)).translated(-x, -y);
      if (r.isEmpty()) continue;
      item->Bars.append({QRectF(QPointF(vzToExportUnits(r.left()), vzToExportUnits(r.top())),
                                QPointF(vzToExportUnits(r.right()), vzToExportUnits(r.bottom()))),
                         stroke.Color});
    }
  QSize asked(rpRoundEven(shown.width()), rpRoundEven(shown.height()));
  if (ImageDPI > 0)
    asked = QSize(rpRoundEven(shown.width() / 96.0 * ImageDPI), rpRoundEven(shown.height() / 96.0 * ImageDPI));
  if (asked.isEmpty()) return nullptr;
  const double resolution = ImageDPI > 0 ? ImageDPI / 96.0 : 1.0;
  item->PictureScale = rpPictureScale(asked);
  QImage image(std::max(1, int(asked.width() * item->PictureScale)),
               std::max(1, int(asked.height() * item->PictureScale)), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // Drawn as the page draws it, edges on whole pixels: a thin line smoothed came out pale and half a pixel off.
    QPainter painter(&image);
    painter.scale(resolution * item->PictureScale, resolution * item->PictureScale);
    painter.translate(-shown.topLeft());
    drawing.play(&painter);
  }
  item->Picture = ImagePixelFormat == pf32bit || ImagePixelFormat == pfDevice || ImagePixelFormat == pfCustom
                      ? image
                      : image.convertToFormat(ImageFormatOf(ImagePixelFormat));
  item->PictureOffset = QPointF(vzToExportUnits(shown.left()), vzToExportUnits(shown.top()));
  item->PictureWidth = rpRoundEven(vzToExportUnits(shown.width()));
  item->PictureHeight = rpRoundEven(vzToExportUnits(shown.height()));
  if (item->PictureWidth == 0 || item->PictureHeight == 0) return nullptr;
  return item;
}

const QFont& TVezoExportFilter::ScreenFontOf(const TVezoFontInfo& info) {
  // An object and its lines ask for the same font, and a list's objects mostly share one.
  if (!lastScreenFont_ || lastScreenFont_->first.Name != info.Name || lastScreenFont_->first.Size != info.Size ||
      lastScreenFont_->first.Style != info.Style)
    lastScreenFont_.emplace(info, info.ScreenFont());
  return lastScreenFont_->second;
}

QSize TVezoExportFilter::MeasureOnPage(const QFont& font, const QString& s) {
  // A page has few fonts, and the objects' fonts are shared copies, which compare equal at once.
  auto entry = std::find_if(pageFonts_.begin(), pageFonts_.end(), [&](const TPageFont& f) { return f.Font == font; });
  if (entry == pageFonts_.end()) {
    pageFonts_.push_back({font, rpIsSymbolFont(font.family()), MeasureText(font, QString()).height()});
    entry = pageFonts_.end() - 1;
  }
  lastFont_ = size_t(entry - pageFonts_.begin());
  if (entry->Symbol) return MeasureText(font, s);
  return QSize(MeasureWidth(font, s), entry->Height);
}

int TVezoExportFilter::WidthWithMargin(const QFont& font, const QString& s) {
  // The margin is the same for every line of a font.
  const QSize size = MeasureOnPage(font, s);
  TPageFont& entry = pageFonts_[lastFont_];
  if (entry.Margin < 0) entry.Margin = MeasureOnPage(font, QStringLiteral("W")).width();
  return size.width() + entry.Margin;
}

void TVezoExportFilter::TextOfMemo(TVezoDataRec& item, TrpView& view) {
  auto& memo = static_cast<TrpMemoView&>(view);
  item.Font = FontInfoOf(memo.Font);
  const QFont font = ScreenFontOf(item.Font);
  item.Width = vzToExportUnits(memo.Width);
  item.TextWidth = rpRoundEven(item.Width) + 1;
  item.AutoWidth = memo.Flags & mfAutoWidth;
  item.WordWrap = memo.Flags & mfWordWrap;
  // Each line as much of it as the page shows, measured as the page measures it.
  item.Text.clear();
  memo.ToDeviceCoords(false);
  const int room = memo.DrawRect.right() - memo.DrawRect.left() - 2 * memo.GapX;
  item.TextRoom =
      QRectF(vzToExportUnits(memo.Left + memo.GapX), item.Top, vzToExportUnits(std::max(0, room)), item.Height);
  for (QString line : memo.Memo) {
    line.remove(QChar(1));
    const TrpMemoView::TShownPart shown = memo.ShownPart(line);
    line = line.mid(shown.Start, shown.Length);
    if (!item.WordWrap) item.TextWidth = std::max(item.TextWidth, WidthWithMargin(font, line));
    item.Text += line + kLineEnd;
  }
  memo.RestoreDesignCoords();
  const TrpBandView* band = memo.ParentBand;
  item.Stretched = (memo.Flags & 1) && (!band || (band->Flags & 1));
  item.AlignFlags = AlignFlagsOf(memo.Alignment);
}

const TVezoExportFilter::TViewKinds& TVezoExportFilter::KindsOf(const TrpView& view) {
  // A page's objects are of a few classes; asking the run-time type for each
  // kind of every object cost more than writing it.
  const std::type_info& type = typeid(view);
  for (const auto& [known, kinds] : viewKinds_)
    if (*known == type) return kinds;
  TViewKinds kinds;
  kinds.Skipped = dynamic_cast<const TrpBandView*>(&view) || dynamic_cast<const TrpSubReportView*>(&view);
  kinds.Memo = dynamic_cast<const TrpMemoView*>(&view);
  kinds.CheckBox = dynamic_cast<const TrpCheckBoxView*>(&view);
  kinds.Rich = dynamic_cast<const TrpRichView*>(&view);
  kinds.RoundRect = dynamic_cast<const TrpRoundRectView*>(&view);
  viewKinds_.emplace_back(&type, kinds);
  return viewKinds_.back().second;
}

void TVezoExportFilter::ObjectData(int x, int y, TrpView* view) {
  if (!view) return;
  const TViewKinds kinds = KindsOf(*view);
  if (kinds.Skipped) return;
  auto* memo = kinds.Memo ? static_cast<TrpMemoView*>(view) : nullptr;
  auto* checkBox = kinds.CheckBox ? static_cast<TrpCheckBoxView*>(view) : nullptr;
  const bool rotated = memo && (memo->Alignment & 4);
  std::unique_ptr<TVezoDataRec> item;
  const QString className = view->ClassName();
  if (ExportImages && TVezoDataRec::IsPictureClass(className, rotated)) {
    item = PictureItem(*view, x, y);
    if (!item) return; // nothing to show
  } else {
    item = std::make_unique<TVezoDataRec>();
  }
  item->ClassName = className;
  item->Rotated = rotated;
  item->Left = vzToExportUnits(x);
  item->Top = vzToExportUnits(y);
  item->Width = vzToExportUnits(view->Width);
  item->Height = vzToExportUnits(view->Height);
  if (kinds.Rich) {
    auto* rich = static_cast<TrpRichView*>(view);
    item->RichStream = rich->Text().SaveRtf();
    item->RichLines = LinesOfRichText(*rich);
  }
  if (memo) TextOfMemo(*item, *view);
  if (checkBox && TrpCheckBoxView::IsChecked(checkBox->Memo)) {
    // An unchecked box keeps its frame and fill, without a mark.
    const int height = rpRoundEven(item->Height);
    item->Symbol = true;
    item->Text = QString(QChar(char16_t(checkBox->Mark())));
    item->Font.Name = QStringLiteral("Wingdings");
    item->Font.Color = checkBox->CheckColor;
    item->Font.Size = rpRoundEven(height * 72.0 / ScreenPixelsPerInch());
    item->Font.Style = 0;
    item->TextWidth = int(rpSymbolWidth(height));
    item->AlignFlags = 36;
  }
  if (ExportFrames) {
    item->FillColor = view->FillColor;
    item->FrameColor = view->FrameColor;
    item->FrameStyle = view->FrameStyle;
    // A rounded rectangle paints its own border.
    item->FrameTyp = kinds.RoundRect ? 0 : quint8(view->FrameTyp & 15);
    item->FrameWidth = view->FrameWidth;
  }
  item->ViewName = view->Name;
  qsizetype index = ViewNames.indexOf(item->ViewName);
  if (index < 0) {
    ViewNames.append(item->ViewName);
    index = ViewNames.size() - 1;
  }
  item->NameIndex = int(index);
  DataItems.push_back(std::move(item));
  lastItemView_ = view;
}

void TVezoExportFilter::ObjectText(const QRect& drawRect, int x, int y, const QString& text, int, TrpView* view) {
  if (!view) return;
  const TViewKinds kinds = KindsOf(*view);
  auto* memo = kinds.Memo ? static_cast<TrpMemoView*>(view) : nullptr;
  auto* checkBox = kinds.CheckBox ? static_cast<TrpCheckBoxView*>(view) : nullptr;
  if (!memo && !checkBox) return;
  if (memo && ((memo->Alignment & 4) || (ExportImages && kinds.RoundRect))) return;
  auto line = std::make_unique<TVezoTextRec>();
  line->Left = vzToExportUnits(x);
  line->Top = vzToExportUnits(y);
  line->DrawRect = drawRect;
  line->Text = text;
  if (memo) {
    // The object's item came just before its lines.
    if (!DataItems.empty() && lastItemView_ == view && !DataItems.back()->FirstLineTop)
      DataItems.back()->FirstLineTop = line->Top;
    line->Font = FontInfoOf(memo->Font);
    const QFont font = ScreenFontOf(line->Font);
    const QSize size = MeasureOnPage(font, text);
    line->TextHeight = size.height();
    const double lineHeight = ToReportPixels(size.height());
    if (!(drawRect.top() <= y + 0.5 * lineHeight && drawRect.bottom() >= y + 0.8 * lineHeight)) {
      // A line the object's edge cuts: clipped where the format can, else left out.
      // The preview's clip: its right and bottom edges lie one pixel inside the rectangle.
      if (!ClipsText() || y >= drawRect.bottom() || y + lineHeight <= drawRect.top()) return;
      line->Clip = QRectF(QPointF(vzToExportUnits(drawRect.left() + 1), vzToExportUnits(drawRect.top())),
                          QPointF(vzToExportUnits(drawRect.right() - 1), vzToExportUnits(drawRect.bottom())));
    }
    // The part the page shows (a line aligned right or centred may begin before the object).
    const TrpMemoView::TShownPart shown = memo->ShownPart(text);
    line->Text = text.mid(shown.Start, shown.Length);
    line->TextWidth = line->Text.size() == text.size() ? size.width() : MeasureOnPage(font, line->Text).width();
    line->Left = AlignedLeft(memo->Alignment, shown, line->TextWidth);
  } else {
    if (!TrpCheckBoxView::IsChecked(checkBox->Memo)) return;
    const QSizeF box(vzToExportUnits(checkBox->Width), vzToExportUnits(checkBox->Height));
    const int height = rpRoundEven(box.height());
    line->Symbol = true;
    line->Text = QString(QChar(char16_t(checkBox->Mark())));
    line->Font.Name = QStringLiteral("Wingdings");
    line->Font.Color = checkBox->CheckColor;
    line->Font.Size = rpRoundEven(height * 72.0 / ScreenPixelsPerInch());
    line->TextWidth = int(rpSymbolWidth(height));
    line->TextHeight = height;
    // Centred across the box and standing on its bottom, as the preview draws it.
    line->Left += (box.width() - line->TextWidth) / 2.0;
    line->Top += box.height() - line->TextHeight;
  }
  TextItems.push_back(std::move(line));
}

std::vector<TVezoTextRec> TVezoExportFilter::LinesOfRichText(TrpRichView& rich) {
  std::vector<TVezoTextRec> lines;
  for (const TrpRichText::TRun& piece : rich.PlacedRuns()) {
    TVezoTextRec line;
    line.Left = vzToExportUnits(piece.Box.left());
    line.Top = vzToExportUnits(piece.Box.top());
    line.Text = piece.Text;
    line.Font.Name = piece.Font.family();
    const double pixels = piece.Font.pixelSize() > 0 ? piece.Font.pixelSize() : piece.Font.pointSizeF() * 96 / 72;
    line.Font.Size = std::max(1, rpRoundEven(pixels * 72 / 96));
    line.Font.Color = FromQColor(piece.Color);
    line.Font.Style = quint8((piece.Font.bold() ? 1 : 0) | (piece.Font.italic() ? 2 : 0) |
                             (piece.Font.underline() ? 4 : 0) | (piece.Font.strikeOut() ? 8 : 0));
    // As long as the page draws the piece, so that the pieces of a line follow each other as there.
    line.TextWidth = rpRoundEven(vzToExportUnits(piece.Box.width()));
    line.TextHeight = MeasureOnPage(ScreenFontOf(line.Font), line.Text).height();
    line.DrawRect = QRect(rich.Left, rich.Top, rich.Width, rich.Height);
    lines.push_back(line);
  }
  return lines;
}

void TVezoExportFilter::WriteRichTextAsLines(const TVezoDataRec& item) {
  for (const TVezoTextRec& line : item.RichLines)
    WriteTextLine(line);
}
