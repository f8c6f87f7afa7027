#include "db/EngineLockFolder.h"
#include "platform/base/DurableFile.h"
#include "platform/base/FolderAccess.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kVariable = "FIREBIRD_LOCK";
// The engine's own choice where nothing names one.
const char* const kEngineDefault = "/tmp/firebird";

// What the start chose, for the words of a refusal: whether the folder is the
// program's own, and where its own was meant and why it could not be made.
struct TChoice {
  bool own = false;
  QString meant;
  int error = 0;
};

TChoice& Choice() {
  static TChoice choice;
  return choice;
}

// Why the engine, as this user, could not use the folder: it must be a
// folder he reads and writes, or one the engine can make in its parent.
// `owner` is the folder's where it stands.
int UseError(const QString& folder, uid_t& owner) {
  const QByteArray name = QFile::encodeName(folder);
  struct stat status {};
  if (::stat(name.constData(), &status) != 0) {
    if (errno != ENOENT) return errno;
    const QByteArray parent = QFile::encodeName(QFileInfo(folder).absolutePath());
    return ::access(parent.constData(), W_OK | X_OK) == 0 ? 0 : errno;
  }
  owner = status.st_uid;
  if (!S_ISDIR(status.st_mode)) return ENOTDIR;
  return ::access(name.constData(), R_OK | W_OK | X_OK) == 0 ? 0 : errno;
}

// What the user can do about it, by where the folder came from.
QString Remedy() {
  const TChoice& choice = Choice();
  if (choice.error != 0)
    return QStringLiteral("Vlastný priečinok zámkov%1 sa programu nepodarilo pripraviť (%2), preto stroj použil "
                          "tento. Napravte príčinu a program spustite znova.")
        .arg(choice.meant.isEmpty() ? QString() : QLatin1Char(' ') + QDir::toNativeSeparators(choice.meant),
             FileErrorReason(choice.error));
  if (choice.own)
    return QStringLiteral("Je to vlastný priečinok programu v priečinku jeho stavu: vráťte mu oprávnenia alebo ho "
                          "odstráňte (program ho pri ďalšom spustení pripraví znova) a program spustite znova.");
  if (!qEnvironmentVariableIsEmpty(kVariable))
    return QStringLiteral("Priečinok určuje premenná prostredia FIREBIRD_LOCK: nastavte ju na priečinok, do ktorého "
                          "smiete zapisovať, alebo ju zrušte, a program spustite znova.");
  return QStringLiteral("Požiadajte správcu počítača, aby vám ho sprístupnil, alebo program spustite tak, aby premenná "
                        "prostredia FIREBIRD_LOCK určovala priečinok, do ktorého smiete zapisovať.");
}

} // namespace

int UseOwnEngineLockFolder() {
  if (!qEnvironmentVariableIsEmpty(kVariable)) return 0;
  TChoice& choice = Choice();
  choice.error = PrivateStateFolder(choice.meant, QStringLiteral("firebird"));
  if (choice.error != 0) return choice.error;
  qputenv(kVariable, QFile::encodeName(choice.meant));
  choice.own = true;
  return 0;
}

QString EngineLockFolder() {
  const QString named = qEnvironmentVariable(kVariable);
  return named.isEmpty() ? QString::fromLatin1(kEngineDefault) : named;
}

QString EngineLockFolderFault() {
  const QString folder = EngineLockFolder();
  uid_t ownerId = ::geteuid();
  const int error = UseError(folder, ownerId);
  if (error == 0) return {};
  const QString owner =
      ownerId != ::geteuid() ? QStringLiteral(" (patrí užívateľovi %1)").arg(UserNameOf(ownerId)) : QString();
  return QStringLiteral("Databázový stroj programu nemôže použiť priečinok %1%2, v ktorom má súbory zámkov "
                        "databázy: %3. ")
             .arg(QDir::toNativeSeparators(folder), owner, FileErrorReason(error)) +
         Remedy();
}
