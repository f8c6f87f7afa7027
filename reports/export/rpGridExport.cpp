/*
 * Forms the base of the grid exports. Objects of pages inside the chosen range are fed into a
 * TrpIEMatrix, and each finished page adds a page break to it. A subclass writes its file from the
 * matrix. OptionsDialog sets the range, and StartDocument creates the matrix, before ObjectData or
 * EndPage use it.
 */
#include "reports/export/rpGridExport.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpUtils.h"
#include "reports/export/rpGridExportForm.h"

int TrpGridExport::OptionsDialog() {
  try {
    int result = 1;
    if (ShowDialog) {
      result = CreateDialog()->Execute();
    } else {
      // Without the dialog the range text is emptied, so every page is exported.
      PageRangeText.clear();
    }
    if (result == 1) PageRange.Parse(PageRangeText, rpActiveReport().EMFPages.Count());
    return result;
  } catch (const Exception& e) {
    // A page list that names no page raises in Parse. The message is shown and 2 is returned in
    // place of the dialog's result.
    rpGlobals().ErrorBox(e.Message(), rpLoadStr(55206));
    return 2;
  }
}

void TrpGridExport::ObjectData(int x, int y, TrpView* object) {
  if (object && PageRange.Contains(pageCounter_)) matrix_->AddObject(object);
}

void TrpGridExport::EndPage() {
  if (Terminated() || !PageRange.Contains(pageCounter_)) return;
  // The subclass's page hook runs before the break is added. The HTML table export writes its page
  // file there and clears the matrix.
  PageInRangeEnded();
  matrix_->AddPageBreak();
}

void TrpGridExport::StartDocument(bool showProgress, double maxCellHeight, double inaccuracy,
                                  bool deleteDuplicateBorders) {
  rpActiveReport().Terminated = false;
  OnAfterExport = [this](const QString& fileName) { AfterExport(fileName); };
  pageCounter_ = 0;
  matrix_ = std::make_unique<TrpIEMatrix>();
  matrix_->ShowProgress = showProgress;
  matrix_->MaxCellHeight = maxCellHeight;
  matrix_->Inaccuracy = inaccuracy;
  matrix_->DeleteDuplicateBorders = deleteDuplicateBorders;
}

bool TrpGridExport::Terminated() const { return rpActiveReport().Terminated; }
