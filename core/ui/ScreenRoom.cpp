#include "core/ui/ScreenRoom.h"
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <cmath>

namespace {

// Runs its task once, after the window it watches is next on the screen.
class TNextExposure : public QObject {
public:
  TNextExposure(QWindow& window, QObject& context, std::function<void()> then)
      : QObject(&context), then_(std::move(then)) {
    window.installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      watched->removeEventFilter(this);
      // After the expose has been handled, and not at all when the context has gone meanwhile.
      QMetaObject::invokeMethod(parent(), then_, Qt::QueuedConnection);
      deleteLater();
    }
    return false;
  }

private:
  std::function<void()> then_;
};

// The window's frame as Qt tells it: its own, else that of the window it is
// opened from, else a usual one.
QMargins FrameTold(const QWidget& window) {
  if (const std::optional<QMargins> own = KnownFrame(window)) return *own;
  // Not framed before its first showing: the window it is opened from tells.
  for (const QWidget* opener = window.parentWidget(); opener; opener = opener->parentWidget()) {
    const QWidget* outer = opener->window();
    const std::optional<QMargins> frame = outer->isVisible() ? KnownFrame(*outer) : std::nullopt;
    if (frame) return *frame;
    opener = outer;
  }
  // Else the frame window managers commonly draw: a title bar over thin borders.
  return {4, 28, 4, 4};
}

} // namespace

std::optional<QMargins> KnownFrame(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  const QMargins around(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                        frame.bottom() - client.bottom());
  // Unframed, Qt reports a frame one pixel narrower than the window.
  const bool framed =
      around.left() >= 0 && around.top() >= 0 && around.right() >= 0 && around.bottom() >= 0 && !around.isNull();
  return framed ? std::optional(around) : std::nullopt;
}

QRect AvailableArea(const QWidget& window, const QPoint* at) {
  const QScreen* screen = at ? QGuiApplication::screenAt(*at) : nullptr;
  if (!screen) screen = window.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

QMargins ExpectedFrame(const QWidget& window) {
  QMargins frame = FrameTold(window);
  // At a scale of a fraction, borders told in whole pixels may be short of
  // the screen's pixels they cover (a border of two pixels at 150 % is told
  // as one).
  const qreal ratio = window.devicePixelRatioF();
  if (ratio != std::round(ratio)) frame += QMargins(1, 1, 1, 1);
  return frame;
}

QSize ClientRoom(const QWidget& window) {
  const QRect area = AvailableArea(window);
  const QMargins frame = ExpectedFrame(window);
  return area.size().shrunkBy(frame).expandedTo(QSize(0, 0));
}

QRect KeptWithin(QRect client, const QMargins& frame, const QRect& area, bool sizeable, const QSize& minimum) {
  if (area.isEmpty()) return client;
  if (sizeable) client.setSize(client.size().boundedTo(area.size().shrunkBy(frame)).expandedTo(minimum));
  QRect outer = client.marginsAdded(frame);
  // Too wide or too high for the area: the corner with the title bar stays in it.
  outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())));
  outer.moveTop(std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
  return outer.marginsRemoved(frame);
}

QObject* AfterNextExposure(QWindow& window, QObject& context, std::function<void()> then) {
  return new TNextExposure(window, context, std::move(then));
}

void PlaceClientAt(QWidget& window, QPoint at) {
  const QMargins expected = ExpectedFrame(window);
  const QRect client(at, window.size());
  const QPoint centre = client.marginsAdded(expected).center();
  window.setGeometry(KeptWithin(client, expected, AvailableArea(window, &centre), false, QSize()));
  QWindow* handle = window.windowHandle();
  if (!handle) return;
  // Once on the screen, again by the frame it got where Qt has learnt it
  // (only once the window is mapped, and not always then).
  AfterNextExposure(*handle, window, [&window] {
    if (!window.isVisible() || window.isMaximized() || window.isMinimized() || window.isFullScreen()) return;
    const QRect kept = KeptWithin(window.geometry(), ExpectedFrame(window), AvailableArea(window), false, QSize());
    if (kept != window.geometry()) window.setGeometry(kept);
  });
}
