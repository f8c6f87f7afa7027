#include "platform/base/FolderAccess.h"
#include "platform/base/Volumes.h"
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

// As deep as the system follows links itself.
constexpr int kMaxLinks = 40;

QString JoinPath(const QString& folder, const QString& name) {
  return folder.endsWith(QLatin1Char('/')) ? QString(folder + name) : QString(folder + QLatin1Char('/') + name);
}

QString ParentPath(const QString& folder) {
  const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
  return slash <= 0 ? QStringLiteral("/") : folder.left(slash);
}

// The first `bytes` bytes of the UTF-8 text, not cutting a character.
QByteArray CutAtCharacter(const QByteArray& text, qsizetype bytes) {
  if (text.size() <= bytes) return text;
  qsizetype end = qMax<qsizetype>(bytes, 0);
  while (end > 0 && (uchar(text[end]) & 0xC0) == 0x80)
    --end;
  return text.left(end);
}

// Makes the folder its owner's only where it is missing, or opens it
// through the user's own link; refuses another user's folder and makes one
// open to others private (a file system that keeps no modes, FAT, is let
// be). Returns 0 or the error.
int MakePrivateFolder(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  // A link of the name, even one that leads nowhere, makes mkdir say EEXIST.
  if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return errno;
  TFolder folder;
  if (const int error = folder.Open(path)) return error;
  const struct stat& status = folder.Status();
  if (!IsUsersOwn(status)) return kForeignFileError;
  if ((status.st_mode & 077) == 0) return 0;
  const int readable = ::openat(folder.Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable < 0) return errno;
  const int error = ::fchmod(readable, 0700) == 0 || IsModeRefusal(errno) ? 0 : errno;
  ::close(readable);
  return error;
}

// Makes the folders of the path that are missing, each its owner's only
// (0700, whatever the umask), and leaves those that stand as they are.
// Returns 0 or the error.
int MakeMissingFolders(const QString& path) {
  QStringList missing; // from the outermost
  for (QString folder = path; !QFileInfo(folder).isDir();) {
    missing.prepend(folder);
    const QString parent = ParentPath(folder);
    if (parent == folder) break;
    folder = parent;
  }
  for (const QString& folder : missing)
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}

// The user's home: HOME, else the one the user's account names; empty when
// neither is known.
QString HomeFolder() {
  const QString home = qEnvironmentVariable("HOME");
  if (QDir::isAbsolutePath(home)) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return QFile::decodeName(found->pw_dir);
  return {};
}

// Whether users other than this one may write in the folder: it is writable
// by all, or by a group that is not the user's own, or it is another
// user's (the system's own folders, root's, excepted); never on a FUSE
// mount the user made himself, which no other user reaches whatever modes
// its driver shows.
bool OthersMayWrite(const struct stat& folder) {
  const bool open = (folder.st_mode & S_IWOTH) != 0 ||
                    ((folder.st_mode & S_IWGRP) != 0 && folder.st_gid != ::getegid()) ||
                    (folder.st_uid != ::geteuid() && folder.st_uid != 0);
  return open && !IsOnUsersOwnFuseMount(folder.st_dev);
}

// Whether a link in the folder may be followed: always in a folder no one
// else writes, else only a link of this user. The kernel's guard for
// sticky folders follows the folder's owner's links too, which protects
// from third parties but lets the owner of a share lead the user's writes
// into the user's own private files.
bool LinkMayBeFollowed(const struct stat& folder, const struct stat& link) {
  return !OthersMayWrite(folder) || IsUsersOwn(link);
}

} // namespace

bool IsUsersOwn(const struct stat& status) {
  return status.st_uid == ::geteuid() || IsOnUsersOwnFuseMount(status.st_dev);
}

// ---------------------------------------------------------------- TFolder

TFolder::~TFolder() { Close(); }

void TFolder::Close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

int TFolder::Open(const QString& path) { return Walk(path, true, false, nullptr); }

int TFolder::OpenExact(const QString& path) { return Walk(path, false, false, nullptr); }

int TFolder::OpenAgain(const TFolderIdentity& folder) {
  if (const int error = OpenExact(folder.Path)) return error;
  if (status_.st_dev == folder.Device && status_.st_ino == folder.Inode) return 0;
  Close();
  return ENOENT;
}

int TFolder::ResolveFile(const QString& path, QString& name) { return Walk(path, true, true, &name); }

// Walks the path one name at a time from the root, each folder opened
// within the one before and never through a link, so that the folder opened
// is the one the names lead to; a link is read and its names walked in its
// place, where it may be followed. With `toFile` the last name is the file's.
int TFolder::Walk(const QString& path, bool followLinks, bool toFile, QString* name) {
  Close();
  const QString absolute = QDir::isAbsolutePath(path) ? path : JoinPath(QDir::currentPath(), path);
  QStringList pending = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  int folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return errno;
  QString at = QStringLiteral("/");
  const auto enter = [&](int next, const QString& where) {
    ::close(folder);
    folder = next;
    at = where;
  };
  int links = 0, error = 0;
  QString file;
  while (!pending.isEmpty() && error == 0) {
    const QString part = pending.takeFirst();
    const bool last = pending.isEmpty();
    if (part == QLatin1String(".") || part == QLatin1String("..")) {
      if (last && toFile) {
        error = EISDIR;
      } else if (part == QLatin1String("..")) {
        const int next = ::openat(folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (next < 0)
          error = errno;
        else
          enter(next, ParentPath(at));
      }
      continue;
    }
    const QByteArray encoded = QFile::encodeName(part);
    struct stat entry {};
    if (::fstatat(folder, encoded.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(entry.st_mode)) {
      struct stat here {};
      char target[PATH_MAX];
      const ssize_t length = ::readlinkat(folder, encoded.constData(), target, sizeof target - 1);
      if (!followLinks || ++links > kMaxLinks)
        error = ELOOP;
      else if (::fstat(folder, &here) != 0)
        error = errno;
      else if (!LinkMayBeFollowed(here, entry))
        error = kForeignLinkError;
      else if (length <= 0)
        error = length < 0 ? errno : ENOENT;
      if (error != 0) break;
      const QString leadsTo = QFile::decodeName(QByteArray(target, length));
      pending = leadsTo.split(QLatin1Char('/'), Qt::SkipEmptyParts) + pending;
      if (leadsTo.startsWith(QLatin1Char('/'))) {
        const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (root < 0)
          error = errno;
        else
          enter(root, QStringLiteral("/"));
      }
      continue;
    }
    if (last && toFile) {
      file = part;
      break;
    }
    const int next = ::openat(folder, encoded.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0)
      error = errno;
    else
      enter(next, JoinPath(at, part));
  }
  if (error == 0 && toFile && file.isEmpty()) error = EISDIR;
  if (error == 0 && ::fstat(folder, &status_) != 0) error = errno;
  if (error != 0) {
    ::close(folder);
    return error;
  }
  descriptor_ = folder;
  path_ = at;
  if (name) *name = file;
  return 0;
}

QString TFolder::FilePath(const QString& name) const { return JoinPath(path_, name); }

QString TFolderIdentity::FilePath(const QString& name) const { return JoinPath(Path, name); }

bool TFolder::RefusesForeignRenames() const {
  return ::geteuid() != 0 && (status_.st_mode & S_ISVTX) != 0 && !IsUsersOwn(status_);
}

bool TFolder::Stat(const QString& name, struct stat& status) const {
  return ::fstatat(descriptor_, QFile::encodeName(name).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

QStringList TFolder::EntryNames() const { return EntryNamesIn(descriptor_); }

QStringList EntryNamesIn(int folder) {
  QStringList names;
  const int readable = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable < 0) return names;
  DIR* listing = ::fdopendir(readable);
  if (!listing) {
    ::close(readable);
    return names;
  }
  while (const dirent* entry = ::readdir(listing)) {
    const QString name = QFile::decodeName(entry->d_name);
    if (name != QLatin1String(".") && name != QLatin1String("..")) names.append(name);
  }
  ::closedir(listing);
  return names;
}

int TFolder::NameMax() const {
  const long longest = ::fpathconf(descriptor_, _PC_NAME_MAX);
  return longest > 0 && longest < NAME_MAX ? int(longest) : NAME_MAX;
}

int TFolder::Sync() const {
  const int readable = ::openat(descriptor_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable < 0) return errno;
  int error = ::fsync(readable) == 0 ? 0 : errno;
  ::close(readable);
  // Some file systems (FUSE mounts among them) have no sync of a folder:
  // their driver's writes wait for the device, which is flushed instead.
  if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) error = 0;
  if (error == 0) error = FlushDeviceOfFuseFolder(*this);
  return error;
}

int TFolder::OpenFile(const QString& name, int flags, mode_t mode) const {
  const QByteArray encoded = QFile::encodeName(name);
  // What stands there is looked at first, so that a FIFO is named as what it
  // is rather than by the error of opening it.
  struct stat standing {};
  if (!(flags & O_EXCL) && ::fstatat(descriptor_, encoded.constData(), &standing, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISREG(standing.st_mode)) {
    errno = S_ISLNK(standing.st_mode) ? ELOOP : S_ISDIR(standing.st_mode) ? EISDIR : int(kNotRegularFileError);
    return -1;
  }
  const int descriptor = ::openat(descriptor_, encoded.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (descriptor < 0) return -1;
  struct stat status {};
  const int error = ::fstat(descriptor, &status) != 0 ? errno : S_ISREG(status.st_mode) ? 0 : kNotRegularFileError;
  if (error != 0) {
    ::close(descriptor);
    errno = error;
    return -1;
  }
  // The descriptor blocks as a file's does from here on.
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  return descriptor;
}

// ---------------------------------------------------------------- names

QString RandomNameTag(int hexDigits) {
  QString tag;
  while (tag.size() < hexDigits)
    tag += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
  return tag.left(hexDigits);
}

QString HiddenNameFor(const QString& name, const QString& suffix, int nameMax) {
  const QByteArray whole = QFile::encodeName(name), tail = QFile::encodeName(suffix);
  if (1 + whole.size() + tail.size() <= nameMax) return QLatin1Char('.') + name + suffix;
  const QByteArray digest = QCryptographicHash::hash(whole, QCryptographicHash::Sha1).toHex().left(8);
  const QByteArray beginning = CutAtCharacter(whole, nameMax - 2 - digest.size() - tail.size());
  return QFile::decodeName("." + beginning + "~" + digest) + suffix;
}

int PrivateFolder(const QString& path) {
  if (const int error = MakeMissingFolders(ParentPath(path))) return error;
  return MakePrivateFolder(path);
}

int PrivateStateFolder(QString& path, const QString& sub) {
  QString base = qEnvironmentVariable("XDG_STATE_HOME");
  if (!QDir::isAbsolutePath(base)) {
    const QString home = HomeFolder();
    path.clear();
    if (home.isEmpty()) return kNoHomeError;
    base = home + QStringLiteral("/.local/state");
  }
  path = PrivateStateFolderIn(base);
  // The folders above are the user's (those the program makes, his alone);
  // the program's own is made private.
  if (const int error = MakeMissingFolders(base)) {
    path = base;
    return error;
  }
  if (const int error = MakePrivateFolder(path)) return error;
  if (sub.isEmpty()) return 0;
  path += QLatin1Char('/') + sub;
  return MakePrivateFolder(path);
}

QString PrivateStateFolderIn(const QString& stateHome) { return stateHome + QStringLiteral("/Vimek"); }

QString UserNameOf(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
    return QString::fromLocal8Bit(found->pw_name);
  return QStringLiteral("s číslom %1").arg(uid);
}

namespace {

// The processes that hold a lock on the file, as /proc/locks names them (a
// waiter is none), of the kind given ("FLOCK") or of any kind.
QList<qint64> LockHolders(const struct stat& file, const QByteArray& kind = QByteArray()) {
  QFile locks(QStringLiteral("/proc/locks"));
  if (!locks.open(QIODevice::ReadOnly)) return {};
  // "1: FLOCK  ADVISORY  WRITE 4242 08:02:131073 0 EOF"; a waiter's line has "->" after the number.
  const QByteArray named = QStringLiteral("%1:%2:%3")
                               .arg(major(file.st_dev), 2, 16, QLatin1Char('0'))
                               .arg(minor(file.st_dev), 2, 16, QLatin1Char('0'))
                               .arg(quint64(file.st_ino))
                               .toLatin1();
  QList<qint64> holders;
  for (const QByteArray& line : locks.readAll().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 6 || fields[1] == "->" || fields[5] != named || (!kind.isEmpty() && fields[1] != kind))
      continue;
    holders.append(fields[4].toLongLong());
  }
  return holders;
}

} // namespace

QString UserOfProcess(qint64 processId) {
  QFile status(QStringLiteral("/proc/%1/status").arg(processId));
  if (!status.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& entry : status.readAll().split('\n'))
    if (entry.startsWith("Uid:")) {
      const QList<QByteArray> ids = entry.mid(4).simplified().split(' ');
      if (ids.size() > 1) return UserNameOf(uid_t(ids[1].toUInt()));
    }
  return {};
}

QList<qint64> WholeFileLockHolders(const struct stat& file) { return LockHolders(file, "FLOCK"); }

bool IsLockHeld(const struct stat& file, QString* holder) {
  const QList<qint64> holders = LockHolders(file);
  if (holder)
    for (qint64 processId : holders)
      if (!(*holder = UserOfProcess(processId)).isEmpty()) break;
  return !holders.isEmpty();
}

qint64 LockHolderProcess(const struct stat& file) {
  const QList<qint64> holders = LockHolders(file);
  return holders.isEmpty() ? 0 : holders.first();
}

QString LockHolderOf(int descriptor) {
  struct stat locked {};
  QString holder;
  if (::fstat(descriptor, &locked) == 0) IsLockHeld(locked, &holder);
  return holder;
}

int UnconfirmedWrite(int syncError) { return kUnconfirmedError + syncError; }

bool IsUnconfirmedWrite(int error) { return error > kUnconfirmedError && error < 2 * kUnconfirmedError; }

int SyncErrorOf(int unconfirmedError) { return unconfirmedError - kUnconfirmedError; }

bool IsFolderGone(int systemError) {
  switch (systemError) {
  case ENOTCONN:     // a FUSE driver gone
  case ECONNABORTED: // a FUSE driver ending while a call waits on it
  case ESHUTDOWN:
  case ENODEV:
  case ENXIO:
  case ENOMEDIUM:
  case ESTALE:
    return true;
  default:
    return false;
  }
}

int ErrorAt(const QString& path, int systemError) {
  if (systemError != EIO) return systemError;
  struct stat folder {};
  if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) != 0)
    return IsFolderGone(errno) || errno == ENOENT || errno == ENOTDIR ? ENODEV : systemError;
  // A drive pulled out leaves its mount behind until it is let go, but its
  // device is no longer among the system's.
  const QDir devices(QStringLiteral("/sys/dev/block"));
  if (major(folder.st_dev) != 0 && devices.exists() &&
      !devices.exists(QStringLiteral("%1:%2").arg(major(folder.st_dev)).arg(minor(folder.st_dev))))
    return ENODEV;
  return systemError;
}

bool IsModeRefusal(int systemError) {
  return systemError == EPERM || systemError == ENOSYS || systemError == EOPNOTSUPP;
}
