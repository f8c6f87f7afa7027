#include "db/DatabaseFileClaim.h"
#include "db/EngineLockFolder.h"
#include "db/IBError.h"
#include "platform/base/FolderAccess.h"
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The claims lie far past any database's end: a region of 2^24 bytes for
// each user, one byte of it for each lock folder.
constexpr off_t kClaimsStart = off_t(1) << 62;
constexpr int kFolderBits = 24;
constexpr off_t kClaimsEnd = kClaimsStart + (off_t(1) << (32 + kFolderBits));

// The lock folder's byte in the user's region: by the folder's identity
// where it stands, so that two names of one folder are one; else by its name.
off_t FolderByte(const QString& folder) {
  struct stat status {};
  const QByteArray identity =
      ::stat(QFile::encodeName(folder).constData(), &status) == 0
          ? QByteArray::number(quint64(status.st_dev)) + ':' + QByteArray::number(quint64(status.st_ino))
          : QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
  const QByteArray digest = QCryptographicHash::hash(identity, QCryptographicHash::Sha256);
  return (off_t(uchar(digest[0])) << 16) | (off_t(uchar(digest[1])) << 8) | off_t(uchar(digest[2]));
}

off_t ClaimOf(uid_t user, const QString& folder) {
  return kClaimsStart + (off_t(user) << kFolderBits) + FolderByte(folder);
}

uid_t UserOfClaim(off_t claim) { return uid_t((claim - kClaimsStart) >> kFolderBits); }

// Where another open file of this one claims a byte of [start, end); -1
// where none does.
off_t OtherClaim(int descriptor, off_t start, off_t end) {
  if (end <= start) return -1;
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = start;
  probe.l_len = end - start;
  if (::fcntl(descriptor, F_OFD_GETLK, &probe) != 0 || probe.l_type == F_UNLCK) return -1;
  return probe.l_start;
}

QString HeldByClaimText(const QString& path, uid_t user) {
  const QString database = QDir::toNativeSeparators(path);
  if (user == ::geteuid())
    return QStringLiteral("Databázu %1 má otvorenú iný program Vimek tohto užívateľa, ktorého databázový stroj má iný "
                          "priečinok zámkov (premenná prostredia FIREBIRD_LOCK): spolu by databázu poškodili. Ukončite "
                          "ho a program spustite znova.")
        .arg(database);
  const QString name = UserNameOf(user);
  return QStringLiteral("Databázu %1 má otvorenú program Vimek užívateľa %2 na tomto počítači. Súbor databázy môže "
                        "naraz používať program len jedného užívateľa: počkajte, kým ho užívateľ %2 ukončí, a program "
                        "spustite znova. Ak majú s databázou pracovať viacerí užívatelia naraz, nech ju spravuje "
                        "databázový server.")
      .arg(database, name);
}

QString HeldByEngineText(const QString& path, qint64 process) {
  const QString user = UserOfProcess(process);
  const QString whose = user.isEmpty()                    ? QString()
                        : user == UserNameOf(::geteuid()) ? QStringLiteral(" tohto užívateľa")
                                                          : QStringLiteral(" užívateľa %1").arg(user);
  return QStringLiteral("Databázu %1 má otvorenú iný program%2. Ukončite ho a program spustite znova.")
      .arg(QDir::toNativeSeparators(path), whose);
}

// The processes other than this one whose engine holds the file.
QList<qint64> OtherEngines(const struct stat& file) {
  QList<qint64> holders = WholeFileLockHolders(file);
  holders.removeAll(qint64(::getpid()));
  return holders;
}

} // namespace

TDatabaseFileClaim::TDatabaseFileClaim(const QString& path) {
  descriptor_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (descriptor_ < 0) return;
  struct stat file {};
  const off_t own = ClaimOf(::geteuid(), EngineLockFolder());
  struct flock claim {};
  claim.l_type = F_RDLCK;
  claim.l_whence = SEEK_SET;
  claim.l_start = own;
  claim.l_len = 1;
  // A file system that keeps no such locks leaves the engine's own lock.
  if (::fstat(descriptor_, &file) != 0 || !S_ISREG(file.st_mode) || ::fcntl(descriptor_, F_OFD_SETLK, &claim) != 0) {
    Release();
    return;
  }
  // Claimed first and looked around then: of two programs that start at
  // once, one sees the other at least.
  off_t other = OtherClaim(descriptor_, kClaimsStart, own);
  if (other < 0) other = OtherClaim(descriptor_, own + 1, kClaimsEnd);
  if (other >= 0) {
    Release();
    throw EDatabaseFileHeld(HeldByClaimText(path, UserOfClaim(other)));
  }
  const QList<qint64> engines = OtherEngines(file);
  if (!engines.isEmpty() && OtherClaim(descriptor_, own, own + 1) < 0) {
    Release();
    throw EDatabaseFileHeld(HeldByEngineText(path, engines.first()));
  }
}

TDatabaseFileClaim::~TDatabaseFileClaim() { Release(); }

void TDatabaseFileClaim::Release() {
  if (descriptor_ < 0) return;
  ::close(descriptor_);
  descriptor_ = -1;
}
