#include "platform/base/ExportFiles.h"
#include "core/Exception.h"
#include "platform/base/DurableFile.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QSysInfo>
#include <QtCore/QUrl>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::function<void(int renamed, int steps)> TExportFiles::AfterRename;
std::function<void()> TExportFiles::WaitsForLock;

// One rename or removal of Keep, as its journal notes it.
struct TExportFiles::TStep {
  bool Removal = false; // an earlier export's further file goes; else a new file takes its name
  QString Name;         // as chosen, for messages
  QString Path;         // the name on the disk
  QString Temporary;    // the new file (a rename)
  QString Backup;       // the earlier file while the renames last
  bool HadEarlier = false;
};

namespace {

const QString kBackupSuffix = QStringLiteral(".predosly");

QString JournalName(const QString& run) { return QLatin1Char('.') + run + QStringLiteral(".vimek-export"); }

// Where runs exporting the file wait for each other's renames.
QString LockFileOf(const QString& target) {
  const QFileInfo file(target);
  return file.dir().filePath(QLatin1Char('.') + file.fileName() + QStringLiteral(".vimek-lock"));
}

// The names of a run's temporary files: ".<name>.<run>-<number>".
QRegularExpression TemporaryNames(const QString& run) {
  return QRegularExpression(QStringLiteral("^\\..+\\.%1-\\d+$").arg(run));
}

bool Exists(const QString& path) {
  struct stat status {};
  return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool RenameFile(const QString& from, const QString& to) {
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool Unlink(const QString& path) { return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT; }

// A path in a journal line: blanks and line ends encoded.
QByteArray Field(const QString& path) { return QUrl::toPercentEncoding(path, "/"); }
QString Unfield(const QByteArray& field) { return QUrl::fromPercentEncoding(field); }

bool Lock(int descriptor, bool wait) {
  int result;
  do
    result = ::flock(descriptor, wait ? LOCK_EX : LOCK_EX | LOCK_NB);
  while (result != 0 && wait && errno == EINTR);
  return result == 0;
}

// Whether the open file is still the one of its name: a run clearing a dead
// run's journal removes it, and may have done so before this one locked it.
bool IsStillNamed(int descriptor, const QString& name) {
  struct stat open {
  }, named{};
  return ::fstat(descriptor, &open) == 0 && ::stat(QFile::encodeName(name).constData(), &named) == 0 &&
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
    if (names.match(name).hasMatch() && !Unlink(dir.filePath(name))) all = false;
  return all;
}

bool IsEmptyFolder(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

// In a folder with the sticky bit (a shared one) only the owner of a file,
// the folder's owner or the superuser may rename or remove it: a second
// name made for a colleague's file there could not be removed again.
bool StickyFolderRefuses(const QString& path, const struct stat& file) {
  struct stat folder {};
  if (::geteuid() == 0 || ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) != 0 ||
      !(folder.st_mode & S_ISVTX))
    return false;
  return file.st_uid != ::geteuid() && folder.st_uid != ::geteuid();
}

// A folder the journal names, made in the journal's own folder.
bool IsMadeFolderName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
         name != QLatin1String("..");
}

} // namespace

// What a journal says: who ran it, the folders it made, and its renames.
struct TExportFiles::TJournal {
  QByteArray Owner;
  QStringList MadeFolders;
  QStringList EnteredFolders; // the other folders the run wrote into, each with its journal
  QString Target;
  std::vector<TStep> Steps;
  bool Started = false; // the renames began
  bool Kept = false;    // the renames ended, only the earlier files are left to remove

  // Only whole lines count: a run killed while it wrote one did not go on.
  explicit TJournal(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast();
    for (const QByteArray& line : lines) {
      const QList<QByteArray> fields = line.split(' ');
      const QByteArray& kind = fields.first();
      if (kind == "R")
        Owner = line.mid(2);
      else if (kind == "F" && fields.size() == 2)
        MadeFolders.append(QString::fromUtf8(fields[1]));
      else if (kind == "E" && fields.size() == 2)
        EnteredFolders.append(Unfield(fields[1]));
      else if (kind == "T" && fields.size() == 2)
        Target = Unfield(fields[1]);
      else if (kind == "P" && fields.size() == 5)
        Steps.push_back({false, {}, Unfield(fields[1]), Unfield(fields[2]), Unfield(fields[3]), fields[4] == "1"});
      else if (kind == "X" && fields.size() == 3)
        Steps.push_back({true, {}, Unfield(fields[1]), {}, Unfield(fields[2]), true});
      else if (kind == "S")
        Started = true;
      else if (kind == "K")
        Kept = true;
    }
  }
};

// Brings the names a plan of renames touched to one whole document: with
// `kept` the new one (only the earlier files are left to remove), else the
// earlier one (each new file goes, each earlier file is back). Works from
// what lies on the disk, so it serves a run that failed as well as one that
// was killed at any step, and again after it was itself cut short. False
// when something could not be settled.
bool TExportFiles::Settle(const std::vector<TStep>& steps, bool kept) {
  bool settled = true;
  for (const TStep& step : steps) {
    if (kept) {
      settled = Unlink(step.Backup) && settled;
      if (!step.Removal) settled = Unlink(step.Temporary) && settled;
    } else if (step.Removal || Exists(step.Temporary)) {
      // Not renamed in: the earlier file is still of its name, or (moved
      // aside where a second name for it could not be made) is put back.
      if (!step.Removal) settled = Unlink(step.Temporary) && settled;
      if (Exists(step.Backup))
        settled = (Exists(step.Path) ? Unlink(step.Backup) : RenameFile(step.Backup, step.Path)) && settled;
    } else if (step.HadEarlier) {
      if (Exists(step.Backup)) settled = RenameFile(step.Backup, step.Path) && settled;
    } else {
      settled = Unlink(step.Path) && settled;
    }
  }
  return settled;
}

void TExportFiles::ClearDeadRunsIn(const QString& folder, const QString& heldTarget) {
  static const QRegularExpression journalNames(QStringLiteral("^\\.([0-9a-f]{8})\\.vimek-export$"));
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (const QRegularExpressionMatch match = journalNames.match(name); match.hasMatch())
      ClearDeadRun(folder, match.captured(1), heldTarget);
}

void TExportFiles::ClearDeadRun(const QString& folder, const QString& run, const QString& heldTarget) {
  const QDir dir(folder);
  QFile journal(dir.filePath(JournalName(run)));
  if (!journal.open(QIODevice::ReadOnly)) return;
  const TJournal seen(journal.readAll());
  if (!OwnerIsDead(seen.Owner)) return;
  // Renames cut short are settled under their target's lock, so that no
  // export of the target renames meanwhile; a run holding another target's
  // lock leaves them for later (two runs would wait for each other).
  std::optional<TFileLock> targetLock;
  if (seen.Started && seen.Target != heldTarget) {
    if (!heldTarget.isEmpty()) return;
    targetLock.emplace(LockFileOf(seen.Target));
  }
  // A run that began renames under a held lock is dead: whoever holds its
  // journal now only looks at it, and is waited for.
  if (!Lock(journal.handle(), seen.Started) || !IsStillNamed(journal.handle(), journal.fileName())) return;
  journal.seek(0);
  const TJournal now(journal.readAll());
  if (now.Started && !seen.Started) return; // its target is not held: for a later run
  bool cleared = !now.Started || Settle(now.Steps, now.Kept);
  cleared = RemoveTemporaries(folder, TemporaryNames(run)) && cleared;
  for (const QString& made : now.MadeFolders) {
    if (!IsMadeFolderName(made) || !dir.exists(made)) continue;
    ClearDeadRunsIn(dir.filePath(made), heldTarget);
    // A folder that holds anything else stays, and its journal's work is done.
    if (!dir.rmdir(made) && IsEmptyFolder(dir.filePath(made))) cleared = false;
  }
  // The run's journals in the other folders it wrote into.
  for (const QString& entered : now.EnteredFolders) {
    ClearDeadRun(entered, run, heldTarget);
    if (QFileInfo::exists(QDir(entered).filePath(JournalName(run)))) cleared = false;
  }
  if (cleared) Unlink(journal.fileName()); // a journal left is cleared again later
}

TExportFiles::TExportFiles() = default;

TExportFiles::~TExportFiles() { Discard(); }

void TExportFiles::Fail(const QString& fileName, int systemError) {
  throw Exception(FileWriteFailure(fileName, systemError));
}

void TExportFiles::ClearDeadRuns(const QString& folder) { ClearDeadRunsIn(folder, {}); }

int TExportFiles::Enter(const QString& folder) {
  const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  if (entered_.contains(path)) return 0;
  ClearDeadRuns(path);
  if (const int error = StartJournal(path)) return error;
  entered_.append(path);
  // The first journal names the others, so that settling the run clears them all.
  return entered_.size() == 1 ? 0 : journals_.front()->Append("E " + Field(path) + '\n');
}

int TExportFiles::StartJournal(const QString& folder) {
  const QByteArray owner = "R " + Owner(QCoreApplication::applicationPid()) + '\n';
  for (;;) {
    // The run takes its tag with its first journal and keeps it in every folder.
    const bool tagged = !run_.isEmpty();
    const QString run =
        tagged ? run_ : QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    auto journal = std::make_unique<TAppendFile>(QDir(folder).filePath(JournalName(run)));
    if (const int error = journal->Open(TFileMode::Private, true)) {
      if (error == EEXIST && !tagged) continue; // another run's tag
      return error;
    }
    int error = Lock(journal->Handle(), false) && IsStillNamed(journal->Handle(), journal->Path()) ? 0 : EBUSY;
    if (error == 0) error = journal->Append(owner);
    if (error != 0) {
      Unlink(journal->Path());
      return error;
    }
    run_ = run;
    journals_.push_back(std::move(journal));
    return 0;
  }
}

TAppendFile* TExportFiles::JournalOf(const QString& folder) const {
  const qsizetype index = entered_.indexOf(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
  return index < 0 ? nullptr : journals_[size_t(index)].get();
}

int TExportFiles::NoteMadeFolder(const QString& folder) {
  const QFileInfo made(folder);
  if (const int error = Enter(made.path())) return error;
  return JournalOf(made.absolutePath())->Append("F " + made.fileName().toUtf8() + '\n');
}

void TExportFiles::EndRun(bool removeJournals) {
  for (const std::unique_ptr<TAppendFile>& journal : journals_)
    if (removeJournals) Unlink(journal->Path()); // one left is cleared when its run is dead
  journals_.clear();                             // and their locks with them
  run_.clear();
  lockTarget_.clear();
  counter_ = 0;
  entered_.clear();
}

void TExportFiles::MakeFolder(const QString& path) {
  QStringList missing;
  for (QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); !QFileInfo::exists(folder);
       folder = QFileInfo(folder).path())
    missing.prepend(folder);
  for (const QString& folder : missing) {
    // Noted before it is made, so that a kill in between leaves nothing unnamed.
    int error = NoteMadeFolder(folder);
    if (error == 0 && ::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) error = errno;
    // Another export made it meanwhile: it is that one's.
    if (error == EEXIST && QFileInfo(folder).isDir()) continue;
    if (error != 0)
      throw Exception(QStringLiteral("Priečinok %1 sa nedá vytvoriť: %2.").arg(folder, FileErrorReason(error)));
    folders_.append(folder);
  }
}

std::unique_ptr<TDurableFile> TExportFiles::Create(const QString& fileName) {
  const QString target = DurableTargetOf(QFileInfo(fileName).absoluteFilePath());
  const QFileInfo written(target);
  if (const int error = Enter(written.absolutePath())) Fail(fileName, error);
  // Hidden beside the file, so that taking its name is a rename within one
  // folder; its owner's only until then, whatever the file it replaces allows.
  const QString temporary =
      written.dir().filePath(QStringLiteral(".%1.%2-%3").arg(written.fileName(), run_).arg(++counter_));
  auto file = std::make_unique<TDurableFile>(fileName, TFileMode::Private, temporary);
  if (!file->Open()) Fail(fileName, file->Error());
  file->KeepAsideFile(); // the run's to rename or remove
  if (lockTarget_.isEmpty()) lockTarget_ = target;
  files_.push_back({fileName, target, temporary});
  return file;
}

void TExportFiles::Finish(TDurableFile& file) {
  if (const int error = file.Finish()) Fail(file.Name(), error);
}

void TExportFiles::Drop(TDurableFile& file) {
  std::erase_if(files_, [&file](const TFile& one) { return one.Temporary == file.AsidePath(); });
  file.Discard();
  Unlink(file.AsidePath());
}

void TExportFiles::Write(const QString& fileName, const QByteArray& contents) {
  const std::unique_ptr<TDurableFile> file = Create(fileName);
  if (file->write(contents) != contents.size()) Fail(fileName, file->Error());
  Finish(*file);
}

void TExportFiles::RemoveLaterNumbered(const std::function<QString(int number)>& nameOf, int first) {
  stale_.push_back({nameOf, first});
}

std::vector<TExportFiles::TStep> TExportFiles::Plan() {
  std::vector<TStep> steps;
  for (const TFile& file : files_) {
    // A folder of the name is no earlier file: the rename into it fails.
    struct stat earlier {};
    const bool had = ::lstat(QFile::encodeName(file.Target).constData(), &earlier) == 0 && !S_ISDIR(earlier.st_mode);
    if (had && StickyFolderRefuses(file.Target, earlier)) Fail(file.Name, EPERM);
    if (const int error = TakeOutputFileMode(file.Temporary, file.Target)) Fail(file.Name, error);
    steps.push_back({false, file.Name, file.Target, file.Temporary, file.Temporary + kBackupSuffix, had});
  }
  for (const TStale& stale : stale_)
    for (int number = stale.First;; ++number) {
      const QString name = stale.NameOf(number);
      if (!QFileInfo(name).isFile()) break;
      const QFileInfo file(name);
      const QString backup =
          file.dir().filePath(QStringLiteral(".%1.%2-%3").arg(file.fileName(), run_).arg(++counter_) + kBackupSuffix);
      steps.push_back({true, name, name, {}, backup, true});
    }
  return steps;
}

void TExportFiles::Commit(std::vector<TStep>& steps) {
  TAppendFile* journal = JournalOf(QFileInfo(lockTarget_).absolutePath());
  QByteArray plan = "T " + Field(lockTarget_) + '\n';
  for (const TStep& step : steps)
    if (step.Removal)
      plan += "X " + Field(step.Path) + ' ' + Field(step.Backup) + '\n';
    else
      plan += "P " + Field(step.Path) + ' ' + Field(step.Temporary) + ' ' + Field(step.Backup) + ' ' +
              (step.HadEarlier ? '1' : '0') + '\n';
  // The plan on the disk before the first rename: a kill from here on is undone.
  if (const int error = journal ? journal->Append(plan + "S\n") : EACCES) Fail(steps.front().Name, error);
  for (size_t i = 0; i < steps.size(); ++i) {
    const TStep& step = steps[i];
    const QByteArray path = QFile::encodeName(step.Path), backup = QFile::encodeName(step.Backup);
    int error = 0;
    if (step.Removal) {
      if (::rename(path.constData(), backup.constData()) != 0) error = errno;
    } else {
      // A second name keeps the earlier file of the name while the new one
      // takes it; where none can be made (a file system without them) it is
      // moved aside.
      if (step.HadEarlier && ::link(path.constData(), backup.constData()) != 0 &&
          ::rename(path.constData(), backup.constData()) != 0)
        error = errno;
      if (error == 0 && !RenameFile(step.Temporary, step.Path)) error = errno;
    }
    if (error == 0 && i + 1 == steps.size()) error = journal->Append("K\n");
    if (error != 0) {
      // Every earlier file back, every new one gone; a journal that could not
      // settle everything stays for a later run.
      if (!Settle(steps, false)) keepJournals_ = true;
      if (step.Removal)
        throw Exception(QStringLiteral("Súbor %1 zo staršieho exportu sa nedá odstrániť: %2.")
                            .arg(step.Name, FileErrorReason(error)));
      Fail(step.Name, error);
    }
    if (AfterRename) AfterRename(int(i + 1), int(steps.size()));
  }
}

void TExportFiles::Keep() {
  if (files_.empty()) {
    Discard();
    return;
  }
  QStringList renamedIn;
  bool earlierGone = true;
  try {
    const TFileLock lock(LockFileOf(lockTarget_), WaitsForLock);
    if (lock.Error() != 0) Fail(files_.front().Name, lock.Error());
    // A run of the target killed in its renames is settled before these.
    ClearDeadRunsIn(QFileInfo(lockTarget_).absolutePath(), lockTarget_);
    std::vector<TStep> steps = Plan();
    Commit(steps);
    earlierGone = Settle(steps, true);
    for (const TStep& step : steps) {
      const QString folder = QFileInfo(step.Path).absolutePath();
      if (!renamedIn.contains(folder)) renamedIn.append(folder);
    }
  } catch (const Exception&) {
    Discard();
    throw;
  }
  const QString first = files_.front().Name;
  files_.clear();
  stale_.clear();
  folders_.clear();
  EndRun(earlierGone);
  // The new names on the disk, before anything relies on them.
  for (const QString& folder : renamedIn)
    if (const int error = SyncFolderOf(QDir(folder).filePath(QStringLiteral(".")))) Fail(first, error);
}

void TExportFiles::Discard() {
  bool removed = !std::exchange(keepJournals_, false);
  for (const TFile& file : files_)
    if (!Unlink(file.Temporary)) removed = false;
  files_.clear();
  stale_.clear();
  // Innermost first, each with the run's journal in it (its parent's names
  // it still); a folder that holds anything else stays.
  for (auto it = folders_.crbegin(); it != folders_.crend() && removed; ++it) {
    const qsizetype journal = entered_.indexOf(QDir::cleanPath(*it));
    if (journal >= 0) {
      Unlink(journals_[size_t(journal)]->Path());
      journals_.erase(journals_.begin() + journal);
      entered_.removeAt(journal);
    }
    QDir().rmdir(*it);
  }
  folders_.clear();
  EndRun(removed);
}
