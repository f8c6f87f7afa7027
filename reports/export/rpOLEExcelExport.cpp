/*
 * Exports a report's grid matrix to a spreadsheet workbook through the TRpExcel wrapper made by
 * CreateExcel. BeginDocument starts the grid document and opens the wrapper. AfterExport then
 * prepares the matrix, sets the page setup from the first page, and writes row heights, column
 * widths, named styles and objects in that order, checking for cancellation before each step. Cell
 * texts are gathered row by row and handed over in a single SetValues call just before saving;
 * after a cancel nothing is saved. TrpOLEExcelSet is the options dialog, and it maps its check
 * boxes onto the export's flags.
 */
#include "reports/export/rpOLEExcelExport.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpUtils.h"
#include "reports/export/rpProgress.h"
#include <QtCore/QCoreApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

namespace {

// Picks one of four fixed constants by the low two bits of the alignment, so any value maps to an
// index from 0 to 3; for example, alignment 6 gives index 2, the third entry.
int HorizontalConstant(int alignment) {
  static const int values[] = {-4131, -4152, -4108, -4130};
  return values[alignment & 3];
}

// Bit 8 is tested before bit 16, so an alignment with both bits set takes the first constant; with
// neither bit set, the last constant is the default.
int VerticalConstant(int alignment) {
  if (alignment & 8) return -4108;
  if (alignment & 16) return -4107;
  return -4160;
}

} // namespace

TrpOLEExcelExport::TrpOLEExcelExport(QObject* owner) : TrpGridExport(owner) {
  Register(rpLoadStr(54840), QStringLiteral("*.xlsx")); // the workbook is an OOXML package
}

TrpOLEExcelExport::~TrpOLEExcelExport() = default;

// The dialog is bound to this export, so its ApplyChecks writes the chosen options straight back
// into these flags.
std::unique_ptr<TrpGridExportForm> TrpOLEExcelExport::CreateDialog() { return std::make_unique<TrpOLEExcelSet>(*this); }

void TrpOLEExcelExport::BeginDocument() {
  StartDocument(true, 535.79, 0.5, false);
  excel_ = CreateExcel();
  excel_->Open();
  // The picture count starts again for each document.
  pictureCounter_ = 0;
}

// A cancel comes either from the progress window or from the export's own termination; each write
// loop tests this before every step.
bool TrpOLEExcelExport::Cancelled() const { return progress_->Terminated || Terminated(); }

void TrpOLEExcelExport::WriteRowHeights() {
  progress_->Execute(matrix_->Height() - 1, QStringLiteral("Please wait"), true, true);
  // Row j's height is the gap between grid lines j-1 and j, so a matrix with Height() lines yields
  // Height()-1 rows; for example, YPos values 0 and 20 give row 1 a height of 20 * VerticalScale /
  // 1.31.
  for (int j = 1; j <= matrix_->Height() - 1 && !Cancelled(); ++j) {
    progress_->Tick();
    excel_->SetRowHeight(j, (matrix_->YPos(j) - matrix_->YPos(j - 1)) * VerticalScale / 1.31);
  }
}

void TrpOLEExcelExport::WriteColumnWidths() {
  progress_->Execute(matrix_->Width() - 1, QStringLiteral("Progress columns"), true, true);
  // Column i's width is the gap between grid lines i-1 and i, so Width() lines give Width()-1
  // columns.
  for (int i = 1; i <= matrix_->Width() - 1 && !Cancelled(); ++i) {
    progress_->Tick();
    excel_->SetColumnWidth(i, (matrix_->XPos(i) - matrix_->XPos(i - 1)) * HorizontalScale / 8);
  }
}

void TrpOLEExcelExport::WriteStyles() {
  progress_->Execute(matrix_->StyleCount() - 1, QStringLiteral("Progress styles"), true, true);
  // Styles are named "S0", "S1" and so on by matrix index; WriteObjects looks them up by each
  // object's StyleIndex, so the two namings must stay the same.
  for (int n = 0; n < matrix_->StyleCount() && !Cancelled(); ++n) {
    progress_->Tick();
    const TrpIEMStyle& s = matrix_->Style(n);
    TRpCellStyle style;
    style.Bold = s.Font.Style.Bold;
    style.Italic = s.Font.Style.Italic;
    style.Underline = s.Font.Style.Underline;
    style.FontName = s.Font.Name;
    style.FontSize = s.Font.Size;
    style.FontColor = s.Font.Color;
    style.InteriorColor = s.FillColor;
    style.VerticalAlignment = VerticalConstant(s.Alignment);
    style.HorizontalAlignment = HorizontalConstant(s.Alignment);
    excel_->AddStyle(QStringLiteral("S%1").arg(n), style);
    // Lets the progress window repaint and take a Cancel click between styles.
    QCoreApplication::processEvents();
  }
}

void TrpOLEExcelExport::WriteObjects(TRpCellTexts& values) {
  progress_->Execute(matrix_->Height(), QStringLiteral("Progress objects"), true, true);
  // The sheet's texts end before the matrix's last row and column; each row goes on once it is complete.
  const int columns = std::max(0, matrix_->Width() - 1);
  for (int l = 1; l <= matrix_->Height() && !Cancelled(); ++l) {
    progress_->Tick();
    QStringList texts(columns);
    for (int t = 1; t <= matrix_->Width(); ++t) {
      const int index = matrix_->CellIndex(t - 1, l - 1);
      TrpIEMObject* object = matrix_->ObjectByIndex(index);
      // An object that spans several cells is reached from each of them; the Exported flag makes
      // sure only the first cell met in this row-by-row scan writes it.
      if (!object || object->Exported) continue;
      object->Exported = 1;
      int x, y, dx, dy;
      matrix_->ObjectBounds(index, x, y, dx, dy);
      // The range starts at the 1-based column t and row l and covers the object's extent as
      // reported by ObjectBounds.
      excel_->SetRange(t, l, dy, dx);
      if (object->IsText) {
        if (HighQuality) excel_->SetRangeStyle(QStringLiteral("S%1").arg(object->StyleIndex));
        if (CellsMerged && (dx > 1 || dy > 1)) excel_->MergeRange();
        if (CellsBorders) excel_->SetBorders(matrix_->Style(object->StyleIndex).FrameTyp);
        // Lines are joined with CR LF and the CRs are then removed, so lines end up separated by
        // LF alone; for example, memo ["a","b",""] gives "a\r\nb\r\n", then "a\nb\n", and after
        // trailing newlines are trimmed, "a\nb".
        QString text = object->Memo.join(QStringLiteral("\r\n"));
        text.remove(QLatin1Char('\r'));
        text.remove(QChar(1));
        while (text.endsWith(QLatin1Char('\n')))
          text.chop(1);
        // A text in the matrix's last column has no slot in the row and is dropped.
        if (t <= columns) texts[t - 1] = text;
      } else if (!object->Image.isNull()) {
        ++pictureCounter_;
        excel_->PastePicture(object->Image, object->ImageSize.width() / 1.33, object->ImageSize.height() / 1.33);
      }
    }
    // The matrix's last row is not appended, which keeps the sheet's texts ending one row before
    // the matrix does.
    if (l < matrix_->Height()) values.AppendRow(texts);
  }
}

void TrpOLEExcelExport::AfterExport(const QString& fileName) {
  TrpReport& report = rpActiveReport();
  // The matrix is prepared first because every write step reads its sizes, positions and styles.
  matrix_->Prepare();
  if (report.EMFPages.Count() > 0) {
    const TrpEMFPage& first = report.EMFPages.GetPage(0);
    // Orientation 1 is passed as 2 and any other value as 1; each page margin is divided by 4.
    excel_->SetPageSetup(first.Orientation == 1 ? 2 : 1, rpSpreadsheetPaperCode(first), first.LeftMargin / 4.0,
                         first.RightMargin / 4.0, first.TopMargin / 4.0, first.BottomMargin / 4.0);
  }
  // The report's flag is reset first, so a cancel left over from an earlier run does not stop this
  // one at once.
  report.Terminated = false;
  progress_ = std::make_unique<TrpProgress>();
  progress_->OnCancel = [&report] { report.Terminated = true; };
  WriteRowHeights();
  if (!Cancelled()) WriteColumnWidths();
  // Each step runs only if nothing has been cancelled so far, so a cancel skips all the steps that
  // follow.
  if (!Cancelled()) WriteStyles();
  TRpCellTexts values;
  if (!Cancelled()) WriteObjects(values);
  // This is read before progress_ is released, because Cancelled() dereferences it.
  const bool cancelled = Cancelled();
  progress_.reset();
  matrix_.reset();
  if (cancelled) {
    // Nothing is saved after Cancel: a file already there stays as it was.
    excel_->Quit();
    return;
  }
  // The collected texts go in only after every object has been written, and only when the export
  // was not cancelled.
  excel_->SetValues(std::move(values));
  if (CellsWrapWords) excel_->SetWrapText(true);
  excel_->SelectFirstCell();
  if (OpenExcelAfterExport) excel_->SetVisible(true);
  // On a failed save the wrapper is quit before the exception is rethrown, so it does not stay
  // running.
  try {
    excel_->SaveAs(fileName);
  } catch (const Exception&) {
    excel_->Quit(); // the failed save is reported by the export run
    throw;
  }
  // When the workbook was made visible it is left open for the user; otherwise the wrapper is
  // quit.
  if (!OpenExcelAfterExport) excel_->Quit();
}

// --- the dialog

TrpOLEExcelSet::TrpOLEExcelSet(TrpOLEExcelExport& filter, QWidget* parent)
    : TrpGridExportForm(filter, 54844, parent), export_(filter) {
  // Each check box starts from the export's current flag, and ApplyChecks writes its state back.
  MergedCB = AddCheck(54851, filter.CellsMerged, quality_);
  BordersCB = AddCheck(54854, filter.CellsBorders, quality_);
  WrapCB = AddCheck(54855, filter.CellsWrapWords, quality_);
  PageBreaksCB = AddCheck(54860, filter.PageBreaks, quality_);
  StylesCB = AddCheck(55700, filter.HighQuality, quality_);
  PicturesCB = AddCheck(54863, filter.ExportPictures, quality_);
  OpenAfterCB = AddCheck(54864, filter.OpenExcelAfterExport, quality_);
  auto* presets = new QHBoxLayout;
  BetterB = new QPushButton(rpLoadStr(54861), this);
  FasterB = new QPushButton(rpLoadStr(54862), this);
  presets->addWidget(BetterB);
  presets->addWidget(FasterB);
  quality_->addLayout(presets);
  // "Better" checks every quality option but leaves "open after export" as it is.
  connect(BetterB, &QPushButton::clicked, this, [this] {
    for (QCheckBox* box : {MergedCB, WrapCB, StylesCB, BordersCB, PageBreaksCB, PicturesCB})
      box->setChecked(true);
  });
  // "Faster" keeps merging, word wrap and page breaks, turns off styles, borders and pictures, and
  // leaves "open after export" unchanged.
  connect(FasterB, &QPushButton::clicked, this, [this] {
    for (QCheckBox* box : {MergedCB, WrapCB, PageBreaksCB})
      box->setChecked(true);
    for (QCheckBox* box : {StylesCB, BordersCB, PicturesCB})
      box->setChecked(false);
  });
}

void TrpOLEExcelSet::ApplyChecks() {
  export_.CellsMerged = MergedCB->isChecked();
  export_.CellsBorders = BordersCB->isChecked();
  export_.CellsWrapWords = WrapCB->isChecked();
  export_.PageBreaks = PageBreaksCB->isChecked();
  export_.HighQuality = StylesCB->isChecked();
  export_.ExportPictures = PicturesCB->isChecked();
  export_.OpenExcelAfterExport = OpenAfterCB->isChecked();
}
