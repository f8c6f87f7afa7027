#pragma once
#include <QtCore/QProcess>
#include <QtCore/QSize>
#include <QtCore/QString>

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

private:
  bool StartServer(QSize screen);
  bool StartManager();

  QProcess server_, manager_;
  QString name_, missing_, failure_;
};
