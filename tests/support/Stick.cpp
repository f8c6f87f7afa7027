#include "tests/support/Stick.h"
#include "tests/support/FileSystemShim.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/SettledProcess.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// How long a mount or an unmount may take on a loaded machine.
constexpr int kMountMilliseconds = 60000;

// A program that mounts sticks mounts them in a namespace of its own.
[[maybe_unused]] const bool kOwnMountNamespace = (WantOwnMountNamespace(), true);

QString Program(const QString& name) {
  return QStandardPaths::findExecutable(
      name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
}

// Whether a file system is mounted at the folder, as the kernel's table says.
bool IsMounted(const QString& at) {
  QFile table(QStringLiteral("/proc/self/mountinfo"));
  if (!table.open(QIODevice::ReadOnly)) return false;
  const QByteArray wanted = QFile::encodeName(QFileInfo(at).absoluteFilePath());
  for (const QByteArray& line : table.readAll().split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    // Blanks in a mount point are written as \040.
    if (fields.size() > 4 && QByteArray(fields[4]).replace("\\040", " ") == wanted) return true;
  }
  return false;
}

QString SystemError(const QString& what) {
  return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// Puts a node of the test's own over the machine's device node `device`,
// in the test's mount namespace only: the same device, of the owner and
// mode given. What the test gives a user (his stick's loop device, /dev/fuse
// opened to users) so never changes the machine's node, which another
// program attaches its own image to next, and ends with the namespace,
// however the test ends. Empty, or why not.
QString OwnNodeOver(const QString& device, uid_t owner, gid_t group, mode_t mode) {
  const QByteArray path = QFile::encodeName(device);
  struct stat machine {};
  if (::stat(path.constData(), &machine) != 0) return SystemError(device);
  // Made on a file system of its own, as the run's folder may refuse device
  // nodes (nodev); the bind keeps it after its own mount is gone.
  QTemporaryDir made;
  const QByteArray folder = QFile::encodeName(made.path()), node = folder + "/node";
  if (!made.isValid() || ::mount("vimek-node", folder.constData(), "tmpfs", MS_NOSUID | MS_NOEXEC, "size=4k") != 0)
    return SystemError(QStringLiteral("a file system for the node of ") + device);
  const bool placed = ::mknod(node.constData(), (machine.st_mode & S_IFMT) | mode, machine.st_rdev) == 0 &&
                      ::chown(node.constData(), owner, group) == 0 && ::chmod(node.constData(), mode) == 0 &&
                      ::mount(node.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0;
  const QString failure = placed ? QString() : SystemError(QStringLiteral("a node of its own over ") + device);
  ::umount2(folder.constData(), MNT_DETACH);
  return failure;
}

// A FUSE driver ends with the test: one left to a killed test would keep its
// mount, and the stick's loop device, in a namespace no one reaches.
void EndWithTheTest() { ::prctl(PR_SET_PDEATHSIG, SIGKILL); }

} // namespace

TStick::TStick(TStickKind kind, const QString& folder)
    : kind_(kind), folder_(folder), image_(QDir(folder).filePath(QStringLiteral("stick.img"))) {}

TStick::~TStick() {
  Unmount();
  Detach();
}

const char* TStick::Name(TStickKind kind) {
  switch (kind) {
  case TStickKind::Fat:
    return "FAT through FUSE";
  case TStickKind::Exfat:
    return "exFAT through FUSE";
  case TStickKind::Seam:
    return "FAT as the shim makes it";
  case TStickKind::Ext4:
    return "ext4 on a loop device";
  }
  return "";
}

QString TStick::Unusable(TStickKind kind) {
  if (kind == TStickKind::Seam) return {};
  if (kind != TStickKind::Ext4 && !QFileInfo::exists(QStringLiteral("/dev/fuse")))
    return QStringLiteral("no /dev/fuse");
  if (!QFileInfo::exists(QStringLiteral("/dev/loop-control"))) return QStringLiteral("no loop devices");
  if (::geteuid() != 0) return QStringLiteral("only root mounts a stick's image here");
  QStringList programs{QStringLiteral("losetup")};
  switch (kind) {
  case TStickKind::Fat:
    programs << QStringLiteral("fusefat") << QStringLiteral("mkfs.vfat") << QStringLiteral("fsck.fat")
             << QStringLiteral("fusermount");
    break;
  case TStickKind::Exfat:
    programs << QStringLiteral("mount.exfat-fuse") << QStringLiteral("mkfs.exfat") << QStringLiteral("fusermount");
    break;
  default:
    programs << QStringLiteral("mkfs.ext4") << QStringLiteral("mount") << QStringLiteral("umount");
  }
  for (const QString& program : programs)
    if (Program(program).isEmpty()) return program + QStringLiteral(" is not installed");
  return {};
}

bool TStick::Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  // The FAT fusefat writes starts with bytes of its own, which mtools would refuse.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("MTOOLS_SKIP_CHECK"), QStringLiteral("1"));
  process.setProcessEnvironment(environment);
  process.start(Program(program), arguments);
  const bool done = process.waitForFinished(kMountMilliseconds) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
  if (!done)
    failure_ = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
               QString::fromLocal8Bit(process.readAllStandardError() + process.readAllStandardOutput());
  if (done && program == QStringLiteral("losetup"))
    loop_ = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
  return done;
}

bool TStick::FindFatDamage(QMap<QString, QStringList>& damaged) {
  damaged.clear();
  if (kind_ != TStickKind::Fat || !Unmount()) return false;
  QProcess check;
  check.start(Program(QStringLiteral("fsck.fat")), {QStringLiteral("-n"), image_});
  // 0: nothing found, 1: something found (and, with -n, left as it is).
  if (!check.waitForFinished(kMountMilliseconds) || check.exitStatus() != QProcess::NormalExit ||
      check.exitCode() > 1) {
    failure_ = QStringLiteral("fsck.fat: ") + QString::fromLocal8Bit(check.readAllStandardError());
    return false;
  }
  // A finding names its files on lines of their own (two joined by "and"),
  // then says what it found on indented lines.
  QStringList named;
  bool joined = false;
  for (const QString& line : QString::fromLocal8Bit(check.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1Char('/'))) {
      if (!joined) named.clear();
      joined = line.endsWith(QStringLiteral("  and"));
      named.append(joined ? line.chopped(5) : line);
    } else if (line.startsWith(QLatin1Char(' ')) && !named.isEmpty()) {
      for (const QString& file : named)
        damaged[file].append(line.trimmed());
      joined = false;
    } else {
      named.clear();
      joined = false;
    }
  }
  return true;
}

bool TStick::Format(int megabytes) {
  if (!QDir().mkpath(folder_)) return false;
  switch (kind_) {
  case TStickKind::Seam:
    at_ = QDir(folder_).filePath(QStringLiteral("stick"));
    return QDir().mkpath(at_);
  case TStickKind::Fat:
  case TStickKind::Exfat:
  case TStickKind::Ext4: {
    QFile image(image_);
    if (!image.open(QIODevice::WriteOnly | QIODevice::Truncate) || !image.resize(qint64(megabytes) * 1024 * 1024))
      return false;
    image.close();
    if (kind_ == TStickKind::Fat) return Run(QStringLiteral("mkfs.vfat"), {image_});
    if (kind_ == TStickKind::Exfat) return Run(QStringLiteral("mkfs.exfat"), {image_});
    return Run(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), image_});
  }
  }
  return false;
}

bool TStick::WaitForMount(bool mounted) {
  const QDeadlineTimer deadline(kMountMilliseconds);
  while (IsMounted(at_) != mounted) {
    if (deadline.hasExpired() || (mounted && driver_ && driver_->state() == QProcess::NotRunning)) {
      failure_ = QStringLiteral("%1 did not %2: %3")
                     .arg(at_, mounted ? QStringLiteral("mount") : QStringLiteral("unmount"),
                          driver_ ? QString::fromLocal8Bit(driver_->readAllStandardError()) : QString());
      return false;
    }
    QThread::msleep(10);
  }
  return true;
}

bool TStick::Mount(const QString& at, bool anotherDevice) {
  // Never mounted anew while still mounted: the image under two loop
  // devices at once is written by two file systems, and corrupted.
  if (!Unmount()) return false;
  ++mounts_;
  if (kind_ == TStickKind::Seam) {
    // The stick's contents move to the new place; the shim's table of
    // numbers starts anew, as a new mount's.
    QFile::remove(QDir(folder_).filePath(QStringLiteral("gone")));
    if (at != at_ && (!QDir().mkpath(QFileInfo(at).path()) || !QDir().rename(at_, at))) return false;
    at_ = at;
    return true;
  }
  at_ = at;
  if (const QString missing = OwnMountNamespaceMissing(); !missing.isEmpty()) {
    failure_ = missing;
    return false;
  }
  if (!QDir().mkpath(at) || !Attach(anotherDevice ? lastLoop_ : QString())) return false;
  lastLoop_ = loop_;
  if (kind_ == TStickKind::Ext4)
    return Run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("ext4"), loop_, at}) &&
           WaitForMount(true);
  driver_ = std::make_unique<QProcess>();
  driver_->setStandardOutputFile(QProcess::nullDevice());
  driver_->setStandardErrorFile(QProcess::nullDevice());
  driver_->setChildProcessModifier(EndWithTheTest);
  // Both drivers stay in the foreground, so that they are this process's to
  // end; what they print is not read. A folder that holds files (another
  // stick's mount point) is mounted over, as the kernel's mounts do.
  QStringList command;
  if (kind_ == TStickKind::Fat)
    command << Program(QStringLiteral("fusefat")) << QStringLiteral("-f") << QStringLiteral("-o")
            << QStringLiteral("rw+,nonempty,fsname=") + (source_.isEmpty() ? loop_ : source_) << loop_ << at;
  else
    command << Program(QStringLiteral("mount.exfat-fuse")) << QStringLiteral("-d") << QStringLiteral("-o")
            << QStringLiteral("nonempty") << loop_ << at;
  if (mountingUser_ != 0) {
    if (!GiveToMountingUser(at)) return false;
    // A change of user clears the signal at the test's end; setpriv sets it again.
    command = QStringList{Program(QStringLiteral("setpriv")), QStringLiteral("--reuid=%1").arg(mountingUser_),
                          QStringLiteral("--regid=%1").arg(mountingGroup_), QStringLiteral("--clear-groups"),
                          QStringLiteral("--pdeathsig=KILL")} +
              command;
  }
  driver_->start(command.takeFirst(), command);
  return driver_->waitForStarted(kMountMilliseconds) && WaitForMount(true);
}

bool TStick::GiveToMountingUser(const QString& at) {
  // A desktop system's device manager opens /dev/fuse to every user; here
  // only within the test's namespace, once for the process.
  static const QString fuseOpened = OwnNodeOver(QStringLiteral("/dev/fuse"), 0, 0, 0666);
  if (!fuseOpened.isEmpty()) {
    failure_ = fuseOpened;
    return false;
  }
  if (const QString given = OwnNodeOver(loop_, mountingUser_, mountingGroup_, 0600); !given.isEmpty()) {
    failure_ = given;
    return false;
  }
  loopGiven_ = true;
  if (::chown(QFile::encodeName(at).constData(), mountingUser_, mountingGroup_) != 0) {
    failure_ = SystemError(at + QStringLiteral(" cannot be given to the user"));
    return false;
  }
  return true;
}

bool TStick::Attach(const QString& notThis) {
  if (!Run(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image_})) return false;
  if (notThis.isEmpty() || loop_ != notThis) return true;
  // The same device again: a second one, while the first is still taken.
  const QString first = loop_;
  const bool second = Run(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image_});
  const QString other = loop_;
  loop_ = first;
  const bool detached = Detach();
  loop_ = second ? other : QString();
  return second && detached;
}

bool TStick::Unmount() {
  Stall(false);
  if (kind_ == TStickKind::Ext4 && IsMounted(at_))
    return RunUnmount(QStringLiteral("umount"), {at_}) && WaitForDeviceFree() && Detach();
  if (kind_ == TStickKind::Seam || !driver_) return Detach();
  // A stick pulled out leaves a mount whose driver is gone: taken away lazily.
  const bool alive = driver_->state() != QProcess::NotRunning;
  bool done = !IsMounted(at_) || RunUnmount(QStringLiteral("fusermount"),
                                            alive ? QStringList{QStringLiteral("-u"), at_}
                                                  : QStringList{QStringLiteral("-u"), QStringLiteral("-z"), at_});
  if (alive) done = driver_->waitForFinished(kMountMilliseconds) && done;
  driver_.reset();
  return Detach() && done;
}

// An unmount, tried again until the bound: a program killed a moment ago
// may still hold a file of the stick while it exits, and the mount is busy
// until it is gone.
bool TStick::RunUnmount(const QString& program, const QStringList& arguments) {
  const QDeadlineTimer deadline(kMountMilliseconds);
  while (!Run(program, arguments)) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(50);
  }
  return WaitForMount(false);
}

// Waits until no file system has the loop device open. A mount namespace
// made from the test's own while the stick was mounted (a helper of the
// same test under unshare) keeps its own copy of the mount, and with it the
// file system, after the unmount here; the image put on another device and
// mounted beside it would be written by two file systems at once.
bool TStick::WaitForDeviceFree() {
  const QDeadlineTimer deadline(kMountMilliseconds);
  for (;;) {
    const int descriptor = ::open(QFile::encodeName(loop_).constData(), O_RDONLY | O_EXCL | O_CLOEXEC);
    if (descriptor >= 0) {
      ::close(descriptor);
      return true;
    }
    if (errno != EBUSY || deadline.hasExpired()) {
      failure_ = loop_ + QStringLiteral(" is still in use after its unmount (mounted in another mount namespace?)");
      return false;
    }
    QThread::msleep(50);
  }
}

// Copies the folder's tree into `to`, which must not be there.
static bool CopyTree(const QString& from, const QString& to) {
  if (!QDir().mkpath(to)) return false;
  for (const QFileInfo& entry :
       QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    const QString target = QDir(to).filePath(entry.fileName());
    if (entry.isDir() ? !CopyTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target)) return false;
  }
  return true;
}

bool TStick::Save(const QString& name) {
  const QString kept = QDir(folder_).filePath(QStringLiteral("kept-") + name);
  if (!Unmount()) return false;
  if (kind_ == TStickKind::Seam) return QDir(kept).removeRecursively() && CopyTree(at_, kept);
  QFile::remove(kept);
  return QFile::copy(image_, kept);
}

bool TStick::SaveAsCutNow(const QString& name) {
  const QString kept = QDir(folder_).filePath(QStringLiteral("kept-") + name);
  if (kind_ == TStickKind::Seam) return false;
  // The image holds what the loop device was given; what waits in the
  // caches above it is lost as a pulled stick loses it.
  QFile::remove(kept);
  return QFile::copy(image_, kept);
}

bool TStick::Restore(const QString& name) {
  const QString kept = QDir(folder_).filePath(QStringLiteral("kept-") + name);
  if (!Unmount()) return false;
  if (kind_ == TStickKind::Seam) return QDir(at_).removeRecursively() && CopyTree(kept, at_);
  return QFile::remove(image_) && QFile::copy(kept, image_);
}

bool TStick::HandNumberTo(const QString& path, quint64 number) {
  struct stat file {};
  if (kind_ == TStickKind::Seam) {
    // The new mount's table: other files' numbers first, then this one's.
    if (::stat(QFile::encodeName(path).constData(), &file) != 0) return false;
    QFile table(Environment().value(QStringLiteral("VIMEK_SHIM_STICK_NUMBERS")));
    if (table.exists() || !table.open(QIODevice::WriteOnly)) return false;
    for (quint64 other = 2; other < number; ++other) {
      const quint64 record[2] = {0, other};
      table.write(reinterpret_cast<const char*>(record), sizeof record);
    }
    const quint64 record[2] = {quint64(file.st_dev), quint64(file.st_ino)};
    return table.write(reinterpret_cast<const char*>(record), sizeof record) == qint64(sizeof record);
  }
  // The driver numbers files as they are first looked at, one after
  // another: the folders on the way, then new files until the next number is
  // the one wanted.
  if (::stat(QFile::encodeName(QFileInfo(path).path()).constData(), &file) != 0) return false;
  for (int filler = 0; quint64(file.st_ino) + 1 < number; ++filler) {
    const QString name = QDir(at_).filePath(QStringLiteral("vypln%1").arg(filler));
    QFile made(name);
    if (!made.open(QIODevice::WriteOnly) || made.write("x") != 1) return false;
    made.close();
    if (::stat(QFile::encodeName(name).constData(), &file) != 0) return false;
  }
  return quint64(file.st_ino) + 1 == number && ::stat(QFile::encodeName(path).constData(), &file) == 0 &&
         quint64(file.st_ino) == number;
}

bool TStick::RenameFolders(const QList<QPair<QString, QString>>& renames) {
  if (kind_ != TStickKind::Fat) {
    for (const auto& [from, to] : renames)
      if (!QDir(at_).rename(from, to)) {
        failure_ = from + QStringLiteral(" was not renamed");
        return false;
      }
    return true;
  }
  const QString at = at_;
  if (!Unmount()) return false;
  for (const auto& [from, to] : renames)
    if (!Run(QStringLiteral("mmove"),
             {QStringLiteral("-i"), image_, QStringLiteral("::/") + from, QStringLiteral("::/") + to}))
      return false;
  return Mount(at);
}

quint64 TStick::NumberOf(const QString& path) const {
  struct stat file {};
  if (::stat(QFile::encodeName(path).constData(), &file) != 0) return 0;
  if (kind_ != TStickKind::Seam) return file.st_ino;
  // The shim's table of this mount: a file's number is its place in it, from 2 on.
  QFile table(Environment().value(QStringLiteral("VIMEK_SHIM_STICK_NUMBERS")));
  if (!table.open(QIODevice::ReadOnly)) return 0;
  quint64 record[2] = {};
  for (quint64 number = 2; table.read(reinterpret_cast<char*>(record), sizeof record) == qint64(sizeof record);
       ++number)
    if (record[0] == quint64(file.st_dev) && record[1] == quint64(file.st_ino)) return number;
  return 0;
}

bool TStick::Detach() {
  if (loop_.isEmpty()) return true;
  // The user's node of the device goes; the machine's shows again.
  const bool back =
      !std::exchange(loopGiven_, false) || ::umount2(QFile::encodeName(loop_).constData(), MNT_DETACH) == 0;
  const bool done = Run(QStringLiteral("losetup"), {QStringLiteral("-d"), loop_}) && back;
  loop_.clear();
  return done;
}

bool TStick::PullOut() {
  if (kind_ == TStickKind::Seam) {
    QFile gone(QDir(folder_).filePath(QStringLiteral("gone")));
    return gone.open(QIODevice::WriteOnly);
  }
  if (!driver_) return false;
  driver_->kill();
  return driver_->waitForFinished(kMountMilliseconds);
}

bool TStick::Stall(bool stalled) {
  if (!driver_ || driver_->state() != QProcess::Running) return !stalled;
  const pid_t driver = pid_t(driver_->processId());
  if (::kill(driver, stalled ? SIGSTOP : SIGCONT) != 0) {
    failure_ = SystemError(QStringLiteral("the driver could not be signalled"));
    return false;
  }
  // SIGCONT has woken every thread before kill returns; SIGSTOP stops each
  // only as it next runs, and one woken by a program's request before that
  // takes the request and then stops: the program then waits for its answer
  // where no signal ends the wait.
  QStringList running;
  if (!stalled || WaitUntilStopped(driver, &running)) return true;
  failure_ = QStringLiteral("the driver's threads do not stop: ") + running.join(QStringLiteral(", "));
  return false;
}

QMap<QString, QString> TStick::Environment() const {
  if (kind_ != TStickKind::Seam) return {};
  QMap<QString, QString> environment = FileSystemShimEnvironment(at_, QStringLiteral("EPERM"));
  environment.insert(QStringLiteral("VIMEK_SHIM_STICK_NUMBERS"),
                     QDir(folder_).filePath(QStringLiteral("numbers-%1").arg(mounts_)));
  environment.insert(QStringLiteral("VIMEK_SHIM_STICK_GONE"), QDir(folder_).filePath(QStringLiteral("gone")));
  return environment;
}
