#pragma once
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <memory>

// A stick whose driver answers its questions at once but holds its writes,
// as a worn stick or a bad hub does now and then: a FUSE file system of the
// tests' own (stallfs/StallingDrive.cpp) that shows a folder of the test's,
// mounted as root in the test's mount namespace (MountNamespace.h). What it
// holds has been read from the kernel: the program's thread that wrote waits
// for its answer whatever signal it gets, as with a real driver.
class TStallingStick {
public:
  // The stick's contents in `folder`/obsah, mounted at `folder`/usb.
  explicit TStallingStick(const QString& folder);
  // Answers what it holds, unmounts and ends its driver.
  ~TStallingStick();
  TStallingStick(const TStallingStick&) = delete;
  TStallingStick& operator=(const TStallingStick&) = delete;

  // Why this machine cannot mount it (no /dev/fuse, not root); empty when it can.
  static QString Unusable();

  // Mounts it; with `holdMilliseconds` each write is held that long from
  // the start. False (Failure() says why) where it did not mount.
  bool Mount(int holdMilliseconds = 0);
  // From now on holds each write of a file's bytes and each sync of a file
  // ("hold"), every change of a name too ("hold all"), or the writes and
  // the questions of its status ("hold status"), or the writes and the
  // questions of a file's attributes ("hold files"), until Answer.
  bool Hold(const QByteArray& what = "hold");
  // Waits until it holds a request (what it held: "write", "statfs" ...);
  // empty where it held none within the bound.
  QString WaitUntilHeld();
  // Answers what it holds and holds nothing more; false where its driver
  // did not say so.
  bool Answer();
  // Answers what it holds, and holds on.
  bool Release();

  const QString& MountPoint() const { return at_; }
  qint64 DriverProcessId() const { return driver_ ? driver_->processId() : 0; }
  const QString& Failure() const { return failure_; }

private:
  // The driver's next line that starts with `marker`; empty at its end or past the bound.
  QString WaitForLine(const QString& marker);

  QString contents_, at_, failure_;
  std::unique_ptr<QProcess> driver_;
};
