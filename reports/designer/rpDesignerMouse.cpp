/*
 * Turns hover, press, drag, release, double click, leave and drag-and-drop events on a designer
 * page into selection changes, moves, resizes, scaling of a group, splits between touching
 * neighbours and the insertion of new objects. State carries from one event to the next: the tool
 * and the cursor chosen while hovering decide what a press and a drag do, workRect_ holds the
 * ghost, rubber band or line being drawn, and last_ keeps the point reached so far, so each drag
 * applies only a grid-rounded delta. A sequence runs Hover, then Press, Drag and Release. The
 * owner learns of changes through callbacks such as ChangeBegins, RecordUndo, ObjectsChanged and
 * SelectionChanged; each one is tested before it is called, so an unset callback is simply
 * skipped.
 */
#include "reports/designer/rpDesignerMouse.h"
#include "reports/designer/rpDesignerGrid.h"
#include "reports/designer/rpDesignerInsert.h"
#include "reports/designer/rpDesignerPages.h"
#include "reports/designer/rpDesignerSelection.h"
#include "reports/designer/rpDesignerSettings.h"
#include "reports/designer/rpInsertDefaults.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpControl.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpReportDesigner.h"

namespace {

// Bands whose type falls in this range get a narrow width in InsertObject when they would span the
// workspace.
constexpr int kCrossBandFirst = 18, kCrossBandLast = 20;

bool MayResize(const TrpView* o) { return !(o->Restrictions & rrSize); }
bool MayMove(const TrpView* o) { return !(o->Restrictions & rrMove); }
bool IsBandObject(const TrpView* o) { return dynamic_cast<const TrpBandView*>(o) != nullptr; }

// These four cursors are the ones that show over a grip, so any of them means a resize or a scale.
bool IsSizeCursor(TrpDesignerCursor cursor) {
  return cursor == TrpDesignerCursor::SizeNWSE || cursor == TrpDesignerCursor::SizeNESW ||
         cursor == TrpDesignerCursor::SizeVertical || cursor == TrpDesignerCursor::SizeHorizontal;
}

// A negative size turns positive with the edge moved; the grip mode swaps to the other side.
void NormaliseSize(TrpView& o, int& mode) {
  bool flipped = false;
  if (o.Width < 0) {
    o.Left += o.Width;
    o.Width = -o.Width;
    flipped = true;
  }
  if (o.Height < 0) {
    o.Top += o.Height;
    o.Height = -o.Height;
    flipped = true;
  }
  // Grip modes come in opposite pairs, 1/2, 3/4, 5/6 and 7/8: an odd mode becomes the next even
  // one and an even mode the previous odd one. For example, mode 2 with Width -10 moves Left back
  // by 10, sets Width to 10 and switches to mode 1; mode 0 never changes.
  if (flipped && mode > 0) mode = mode % 2 ? mode + 1 : mode - 1;
}

} // namespace

TrpEdges TrpEdges::Normalised() const {
  // While dragging, Right can lie left of Left; for example, {50,0,20,5} becomes {20,0,50,5}.
  return TrpEdges{qMin(Left, Right), qMin(Top, Bottom), qMax(Left, Right), qMax(Top, Bottom)};
}

void TrpEdges::MoveTo(QPoint leftTop) {
  // Width and height are kept, so the rectangle slides without changing size.
  const int width = Width(), height = Height();
  Left = leftTop.x();
  Top = leftTop.y();
  Right = Left + width;
  Bottom = Top + height;
}

TrpDesignerMouse::TrpDesignerMouse(const TrpDesignerSettings& settings, TrpDesignerSelection& selection)
    : settings_(settings), selection_(selection) {}

void TrpDesignerMouse::SetTool(int tool, bool keepArmed) {
  tool_ = tool;
  // keepArmed is ignored for the select tool, which has nothing to keep.
  keepInsertTool_ = tool != TrpDesignerTool::Select && keepArmed;
  cursor_ = TrpDesignerCursor::Arrow;
}

// Select and Line are not insert tools; Line draws its own shape in Drag and ReleaseLine.
bool TrpDesignerMouse::InsertMode() const { return tool_ != TrpDesignerTool::Select && tool_ != TrpDesignerTool::Line; }

bool TrpDesignerMouse::Snapping(Qt::KeyboardModifiers modifiers) const {
  // Alt inverts the grid setting: with GridAlign on, Alt turns snapping off, and with it off, Alt
  // turns snapping on.
  return settings_.GridAlign != bool(modifiers & Qt::AltModifier);
}

TrpMouseOverlay TrpDesignerMouse::Overlay() const {
  // The checks run in order, so a drag-over ghost takes precedence over any tool's overlay.
  if (dragOver_) return TrpMouseOverlay::Ghost;
  if (tool_ == TrpDesignerTool::Line) return buttonDown_ ? TrpMouseOverlay::Line : TrpMouseOverlay::None;
  if (InsertMode())
    return cursor_ == TrpDesignerCursor::Cross && !DialogPage ? TrpMouseOverlay::Ghost : TrpMouseOverlay::None;
  if (rubberBand_) return TrpMouseOverlay::RubberBand;
  if (buttonDown_ && cursor_ == TrpDesignerCursor::Split) return TrpMouseOverlay::SplitLine;
  return TrpMouseOverlay::None;
}

QList<TrpEdges> TrpDesignerMouse::Outlines() const {
  QList<TrpEdges> outlines;
  // Outlines are drawn only with Selection set to 0, the button down and the select tool active.
  if (settings_.Selection != 0 || !buttonDown_ || tool_ != TrpDesignerTool::Select) return outlines;
  const TrpPage& page = *selection_.Page();
  for (int i = 0; i < page.Count(); ++i) {
    const TrpView* o = page.GetObject(i);
    if (o->IsSelected) outlines << TrpEdges{o->Left, o->Top, o->Left + o->Width, o->Top + o->Height};
  }
  return outlines;
}

void TrpDesignerMouse::ComputeMultipleSelection() {
  selection_.ComputeMultipleSelection();
  if (!selection_.MultiFrameValid()) return;
  const QRect frame = selection_.MultiFrame();
  // The frame is copied into both rectangles, so ScaleSelection measures its factors from the
  // frame as it was when the scaling began.
  workRect_ = TrpEdges{frame.left(), frame.top(), frame.right(), frame.bottom()};
  workRectAtDown_ = workRect_;
}

void TrpDesignerMouse::DeselectAll() { selection_.Clear(); }

// --- hovering

void TrpDesignerMouse::Hover(QPoint point) {
  // Any hover ends drag-over and allows auto scroll again.
  dragOver_ = false;
  moved_ = true;
  mayAutoScroll_ = true;
  const int count = selection_.Count();
  if (tool_ == TrpDesignerTool::Line) {
    selectMode_ = true;
    cursor_ = TrpDesignerCursor::Pencil;
  } else if (tool_ == TrpDesignerTool::Select) {
    selectMode_ = true;
    cursor_ = TrpDesignerCursor::Arrow;
    // With nothing selected, the work rectangle shrinks to the pointer.
    if (count == 0) workRect_ = TrpEdges{point.x(), point.y(), point.x(), point.y()};
  } else {
    selectMode_ = false;
    const QPoint snapped = rpSnapToGrid(point, settings_.GridSize, settings_.GridAlign);
    // With an insert tool, the first hover sizes the ghost at the default insertion size (a band
    // spans WorkspaceWidth) and sets the Cross cursor; later hovers only move it to the snapped
    // point.
    if (cursor_ != TrpDesignerCursor::Cross) {
      QSize size = rpDefaultInsertSize(settings_.GridSize, rpInsertDefaults().FontSize);
      if (tool_ == TrpDesignerTool::Band) size.setWidth(WorkspaceWidth);
      workRect_ = TrpEdges{snapped.x(), snapped.y(), snapped.x() + size.width(), snapped.y() + size.height()};
      cursor_ = TrpDesignerCursor::Cross;
    } else {
      workRect_.MoveTo(snapped);
    }
  }
  // Grips are sought only around a single selected object that is not a line; with several objects
  // selected, the split between neighbours is sought instead.
  if (selectMode_ && count == 1 && tool_ != TrpDesignerTool::Line) HoverGrips(point);
  if (selectMode_ && count > 1) HoverSplit(point);
}

void TrpDesignerMouse::HoverGrips(QPoint point) {
  const TrpView* o = selection_.LastSelected();
  const int x = o->Left, y = o->Top, dx = o->Width, dy = o->Height;
  const auto on = [&](int gx, int gy) { return rpOnGrip(point, QPoint(gx, gy), gripTolerance_); };
  // Corners are tested before edge midpoints, so on a small object where the grips overlap, the
  // corner cursor wins.
  if (on(x, y) || on(x + dx, y + dy))
    cursor_ = TrpDesignerCursor::SizeNWSE;
  else if (on(x + dx, y) || on(x, y + dy))
    cursor_ = TrpDesignerCursor::SizeNESW;
  else if (on(x + dx / 2, y) || on(x + dx / 2, y + dy))
    cursor_ = TrpDesignerCursor::SizeVertical;
  else if (on(x, y + dy / 2) || on(x + dx, y + dy / 2))
    cursor_ = TrpDesignerCursor::SizeHorizontal;
  else
    cursor_ = TrpDesignerCursor::Arrow;
}

void TrpDesignerMouse::HoverSplit(QPoint point) {
  const TrpPage* page = selection_.Page();
  const int grip = selection_.GripIndex();
  if (grip >= 0) {
    const TrpView* g = page->GetObject(grip);
    // Only the bottom-right corner of the grip object offers a size cursor for a group.
    if (rpOnGrip(point, QPoint(g->Left + g->Width, g->Top + g->Height), gripTolerance_))
      cursor_ = TrpDesignerCursor::SizeNWSE;
  }
  for (int i = 0; i < page->Count(); ++i) {
    TrpView* t = page->GetObject(i);
    // For each selected object t that contains the point, the loop looks for a selected neighbour
    // s that touches it exactly. For example, with s at Left 0, Width 50, t at Left 50, and the
    // pointer at x 51, the line is at 50, with s on the left and t on the right; the last pair
    // found wins.
    if (!t->IsSelected || IsBandObject(t) || t->ObjectKind == TrpDesignerTool::Line) continue;
    if (point.x() < t->Left || point.x() > t->Left + t->Width || point.y() < t->Top || point.y() > t->Top + t->Height)
      continue;
    for (int j = 0; j < page->Count(); ++j) {
      TrpView* s = page->GetObject(j);
      if (s == t || !s->IsSelected || IsBandObject(s)) continue;
      if (s->Left + s->Width == t->Left && point.x() >= t->Left && point.x() <= t->Left + 2) {
        cursor_ = TrpDesignerCursor::Split;
        split_ = {point.x(), t->Left, s, t};
      } else if (s->Left == t->Left + t->Width && point.x() >= s->Left - 2 && point.x() <= s->Left) {
        cursor_ = TrpDesignerCursor::Split;
        split_ = {point.x(), s->Left, t, s};
      }
    }
  }
}

// --- pressing

void TrpDesignerMouse::Press(QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  // ChangeBegins runs on every press, before any state changes.
  if (ChangeBegins) ChangeBegins();
  ctrlAtDown_ = modifiers & Qt::ControlModifier;
  rubberBand_ = false;
  undoPending_ = false;
  buttonDown_ = true;
  // A left press with Ctrl, or with an insert tool, starts a rubber band. In insert mode the start
  // is snapped and the ghost is saved in workRectAtDown_, so that a plain click can insert at the
  // ghost on release.
  if (button == Qt::LeftButton && (ctrlAtDown_ || InsertMode())) {
    rubberBand_ = true;
    QPoint start = point;
    if (InsertMode()) {
      start = rpSnapToGrid(point, settings_.GridSize, settings_.GridAlign);
      workRectAtDown_ = workRect_;
    }
    workRect_ = TrpEdges{start.x(), start.y(), start.x(), start.y()};
    DeselectAll();
    return;
  }
  if (button == Qt::LeftButton && tool_ == TrpDesignerTool::Line) {
    QPoint start = point;
    // The line start is snapped through rpSnapLineStart only when GridAlign is on; the Alt
    // inversion of Snapping does not apply here.
    if (settings_.GridAlign) start = rpSnapLineStart(*selection_.Page(), point, settings_.GridSize);
    workRect_ = TrpEdges{start.x(), start.y(), start.x(), start.y()};
    DeselectAll();
    last_ = start;
    return;
  }
  // The Arrow cursor means no grip or split is under the pointer, so the press selects; a press on
  // empty space ends here as a rubber band.
  if (cursor_ == TrpDesignerCursor::Arrow) {
    bool rubberBandStarted = false;
    PressSelect(point, button, modifiers, rubberBandStarted);
    if (rubberBandStarted) return;
  }
  // Scaling starts from the frame and the rectangles the selection has now.
  if (IsSizeCursor(cursor_) && selection_.Count() > 1) ComputeMultipleSelection();
  last_ = point;
  moved_ = false;
  resized_ = false;
  // undoPending_ makes the first drag that actually changes something record the undo step before
  // anything is altered.
  undoPending_ = true;
  firstMove_ = true;
  // A right press releases the button state, reports the selection and opens the context menu at
  // the point.
  if (button == Qt::RightButton) {
    buttonDown_ = false;
    if (SelectionChanged) SelectionChanged();
    if (ContextMenu) ContextMenu(point);
  }
}

void TrpDesignerMouse::PressSelect(QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                   bool& rubberBandStarted) {
  TrpView* hit = rpObjectAtPoint(*selection_.Page(), point);
  if (!hit) {
    DeselectAll();
    if (button == Qt::LeftButton) {
      rubberBand_ = true;
      workRect_ = TrpEdges{point.x(), point.y(), point.x(), point.y()};
      rubberBandStarted = true;
    }
    return;
  }
  // Shift toggles the hit object; a plain click on an unselected object selects only it, while a
  // click on an already selected object keeps the group, so that a drag moves all of it.
  if (modifiers & Qt::ShiftModifier)
    hit->IsSelected = hit->IsSelected ? 0 : 1;
  else if (!hit->IsSelected)
    selection_.SelectOnly(hit);
  const int count = selection_.Count();
  TrpView* single = selection_.SingleSelected();
  // The single-selected object is the last selected one when exactly one object is selected;
  // otherwise the previous one is kept only if it is still selected.
  if (count == 1)
    single = selection_.LastSelected();
  else if (count == 0 || (single && !single->IsSelected))
    single = nullptr;
  selection_.SetSingleSelected(single);
  ComputeMultipleSelection();
}

// --- dragging

void TrpDesignerMouse::Drag(QPoint point, Qt::KeyboardModifiers modifiers) {
  dragOver_ = false;
  moved_ = true;
  mayAutoScroll_ = false;
  const bool snapping = Snapping(modifiers);
  const QPoint delta = rpGridDelta(point - last_, settings_.GridSize, snapping);
  // Without snapping, the first drag records the step; with snapping, only a drag that gives a
  // non-zero delta does, so jitter below one grid cell records nothing.
  if (undoPending_ && !rubberBand_ && (!snapping || !delta.isNull())) {
    // A band moved takes its contents along, so they belong to the step too.
    if (cursor_ == TrpDesignerCursor::Arrow && selectMode_ && selection_.Count() >= 1) TakeBandContentsAlong(modifiers);
    if (RecordUndo) RecordUndo(TrpUndoAction::Modify);
    undoPending_ = false;
  }
  if (rubberBand_) {
    // The rubber band's corner follows the raw pointer, snapped only in insert mode.
    const QPoint corner = InsertMode() ? rpSnapToGrid(point, settings_.GridSize, settings_.GridAlign) : point;
    workRect_.Right = corner.x();
    workRect_.Bottom = corner.y();
    return;
  }
  if (tool_ == TrpDesignerTool::Line) {
    // last_ advances by the applied delta, not to the pointer, so movement below one grid cell
    // builds up across later drags.
    workRect_.Right += delta.x();
    workRect_.Bottom += delta.y();
    last_ += delta;
    return;
  }
  const int count = selection_.Count();
  if (cursor_ == TrpDesignerCursor::Split && count > 1) {
    // A split moves only sideways; the vertical motion is dropped.
    const int kx = rpGridDelta(QPoint(point.x() - last_.x(), 0), settings_.GridSize, snapping).x();
    split_.LineX += kx;
    last_.rx() += kx;
    return;
  }
  if (IsSizeCursor(cursor_) && count > 1) {
    ScaleSelection(delta);
  } else if (cursor_ == TrpDesignerCursor::Arrow && selectMode_ && count >= 1) {
    MoveSelection(delta);
    mayAutoScroll_ = true;
  } else if (IsSizeCursor(cursor_) && count == 1) {
    ResizeSingle(delta);
    mayAutoScroll_ = true;
  } else {
    return;
  }
  // Only branches that changed objects reach here, so ObjectsChanged is reported once for each
  // real step.
  last_ += delta;
  if (ObjectsChanged) ObjectsChanged();
}

void TrpDesignerMouse::TakeBandContentsAlong(Qt::KeyboardModifiers modifiers) {
  // firstMove_ limits this to the first drag step after a press.
  if (!firstMove_) return;
  firstMove_ = false;
  TrpPage& page = *selection_.Page();
  TrpView* band = selection_.Count() == 1 ? selection_.LastSelected() : nullptr;
  // A band drags the objects lying wholly inside it, unless Alt holds them.
  if (!band || !IsBandObject(band) || !MayMove(band) || (modifiers & Qt::AltModifier)) return;
  for (int i = 0; i < page.Count(); ++i) {
    TrpView* o = page.GetObject(i);
    if (!IsBandObject(o) && o->Left >= band->Left && o->Left + o->Width <= band->Left + band->Width &&
        o->Top >= band->Top && o->Top + o->Height <= band->Top + band->Height)
      o->IsSelected = 1;
  }
  ComputeMultipleSelection();
}

void TrpDesignerMouse::MoveSelection(QPoint delta) {
  TrpPage& page = *selection_.Page();
  for (int i = 0; i < page.Count(); ++i) {
    TrpView* o = page.GetObject(i);
    // Selected objects restricted by rrMove stay put while the rest of the selection moves.
    if (o->IsSelected && MayMove(o)) {
      o->Left += delta.x();
      o->Top += delta.y();
    }
  }
}

void TrpDesignerMouse::ResizeSingle(QPoint delta) {
  // The grip tolerance widens to 3 during a resize and Release sets it back to 2.
  gripTolerance_ = 3;
  TrpView* o = selection_.LastSelected();
  if (!MayResize(o)) return;
  resized_ = true;
  const int kx = delta.x(), ky = delta.y();
  const int x = o->Left, y = o->Top, dx = o->Width, dy = o->Height;
  const auto on = [&](int gx, int gy) { return rpOnGrip(last_, QPoint(gx, gy), gripTolerance_); };
  switch (cursor_) {
  case TrpDesignerCursor::SizeNWSE:
    // The first step picks the mode from the grip that last_ lies on, and later steps keep it even
    // after the pointer has left the grip. With NWSE, a press on the top-left corner gives mode 1,
    // which moves the left and top edges; any other position gives mode 2, which grows the width
    // and height.
    if (resizeMode_ == 2 || (resizeMode_ != 1 && !on(x, y))) {
      resizeMode_ = 2;
      o->Width += kx;
      o->Height += ky;
    } else {
      resizeMode_ = 1;
      o->Left += kx;
      o->Width -= kx;
      o->Top += ky;
      o->Height -= ky;
    }
    break;
  case TrpDesignerCursor::SizeNESW:
    if (resizeMode_ == 4 || (resizeMode_ != 3 && !on(x + dx, y))) {
      resizeMode_ = 4;
      o->Left += kx;
      o->Width -= kx;
      o->Height += ky;
    } else {
      resizeMode_ = 3;
      o->Top += ky;
      o->Width += kx;
      o->Height -= ky;
    }
    break;
  case TrpDesignerCursor::SizeHorizontal:
    if (resizeMode_ == 6 || (resizeMode_ != 5 && !on(x, y + dy / 2))) {
      resizeMode_ = 6;
      o->Width += kx;
    } else {
      resizeMode_ = 5;
      o->Left += kx;
      o->Width -= kx;
    }
    break;
  case TrpDesignerCursor::SizeVertical:
    if (resizeMode_ == 8 || (resizeMode_ != 7 && !on(x + dx / 2, y))) {
      resizeMode_ = 8;
      o->Height += ky;
    } else {
      resizeMode_ = 7;
      o->Top += ky;
      o->Height -= ky;
    }
    break;
  default:
    break;
  }
  // When a drag passes the opposite edge, NormaliseSize makes the size positive again and swaps
  // the mode, so later steps move the other edge.
  NormaliseSize(*o, resizeMode_);
}

void TrpDesignerMouse::ScaleSelection(QPoint delta) {
  // The frame grows or shrinks only while its right and bottom stay at or beyond its left and top;
  // otherwise it stays as it was, and the factors are worked from the last valid frame.
  const int right = workRect_.Right + delta.x(), bottom = workRect_.Bottom + delta.y();
  if (right >= workRect_.Left && bottom >= workRect_.Top) {
    workRect_.Right = right;
    workRect_.Bottom = bottom;
  }
  // A frame that started with zero width or height keeps a factor of 1 on that axis.
  const double fx = workRectAtDown_.Width() ? double(workRect_.Width()) / workRectAtDown_.Width() : 1.0;
  const double fy = workRectAtDown_.Height() ? double(workRect_.Height()) / workRectAtDown_.Height() : 1.0;
  const QPoint leftTop = selection_.MultiLeftTop();
  TrpPage& page = *selection_.Page();
  for (int i = 0; i < page.Count(); ++i) {
    TrpView* o = page.GetObject(i);
    if (!o->IsSelected || !MayResize(o)) continue;
    const QRect down = selection_.RectAtDown(o);
    // Each edge is scaled from the group's left-top once, so touching objects keep touching.
    const int ox = down.x() - leftTop.x(), oy = down.y() - leftTop.y();
    // Both edges are scaled from the group's left-top. For example, with fx 1.5, ox 10 and width
    // 20, Left becomes the group's left plus 15 and Width becomes 45 - 15 = 30.
    o->Left = leftTop.x() + rpRoundEven(ox * fx);
    o->Width = rpRoundEven((ox + down.width()) * fx) - rpRoundEven(ox * fx);
    o->Top = leftTop.y() + rpRoundEven(oy * fy);
    o->Height = rpRoundEven((oy + down.height()) * fy) - rpRoundEven(oy * fy);
  }
}

// --- releasing

void TrpDesignerMouse::Release(QPoint) {
  buttonDown_ = false;
  const int count = selection_.Count();
  if (InsertMode() && rubberBand_) {
    // A click inserts at the ghost; what size it gets is the insertion's choice.
    if (workRect_.IsPoint())
      workRect_ = TrpEdges{workRectAtDown_.Left, workRectAtDown_.Top, workRectAtDown_.Left, workRectAtDown_.Top};
    workRect_ = workRect_.Normalised();
    rubberBand_ = false;
    InsertObject();
  } else if (tool_ == TrpDesignerTool::Line) {
    ReleaseLine();
  } else if (rubberBand_) {
    ReleaseRubberBand();
  } else if (moved_ && count > 1 && cursor_ == TrpDesignerCursor::Split) {
    ReleaseSplit();
  } else if (moved_ && count > 1 && IsSizeCursor(cursor_)) {
    ComputeMultipleSelection();
    if (ObjectsChanged) ObjectsChanged();
  } else if (!moved_) {
    if (SelectionChanged) SelectionChanged();
  } else if (count == 1) {
    TrpView* o = selection_.LastSelected();
    // A throwaway mode is used, since no further drag follows; AfterResize runs only when a resize
    // really happened.
    int mode = 0;
    NormaliseSize(*o, mode);
    if (resized_) o->AfterResize();
    if (ObjectsChanged) ObjectsChanged();
  } else if (count > 1) {
    ComputeMultipleSelection();
    if (ObjectsChanged) ObjectsChanged();
  }
  moved_ = false;
  resized_ = false;
  // All state that belongs to a single press is reset here, whichever branch ran.
  resizeMode_ = 0;
  gripTolerance_ = 2;
  if (ChangeEnds) ChangeEnds();
}

void TrpDesignerMouse::ReleaseLine() {
  // A zero-length line is not created.
  if (workRect_.IsPoint()) return;
  std::unique_ptr<TrpView> line = rpNewObjectOfType(TrpDesignerTool::Line, QString());
  line->AssignFreeName();
  int x = workRect_.Left, y = workRect_.Top, dx = workRect_.Width(), dy = workRect_.Height();
  // When a line is drawn to the left, its start moves to the end point only when the horizontal
  // extent dominates. For example, from (100,10) to (40,20), dx = 60 exceeds |dy| = 10, so the
  // bounds become (40,10,60,10).
  if (dx < 0) {
    dx = -dx;
    if (qAbs(dy) < dx) x = workRect_.Right;
  }
  if (dy < 0) {
    dy = -dy;
    if (dx < dy) y = workRect_.Bottom;
  }
  line->SetBounds(x, y, dx, dy);
  line->FrameWidth = rpInsertDefaults().LineWidth;
  line->FrameColor = rpInsertDefaults().FrameColor;
  line->IsSelected = 1;
  TrpView* added = selection_.Page()->Add(std::move(line));
  selection_.SetSingleSelected(added);
  selection_.ComputeMultipleSelection();
  if (SelectionChanged) SelectionChanged();
  if (RecordUndo) RecordUndo(TrpUndoAction::Insert);
}

void TrpDesignerMouse::ReleaseRubberBand() {
  rubberBand_ = false;
  const TrpEdges band = workRect_.Normalised();
  TrpPage& page = *selection_.Page();
  // Touching counts as meeting, because the comparisons include equality.
  const auto meets = [&band](const TrpView* o) {
    return o->Left <= band.Right && o->Left + o->Width >= band.Left && o->Top <= band.Bottom &&
           o->Top + o->Height >= band.Top;
  };
  bool any = false;
  for (int i = 0; i < page.Count(); ++i) {
    TrpView* o = page.GetObject(i);
    if (!IsBandObject(o) && meets(o)) {
      o->IsSelected = 1;
      any = true;
    }
  }
  // Bands are selected only when the rubber band met no other object, so a sweep across a band's
  // contents does not grab the band.
  if (!any)
    for (int i = 0; i < page.Count(); ++i)
      if (meets(page.GetObject(i))) page.GetObject(i)->IsSelected = 1;
  selection_.SetSingleSelected(selection_.Count() == 1 ? selection_.LastSelected() : nullptr);
  ComputeMultipleSelection();
  if (SelectionChanged) SelectionChanged();
}

void TrpDesignerMouse::ReleaseSplit() {
  const int d = split_.LineX - split_.Position;
  TrpView* left = split_.LeftObject;
  TrpView* right = split_.RightObject;
  // The split applies only when both objects may be resized, the right one may be moved, and both
  // widths stay positive. For example, LineX 60 and Position 50 give d = 10: the left object
  // widens by 10, and the right one moves 10 to the right and narrows by 10.
  if (left && right && MayResize(left) && MayResize(right) && MayMove(right) && left->Width + d > 0 &&
      right->Width - d > 0) {
    left->Width += d;
    right->Left += d;
    right->Width -= d;
  }
  ComputeMultipleSelection();
  if (ObjectsChanged) ObjectsChanged();
}

// --- inserting

TrpView* TrpDesignerMouse::InsertObject(const QString& droppedField) {
  const bool fieldDrop = !droppedField.isEmpty();
  TrpPage& page = *selection_.Page();
  // Taken first: the band types dialog covering the page sends it a leave, which hides the ghost.
  TrpEdges place = workRect_;
  std::unique_ptr<TrpView> object = rpNewToolObject(*Report, page, tool_, ChooseBandType);
  if (!object) return nullptr;
  // The subreport has already added a page, so the owner is told that the pages changed.
  if (object->ObjectKind == TrpDesignerTool::Subreport && PagesChanged) PagesChanged();
  const bool text = object->ObjectKind == TrpDesignerTool::Text;
  const bool control = dynamic_cast<TrpControl*>(object.get()) != nullptr;
  // A zero width or height (a click) takes a default size: 36×36, full workspace width for a band,
  // the text default for text, and the control's own size for a control on a dialog page.
  if (place.Width() == 0 || place.Height() == 0) {
    QSize size(36, 36);
    if (tool_ == TrpDesignerTool::Band)
      size = QSize(WorkspaceWidth, rpDefaultInsertSize(settings_.GridSize, rpInsertDefaults().FontSize).height());
    else if (text)
      size = rpDefaultInsertSize(settings_.GridSize, rpInsertDefaults().FontSize);
    else if (DialogPage && control)
      size = QSize(object->Width, object->Height);
    place.Right = place.Left + size.width();
    place.Bottom = place.Top + size.height();
  }
  DeselectAll();
  object->Left = place.Left;
  object->Top = place.Top;
  // An object that comes with any size of its own keeps it.
  if (object->Width == 0 && object->Height == 0) {
    object->Width = place.Width();
    object->Height = place.Height();
  }
  // Bands of the types from kCrossBandFirst to kCrossBandLast that would reach within 10 of the
  // workspace width are set to 40 wide.
  if (const auto* band = dynamic_cast<const TrpBandView*>(object.get()))
    if (band->GetBandType() >= kCrossBandFirst && band->GetBandType() <= kCrossBandLast &&
        object->Width > WorkspaceWidth - 10)
      object->Width = 40;
  rpApplyInsertDefaults(*object, rpInsertDefaults());
  // A dropped field becomes the object's only memo line, written as "[field]".
  if (fieldDrop) object->Memo = QStringList{QLatin1Char('[') + droppedField + QLatin1Char(']')};
  object->IsSelected = 1;
  TrpView* added = page.Add(std::move(object));
  // Inserting a band renormalises the order of the page's objects.
  if (IsBandObject(added)) rpNormaliseObjectOrder(page);
  selection_.SetSingleSelected(added);
  selection_.ComputeMultipleSelection();
  if (SelectionChanged) SelectionChanged();
  if (RecordUndo) RecordUndo(TrpUndoAction::Insert);
  // When EditAfterInsert is set, the new object's editor opens, except for controls on a dialog
  // page and for field drops.
  if (settings_.EditAfterInsert && !(DialogPage && control) && !fieldDrop && EditObject) EditObject(added);
  // Unless the tool was armed to stay, the select tool returns and the owner is told.
  if (!keepInsertTool_) {
    SetTool(TrpDesignerTool::Select, false);
    if (ToolChanged) ToolChanged(tool_);
  }
  return added;
}

void TrpDesignerMouse::DoubleClick() {
  // Qt sends no second press after a double click, so nothing is skipped.
  buttonDown_ = false;
  if (DoubleClicked) DoubleClicked(ctrlAtDown_);
}

void TrpDesignerMouse::Leave() {
  if ((!selectMode_ && !buttonDown_) || dragOver_) {
    // The ghost is moved 10000 off toward the top-left to hide it while keeping its size for the
    // next hover.
    workRect_.MoveTo(QPoint(workRect_.Left - 10000, workRect_.Top - 10000));
    dragOver_ = false;
    if (InsertMode()) cursor_ = TrpDesignerCursor::Arrow;
  }
}

void TrpDesignerMouse::Escape() {
  // Escape is ignored while the button is held.
  if (buttonDown_) return;
  SetTool(TrpDesignerTool::Select, false);
  if (ToolChanged) ToolChanged(tool_);
  Leave();
  Hover(QPoint(0, 0));
  DeselectAll();
  if (SelectionChanged) SelectionChanged();
}

void TrpDesignerMouse::DragOver(QPoint point) {
  if (!dragOver_) {
    const QSize size = rpDefaultInsertSize(settings_.GridSize, rpInsertDefaults().FontSize);
    // The first drag-over builds a default-size ghost 4 up and left of the pointer; later events
    // only move it to the snapped point.
    workRect_ = TrpEdges{point.x() - 4, point.y() - 4, point.x() + size.width() - 4, point.y() + size.height() - 4};
    dragOver_ = true;
  }
  workRect_.MoveTo(rpSnapToGrid(point, settings_.GridSize, settings_.GridAlign) - QPoint(4, 4));
}

TrpView* TrpDesignerMouse::Drop(const QString& field) {
  dragOver_ = false;
  // A drop inserts as the text tool with the Cross cursor; because the tool is not kept armed,
  // InsertObject returns to the select tool afterwards.
  SetTool(TrpDesignerTool::Text, false);
  cursor_ = TrpDesignerCursor::Cross;
  return InsertObject(field);
}
