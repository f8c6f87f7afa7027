#pragma once
#include <QtCore/QDeadlineTimer>
#include <QtCore/QProcess>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/qwindowdefs.h>
#include <optional>

// An X display of its own with a window manager on it (Xvfb and twm), for a
// helper process that must meet what the offscreen platform does not show:
// a window framed only once it is mapped, and placed by its frame's corner.
// Both programs are ended with the object.
class TWindowManagerDisplay {
public:
  explicit TWindowManagerDisplay(QSize screen);
  ~TWindowManagerDisplay();
  TWindowManagerDisplay(const TWindowManagerDisplay&) = delete;
  TWindowManagerDisplay& operator=(const TWindowManagerDisplay&) = delete;

  // The DISPLAY value (":N"); empty when the display is not ready, and then
  // Missing() or the reason why it is not.
  QString Name() const { return name_; }
  // A program the machine lacks (the test then skips); empty when none.
  QString Missing() const { return missing_; }
  QString Failure() const { return failure_; }

  // Where a top-level window of this process lies on its X display as the
  // server has it, not as Qt believes (Qt learns a frame only once the
  // window is mapped, and not always then): its client area, and the outer
  // edge of the frame the window manager put around it, border included.
  struct TServerPlace {
    QRect Client, Frame;
  };
  // Read with xwininfo on the display DISPLAY names; none when it cannot be.
  static std::optional<TServerPlace> PlaceOf(WId window);

private:
  bool StartServer(QSize screen);
  // Starts the window manager and waits until it took the display, by `deadline`.
  bool StartManager(const QDeadlineTimer& deadline);

  QProcess server_, manager_;
  QString name_, missing_, failure_;
};
