#include "tests/support/WindowManagerDisplay.h"
#include "tests/support/EventBound.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

namespace {

// The server's and the manager's starts are events of programs the test
// started, bound as every such event is: the manager reads its fonts and
// makes its windows before it takes the display, which took over 90 s once
// beside a full suite and four builds.
constexpr int kManagerPollMs = 50;

void EndDisplayProgram(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (process.waitForFinished(30000)) return;
  process.kill();
  process.waitForFinished(10000);
}

// The display's programs end with the test, as at its own end: a server
// left to a killed test would run on without anyone to end it.
void EndWithTheTest() { ::prctl(PR_SET_PDEATHSIG, SIGTERM); }

// What xwininfo tells of a window of the display (with -tree also its
// parent); empty when it cannot run.
QString WindowInfo(WId window, bool tree) {
  QProcess info;
  QStringList arguments{QStringLiteral("-id"), QString::number(window)};
  if (tree) arguments.prepend(QStringLiteral("-tree"));
  info.start(QStringLiteral("xwininfo"), arguments);
  if (!info.waitForFinished(30000) || info.exitCode() != 0) return {};
  return QString::fromLocal8Bit(info.readAllStandardOutput());
}

std::optional<int> InfoNumber(const QString& info, const QString& label) {
  const QRegularExpressionMatch match =
      QRegularExpression(QRegularExpression::escape(label) + QStringLiteral(":\\s*(-?\\d+)")).match(info);
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1).toInt();
}

// The window's rectangle, its border included (xwininfo's absolute corner
// is the border's outer one).
std::optional<QRect> WindowRect(WId window) {
  const QString info = WindowInfo(window, false);
  const auto x = InfoNumber(info, QStringLiteral("Absolute upper-left X"));
  const auto y = InfoNumber(info, QStringLiteral("Absolute upper-left Y"));
  const auto width = InfoNumber(info, QStringLiteral("Width"));
  const auto height = InfoNumber(info, QStringLiteral("Height"));
  const auto border = InfoNumber(info, QStringLiteral("Border width"));
  if (!x || !y || !width || !height || !border) return std::nullopt;
  return QRect(*x, *y, *width + 2 * *border, *height + 2 * *border);
}

} // namespace

std::optional<TWindowManagerDisplay::TServerPlace> TWindowManagerDisplay::PlaceOf(WId window) {
  const auto client = WindowRect(window);
  if (!client) return std::nullopt;
  // The frame is the client's ancestor that is a child of the root window.
  WId frame = window;
  for (;;) {
    const QRegularExpressionMatch parent =
        QRegularExpression(QStringLiteral("Parent window id: (0x[0-9a-f]+)( \\(the root window\\))?"))
            .match(WindowInfo(frame, true));
    if (!parent.hasMatch()) return std::nullopt;
    if (!parent.captured(2).isEmpty()) break;
    frame = parent.captured(1).toULongLong(nullptr, 16);
  }
  const auto outer = WindowRect(frame);
  if (!outer) return std::nullopt;
  return TServerPlace{*client, *outer};
}

TWindowManagerDisplay::TWindowManagerDisplay(QSize screen) {
  for (const char* program : {"Xvfb", "twm", "xdotool", "xwininfo"})
    if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty()) {
      missing_ = QLatin1String(program);
      return;
    }
  if (!StartServer(screen)) return;
  // Beside a loaded machine twm once, in some forty starts, stayed without
  // its windows for the whole bound (its state is told below); a second
  // one is given the other half, and the first one's state said.
  if (StartManager(QDeadlineTimer(kEventBoundMs / 2))) return;
  const QString first = failure_;
  EndDisplayProgram(manager_);
  if (StartManager(QDeadlineTimer(kEventBoundMs / 2))) {
    std::fprintf(stderr, "%s; a second twm took it\n", qPrintable(first));
    return;
  }
  failure_ = first + QStringLiteral("; again: ") + failure_;
  name_.clear();
}

TWindowManagerDisplay::~TWindowManagerDisplay() {
  EndDisplayProgram(manager_);
  EndDisplayProgram(server_);
}

bool TWindowManagerDisplay::StartServer(QSize screen) {
  // The server takes a free display number itself and tells it when it is ready.
  // Its clients reach it through the abstract socket only: a socket in the
  // system's /tmp/.X11-unix, which the server cannot be told to make
  // elsewhere, would stay there after a server killed.
  server_.setProcessChannelMode(QProcess::SeparateChannels);
  server_.setChildProcessModifier(EndWithTheTest);
  server_.start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                 QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), QStringLiteral("-nolisten"),
                 QStringLiteral("tcp"), QStringLiteral("-nolisten"), QStringLiteral("unix")});
  const QDeadlineTimer deadline(kEventBoundMs);
  while (!server_.canReadLine()) {
    if (deadline.hasExpired() || !server_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
      failure_ = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(server_.readAllStandardError());
      return false;
    }
  }
  bool ok = false;
  const int number = QString::fromLatin1(server_.readLine()).trimmed().toInt(&ok);
  if (!ok) {
    failure_ = QStringLiteral("Xvfb told no display number");
    return false;
  }
  name_ = QStringLiteral(":%1").arg(number);
  return true;
}

bool TWindowManagerDisplay::StartManager(const QDeadlineTimer& deadline) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), name_);
  manager_.setProcessEnvironment(environment);
  manager_.setChildProcessModifier(EndWithTheTest);
  manager_.start(QStringLiteral("twm"), {});
  // The manager is at work once its icon manager window is there.
  QString lastSearch;
  while (!deadline.hasExpired() && manager_.state() != QProcess::NotRunning) {
    QProcess search;
    search.setProcessEnvironment(environment);
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^TWM Icon Manager$")});
    const bool ended = search.waitForFinished(10000);
    if (ended && search.exitCode() == 0 && !search.readAllStandardOutput().trimmed().isEmpty()) return true;
    lastSearch = QStringLiteral("%1, %2").arg(ended ? QString::number(search.exitCode()) : QStringLiteral("running"),
                                              QString::fromLocal8Bit(search.readAllStandardError()).trimmed());
    QThread::msleep(kManagerPollMs);
  }
  failure_ =
      QStringLiteral("twm did not take the display %1 (%2; the last search: %3): %4")
          .arg(name_, manager_.state() == QProcess::NotRunning ? QStringLiteral("ended") : QStringLiteral("running"),
               lastSearch, QString::fromLocal8Bit(manager_.readAllStandardError()));
  return false;
}
