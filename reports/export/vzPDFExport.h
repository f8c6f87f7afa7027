#pragma once
#include "reports/export/vzExportFilter.h"
#include <QtCore/QDateTime>
#include <functional>
#include <memory>
#include <vector>

enum TPDFCompressionMethod { cmFastest = 0, cmNormal = 1, cmMaxCompress = 2 };

class TVezoPdfFont;

// The PDF export: a PDF 1.3 document with a page per prepared page, text as
// text in the TrueType fonts the screen shows it in, each carried in the
// document as the subset of glyphs it uses (so that it looks the same on
// every machine), fills and frames as lines, check-box marks as outlines,
// and every other object as an image.
class TVezoPDFExport : public TVezoExportFilter {
  Q_OBJECT
public:
  explicit TVezoPDFExport(QObject* owner = nullptr);
  ~TVezoPDFExport() override;

  int OptionsDialog() override;
  void BeginDocument() override;
  void EndDocument() override;
  void BeginPage() override;
  void EndPage() override;
  void WriteTextLine(const TVezoTextRec& line) override;
  bool ClipsText() const override { return true; }

  // Only JPEG and BMP; another format leaves the option as it is.
  void SetExportImageFormat(TVezoImageFormat format) { SetImageFormatJpgOrBmp(format); }

  TPsRichTextEncodingType RichTextEncodingType = rtImage;
  // Content streams and pictures other than JPEG are packed with zlib at this level.
  TPDFCompressionMethod CompressionMethod = cmMaxCompress;
  bool UseCompression = true;
  TBeforeSaveGraphicEvent BeforeSaveGraphic;
  TAfterSaveGraphicEvent AfterSaveGraphic;
  // The creation time of the document; the clock by default.
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

  // 12.0000, -3.5000: four decimals and ".".
  static QByteArray FormatNumber(double value);
  // "1.0000 0.0000 0.0000" for red.
  static QByteArray FormatColor(TColor color);
  // The text as code page 1250 bytes with "\", "(" and ")" escaped.
  static QByteArray EscapeText(const QString& text);
  // The creation date as PDF writes it: "D:" date, time and the zone offset ("+01'00'").
  static QByteArray PdfDate(const QDateTime& time);

private:
  struct TDocumentFont;
  class TDeflater;
  class TContent;
  struct TPdfImage {
    int Object;
    int NameIndex;
  };

  int NextObjectNumber() { return ++lastObject_; }
  void Write(const QByteArray& bytes);
  void WriteObject(QByteArray text, int number, bool withEndobj = true);
  // A stream object's bytes and its end, after its dictionary.
  void WriteStream(QByteArrayView bytes);
  // The bytes of a stream as written (packed when compressing; valid until
  // the next call) and the filter its dictionary names.
  QByteArrayView Packed(const QByteArray& data);
  QByteArray StreamFilter() const;
  double ToPoints(double value) const;
  double FlipY(double value) const;
  // A barcode item's bars and gaps as filled rectangles.
  QByteArray BarRectangles(const TVezoDataRec& item) const;
  void WriteFrameLines(TContent& out, const TVezoDataRec& item) const;
  void WriteItem(TVezoDataRec& item);
  int ChooseImage(TVezoDataRec& item);
  // The number of the document's font for the item's font (its name, bold and italic).
  int FontNumber(const TVezoFontInfo& font);
  int DocumentFont(const TVezoFontInfo& font);
  // A check box's mark as the outline the preview fills.
  void WriteSymbolMark(const TVezoTextRec& line);
  // A stream object whose dictionary has `entries` besides its length and filter.
  void WriteStreamObject(int number, const QByteArray& entries, const QByteArray& data);
  void WriteFonts();
  void WriteInformation();

  struct TColorText {
    TColor Color = clNone;
    QByteArray Text;
  };
  // What the page's content has set for text so far: it lasts from line to
  // line (a list's lines mostly share it), except what a saved state set.
  struct TTextState {
    bool ColorSet = false;
    TColor Color = clNone;
    int Font = -1, Size = 0;
    QByteArray Spacing = "0.0000"; // the character spacing as written
  };
  std::unique_ptr<TDeflater> deflater_;
  TColorText lastColor_; // the colour last written and its numbers
  TTextState textState_;
  QByteArray codes_; // a line's glyph numbers, its room kept for the next line
  // The font the last line asked for: a page's lines mostly share one.
  QString lastFontName_;
  quint8 lastFontStyle_ = 0;
  int lastFont_ = -1;
  std::vector<TDocumentFont> fonts_;
  QList<TPdfImage> images_;
  QByteArray pageContent_, pageImages_;
  QList<std::pair<qint64, int>> pageImageOffsets_; // offset in pageImages_, object
  QMap<int, qint64> xref_;                         // object number, offset in the file
  int lastObject_ = 5;
  int pageObject_ = 0, contentsObject_ = 0, lengthObject_ = 0;
  QByteArray kids_;
  int pagesWritten_ = 0;
  double lastPageWidth_ = 0, lastPageHeight_ = 0;
};
