#pragma once
#include <QtCore/QString>
#include <QtCore/QStringList>

// The export journals of a user's program whose state's folder
// ($XDG_STATE_HOME) is `stateHome`, where and as the program names them
// (TExportFiles): a test that finds none looks where the program keeps
// them, whatever their folder or suffix is called.

// The folder of the journals.
QString ExportJournalFolder(const QString& stateHome);
// The names of the journals in it.
QStringList ExportJournals(const QString& stateHome);
// The name of the journal of the run `tag`.
QString ExportJournalName(const QString& tag);
