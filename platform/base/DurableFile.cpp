#include "platform/base/DurableFile.h"
#include <QtCore/QByteArrayList>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const QString DurableAsideSuffix = QStringLiteral(".zapisuje-sa");

namespace {

// Writes the whole content to a new file and puts it on the disk.
int WriteAndSync(const QByteArray& path, const QByteArray& content) {
  const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) return errno;
  int error = 0;
  for (qsizetype done = 0; done < content.size() && error == 0;) {
    const ssize_t written = ::write(descriptor, content.constData() + done, size_t(content.size() - done));
    if (written > 0)
      done += written;
    else if (written < 0 && errno != EINTR)
      error = errno;
    else if (written == 0)
      error = ENOSPC;
  }
  if (error == 0 && ::fsync(descriptor) != 0) error = errno;
  if (::close(descriptor) != 0 && error == 0) error = errno;
  return error;
}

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

} // namespace

int SyncFolderOf(const QString& path) {
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  const int error = ::fsync(descriptor) == 0 ? 0 : errno;
  ::close(descriptor);
  return error;
}

int WriteFileDurably(const QString& path, const QByteArray& content) {
  const QByteArray target = QFile::encodeName(path), aside = QFile::encodeName(path + DurableAsideSuffix);
  if (const int error = WriteAndSync(aside, content)) {
    ::unlink(aside.constData());
    return error;
  }
  if (std::rename(aside.constData(), target.constData()) != 0) {
    const int error = errno;
    ::unlink(aside.constData());
    return error;
  }
  return SyncFolderOf(path);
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
