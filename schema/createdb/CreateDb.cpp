// vimek-createdb <database file>: lays down a new database, as an installer
// would: the base script and then every upgrade script, so that the
// program's first start on it opens the main window rather than the upgrade
// form with its backup warning.
#include "core/Exception.h"
#include "db/EngineLockFolder.h"
#include "schema/UpgradePackage.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <cstdio>

namespace {

const char* const kUsage = "usage: vimek-createdb <database file>\n"
                           "Creates a new Vimek database at the current schema version; an existing file\n"
                           "is never overwritten.\n";

int Usage(std::FILE* stream, int exitCode) {
  std::fputs(kUsage, stream);
  return exitCode;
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
  try {
    CreateUpgradedDatabase(path);
  } catch (const Exception& e) {
    std::fprintf(stderr, "vimek-createdb: %s\n", e.what());
    if (const QString fault = EngineLockFolderFault(); !fault.isEmpty())
      std::fprintf(stderr, "vimek-createdb: %s\n", qPrintable(fault));
    QFile made(path);
    if (!made.remove() && made.exists())
      std::fprintf(stderr, "vimek-createdb: the unfinished %s could not be removed: %s\n", qPrintable(path),
                   qPrintable(made.errorString()));
    return 1;
  }
  return 0;
}
