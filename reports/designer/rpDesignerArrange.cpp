/*
 * Carries out the designer's arranging commands on a page's objects: the alignment and spacing
 * buttons, stacking inside a selected band, moving objects to the front or back, grid fitting,
 * keyboard nudging and neighbour finding, and deletion. Most commands start from SelectedObjects,
 * which walks the page list in its own order. Moves, resizes and deletions check the rrMove,
 * rrSize and rrDelete restriction bits, though grid fitting changes every selected object whatever
 * its restrictions. Alignment takes a reference object from the TrpDesignerSelection and places
 * the movable objects relative to it, but buttons 1 and 5 stack instead when a band is selected.
 * Deletion uses rpBandsNaming to find the bands whose child-band name points at a band being
 * removed.
 */
#include "reports/designer/rpDesignerArrange.h"
#include "reports/designer/rpDesignerPages.h"
#include "reports/designer/rpDesignerSelection.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpView.h"
#include <algorithm>

namespace {

// An object may move only while its rrMove bit is clear; Resizable reads rrSize the same way.
bool Movable(const TrpView* o) { return !(o->Restrictions & rrMove); }
bool Resizable(const TrpView* o) { return !(o->Restrictions & rrSize); }
bool IsBandView(const TrpView* o) { return dynamic_cast<const TrpBandView*>(o) != nullptr; }
int RightOf(const TrpView* o) { return o->Left + o->Width; }
int BottomOf(const TrpView* o) { return o->Top + o->Height; }

// Results come in page-list order, and SortedBy's stable sort relies on that order to break ties.
QList<TrpView*> SelectedObjects(const TrpPage& page) {
  QList<TrpView*> objects;
  for (int i = 0; i < page.Count(); ++i)
    if (page.GetObject(i)->IsSelected) objects << page.GetObject(i);
  return objects;
}

TrpView* FirstSelectedBand(const TrpPage& page) {
  for (TrpView* o : SelectedObjects(page))
    if (IsBandView(o)) return o;
  return nullptr;
}

// Sorted by one coordinate; equal coordinates keep their page order.
QList<TrpView*> SortedBy(QList<TrpView*> objects, int TrpView::*coordinate) {
  std::stable_sort(objects.begin(), objects.end(),
                   [coordinate](const TrpView* a, const TrpView* b) { return a->*coordinate < b->*coordinate; });
  return objects;
}

// The first and the last keep their places; those between get equal steps.
void SpaceEvenly(QList<TrpView*> objects, int TrpView::*coordinate) {
  // The list is a copy, so sorting it leaves the caller's order alone, while the pointers still
  // reach the real objects.
  objects = SortedBy(objects, coordinate);
  // With fewer than three objects there is no middle object to space, so nothing changes.
  if (objects.size() < 3) return;
  // The step truncates: objects at 0, 2, 5 and 10 give 10 / 3 = 3, so the middle two go to 3 and
  // 6, the last keeps 10 and the final gap takes the remainder of 4.
  const int step = (objects.last()->*coordinate - objects.first()->*coordinate) / int(objects.size() - 1);
  for (int i = 1; i < objects.size() - 1; ++i)
    objects[i]->*coordinate = objects[i - 1]->*coordinate + step;
}

// The objects lying inside the band from top to bottom, selected or not.
QList<TrpView*> ObjectsInBand(const TrpPage& page, const TrpView* band) {
  QList<TrpView*> inBand;
  for (int i = 0; i < page.Count(); ++i) {
    TrpView* o = page.GetObject(i);
    // Containment is vertical only and inclusive: an object reaching exactly to the band's bottom
    // counts, one crossing either edge does not, and bands never count.
    if (!IsBandView(o) && o->Top >= band->Top && BottomOf(o) <= BottomOf(band)) inBand << o;
  }
  return inBand;
}

// Stacks the band's objects side by side from the printable left (or right).
void StackInBand(TrpPage& page, const TrpView* band, bool fromRight) {
  const QList<TrpView*> inBand = SortedBy(ObjectsInBand(page, band), &TrpView::Left);
  // The row's top: the top of the selected object at the edge the stacking starts from.
  const TrpView* edge = nullptr;
  // Only called with a selected band, so edge is never null; from the left the smallest Left wins,
  // from the right the largest right edge, with the earlier object winning ties.
  for (const TrpView* o : SelectedObjects(page))
    if (!edge || (fromRight ? RightOf(o) > RightOf(edge) : o->Left < edge->Left)) edge = o;
  if (fromRight) {
    // Walking right to left from the printable right: with an edge at 500 and widths 30 then 50
    // counted from the right, the objects go to 470 and 420.
    int position = page.PrintableRight();
    for (auto it = inBand.rbegin(); it != inBand.rend(); ++it) {
      TrpView* o = *it;
      if (Movable(o)) {
        o->Left = position - o->Width;
        o->Top = edge->Top;
      }
      // The position also advances past objects that may not move, so a fixed object still
      // reserves its width in the row.
      position -= o->Width;
    }
    return;
  }
  int position = page.PrintableLeft();
  for (TrpView* o : inBand) {
    if (Movable(o)) {
      o->Left = position;
      o->Top = edge->Top;
    }
    position += o->Width;
  }
}

// Moves the group so it is centred in `extent` along one axis.
void CentreGroup(const QList<TrpView*>& objects, int TrpView::*coordinate, int TrpView::*size, int extent) {
  if (objects.isEmpty()) return;
  int low = objects.first()->*coordinate, high = low + objects.first()->*size;
  for (const TrpView* o : objects) {
    low = qMin(low, o->*coordinate);
    high = qMax(high, o->*coordinate + o->*size);
  }
  // Low 100 and high 160 in an extent of 400 give shift 100 + (60 - 400) / 2 = -70, so the group
  // moves to 170..230, leaving 170 on each side.
  const int shift = low + (high - low - extent) / 2;
  for (TrpView* o : objects)
    o->*coordinate -= shift;
}

} // namespace

bool rpAlignmentApplies(const TrpDesignerSelection& selection, int button) {
  const int count = selection.Count();
  // The band test reads the page and not the selection count, so a lone selected band is enough to
  // enable buttons 1 and 5.
  const bool band = selection.Page() && FirstSelectedBand(*selection.Page());
  // 3 and 8 centre even a single object, 4 and 9 need a middle object to space, and the rest align
  // against a reference, so they need a second object.
  switch (button) {
  case 1:
  case 5:
    return band || count > 1;
  case 3:
  case 8:
    return count >= 1;
  case 4:
  case 9:
    return count > 2;
  case 2:
  case 6:
  case 7:
  case 10:
    return count > 1;
  default:
    return false;
  }
}

QList<TrpView*> rpAlignmentMovesBeside(const TrpPage& page, int button) {
  if (button != 1 && button != 5) return {};
  const TrpView* band = FirstSelectedBand(page);
  return band ? ObjectsInBand(page, band) : QList<TrpView*>();
}

void rpAlignSelection(TrpPage& page, const TrpDesignerSelection& selection, int button, QSize workspace) {
  if (!rpAlignmentApplies(selection, button)) return;
  // With a band selected, 1 and 5 stack the band's objects instead of aligning left or right
  // edges.
  if (button == 1 || button == 5)
    if (const TrpView* band = FirstSelectedBand(page)) {
      StackInBand(page, band, button == 5);
      return;
    }
  QList<TrpView*> movable;
  for (TrpView* o : SelectedObjects(page))
    if (Movable(o)) movable << o;
  // The reference is the single selected object, otherwise the last selected; it anchors the
  // alignment even when it may not move itself.
  const TrpView* base = selection.SingleSelected() ? selection.SingleSelected() : selection.LastSelected();
  const int bx = base->Left, by = base->Top, bdx = base->Width, bdy = base->Height;
  switch (button) {
  case 3:
    CentreGroup(movable, &TrpView::Left, &TrpView::Width, workspace.width());
    return;
  case 8:
    CentreGroup(movable, &TrpView::Top, &TrpView::Height, workspace.height());
    return;
  case 4:
    SpaceEvenly(movable, &TrpView::Left);
    return;
  case 9:
    SpaceEvenly(movable, &TrpView::Top);
    return;
  default:
    break;
  }
  for (TrpView* o : movable) {
    switch (button) {
    case 1:
      o->Left = bx;
      break;
    case 2:
      // A reference with Left 100 and width 50 and an object 20 wide give 100 + 25 - 10 = 115.
      o->Left = bx + bdx / 2 - o->Width / 2;
      break;
    case 5:
      o->Left = bx + bdx - o->Width;
      break;
    case 6:
      o->Top = by;
      break;
    case 7:
      o->Top = by + bdy / 2 - o->Height / 2;
      break;
    case 10:
      o->Top = by + bdy - o->Height;
      break;
    default:
      break;
    }
  }
}

void rpBringToFront(TrpPage& page) {
  QList<TrpView*> moving;
  for (TrpView* o : SelectedObjects(page))
    if (Movable(o)) moving << o;
  for (const TrpView* o : moving)
    for (int i = 0; i < page.Count(); ++i)
      if (page.GetObject(i) == o) {
        // Each object is moved to the end in page order, so the moved group keeps its relative
        // order at the end; rpNormaliseObjectOrder then runs over the whole list.
        page.MoveObject(i, page.Count() - 1);
        break;
      }
  rpNormaliseObjectOrder(page);
}

void rpSendToBack(TrpPage& page) {
  QList<TrpView*> moving;
  for (TrpView* o : SelectedObjects(page))
    if (Movable(o)) moving << o;
  for (int target = 0; target < moving.size(); ++target)
    for (int i = 0; i < page.Count(); ++i)
      if (page.GetObject(i) == moving.at(target)) {
        // The k-th moving object goes to index k; earlier ones already fill 0..k-1, so the group
        // keeps its order at the start.
        page.MoveObject(i, target);
        break;
      }
  rpNormaliseObjectOrder(page);
}

void rpFitToGrid(TrpPage& page, int gridSize) {
  // A grid size of zero or less is taken as 1, so the division below never divides by zero.
  const int step = qMax(1, gridSize);
  // On a grid of 8, Left 13 gives 13 / 8 = 1.625, which rounds to 2, and so becomes 16.
  const auto fit = [step](int value) { return rpRoundEven(double(value) / step) * step; };
  for (TrpView* o : SelectedObjects(page)) {
    o->Left = fit(o->Left);
    o->Top = fit(o->Top);
    o->Width = fit(o->Width);
    o->Height = fit(o->Height);
    // A width of 3 on a grid of 8 rounds to 0, so it becomes one step instead; positions may still
    // become 0.
    if (o->Width == 0) o->Width = step;
    if (o->Height == 0) o->Height = step;
  }
}

void rpNudgeSelection(TrpPage& page, int dx, int dy, bool resize) {
  for (TrpView* o : SelectedObjects(page)) {
    // When resizing is asked, an object that may not be resized but may move is moved instead; no
    // lower limit on size is applied here.
    if (resize && Resizable(o)) {
      o->Width += dx;
      o->Height += dy;
    } else if (Movable(o)) {
      o->Left += dx;
      o->Top += dy;
    }
  }
}

TrpView* rpArrowNeighbour(const TrpPage& page, const TrpView& from, int dx, int dy) {
  const int l = from.Left, t = from.Top, r = RightOf(&from), b = BottomOf(&from);
  // How far the candidate lies off the band the object spans across the
  // arrow's direction (0 when it covers it).
  const auto across = [](int low, int high, int oLow, int oHigh) {
    // A candidate wholly before or after the span scores its gap, so span 10..50 and candidate
    // 60..80 give 10.
    if (oHigh < low) return low - oHigh;
    if (oLow > high) return oLow - high;
    if (oLow <= low) return oHigh >= high ? 0 : oLow - low;
    return oLow - low;
  };
  TrpView* best = nullptr;
  int bestScore = 0;
  for (int i = 0; i < page.Count(); ++i) {
    TrpView* o = page.GetObject(i);
    // Selected objects and bands are never targets, so the search cannot land back on the object
    // it starts from.
    if (o->IsSelected || IsBandView(o)) continue;
    const int ol = o->Left, ot = o->Top, orr = RightOf(o), ob = BottomOf(o);
    int score;
    if (dx > 0) {
      // For the right arrow, only objects whose left edge lies right of the starting object's left
      // count; the distance runs from its left when the candidate starts inside it, otherwise from
      // its right edge, so a start at 0..100 and a candidate at 150 on the same rows scores 0 +
      // 50.
      if (ol <= l) continue;
      score = across(t, b, ot, ob) + (ol < r ? ol - l : ol - r);
    } else if (dx < 0) {
      if (orr >= r) continue;
      score = across(t, b, ot, ob) + (l < orr ? r - orr : l - orr);
    } else if (dy > 0) {
      if (ot <= t) continue;
      score = across(l, r, ol, orr) + (ot < b ? ot - t : ot - b);
    } else if (dy < 0) {
      if (ob >= b) continue;
      score = across(l, r, ol, orr) + (t < ob ? b - ob : t - ob);
    } else {
      // With no direction given, no candidate qualifies and the result is null.
      continue;
    }
    // The lowest score wins; on a tie the earlier object in the page list stays.
    if (!best || score < bestScore) {
      best = o;
      bestScore = score;
    }
  }
  return best;
}

void rpPlaceAgainst(TrpView& object, const TrpView& neighbour, int dx, int dy) {
  if (!Movable(&object)) return;
  // Each move happens only when the neighbour lies wholly beyond the facing edge: Left 10, width
  // 30 and a neighbour at Left 100 with dx 1 put the object at 70, touching it.
  if (dx > 0 && neighbour.Left >= RightOf(&object)) object.Left = neighbour.Left - object.Width;
  if (dx < 0 && object.Left >= RightOf(&neighbour)) object.Left = RightOf(&neighbour);
  if (dy > 0 && neighbour.Top >= BottomOf(&object)) object.Top = neighbour.Top - object.Height;
  if (dy < 0 && object.Top >= BottomOf(&neighbour)) object.Top = BottomOf(&neighbour);
}

QList<TrpView*> rpDeletableSelection(const TrpPage& page) {
  QList<TrpView*> objects;
  for (TrpView* o : SelectedObjects(page))
    if (!(o->Restrictions & rrDelete)) objects << o;
  return objects;
}

void rpDeleteSelection(TrpPage& page) {
  // Walking from the last index keeps the indices of objects not yet visited valid after each
  // Delete.
  for (int i = page.Count() - 1; i >= 0; --i) {
    TrpView* o = page.GetObject(i);
    if (!o->IsSelected || (o->Restrictions & rrDelete)) continue;
    // The child-band links are cleared before Delete, while the band's Name can still be read for
    // the comparison.
    if (dynamic_cast<const TrpBandView*>(o))
      for (TrpView* other : rpBandsNaming(page, {o}))
        static_cast<TrpBandView*>(other)->ChildBand.clear();
    page.Delete(i);
  }
}

QList<TrpView*> rpBandsNaming(const TrpPage& page, const QList<TrpView*>& objects) {
  QList<TrpView*> naming;
  for (int i = 0; i < page.Count(); ++i) {
    auto* band = dynamic_cast<TrpBandView*>(page.GetObject(i));
    // Bands in the list itself are skipped, and the break lists a band that names several of the
    // objects only once.
    if (!band || band->ChildBand.isEmpty() || objects.contains(band)) continue;
    for (const TrpView* object : objects)
      if (band->ChildBand.compare(object->Name, Qt::CaseInsensitive) == 0) {
        naming << band;
        break;
      }
  }
  return naming;
}
