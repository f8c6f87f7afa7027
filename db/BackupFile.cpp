#include "db/BackupFile.h"
#include "db/DatabaseErrorCause.h"
#include "db/IBError.h"
#include "db/IBServices.h"
#include "platform/base/DurableFile.h"

const QString UnfinishedBackupSuffix = QStringLiteral(".nedokoncena");

namespace {

[[noreturn]] void FileFailed(const QString& path, int systemError) {
  // Written and named, only its folder's sync failed: said as it stands.
  if (IsUnconfirmedWrite(systemError)) throw EServiceFileError(FileWriteFailure(path, systemError), systemError);
  throw EServiceFileError(
      QStringLiteral("Zálohu sa nepodarilo zapísať do súboru %1: %2.").arg(path, SystemErrorText(systemError)),
      systemError);
}

} // namespace

qint64 WriteBackupFile(TIBServices& services, const QString& database, const QString& path,
                       const std::function<void(qint64 written)>& progress) {
  TDurableFile file(path, TFileMode::Private, DurableTargetOf(path) + UnfinishedBackupSuffix);
  if (!file.Open()) FileFailed(path, file.Error());
  try {
    services.BackupTo(database, file, boIgnoreLimbo, progress);
  } catch (const EServiceFileError&) {
    if (file.Error() == 0) throw;
    FileFailed(path, file.Error());
  }
  // A backup that left no data did not succeed, whatever the service said.
  const qint64 size = file.size();
  if (size <= 0) throw EIBError(QStringLiteral("Server neposlal žiadne údaje zálohy."));
  // On the disk before it takes the name of the last good backup.
  if (const int error = file.Commit()) FileFailed(path, error);
  return size;
}
