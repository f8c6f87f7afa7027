// vimek-createdb <database file>: lays down a new database, as an installer
// would: the base script and then every upgrade script, so that the
// program's first start on it opens the main window rather than the upgrade
// form with its backup warning.
#include "core/Exception.h"
#include "db/EngineLockFolder.h"
#include "platform/base/DurableFile.h"
#include "platform/base/FolderAccess.h"
#include "schema/UpgradePackage.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <cstdio>

namespace {

const char* const kUsage = "usage: vimek-createdb <database file>\n"
                           "Creates a new Vimek database at the current schema version, and the folders\n"
                           "of its path that are missing; an existing file is never overwritten.\n";

int Usage(std::FILE* stream, int exitCode) {
  std::fputs(kUsage, stream);
  return exitCode;
}

// The folders of `folder`'s path that are not there, the outermost first.
QStringList MissingFolders(const QString& folder) {
  QStringList missing;
  for (QString at = QDir::cleanPath(folder); !QFileInfo::exists(at) && QFileInfo(at).path() != at;
       at = QFileInfo(at).path())
    missing.prepend(at);
  return missing;
}

// A failed run leaves no folder it made; one that holds anything stays,
// and the folders around it.
void RemoveEmptyFolders(const QStringList& made) {
  for (auto folder = made.crbegin(); folder != made.crend(); ++folder)
    if (!QDir().rmdir(*folder)) return;
}

} // namespace

int main(int argc, char** argv) {
  // Before the engine reads its configuration: its lock folder is the user's
  // own, as the program's.
  UseOwnEngineLockFolder();
  QCoreApplication application(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() == 2 && (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h")))
    return Usage(stdout, 0);
  // Any other option is a mistake, never a file name ("./-x" names such a file).
  if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) return Usage(stderr, 2);
  const QString path = QFileInfo(args[1]).absoluteFilePath();
  if (QFileInfo::exists(path)) {
    std::fprintf(stderr, "vimek-createdb: %s already exists\n", qPrintable(path));
    return 1;
  }
  // A new installation's folder of its database ("Data/") may not be there
  // yet: it is made the user's alone, as the database it holds is his.
  const QString folder = QFileInfo(path).path();
  const QStringList made = MissingFolders(folder);
  if (!QFileInfo(folder).isDir()) {
    if (const int error = PrivateFolder(folder)) {
      std::fprintf(stderr, "vimek-createdb: the folder %s could not be made: %s\n", qPrintable(folder),
                   qPrintable(FileErrorReason(error)));
      RemoveEmptyFolders(made);
      return 1;
    }
  }
  try {
    CreateUpgradedDatabase(path);
  } catch (const Exception& e) {
    std::fprintf(stderr, "vimek-createdb: %s\n", e.what());
    if (const QString fault = EngineLockFolderFault(); !fault.isEmpty())
      std::fprintf(stderr, "vimek-createdb: %s\n", qPrintable(fault));
    QFile unfinished(path);
    if (!unfinished.remove() && unfinished.exists())
      std::fprintf(stderr, "vimek-createdb: the unfinished %s could not be removed: %s\n", qPrintable(path),
                   qPrintable(unfinished.errorString()));
    RemoveEmptyFolders(made);
    return 1;
  }
  return 0;
}
