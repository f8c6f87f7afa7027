/*
 * Builds a single-sheet spreadsheet package and writes it as a zip. Callers fill the sheet from
 * top to bottom: merges, styles and borders are kept in memory per row until a call reaches a
 * later row, and Reach then writes those rows' looks to a scratch file. Merges and picture bytes
 * go to their own scratch files, cell texts come from texts_, and row heights and column widths
 * are kept in memory. Save writes the fixed package parts, then streams the sheet in pieces of
 * about 64 KiB. While doing so it collects each distinct cell format, and only after the sheet
 * does it write the styles part listing those formats, followed by the picture parts.
 */
#include "reports/export/rpWorkbook.h"
#include "core/Exception.h"
#include "platform/base/DurableFile.h"
#include "platform/base/ExportFiles.h"
#include "reports/export/rpCellValue.h"
#include "reports/export/rpExcel.h"
#include "reports/export/rpScratchFile.h"
#include "reports/export/rpXMLExcelExport.h"
#include "reports/export/rpZipWriter.h"
#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtGui/QImage>
#include <algorithm>
#include <limits>

namespace {

const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const QByteArray kPackageRel = "http://schemas.openxmlformats.org/package/2006/relationships";
const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

QByteArray Xml(const QString& text) {
  // The line breaks that rpXmlText writes as character references are turned back into literal
  // newlines before UTF-8 encoding.
  return rpXmlText(text).replace(QStringLiteral("&#10;"), QStringLiteral("\n")).toUtf8();
}

QByteArray XmlNumber(double value) { return QByteArray::number(value, 'g', 12); }

// Swaps the low and high bytes of the colour and prefixes an opaque alpha, so 0x0000FF becomes
// "FFFF0000" and 0x123456 becomes "FF563412".
QByteArray Argb(TColor color) {
  const quint32 c = quint32(color);
  const quint32 rgb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  return "FF" + QByteArray::number(rgb, 16).toUpper().rightJustified(6, '0');
}

// Only these codes are mapped; any other value, including 0, gives "left".
QByteArray HorizontalAlignmentName(int value) {
  switch (value) {
  case -4152:
    return "right";
  case -4108:
    return "center";
  case -4130:
    return "justify";
  default:
    return "left";
  }
}

// Any value not listed gives "top".
QByteArray VerticalAlignmentName(int value) {
  switch (value) {
  case -4108:
    return "center";
  case -4107:
    return "bottom";
  default:
    return "top";
  }
}

// Picture sizes in points are multiplied by this, so a 72-point width becomes 914400.
constexpr qint64 kEmuPerPoint = 12700;
constexpr qint64 kPiece = qint64(1) << 16; // of the sheet's XML handed to the zip at a time

// Gives a range reference such as "A1:C3" from the rectangle's corners.
QByteArray CellRange(const QRect& r) {
  return (TRpExcel::CellName(r.left(), r.top()) + QLatin1Char(':') + TRpExcel::CellName(r.right(), r.bottom()))
      .toLatin1();
}

} // namespace

TRpWorkbook::TRpWorkbook()
    : looks_(std::make_unique<TrpScratchFile>()), merges_(std::make_unique<TrpScratchFile>()),
      media_(std::make_unique<TrpScratchFile>()) {}

TRpWorkbook::~TRpWorkbook() = default;

// Rows are final once a call reaches a later row. Each open row before row is written as row, cell
// count, then column, style and borders for every cell, all as qint32, and removed from open_.
// WriteRows reads this layout back in the same order. Asking for a row above firstOpenRow_ throws,
// so all calls must come in non-decreasing top-row order.
void TRpWorkbook::Reach(int row) {
  if (row < firstOpenRow_) throw Exception(QStringLiteral("Bunky zošita sa vypĺňajú len zhora nadol."));
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  for (auto it = open_.begin(); it != open_.end() && it->first < row; it = open_.erase(it)) {
    out << qint32(it->first) << qint32(it->second.size());
    for (const auto& [column, look] : it->second)
      out << qint32(column) << qint32(look.Style) << qint32(look.Borders);
    lastFinalRow_ = it->first;
  }
  // One append per call, and none when no row became final.
  if (!bytes.isEmpty()) looks_->Append(bytes);
  firstOpenRow_ = row;
}

// Only the row count is kept in memory; the XML of each merge is appended to the scratch file and
// streamed out by WriteSheet.
void TRpWorkbook::Merge(const QRect& range) {
  Reach(range.top());
  merges_->Append("<mergeCell ref=\"" + CellRange(range) + "\"/>");
  ++mergeCount_;
}

// Style names are given indexes in order of first use, so the first name gets 0, a repeated name
// reuses its index, and a new name gets the next index. Every cell of the range stores that index.
void TRpWorkbook::SetRangeStyle(const QRect& range, const QString& name) {
  Reach(range.top());
  qsizetype style = lookStyles_.indexOf(name);
  if (style < 0) {
    lookStyles_.append(name);
    style = lookStyles_.size() - 1;
  }
  for (int row = range.top(); row <= range.bottom(); ++row)
    for (int column = range.left(); column <= range.right(); ++column)
      Look(column, row).Style = int(style);
}

// Only the cells on the edge of the range get a flag: 4 on the left column, 1 on the right, 8 on
// the top row and 2 on the bottom. Flags are OR-ed, so borders from separate calls add up.
void TRpWorkbook::AddBorders(const QRect& range, int frameTyp) {
  Reach(range.top());
  for (int row = range.top(); row <= range.bottom(); ++row) {
    if (frameTyp & 4) Look(range.left(), row).Borders |= 4;
    if (frameTyp & 1) Look(range.right(), row).Borders |= 1;
  }
  for (int column = range.left(); column <= range.right(); ++column) {
    if (frameTyp & 8) Look(column, range.top()).Borders |= 8;
    if (frameTyp & 2) Look(column, range.bottom()).Borders |= 2;
  }
}

// Rows count from 1, and a row below 1 is ignored. The list grows with -1, meaning "no height
// set"; for example, setting row 5 on a list of 2 fills slots 2 and 3 with -1.
void TRpWorkbook::SetRowHeight(int row, double height) {
  if (row < 1) return;
  if (rowHeights_.size() < row) rowHeights_.resize(row, -1);
  rowHeights_[row - 1] = height;
}

void TRpWorkbook::AddPicture(int column, int row, const QImage& image, double width, double height) {
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
    throw Exception(QStringLiteral("Obrázok sa nedá uložiť do zošita."));
  // The offset is taken before the append, so At and Size locate exactly this PNG inside the media
  // scratch file.
  pictures_.append({column, row, width, height, media_->Size(), png.size()});
  media_->Append(png);
}

void TRpWorkbook::WriteSheet(TrpZipWriter& zip, QList<QByteArray>& cellFormats) {
  // The whole sheet is built in out and handed to the zip in parts; WriteRows flushes out whenever
  // it reaches kPiece bytes.
  QByteArray out = kHead + "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\">";
  out += "<sheetViews><sheetView workbookViewId=\"0\"><selection activeCell=\"A1\" "
         "sqref=\"A1\"/></sheetView></sheetViews>";
  out += "<sheetFormatPr defaultRowHeight=\"12.75\"/>";
  if (!columnWidths_.isEmpty()) {
    out += "<cols>";
    for (auto it = columnWidths_.begin(); it != columnWidths_.end(); ++it)
      out += "<col min=\"" + XmlNumber(it.key()) + "\" max=\"" + XmlNumber(it.key()) + "\" width=\"" +
             XmlNumber(it.value()) + "\" customWidth=\"1\"/>";
    out += "</cols>";
  }
  out += "<sheetData>";
  WriteRows(zip, out, cellFormats);
  out += "</sheetData>";
  if (mergeCount_ > 0) {
    // Everything built so far is written first, because the merge records are copied straight from
    // their scratch file in pieces of up to kPiece bytes.
    zip.Write(out + "<mergeCells count=\"" + XmlNumber(mergeCount_) + "\">");
    out.clear();
    for (qint64 at = 0; at < merges_->Size(); at += kPiece)
      zip.Write(merges_->Read(at, std::min(kPiece, merges_->Size() - at)));
    out += "</mergeCells>";
  }
  // Each margin is divided by 72, so 36 becomes 0.5.
  out += "<pageMargins left=\"" + XmlNumber(LeftMargin / 72) + "\" right=\"" + XmlNumber(RightMargin / 72) +
         "\" top=\"" + XmlNumber(TopMargin / 72) + "\" bottom=\"" + XmlNumber(BottomMargin / 72) +
         "\" header=\"0.3\" footer=\"0.3\"/>";
  out += "<pageSetup";
  // A size of 0 or less omits the attribute.
  if (PaperSize > 0) out += " paperSize=\"" + XmlNumber(PaperSize) + '"';
  out += QByteArray(" orientation=\"") + (Landscape ? "landscape" : "portrait") + "\"/>";
  // The id matches the one relationship that WritePictures writes for the sheet.
  if (!pictures_.isEmpty()) out += "<drawing r:id=\"rId1\"/>";
  zip.Write(out + "</worksheet>");
}

void TRpWorkbook::WriteRows(TrpZipWriter& zip, QByteArray& out, QList<QByteArray>& cellFormats) {
  // Reaching the largest int makes every open row final, so all looks are in the scratch file
  // before it is read back.
  Reach(std::numeric_limits<int>::max()); // every row is final now
  texts_.Rewind();
  QDataStream looks(&looks_->File());
  if (!looks_->File().seek(0)) TrpScratchFile::Fail();
  // The next final row in the scratch file; 0 after the last.
  qint32 looksRow = 0;
  const auto readLooksRow = [&] {
    looksRow = 0;
    if (!looks.atEnd()) looks >> looksRow;
  };
  readLooksRow();
  QHash<QByteArray, int> formatIndex;
  // The sheet runs to the furthest row that has a text, a final look or a set height.
  const int lastRow = std::max({texts_.RowCount(), lastFinalRow_, int(rowHeights_.size())});
  for (int row = 1; row <= lastRow; ++row) {
    // Every cell that has something: a text, a style or borders.
    TRowLooks cells;
    // The scratch rows are in increasing order, so at most one record matches each row and is
    // consumed once.
    if (looksRow == row) {
      qint32 count = 0;
      looks >> count;
      for (qint32 i = 0; i < count; ++i) {
        qint32 column = 0, style = 0, borders = 0;
        looks >> column >> style >> borders;
        cells[column] = {style, borders};
      }
      readLooksRow();
    }
    // texts_ is read one row at a time in order, so NextRow is called once for each row up to its
    // count and never again.
    const QStringList texts = row <= texts_.RowCount() ? texts_.NextRow() : QStringList();
    for (qsizetype c = 0; c < texts.size(); ++c)
      if (!texts[c].isEmpty()) cells.try_emplace(int(c) + 1);
    // Checked once per row so that a truncated or unreadable scratch file stops the export.
    if (looks.status() != QDataStream::Ok) TrpScratchFile::Fail();
    const double height = RowHeight(row);
    // A row is left out when it has no cells and no set height.
    if (cells.empty() && rowHeights_.value(row - 1, -1) < 0) continue;
    out += "<row r=\"" + XmlNumber(row) + "\"";
    if (rowHeights_.value(row - 1, -1) >= 0) out += " ht=\"" + XmlNumber(height) + "\" customHeight=\"1\"";
    out += ">";
    for (const auto& [column, look] : cells) {
      const QString text = texts.value(column - 1);
      // As a spreadsheet takes typed texts: numbers and dates become values shown as the report showed them.
      const TrpCellValue value = TrpCellValue::Of(text);
      // The key is the style name, the border flags and the number format, for example
      // "Title|12|0.00". The same key always gets the same cellFormats entry.
      const QByteArray format = (look.Style >= 0 ? lookStyles_.at(look.Style).toUtf8() : QByteArray()) + '|' +
                                QByteArray::number(look.Borders) + '|' + value.Format.toUtf8();
      auto known = formatIndex.constFind(format);
      if (known == formatIndex.constEnd()) {
        cellFormats.append(format);
        known = formatIndex.insert(format, int(cellFormats.size()) - 1);
      }
      // The style index is one higher than the position in cellFormats because StylesXml puts a
      // default entry at position 0 of cellXfs.
      out += "<c r=\"" + TRpExcel::CellName(column, row).toLatin1() + "\" s=\"" + XmlNumber(*known + 1) + "\"";
      if (text.isEmpty())
        out += "/>";
      else if (value.Kind != TrpCellValue::Text)
        out += "><v>" + value.ValueText().toLatin1() + "</v></c>";
      else
        out += " t=\"inlineStr\"><is><t xml:space=\"preserve\">" + Xml(text) + "</t></is></c>";
    }
    out += "</row>";
    if (out.size() >= kPiece) {
      zip.Write(out);
      out.clear();
    }
  }
}

// Each list starts with the default entries that the indexes 0 (and fill 1) refer to. indexOf adds
// an entry only when no identical XML is present and returns its position as text, so equal fonts,
// fills and borders are shared. cellXfs has one entry per cellFormats item, in the same order,
// after its default.
QByteArray TRpWorkbook::StylesXml(const QList<QByteArray>& cellFormats) const {
  QList<QByteArray> fonts{"<font><sz val=\"10\"/><name val=\"Arial\"/></font>"};
  QList<QByteArray> fills{"<fill><patternFill patternType=\"none\"/></fill>",
                          "<fill><patternFill patternType=\"gray125\"/></fill>"};
  QList<QByteArray> borders{"<border><left/><right/><top/><bottom/><diagonal/></border>"};
  QList<QByteArray> styleXfs{"<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"};
  QByteArray cellStyles = "<cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>";
  QMap<QString, int> styleXfOf;
  const auto indexOf = [](QList<QByteArray>& list, const QByteArray& item) {
    qsizetype at = list.indexOf(item);
    if (at < 0) {
      list.append(item);
      at = list.size() - 1;
    }
    return XmlNumber(at);
  };
  // Fills the font, fill and alignment parts for a style; a style without interior colour keeps
  // fill 0, and wrapping follows the workbook-wide WrapText.
  const auto styleParts = [&](const TRpCellStyle& s, QByteArray& fontId, QByteArray& fillId, QByteArray& alignment) {
    QByteArray font = "<font>";
    if (s.Bold) font += "<b/>";
    if (s.Italic) font += "<i/>";
    if (s.Underline) font += "<u/>";
    font += "<sz val=\"" + XmlNumber(s.FontSize) + "\"/><color rgb=\"" + Argb(s.FontColor) + "\"/><name val=\"" +
            Xml(s.FontName) + "\"/></font>";
    fontId = indexOf(fonts, font);
    fillId = s.InteriorColor == clNone
                 ? QByteArray("0")
                 : indexOf(fills, "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" + Argb(s.InteriorColor) +
                                      "\"/><bgColor indexed=\"64\"/></patternFill></fill>");
    alignment = "<alignment horizontal=\"" + HorizontalAlignmentName(s.HorizontalAlignment) + "\" vertical=\"" +
                VerticalAlignmentName(s.VerticalAlignment) + "\"" + (WrapText ? " wrapText=\"1\"" : "") + "/>";
  };
  for (auto it = styles_.begin(); it != styles_.end(); ++it) {
    QByteArray fontId, fillId, alignment;
    styleParts(it.value(), fontId, fillId, alignment);
    styleXfs.append("<xf numFmtId=\"0\" fontId=\"" + fontId + "\" fillId=\"" + fillId +
                    "\" borderId=\"0\" applyFont=\"1\" applyFill=\"1\" applyAlignment=\"1\">" + alignment + "</xf>");
    // Records each style's position in cellStyleXfs, so cell entries can name their parent; a name
    // not found here gets 0.
    styleXfOf.insert(it.key(), int(styleXfs.size()) - 1);
    cellStyles += "<cellStyle name=\"" + Xml(it.key()) + "\" xfId=\"" + XmlNumber(styleXfs.size() - 1) + "\"/>";
  }
  QList<QByteArray> cellXfs{"<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"};
  // Number formats of our own are numbered from 164 on; the ones below are the spreadsheet's own.
  QList<QByteArray> numberFormats;
  for (const QByteArray& format : cellFormats) {
    const QList<QByteArray> parts = format.split('|');
    const QString name = QString::fromUtf8(parts[0]);
    const int flags = parts[1].toInt();
    QByteArray numberFormatId = "0";
    // Number formats are numbered in order of first use: the first distinct one gets 164 and the
    // next 165. An empty format keeps id 0.
    if (!parts[2].isEmpty()) numberFormatId = XmlNumber(164 + indexOf(numberFormats, parts[2]).toInt());
    QByteArray border = "<border>";
    // These are the same flag bits that AddBorders sets: 4 left, 1 right, 8 top and 2 bottom.
    border += flags & 4 ? "<left style=\"thin\"><color auto=\"1\"/></left>" : "<left/>";
    border += flags & 1 ? "<right style=\"thin\"><color auto=\"1\"/></right>" : "<right/>";
    border += flags & 8 ? "<top style=\"thin\"><color auto=\"1\"/></top>" : "<top/>";
    border += flags & 2 ? "<bottom style=\"thin\"><color auto=\"1\"/></bottom>" : "<bottom/>";
    border += "<diagonal/></border>";
    const QByteArray borderId = indexOf(borders, border);
    // When the cell has no known style, it gets the default font and fill and only the wrap
    // setting.
    QByteArray fontId = "0", fillId = "0", alignment = WrapText ? "<alignment wrapText=\"1\"/>" : "";
    if (styles_.contains(name)) styleParts(styles_.value(name), fontId, fillId, alignment);
    cellXfs.append(
        "<xf numFmtId=\"" + numberFormatId + "\" fontId=\"" + fontId + "\" fillId=\"" + fillId + "\" borderId=\"" +
        borderId + "\" xfId=\"" + XmlNumber(styleXfOf.value(name, 0)) +
        "\" applyNumberFormat=\"1\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\">" +
        alignment + "</xf>");
  }
  QByteArray numberFormatsBlock;
  for (qsizetype i = 0; i < numberFormats.size(); ++i)
    numberFormatsBlock += "<numFmt numFmtId=\"" + XmlNumber(164 + i) + "\" formatCode=\"" +
                          Xml(QString::fromUtf8(numberFormats[i])) + "\"/>";
  // The block is written only when at least one number format was used.
  if (!numberFormats.isEmpty())
    numberFormatsBlock =
        "<numFmts count=\"" + XmlNumber(numberFormats.size()) + "\">" + numberFormatsBlock + "</numFmts>";
  const auto block = [](const char* tag, const QList<QByteArray>& items) -> QByteArray {
    return "<" + QByteArray(tag) + " count=\"" + XmlNumber(items.size()) + "\">" + items.join() + "</" +
           QByteArray(tag) + ">";
  };
  // The count is one higher than the number of styles because of the "Normal" style.
  return kHead + "<styleSheet xmlns=\"" + kMain + "\">" + numberFormatsBlock + block("fonts", fonts) +
         block("fills", fills) + block("borders", borders) + block("cellStyleXfs", styleXfs) +
         block("cellXfs", cellXfs) + "<cellStyles count=\"" + XmlNumber(styles_.size() + 1) + "\">" + cellStyles +
         "</cellStyles></styleSheet>";
}

// Each picture i gets drawing id i + 2, name i + 1 and relationship rId(i + 1), and that
// relationship targets image(i + 1).png, so the three numberings must stay in step.
void TRpWorkbook::WritePictures(TrpZipWriter& zip) {
  zip.Add(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"),
          kHead + "<Relationships xmlns=\"" + kPackageRel + "\"><Relationship Id=\"rId1\" Type=\"" + kRel +
              "/drawing\" Target=\"../drawings/drawing1.xml\"/></Relationships>");
  zip.Begin(QStringLiteral("xl/drawings/drawing1.xml"));
  QByteArray out = kHead +
                   "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
                   "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"" +
                   kRel + "\">";
  for (qsizetype i = 0; i < pictures_.size(); ++i) {
    const TPicture& p = pictures_[i];
    // The size is given in points and converted to drawing units; it is used both for the anchor
    // extent and for the picture's own transform.
    const QByteArray cx = XmlNumber(qint64(p.Width * kEmuPerPoint)), cy = XmlNumber(qint64(p.Height * kEmuPerPoint));
    // Rows and columns here count from 0, while the stored positions count from 1.
    out += "<xdr:oneCellAnchor><xdr:from><xdr:col>" + XmlNumber(p.Column - 1) +
           "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + XmlNumber(p.Row - 1) +
           "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=\"" + cx + "\" cy=\"" + cy +
           "\"/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + XmlNumber(i + 2) + "\" name=\"Picture " + XmlNumber(i + 1) +
           "\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"rId" + XmlNumber(i + 1) +
           "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
           "cx=\"" +
           cx + "\" cy=\"" + cy +
           "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>"
           "<xdr:clientData/></xdr:oneCellAnchor>";
    if (out.size() >= kPiece) {
      zip.Write(out);
      out.clear();
    }
  }
  zip.Write(out + "</xdr:wsDr>");
  zip.End();

  zip.Begin(QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"));
  out = kHead + "<Relationships xmlns=\"" + kPackageRel + "\">";
  for (qsizetype i = 0; i < pictures_.size(); ++i) {
    out += "<Relationship Id=\"rId" + XmlNumber(i + 1) + "\" Type=\"" + kRel + "/image\" Target=\"../media/image" +
           XmlNumber(i + 1) + ".png\"/>";
    if (out.size() >= kPiece) {
      zip.Write(out);
      out.clear();
    }
  }
  zip.Write(out + "</Relationships>");
  zip.End();

  for (qsizetype i = 0; i < pictures_.size(); ++i) {
    const TPicture& p = pictures_[i];
    zip.Begin(QStringLiteral("xl/media/image%1.png").arg(i + 1), true);
    // The PNG bytes are copied back from the media scratch file in pieces of up to kPiece bytes,
    // using the offset and size recorded by AddPicture.
    for (qint64 done = 0; done < p.Size; done += kPiece)
      zip.Write(media_->Read(p.At + done, std::min(kPiece, p.Size - done)));
    zip.End();
  }
}

// Fixed parts come first. The sheet must be written before the styles, because WriteSheet collects
// the cell formats that StylesXml lists. Files.Keep is reached only after the zip and the file are
// finished, so an exception thrown earlier never reaches it.
void TRpWorkbook::Save(const QString& fileName) {
  TExportFiles files;
  const std::unique_ptr<TDurableFile> file = files.Create(fileName);
  TrpZipWriter zip(*file);
  QByteArray types =
      kHead + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
              "<Default Extension=\"png\" ContentType=\"image/png\"/>"
              "<Override PartName=\"/xl/workbook.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
              "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
              "<Override PartName=\"/xl/styles.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
  // The drawing content type is listed only when pictures exist, matching the parts that
  // WritePictures adds.
  if (!pictures_.isEmpty())
    types += "<Override PartName=\"/xl/drawings/drawing1.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>";
  zip.Add(QStringLiteral("[Content_Types].xml"), types + "</Types>");
  zip.Add(QStringLiteral("_rels/.rels"), kHead + "<Relationships xmlns=\"" + kPackageRel +
                                             "\"><Relationship Id=\"rId1\" Type=\"" + kRel +
                                             "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  zip.Add(QStringLiteral("xl/workbook.xml"),
          kHead + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel +
              "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  zip.Add(QStringLiteral("xl/_rels/workbook.xml.rels"),
          kHead + "<Relationships xmlns=\"" + kPackageRel + "\"><Relationship Id=\"rId1\" Type=\"" + kRel +
              "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + kRel +
              "/styles\" Target=\"styles.xml\"/></Relationships>");
  // The cell formats are found while the sheet is written; the styles list them after it.
  QList<QByteArray> cellFormats;
  zip.Begin(QStringLiteral("xl/worksheets/sheet1.xml"));
  WriteSheet(zip, cellFormats);
  zip.End();
  zip.Add(QStringLiteral("xl/styles.xml"), StylesXml(cellFormats));
  if (!pictures_.isEmpty()) WritePictures(zip);
  zip.Finish();
  files.Finish(*file);
  files.Keep();
}
