#include "platform/base/DurableFile.h"
#include <QtCore/QByteArrayList>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

const QString DurableAsideSuffix = QStringLiteral(".zapisuje-sa");

namespace {

// The process's umask, as the kernel tells it; an unknown one counts as
// the strictest, so that a new file is its owner's only.
mode_t ProcessUmask() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly))
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("Umask:")) {
        bool octal = false;
        const uint mask = line.mid(6).trimmed().toUInt(&octal, 8);
        if (octal) return mode_t(mask);
      }
  return 077;
}

mode_t ModeFor(TFileMode mode, const QString& target) {
  return mode == TFileMode::Private ? mode_t(0600) : mode_t(OutputFileMode(target));
}

// Whether the open descriptor is still the file of the name: another writer
// may have renamed it into place, or removed it, before this one got its lock.
bool IsStillNamed(int descriptor, const QByteArray& name) {
  struct stat open {
  }, named{};
  return ::fstat(descriptor, &open) == 0 && ::lstat(name.constData(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// Writes all bytes at the descriptor's position; 0 or the system's error.
int WriteAll(int descriptor, const char* data, qint64 size, qint64 at = -1) {
  for (qint64 done = 0; done < size;) {
    const ssize_t written = at < 0 ? ::write(descriptor, data + done, size_t(size - done))
                                   : ::pwrite(descriptor, data + done, size_t(size - done), off_t(at + done));
    if (written > 0)
      done += written;
    else if (written == 0)
      return ENOSPC;
    else if (errno != EINTR)
      return errno;
  }
  return 0;
}

} // namespace

QString DurableTargetOf(const QString& path) {
  QString current = path;
  // As deep as the system follows links itself.
  for (int depth = 0; depth < 40; ++depth) {
    const QByteArray name = QFile::encodeName(current);
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    char link[PATH_MAX];
    const ssize_t length = ::readlink(name.constData(), link, sizeof link - 1);
    if (length <= 0) return current;
    const QString leadsTo = QFile::decodeName(QByteArray(link, length));
    current =
        QDir::isAbsolutePath(leadsTo) ? leadsTo : QDir::cleanPath(QFileInfo(current).absolutePath() + u'/' + leadsTo);
  }
  return current;
}

QString FileErrorReason(int systemError) {
  switch (systemError) {
  case ENOSPC:
    return QStringLiteral("na disku nie je voľné miesto");
  case EDQUOT:
    return QStringLiteral("na disku je vyčerpaná kvóta užívateľa");
  case EFBIG:
    return QStringLiteral("súbor prekročil najväčšiu dovolenú veľkosť");
  case EACCES:
  case EPERM:
    return QStringLiteral("chýba oprávnenie k súboru alebo priečinku");
  case EROFS:
    return QStringLiteral("disk je určený len na čítanie");
  case ENOENT:
  case ENOTDIR:
    return QStringLiteral("priečinok alebo súbor neexistuje");
  case EISDIR:
    return QStringLiteral("na mieste súboru je priečinok");
  case ELOOP:
    return QStringLiteral("odkazy na súbor vedú dokola");
  case ENAMETOOLONG:
    return QStringLiteral("meno súboru je príliš dlhé");
  case EIO:
    return QStringLiteral("chyba zariadenia pri čítaní alebo zápise");
  default:
    return QStringLiteral("systémová chyba %1").arg(systemError);
  }
}

QString FileWriteFailure(const QString& fileName, int systemError) {
  return QStringLiteral("Súbor %1 sa nedá zapísať: %2.").arg(fileName, FileErrorReason(systemError));
}

// ---------------------------------------------------------------- TDurableFile

TDurableFile::TDurableFile(const QString& name, TFileMode mode, const QString& aside)
    : name_(name), target_(DurableTargetOf(name)), aside_(aside.isEmpty() ? target_ + DurableAsideSuffix : aside),
      mode_(mode) {}

TDurableFile::~TDurableFile() {
  if (!committed_) Discard();
}

bool TDurableFile::Failed(int systemError) {
  if (error_ == 0) error_ = systemError;
  setErrorString(FileErrorReason(systemError));
  return false;
}

bool TDurableFile::Open() {
  const QByteArray aside = QFile::encodeName(aside_), target = QFile::encodeName(target_);
  struct stat replaced {};
  if (::stat(target.constData(), &replaced) == 0) {
    if (S_ISDIR(replaced.st_mode)) return Failed(EISDIR);
    if (::access(target.constData(), W_OK) != 0) return Failed(errno);
  }
  // Another writer of the same file may be at work on the aside file: the
  // lock waits for it, and a file it has meanwhile renamed is not reused.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int descriptor = ::open(aside.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) return Failed(errno);
    // A file system without locks still gets the file written.
    const bool interrupted = ::flock(descriptor, LOCK_EX) != 0 && errno == EINTR;
    if (interrupted || !IsStillNamed(descriptor, aside)) {
      ::close(descriptor);
      continue;
    }
    if (::fchmod(descriptor, 0600) != 0 || ::ftruncate(descriptor, 0) != 0) {
      const int error = errno;
      ::close(descriptor);
      return Failed(error);
    }
    descriptor_ = descriptor;
    created_ = true;
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }
  return Failed(EBUSY);
}

qint64 TDurableFile::readData(char*, qint64) { return -1; }

qint64 TDurableFile::writeData(const char* data, qint64 size) {
  // A file that failed once stays failed: a later write or seek must not
  // make it forget, as a buffered file may.
  if (error_ != 0 || descriptor_ < 0) return -1;
  if (const int error = WriteAll(descriptor_, data, size, pos())) {
    Failed(error);
    return -1;
  }
  return size;
}

qint64 TDurableFile::size() const {
  struct stat status {};
  return descriptor_ >= 0 && ::fstat(descriptor_, &status) == 0 ? qint64(status.st_size) : QIODevice::size();
}

void TDurableFile::CloseDescriptor() {
  if (descriptor_ >= 0 && ::close(descriptor_) != 0) Failed(errno);
  descriptor_ = -1;
  if (isOpen()) QIODevice::close();
}

int TDurableFile::Finish() {
  if (descriptor_ >= 0 && error_ == 0 && ::fsync(descriptor_) != 0) Failed(errno);
  CloseDescriptor();
  return error_;
}

int TDurableFile::Commit() {
  const QByteArray aside = QFile::encodeName(aside_), target = QFile::encodeName(target_);
  if (!created_ && error_ == 0) Failed(EBADF);
  // A file still open is put on the disk here; one finished already was.
  if (error_ == 0 && descriptor_ >= 0 && ::fsync(descriptor_) != 0) Failed(errno);
  if (error_ == 0 && ::chmod(aside.constData(), ModeFor(mode_, target_)) != 0) Failed(errno);
  if (error_ == 0 && std::rename(aside.constData(), target.constData()) != 0) Failed(errno);
  // The lock goes only with the rename done: a second writer waiting for it
  // then finds the aside name free, never this finished file to empty.
  CloseDescriptor();
  if (error_ != 0) {
    Discard();
    return error_;
  }
  committed_ = true;
  return SyncFolderOf(target_);
}

void TDurableFile::Discard() {
  CloseDescriptor();
  // Only an aside file this writer made: a refused one may be another's.
  if (std::exchange(created_, false) && !committed_) ::unlink(QFile::encodeName(aside_).constData());
}

QString DurableNameOf(const QIODevice& device) {
  if (const auto* durable = dynamic_cast<const TDurableFile*>(&device)) return durable->Name();
  const auto* file = dynamic_cast<const QFileDevice*>(&device);
  return file ? file->fileName() : QString();
}

int DurableErrorOf(const QIODevice& device) {
  const auto* durable = dynamic_cast<const TDurableFile*>(&device);
  return durable && durable->Error() != 0 ? durable->Error() : EIO;
}

int WriteFileDurably(const QString& path, const QByteArray& content, TFileMode mode) {
  TDurableFile file(path, mode);
  if (!file.Open()) return file.Error();
  file.write(content);
  return file.Commit();
}

// ---------------------------------------------------------------- TAppendFile

int TAppendFile::Open(TFileMode mode, bool createNew) {
  Close();
  const QString target = createNew ? path_ : DurableTargetOf(path_);
  const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | (createNew ? O_EXCL | O_NOFOLLOW : 0);
  descriptor_ = ::open(QFile::encodeName(target).constData(), flags, ModeFor(mode, target));
  return descriptor_ < 0 ? errno : 0;
}

qint64 TAppendFile::Size() const {
  struct stat status {};
  return descriptor_ >= 0 && ::fstat(descriptor_, &status) == 0 ? qint64(status.st_size) : -1;
}

int TAppendFile::Append(const QByteArray& bytes) {
  if (descriptor_ < 0) return EBADF;
  const qint64 before = Size();
  if (before < 0) return errno;
  int error = WriteAll(descriptor_, bytes.constData(), bytes.size());
  if (error == 0 && ::fdatasync(descriptor_) != 0) error = errno;
  if (error != 0 && ::ftruncate(descriptor_, off_t(before)) == 0) ::fdatasync(descriptor_);
  return error;
}

void TAppendFile::Close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

// ---------------------------------------------------------------- TFileLock

TFileLock::TFileLock(const QString& path, const std::function<void()>& onWait) : path_(path) {
  const QByteArray name = QFile::encodeName(path);
  bool told = false;
  // A holder removes the file as it lets go: a lock taken on a file no
  // longer of the name is taken again on the new one.
  for (;;) {
    const int descriptor = ::open(name.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
      error_ = errno;
      return;
    }
    int result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    if (result != 0 && errno == EWOULDBLOCK) {
      if (!std::exchange(told, true) && onWait) onWait();
      do
        result = ::flock(descriptor, LOCK_EX);
      while (result != 0 && errno == EINTR);
    }
    // A file system without locks has only the lock file to go by.
    if (result != 0 || IsStillNamed(descriptor, name)) {
      descriptor_ = descriptor;
      return;
    }
    ::close(descriptor);
  }
}

TFileLock::~TFileLock() {
  if (descriptor_ < 0) return;
  ::unlink(QFile::encodeName(path_).constData());
  ::close(descriptor_);
}

// ---------------------------------------------------------------- scratch files

int OpenScratchDescriptor(const char* path) {
  const int descriptor = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor >= 0 && ::fchmod(descriptor, 0600) != 0) {
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

int OpenScratchFile(QFile& file) {
  // Made here, opened by its name: a file opened from a descriptor forgets its name.
  const int descriptor = OpenScratchDescriptor(QFile::encodeName(file.fileName()).constData());
  if (descriptor < 0) return errno;
  ::close(descriptor);
  return file.open(QIODevice::ReadWrite) ? 0 : EACCES;
}

// ---------------------------------------------------------------- names and modes

int SyncFolderOf(const QString& path) {
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  const int error = ::fsync(descriptor) == 0 ? 0 : errno;
  ::close(descriptor);
  return error;
}

TRenameResult RenameFileDurably(const QString& from, const QString& to, TRenameMode mode) {
  const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
  TRenameResult result;
  if (mode == TRenameMode::Replace) {
    if (std::rename(source.constData(), target.constData()) != 0) result.Error = errno;
  } else if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
    result.Error = errno;
    // A file system without the refusing rename: a second link is refused
    // on a name that is taken, and the first then goes.
    if (result.Error == EINVAL || result.Error == ENOSYS) {
      result.Error = ::link(source.constData(), target.constData()) == 0 ? 0 : errno;
      if (result.Error == 0 && ::unlink(source.constData()) != 0) {
        result.Error = errno;
        ::unlink(target.constData());
      }
    }
  }
  if (result.Error != 0) return result;
  result.SyncError = SyncFolderOf(to);
  if (result.SyncError == 0 && QFileInfo(from).absolutePath() != QFileInfo(to).absolutePath())
    result.SyncError = SyncFolderOf(from);
  return result;
}

int RemoveFileDurably(const QString& path) {
  for (const QString& name : {QString(path + DurableAsideSuffix), path})
    if (::unlink(QFile::encodeName(name).constData()) != 0 && errno != ENOENT) return errno;
  return SyncFolderOf(path);
}

unsigned OutputFileMode(const QString& path) {
  struct stat replaced {};
  if (::stat(QFile::encodeName(path).constData(), &replaced) == 0 && S_ISREG(replaced.st_mode))
    return replaced.st_mode & 0777;
  return 0666 & ~ProcessUmask();
}

int TakeOutputFileMode(const QString& aside, const QString& path) {
  return ::chmod(QFile::encodeName(aside).constData(), mode_t(OutputFileMode(path))) == 0 ? 0 : errno;
}
