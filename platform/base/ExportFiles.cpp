#include "platform/base/ExportFiles.h"
#include "core/Exception.h"
#include "platform/base/DurableFile.h"
#include "platform/base/FolderAccess.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSysInfo>
#include <QtCore/QUrl>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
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
  int Folder = 0;       // the folder of the names below
  QString Leaf;         // the name
  QString Temporary;    // the new file (a rename)
  QString Backup;       // the earlier file while the renames last
  bool HadEarlier = false;
  quint64 NewFile = 0; // the inode of the new file, which Settle alone acts on
  quint64 Earlier = 0; // and of the earlier one
};

namespace {

const QString kBackupSuffix = QStringLiteral(".predosly");
const QString kJournalSuffix = QStringLiteral(".vimek-export");
// A journal longer than this is none the program wrote.
constexpr qint64 kLongestJournal = 64 * 1024 * 1024;

// A name or path in a journal line: blanks and line ends encoded.
QByteArray Field(const QString& text) { return QUrl::toPercentEncoding(text, "/"); }
QString Unfield(const QByteArray& field) { return QUrl::fromPercentEncoding(field); }

// The lock file beside a target, where runs exporting it wait for each other's renames.
QString LockNameOf(const TFolder& folder, const QString& leaf) {
  return HiddenNameFor(leaf, QStringLiteral(".vimek-lock"), folder.NameMax());
}

// The names of a run's temporary files and of the earlier files' second names.
QRegularExpression TemporaryNames(const QString& run) {
  return QRegularExpression(
      QStringLiteral("^\\..+\\.%1-\\d+(%2)?$").arg(run, QRegularExpression::escape(kBackupSuffix)));
}

// The entry of the folder when it is this user's (a link or a regular file
// as it stands); false for none or another user's.
bool IsOwn(const TFolder& folder, const QString& name) {
  struct stat status {};
  return folder.Stat(name, status) && status.st_uid == ::geteuid() && !S_ISDIR(status.st_mode);
}

bool Exists(const TFolder& folder, const QString& name) {
  struct stat status {};
  return folder.Stat(name, status);
}

// The entry of the name is the very file the run noted (its inode): only
// such a file is the run's to settle, whatever another user put there.
bool IsThe(const TFolder& folder, const QString& name, quint64 inode) {
  struct stat status {};
  return inode != 0 && folder.Stat(name, status) && quint64(status.st_ino) == inode && !S_ISDIR(status.st_mode);
}

bool RemoveEntry(const TFolder& folder, const QString& name) {
  return ::unlinkat(folder.Descriptor(), QFile::encodeName(name).constData(), 0) == 0 || errno == ENOENT;
}

// Removes the user's own entry of the name; another user's is none of the
// run's and stays. False when the removal failed.
bool UnlinkOwn(const TFolder& folder, const QString& name) { return !IsOwn(folder, name) || RemoveEntry(folder, name); }

// Removes the entry when it is the file the run noted; false when the
// removal failed.
bool UnlinkThe(const TFolder& folder, const QString& name, quint64 inode) {
  return !IsThe(folder, name, inode) || RemoveEntry(folder, name);
}

bool Rename(const TFolder& folder, const QString& from, const QString& to) {
  return ::renameat(folder.Descriptor(), QFile::encodeName(from).constData(), folder.Descriptor(),
                    QFile::encodeName(to).constData()) == 0;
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
// boot. A run of another machine (a home folder shared between machines) is
// never known dead here: its own machine clears it. A journal that names no
// owner was cut short as it was made.
bool OwnerIsDead(const QByteArray& owner) {
  if (owner.isEmpty()) return true;
  const QList<QByteArray> parts = owner.split(' ');
  if (parts.size() != 4 || parts[0].isEmpty() || parts[0] != Machine()) return false;
  if (parts[1] != QSysInfo::bootUniqueId()) return true;
  bool number = false;
  const qint64 pid = parts[2].toLongLong(&number);
  return number && ProcessStart(pid) != parts[3];
}

// Removes the run's temporary files in the folder; false when one stays.
bool RemoveTemporaries(const TFolder& folder, const QRegularExpression& names) {
  bool all = true;
  for (const QString& name : folder.EntryNames())
    if (names.match(name).hasMatch() && !UnlinkOwn(folder, name)) all = false;
  return all;
}

// Reads the user's own journal, a regular file of sane size; false when it
// is none or cannot be read. The descriptor stays open for its lock.
bool ReadJournal(const QString& path, int& descriptor, QByteArray& text) {
  descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  QFile file;
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() ||
      status.st_size > kLongestJournal || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
    ::close(descriptor);
    descriptor = -1;
    return false;
  }
  text = file.readAll();
  return true;
}

} // namespace

// What a journal says: who ran it, the folders it wrote into and made, and
// its renames.
struct TExportFiles::TJournal {
  QByteArray Owner;
  QStringList Folders;                       // by number
  std::vector<std::pair<int, QString>> Made; // a folder made in a folder of the run, outermost first
  QString Target;                            // the lock target's path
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
      const int folder = fields.size() > 1 ? fields[1].toInt() : -1;
      const bool known = folder >= 0 && folder < Folders.size();
      if (kind == "R")
        Owner = line.mid(2);
      else if (kind == "D" && fields.size() == 3 && folder == Folders.size())
        Folders.append(Unfield(fields[2]));
      else if (kind == "F" && fields.size() == 3 && known)
        Made.emplace_back(folder, Unfield(fields[2]));
      else if (kind == "T" && fields.size() == 3 && known)
        Target = QDir(Folders[folder]).filePath(Unfield(fields[2]));
      else if (kind == "P" && fields.size() == 8 && known)
        Steps.push_back({false,
                         {},
                         folder,
                         Unfield(fields[2]),
                         Unfield(fields[3]),
                         Unfield(fields[4]),
                         fields[5] == "1",
                         fields[6].toULongLong(),
                         fields[7].toULongLong()});
      else if (kind == "X" && fields.size() == 5 && known)
        Steps.push_back(
            {true, {}, folder, Unfield(fields[2]), {}, Unfield(fields[3]), true, 0, fields[4].toULongLong()});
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
// was killed at any step, and again after it was itself cut short; it acts
// only on the very files the plan noted, so a file another user put in the
// place of one stays. False when something could not be settled.
bool TExportFiles::Settle(const std::vector<std::shared_ptr<TFolder>>& folders, const std::vector<TStep>& steps,
                          bool kept) {
  bool settled = true;
  for (const TStep& step : steps) {
    if (step.Folder < 0 || size_t(step.Folder) >= folders.size()) continue;
    const TFolder* folder = folders[size_t(step.Folder)].get();
    if (!folder || !folder->IsOpen()) continue; // a folder no longer there holds nothing to settle
    if (kept) {
      settled = UnlinkThe(*folder, step.Backup, step.Earlier) && settled;
      if (!step.Removal) settled = UnlinkThe(*folder, step.Temporary, step.NewFile) && settled;
    } else if (step.Removal || IsThe(*folder, step.Temporary, step.NewFile)) {
      // Not renamed in: the earlier file is still of its name, or (moved
      // aside where a second name for it could not be made) is put back.
      if (!step.Removal) settled = UnlinkThe(*folder, step.Temporary, step.NewFile) && settled;
      if (IsThe(*folder, step.Backup, step.Earlier))
        settled = (Exists(*folder, step.Leaf) ? RemoveEntry(*folder, step.Backup)
                                              : Rename(*folder, step.Backup, step.Leaf)) &&
                  settled;
    } else if (step.HadEarlier) {
      // The earlier file back over the new one; a file someone else has put
      // there since stays, and the earlier one goes.
      if (IsThe(*folder, step.Backup, step.Earlier))
        settled = (!Exists(*folder, step.Leaf) || IsThe(*folder, step.Leaf, step.NewFile)
                       ? Rename(*folder, step.Backup, step.Leaf)
                       : RemoveEntry(*folder, step.Backup)) &&
                  settled;
    } else {
      settled = UnlinkThe(*folder, step.Leaf, step.NewFile) && settled;
    }
  }
  return settled;
}

QString TExportFiles::JournalFolder() {
  QString folder;
  PrivateStateFolder(folder, QStringLiteral("exporty"));
  return folder;
}

void TExportFiles::ClearDeadRunsOf(const QString& heldTarget) {
  QString folder;
  if (PrivateStateFolder(folder, QStringLiteral("exporty")) != 0) return;
  for (const QString& name : QDir(folder).entryList({QLatin1Char('*') + kJournalSuffix}, QDir::Files | QDir::System))
    ClearDeadRun(QDir(folder).filePath(name), heldTarget);
}

void TExportFiles::ClearDeadRun(const QString& path, const QString& heldTarget) {
  int descriptor = -1;
  QByteArray text;
  if (!ReadJournal(path, descriptor, text)) return;
  const auto close = qScopeGuard([descriptor] { ::close(descriptor); });
  const TJournal seen(text);
  if (!OwnerIsDead(seen.Owner)) return;
  // Renames cut short are settled under their target's lock, so that no
  // export of the target renames meanwhile; a run holding another target's
  // lock leaves them for later, and so does one that finds the lock taken.
  std::vector<std::shared_ptr<TFolder>> folders;
  for (const QString& recorded : seen.Folders) {
    auto folder = std::make_shared<TFolder>();
    // Recorded as the run found it: no link is followed on the way.
    if (const int error = folder->OpenExact(recorded);
        error != 0 && error != ENOENT && error != ENOTDIR && error != ELOOP)
      return; // not there for now: settled later
    folders.push_back(std::move(folder));
  }
  std::optional<TFileLock> targetLock;
  if (seen.Started && seen.Target != heldTarget) {
    if (!heldTarget.isEmpty()) return;
    const QFileInfo target(seen.Target);
    TFolder lockFolder;
    if (lockFolder.OpenExact(target.path()) == 0) {
      targetLock.emplace(lockFolder.FilePath(LockNameOf(lockFolder, target.fileName())), std::function<void()>(), 0);
      if (targetLock->Error() != 0) return;
    }
  }
  // Another clearer at work on it has it locked.
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) return;
  struct stat open {
  }, named{};
  if (::fstat(descriptor, &open) != 0 || ::lstat(QFile::encodeName(path).constData(), &named) != 0 ||
      open.st_ino != named.st_ino || open.st_dev != named.st_dev)
    return; // cleared meanwhile
  bool cleared = !seen.Started || Settle(folders, seen.Steps, seen.Kept);
  // Its lock file may stand in a folder the run made, which goes below.
  targetLock.reset();
  const QStringList runTag = QFileInfo(path).fileName().split(QLatin1Char('.'));
  const QRegularExpression temporaries = TemporaryNames(runTag.first());
  for (const std::shared_ptr<TFolder>& folder : folders)
    if (folder->IsOpen()) cleared = RemoveTemporaries(*folder, temporaries) && cleared;
  // Innermost first; a folder that holds anything else, or is not the
  // user's, stays, and the journal's work there is done.
  for (auto made = seen.Made.crbegin(); made != seen.Made.crend(); ++made) {
    const TFolder& in = *folders[size_t(made->first)];
    struct stat status {};
    if (!in.IsOpen() || !in.Stat(made->second, status) || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
      continue;
    if (::unlinkat(in.Descriptor(), QFile::encodeName(made->second).constData(), AT_REMOVEDIR) != 0 &&
        errno != ENOTEMPTY && errno != EEXIST)
      cleared = false;
  }
  if (cleared) ::unlink(QFile::encodeName(path).constData()); // a journal left is cleared again later
}

TExportFiles::TExportFiles() = default;

TExportFiles::~TExportFiles() { Discard(); }

void TExportFiles::Fail(const QString& fileName, int systemError) {
  throw Exception(FileWriteFailure(fileName, systemError));
}

void TExportFiles::StartJournal(const QString& fileName) {
  QString folder;
  const auto fail = [&](int error) {
    throw Exception(QStringLiteral("Súbor %1 sa nedá zapísať: záznam exportu sa nedá založiť v priečinku %2 (%3).")
                        .arg(fileName, folder, FileErrorReason(error)));
  };
  if (const int error = PrivateStateFolder(folder, QStringLiteral("exporty"))) fail(error);
  ClearDeadRunsOf({});
  const QByteArray owner = "R " + Owner(QCoreApplication::applicationPid()) + '\n';
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString run = QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    auto journal = std::make_unique<TAppendFile>(QDir(folder).filePath(run + kJournalSuffix));
    if (const int error = journal->Open(TFileMode::Private, true)) {
      if (error == EEXIST) continue; // another run's tag
      fail(error);
    }
    // A clearer that took it for a journal cut short as it was made has it
    // locked, or has removed it: the run takes another tag.
    struct stat open {
    }, named{};
    if (::flock(journal->Handle(), LOCK_EX | LOCK_NB) != 0 || ::fstat(journal->Handle(), &open) != 0 ||
        ::lstat(QFile::encodeName(journal->Path()).constData(), &named) != 0 || open.st_ino != named.st_ino)
      continue;
    // The journal's name on the disk too: a power cut in the renames must
    // find it.
    int error = journal->Append(owner);
    if (error == 0) error = SyncFolderOf(journal->Path());
    if (error != 0) {
      ::unlink(QFile::encodeName(journal->Path()).constData()); // cleared later when this fails
      fail(error);
    }
    run_ = run;
    journal_ = std::move(journal);
    return;
  }
  fail(EBUSY);
}

int TExportFiles::Enter(std::shared_ptr<TFolder> folder, const QString& fileName) {
  if (!journal_) StartJournal(fileName);
  for (size_t i = 0; i < folders_.size(); ++i)
    if (folders_[i]->Path() == folder->Path()) return int(i);
  const int number = int(folders_.size());
  if (const int error = journal_->Append("D " + QByteArray::number(number) + ' ' + Field(folder->Path()) + '\n'))
    Fail(fileName, error);
  folders_.push_back(std::move(folder));
  return number;
}

void TExportFiles::MakeFolder(const QString& path) {
  QStringList missing;
  for (QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); !QFileInfo::exists(folder);
       folder = QFileInfo(folder).path())
    missing.prepend(folder);
  for (const QString& folder : missing) {
    const auto fail = [&folder](int error) {
      throw Exception(QStringLiteral("Priečinok %1 sa nedá vytvoriť: %2.").arg(folder, FileErrorReason(error)));
    };
    auto parent = std::make_shared<TFolder>();
    if (const int error = parent->Open(QFileInfo(folder).path())) fail(error);
    const QString leaf = QFileInfo(folder).fileName();
    const int in = Enter(parent, folder);
    // Noted before it is made, so that a kill in between leaves nothing unnamed.
    if (const int error = journal_->Append("F " + QByteArray::number(in) + ' ' + Field(leaf) + '\n')) fail(error);
    if (::mkdirat(folders_[size_t(in)]->Descriptor(), QFile::encodeName(leaf).constData(), 0777) != 0) {
      struct stat made {};
      // Another export made it meanwhile: it is that one's.
      if (errno == EEXIST && folders_[size_t(in)]->Stat(leaf, made) && S_ISDIR(made.st_mode)) continue;
      fail(errno);
    }
    made_.push_back({in, leaf});
  }
}

std::unique_ptr<TDurableFile> TExportFiles::Create(const QString& fileName) {
  auto folder = std::make_shared<TFolder>();
  QString leaf;
  if (const int error = folder->ResolveFile(QFileInfo(fileName).absoluteFilePath(), leaf)) Fail(fileName, error);
  const int in = Enter(folder, fileName);
  const TFolder& where = *folders_[size_t(in)];
  // Hidden beside the file, so that taking its name is a rename within one
  // folder; its owner's only until then, whatever the file it replaces allows.
  const QString tag = QStringLiteral(".%1-%2").arg(run_).arg(++counter_);
  const QString temporary = HiddenNameFor(leaf, tag, where.NameMax());
  const QString backup = HiddenNameFor(leaf, tag + kBackupSuffix, where.NameMax());
  auto file = std::make_unique<TDurableFile>(fileName, folders_[size_t(in)], leaf, temporary);
  if (!file->Open()) Fail(fileName, file->Error());
  struct stat made {};
  if (!where.Stat(temporary, made)) Fail(fileName, errno); // the file goes with the object
  file->KeepAsideFile();                                   // the run's to rename or remove
  files_.push_back({fileName, in, leaf, temporary, backup, quint64(made.st_ino)});
  return file;
}

void TExportFiles::Finish(TDurableFile& file) {
  if (const int error = file.Finish()) Fail(file.Name(), error);
}

void TExportFiles::Drop(TDurableFile& file) {
  const QString aside = file.AsidePath();
  file.Discard();
  for (auto it = files_.begin(); it != files_.end(); ++it)
    if (folders_[size_t(it->Folder)]->FilePath(it->Temporary) == aside) {
      UnlinkThe(*folders_[size_t(it->Folder)], it->Temporary, it->Inode);
      files_.erase(it);
      return;
    }
}

void TExportFiles::Write(const QString& fileName, const QByteArray& contents) {
  const std::unique_ptr<TDurableFile> file = Create(fileName);
  if (file->write(contents) != contents.size()) Fail(fileName, file->Error());
  Finish(*file);
}

void TExportFiles::RemoveLaterNumbered(const std::function<QString(int number)>& nameOf, int first) {
  stale_.push_back({nameOf, first});
}

QString TExportFiles::LockTarget() const {
  const TFile& first = files_.front();
  return folders_[size_t(first.Folder)]->FilePath(first.Leaf);
}

std::vector<TExportFiles::TStep> TExportFiles::Plan() {
  std::vector<TStep> steps;
  for (const TFile& file : files_) {
    const TFolder& folder = *folders_[size_t(file.Folder)];
    // A folder of the name is no earlier file: the rename into it fails.
    struct stat earlier {};
    const bool had = folder.Stat(file.Leaf, earlier) && !S_ISDIR(earlier.st_mode);
    // A colleague's file in a folder with the sticky bit: a second name for
    // it could not be removed again, nor the file replaced.
    if (had && earlier.st_uid != ::geteuid() && folder.RefusesForeignRenames()) Fail(file.Name, EPERM);
    if (const int error = TakeOutputFileMode(folder, file.Temporary, file.Leaf)) Fail(file.Name, error);
    steps.push_back({false, file.Name, file.Folder, file.Leaf, file.Temporary, file.Backup, had, file.Inode,
                     had ? quint64(earlier.st_ino) : 0});
  }
  for (const TStale& stale : stale_)
    for (int number = stale.First;; ++number) {
      const QString name = stale.NameOf(number);
      auto opened = std::make_shared<TFolder>();
      if (opened->Open(QFileInfo(name).path()) != 0) break;
      const QString leaf = QFileInfo(name).fileName();
      struct stat status {};
      if (!opened->Stat(leaf, status) || !S_ISREG(status.st_mode)) break;
      if (status.st_uid != ::geteuid()) continue; // another user's file of such a name is not the user's export
      const int in = Enter(opened, name);
      const QString backup = HiddenNameFor(leaf, QStringLiteral(".%1-%2").arg(run_).arg(++counter_) + kBackupSuffix,
                                           folders_[size_t(in)]->NameMax());
      steps.push_back({true, name, in, leaf, {}, backup, true, 0, quint64(status.st_ino)});
    }
  return steps;
}

void TExportFiles::Commit(std::vector<TStep>& steps) {
  const TFile& target = files_.front();
  QByteArray plan = "T " + QByteArray::number(target.Folder) + ' ' + Field(target.Leaf) + '\n';
  for (const TStep& step : steps)
    if (step.Removal)
      plan += "X " + QByteArray::number(step.Folder) + ' ' + Field(step.Leaf) + ' ' + Field(step.Backup) + ' ' +
              QByteArray::number(step.Earlier) + '\n';
    else
      plan += "P " + QByteArray::number(step.Folder) + ' ' + Field(step.Leaf) + ' ' + Field(step.Temporary) + ' ' +
              Field(step.Backup) + ' ' + (step.HadEarlier ? '1' : '0') + ' ' + QByteArray::number(step.NewFile) + ' ' +
              QByteArray::number(step.Earlier) + '\n';
  // The plan on the disk before the first rename: a kill from here on is undone.
  if (const int error = journal_->Append(plan + "S\n")) Fail(steps.front().Name, error);
  for (size_t i = 0; i < steps.size(); ++i) {
    const TStep& step = steps[i];
    const int at = folders_[size_t(step.Folder)]->Descriptor();
    const QByteArray leaf = QFile::encodeName(step.Leaf), backup = QFile::encodeName(step.Backup);
    int error = 0;
    if (step.Removal) {
      if (::renameat(at, leaf.constData(), at, backup.constData()) != 0) error = errno;
    } else {
      // A second name keeps the earlier file of the name while the new one
      // takes it; where none can be made (a file system without them) it is
      // moved aside.
      if (step.HadEarlier && ::linkat(at, leaf.constData(), at, backup.constData(), 0) != 0 &&
          ::renameat(at, leaf.constData(), at, backup.constData()) != 0)
        error = errno;
      if (error == 0 && !Rename(*folders_[size_t(step.Folder)], step.Temporary, step.Leaf)) error = errno;
    }
    if (error == 0 && i + 1 == steps.size()) error = journal_->Append("K\n");
    if (error != 0) {
      // Every earlier file back, every new one gone; a journal that could not
      // settle everything stays for a later run.
      if (!Settle(folders_, steps, false)) keepJournal_ = true;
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
  std::vector<std::shared_ptr<TFolder>> renamedIn;
  bool earlierGone = true;
  try {
    const TFile& target = files_.front();
    const std::shared_ptr<TFolder>& folder = folders_[size_t(target.Folder)];
    const TFileLock lock(folder->FilePath(LockNameOf(*folder, target.Leaf)), WaitsForLock);
    if (lock.Error() != 0) throw Exception(lock.Failure(target.Name));
    // A run of the target killed in its renames is settled before these.
    ClearDeadRunsOf(LockTarget());
    std::vector<TStep> steps = Plan();
    Commit(steps);
    earlierGone = Settle(folders_, steps, true);
    for (const TStep& step : steps)
      if (std::find(renamedIn.begin(), renamedIn.end(), folders_[size_t(step.Folder)]) == renamedIn.end())
        renamedIn.push_back(folders_[size_t(step.Folder)]);
  } catch (const Exception&) {
    Discard();
    throw;
  }
  const QString first = files_.front().Name;
  files_.clear();
  stale_.clear();
  made_.clear();
  EndRun(earlierGone);
  // The new names on the disk, in the folders that hold them, before anything relies on them.
  for (const std::shared_ptr<TFolder>& folder : renamedIn)
    if (const int error = folder->Sync()) Fail(first, error);
}

void TExportFiles::Discard() {
  bool removed = !std::exchange(keepJournal_, false);
  for (const TFile& file : files_)
    if (!UnlinkThe(*folders_[size_t(file.Folder)], file.Temporary, file.Inode)) removed = false;
  files_.clear();
  stale_.clear();
  // Innermost first; a folder that holds anything else stays.
  for (auto made = made_.crbegin(); made != made_.crend() && removed; ++made)
    ::unlinkat(folders_[size_t(made->Folder)]->Descriptor(), QFile::encodeName(made->Leaf).constData(), AT_REMOVEDIR);
  made_.clear();
  EndRun(removed);
}

void TExportFiles::EndRun(bool removeJournal) {
  // A journal left, with its lock gone, is cleared by a later run.
  if (journal_ && removeJournal) ::unlink(QFile::encodeName(journal_->Path()).constData());
  journal_.reset();
  folders_.clear();
  run_.clear();
  counter_ = 0;
}
