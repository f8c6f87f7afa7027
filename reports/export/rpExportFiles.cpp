#include "reports/export/rpExportFiles.h"
#include "core/Exception.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <filesystem>
#include <system_error>

TrpExportFiles::~TrpExportFiles() { Discard(); }

void TrpExportFiles::Fail(const QString& fileName) {
  throw Exception(QStringLiteral("Súbor %1 sa nedá zapísať.").arg(fileName));
}

void TrpExportFiles::MakeFolder(const QString& path) {
  QStringList missing;
  for (QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); !QFileInfo::exists(folder);
       folder = QFileInfo(folder).path())
    missing.prepend(folder);
  for (const QString& folder : missing) {
    if (!QDir().mkdir(folder)) throw Exception(QStringLiteral("Priečinok %1 sa nedá vytvoriť.").arg(folder));
    folders_.append(folder);
  }
}

std::unique_ptr<QFile> TrpExportFiles::Create(const QString& fileName) {
  const QFileInfo target(fileName);
  auto file = std::make_unique<QFile>();
  // Hidden beside the file, so that taking its name is a rename within one folder.
  for (int attempt = 0; attempt < 100 && !file->isOpen(); ++attempt) {
    file->setFileName(target.dir().filePath(QStringLiteral(".%1.%2")
                                                .arg(target.fileName())
                                                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))));
    file->open(QIODevice::WriteOnly | QIODevice::NewOnly);
  }
  if (!file->isOpen()) Fail(fileName);
  files_.push_back({fileName, file->fileName()});
  return file;
}

QString TrpExportFiles::NameOf(const QFile& file) const {
  for (auto it = files_.rbegin(); it != files_.rend(); ++it)
    if (it->Temporary == file.fileName()) return it->Name;
  return file.fileName();
}

void TrpExportFiles::Finish(QFile& file) {
  const bool written = file.flush() && file.error() == QFileDevice::NoError;
  file.close();
  if (!written || file.error() != QFileDevice::NoError) Fail(NameOf(file));
}

void TrpExportFiles::Write(const QString& fileName, const QByteArray& contents) {
  const std::unique_ptr<QFile> file = Create(fileName);
  if (file->write(contents) != contents.size()) Fail(fileName);
  Finish(*file);
}

void TrpExportFiles::Keep() {
  for (size_t i = 0; i < files_.size(); ++i) {
    std::error_code error;
    // Replaces a file of the name at once, as a rename does.
    std::filesystem::rename(QFile::encodeName(files_[i].Temporary).toStdString(),
                            QFile::encodeName(files_[i].Name).toStdString(), error);
    if (error) {
      const QString name = files_[i].Name;
      // The files renamed already are the export's too.
      for (size_t k = 0; k < i; ++k)
        files_[k].Temporary = files_[k].Name;
      Discard();
      Fail(name);
    }
  }
  files_.clear();
  folders_.clear();
}

void TrpExportFiles::Discard() {
  for (const TFile& file : files_)
    QFile::remove(file.Temporary);
  files_.clear();
  // Innermost first; a folder that holds anything else stays.
  for (auto it = folders_.crbegin(); it != folders_.crend(); ++it)
    QDir().rmdir(*it);
  folders_.clear();
}
