#pragma once
#include <QtCore/QMargins>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <functional>
#include <optional>

class QObject;
class QWidget;
class QWindow;

// Where a window may lie: the available area of its screen (the desktop's
// panels left out) with room for the frame the window manager puts around
// it. Forms are fitted into it before they show (TForm) and stored
// placements are brought into it (UxPlacemnt, PlaceClientAt), so that no
// form opens with its buttons off the screen, whatever the screen's size
// and scale.

// The available area of the screen that `window` shows on, or of the screen
// that holds the point `at` when one does.
QRect AvailableArea(const QWidget& window, const QPoint* at = nullptr);
// The frame the window manager put around the window; none before it did
// (a window not yet mapped, or just mapped on X11).
std::optional<QMargins> KnownFrame(const QWidget& window);
// The window's frame: its own once Qt knows it, else that of the window it
// is opened from (one window manager frames both alike), else a title bar of
// 28 pixels over borders of 4; at a scale of a fraction a pixel more on each
// side, which the borders' whole logical pixels fall short of.
QMargins ExpectedFrame(const QWidget& window);
// The room the window's client area has on its screen, its frame left out.
QSize ClientRoom(const QWidget& window);
// The client rectangle `client` of a window framed by `frame`, moved so that
// its frame lies within `area`; a window that may change its size is first
// made no larger than the area allows (not below `minimum`). A window still
// larger than the area keeps its top left corner in it.
QRect KeptWithin(QRect client, const QMargins& frame, const QRect& area, bool sizeable, const QSize& minimum);

// Runs `then` once, queued after `window` is next exposed on the screen, and
// not at all when `context` has gone meanwhile; deleting the returned
// watcher (a child of `context`) calls it off.
QObject* AfterNextExposure(QWindow& window, QObject& context, std::function<void()> then);

// Puts a window that is about to show (from its show event, before it is
// mapped) with its client area's top left corner at `at`, the place of its
// `geometry()` where it was last closed, brought within the available area
// of the screen there with room for the frame it is expected to get; once
// it is on the screen with a frame Qt knows, within the area by that frame.
// A window manager puts a window where its client asks, and Qt knows the
// frame only once the window is mapped, and not always then: a place kept
// as the client's, both ways, is where the window reopens, neither climbing
// by its title bar nor moving by its border at each opening.
void PlaceClientAt(QWidget& window, QPoint at);
