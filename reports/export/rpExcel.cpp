/*
 * TRpExcel holds a current range and a visibility flag, and forwards each workbook operation to
 * the TRpWorkbook that Open creates and Quit drops. Operations that go through Book throw when
 * Open has not been called, or when Quit already has. Page setup, visibility and range calls do
 * not reach Book, so they never throw.
 */
#include "reports/export/rpExcel.h"
#include "core/Exception.h"
#include "reports/export/rpExportUtils.h"

void TRpExcel::Open() {
  Workbook = std::make_unique<TRpWorkbook>();
  Opened = true;
}

void TRpExcel::SetVisible(bool on) {
  if (Opened) Visible = on;
}

QString TRpExcel::ColumnName(int column) {
  const auto letter = [](int n) { return QChar(char16_t('A' + n - 1)); };
  if (column <= 26) return QString(letter(column));
  // When the column is a multiple of 26, the second letter must be Z, so the first letter is one
  // less. 52 gives first 1 and second 26, "AZ"; 53 gives 2 and 1, "BA".
  const int first = column % 26 == 0 ? column / 26 - 1 : column / 26;
  const int second = column % 26 == 0 ? 26 : column % 26;
  return QString(letter(first)) + letter(second);
}

void TRpExcel::SetRange(int column, int row, int rows, int columns) {
  if (rows <= 0 || columns <= 0) return;
  // QRect takes x, y, width and height, so `columns` becomes the width and `rows` the height.
  Range = QRect(column, row, columns, rows);
}

namespace {

TRpWorkbook& Book(TRpExcel& excel) {
  // A call without a workbook fails as an automation call would.
  if (!excel.Workbook) throw Exception(QStringLiteral("The spreadsheet is not open"));
  return *excel.Workbook;
}

} // namespace

void TRpExcel::SetColumnWidth(int column, double width) { Book(*this).SetColumnWidth(column, width); }

void TRpExcel::SetRowHeight(int row, double height) { Book(*this).SetRowHeight(row, std::min(height, 409.0)); }

void TRpExcel::MergeRange() { Book(*this).Merge(Range); }

void TRpExcel::SetBorders(int frameTyp) { Book(*this).AddBorders(Range, frameTyp); }

void TRpExcel::SetPageSetup(int orientation, int paperSize, double left, double right, double top, double bottom) {
  if (!Workbook) return; // page setup failures are ignored
  Workbook->Landscape = orientation == 2;
  Workbook->PaperSize = paperSize;
  Workbook->LeftMargin = left;
  Workbook->RightMargin = right;
  Workbook->TopMargin = top;
  Workbook->BottomMargin = bottom;
}

void TRpExcel::AddStyle(const QString& name, const TRpCellStyle& style) { Book(*this).AddStyle(name, style); }

void TRpExcel::SetRangeStyle(const QString& name) { Book(*this).SetRangeStyle(Range, name); }

void TRpExcel::PastePicture(const QImage& image, double width, double height) {
  Book(*this).AddPicture(Range.left(), Range.top(), image, width, height);
}

// TRpCellTexts is move-only, so the rows are moved into the workbook, not copied.
void TRpExcel::SetValues(TRpCellTexts texts) { Book(*this).SetValues(std::move(texts)); }

void TRpExcel::SetWrapText(bool on) { Book(*this).WrapText = on; }

void TRpExcel::SelectFirstCell() { Range = QRect(1, 1, 1, 1); }

void TRpExcel::SaveAs(const QString& fileName) {
  Book(*this).Save(fileName);
  if (Visible) rpOpenDocument(fileName);
}

void TRpExcel::Quit() {
  Workbook.reset();
  Opened = false;
}
