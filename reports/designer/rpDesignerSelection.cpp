/*
 * Tracks the designer page's selection, which lives in each object's IsSelected flag on the page;
 * the class adds only the object picked alone (single_) and a cached frame around a multiple
 * selection. Each method here that changes flags ends by calling ComputeMultipleSelection, so the
 * frame, grip index and stored rectangles match the flags. Kind and Enabling derive command states
 * from how many objects are selected and of what type. rpSelectionStatus turns the same state into
 * status-line texts.
 */
#include "reports/designer/rpDesignerSelection.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPictureView.h"

// The single object belonged to the old page, so it is dropped. The new page's flags are kept as
// they are and the frame is computed from them.
void TrpDesignerSelection::SetPage(TrpPage* page) {
  page_ = page;
  single_ = nullptr;
  ComputeMultipleSelection();
}

// Scans every object's flag on each call, so it costs one pass over the page; gives zero without a
// page.
int TrpDesignerSelection::Count() const {
  int count = 0;
  if (page_)
    for (int i = 0; i < page_->Count(); ++i)
      count += page_->GetObject(i)->IsSelected ? 1 : 0;
  return count;
}

void TrpDesignerSelection::Clear() {
  if (page_)
    for (int i = 0; i < page_->Count(); ++i)
      page_->GetObject(i)->IsSelected = 0;
  single_ = nullptr;
  ComputeMultipleSelection();
}

// Clear runs first so every other object loses its flag; a null object leaves nothing selected and
// single_ null.
void TrpDesignerSelection::SelectOnly(TrpView* object) {
  Clear();
  if (!object) return;
  object->IsSelected = 1;
  single_ = object;
  ComputeMultipleSelection();
}

// single_ is dropped only when that same object is deselected; selecting another object leaves
// single_ as it was. The object must not be null.
void TrpDesignerSelection::SetSelected(TrpView* object, bool selected) {
  object->IsSelected = selected ? 1 : 0;
  if (!selected && single_ == object) single_ = nullptr;
  ComputeMultipleSelection();
}

// onPage stays false when there is no page or no single object, so both cases also clear single_.
void TrpDesignerSelection::ForgetMissing() {
  bool onPage = false;
  for (int i = 0; page_ && single_ && i < page_->Count(); ++i)
    onPage = onPage || page_->GetObject(i) == single_;
  if (!onPage) single_ = nullptr;
}

// Walks from the end, so with flags on indices 1 and 4 the result is object 4.
TrpView* TrpDesignerSelection::LastSelected() const {
  if (!page_) return nullptr;
  for (int i = page_->Count() - 1; i >= 0; --i)
    if (page_->GetObject(i)->IsSelected) return page_->GetObject(i);
  return nullptr;
}

// With exactly one selected object, LastSelected returns it; a band is tested before a memo.
TrpSelectionKind TrpDesignerSelection::Kind() const {
  const int count = Count();
  if (count == 0) return TrpSelectionKind::None;
  if (count > 1) return TrpSelectionKind::Several;
  const TrpView* object = LastSelected();
  if (dynamic_cast<const TrpBandView*>(object)) return TrpSelectionKind::Band;
  if (dynamic_cast<const TrpMemoView*>(object)) return TrpSelectionKind::Text;
  return TrpSelectionKind::Other;
}

TrpSelectionEnabling TrpDesignerSelection::Enabling(bool clipboardHasEntries) const {
  const TrpSelectionKind kind = Kind();
  // Frame controls need a page whose PageType is 0, and never apply to a band alone.
  const bool reportPage = page_ && page_->PageType == 0;
  TrpSelectionEnabling enabling;
  enabling.FrameControls = reportPage && (kind == TrpSelectionKind::Text || kind == TrpSelectionKind::Other ||
                                          kind == TrpSelectionKind::Several);
  enabling.TextControls = kind == TrpSelectionKind::Text || kind == TrpSelectionKind::Several;
  enabling.SelectionCommands = kind != TrpSelectionKind::None;
  enabling.Paste = clipboardHasEntries;
  // Exactly one selected object of any kind, a band included, allows editing.
  enabling.EditObject = Count() == 1;
  return enabling;
}

// The cache is reset first, so with no page or fewer than two selected objects it stays invalid,
// with grip -1 and no stored rectangles.
void TrpDesignerSelection::ComputeMultipleSelection() {
  multiFrameValid_ = false;
  gripIndex_ = -1;
  // Start value for the qMin below; any selected object's smaller left or top replaces it.
  leftTop_ = QPoint(10000, 10000);
  rectsAtDown_.clear();
  if (!page_ || Count() < 2) return;
  int gripRight = 0, gripBottom = 0;
  for (int i = 0; i < page_->Count(); ++i) {
    const TrpView* object = page_->GetObject(i);
    if (!object->IsSelected) continue;
    rectsAtDown_.insert(object, QRect(object->Left, object->Top, object->Width, object->Height));
    leftTop_.setX(qMin(leftTop_.x(), object->Left));
    leftTop_.setY(qMin(leftTop_.y(), object->Top));
    const int right = object->Left + object->Width, bottom = object->Top + object->Height;
    // The grip is the object with the greatest right edge, ties going to the greater bottom. The
    // first selected object always takes it because gripIndex_ is still -1. Example: rects
    // (0,0,10,10) and (5,5,5,20) both end at right 10; bottoms 10 and 25 make the second the grip.
    if (gripIndex_ < 0 || right > gripRight || (right == gripRight && bottom > gripBottom)) {
      gripIndex_ = i;
      gripRight = right;
      gripBottom = bottom;
    }
  }
  // The bottom comes from the grip, not from the lowest object. Example: (0,0,20,5) and
  // (0,0,10,30) make the first the grip (right 20), so the frame is (0,0)-(20,5).
  multiFrame_ = QRect(leftTop_, QPoint(gripRight, gripBottom));
  multiFrameValid_ = true;
}

namespace {

// Gives the percent of the picture's own size with integer division; a 150-wide object over a
// 100-pixel picture gives 150. A non-picture object or an empty picture size gives an empty text,
// which also avoids dividing by zero.
QString PictureScale(const TrpView* object) {
  const auto* picture = dynamic_cast<const TrpPictureView*>(object);
  if (!picture) return {};
  const QSize size = picture->Picture.Size();
  if (size.width() <= 0 || size.height() <= 0) return {};
  return QStringLiteral("% ") + QString::number(object->Width * 100 / size.width()) + QLatin1Char(',') +
         QString::number(object->Height * 100 / size.height());
}

// A band shows its type's name from the global list, with an empty name when the type is past the
// list's end. Other objects show their first memo line, or only the name without one.
QString ObjectText(const TrpView* object) {
  if (const auto* band = dynamic_cast<const TrpBandView*>(object)) {
    const QStringList& names = rpGlobals().BandNames;
    const int type = band->GetBandType();
    return object->Name + QStringLiteral(": ") + (type < names.size() ? names.at(type) : QString());
  }
  if (!object->Memo.isEmpty()) return object->Name + QStringLiteral(": ") + object->Memo.first();
  return object->Name;
}

} // namespace

// One object fills all four texts. Several objects fill only the position, taken from the frame's
// left top, and only while the frame is valid. No selection shows the mouse position. The other
// texts stay empty.
TrpStatusTexts rpSelectionStatus(const TrpDesignerSelection& selection, TrpDesignerUnits units, QPoint mouse) {
  TrpStatusTexts texts;
  const int count = selection.Count();
  if (count == 1) {
    const TrpView* object = selection.LastSelected();
    texts.Position = rpStatusPair(object->Left, object->Top, units);
    texts.Size = rpStatusPair(object->Width, object->Height, units);
    texts.Scale = PictureScale(object);
    texts.ObjectText = ObjectText(object);
  } else if (count > 1 && selection.MultiFrameValid()) {
    texts.Position = rpStatusPair(selection.MultiLeftTop().x(), selection.MultiLeftTop().y(), units);
  } else if (count == 0) {
    texts.Position = rpStatusPair(mouse.x(), mouse.y(), units);
  }
  return texts;
}
