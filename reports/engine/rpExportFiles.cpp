#include "reports/engine/rpExportFiles.h"
#include "core/Exception.h"
#include "platform/base/DurableFile.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QSysInfo>
#include <cerrno>
#include <cstdio>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString JournalName(const QString& run) { return QLatin1Char('.') + run + QStringLiteral(".vimek-export"); }

// The names of a run's temporary files: ".<name>.<run>-<number>".
QRegularExpression TemporaryNames(const QString& run) {
  return QRegularExpression(QStringLiteral("^\\..+\\.%1-\\d+$").arg(run));
}

// A file of the export that remembers a failed write: a later write, flush
// or seek does not make it forget, as a plain file's error state may.
class TExportFile : public QFile {
public:
  using QFile::QFile;
  bool WriteFailed() const { return writeFailed_; }

protected:
  qint64 writeData(const char* data, qint64 length) override {
    const qint64 written = QFile::writeData(data, length);
    if (written != length) writeFailed_ = true;
    return written;
  }

private:
  bool writeFailed_ = false;
};

bool Lock(const QFile& file) { return ::flock(file.handle(), LOCK_EX | LOCK_NB) == 0; }

// Whether the open file is still the one of its name: a run clearing a dead
// run's journal removes it, and may have done so before this one locked it.
bool IsStillNamed(const QFile& file) {
  struct stat open {
  }, named{};
  return ::fstat(file.handle(), &open) == 0 && ::stat(QFile::encodeName(file.fileName()).constData(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// When the process started, in clock ticks after the boot; empty when there
// is no such process.
QByteArray ProcessStart(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray line = stat.readAll();
  // The command name in parentheses may hold blanks; the fields after it
  // begin with the state, and the start is the 20th of them.
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  return fields.size() > 19 ? fields[19] : QByteArray();
}

// This machine: its system's identity, or its name where it has none.
QByteArray Machine() {
  const QByteArray id = QSysInfo::machineUniqueId();
  return id.isEmpty() ? QSysInfo::machineHostName().toUtf8().toHex() : id.toHex();
}

// Who runs an export: this machine, its boot, the process and its start.
QByteArray Owner(qint64 pid) {
  return Machine() + ' ' + QSysInfo::bootUniqueId() + ' ' + QByteArray::number(pid) + ' ' + ProcessStart(pid);
}

// A run is dead when its owner is a process of this machine's present boot
// that is gone (or a new process with its number), or one of an earlier
// boot. A run of another machine is never known dead here: it may be
// writing into a shared folder; its own machine clears it.
bool OwnerIsDead(const QByteArray& owner) {
  const QList<QByteArray> parts = owner.split(' ');
  if (parts.size() != 4 || parts[0].isEmpty() || parts[0] != Machine()) return false;
  if (parts[1] != QSysInfo::bootUniqueId()) return true;
  bool number = false;
  const qint64 pid = parts[2].toLongLong(&number);
  return number && ProcessStart(pid) != parts[3];
}

// Removes the run's temporary files in the folder; false when one stays.
bool RemoveTemporaries(const QString& folder, const QRegularExpression& names) {
  const QDir dir(folder);
  bool all = true;
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (names.match(name).hasMatch() && !QFile::remove(dir.filePath(name)) && QFileInfo::exists(dir.filePath(name)))
      all = false;
  return all;
}

bool IsEmptyFolder(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

// A folder the journal names, made in the journal's own folder.
bool IsMadeFolderName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
         name != QLatin1String("..");
}

} // namespace

TrpExportFiles::~TrpExportFiles() { Discard(); }

void TrpExportFiles::Fail(const QString& fileName) {
  throw Exception(QStringLiteral("Súbor %1 sa nedá zapísať.").arg(fileName));
}

void TrpExportFiles::ClearDeadRuns(const QString& folder) {
  static const QRegularExpression journalNames(QStringLiteral("^\\.([0-9a-f]{8})\\.vimek-export$"));
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    const QRegularExpressionMatch match = journalNames.match(name);
    if (!match.hasMatch()) continue;
    QFile journal(dir.filePath(name));
    // A live run holds its journal's lock; one that cannot be locked is left alone.
    if (!journal.open(QIODevice::ReadOnly) || !Lock(journal) || !IsStillNamed(journal)) continue;
    const QList<QByteArray> lines = journal.readAll().split('\n');
    if (!lines.first().startsWith("R ") || !OwnerIsDead(lines.first().mid(2))) continue;
    bool cleared = RemoveTemporaries(folder, TemporaryNames(match.captured(1)));
    for (const QByteArray& line : lines) {
      const QString made = QString::fromUtf8(line.mid(2));
      if (!line.startsWith("F ") || !IsMadeFolderName(made) || !dir.exists(made)) continue;
      ClearDeadRuns(dir.filePath(made));
      // A folder that holds anything else stays, and its journal's work is done.
      if (!dir.rmdir(made) && IsEmptyFolder(dir.filePath(made))) cleared = false;
    }
    if (cleared) QFile::remove(journal.fileName()); // a journal left is cleared again later
  }
}

void TrpExportFiles::RemoveLaterNumbered(const std::function<QString(int number)>& nameOf, int first) {
  for (int number = first;; ++number) {
    const QString name = nameOf(number);
    const QFileInfo file(name);
    if (!file.isFile()) return;
    if (!QFile::remove(name) && QFileInfo::exists(name))
      throw Exception(QStringLiteral("Súbor %1 zo staršieho exportu sa nedá odstrániť.").arg(name));
  }
}

bool TrpExportFiles::Enter(const QString& folder) {
  const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  if (entered_.contains(path)) return true;
  ClearDeadRuns(path);
  if (!StartJournal(path)) return false;
  entered_.append(path);
  return true;
}

QFile* TrpExportFiles::StartJournal(const QString& folder) {
  const QByteArray owner = "R " + Owner(QCoreApplication::applicationPid()) + '\n';
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The run takes its tag with its first journal and keeps it in every folder.
    const QString run = run_.isEmpty()
                            ? QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                            : run_;
    auto journal = std::make_unique<QFile>(QDir(folder).filePath(JournalName(run)));
    if (!journal->open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
      if (!run_.isEmpty()) return nullptr;
      continue;
    }
    if (!Lock(*journal) || !IsStillNamed(*journal) || journal->write(owner) != owner.size() || !journal->flush()) {
      QFile::remove(journal->fileName());
      return nullptr;
    }
    run_ = run;
    journals_.push_back(std::move(journal));
    return journals_.back().get();
  }
  return nullptr;
}

bool TrpExportFiles::NoteMadeFolder(const QString& folder) {
  const QFileInfo made(folder);
  if (!Enter(made.path())) return false;
  QFile* journal = journals_[entered_.indexOf(QDir::cleanPath(made.absolutePath()))].get();
  const QByteArray line = "F " + made.fileName().toUtf8() + '\n';
  return journal->write(line) == line.size() && journal->flush();
}

void TrpExportFiles::EndRun(bool removeJournals) {
  for (const std::unique_ptr<QFile>& journal : journals_)
    if (removeJournals) QFile::remove(journal->fileName()); // one left is cleared when its run is dead
  journals_.clear();                                        // and their locks with them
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
    if (!NoteMadeFolder(folder) || !QDir().mkdir(folder))
      throw Exception(QStringLiteral("Priečinok %1 sa nedá vytvoriť.").arg(folder));
    folders_.append(folder);
  }
}

std::unique_ptr<QFile> TrpExportFiles::Create(const QString& fileName) {
  const QFileInfo target(fileName);
  if (!Enter(target.absolutePath())) Fail(fileName);
  // Hidden beside the file, so that taking its name is a rename within one
  // folder; its owner's only until then, whatever the file it replaces allows.
  auto file = std::make_unique<TExportFile>(
      target.dir().filePath(QStringLiteral(".%1.%2-%3").arg(target.fileName(), run_).arg(++counter_)));
  if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    Fail(fileName);
  files_.push_back({fileName, file->fileName()});
  return file;
}

QString TrpExportFiles::NameOf(const QFile& file) const {
  for (auto it = files_.rbegin(); it != files_.rend(); ++it)
    if (it->Temporary == file.fileName()) return it->Name;
  return file.fileName();
}

void TrpExportFiles::Finish(QFile& file) {
  const auto* exportFile = dynamic_cast<const TExportFile*>(&file);
  bool written = file.flush() && file.error() == QFileDevice::NoError && exportFile && !exportFile->WriteFailed();
  if (written && ::fsync(file.handle()) != 0) written = false;
  file.close();
  if (!written || file.error() != QFileDevice::NoError) Fail(NameOf(file));
}

void TrpExportFiles::Write(const QString& fileName, const QByteArray& contents) {
  const std::unique_ptr<QFile> file = Create(fileName);
  if (file->write(contents) != contents.size()) Fail(fileName);
  Finish(*file);
}

void TrpExportFiles::Keep() {
  QStringList renamedIn;
  for (size_t i = 0; i < files_.size(); ++i) {
    const TFile& file = files_[i];
    // Replaces a file of the name at once, as a rename does.
    if (TakeOutputFileMode(file.Temporary, file.Name) != 0 ||
        std::rename(QFile::encodeName(file.Temporary).constData(), QFile::encodeName(file.Name).constData()) != 0) {
      const QString name = file.Name;
      // The files renamed already are the export's too.
      for (size_t k = 0; k < i; ++k)
        files_[k].Temporary = files_[k].Name;
      Discard();
      Fail(name);
    }
    const QString folder = QFileInfo(file.Name).absolutePath();
    if (!renamedIn.contains(folder)) renamedIn.append(folder);
  }
  const std::vector<TFile> kept = std::move(files_);
  files_.clear();
  folders_.clear();
  EndRun(true);
  // The new names on the disk, before anything relies on them.
  for (const QString& folder : renamedIn)
    if (SyncFolderOf(QDir(folder).filePath(QStringLiteral("."))) != 0) Fail(kept.front().Name);
}

void TrpExportFiles::Discard() {
  bool removed = true;
  for (const TFile& file : files_)
    if (!QFile::remove(file.Temporary) && QFileInfo::exists(file.Temporary)) removed = false;
  files_.clear();
  // Innermost first, each with the run's journal in it (its parent's names
  // it still); a folder that holds anything else stays.
  for (auto it = folders_.crbegin(); it != folders_.crend() && removed; ++it) {
    const qsizetype journal = entered_.indexOf(QDir::cleanPath(*it));
    if (journal >= 0) {
      QFile::remove(journals_[size_t(journal)]->fileName());
      journals_.erase(journals_.begin() + journal);
      entered_.removeAt(journal);
    }
    QDir().rmdir(*it);
  }
  folders_.clear();
  EndRun(removed);
}
