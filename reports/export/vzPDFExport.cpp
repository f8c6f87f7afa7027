/*
 * Writes a report as a PDF 1.3 file, appending objects to Stream and recording each object's file
 * offset in xref_ for the closing cross-reference table. BeginDocument writes the header and the
 * catalog. BeginPage reserves the page, contents and length object numbers. EndPage turns the
 * page's data items and text lines into content operators in pageContent_, then writes the page,
 * its content stream, the stream's length and the image objects buffered for it. EndDocument
 * writes the page tree, resources, procset, fonts, information, xref and trailer. TContent formats
 * straight into byte arrays. lastColor_, textState_ and the last-font fields remember what was
 * already written, so repeated operators can be left out.
 */
#include "reports/export/vzPDFExport.h"
#include "core/CodePage1250.h"
#include "core/Exception.h"
#include "core/gui/ColorConvert.h"
#include "reports/engine/rpSymbolFont.h"
#include "reports/engine/rpView.h"
#include "reports/export/rpExportUtils.h"
#include "reports/export/vzExportDialogs.h"
#include "reports/export/vzPdfFont.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QIODevice>
#include <QtGui/QPainterPath>
#include <charconv>
#include <cmath>
#include <cstring>
#include <zlib.h>

namespace {

const QByteArray kPdfLineEnd = "\r\n";
// Object numbers fixed for every document; BeginDocument starts lastObject_ at 5, the last of
// them.
constexpr int kCatalog = 1, kPages = 2, kInfo = 3, kProcSet = 4, kResources = 5;

// An indirect reference, e.g. Ref(2) gives "2 0 R".
QByteArray Ref(int number) { return QByteArray::number(number) + " 0 R"; }

// zlib's level for each choice of the options dialog.
int ZlibLevel(TPDFCompressionMethod method) {
  // Any method other than fastest or normal gets the best (slowest) compression.
  switch (method) {
  case cmFastest:
    return Z_BEST_SPEED;
  case cmNormal:
    return Z_DEFAULT_COMPRESSION;
  default:
    return Z_BEST_COMPRESSION;
  }
}

} // namespace

// zlib streams of the bytes, as a FlateDecode filter reads them. One
// compressor serves every page and picture of a document: setting it up
// costs more than packing a page of a list.
class TVezoPDFExport::TDeflater {
public:
  // The level is kept so that Packed can tell when the dialog's choice no longer matches this
  // compressor and make a new one.
  explicit TDeflater(int level) : level_(level) {
    if (deflateInit(&stream_, level) != Z_OK)
      throw Exception(QStringLiteral("Stránku PDF sa nepodarilo skomprimovať."));
  }
  ~TDeflater() { deflateEnd(&stream_); }
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;

  int Level() const { return level_; }

  // The packed bytes, in a buffer kept for the next stream (a page's
  // content is packed and written at once, so no array of its own).
  QByteArrayView Deflated(const QByteArray& data) {
    // deflateBound is the worst-case packed size of the whole input, so a single deflate call with
    // Z_FINISH always has room to finish; packed_ only ever grows.
    const qsizetype bound = qsizetype(deflateBound(&stream_, uLong(data.size())));
    if (packed_.size() < bound) packed_.resize(bound);
    // zlib's next_in is not const, hence the cast; deflate only reads the input.
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream_.avail_in = uInt(data.size());
    stream_.next_out = reinterpret_cast<Bytef*>(packed_.data());
    stream_.avail_out = uInt(bound);
    const int result = deflate(&stream_, Z_FINISH);
    // Read before deflateReset, which zeroes total_out.
    const qsizetype size = qsizetype(stream_.total_out);
    // Reset before the check, so the stream is ready for the next data even after a throw.
    deflateReset(&stream_);
    if (result != Z_STREAM_END) throw Exception(QStringLiteral("Stránku PDF sa nepodarilo skomprimovať."));
    // A view into packed_ that stays valid only until the next Deflated call, so each caller
    // writes or copies it before packing anything else.
    return QByteArrayView(packed_.constData(), size);
  }

private:
  z_stream stream_{};
  int level_;
  QByteArray packed_;
};

// A font of the document and the numbers of its objects, given when the
// fonts are written.
struct TVezoPDFExport::TDocumentFont {
  // The font name without spaces plus ",Bold", ",Italic" or ",BoldItalic", e.g. "Times New Roman"
  // in bold gives "TimesNewRoman,Bold".
  QString Key;
  std::unique_ptr<TVezoPdfFont> Font;
  // Object number of the font's Type0 dictionary, 0 until EndDocument hands out numbers.
  int Type0 = 0;
};

TVezoPDFExport::TVezoPDFExport(QObject* owner) : TVezoExportFilter(owner) {
  // Pictures are written as raw RGB rows by default (the non-JPEG branch of ChooseImage).
  ExportImageFormat = ifBMP;
  Register(VezoTexts::kPdfDescription, QStringLiteral("*.pdf"));
}

TVezoPDFExport::~TVezoPDFExport() = default;

int TVezoPDFExport::OptionsDialog() {
  // With ShowDialog off, returns 1 without showing anything.
  if (!ShowDialog) return 1;
  TVezoPDFExportDialog dialog(*this);
  QCoreApplication::processEvents();
  return dialog.ShowModal();
}

// --- numbers and texts

// Writes page content into a byte array, straight into room made ahead:
// a list writes millions of numbers and operators, and appending each to the
// array one by one costs more than formatting it. The array holds exactly
// what was written once the writer is gone.
class TVezoPDFExport::TContent {
public:
  // Appends to out: kRoom bytes of slack are added past its current end and writing starts where
  // the old contents ended. Only one writer may be alive on an array at a time, and nothing else
  // may change it meanwhile.
  explicit TContent(QByteArray& out, TColorText* lastColor = nullptr) : out_(out), lastColor_(lastColor) {
    const qsizetype size = out.size();
    out.resize(size + kRoom);
    at_ = out.data() + size;
    end_ = out.data() + out.size();
  }
  // Drops the unused slack, so a temporary writer such as TContent(text) << x leaves exactly the
  // formatted text once the full expression ends.
  ~TContent() { out_.truncate(at_ - out_.constData()); }
  TContent(const TContent&) = delete;
  TContent& operator=(const TContent&) = delete;

  TContent& operator<<(QByteArrayView bytes) {
    Room(bytes.size());
    std::memcpy(at_, bytes.data(), size_t(bytes.size()));
    at_ += bytes.size();
    return *this;
  }
  TContent& operator<<(char c) {
    Room(1);
    *at_++ = c;
    return *this;
  }
  // With four decimals and "." (never "-0.0000"). The common case is done in
  // integers; a value whose fifth decimal lies too near a half to be sure how
  // its exact binary value rounds goes through the exact conversion.
  TContent& operator<<(double value) {
    // Example: 1.23456 gives scaled 12345.6, truncated 12345, fraction 0.6, so units 12346 and
    // "1.2346". -0.00004 gives units 0 and "0.0000", with no minus sign because units is not
    // negative.
    const double scaled = value * 10000;
    const double size = std::abs(scaled);
    // Below 1e15 the scaled value fits a long long and still has sub-unit precision; larger values
    // skip to the exact path.
    const long long truncated = size < 1e15 ? static_cast<long long>(scaled) : 0;
    const double fraction = std::abs(scaled - double(truncated));
    // The tolerance grows with the magnitude, because a double's absolute error does.
    if (size < 1e15 && std::abs(fraction - 0.5) > 1e-12 + size * 1e-15) {
      // Rounds half away from zero: a negative value with a fraction over one half moves one unit
      // further down.
      const long long units = fraction < 0.5 ? truncated : scaled < 0 ? truncated - 1 : truncated + 1;
      // Negated in unsigned arithmetic, so even the most negative long long cannot overflow.
      unsigned long long magnitude = units < 0 ? 0ULL - static_cast<unsigned long long>(units) : units;
      char digits[24];
      char* const end = digits + sizeof digits;
      char* first = end;
      // Digits are built right to left: four decimals, the point, then at least one integer digit.
      for (int place = 0; place < 4; ++place, magnitude /= 10)
        *--first = char('0' + magnitude % 10);
      *--first = '.';
      do {
        *--first = char('0' + magnitude % 10);
        magnitude /= 10;
      } while (magnitude != 0);
      if (units < 0) *--first = '-';
      return *this << QByteArrayView(first, end - first);
    }
    // std::to_chars with fixed precision 4 rounds the exact binary value correctly, at the cost of
    // speed.
    char digits[400]; // the longest double in fixed notation
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 4).ptr;
    const QByteArrayView text(digits, end - digits);
    return *this << (text == "-0.0000" ? QByteArrayView("0.0000") : text);
  }
  TContent& operator<<(int value) { return Integer(value); }
  TContent& Integer(qint64 value) {
    // 24 bytes hold any 64-bit integer with its sign.
    Room(24);
    at_ = std::to_chars(at_, end_, value).ptr;
    return *this;
  }
  // Three numbers from 0 to 1 (red, green, blue). Pages use few colours, mostly
  // one after another, so the last one's text is kept where the writer was given a place.
  TContent& Color(TColor color) {
    // A hit needs the same colour and already formatted text; a freshly cleared cache has empty
    // text, so the first colour is always formatted.
    if (lastColor_ && lastColor_->Color == color && !lastColor_->Text.isEmpty()) return *this << lastColor_->Text;
    QByteArray text;
    // clNone is written as white; e.g. clWhite gives "1.0000 1.0000 1.0000".
    const QColor c = ToQColor(color == clNone ? clWhite : color);
    // A separate writer on a local array, so the text can be both cached and copied in.
    TContent(text) << c.red() / 255.0 << ' ' << c.green() / 255.0 << ' ' << c.blue() / 255.0;
    if (lastColor_) *lastColor_ = {color, text};
    return *this << text;
  }
  // "x y", as the path operators take a point.
  TContent& Point(double x, double y) { return *this << x << ' ' << y; }
  // "x y w h".
  TContent& Rectangle(double x, double y, double w, double h) { return Point(x, y) << ' ' << w << ' ' << h; }
  // The bytes of a literal string: "\\", "(" and ")" escaped, and a carriage
  // return, which a reader would take for a line feed.
  TContent& Escaped(QByteArrayView bytes) {
    // Worst case, every byte gets a backslash.
    Room(2 * bytes.size());
    for (const char c : bytes) {
      if (c == '\\' || c == '(' || c == ')') *at_++ = '\\';
      // A carriage return is written as the two characters "\r" instead of the raw byte.
      if (c == '\r') {
        *at_++ = '\\';
        *at_++ = 'r';
        continue;
      }
      *at_++ = c;
    }
    return *this;
  }
  // The bytes written since `mark` (an earlier Size()), and taking them back.
  qsizetype Size() const { return at_ - out_.constData(); }
  QByteArrayView Since(qsizetype mark) const {
    return QByteArrayView(out_.constData() + mark, at_ - out_.constData() - mark);
  }
  // Discards everything written after mark, as if it had never been written.
  void TakeBack(qsizetype mark) { at_ = out_.data() + mark; }

private:
  static constexpr qsizetype kRoom = 1024;

  // Recomputes both pointers after the resize, because resize may move the data.
  void Room(qsizetype count) {
    if (end_ - at_ >= count) return;
    const qsizetype used = at_ - out_.constData();
    out_.resize(used + count + kRoom);
    at_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }

  QByteArray& out_;
  char* at_ = nullptr;
  char* end_ = nullptr;
  // Optional cache of the last colour's text, owned by the caller and shared by every writer on
  // the same page content.
  TColorText* lastColor_ = nullptr;
};

QByteArray TVezoPDFExport::FormatNumber(double value) {
  QByteArray text;
  // E.g. FormatNumber(-0.00001) gives "0.0000" and FormatNumber(2) gives "2.0000".
  TContent(text) << value;
  return text;
}

QByteArray TVezoPDFExport::FormatColor(TColor color) {
  QByteArray text;
  TContent(text).Color(color);
  return text;
}

QByteArray TVezoPDFExport::EscapeText(const QString& text) {
  QByteArray bytes;
  // Encoded in code page 1250, with any character it cannot hold written as '?', then escaped for
  // a literal string.
  TContent(bytes).Escaped(Cp1250::EncodeLossy(text, '?'));
  return bytes;
}

namespace {

// A text of the document information: plain ASCII as it is, anything else
// in UTF-16 (what viewers read there), so letters of 1250 show right.
QByteArray InfoText(const QString& text) {
  // Pure ASCII goes into a literal string. Anything else becomes a hex string of big-endian UTF-16
  // after the FE FF byte-order mark, e.g. "é" gives <FEFF00E9>.
  if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
    return '(' + TVezoPDFExport::EscapeText(text) + ')';
  QByteArray utf16 = "\xFE\xFF";
  for (const QChar c : text) {
    utf16 += char(c.unicode() >> 8);
    utf16 += char(c.unicode() & 0xFF);
  }
  return '<' + utf16.toHex().toUpper() + '>';
}

} // namespace

// Format D:YYYYMMDDHHmmSS followed by the zone, e.g. a UTC offset of 120 minutes gives +02'00' and
// one of -90 gives -01'30'.
QByteArray TVezoPDFExport::PdfDate(const QDateTime& time) {
  // The zone is the real offset at that moment, daylight saving included.
  const int offset = time.offsetFromUtc() / 60;
  const QByteArray sign = offset < 0 ? "-" : "+";
  const int minutes = std::abs(offset);
  return "D:" + time.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + sign +
         QByteArray::number(minutes / 60).rightJustified(2, '0') + '\'' +
         QByteArray::number(minutes % 60).rightJustified(2, '0') + '\'';
}

// Without compression the data itself is returned; otherwise a view into the deflater's buffer,
// with the same lifetime rule as Deflated.
QByteArrayView TVezoPDFExport::Packed(const QByteArray& data) {
  if (!UseCompression) return data;
  const int level = ZlibLevel(CompressionMethod);
  if (!deflater_ || deflater_->Level() != level) deflater_ = std::make_unique<TDeflater>(level);
  return deflater_->Deflated(data);
}

// Empty when uncompressed, so stream dictionaries then carry no filter.
QByteArray TVezoPDFExport::StreamFilter() const { return UseCompression ? "/Filter/FlateDecode" : ""; }

// Screen pixels to points, e.g. 96 pixels at 96 per inch give 72.
double TVezoPDFExport::ToPoints(double value) const { return value / ScreenPixelsPerInch() * 72; }

double TVezoPDFExport::FlipY(double value) const {
  // PDF measures y upward from the bottom of the page. E.g. with PageHeight 1123 at 96 per inch
  // (842.25 pt), a top of 0 maps to 842.25. A page height of 0 leaves y unflipped.
  return PageHeight == 0 ? ToPoints(value) : ToPoints(PageHeight) - ToPoints(value);
}

// --- the file

void TVezoPDFExport::Write(const QByteArray& bytes) { Stream->write(bytes); }

// The object's header comes first, from WriteObject with withEndobj false, so endobj is written
// here after the data.
void TVezoPDFExport::WriteStream(QByteArrayView bytes) {
  Write("stream" + kPdfLineEnd);
  Stream->write(bytes.data(), bytes.size());
  Write(kPdfLineEnd + "endstream" + kPdfLineEnd + "endobj" + kPdfLineEnd);
}

void TVezoPDFExport::WriteObject(QByteArray text, int number, bool withEndobj) {
  // Multi-line text is wrapped as a dictionary; one-line text is written as it is, so one-line
  // dictionaries bring their own << >>.
  if (text.contains(kPdfLineEnd)) text = "<<" + kPdfLineEnd + text + kPdfLineEnd + ">>";
  // The offset of "N 0 obj" is taken before writing, as the xref table needs.
  xref_[number] = Stream->pos();
  Write(rpNum(number) + " 0 obj" + kPdfLineEnd + text + kPdfLineEnd +
        (withEndobj ? "endobj" + kPdfLineEnd : QByteArray()));
}

// Clears every per-document list and counter, then writes the header and the catalog, which points
// to object 2; the page tree is written under that number only in EndDocument, once all pages are
// known.
void TVezoPDFExport::BeginDocument() {
  TVezoExportFilter::BeginDocument();
  fonts_.clear();
  lastFont_ = -1;
  images_.clear();
  xref_.clear();
  kids_.clear();
  pagesWritten_ = 0;
  lastObject_ = 5;
  Write("%PDF-1.3" + kPdfLineEnd);
  WriteObject("/Type /Catalog" + kPdfLineEnd + "/Pages " + Ref(kPages), kCatalog);
}

void TVezoPDFExport::BeginPage() {
  TVezoExportFilter::BeginPage();
  pageImageOffsets_.clear();
  pageContent_.resize(0); // its room stays for the next page
  pageImages_.clear();
  // A new content stream starts in the default graphics state, so nothing set on the previous page
  // carries over.
  textState_ = {};
  pageObject_ = NextObjectNumber();
  contentsObject_ = NextObjectNumber();
  kids_ += ' ' + Ref(pageObject_);
  // The stream's length is written after the stream as a separate object, so the page dictionary
  // can refer to it before the size is known.
  lengthObject_ = NextObjectNumber();
}

// FrameTyp bits pick the sides: 8 top, 1 right, 2 bottom, 4 left, and 15 draws all four as one
// rectangle. E.g. 9 draws the top and right lines.
void TVezoPDFExport::WriteFrameLines(TContent& out, const TVezoDataRec& item) const {
  const double x = ToPoints(item.Left), yt = FlipY(item.Top), w = ToPoints(item.Width), h = ToPoints(item.Height);
  out << '\r' << ToPoints(vzToExportUnits(item.FrameWidth)) << " w ";
  out.Color(item.FrameColor) << " RG";
  if (item.FrameTyp == 15) {
    out << '\r';
    out.Rectangle(x, yt - h, w, h) << " re\rS\r";
    return;
  }
  // Each side ends square, half its width beyond the corner, as the page draws it.
  if (item.FrameTyp & 15) out << " 2 J";
  const struct {
    int flag;
    double x1, y1, x2, y2;
  } sides[] = {
      {8, x, yt, x + w, yt}, {1, x + w, yt, x + w, yt - h}, {2, x + w, yt - h, x, yt - h}, {4, x, yt - h, x, yt}};
  for (const auto& side : sides)
    if (item.FrameTyp & side.flag) {
      out << '\r';
      out.Point(side.x1, side.y1) << " m ";
      out.Point(side.x2, side.y2) << " l S\r";
    }
}

// BeforeSaveGraphic may mark the picture as not unique and name an earlier image to reuse; with no
// index given, the first image with the same NameIndex is taken. Only an index inside images_ is
// reused; otherwise a new image object is built.
int TVezoPDFExport::ChooseImage(TVezoDataRec& item) {
  bool unique = true;
  int reuse = -1;
  QString altText;
  if (BeforeSaveGraphic) BeforeSaveGraphic(item.ViewName, unique, reuse, altText);
  if (!unique) {
    if (reuse == -1)
      for (qsizetype i = 0; i < images_.size(); ++i)
        if (images_[i].NameIndex == item.NameIndex) {
          reuse = int(i);
          break;
        }
    if (reuse >= 0 && reuse < images_.size()) return reuse;
  }
  QByteArray data;
  // RGB888 gives three bytes per pixel; rows are copied one by one because scan lines may carry
  // padding.
  const QImage picture = item.Picture.convertToFormat(QImage::Format_RGB888);
  if (ExportImageFormat == ifJPG) {
    data = GraphicToJPEGStream(picture, JPEGQuality);
  } else {
    // Rows top first, red, green and blue, nothing between rows.
    data.reserve(qsizetype(picture.width()) * picture.height() * 3);
    for (int y = 0; y < picture.height(); ++y)
      data.append(reinterpret_cast<const char*>(picture.constScanLine(y)), qsizetype(picture.width()) * 3);
    // Copied out because the deflater's buffer is used again for the page content.
    data = Packed(data).toByteArray();
  }
  const int number = NextObjectNumber();
  const int index = int(images_.size());
  images_.append({number, item.NameIndex});
  // The object's offset within pageImages_; EndPage adds the file offset once it writes the
  // buffer.
  pageImageOffsets_.append({pageImages_.size(), number});
  // /ImgN uses the index into images_, matching the /XObject names that EndDocument lists in the
  // resources.
  pageImages_ += rpNum(number) + " 0 obj" + kPdfLineEnd + "<< /Type/XObject/Subtype/Image/Name/Img" + rpNum(index) +
                 "/Width " + rpNum(picture.width()) + "/Height " + rpNum(picture.height()) +
                 "/BitsPerComponent 8/ColorSpace/DeviceRGB" +
                 (ExportImageFormat == ifJPG ? QByteArray("/Filter/DCTDecode") : StreamFilter()) + "/Length " +
                 rpNum(data.size()) + kPdfLineEnd + ">>" + kPdfLineEnd + "stream" + kPdfLineEnd + data + kPdfLineEnd +
                 "endstream" + kPdfLineEnd + "endobj" + kPdfLineEnd;
  // Dropped once written, so the pixels are not held until the end of the document.
  item.Picture = QImage();
  return index;
}

QByteArray TVezoPDFExport::BarRectangles(const TVezoDataRec& item) const {
  // Over the picture's bars, so that they print sharp at any resolution.
  if (item.Bars.isEmpty()) return {};
  QByteArray out = "q\r";
  for (const auto& [rect, color] : item.Bars) {
    // The bar's bottom edge gives the lower-left corner once y is flipped.
    const double x = ToPoints(item.Left + rect.left()), y = FlipY(item.Top + rect.bottom());
    out += FormatNumber(color.redF()) + ' ' + FormatNumber(color.greenF()) + ' ' + FormatNumber(color.blueF()) +
           " rg " + FormatNumber(x) + ' ' + FormatNumber(y) + ' ' + FormatNumber(ToPoints(rect.width())) + ' ' +
           FormatNumber(ToPoints(rect.height())) + " re f\r";
  }
  return out + "Q" + kPdfLineEnd;
}

// Draws fill and frame first, then either the rich text as lines or the picture with its bars, and
// then the frame again so it lies over the picture.
void TVezoPDFExport::WriteItem(TVezoDataRec& item) {
  const double x = ToPoints(item.Left), yt = FlipY(item.Top), w = ToPoints(item.Width), h = ToPoints(item.Height);
  // An item without fill or frame sides would add operators that draw
  // nothing; a list has a few hundred such texts a page.
  const bool framed = ExportFrames && (item.FrameTyp & 15) != 0;
  if (framed || (ExportFrames && item.FillColor != clNone)) {
    TContent out(pageContent_, &lastColor_);
    out << "q\r";
    if (item.FillColor != clNone) {
      out.Color(item.FillColor) << " rg\r";
      out.Rectangle(x, yt - h, w, h) << " re f";
    } else {
      out << "0 w\r";
    }
    WriteFrameLines(out, item);
    out << "\rQ\r\n";
  }
  const bool rich = item.ClassName == QLatin1String("TrpRichView");
  if (rich && ExportRichText && RichTextEncodingType == rtPlainText) {
    WriteRichTextAsLines(item);
  } else if (ExportImages && item.IsPictureItem() && !item.Picture.isNull()) {
    // A rich view's picture is left out when rich text is not exported.
    if (rich && !ExportRichText) return;
    const int index = ChooseImage(item);
    const double pw = ToPoints(item.PictureWidth), ph = ToPoints(item.PictureHeight);
    const double px = ToPoints(item.Left + item.PictureOffset.x()), pt = FlipY(item.Top + item.PictureOffset.y());
    {
      TContent out(pageContent_, &lastColor_);
      // cm scales the unit square to the picture's size in points and moves its lower-left corner.
      // E.g. pw 100, ph 50, px 10, pt 700 gives "100.0000 0 0 50.0000 10.0000 650.0000 cm".
      out << "q\r" << pw << " 0 0 " << ph << ' ';
      out.Point(px, pt - ph) << " cm\r/Img" << index << " Do\rQ\r\n";
    }
    // Appended only after the block above has closed its writer on pageContent_.
    pageContent_ += BarRectangles(item);
    if (AfterSaveGraphic) AfterSaveGraphic(item.ViewName, index);
    // The frame once more, over the picture.
    if (framed) {
      TContent out(pageContent_, &lastColor_);
      out << "q\r0 w\r";
      WriteFrameLines(out, item);
      out << "\rQ\r\n";
    }
  }
}

void TVezoPDFExport::EndPage() {
  // Items come before text lines, so text is drawn over fills, frames and pictures.
  for (const auto& item : DataItems) {
    vzLetEventsThrough();
    WriteItem(*item);
  }
  for (const auto& line : TextItems) {
    vzLetEventsThrough();
    WriteTextLine(*line);
  }
  const QByteArray width = FormatNumber(ToPoints(PageWidth)), height = FormatNumber(ToPoints(PageHeight));
  // Order matters: page, content header, stream, length object, then the images, whose offsets are
  // known only once the file position before them is.
  WriteObject("/Type /Page" + kPdfLineEnd + "/MediaBox [0 0 " + width + ' ' + height + "]" + kPdfLineEnd + "/Parent " +
                  Ref(kPages) + kPdfLineEnd + "/Contents " + Ref(contentsObject_),
              pageObject_);
  // The view is written by WriteStream before anything else is packed.
  const QByteArrayView content = Packed(pageContent_);
  WriteObject("<< /Length " + Ref(lengthObject_) + StreamFilter() + " >>", contentsObject_, false);
  WriteStream(content);
  WriteObject(rpNum(content.size()), lengthObject_);
  const qint64 start = Stream->pos();
  for (const auto& [offset, number] : pageImageOffsets_)
    xref_[number] = start + offset;
  Write(pageImages_);
  ++pagesWritten_;
  // The last page's size becomes the page tree's /MediaBox in EndDocument.
  lastPageWidth_ = PageWidth;
  lastPageHeight_ = PageHeight;
  TVezoExportFilter::EndPage();
}

// --- text

int TVezoPDFExport::FontNumber(const TVezoFontInfo& font) {
  // Only the bold and italic bits choose a font; underline and strike-out are drawn as lines.
  const quint8 style = font.Style & 3; // bold and italic
  // Consecutive lines in one font skip building the key and searching the list.
  if (lastFont_ >= 0 && style == lastFontStyle_ && font.Name == lastFontName_) return lastFont_;
  lastFontName_ = font.Name;
  lastFontStyle_ = style;
  lastFont_ = DocumentFont(font);
  return lastFont_;
}

int TVezoPDFExport::DocumentFont(const TVezoFontInfo& font) {
  QString key = QString(font.Name).remove(QLatin1Char(' '));
  if (font.Bold() || font.Italic()) key += QLatin1Char(',');
  if (font.Bold()) key += QLatin1String("Bold");
  if (font.Italic()) key += QLatin1String("Italic");
  // The position in fonts_ is the font's /F number in the resources.
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i].Key == key) return int(i);
  // Six capital letters telling the subsets apart: AAAAAA, AAAAAB, ...
  QByteArray tag(6, 'A');
  // Digits in base 26, written from the right: 0 fonts give AAAAAA and 27 give AAAABB.
  for (qsizetype n = qsizetype(fonts_.size()), at = 5; n > 0 && at >= 0; n /= 26, --at)
    tag[at] = char('A' + n % 26);
  fonts_.push_back({key, std::make_unique<TVezoPdfFont>(font, tag)});
  return int(fonts_.size()) - 1;
}

void TVezoPDFExport::WriteSymbolMark(const TVezoTextRec& line) {
  const QRectF cell(line.Left, line.Top, line.TextWidth, line.TextHeight);
  // The first character's code picks the symbol; an empty text gives 0.
  const QPainterPath path = rpSymbolPath(line.Text.isEmpty() ? 0 : quint8(line.Text[0].unicode()), cell);
  TContent out(pageContent_, &lastColor_);
  out << "q\r";
  out.Color(line.Font.Color) << " rg\r";
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    // Qt stores a cubic curve as one curve element followed by its two data elements, which
    // together give the three points of "c".
    if (e.isCurveTo() && i + 2 < path.elementCount()) {
      const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
      out.Point(ToPoints(e.x), FlipY(e.y)) << ' ';
      out.Point(ToPoints(c2.x), FlipY(c2.y)) << ' ';
      out.Point(ToPoints(end.x), FlipY(end.y)) << " c\r";
      i += 2;
      continue;
    }
    out.Point(ToPoints(e.x), FlipY(e.y)) << (e.isMoveTo() ? " m\r" : " l\r");
  }
  // The even-odd fill operator for odd-even paths, the nonzero-winding one otherwise.
  out << (path.fillRule() == Qt::OddEvenFill ? "f*\rQ" : "f\rQ") << kPdfLineEnd;
}

void TVezoPDFExport::WriteTextLine(const TVezoTextRec& line) {
  if (line.Symbol) {
    WriteSymbolMark(line);
    return;
  }
  const double x = ToPoints(line.Left), yt = FlipY(line.Top);
  const double hp = line.TextHeight / double(ScreenPixelsPerInch()) * 72;
  const int number = FontNumber(line.Font);
  TVezoPdfFont& font = *fonts_[size_t(number)].Font;
  double width = 0;
  // Fills codes_ with the bytes to show and width with their advance in thousandths of the font
  // size, as the division by 1000 below uses it.
  font.Encode(line.Text, codes_, width);
  TContent out(pageContent_, &lastColor_);
  const bool clipped = !line.Clip.isEmpty();
  // Clipping runs inside q ... Q, which restores colour, font and spacing, so textState_ must
  // return to this copy afterwards.
  const TTextState kept = textState_;
  if (clipped) {
    out << "q\r";
    out.Rectangle(ToPoints(line.Clip.left()), FlipY(line.Clip.bottom()), ToPoints(line.Clip.width()),
                  ToPoints(line.Clip.height()))
        << " re W n\r";
  }
  out << "BT\r";
  // Colour, font and spacing only where they differ from what the page has set.
  if (!textState_.ColorSet || textState_.Color != line.Font.Color) {
    out.Color(line.Font.Color) << " rg\r";
    textState_.ColorSet = true;
    textState_.Color = line.Font.Color;
  }
  if (textState_.Font != number || textState_.Size != line.Font.Size) {
    out << "/F" << number << ' ' << line.Font.Size << " Tf\r";
    textState_.Font = number;
    textState_.Size = line.Font.Size;
  }
  if (!codes_.isEmpty()) {
    // Spacing that makes the text as wide as it was on the screen.
    const double tc = (ToPoints(line.TextWidth) - width * line.Font.Size / 1000.0) / TVezoPdfFont::GlyphCount(codes_);
    // Formats the spacing, compares it with the last one set, and takes it back when they are the
    // same.
    const qsizetype mark = out.Size();
    out << tc;
    if (out.Since(mark) == QByteArrayView(textState_.Spacing)) {
      out.TakeBack(mark);
    } else {
      textState_.Spacing = out.Since(mark).toByteArray();
      out << " Tc\r";
    }
  }
  out.Point(x, yt - hp + 3) << " Td (";
  out.Escaped(codes_) << ") Tj\rET";
  // Draws a stroke across the line's full width in the text colour, with the given width and
  // height.
  const auto rule = [&](int size, double y) {
    out << '\r';
    out.Color(line.Font.Color) << " RG\r" << double(size) << " w ";
    out.Point(x, y) << " m\r";
    out.Point(x + ToPoints(line.TextWidth), y) << " l\rS";
  };
  if (line.Font.Underline()) rule(font.UnderscoreSize, yt - (line.TextHeight + font.UnderscorePosition) + 2);
  if (line.Font.StrikeOut()) rule(font.StrikeoutSize, yt - (hp / 2 + font.StrikeoutPosition) + 2);
  if (clipped) {
    out << "\rQ";
    textState_ = kept; // the saved state comes back
  }
  out << kPdfLineEnd;
}

// --- the end of the document

void TVezoPDFExport::WriteStreamObject(int number, const QByteArray& entries, const QByteArray& data) {
  // The length is the packed size, known here, so it is written directly rather than as a separate
  // object.
  const QByteArrayView packed = Packed(data);
  WriteObject("<< " + entries + StreamFilter() + "/Length " + rpNum(packed.size()) + " >>", number, false);
  WriteStream(packed);
}

// Takes four object numbers per font; each Type0 number was already handed out in EndDocument,
// because the resources refer to it first. /Length1 is the font file's size before packing.
void TVezoPDFExport::WriteFonts() {
  for (const TDocumentFont& entry : fonts_) {
    const TVezoPdfFont& font = *entry.Font;
    const int descendant = NextObjectNumber(), descriptor = NextObjectNumber(), file = NextObjectNumber(),
              toUnicode = NextObjectNumber();
    WriteObject(font.Type0Dictionary(descendant, toUnicode, kPdfLineEnd), entry.Type0);
    WriteObject(font.CidFontDictionary(descriptor, kPdfLineEnd), descendant);
    WriteObject(font.DescriptorDictionary(file, kPdfLineEnd), descriptor);
    const QByteArray fontFile = font.FontFile();
    WriteStreamObject(file, "/Length1 " + rpNum(fontFile.size()), fontFile);
    WriteStreamObject(toUnicode, {}, font.ToUnicodeMap());
  }
}

void TVezoPDFExport::WriteInformation() {
  const QString title = Title.isEmpty() ? ReportTitle() : Title;
  // PdfDate already holds the D: prefix; only the subject is left out when empty.
  QByteArray info = "/Author " + InfoText(Author) + kPdfLineEnd + "/CreationDate (" + PdfDate(Now()) + ")" +
                    kPdfLineEnd + "/Keywords " + InfoText(Keywords) + kPdfLineEnd + "/Creator " + InfoText(Creator) +
                    kPdfLineEnd + "/Title " + InfoText(title);
  if (!Subject.isEmpty()) info += kPdfLineEnd + "/Subject " + InfoText(Subject);
  info += kPdfLineEnd + "/Producer " + InfoText(VezoTexts::kProducer);
  WriteObject(info, kInfo);
}

// Writes the page tree, then resources, procset, fonts and information, and finally the xref table
// and trailer.
void TVezoPDFExport::EndDocument() {
  // The pages written, which after a cancelled run are fewer than the prepared ones.
  WriteObject("/Type /Pages" + kPdfLineEnd + "/Count " + rpNum(pagesWritten_) + kPdfLineEnd + "/MediaBox [0 0 " +
                  FormatNumber(ToPoints(lastPageWidth_)) + ' ' + FormatNumber(ToPoints(lastPageHeight_)) + "]" +
                  kPdfLineEnd + "/Kids [" + kids_.trimmed() + "]" + kPdfLineEnd + "/Resources " + Ref(kResources),
              kPages);
  // A document without text still gets one font, so the font resources are never empty.
  if (fonts_.empty()) {
    TVezoFontInfo arial;
    arial.Name = QStringLiteral("Arial");
    FontNumber(arial);
  }
  QByteArray resources = "/Font <<" + kPdfLineEnd;
  for (size_t i = 0; i < fonts_.size(); ++i) {
    fonts_[i].Type0 = NextObjectNumber();
    resources += "/F" + rpNum(int(i)) + ' ' + Ref(fonts_[i].Type0) + kPdfLineEnd;
  }
  resources += ">>" + kPdfLineEnd + "/ProcSet " + Ref(kProcSet);
  if (!images_.isEmpty()) {
    resources += kPdfLineEnd + "/XObject <<";
    for (qsizetype i = 0; i < images_.size(); ++i)
      resources += kPdfLineEnd + "/Img" + rpNum(i) + ' ' + Ref(images_[i].Object);
    resources += " >>";
  }
  WriteObject(resources, kResources);
  WriteObject(QByteArray("[/PDF /Text") + (ExportImages ? " /ImageC" : "") + "]", kProcSet);
  WriteFonts();
  WriteInformation();
  const qint64 start = Stream->pos();
  // The first entry is the free object 0; each entry is 20 bytes with the two-byte line end, and
  // entries follow xref_'s iteration order.
  QByteArray table =
      "xref" + kPdfLineEnd + "0 " + rpNum(lastObject_ + 1) + kPdfLineEnd + "0000000000 65535 f" + kPdfLineEnd;
  for (auto it = xref_.begin(); it != xref_.end(); ++it)
    table += QByteArray::number(it.value()).rightJustified(10, '0') + " 00000 n" + kPdfLineEnd;
  // startxref gives the offset where the table begins.
  Write(table + "trailer" + kPdfLineEnd + "<<" + kPdfLineEnd + "/Root " + Ref(kCatalog) + kPdfLineEnd + "/Info " +
        Ref(kInfo) + kPdfLineEnd + "/Size " + rpNum(lastObject_ + 1) + kPdfLineEnd + ">>" + kPdfLineEnd + "startxref" +
        kPdfLineEnd + rpNum(start) + kPdfLineEnd + "%%EOF");
  // Frees the per-document data and the compression buffer, and clears the colour and font caches
  // so the next document formats everything anew.
  fonts_.clear();
  images_.clear();
  deflater_.reset();
  lastColor_ = {};
  lastFont_ = -1;
  TVezoExportFilter::EndDocument();
}
