#include "tests/support/OfficeConvert.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

bool OfficeAvailable() { return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(); }

QByteArray ConvertInLibreOffice(const QString& file, const QString& format, const QString& outDir,
                                const QString& inFilter) {
  return ConvertInLibreOffice(QStringList{file}, format, outDir, inFilter).value(0);
}

QList<QByteArray> ConvertInLibreOffice(const QStringList& files, const QString& format, const QString& outDir,
                                       const QString& inFilter) {
  QList<QByteArray> converted(files.size());
  const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (office.isEmpty()) return converted;
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  QStringList arguments{QStringLiteral("-env:UserInstallation=file://") + outDir + QStringLiteral("/profile"),
                        QStringLiteral("--headless")};
  if (!inFilter.isEmpty()) arguments << QStringLiteral("--infilter=") + inFilter;
  arguments << QStringLiteral("--convert-to") << format << QStringLiteral("--outdir") << outDir << files;
  process.start(office, arguments);
  if (!process.waitForFinished(180000)) return converted;
  const QString extension = format.section(QLatin1Char(':'), 0, 0);
  for (qsizetype i = 0; i < files.size(); ++i) {
    QFile file(QDir(outDir).filePath(QFileInfo(files[i]).completeBaseName() + QLatin1Char('.') + extension));
    if (file.open(QIODevice::ReadOnly)) converted[i] = file.readAll();
  }
  return converted;
}
