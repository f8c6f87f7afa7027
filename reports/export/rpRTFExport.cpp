/*
 * Writes the collected text lines of each page as RTF. BeginDocument writes the head with paper
 * and margins from the first report page. ObjectData stores the page's pictures, and EndPage
 * appends them and one paragraph or table row per collected line to a body kept in TrpSpilledBody.
 * EndDocument writes the font and colour tables, which are complete only then, and moves the body
 * after them. Fonts and colours are numbered in order of first use in Formatting. Horizontal
 * positions are converted to twips, stretched by ScaleX relative to 1.3 and counted from the left
 * margin; pictures go in as bitmaps wrapped in a metafile written as hex.
 */
#include "reports/export/rpRTFExport.h"
#include "core/CodePage1250.h"
#include "reports/engine/rpPictureView.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpView.h"
#include "reports/export/rpExportUtils.h"
#include "reports/export/rpTextExportForms.h"
#include "reports/export/vzExportFilter.h"
#include <QtCore/QIODevice>
#include <algorithm>

namespace {

// The engine lays pages out at kReportUnitsPerInch; RTF measures in twips.
constexpr double kTwipsPerUnit = 1440 / kReportUnitsPerInch;
// The print form's horizontal scale: positions stay where the page has them.
constexpr double kNaturalScaleX = 1.3;

// Writes the four bytes lowest first, as uppercase hex; for example, 0x12345678 gives "78563412".
QByteArray LE32(quint32 v) {
  QByteArray bytes;
  for (int i = 0; i < 4; ++i)
    bytes += char((v >> (8 * i)) & 0xFF);
  return bytes.toHex().toUpper();
}

// Keeps only the low 16 bits, lowest byte first; for example, 0x1234 gives "3412".
QByteArray LE16(quint32 v) {
  QByteArray bytes;
  bytes += char(v & 0xFF);
  bytes += char((v >> 8) & 0xFF);
  return bytes.toHex().toUpper();
}

} // namespace

QByteArray rpRtfText(const QString& text) {
  QByteArray out;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // Control characters below 0x80 other than tab pass through unchanged.
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += char(u);
    } else if (u == '\t') {
      out += "\\tab ";
    } else if (u < 0x80) {
      out += char(u);
    } else {
      const int byte = Cp1250::FromUnicode(u);
      // The hex is lower case and padded to two digits; a character with no code page 1250 byte is
      // written as the escaped byte of '?'.
      out += "\\'" + QByteArray::number(byte < 0 ? int('?') : byte, 16).rightJustified(2, '0');
    }
  }
  return out;
}

TrpRTFExport::TrpRTFExport(QObject* owner) : TrpTextExport(owner, false) {
  ScaleX = 1.3;
  ScaleY = 1;
  KillEmptyLines = true;
  PageBreaks = true;
  Register(rpLoadStr(55218) + QStringLiteral(" (*.rtf)"), QStringLiteral("*.rtf"));
}

int TrpRTFExport::OptionsDialog() {
  // Returns 1 without showing the form when ShowDialog is off.
  if (!ShowDialog) return 1;
  TrpRTFExportForm form(*this);
  return form.Execute();
}

// With the default ScaleX of 1.3 the stretch factor is 1, so only the unit conversion applies; a
// ScaleX of 2.6 would double every horizontal position.
int TrpRTFExport::Twips(double x) const { return rpRoundEven(x * kTwipsPerUnit * ScaleX / kNaturalScaleX); }

int TrpRTFExport::UnscaledTwips(double y) { return rpRoundEven(y * kTwipsPerUnit); }

// A position left of the margin is clamped to 0, so it sits at the margin.
int TrpRTFExport::FromMargin(double x) const { return std::max(0, Twips(x) - leftMargin_); }

QByteArray TrpRTFExport::PaperAndMargins() {
  const TrpReport& report = rpActiveReport();
  leftMargin_ = topMargin_ = kDefaultMargin;
  // With no pages the head has no paper size, and the margins stay at the 600-twip default.
  if (report.EMFPages.Count() == 0) return "\\margl600\\margr600\\margt600\\margb600";
  // The first page's paper and margins, so that each page's lines fit its width and height as in the preview.
  const TrpEMFPage& page = report.EMFPages.GetPage(0);
  // A zero or negative margin falls back to the 600-twip default.
  const auto margin = [](int units) { return units > 0 ? UnscaledTwips(units) : kDefaultMargin; };
  leftMargin_ = margin(page.LeftMargin);
  topMargin_ = margin(page.TopMargin);
  // Inches times 1440 gives twips.
  const QSizeF paper = vzPaperInches(page) * 1440;
  return "\\paperw" + rpNum(rpRoundEven(paper.width())) + "\\paperh" + rpNum(rpRoundEven(paper.height())) +
         (page.Orientation == 1 ? "\\landscape" : "") + "\\margl" + rpNum(leftMargin_) + "\\margr" +
         rpNum(margin(page.RightMargin)) + "\\margt" + rpNum(margin(page.TopMargin)) + "\\margb" +
         rpNum(margin(page.BottomMargin));
}

void TrpRTFExport::BeginDocument() {
  // State is reset for each document, so a reused filter starts with empty font, colour and
  // picture tables.
  pageWritten_ = false;
  fonts_.clear();
  colors_.clear();
  pictures_.clear();
  body_.Clear();
  // The code page is declared, so readers decode the text's \'hh bytes as 1250.
  Stream->write("{\\rtf1\\ansi\\ansicpg1250\r\n" + PaperAndMargins() + "\r\n");
}

void TrpRTFExport::ObjectData(int x, int y, TrpView* object) {
  auto* picture = dynamic_cast<TrpPictureView*>(object);
  if (!ExportBitmaps || !picture || picture->Picture.IsEmpty()) return;
  // Every kind of graphic is turned into a bitmap first: the picture is written as one.
  const QImage image = rpGraphicAsImage(*picture);
  // Where and as large as the page draws it: stretched into the box or at its own size.
  const QRect area = picture->GraphicArea().translated(x - picture->Left, y - picture->Top);
  if (!image.isNull()) pictures_.append({area.left(), area.top(), area.width(), area.height(), image});
}

// The 14-byte file header is removed and the remaining bitmap bytes follow the wrapper as hex, 64
// bytes (128 hex characters) per line, with CR LF only after full lines; for example, 150 bytes
// give two full lines and a 22-byte tail without a line end.
QByteArray TrpRTFExport::MetafileHex(const QByteArray& bmp, int width, int height) {
  QByteArray hex = MetafileWrapperHex(quint32(bmp.size()), width, height);
  const QByteArray dib = bmp.mid(14);
  for (qsizetype at = 0; at < dib.size(); at += 64) {
    const QByteArray chunk = dib.mid(at, 64);
    hex += chunk.toHex().toUpper();
    if (chunk.size() == 64) hex += "\r\n";
  }
  return hex;
}

QByteArray TrpRTFExport::MetafileWrapperHex(quint32 size, int width, int height) {
  // g comes from the bitmap file size and is used in two size fields; for example, size 1000 gives
  // g = 507 and 543 in the header.
  const quint32 g = size / 2 + 7;
  QByteArray hex = "010009000003" + LE32(g + 36) + "0000" + LE32(g) + "0000";
  hex += "050000000b0200000000";
  // Height comes before width, each as 16 bits lowest byte first.
  hex += "050000000c02" + LE16(quint32(height)) + LE16(quint32(width));
  hex += "05000000090200000000";
  hex += "050000000102ffffff00";
  hex += "0400000007010300";
  // The stretch record repeats g and writes the height and width twice.
  hex += LE32(g) + "430f2000cc000000" + LE16(quint32(height)) + LE16(quint32(width)) + "00000000" +
         LE16(quint32(height)) + LE16(quint32(width)) + "00000000\r\n";
  return hex;
}

void TrpRTFExport::WritePicture(const TStoredPicture& picture) {
  // vzBitmapFile returns the whole bitmap file, header included; MetafileHex removes the header
  // itself.
  const QByteArray bmp = vzBitmapFile(picture.Image);
  // The metafile's own size in hundredths of a millimetre is the size it is shown at.
  const auto hundredths = [](double twips) { return rpNum(rpRoundEven(twips * 2540 / 1440)); };
  // Only the width goes through the ScaleX stretch; heights, like all vertical positions here, are
  // converted unscaled.
  const int width = Twips(picture.Width), height = UnscaledTwips(picture.Height);
  // The frame's position is counted from the left and top margins, and each is clamped at 0.
  body_ += "\\pard\\phmrg\\posx" + rpNum(FromMargin(picture.X)) + "\\posy" +
           rpNum(std::max(0, UnscaledTwips(picture.Y) - topMargin_)) + "\\absh" + rpNum(height) + "\\absw" +
           rpNum(width) + "{\\pict\\wmetafile8\\picw" + hundredths(width) + "\\pich" + hundredths(height) +
           " \\picbmp\\picbpp4\r\n";
  body_ += MetafileHex(bmp, picture.Image.width(), picture.Image.height());
  // Appends the metafile's end record and closes the picture group.
  body_ += "030000000000}\\par\r\n";
}

QByteArray TrpRTFExport::Formatting(const TrpExportTextLine& record, const TrpExportTextLine* previous) {
  quint32 color = record.FontColor;
  // White text is written as colour 0, so it shares one table entry with black.
  if (color == 0xFFFFFF) color = 0;
  // A font's number is its place in fonts_, which is also its \f number in the font table.
  qsizetype font = fonts_.indexOf(record.FontName);
  if (font < 0) {
    fonts_.append(record.FontName);
    font = fonts_.size() - 1;
  }
  // Colours are kept as decimal strings; EndDocument parses them back into numbers.
  const QString colorText = QString::number(color);
  qsizetype colorIndex = colors_.indexOf(colorText);
  if (colorIndex < 0) {
    colors_.append(colorText);
    colorIndex = colors_.size() - 1;
  }
  QByteArray out;
  // Without a previous record (the start of a row or a table cell), every attribute is written.
  const bool all = !previous;
  if (all || previous->FontName != record.FontName) out += "\\f" + rpNum(font);
  // RTF sizes are in half points: size 10 is written as \fs20.
  if (all || previous->FontSize != record.FontSize) out += "\\fs" + rpNum(qint64(record.FontSize) * 2);
  if (all || previous->FontStyle != record.FontStyle) {
    const int style = record.FontStyle & 7;
    // Bits 1, 2 and 4 switch italic, bold and underline; for example, going from style 3 to style
    // 2 gives ended 1, which writes "\i0\b".
    const int ended = previous ? previous->FontStyle & 7 & ~style : 0;
    // A style that ends within the row is switched off, so it does not run on.
    if (ended & 1) out += "\\i0";
    if (ended & 2) out += "\\b0";
    if (ended & 4) out += "\\ul0";
    if (style & 1) out += "\\i";
    if (style & 2) out += "\\b";
    if (style & 4) out += "\\ul";
  }
  quint32 previousColor = previous ? previous->FontColor : 0;
  if (previousColor == 0xFFFFFF) previousColor = 0;
  // The colour table begins with an empty entry, so colour index 0 is written as \cf1.
  if (all || previousColor != color) out += "\\cf" + rpNum(colorIndex + 1);
  return out;
}

void TrpRTFExport::WriteParagraphRow(const QList<TrpExportTextLine>& chain) {
  QByteArray head = "\\pard";
  QByteArray text;
  const TrpExportTextLine* previous = nullptr;
  for (const TrpExportTextLine& record : chain) {
    const int stop = FromMargin(record.X);
    // A text at the margin starts the paragraph: a tab there would jump on to the next stop.
    if (stop > 0 || previous) {
      // Alignment 1 in the low three bits gives a right-aligned tab stop.
      if ((record.Alignment & 7) == 1) head += "\\tqr";
      head += "\\tx" + rpNum(stop);
      text += "\\tab";
    }
    text += Formatting(record, previous) + " " + rpRtfText(record.Text);
    previous = &record;
  }
  // The braces keep the row's formatting from carrying over into the next paragraph.
  body_ += head + "{" + text + "\\par}\r\n";
}

void TrpRTFExport::WriteTableRow(const QList<TrpExportTextLine>& chain) {
  // The boundary of cell i-1 is the X position of text i, and the last cell ends at the right edge
  // of the last text; for example, texts at X 100, 300 and 500 give boundaries at 300, 500 and
  // that right edge, with the row starting at 100.
  QByteArray head = "\\trowd \\trgaph108";
  QByteArray text;
  for (qsizetype i = 0; i < chain.size(); ++i) {
    if (i > 0) head += "\\cellx" + rpNum(FromMargin(chain[i].X));
    // Each cell is its own group, so it gets its full formatting rather than the differences from
    // the previous cell.
    text += "{" + Formatting(chain[i], nullptr) + " " + rpRtfText(chain[i].Text) + "}\\cell ";
  }
  head +=
      "\\cellx" + rpNum(FromMargin(chain.last().DrawRect.right())) + " \\trleft" + rpNum(FromMargin(chain.first().X));
  body_ += head + " \\pard \\intbl " + text + "\\pard \\intbl \\row\r\n";
}

void TrpRTFExport::EndPage() {
  // \page goes before every page except the first.
  if (pageWritten_ && PageBreaks) body_ += "\\page\r\n";
  if (ExportBitmaps)
    for (const TStoredPicture& picture : pictures_)
      WritePicture(picture);
  // Lines after the last one in use are not written at all; empty lines up to it are written only
  // when KillEmptyLines is off.
  const int last = LastUsedLine();
  for (int i = 0; i <= last; ++i) {
    const QList<TrpExportTextLine>& chain = CollectedLines[i];
    if (chain.isEmpty()) {
      if (!KillEmptyLines) body_ += "{\\pard \\par}\r\n";
    } else if (ConvertToTable) {
      WriteTableRow(chain);
    } else {
      WriteParagraphRow(chain);
    }
  }
  // Ends table mode, so later paragraphs are not taken as table cells.
  if (ConvertToTable) body_ += "\\pard\r\n";
  pageWritten_ = true;
  // Pictures belong to one page and are cleared once it is written.
  pictures_.clear();
}

void TrpRTFExport::WriteTable(const QByteArray& start, const QList<QByteArray>& entries) {
  QByteArray line = start;
  for (const QByteArray& entry : entries) {
    // Long tables are wrapped between entries, never inside one.
    if (line.size() + entry.size() > 254) {
      Stream->write(line + "\r\n");
      line.clear();
    }
    line += entry;
  }
  Stream->write(line + "}\r\n");
}

void TrpRTFExport::EndDocument() {
  // Closes the document group opened in the head.
  body_ += "\\par}";
  QList<QByteArray> fontEntries;
  for (qsizetype i = 0; i < fonts_.size(); ++i)
    fontEntries.append("{\\f" + rpNum(i) + " " + rpRtfText(fonts_[i]) + ";}");
  WriteTable("{\\fonttbl", fontEntries);
  QList<QByteArray> colorEntries;
  for (const QString& text : colors_) {
    // The colour is read as 0xBBGGRR, with red in the low byte; for example, 0x0000FF gives red
    // 255, green 0 and blue 0.
    const quint32 c = text.toUInt();
    colorEntries.append("\\red" + rpNum(c & 0xFF) + "\\green" + rpNum((c >> 8) & 0xFF) + "\\blue" +
                        rpNum((c >> 16) & 0xFF) + ";");
  }
  WriteTable("{\\colortbl;", colorEntries);
  // The body is written after the tables, which is where RTF needs it.
  body_.MoveTo(*Stream);
}
