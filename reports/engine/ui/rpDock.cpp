/*
 * Tool-bar docking for engine windows. Docks are strips along a window edge whose depth follows
 * rows of RowSize pixels, and a tool bar is a child either of a dock or of a floating tool window.
 * A drag on a bar's grip goes DragMouseMove → MoveTo, which slides the bar around its neighbours
 * and may tear it off through MakeFloat. The floating window's own drag calls DockAt on each move,
 * and that brings the bar back through MoveToDock while the button stays held. Every change in a
 * bar's place ends in its dock's AdjustBounds, which drops empty rows and refits the depth. The
 * places of bars and forms are saved to and restored from registry values kept as texts.
 */
#include "reports/engine/ui/rpDock.h"
#include "core/gui/ColorConvert.h"
#include "core/ui/ScreenRoom.h"
#include "platform/base/Registry.h"
#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <algorithm>

namespace {

// Length of the grip along the bar; leading controls start just past it, and the grip is at least
// this thick across the bar.
constexpr int kGrip = 11;
// Dynamic property holding each control's TrpControlAlign as an int; a control that was never
// aligned reads 0, which is None.
const char* const kAlignProperty = "rpAlign";

TrpControlAlign AlignOf(const QWidget* control) { return TrpControlAlign(control->property(kAlignProperty).toInt()); }
void SetAlign(QWidget* control, TrpControlAlign align) { control->setProperty(kAlignProperty, int(align)); }

// A one-pixel raised bevel: light on the top and left edges, dark on the bottom and right edges of
// the inclusive rectangle.
void RaisedFrame(QPainter& p, const QRect& r) {
  p.setPen(QApplication::palette().color(QPalette::Light));
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(QApplication::palette().color(QPalette::Dark));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

// A DWORD comes back as its decimal text, so the Int and Bool readers parse both value types the
// same way.
QString rpRegistryReadText(const QString& key, const QString& name, const QString& fallback) {
  const auto value = TRegistry::Root().ReadValue(key, name);
  if (!value) return fallback;
  return value->Type == TRegValueType::Dword ? QString::number(value->Dword) : value->Text;
}
int rpRegistryReadInt(const QString& key, const QString& name, int fallback) {
  bool ok = false;
  // An empty or non-numeric text fails toInt, so a missing value and an unreadable one both give
  // the fallback.
  const int value = rpRegistryReadText(key, name, QString()).toInt(&ok);
  return ok ? value : fallback;
}
bool rpRegistryReadBool(const QString& key, const QString& name, bool fallback) {
  const QString text = rpRegistryReadText(key, name, QString());
  // Any non-empty text other than "0" is true, so "1", "2" and "yes" all read as true.
  return text.isEmpty() ? fallback : text != QLatin1String("0");
}
void rpRegistryWriteText(const QString& key, const QString& name, const QString& text) {
  TRegistry::Root().WriteValue(key, name, TRegValue::String(text), true);
}
void rpRegistryWriteInt(const QString& key, const QString& name, int value) {
  rpRegistryWriteText(key, name, QString::number(value));
}
void rpRegistryWriteBool(const QString& key, const QString& name, bool value) {
  rpRegistryWriteText(key, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// A function-local static handed out by reference, so a caller can change the root, and every key
// built afterwards starts from the new value.
QString& rpRegistryRoot() {
  static QString root = QStringLiteral("Software\\ZiviVudire");
  return root;
}

// --- dock

TrpDock::TrpDock(TrpDockAlign align, QWidget* parent) : QWidget(parent), align_(align) {
  // An empty dock keeps a depth of one pixel; AdjustBounds restores this depth when its last bar
  // leaves.
  setAttribute(Qt::WA_StyledBackground, false);
  if (IsHorizontal())
    setFixedHeight(1);
  else
    setFixedWidth(1);
}

QList<TrpToolBar*> TrpDock::ToolBars() const {
  return findChildren<TrpToolBar*>(QString(), Qt::FindDirectChildrenOnly);
}

void TrpDock::SetDepth(int depth) {
  const int old = Depth();
  if (IsHorizontal()) {
    setFixedHeight(depth);
    // A bottom dock grows upward: from depth 1 to 27 it moves up 26 pixels so its bottom edge
    // stays where it was. A right dock does the same sideways.
    if (align_ == TrpDockAlign::Bottom) move(x(), y() + old - depth);
  } else {
    setFixedWidth(depth);
    if (align_ == TrpDockAlign::Right) move(x() + old - depth, y());
  }
}

void TrpDock::AdjustBounds() {
  const QList<TrpToolBar*> bars = ToolBars();
  if (bars.isEmpty()) {
    SetDepth(1);
    return;
  }
  const bool horizontal = IsHorizontal();
  const bool fromFar = align_ == TrpDockAlign::Bottom || align_ == TrpDockAlign::Right;
  const auto across = [&](const QWidget* w) { return horizontal ? w->y() : w->x(); };
  const auto thickness = [&](const QWidget* w) { return horizontal ? w->height() : w->width(); };
  const auto shift = [&](QWidget* w, int by) {
    horizontal ? w->move(w->x(), w->y() + by) : w->move(w->x() + by, w->y());
  };
  QList<TrpToolBar*> visible;
  // While the dock itself would not show within its parent, hidden bars count as well, so their
  // rows are kept.
  for (TrpToolBar* bar : bars)
    if (bar->isVisibleTo(this) || !isVisibleTo(parentWidget())) visible.append(bar);
  // Rows are whole RowSize units, and the one-pixel edge line is dropped by the division: 27 / 26
  // gives 1 row.
  int rows = Depth() / RowSize;
  int edge = Depth(); // the outer edge of a bottom or right dock
  for (int r = 0; r < rows;) {
    // Rows of a bottom or right dock count inward from the outer edge: with edge 53 and RowSize
    // 26, row 0 spans 27..53 and row 1 spans 1..27.
    const int rowStart = fromFar ? edge - (r + 1) * RowSize : r * RowSize;
    const int rowEnd = rowStart + RowSize;
    const bool used = std::any_of(visible.cbegin(), visible.cend(), [&](const TrpToolBar* b) {
      return across(b) < rowEnd && across(b) + thickness(b) > rowStart;
    });
    // Only a row that no bar touches is removed. r stays the same after a removal, so the row that
    // took its place is tested next.
    if (used) {
      ++r;
      continue;
    }
    // Top and left docks pull the farther rows toward the edge; bottom and right docks move the outer rows inward.
    for (TrpToolBar* b : visible)
      if (across(b) >= rowEnd) shift(b, -RowSize);
    if (fromFar) edge -= RowSize;
    --rows;
  }
  // After rows are removed from a bottom or right dock, bars may start before pixel 1. All of them
  // then shift by the same amount so the innermost starts at 1: a lowest bar at -25 moves
  // everything by 26.
  if (fromFar) {
    int lowest = 1;
    for (const TrpToolBar* b : visible)
      lowest = std::min(lowest, across(b));
    if (lowest < 1)
      for (TrpToolBar* b : visible)
        shift(b, 1 - lowest);
  }
  // Depth is the kept rows plus one pixel, or more if a bar reaches further: one row with a
  // 26-pixel bar at 1 gives max(27, 1 + 26 + 1) = 28.
  int depth = rows * RowSize + 1;
  for (const TrpToolBar* b : visible)
    depth = std::max(depth, across(b) + thickness(b) + 1);
  SetDepth(depth);
}

void TrpDock::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ToQColor(clBtnFace));
}

// --- tool bar

TrpToolBar::TrpToolBar(QWidget* parent) : QWidget(parent), dragBox_(new TrpDragBox(this)) {
  // Default size; AdjustBounds later sets the length from the controls and keeps the bar at least
  // 26 pixels thick.
  resize(100, 26);
  PlaceDragBox();
}

TrpToolBar::~TrpToolBar() {
  // Set first, so PlaceDragBox does nothing while the bar is being taken out of its floating
  // window.
  destroying_ = true;
  if (floatWindow_) {
    floatWindow_->hide();
    // The bar leaves the floating window before the window is deleted, so the window does not also
    // delete the bar as its child.
    setParent(nullptr);
    delete floatWindow_.data();
  }
}

bool TrpToolBar::IsHorizontal() const {
  const TrpDock* dock = Dock();
  return !dock || dock->IsHorizontal();
}

bool TrpToolBar::IsVisible() const {
  // A floating bar counts as visible only when its window is not hidden. A docked bar counts as
  // visible when it is not hidden itself, whatever its dock's state.
  return floatWindow_ ? floatWindow_->isVisibleTo(nullptr) && !floatWindow_->isHidden() : !isHidden();
}

void TrpToolBar::SetIsVisible(bool visible) {
  if (floatWindow_) {
    floatWindow_->setVisible(visible);
    setVisible(visible);
  } else {
    setVisible(visible);
  }
}

QList<QWidget*> TrpToolBar::Controls() const {
  QList<QWidget*> result;
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (child != dragBox_) result.append(child);
  return result;
}

void TrpToolBar::AddControl(QWidget* control) {
  control->setParent(this);
  // The new control goes past the far end of every other control: after a control spanning 12..35,
  // end is 36, with a one-pixel margin across the bar.
  int end = kGrip + 1;
  for (const QWidget* other : Controls())
    if (other != control)
      end = std::max(end, IsHorizontal() ? other->geometry().right() + 1 : other->geometry().bottom() + 1);
  IsHorizontal() ? control->move(end, 1) : control->move(1, end);
  SetAlign(control, IsHorizontal() ? TrpControlAlign::Left : TrpControlAlign::Top);
  control->show();
  // Grows the bar to hold the new control and lays out all controls again from the grip.
  AdjustBounds();
}

void TrpToolBar::PlaceDragBox() {
  if (destroying_) return;
  // A one-pixel inset inside the raised frame. The grip is kGrip long along the bar and fills its
  // thickness, but is never thinner than kGrip.
  const QRect inside = rect().adjusted(1, 1, -1, -1);
  if (IsHorizontal())
    dragBox_->setGeometry(inside.left(), inside.top(), kGrip, std::max(inside.height(), kGrip));
  else
    dragBox_->setGeometry(inside.left(), inside.top(), std::max(inside.width(), kGrip), kGrip);
}

void TrpToolBar::RearrangeControls() {
  const bool horizontal = IsHorizontal();
  // In the order they were added, whatever is hidden or shown meanwhile.
  const QList<QWidget*> controls = Controls();
  for (QWidget* control : controls) {
    // A horizontal bar keeps each control at least as wide as it is high, and a vertical bar keeps
    // it at least as high as it is wide, by swapping width and height. A 22x8 control on a
    // vertical bar becomes 8x22.
    if (horizontal && control->height() > control->width()) control->resize(control->height(), control->width());
    if (!horizontal && control->width() > control->height()) control->resize(control->height(), control->width());
    const TrpControlAlign align = AlignOf(control);
    // Alignments from the other orientation map across. On a horizontal bar Bottom becomes Right
    // and anything else Left; on a vertical bar Right becomes Bottom and anything else Top. None
    // therefore ends up as Left or Top.
    if (horizontal && align != TrpControlAlign::Left && align != TrpControlAlign::Right)
      SetAlign(control, align == TrpControlAlign::Bottom ? TrpControlAlign::Right : TrpControlAlign::Left);
    if (!horizontal && align != TrpControlAlign::Top && align != TrpControlAlign::Bottom)
      SetAlign(control, align == TrpControlAlign::Right ? TrpControlAlign::Bottom : TrpControlAlign::Top);
  }
  PlaceDragBox();
  // Leading controls follow the grip; trailing ones stand at the far end.
  int lead = 1 + (dragBox_->isHidden() ? 0 : kGrip);
  int trail = (horizontal ? width() : height()) - 1;
  for (QWidget* control : controls) {
    if (control->isHidden()) continue;
    const TrpControlAlign align = AlignOf(control);
    const int length = horizontal ? control->width() : control->height();
    int at = lead;
    if (align == TrpControlAlign::Right || align == TrpControlAlign::Bottom) {
      // Trailing controls stack inward from the far end in list order: on a 200-pixel bar, a
      // 24-pixel control goes at 175 and the next at 151.
      trail -= length;
      at = trail;
    } else {
      lead += length;
    }
    horizontal ? control->move(at, 1) : control->move(1, at);
  }
}

void TrpToolBar::AdjustBounds() {
  RearrangeControls();
  // The length is a 4-pixel margin, plus the grip when shown, plus each visible control: a grip
  // and two 23-pixel buttons give 4 + 11 + 46 = 61.
  int length = 4 + (dragBox_->isHidden() ? 0 : kGrip);
  for (const QWidget* control : Controls())
    if (!control->isHidden()) length += IsHorizontal() ? control->width() : control->height();
  const int thickness = std::max(IsHorizontal() ? height() : width(), 26);
  IsHorizontal() ? resize(length, thickness) : resize(thickness, length);
  // A second pass, because trailing controls are placed from the new length.
  RearrangeControls();
}

void TrpToolBar::resizeEvent(QResizeEvent*) { PlaceDragBox(); }

void TrpToolBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ToQColor(clBtnFace));
  // A floating bar gets no raised frame; its window draws its own border instead.
  if (!floatWindow_) RaisedFrame(p, rect().adjusted(0, 0, -1, -1));
}

void TrpToolBar::AddToDock(TrpDock* dock) {
  int x = 0, y = 0;
  // The bar goes just past the dock's outer row so that the dock's AdjustBounds gives it a new
  // row. In a top dock of depth 27 it lands at y = 26, over the edge line; in a bottom dock it
  // lands at 1 - height, before the dock's start.
  switch (dock->Align()) {
  case TrpDockAlign::Top:
    y = dock->height() - 1;
    break;
  case TrpDockAlign::Bottom:
    y = 1 - height();
    break;
  case TrpDockAlign::Left:
    x = dock->width() - 1;
    break;
  case TrpDockAlign::Right:
    x = 1 - width();
    break;
  case TrpDockAlign::None:
    break;
  }
  MoveToDock(dock, x, y);
}

void TrpToolBar::MoveToDock(TrpDock* dock, int x, int y) {
  // Kept hidden while it is re-parented and laid out, so it does not show half placed.
  hide();
  TrpDock* left = Dock();
  if (floatWindow_) {
    // The pointer is cleared and the bar re-parented before the window goes, so the window's
    // destructor leaves the bar alone. deleteLater is used because this can run inside the
    // window's own mouse event (DragTo → DockAt).
    TrpFloatWindow* window = floatWindow_;
    floatWindow_ = nullptr;
    window->hide();
    setParent(dock);
    window->deleteLater();
  } else {
    setParent(dock);
  }
  // The dock left behind drops the row the bar vacated.
  if (left && left != dock) left->AdjustBounds();
  dragBox_->show();
  // A bar longer across than along the new dock is turned: a 26x100 bar entering a top dock
  // becomes 100x26.
  const bool turn = dock->IsHorizontal() ? height() > width() : width() > height();
  if (turn) resize(height(), width());
  AdjustBounds();
  move(x, y);
  show();
  // Run last, so the dock sees the bar at its final place and adds or drops rows.
  dock->AdjustBounds();
}

void TrpToolBar::MakeFloat(int x, int y) {
  if (floatWindow_) {
    floatWindow_->move(x, y);
    return;
  }
  hide();
  // While floating, the window's caption drags the bar instead of the grip, and controls then
  // start at 1.
  dragBox_->hide();
  TrpDock* left = Dock();
  // A top-level bar floats without an owner; otherwise its form becomes the owner, which DragTo
  // later searches for docks.
  QWidget* form = this->window() == this ? nullptr : this->window();
  auto* floating = new TrpFloatWindow(this, form);
  floating->move(x, y);
  floatWindow_ = floating;
  setParent(floating);
  // A floating bar is horizontal, so a bar higher than it is wide is turned.
  if (height() > width()) resize(height(), width());
  AdjustBounds();
  if (left) left->AdjustBounds();
  // Placed below the caption strip; FitToBar then adds the caption to the window's height.
  move(0, TrpFloatWindow::kCaptionHeight);
  floating->FitToBar();
  show();
}

bool TrpToolBar::MoveTo(int x, int y) {
  TrpDock* dock = Dock();
  if (!dock) return false;
  const bool horizontal = dock->IsHorizontal();
  int along = horizontal ? x : y;
  int across = horizontal ? y : x;
  const int length = horizontal ? width() : height();
  const int thickness = horizontal ? height() : width();
  if (!CanFloat) {
    // A bar that may not float stays within its dock across it too.
    const bool fromFar = dock->Align() == TrpDockAlign::Bottom || dock->Align() == TrpDockAlign::Right;
    // A bottom dock caps across at Depth - thickness, and a top dock keeps it at 0 or more: in a
    // dock 53 deep, a 26-pixel bar goes no further out than 27.
    across = fromFar ? std::min(across, dock->Depth() - thickness) : std::max(across, 0);
  }
  bool tornOff = false, corrected = true;
  int passes = 0;
  // Up to three passes, since a push off one neighbour can land the bar on another. A move is
  // accepted only after a pass that needs no correction; if the third pass still corrects, the
  // move is refused.
  while (passes < 3 && corrected && !tornOff) {
    ++passes;
    corrected = false;
    // Tearing off is tested before clamping, so along = -21 floats the bar while -20 is clamped to
    // 0.
    if (CanFloat && along < -20) {
      tornOff = true;
      break;
    }
    if (along < 0) {
      along = 0;
      corrected = true;
    }
    if (along + length > dock->Length()) {
      along = std::max(dock->Length() - length, 0);
      corrected = true;
    }
    // Only bars sharing this bar's span across are obstacles. Landing inside one moves the bar to
    // that bar's end; a neighbour starting inside the bar moves the bar to end just before it. A
    // 60-long bar at 100, with a neighbour at 130..190, goes to 70.
    for (const TrpToolBar* other : dock->ToolBars()) {
      if (other == this || other->isHidden()) continue;
      const int otherAcross = horizontal ? other->y() : other->x();
      const int otherThickness = horizontal ? other->height() : other->width();
      if (otherAcross >= across + thickness || otherAcross + otherThickness <= across) continue;
      const int start = horizontal ? other->x() : other->y();
      const int end = start + (horizontal ? other->width() : other->height());
      if (along >= start && along < end) {
        along = end;
        corrected = true;
      } else if (start >= along && start < along + length) {
        along = start - length;
        corrected = true;
      }
    }
  }
  // During a drag this is the last cursor position the grip passed on; otherwise it is the actual
  // cursor.
  const QPoint cursor = dragging_ ? cursor_ : QCursor::pos();
  if (tornOff) {
    MakeFloat(cursor.x(), cursor.y());
    dragging_ = false;
    releaseMouse();
    floatWindow_->BeginDrag(cursor);
    return true;
  }
  if (corrected) return false;
  // Kept to tell afterwards whether AdjustBounds made room for the bar.
  const int depthBefore = dock->Depth();
  horizontal ? move(along, across) : move(across, along);
  dock->AdjustBounds();
  // The bar lies outside the dock's old rows, yet the dock did not grow to hold it, as when a bar
  // is dragged above a top dock; if it may float, it floats under the cursor.
  const bool outside = across < 0 || across + thickness > depthBefore;
  if (outside && dock->Depth() == depthBefore && CanFloat) {
    MakeFloat(cursor.x(), cursor.y());
    dragging_ = false;
    releaseMouse();
    // The floating window takes over the same drag, so the held button keeps moving the window.
    floatWindow_->BeginDrag(cursor);
  }
  return true;
}

bool TrpToolBar::DockAt(QWidget* owner, const QPoint& point) {
  if (!owner) return false;
  // The docks are all of the owner's descendants, in Qt's child order. The first dock whose
  // rectangle, widened by one pixel to the right and down, holds the point decides.
  for (TrpDock* dock : owner->findChildren<TrpDock*>()) {
    const QRect bounds(dock->mapTo(owner, QPoint(0, 0)), dock->size());
    if (point.x() < bounds.left() || point.x() > bounds.right() + 1 || point.y() < bounds.top() ||
        point.y() > bounds.bottom() + 1)
      continue;
    // An unsuitable dock under the point ends the search, even if another dock also lies there.
    if (Orientation == TrpOrientation::toHorzOnly && !dock->IsHorizontal()) return false;
    if (Orientation == TrpOrientation::toVertOnly && dock->IsHorizontal()) return false;
    const int length = std::max(width(), height());
    int x = 0, y = 0;
    if (dock->IsHorizontal()) {
      // Along the dock the bar goes where the point is, clamped so it fits: in a 400-long dock, a
      // 100-long bar lands between 0 and 300. Across, it takes a new outer row, as in AddToDock.
      x = std::clamp(point.x() - bounds.left(), 0, std::max(dock->width() - length, 0));
      y = dock->Align() == TrpDockAlign::Bottom ? 1 - std::min(width(), height()) : dock->height() - 1;
    } else {
      y = std::clamp(point.y() - bounds.top(), 0, std::max(dock->height() - length, 0));
      x = dock->Align() == TrpDockAlign::Right ? 1 - std::min(width(), height()) : dock->width() - 1;
    }
    MoveToDock(dock, x, y);
    // The bar grabs the mouse and starts its own drag at the point, so the held button goes on
    // moving it within the dock.
    grabMouse();
    DragMouseDown(owner->mapToGlobal(point));
    return true;
  }
  return false;
}

void TrpToolBar::DragMouseDown(const QPoint& globalPos) {
  if (floatWindow_) return;
  lastCursor_ = cursor_ = globalPos;
  dragging_ = true;
}

void TrpToolBar::DragMouseMove(const QPoint& globalPos) {
  if (floatWindow_ || !dragging_ || !Dock()) return;
  cursor_ = globalPos;
  const TrpDock* dock = Dock();
  const QPoint moved = globalPos - lastCursor_;
  const int along = dock->IsHorizontal() ? moved.x() : moved.y();
  const int rawAcross = dock->IsHorizontal() ? moved.y() : moved.x();
  // Moves across the dock count only in whole rows: with RowSize 26, 30 pixels gives 26, -30 gives
  // -26 and 25 gives 0.
  const int across = rawAcross / dock->RowSize * dock->RowSize; // whole rows, toward zero
  if (along == 0 && across == 0) return;
  const QPoint keptPos = pos();
  const bool horizontal = dock->IsHorizontal();
  const int newX = x() + (horizontal ? along : across), newY = y() + (horizontal ? across : along);
  // A refused move keeps lastCursor_, so the offset builds up until the bar can go. After a
  // tear-off the floating window owns the drag.
  if (!MoveTo(newX, newY) || floatWindow_) return;
  // Only an axis on which the bar moved resets the reference point, so movement across keeps
  // adding up pixels until it makes a whole row.
  if (pos().x() != keptPos.x()) lastCursor_.setX(globalPos.x());
  if (pos().y() != keptPos.y()) lastCursor_.setY(globalPos.y());
}

void TrpToolBar::DragMouseUp() {
  dragging_ = false;
  releaseMouse();
}

void TrpToolBar::mousePressEvent(QMouseEvent* event) { DragMouseDown(event->globalPosition().toPoint()); }
void TrpToolBar::mouseMoveEvent(QMouseEvent* event) { DragMouseMove(event->globalPosition().toPoint()); }
void TrpToolBar::mouseReleaseEvent(QMouseEvent*) { DragMouseUp(); }

// --- drag box

TrpDragBox::TrpDragBox(TrpToolBar* bar) : QWidget(bar), bar_(bar) { resize(kGrip, kGrip); }

void TrpDragBox::mousePressEvent(QMouseEvent* event) { bar_->DragMouseDown(event->globalPosition().toPoint()); }
void TrpDragBox::mouseMoveEvent(QMouseEvent* event) { bar_->DragMouseMove(event->globalPosition().toPoint()); }
void TrpDragBox::mouseReleaseEvent(QMouseEvent*) { bar_->DragMouseUp(); }

void TrpDragBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ToQColor(clBtnFace));
  const bool horizontal = bar_->IsHorizontal();
  // Two grip lines, each 2 pixels wide, at 2 and 5 across the grip.
  for (int at : {2, 5}) {
    const QRect grip = horizontal ? QRect(at, 1, 2, height() - 3) : QRect(1, at, width() - 3, 2);
    RaisedFrame(p, grip);
  }
}

// --- drag frame

TrpDragFrame::TrpDragFrame() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput) {
  // The background is translucent so only the dotted rectangles show; the frame appears without
  // taking focus from the form.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
}

void TrpDragFrame::MoveFrame(const QRect& rect) { setGeometry(rect); }

void TrpDragFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  // Four nested one-pixel rectangles make a border 4 pixels thick.
  for (int i = 0; i < 4; ++i)
    p.drawRect(rect().adjusted(i, i, -1 - i, -1 - i));
}

// --- floating window

TrpFloatWindow::TrpFloatWindow(TrpToolBar* bar, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), bar_(bar), owner_(owner) {
  setWindowTitle(bar->windowTitle());
}

TrpFloatWindow::~TrpFloatWindow() {
  // The bar's pointer is cleared only while it still points here; MoveToDock has already cleared
  // it when the bar docked.
  if (bar_ && bar_->floatWindow_ == this) bar_->floatWindow_ = nullptr;
}

void TrpFloatWindow::FitToBar() { resize(bar_->width(), bar_->height() + kCaptionHeight); }

void TrpFloatWindow::BeginDrag(const QPoint& globalPos) {
  // The frame starts at the cursor with the window's size. The offset is zero here, and
  // mousePressEvent corrects it for a click on the caption.
  dragRect_ = QRect(globalPos, size());
  grabOffset_ = QPoint(0, 0);
  frame_.MoveFrame(dragRect_);
  frame_.show();
  dragging_ = true;
  grabMouse();
}

void TrpFloatWindow::DragTo(const QPoint& globalPos) {
  if (!dragging_) return;
  dragRect_.moveTopLeft(globalPos - grabOffset_);
  // If the bar docks under the cursor, it has left this window, which MoveToDock deletes later.
  if (owner_ && bar_->DockAt(owner_, owner_->mapFromGlobal(globalPos))) {
    // The bar has left this window, which goes once the event is over.
    frame_.hide();
    dragging_ = false;
    return;
  }
  frame_.MoveFrame(dragRect_);
}

void TrpFloatWindow::EndDrag() {
  if (!dragging_) return;
  releaseMouse();
  frame_.hide();
  // Only the frame follows the drag; the window itself moves once, when the drag ends.
  move(dragRect_.topLeft());
  show();
  dragging_ = false;
}

void TrpFloatWindow::mousePressEvent(QMouseEvent* event) {
  // Only presses on the 14-pixel caption strip start a drag.
  if (event->position().y() >= kCaptionHeight) return;
  BeginDrag(event->globalPosition().toPoint());
  // The press point within the window stays under the cursor: a press at (30, 5) puts the frame's
  // corner 30 pixels left of and 5 up from the cursor.
  grabOffset_ = event->position().toPoint();
  dragRect_.moveTopLeft(event->globalPosition().toPoint() - grabOffset_);
  frame_.MoveFrame(dragRect_);
}

void TrpFloatWindow::mouseMoveEvent(QMouseEvent* event) { DragTo(event->globalPosition().toPoint()); }
void TrpFloatWindow::mouseReleaseEvent(QMouseEvent*) { EndDrag(); }

void TrpFloatWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ToQColor(clBtnFace));
  const QRect caption(0, 0, width(), kCaptionHeight);
  p.fillRect(caption, QApplication::palette().color(QPalette::Highlight));
  p.setPen(QApplication::palette().color(QPalette::HighlightedText));
  QFont font = p.font();
  font.setPixelSize(kCaptionHeight - 3);
  p.setFont(font);
  p.drawText(caption.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, windowTitle());
  p.setPen(QApplication::palette().color(QPalette::Dark));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// --- separator, panel, button

TrpTBSeparator::TrpTBSeparator(QWidget* parent) : QWidget(parent) { resize(8, 8); }

void TrpTBSeparator::paintEvent(QPaintEvent*) {
  if (!DrawBevel) return;
  QPainter p(this);
  // A separator no wider than it is high draws a vertical line of two pixels, dark then light, at
  // its middle: an 8-wide separator uses columns 3 and 4.
  const bool vertical = width() <= height(); // across a horizontal bar
  const QPalette& palette = QApplication::palette();
  if (vertical) {
    const int mid = width() / 2 - 1;
    p.setPen(palette.color(QPalette::Dark));
    p.drawLine(mid, 2, mid, height() - 3);
    p.setPen(palette.color(QPalette::Light));
    p.drawLine(mid + 1, 2, mid + 1, height() - 3);
  } else {
    const int mid = height() / 2 - 1;
    p.setPen(palette.color(QPalette::Dark));
    p.drawLine(2, mid, width() - 3, mid);
    p.setPen(palette.color(QPalette::Light));
    p.drawLine(2, mid + 1, width() - 3, mid + 1);
  }
}

TrpTBPanel::TrpTBPanel(QWidget* parent) : QWidget(parent) { resize(8, 8); }

TrpTBButton::TrpTBButton(QWidget* parent) : TrpSpeedButton(parent) { SetFlat(true); }

// --- registry

void rpSaveToolbarPosition(TrpToolBar* bar) {
  const QString key = rpRegistryRoot() + QStringLiteral("\\ToolBar\\") + bar->objectName();
  const bool floating = bar->IsFloating();
  rpRegistryWriteBool(key, QStringLiteral("isFloat"), floating);
  rpRegistryWriteBool(key, QStringLiteral("isVisible"), bar->IsVisible());
  // A floating bar stores its window's screen position; a docked bar stores its place within the
  // dock.
  const QPoint at = floating ? bar->GetFloatWindow()->pos() : bar->pos();
  rpRegistryWriteInt(key, QStringLiteral("XPosition"), at.x());
  rpRegistryWriteInt(key, QStringLiteral("YPosition"), at.y());
  rpRegistryWriteInt(key, QStringLiteral("Width"), bar->width());
  rpRegistryWriteInt(key, QStringLiteral("Height"), bar->height());
  if (!floating && bar->Dock()) rpRegistryWriteText(key, QStringLiteral("DockName"), bar->Dock()->objectName());
}

void rpRestoreToolbarPosition(TrpToolBar* bar) {
  const QString key = rpRegistryRoot() + QStringLiteral("\\ToolBar\\") + bar->objectName();
  // Hidden first so the moves below do not show; the stored visibility is applied last.
  bar->SetIsVisible(false);
  const QPoint current = bar->IsFloating() ? bar->GetFloatWindow()->pos() : bar->pos();
  const int x = rpRegistryReadInt(key, QStringLiteral("XPosition"), current.x());
  const int y = rpRegistryReadInt(key, QStringLiteral("YPosition"), current.y());
  bar->resize(rpRegistryReadInt(key, QStringLiteral("Width"), bar->width()),
              rpRegistryReadInt(key, QStringLiteral("Height"), bar->height()));
  if (rpRegistryReadBool(key, QStringLiteral("isFloat"), false)) {
    bar->MakeFloat(x, y);
  } else {
    TrpDock* dock = bar->Dock();
    // Falls back to the current dock's name, so a missing value keeps the bar in its dock at the
    // stored place.
    const QString dockName = rpRegistryReadText(key, QStringLiteral("DockName"), dock ? dock->objectName() : QString());
    QWidget* form = dock ? dock->window() : bar->window();
    TrpDock* named = form ? form->findChild<TrpDock*>(dockName) : nullptr;
    // A name not found in the window keeps the current dock. A bar with no dock and no matching
    // dock is not moved.
    if (named && named != dock)
      bar->MoveToDock(named, x, y);
    else if (dock)
      bar->MoveToDock(dock, x, y);
  }
  bar->AdjustBounds();
  bar->SetIsVisible(rpRegistryReadBool(key, QStringLiteral("isVisible"), true));
}

void rpSaveFormPosition(QWidget* form) {
  const QString key =
      rpRegistryRoot() + QStringLiteral("\\Form\\") + QString::fromLatin1(form->metaObject()->className());
  // A maximized form stores its normal geometry, so the restored size is the size it had before
  // maximizing.
  const QRect bounds = form->isMaximized() ? form->normalGeometry() : form->geometry();
  rpRegistryWriteInt(key, QStringLiteral("XPosition"), bounds.x());
  rpRegistryWriteInt(key, QStringLiteral("YPosition"), bounds.y());
  rpRegistryWriteInt(key, QStringLiteral("Width"), bounds.width());
  rpRegistryWriteInt(key, QStringLiteral("Height"), bounds.height());
  rpRegistryWriteBool(key, QStringLiteral("Maximized"), form->isMaximized());
}

void rpRestoreFormPosition(QWidget* form) {
  const QString key =
      rpRegistryRoot() + QStringLiteral("\\Form\\") + QString::fromLatin1(form->metaObject()->className());
  // A missing value counts as maximized, so only a stored "0" clears the maximized state.
  if (!rpRegistryReadBool(key, QStringLiteral("Maximized"), true))
    form->setWindowState(form->windowState() & ~Qt::WindowMaximized);
  const Qt::WindowStates state = form->windowState();
  const QRect current = form->isMaximized() ? form->normalGeometry() : form->geometry();
  // The stored bounds become the normal bounds; a maximized window stays maximized.
  const QRect stored(rpRegistryReadInt(key, QStringLiteral("XPosition"), current.x()),
                     rpRegistryReadInt(key, QStringLiteral("YPosition"), current.y()),
                     rpRegistryReadInt(key, QStringLiteral("Width"), current.width()),
                     rpRegistryReadInt(key, QStringLiteral("Height"), current.height()));
  // Stored on a larger screen or at a smaller scale (or the size it was made
  // with): the window comes back within the screen, as every form does, also
  // where no window manager maximizes it.
  const QPoint centre = stored.center();
  // A form whose minimum and maximum sizes are equal is passed to KeptWithin as not sizeable,
  // together with its minimum size.
  const bool sizeable = form->minimumSize() != form->maximumSize();
  form->setGeometry(
      KeptWithin(stored, ExpectedFrame(*form), AvailableArea(*form, &centre), sizeable, form->minimumSize()));
  // Maximizing is applied again after setGeometry, so the stored rectangle becomes the normal
  // geometry behind the maximized window.
  if (state & Qt::WindowMaximized) form->setWindowState(form->windowState() | Qt::WindowMaximized);
}
