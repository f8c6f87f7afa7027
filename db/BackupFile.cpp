#include "db/BackupFile.h"
#include "db/DatabaseErrorCause.h"
#include "db/IBError.h"
#include "db/IBServices.h"
#include "platform/base/DurableFile.h"
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QScopeGuard>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const QString UnfinishedBackupSuffix = QStringLiteral(".nedokoncena");

namespace {

// A file written straight to the system, keeping the system's error number
// of a failed write (a buffered file reports a full disk late and without it).
class TPrivateFile : public QIODevice {
public:
  explicit TPrivateFile(const QString& path) : path_(QFile::encodeName(path)) {}
  ~TPrivateFile() override { close(); }

  bool Create() {
    descriptor_ = ::open(path_.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor_ < 0 || ::fchmod(descriptor_, 0600) != 0) return Failed();
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }
  bool Sync() { return ::fsync(descriptor_) == 0 || Failed(); }
  void close() override {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    QIODevice::close();
  }
  int SystemError() const { return systemError_; }
  qint64 Size() const {
    struct stat status {};
    return ::fstat(descriptor_, &status) == 0 ? qint64(status.st_size) : -1;
  }

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    qint64 done = 0;
    while (done < size) {
      const ssize_t written = ::write(descriptor_, data + done, size_t(size - done));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return Failed(written == 0 ? ENOSPC : errno), -1;
      done += written;
    }
    return done;
  }

private:
  bool Failed(int number = errno) {
    systemError_ = number;
    setErrorString(SystemErrorText(number));
    return false;
  }

  QByteArray path_;
  int descriptor_ = -1;
  int systemError_ = 0;
};

[[noreturn]] void FileFailed(const QString& path, int systemError) {
  throw EServiceFileError(
      QStringLiteral("Zálohu sa nepodarilo zapísať do súboru %1: %2.").arg(path, SystemErrorText(systemError)),
      systemError);
}

} // namespace

qint64 WriteBackupFile(TIBServices& services, const QString& database, const QString& path,
                       const std::function<void(qint64 written)>& progress) {
  const QString unfinished = path + UnfinishedBackupSuffix;
  TPrivateFile file(unfinished);
  if (!file.Create()) FileFailed(unfinished, file.SystemError());
  bool named = false;
  const auto cleanup = qScopeGuard([&] {
    file.close();
    if (!named) QFile::remove(unfinished);
  });
  try {
    services.BackupTo(database, file, boIgnoreLimbo, progress);
  } catch (const EServiceFileError&) {
    if (file.SystemError() == 0) throw;
    FileFailed(path, file.SystemError());
  }
  // On the disk before it takes the name of the last good backup.
  if (!file.Sync()) FileFailed(path, file.SystemError());
  const qint64 size = file.Size();
  // A backup that left no data did not succeed, whatever the service said.
  if (size <= 0) throw EIBError(QStringLiteral("Server neposlal žiadne údaje zálohy."));
  if (std::rename(QFile::encodeName(unfinished).constData(), QFile::encodeName(path).constData()) != 0)
    FileFailed(path, errno);
  named = true;
  // The name too, before anything relies on the file being there.
  if (const int error = SyncFolderOf(path)) FileFailed(path, error);
  return size;
}
