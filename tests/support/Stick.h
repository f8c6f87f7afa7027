#pragma once
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <memory>
#include <sys/types.h>

// A USB stick for tests, in the test's temporary folder: a FAT or an exFAT
// file system in an image file on a loop device mounted through FUSE
// (fusefat, exfat-fuse; each names the device as its source, as a FUSE
// driver of a block device does), which numbers its files afresh at each
// mount and makes no hard links; an ext4 file system on a loop device,
// mounted by the kernel, which keeps its numbers and hands freed ones out
// again; or, where a machine has no FUSE, a folder that the preloaded
// file-system shim makes such a stick of (TStickKind::Seam: its helpers get
// Environment()). It can be unmounted and mounted again, at another place
// too and under another device number, and pulled out while a program uses
// it (its FUSE driver killed; the seam then fails every call with ENOTCONN,
// as the driver's end does), and its FUSE driver stalled. It mounts only in
// the mount namespace its test made for itself (MountNamespace.h).
enum class TStickKind { Fat, Exfat, Seam, Ext4 };

class TStick {
public:
  TStick(TStickKind kind, const QString& folder);
  ~TStick();
  TStick(const TStick&) = delete;
  TStick& operator=(const TStick&) = delete;

  // Why this machine cannot mount the kind (no /dev/fuse, not root, a
  // program missing); empty when it can.
  static QString Unusable(TStickKind kind);
  static const char* Name(TStickKind kind);

  // Makes the file system (an empty stick of `megabytes`); false when it
  // could not.
  bool Format(int megabytes = 16);
  // Mounts the stick at `at` (made where missing); false when it did not
  // mount. A stick pulled out is unmounted first. With `anotherDevice` a
  // stick on a loop device gets another device than at its last mount.
  bool Mount(const QString& at, bool anotherDevice = false);
  bool Unmount();
  // The stick goes away under the programs that use it.
  bool PullOut();
  // Its FUSE driver stops answering (SIGSTOP), as one waiting on a failing
  // disk does, or answers again; it answers again before any unmount. A
  // stall returns once every thread of the driver is seen stopped, so that
  // what a program asks afterwards waits unread (false, saying why in
  // Failure, where they do not stop within the event bound).
  bool Stall(bool stalled);
  // What its FAT driver names as its source at its next mounts (a FUSE
  // driver names what it likes); its loop device where empty.
  void NameSource(const QString& source) { source_ = source; }
  // Its next FUSE mounts are made by the user `user` (of group `group`)
  // himself, without root's rights, through fusermount, as a user mounts a
  // stick on a desktop: its loop device and the folder it is mounted at are
  // made his, and /dev/fuse open to users as such a system has it (the
  // devices through nodes of the test's own over the machine's, in the
  // test's mount namespace, which the machine's never see). Only he reaches
  // such a mount, and fusefat shows every file on it as root's. Root's
  // mounts again with 0.
  void MountByUser(uid_t user, gid_t group) {
    mountingUser_ = user;
    mountingGroup_ = group;
  }
  // The folder it is mounted at.
  const QString& MountPoint() const { return at_; }
  // The process of its FUSE driver while one runs; 0 without.
  qint64 DriverProcessId() const { return driver_ ? driver_->processId() : 0; }
  // Renames folders of the stick (`renames`: each path within it, and the
  // new one), as the user would: through its mount, or for FAT, whose FUSE
  // driver loses the entries of a folder it renames, on the unmounted
  // stick as another computer would (mtools), mounted again where it was.
  bool RenameFolders(const QList<QPair<QString, QString>>& renames);
  // Keeps what the stick holds as `name` (the stick unmounted), and puts it
  // back (to be mounted again); false when that could not be done.
  bool Save(const QString& name);
  bool Restore(const QString& name);
  // Keeps what the stick's device holds at this moment as `name`, the stick
  // left mounted: what pulling it out now, or a power cut, would leave
  // (writes its file system or driver still holds are not in it). A stick
  // of the shim has no device: false.
  bool SaveAsCutNow(const QString& name);
  // Right after a mount: the file `path` on the stick gets the number
  // `number` as the mount numbers files (other files are looked at first);
  // false when the mount's numbers are past it.
  bool HandNumberTo(const QString& path, quint64 number);
  // The number the mount gives the file `path` on the stick, as a program
  // that uses the stick sees it; 0 when it has none.
  quint64 NumberOf(const QString& path) const;
  // What a check of a FAT stick's file system (fsck.fat, reading without a
  // change) finds wrong, the stick unmounted: by each file it names (its
  // path within the stick), what it found; empty where it found nothing.
  // fusefat leaves files whose clusters it marked free or gave to another
  // file, in a folder where it lost long names: what is written anywhere on
  // the stick may then land in them. False where the check did not run.
  bool FindFatDamage(QMap<QString, QStringList>& damaged);
  // What a helper process that uses it needs in its environment.
  QMap<QString, QString> Environment() const;
  // The last failure, for the test's message.
  const QString& Failure() const { return failure_; }

private:
  bool Run(const QString& program, const QStringList& arguments);
  bool WaitForMount(bool mounted);
  // Puts the image on a loop device (loop_), one other than `not` where given.
  bool Attach(const QString& notThis);
  bool Detach();
  // Makes what a user's own mount at `at` needs his (MountByUser).
  bool GiveToMountingUser(const QString& at);
  bool RunUnmount(const QString& program, const QStringList& arguments);
  bool WaitForDeviceFree();

  TStickKind kind_;
  QString folder_, image_, at_, loop_, lastLoop_, failure_, source_;
  int mounts_ = 0;
  uid_t mountingUser_ = 0;
  gid_t mountingGroup_ = 0;
  bool loopGiven_ = false; // a node of its loop device was given to the mounting user
  std::unique_ptr<QProcess> driver_;
};

// Where the machine cannot mount the kind, the test says why and is skipped,
// except under CI, which must mount it (it runs as root, with /dev/fuse).
#define SKIP_WITHOUT(kind)                                                                                             \
  if (const QString unusable = TStick::Unusable(kind); !unusable.isEmpty()) {                                          \
    if (qEnvironmentVariableIsSet("CI")) FAIL() << TStick::Name(kind) << ": " << unusable.toStdString();               \
    GTEST_SKIP() << TStick::Name(kind) << ": " << unusable.toStdString();                                              \
  }
