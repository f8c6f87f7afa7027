/*
 * Drives a FUSE stick through its driver process. Mount starts the driver on the contents and
 * mount folders and waits for its "mounted" line; Hold, Answer and Release each write one command
 * line to its input and wait for the line that confirms it. WaitForLine is the one reader of the
 * driver's output, so each call consumes lines up to its marker and drops the others. The
 * destructor sends "end", kills a driver that outlives the bound, and detaches the mount lazily
 * whatever happened.
 */
#include "tests/support/StallingStick.h"
#include "tests/support/EventBound.h"
#include "tests/support/MountNamespace.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <csignal>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// A program that mounts sticks mounts them in a namespace of its own.
[[maybe_unused]] const bool kOwnMountNamespace = (WantOwnMountNamespace(), true);

} // namespace

TStallingStick::TStallingStick(const QString& folder)
    : contents_(QDir(folder).filePath(QStringLiteral("obsah"))), at_(QDir(folder).filePath(QStringLiteral("usb"))) {}

TStallingStick::~TStallingStick() {
  if (!driver_) return;
  driver_->write("end\n");
  // The second wait lets a killed driver be reaped before the mount is taken away.
  if (!driver_->waitForFinished(kEventBoundMs)) driver_->kill();
  driver_->waitForFinished(kEventBoundMs);
  // A driver that did not end in order leaves its mount to the namespace.
  ::umount2(QFile::encodeName(at_).constData(), MNT_DETACH);
}

QString TStallingStick::Unusable() {
  if (::geteuid() != 0) return QStringLiteral("not root");
  if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) return QStringLiteral("no /dev/fuse");
  return {};
}

bool TStallingStick::Mount(int holdMilliseconds) {
  if (const QString missing = OwnMountNamespaceMissing(); !missing.isEmpty()) {
    failure_ = missing;
    return false;
  }
  if (!QDir().mkpath(contents_) || !QDir().mkpath(at_)) {
    failure_ = QStringLiteral("its folders cannot be made");
    return false;
  }
  driver_ = std::make_unique<QProcess>();
  driver_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // It ends with the test: one left to a killed test would keep its mount.
  driver_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  QStringList arguments{contents_, at_};
  if (holdMilliseconds > 0) arguments << QString::number(holdMilliseconds);
  driver_->start(QStringLiteral(VIMEK_STALLFS), arguments);
  // The driver's error output goes to the test's own, while its standard output is read here line
  // by line for the markers.
  if (WaitForLine(QStringLiteral("mounted")).isEmpty()) {
    failure_ = QStringLiteral("its driver did not mount it");
    return false;
  }
  return true;
}

bool TStallingStick::Hold(const QByteArray& what) {
  driver_->write(what + '\n');
  return !WaitForLine(QStringLiteral("holding")).isEmpty();
}

// mid(5) drops the "held " prefix, so "held write" gives "write"; an empty line past the bound
// stays empty.
QString TStallingStick::WaitUntilHeld() { return WaitForLine(QStringLiteral("held ")).mid(5); }

bool TStallingStick::Answer() {
  driver_->write("answer\n");
  return !WaitForLine(QStringLiteral("answered")).isEmpty();
}

bool TStallingStick::Release() {
  driver_->write("release\n");
  return !WaitForLine(QStringLiteral("released")).isEmpty();
}

QString TStallingStick::WaitForLine(const QString& marker) {
  const QDeadlineTimer deadline(kEventBoundMs);
  for (;;) {
    while (driver_->canReadLine()) {
      const QString line = QString::fromUtf8(driver_->readLine()).trimmed();
      if (line.startsWith(marker)) return line;
    }
    if (driver_->state() == QProcess::NotRunning || deadline.hasExpired()) return {};
    // Waits in slices of at most one second and never under 1 ms, so the loop checks the driver's
    // state and the deadline again at least once a second.
    driver_->waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(deadline.remainingTime(), 1000))));
  }
}
