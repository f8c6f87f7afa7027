/*
 * Writes the export matrix as one worksheet in the XML spreadsheet format, streaming the markup
 * into a TrpStreamedFile. AfterExport prepares the matrix and calls WriteWorkbook, which writes
 * the document properties, then the styles, then the column widths, then the rows through
 * AppendRows, and last the page setup and row breaks. The styles element comes before any cell, so
 * CollectNumberStyles first walks every text object and fills numberStyles_ with each style and
 * number-format pair that AppendRows will later ask CellStyleId for; both walks derive the same
 * ids from that one list. The dialog class copies its checkboxes into the filter's options, which
 * decide what the styles and cells carry.
 */
#include "reports/export/rpXMLExcelExport.h"
#include "platform/base/ExportFiles.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpUtils.h"
#include "reports/export/rpCellValue.h"
#include "reports/export/rpProgress.h"
#include "reports/export/rpStreamedFile.h"
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>

namespace {

// At most 15 significant digits, in whichever of fixed or exponent form is shorter, so 12.5 gives
// "12.5" and 1e-20 gives "1e-20".
QString XmlSheetNumber(double value) { return QString::number(value, 'g', 15); }

// The type attribute's value, the tag's end and the cell's data.
QString DataElement(const TrpCellValue& value, const QString& text) {
  // The caller has already written `ss:Type="`, so each case closes the attribute and the tag; a
  // number gives `Number">` followed by its ValueText. Only the string case is escaped here.
  switch (value.Kind) {
  case TrpCellValue::Number:
    return QStringLiteral("Number\">") + value.ValueText();
  case TrpCellValue::Date:
    return QStringLiteral("DateTime\">") + value.IsoMoment();
  default:
    return QStringLiteral("String\">") + rpXmlText(text);
  }
}

// A cell without a colour is written as white rather than left without one.
QString CellColor(TColor color) { return color == clNone ? QStringLiteral("#FFFFFF") : rpColorToHTML(color); }

QString HorizontalAlign(int alignment) {
  static const char* names[] = {"Left", "Right", "Center", "Justify"};
  // Only the low two bits choose the name, so 6 (binary 110) gives "Center" just as 2 does.
  return QLatin1String(names[alignment & 3]);
}

QString Vertical(int alignment) {
  // Bit 8 is tested before bit 16, so a value with both is centred; with neither the cell is
  // top-aligned.
  if (alignment & 8) return QStringLiteral("Center");
  if (alignment & 16) return QStringLiteral("Bottom");
  return QStringLiteral("Top");
}

} // namespace

// Used for element text and for attribute values alike, which is why the double quote is escaped
// too.
QString rpXmlText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    switch (c.unicode()) {
    case '&':
      out += QStringLiteral("&amp;");
      break;
    case '<':
      out += QStringLiteral("&lt;");
      break;
    case '>':
      out += QStringLiteral("&gt;");
      break;
    case '"':
      out += QStringLiteral("&quot;");
      break;
    case '\r':
      // A CR LF pair, a lone CR and a lone LF each become a single "&#10;", so "a\r\nb" gives
      // "a&#10;b".
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
      out += QStringLiteral("&#10;");
      break;
    case '\n':
      out += QStringLiteral("&#10;");
      break;
    case '\t':
      out += c;
      break;
    default:
      if (c.unicode() >= 0x20) out += c; // other control characters are not allowed in XML
    }
  }
  return out;
}

TrpXMLExcelExport::TrpXMLExcelExport(QObject* owner) : TrpGridExport(owner) {
  Register(rpLoadStr(55710), QStringLiteral("*.xls"));
  // The registry keeps one entry per class and mask; the second mask is this filter too.
  xmlRegistered_ = rpAddExportFilter(this, rpLoadStr(55711), QStringLiteral("*.xml"));
}

TrpXMLExcelExport::~TrpXMLExcelExport() {
  // The base removes one entry; the second one goes here.
  if (xmlRegistered_ && rpEngineStarted()) rpRemoveExportFilter(this);
}

int TrpXMLExcelExport::OptionsDialog() {
  // The kind chosen in the save dialog ends the name, in the case typed.
  XmlMode = QFileInfo(FileName).suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0;
  // XmlMode is set before this call because TrpXMLExcelSet, the dialog CreateDialog builds, reads
  // it for its caption and to hide the open-after-export checkbox.
  return TrpGridExport::OptionsDialog();
}

std::unique_ptr<TrpGridExportForm> TrpXMLExcelExport::CreateDialog() { return std::make_unique<TrpXMLExcelSet>(*this); }

void TrpXMLExcelExport::BeginDocument() {
  StartDocument(false, 511.25, 0.5, false);
  // The sheet holds no pictures: their objects only take their cells.
  matrix_->DrawsPictures = false;
}

// One matrix style can appear under several ids, once plain and once for each number format it is
// paired with; only the font, alignment and WrapText parts are always written.
QString TrpXMLExcelExport::StyleElement(int index, const QString& id, const QString& numberFormat) const {
  const TrpIEMStyle& s = matrix_->Style(index);
  QString out = QStringLiteral("<Style ss:ID=\"") + id + QStringLiteral("\">");
  out += QStringLiteral("<Font ss:FontName=\"") + rpXmlText(s.Font.Name) + QStringLiteral("\" ss:Size=\"") +
         QString::number(s.Font.Size) + QStringLiteral("\" ss:Color=\"") + CellColor(s.Font.Color) + QLatin1Char('"');
  if (s.Font.Style.Bold) out += QStringLiteral(" ss:Bold=\"1\"");
  if (s.Font.Style.Italic) out += QStringLiteral(" ss:Italic=\"1\"");
  if (s.Font.Style.Underline) out += QStringLiteral(" ss:Underline=\"Single\"");
  out += QStringLiteral("/>");
  if (s.FillColor != clNone)
    out +=
        QStringLiteral("<Interior ss:Color=\"") + CellColor(s.FillColor) + QStringLiteral("\" ss:Pattern=\"Solid\"/>");
  out += QStringLiteral("<Alignment ss:Horizontal=\"") + HorizontalAlign(s.Alignment) +
         QStringLiteral("\" ss:Vertical=\"") + Vertical(s.Alignment) +
         (WrapWords ? QStringLiteral("\" ss:WrapText=\"1\" ") : QStringLiteral("\" ss:WrapText=\"0\" ")) +
         QStringLiteral("/>");
  // The Borders option decides whether any border is written; the sides come from the FrameTyp
  // bits, so FrameTyp 12 gives Left and Top. A frame wider than 1 becomes weight 3, any other
  // weight 1.
  if (Borders) {
    out += QStringLiteral("<Borders>");
    const std::pair<int, const char*> sides[] = {{4, "Left"}, {1, "Right"}, {8, "Top"}, {2, "Bottom"}};
    for (const auto& [flag, side] : sides)
      if (s.FrameTyp & flag)
        out +=
            QStringLiteral("<Border ss:Position=\"%1\" ss:LineStyle=\"Continuous\" ss:Weight=\"%2\" ss:Color=\"%3\" />")
                .arg(QLatin1String(side))
                .arg(s.FrameWidth > 1 ? 3 : 1)
                .arg(CellColor(s.FrameColor));
    out += QStringLiteral("</Borders>");
  }
  // NumberFormatElement returns an empty string for no format, so a plain style ends right after
  // its borders.
  return out + NumberFormatElement(numberFormat) + QStringLiteral("</Style>");
}

QString TrpXMLExcelExport::NumberFormatElement(const QString& format) {
  if (format.isEmpty()) return {};
  // Calc reads a number format of this file with a blank in it by English
  // rules ("1.68 %"); without the blank it shows its own "1,68 %".
  const QString portable = QString(format).replace(QStringLiteral(" %"), QStringLiteral("%"));
  return QStringLiteral("<NumberFormat ss:Format=\"") + rpXmlText(portable) + QStringLiteral("\"/>");
}

// Without a number format the id is "s" plus the matrix style, or empty with Styles off, and the
// cell then names no style.
QString TrpXMLExcelExport::CellStyleId(int styleIndex, const QString& numberFormat) {
  if (numberFormat.isEmpty()) return Styles ? QStringLiteral("s%1").arg(styleIndex) : QString();
  // The pair is the matrix style (or -1 with Styles off) and the format; a new pair is appended
  // and its position becomes the n part. With Styles on, style 3 with "0.00" first gives "s3n0",
  // then style 5 with "0.00" gives "s5n1"; with Styles off both give "n0".
  const std::pair<int, QString> key{Styles ? styleIndex : -1, numberFormat};
  qsizetype at = numberStyles_.indexOf(key);
  if (at < 0) {
    numberStyles_.append(key);
    at = numberStyles_.size() - 1;
  }
  return Styles ? QStringLiteral("s%1n%2").arg(styleIndex).arg(at) : QStringLiteral("n%1").arg(at);
}

// Memo lines are joined with CR LF and code 1 characters dropped; only one trailing CR LF is cut,
// so Memo {"a", "b", ""} gives "a\r\nb".
QString TrpXMLExcelExport::CellText(const TrpIEMObject& object) {
  QString text = object.Memo.join(QStringLiteral("\r\n"));
  text.remove(QChar(1));
  if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
  return text;
}

// The list is rebuilt for each run; with Numbers off it stays empty. It runs over every text
// object, so it holds at least every pair AppendRows will ask for.
void TrpXMLExcelExport::CollectNumberStyles() {
  numberStyles_.clear();
  if (!Numbers) return;
  matrix_->ForEachObject([this](const TrpIEMObject& object) {
    if (object.IsText) CellStyleId(object.StyleIndex, TrpCellValue::Of(CellText(object)).Format);
  });
}

QString TrpXMLExcelExport::StylesElement() const {
  QString out = QStringLiteral("<Styles>");
  // LibreOffice gives a style without borders the borders of the style
  // before it, so the styles without borders come first.
  const auto framed = [this](int index) { return (matrix_->Style(index).FrameTyp & 15) != 0; };
  for (const bool withFrame : {false, true}) {
    // With Styles off this loop writes nothing, yet the numbered styles below are still written.
    for (int i = 0; i < matrix_->StyleCount() && Styles; ++i)
      if (framed(i) == withFrame) out += StyleElement(i, QStringLiteral("s%1").arg(i), {});
    for (qsizetype n = 0; n < numberStyles_.size(); ++n) {
      const auto& [index, format] = numberStyles_[n];
      // A style with index -1 has only a number format and no borders, so it goes out in the first
      // pass only.
      if (index < 0) {
        if (!withFrame)
          out +=
              QStringLiteral("<Style ss:ID=\"n%1\">").arg(n) + NumberFormatElement(format) + QStringLiteral("</Style>");
      } else if (framed(index) == withFrame) {
        out += StyleElement(index, QStringLiteral("s%1n%2").arg(index).arg(n), format);
      }
    }
  }
  return out + QStringLiteral("</Styles>");
}

// One row per gap between consecutive YPos positions: Height positions give Height - 1 rows, k
// from 0 to Height - 2, each as high as its gap times VerticalScale divided by 1.25.
void TrpXMLExcelExport::AppendRows(TrpStreamedFile& file, QList<int>& rowBreaks) {
  int passed = 0;
  QString row;
  for (int k = 0; k <= matrix_->Height() - 2; ++k) {
    row.truncate(0); // keeps its room for the next row
    row += QStringLiteral("<Row ss:Height=\"") +
           XmlSheetNumber((matrix_->YPos(k + 1) - matrix_->YPos(k)) * VerticalScale / 1.25) + QStringLiteral("\">");
    // At most one page break is taken per row: the first row whose top reaches the next break
    // starts a page, its 1-based number is recorded and the progress ticks once.
    if (passed < matrix_->PageBreakCount() && matrix_->PageBreak(passed) <= matrix_->YPos(k)) {
      ++passed;
      rowBreaks.append(k + 1);
      progress_->Tick();
    }
    // On cancel the open row is closed and no further rows are written; WriteWorkbook still
    // appends the closing elements.
    if (progress_->Terminated) {
      row += QStringLiteral("</Row>");
      file.Append(row);
      break;
    }
    for (int h = 0; h <= matrix_->Width() - 1; ++h) {
      // Every cell carries its column index, so columns that produce no element do not shift the
      // cells after them.
      const QString index = QStringLiteral(" ss:Index=\"%1\" ").arg(h + 1);
      const int cell = matrix_->CellIndex(h, k);
      TrpIEMObject* object = matrix_->ObjectByIndex(cell);
      // A matrix cell with no object still gets an empty cell element.
      if (!object) {
        row += QStringLiteral("<Cell") + index + QStringLiteral("/>");
        continue;
      }
      // An object covering several cells is written only at the first of them met row by row;
      // Exported keeps its other cells, like non-text objects, from producing any element.
      if (!object->IsText || object->Exported) continue;
      object->Exported = 1;
      int x, y, dx, dy;
      matrix_->ObjectBounds(cell, x, y, dx, dy);
      const QString text = CellText(*object);
      row += QStringLiteral("<Cell") + index;
      // The spans become merge counts beyond the first cell: an object 3 columns wide and 2 rows
      // high gives MergeAcross 2 and MergeDown 1.
      if (dx >= 2) row += QStringLiteral("ss:MergeAcross=\"%1\" ").arg(dx - 1);
      if (dy >= 2) row += QStringLiteral("ss:MergeDown=\"%1\" ").arg(dy - 1);
      const TrpCellValue value = Numbers ? TrpCellValue::Of(text) : TrpCellValue();
      // CellStyleId finds the id CollectNumberStyles already registered for this text and style.
      const QString style = CellStyleId(object->StyleIndex, value.Format);
      if (!style.isEmpty()) row += QStringLiteral("ss:StyleID=\"") + style + QStringLiteral("\" ");
      row += QStringLiteral("><Data ss:Type=\"") + DataElement(value, text) + QStringLiteral("</Data></Cell>");
    }
    row += QStringLiteral("</Row>");
    file.Append(row);
  }
}

void TrpXMLExcelExport::WriteWorkbook(TrpStreamedFile& file) {
  const TrpReport& report = rpActiveReport();
  progress_ = std::make_unique<TrpProgress>();
  // Cancelling marks the active report terminated, which AfterExport checks before committing the
  // file.
  progress_->OnCancel = [] { rpActiveReport().Terminated = true; };
  progress_->Execute(matrix_->PageBreakCount(), QStringLiteral("Exporting pages"), true, true);
  QString out = QStringLiteral("<?xml version=\"1.0\"?><?mso-application progid=\"Excel.Sheet\"?>"
                               "<?generator name=\"Vimek\"?><?producer name=\"Vimek report export\"?>"
                               "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\""
                               " xmlns:o=\"urn:schemas-microsoft-com:office:office\""
                               " xmlns:x=\"urn:schemas-microsoft-com:office:excel\""
                               " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\""
                               " xmlns:html=\"http://www.w3.org/TR/REC-html40\">");
  out += QStringLiteral("<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">");
  out += QStringLiteral("<Title>") + rpXmlText(report.Info.Name) + QStringLiteral("</Title><Author>") +
         rpXmlText(report.Info.Author) + QStringLiteral("</Author>");
  // UTC, as the "Z" says.
  out += QStringLiteral("<Created>") + Now().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")) +
         QStringLiteral("</Created>");
  const QStringList version{report.Info.VersionMajor, report.Info.VersionMinor, report.Info.VersionRelease,
                            report.Info.VersionBuild};
  out += QStringLiteral("<Version>") + rpXmlText(version.join(QLatin1Char('.'))) +
         QStringLiteral("</Version></DocumentProperties>");
  out += QStringLiteral("<ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\"><ProtectStructure>False</"
                        "ProtectStructure><ProtectWindows>False</ProtectWindows></ExcelWorkbook>");
  // Must come before StylesElement so every numbered style the rows name is defined in the styles
  // element.
  CollectNumberStyles();
  // The styles element is left out altogether when there are neither matrix styles nor numbered
  // styles.
  if (Styles || !numberStyles_.isEmpty()) out += StylesElement();
  // A report without a name gives the sheet the name Page1.
  const QString sheet = report.Info.Name.isEmpty() ? QStringLiteral("Page1") : report.Info.Name;
  out += QStringLiteral("<Worksheet ss:Name=\"") + rpXmlText(sheet) + QStringLiteral("\">");
  out += QStringLiteral("<Table ss:ExpandedColumnCount=\"%1\" ss:ExpandedRowCount=\"%2\" x:FullColumns=\"1\" "
                        "x:FullRows=\"1\">")
             .arg(matrix_->Width())
             .arg(matrix_->Height());
  // Column widths are the gaps between consecutive XPos positions times HorizontalScale divided by
  // 1.36.
  for (int i = 1; i <= matrix_->Width() - 1; ++i)
    out += QStringLiteral("<Column ss:AutoFitWidth=\"0\" ss:Width=\"") +
           XmlSheetNumber((matrix_->XPos(i) - matrix_->XPos(i - 1)) * HorizontalScale / 1.36) + QStringLiteral("\"/>");
  // The header is appended first, and the rows then follow one at a time.
  file.Append(out);
  QList<int> rowBreaks;
  AppendRows(file, rowBreaks);
  out = QStringLiteral("</Table><WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\"><PageSetup>");
  // Page setup comes from the first page only and only when the report has pages; each margin is
  // divided by 96, so 96 is written as 1.
  if (report.EMFPages.Count() > 0) {
    const TrpEMFPage& first = report.EMFPages.GetPage(0);
    if (first.Orientation == 1) out += QStringLiteral("<Layout x:Orientation=\"Landscape\"/>");
    out += QStringLiteral("<PageMargins x:Bottom=\"%1\" x:Left=\"%2\" x:Right=\"%3\" x:Top=\"%4\"/>")
               .arg(XmlSheetNumber(first.BottomMargin / 96.0), XmlSheetNumber(first.LeftMargin / 96.0),
                    XmlSheetNumber(first.RightMargin / 96.0), XmlSheetNumber(first.TopMargin / 96.0));
  }
  out += QStringLiteral("</PageSetup>");
  if (report.EMFPages.Count() > 0) {
    // A paper code of 0 writes no Print element.
    if (const int paper = rpSpreadsheetPaperCode(report.EMFPages.GetPage(0)))
      out += QStringLiteral("<Print><ValidPrinterInfo/><PaperSizeIndex>%1</PaperSizeIndex></Print>").arg(paper);
  }
  out += QStringLiteral("</WorksheetOptions>");
  // AppendRows records the breaks either way; the option only decides whether they are written.
  if (PageBreaks) {
    out += QStringLiteral("<PageBreaks xmlns=\"urn:schemas-microsoft-com:office:excel\"><RowBreaks>");
    for (int row : rowBreaks)
      out += QStringLiteral("<RowBreak><Row>%1</Row></RowBreak>").arg(row);
    out += QStringLiteral("</RowBreaks></PageBreaks>");
  }
  out += QStringLiteral("</Worksheet></Workbook>");
  file.Append(out);
  progress_.reset();
}

// The guard releases the progress dialog and the matrix on every way out, an exception from
// writing included.
void TrpXMLExcelExport::AfterExport(const QString& fileName) {
  const auto freeMatrix = qScopeGuard([this] {
    progress_.reset();
    matrix_.reset();
  });
  if (Terminated()) return;
  matrix_->Prepare();
  TrpStreamedFile file(RunFiles(), fileName);
  WriteWorkbook(file);
  if (Terminated()) return; // cancelled: nothing is written
  file.Commit();
  // Declined, the run is cancelled: every earlier file stays.
  if (!RunFiles().Keep()) {
    rpActiveReport().Terminated = true;
    return;
  }
  // The spreadsheet program is opened only for the ".xls" kind, matching the checkbox the dialog
  // hides in XML mode.
  if (OpenExcelAfterExport && !XmlMode) rpOpenDocument(fileName);
}

// --- the dialog

TrpXMLExcelSet::TrpXMLExcelSet(TrpXMLExcelExport& filter, QWidget* parent)
    : TrpGridExportForm(filter, filter.XmlMode ? 55712 : 55713, parent), export_(filter) {
  // Each checkbox starts from the filter's current option; ApplyChecks copies the states back.
  BordersCB = AddCheck(54854, filter.Borders, quality_);
  WrapWordsCB = AddCheck(54855, filter.WrapWords, quality_);
  PageBreaksCB = AddCheck(54860, filter.PageBreaks, quality_);
  StylesCB = AddCheck(55700, filter.Styles, quality_);
  NumbersCB = AddCheck(55714, filter.Numbers, quality_);
  OpenExcelAfterExportCB = AddCheck(54864, filter.OpenExcelAfterExport, quality_);
  OpenExcelAfterExportCB->setVisible(!filter.XmlMode);
}

void TrpXMLExcelSet::ApplyChecks() {
  export_.Borders = BordersCB->isChecked();
  export_.WrapWords = WrapWordsCB->isChecked();
  export_.PageBreaks = PageBreaksCB->isChecked();
  export_.Styles = StylesCB->isChecked();
  export_.Numbers = NumbersCB->isChecked();
  export_.OpenExcelAfterExport = OpenExcelAfterExportCB->isChecked();
}
