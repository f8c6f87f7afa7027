#include "reports/export/rpExportFiles.h"
#include "core/Exception.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>

namespace {

QString JournalName(const QString& run) { return QLatin1Char('.') + run + QStringLiteral(".vimek-export"); }

// The names of a run's temporary files: ".<name>.<run>-<number>".
QRegularExpression TemporaryNames(const QString& run) {
  return QRegularExpression(QStringLiteral("^\\..+\\.%1-\\d+$").arg(run));
}

bool Lock(const QFile& file) { return ::flock(file.handle(), LOCK_EX | LOCK_NB) == 0; }

// Whether the open file is still the one of its name: a run clearing a dead
// run's journal removes it, and may have done so before this one locked it.
bool IsStillNamed(const QFile& file) {
  struct stat open {
  }, named{};
  return ::fstat(file.handle(), &open) == 0 && ::stat(QFile::encodeName(file.fileName()).constData(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

void RemoveTemporaries(const QString& folder, const QRegularExpression& names) {
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (names.match(name).hasMatch()) QFile::remove(dir.filePath(name));
}

// Removes what the runs whose journals lie in `folder` and that no longer
// live (their journal is not locked) left: their temporary files, in the
// folder and in those their journals name, and the folders they made.
void ClearDeadRuns(const QString& folder) {
  static const QRegularExpression journalNames(QStringLiteral("^\\.([0-9a-f]{8})\\.vimek-export$"));
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    const QRegularExpressionMatch match = journalNames.match(name);
    if (!match.hasMatch()) continue;
    QFile journal(dir.filePath(name));
    if (!journal.open(QIODevice::ReadOnly) || !Lock(journal) || !IsStillNamed(journal)) continue;
    QStringList folders{folder}, made;
    for (const QByteArray& line : journal.readAll().split('\n'))
      if (line.size() > 2) (line[0] == 'F' ? made : folders).append(QString::fromUtf8(line.mid(2)));
    const QRegularExpression temporaries = TemporaryNames(match.captured(1));
    for (const QString& f : folders)
      RemoveTemporaries(f, temporaries);
    // Innermost first; a folder that holds anything else stays.
    for (auto it = made.crbegin(); it != made.crend(); ++it)
      QDir().rmdir(*it);
    QFile::remove(journal.fileName());
  }
}

} // namespace

TrpExportFiles::~TrpExportFiles() { Discard(); }

void TrpExportFiles::Fail(const QString& fileName) {
  throw Exception(QStringLiteral("Súbor %1 sa nedá zapísať.").arg(fileName));
}

bool TrpExportFiles::Enter(const QString& folder) {
  const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  if (entered_.contains(path)) return true;
  ClearDeadRuns(path);
  if (!journal_ && !StartJournal(path)) return false;
  if (!Note('T', path)) return false;
  entered_.append(path);
  return true;
}

bool TrpExportFiles::StartJournal(const QString& folder) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString run = QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    auto journal = std::make_unique<QFile>(QDir(folder).filePath(JournalName(run)));
    if (!journal->open(QIODevice::WriteOnly | QIODevice::NewOnly)) continue;
    if (Lock(*journal) && IsStillNamed(*journal)) {
      journal_ = std::move(journal);
      run_ = run;
      return true;
    }
  }
  return false;
}

bool TrpExportFiles::Note(char kind, const QString& folder) {
  const QByteArray line = QByteArray(1, kind) + ' ' + folder.toUtf8() + '\n';
  return journal_->write(line) == line.size() && journal_->flush();
}

void TrpExportFiles::EndRun() {
  if (journal_) QFile::remove(journal_->fileName());
  journal_.reset(); // and its lock with it
  run_.clear();
  counter_ = 0;
  entered_.clear();
}

void TrpExportFiles::MakeFolder(const QString& path) {
  QStringList missing;
  for (QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); !QFileInfo::exists(folder);
       folder = QFileInfo(folder).path())
    missing.prepend(folder);
  for (const QString& folder : missing) {
    // Noted before it is made, so that a kill in between leaves nothing unnamed.
    if (!Enter(QFileInfo(folder).path()) || !Note('F', folder) || !QDir().mkdir(folder))
      throw Exception(QStringLiteral("Priečinok %1 sa nedá vytvoriť.").arg(folder));
    folders_.append(folder);
  }
}

std::unique_ptr<QFile> TrpExportFiles::Create(const QString& fileName) {
  const QFileInfo target(fileName);
  if (!Enter(target.absolutePath())) Fail(fileName);
  // Hidden beside the file, so that taking its name is a rename within one folder.
  auto file = std::make_unique<QFile>(
      target.dir().filePath(QStringLiteral(".%1.%2-%3").arg(target.fileName(), run_).arg(++counter_)));
  if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) Fail(fileName);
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
  EndRun();
}

void TrpExportFiles::Discard() {
  for (const TFile& file : files_)
    QFile::remove(file.Temporary);
  files_.clear();
  // Innermost first; a folder that holds anything else stays.
  for (auto it = folders_.crbegin(); it != folders_.crend(); ++it)
    QDir().rmdir(*it);
  folders_.clear();
  EndRun();
}
