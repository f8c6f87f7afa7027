#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// True when LibreOffice ("soffice") is installed.
bool OfficeAvailable();
// LibreOffice's argument that names the profile this test process starts it
// with for one `kind` of run (the desktop it runs on: a locale, a paper),
// made by the first start, which costs seconds more than a start in a
// profile made before. A profile serves one run at a time.
QString OfficeProfile(const QString& kind);
// Converts a file with LibreOffice as a user's "Save as" would ("rtf",
// "txt:Text (encoded):UTF8", ...) into `outDir` and answers the converted
// file's bytes; empty when the conversion failed. `inFilter` names the import filter when the
// file's kind alone does not choose the right one ("HTML (StarWriter)").
QByteArray ConvertInLibreOffice(const QString& file, const QString& format, const QString& outDir,
                                const QString& inFilter = {});
// The same for several files in one run of LibreOffice (its start costs
// seconds): the converted bytes of each, in the order of `files`. It runs
// with the profile of `profile` (OfficeProfile) on the desktop of this
// process's environment, and leaves what LibreOffice printed in `output`.
QList<QByteArray> ConvertInLibreOffice(const QStringList& files, const QString& format, const QString& outDir,
                                       const QString& inFilter = {}, const QString& profile = QStringLiteral("tests"),
                                       QString* output = nullptr);
