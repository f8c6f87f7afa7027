/*
 * Resolves the journals' folder and suffix through TExportFiles itself, so tests follow the
 * program's own naming; hidden files are listed too, and only names are returned, not paths.
 */
#include "tests/support/ExportJournals.h"
#include "platform/base/ExportFiles.h"
#include <QtCore/QDir>

QString ExportJournalFolder(const QString& stateHome) { return TExportFiles::JournalFolderIn(stateHome); }

QStringList ExportJournals(const QString& stateHome) {
  return QDir(ExportJournalFolder(stateHome))
      .entryList({QLatin1Char('*') + TExportFiles::JournalSuffix()}, QDir::Files | QDir::Hidden);
}

QString ExportJournalName(const QString& tag) { return tag + TExportFiles::JournalSuffix(); }
