#include "tests/support/OfficeConvert.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

bool OfficeAvailable() { return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(); }

QString OfficeProfile(const QString& kind) {
  static QTemporaryDir profiles;
  return QStringLiteral("-env:UserInstallation=file://") + profiles.filePath(kind);
}

QByteArray ConvertInLibreOffice(const QString& file, const QString& format, const QString& outDir,
                                const QString& inFilter) {
  return ConvertInLibreOffice(QStringList{file}, format, outDir, inFilter).value(0);
}

namespace {

// The files LibreOffice is given: each under a name of its own, since it
// names what it converts after the file's name without its extension (a
// copy, in a folder of `outDir`, of each file whose name an earlier one has;
// empty for one that could not be copied, which then goes unconverted).
QStringList NamedApart(const QStringList& files, const QString& outDir) {
  QStringList inputs;
  QSet<QString> names;
  for (const QString& file : files) {
    const QFileInfo info(file);
    QString input = file;
    if (names.contains(info.completeBaseName())) {
      const QDir folder(QDir(outDir).filePath(QStringLiteral("named-apart")));
      folder.mkpath(QStringLiteral("."));
      input = folder.filePath(
          QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(inputs.size()).arg(info.suffix()));
      QFile::remove(input);
      if (!QFile::copy(file, input)) input.clear();
    }
    if (!input.isEmpty()) names.insert(QFileInfo(input).completeBaseName());
    inputs.append(input);
  }
  return inputs;
}

} // namespace

QList<QByteArray> ConvertInLibreOffice(const QStringList& files, const QString& format, const QString& outDir,
                                       const QString& inFilter, const QString& profile, QString* output) {
  QList<QByteArray> converted(files.size());
  const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (office.isEmpty()) return converted;
  const QStringList inputs = NamedApart(files, outDir);
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  QStringList arguments{OfficeProfile(profile), QStringLiteral("--headless")};
  if (!inFilter.isEmpty()) arguments << QStringLiteral("--infilter=") + inFilter;
  arguments << QStringLiteral("--convert-to") << format << QStringLiteral("--outdir") << outDir;
  for (const QString& input : inputs)
    if (!input.isEmpty()) arguments << input;
  process.start(office, arguments);
  // A start on a machine busy with twice as many processes as cores takes
  // minutes; the bound only ends a LibreOffice that hangs.
  const bool finished = process.waitForFinished(600000);
  if (output) *output = QString::fromLocal8Bit(process.readAll());
  if (!finished) return converted;
  const QString extension = format.section(QLatin1Char(':'), 0, 0);
  for (qsizetype i = 0; i < inputs.size(); ++i) {
    if (inputs[i].isEmpty()) continue;
    QFile file(QDir(outDir).filePath(QFileInfo(inputs[i]).completeBaseName() + QLatin1Char('.') + extension));
    if (file.open(QIODevice::ReadOnly)) converted[i] = file.readAll();
  }
  return converted;
}
