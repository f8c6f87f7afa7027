/*
 * Runs a headless LibreOffice to turn a dBASE table into CSV text, or a CSV file into a dBASE
 * table, so tests can compare with an outside reader and writer. LibreOffice finds the program and
 * MissingOffice says why it cannot be used, so both conversions return a reason instead of
 * running. Each conversion works in its own temporary directory, which is removed when the
 * function returns, so its output is read or copied out before that.
 */
#include "OfficeReader.h"
#include "tests/support/OfficeConvert.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

namespace {

// Tries "libreoffice" before "soffice" on the search path; an empty result means neither was
// found, which MissingOffice reports as not installed.
QString LibreOffice() {
  for (const char* name : {"libreoffice", "soffice"}) {
    const QString path = QStandardPaths::findExecutable(QLatin1String(name));
    if (!path.isEmpty()) return path;
  }
  return {};
}

// Why LibreOffice cannot open or save dBASE files here; empty when it can.
QString MissingOffice(const QString& office) {
  if (office.isEmpty())
    return QStringLiteral("LibreOffice is not installed (packages libreoffice-calc-nogui, libreoffice-base-drivers)");
  // Links are resolved first, so the driver library is looked for beside the real executable and
  // not beside a link to it.
  const QDir program = QFileInfo(QFileInfo(office).canonicalFilePath()).dir();
  if (!program.exists(QStringLiteral("libdbaselo.so")))
    return QStringLiteral("LibreOffice cannot read dBASE files without its dBASE driver (package "
                          "libreoffice-base-drivers)");
  return {};
}

// Runs LibreOffice headless in `work` with a profile of its own and a fixed
// locale, which keep the number and date formats stable.
void RunOffice(const QString& office, const QString& work, const QStringList& arguments) {
  QProcess process;
  process.setWorkingDirectory(work);
  QStringList env = QProcess::systemEnvironment();
  env << QStringLiteral("HOME=") + work << QStringLiteral("LC_ALL=C.UTF-8");
  process.setEnvironment(env);
  process.start(office,
                QStringList{OfficeProfile(QStringLiteral("C.UTF-8")), QStringLiteral("--headless")} + arguments);
  // Waits at most 120000 ms. The callers only look for the output file afterwards, so a conversion
  // that fails or runs out of time shows up as no file.
  process.waitForFinished(120000);
}

} // namespace

// Returns the CSV text with an empty reason. The text is empty when LibreOffice is unusable, in
// which case the reason is set, or when no CSV file was produced. The charset number goes into the
// dBASE input filter.
TOfficeCsv ReadInLibreOffice(const QString& dbfPath, int charset) {
  const QString office = LibreOffice();
  if (const QString missing = MissingOffice(office); !missing.isEmpty()) return {{}, missing};
  QTemporaryDir work;
  RunOffice(office, work.path(),
            {QStringLiteral("--infilter=dBase:%1").arg(charset), QStringLiteral("--convert-to"),
             QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"), work.path(),
             dbfPath});
  // The output name is the input's complete base name plus ".csv", so "a.b.dbf" becomes "a.b.csv".
  QFile csv(work.filePath(QFileInfo(dbfPath).completeBaseName() + QStringLiteral(".csv")));
  return {csv.open(QIODevice::ReadOnly) ? QString::fromUtf8(csv.readAll()) : QString(), QString()};
}

// Returns an empty string once the conversion has run, or the reason LibreOffice cannot run. The
// charset selects the dBASE output encoding.
QString WriteDbfInLibreOffice(const QString& csvPath, const QString& dbfPath, int charset) {
  const QString office = LibreOffice();
  if (const QString missing = MissingOffice(office); !missing.isEmpty()) return missing;
  QTemporaryDir work;
  RunOffice(office, work.path(),
            {QStringLiteral("--infilter=Text - txt - csv (StarCalc):59,34,76,1,,0,true,true"),
             QStringLiteral("--convert-to"), QStringLiteral("dbf:dBase:%1").arg(charset), QStringLiteral("--outdir"),
             work.path(), csvPath});
  const QString written = work.filePath(QFileInfo(csvPath).completeBaseName() + QStringLiteral(".dbf"));
  // QFile::copy does not overwrite an existing file, so an older table at dbfPath is removed
  // first.
  QFile::remove(dbfPath);
  QFile::copy(written, dbfPath);
  return {};
}
