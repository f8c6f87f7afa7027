#include "platform/base/ExportFiles.h"
#include "core/Exception.h"
#include "platform/base/DurableFile.h"
#include "platform/base/FolderAccess.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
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

std::function<void(int done, int all, bool kept)> TExportFiles::AfterRename;
std::function<void()> TExportFiles::WaitsForLock;
std::function<QString()> TExportFiles::NameTag;

// One rename or removal of Keep, as its journal notes it.
struct TExportFiles::TStep {
  bool Removal = false; // an earlier export's further file goes; else a new file takes its name
  QString Name;         // as chosen, for messages
  int Folder = 0;       // the folder of the names below
  QString Leaf;         // the name
  QString Temporary;    // the new file (a rename)
  QString Backup;       // the earlier file while the renames last
  bool HadEarlier = false;
  quint64 NewFile = 0; // the inode of the new file, where the file system keeps inode numbers
  quint64 Earlier = 0; // and of the earlier one
  qint64 NewSize = -1; // the new file's size and digest, where it does not
  QByteArray NewDigest;
};

// A folder of a run as it is settled: where it keeps inode numbers for
// good and is the very folder the run noted, a file is known by its number,
// else by its size and digest.
struct TExportFiles::TPlace {
  std::shared_ptr<TFolder> Folder; // none: not reached
  bool ByNumbers = false;
};

namespace {

const QString kBackupSuffix = QStringLiteral(".predosly");
const QString kJournalSuffix = QStringLiteral(".vimek-export");
// A journal longer than this is none the program wrote.
constexpr qint64 kLongestJournal = 64 * 1024 * 1024;
// Hidden names tried before a run gives up.
constexpr int kNameAttempts = 100;

// A name or path in a journal line: blanks and line ends encoded.
QByteArray Field(const QString& text) { return QUrl::toPercentEncoding(text, "/"); }
QString Unfield(const QByteArray& field) { return QUrl::fromPercentEncoding(field); }

// The lock file beside a target, where runs exporting it wait for each other's renames.
QString LockNameOf(const TFolder& folder, const QString& leaf) {
  return HiddenNameFor(leaf, QStringLiteral(".vimek-lock"), folder.NameMax());
}

// The names of the temporary files of a run of an earlier version, which
// named them after the run's tag and a count.
QRegularExpression EarlierTemporaryNames(const QString& run) {
  return QRegularExpression(QStringLiteral("^\\..+\\.%1-\\d+$").arg(QRegularExpression::escape(run)));
}

// What stands under a name of a folder, as far as a run is concerned.
enum class TSeen {
  None,        // nothing
  Own,         // the user's own regular file on the folder's file system
  Other,       // anything else: another user's, a link, a folder
  Unreachable, // the folder cannot be read (a stick pulled out)
};

TSeen Look(const TFolder& folder, const QString& name, struct stat& status) {
  if (!folder.Stat(name, status)) return errno == ENOENT ? TSeen::None : TSeen::Unreachable;
  return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && status.st_dev == folder.Status().st_dev
             ? TSeen::Own
             : TSeen::Other;
}

TSeen Look(const TFolder& folder, const QString& name) {
  struct stat status {};
  return Look(folder, name, status);
}

// The same for an earlier file's second name: the file may be another
// user's (a document of the name he left writable to others), the name is
// the run's own.
TSeen LookAtBackup(const TFolder& folder, const QString& name) {
  struct stat status {};
  const TSeen seen = Look(folder, name, status);
  return seen == TSeen::Other && S_ISREG(status.st_mode) && status.st_dev == folder.Status().st_dev ? TSeen::Own : seen;
}

// The SHA-256 of the file of the folder, hexadecimal; empty when it cannot be read.
QByteArray DigestOf(const TFolder& folder, const QString& name) {
  const int descriptor = folder.OpenFile(name, O_RDONLY);
  if (descriptor < 0) return {};
  QFile file;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  const bool read = file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) && hash.addData(&file);
  if (!file.isOpen()) ::close(descriptor);
  return read ? hash.result().toHex() : QByteArray();
}

bool RemoveEntry(const TFolder& folder, const QString& name) {
  return ::unlinkat(folder.Descriptor(), QFile::encodeName(name).constData(), 0) == 0 || errno == ENOENT;
}

// Removes the user's own file of the name, which only the run makes (its
// hidden names are its own); anything else stays. False when it could not
// be removed or looked at.
bool RemoveOwn(const TFolder& folder, const QString& name) {
  switch (Look(folder, name)) {
  case TSeen::Own:
    return RemoveEntry(folder, name);
  case TSeen::Unreachable:
    return false;
  default:
    return true;
  }
}

bool Rename(const TFolder& folder, const QString& from, const QString& to) {
  return ::renameat(folder.Descriptor(), QFile::encodeName(from).constData(), folder.Descriptor(),
                    QFile::encodeName(to).constData()) == 0;
}

int MoveAside(const TFolder& folder, const QString& from, const QString& to) {
  return RenameWithoutReplacing(folder.Descriptor(), QFile::encodeName(from).constData(), folder.Descriptor(),
                                QFile::encodeName(to).constData());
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

// What a journal says: who ran it, the folders it wrote into and made, the
// hidden names it took, and its renames. A journal of an earlier version
// notes no folder's identity and no hidden names (its temporary files are
// named after its tag), nor sizes and digests.
struct TExportFiles::TJournal {
  struct TFolderNote {
    QString Path;
    bool Identified = false; // device, inode and kind noted
    quint64 Device = 0, Inode = 0, Kind = 0;
    QStringList Names; // the hidden names the run took there
  };
  QByteArray Owner;
  std::vector<TFolderNote> Folders;          // by number
  std::vector<std::pair<int, QString>> Made; // a folder made in a folder of the run, outermost first
  int TargetFolder = -1;
  QString TargetLeaf;
  std::vector<TStep> Steps;
  bool Started = false; // the renames began
  bool Kept = false;    // the renames ended, only the earlier files are left to remove
  bool Earlier = false; // of an earlier version

  // Only whole lines count: a run killed while it wrote one did not go on.
  explicit TJournal(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast();
    for (const QByteArray& line : lines) {
      const QList<QByteArray> fields = line.split(' ');
      const QByteArray& kind = fields.first();
      const int folder = fields.size() > 1 ? fields[1].toInt() : -1;
      const bool known = folder >= 0 && size_t(folder) < Folders.size();
      if (kind == "R")
        Owner = line.mid(2);
      else if (kind == "D" && (fields.size() == 3 || fields.size() == 6) && size_t(folder) == Folders.size())
        AddFolder(fields);
      else if (kind == "N" && fields.size() == 3 && known)
        Folders[size_t(folder)].Names.append(Unfield(fields[2]));
      else if (kind == "F" && fields.size() == 3 && known)
        Made.emplace_back(folder, Unfield(fields[2]));
      else if (kind == "T" && fields.size() == 3 && known) {
        TargetFolder = folder;
        TargetLeaf = Unfield(fields[2]);
      } else if (kind == "P" && (fields.size() == 8 || fields.size() == 10) && known)
        Steps.push_back({false,
                         {},
                         folder,
                         Unfield(fields[2]),
                         Unfield(fields[3]),
                         Unfield(fields[4]),
                         fields[5] == "1",
                         fields[6].toULongLong(),
                         fields[7].toULongLong(),
                         fields.size() == 10 ? fields[8].toLongLong() : -1,
                         fields.size() == 10 && fields[9] != "-" ? fields[9] : QByteArray()});
      else if (kind == "X" && fields.size() == 5 && known)
        Steps.push_back(
            {true, {}, folder, Unfield(fields[2]), {}, Unfield(fields[3]), true, 0, fields[4].toULongLong()});
      else if (kind == "S")
        Started = true;
      else if (kind == "K")
        Kept = true;
    }
  }

  void AddFolder(const QList<QByteArray>& fields) {
    TFolderNote note{Unfield(fields[2])};
    if (fields.size() == 6) {
      note.Identified = true;
      note.Device = fields[3].toULongLong();
      note.Inode = fields[4].toULongLong();
      note.Kind = fields[5].toULongLong();
    } else {
      Earlier = true;
    }
    Folders.push_back(note);
  }

  // The names in the folder that only the run made: its temporary files and
  // the earlier files' second names (of an earlier version, those its tag
  // names, found in the folder).
  QStringList RunsNames(size_t folder, const TFolder& opened, const QString& tag) const {
    QStringList names = Temporaries(folder, opened, tag);
    for (const TStep& step : Steps)
      if (size_t(step.Folder) == folder) names << step.Temporary << step.Backup;
    names.removeAll(QString());
    return names;
  }

  // The run's temporary files in the folder; once its renames began, only
  // those the plan does not name (Settle renames or removes those).
  QStringList Temporaries(size_t folder, const TFolder& opened, const QString& tag) const {
    QStringList names = Folders[folder].Names;
    if (Earlier)
      for (const QString& name : opened.EntryNames())
        if (EarlierTemporaryNames(tag).match(name).hasMatch()) names << name;
    if (Started)
      for (const TStep& step : Steps)
        if (size_t(step.Folder) == folder) names.removeAll(step.Temporary);
    return names;
  }

  // Whether the run has anything to settle in the folder.
  bool Acts(size_t folder) const {
    if (!Folders[folder].Names.isEmpty() || Earlier) return true;
    return Started && std::any_of(Steps.begin(), Steps.end(),
                                  [folder](const TStep& step) { return size_t(step.Folder) == folder; });
  }
};

namespace {

// Whether the folder holds one of the run's names: a temporary file as the
// user's own, a second name as a file.
bool HoldsOneOf(const TFolder& folder, const QStringList& names) {
  return std::any_of(names.begin(), names.end(), [&folder](const QString& name) {
    return (name.endsWith(kBackupSuffix) ? LookAtBackup(folder, name) : Look(folder, name)) == TSeen::Own;
  });
}

} // namespace

// By its inode, or where numbers are not kept, its size and digest.
bool TExportFiles::HoldsNewFile(const TPlace& place, const TStep& step, const struct stat& status) {
  if (place.ByNumbers)
    return step.NewFile != 0 && quint64(status.st_ino) == step.NewFile &&
           (step.NewSize < 0 || status.st_size == step.NewSize);
  return step.NewSize >= 0 && status.st_size == step.NewSize && !step.NewDigest.isEmpty() &&
         DigestOf(*place.Folder, step.Leaf) == step.NewDigest;
}

bool TExportFiles::HoldsNewDocument(const TPlace& place, const std::vector<TStep>& steps, int folder) {
  bool any = false;
  for (const TStep& step : steps) {
    if (step.Folder != folder || step.Removal) continue;
    struct stat leaf {};
    if (Look(*place.Folder, step.Leaf, leaf) != TSeen::Own || !HoldsNewFile(place, step, leaf)) return false;
    any = true;
  }
  return any;
}

// The earlier file is kept under the step's second name: it takes the name
// where nothing is of it, or the new file (`newFileThere`), or the very same
// file (a second name of it). False when that cannot be done, or when
// something else took the name (both then stay).
bool TExportFiles::PutBack(const TFolder& folder, const TStep& step, bool newFileThere) {
  struct stat backup {
  }, leaf{};
  if (!folder.Stat(step.Backup, backup)) return false;
  const TSeen named = Look(folder, step.Leaf, leaf);
  if (named == TSeen::None) return MoveAside(folder, step.Backup, step.Leaf) == 0;
  if (named != TSeen::Unreachable && leaf.st_ino == backup.st_ino && leaf.st_dev == backup.st_dev)
    return RemoveEntry(folder, step.Backup);
  return named == TSeen::Own && newFileThere && Rename(folder, step.Backup, step.Leaf);
}

// Brings the names a plan of renames touched to one whole document: with
// `forward` the new one (only the earlier files are left to remove), else
// the earlier one (each new file goes, each earlier file is back). Works
// from what lies on the disk, so it serves a run that failed as well as one
// that was killed at any step, and again after it was itself cut short. It
// acts on the run's own hidden names, and on a file of the document's name
// only when it is the very new file; an earlier file goes only once the new
// one is known to have its name. False when something could not be
// settled, or was left because something else took a name.
bool TExportFiles::Settle(const std::vector<TPlace>& places, const std::vector<TStep>& steps, bool forward,
                          bool renamedHere, const std::function<void()>& removed) {
  bool settled = true;
  for (const TStep& step : steps) {
    if (step.Folder < 0 || size_t(step.Folder) >= places.size() || !places[size_t(step.Folder)].Folder) {
      settled = false; // not reached: settled later
      continue;
    }
    const TPlace& place = places[size_t(step.Folder)];
    const TFolder& folder = *place.Folder;
    struct stat leaf {};
    const TSeen temporary = step.Removal ? TSeen::None : Look(folder, step.Temporary);
    const TSeen backup = LookAtBackup(folder, step.Backup);
    if (temporary == TSeen::Unreachable || backup == TSeen::Unreachable) {
      settled = false;
      continue;
    }
    if (forward) {
      bool holds = renamedHere;
      if (temporary == TSeen::Own) {
        holds = Rename(folder, step.Temporary, step.Leaf);
        settled = holds && settled;
      }
      if (backup != TSeen::Own) continue;
      if (!holds && !step.Removal)
        holds = Look(folder, step.Leaf, leaf) == TSeen::Own && HoldsNewFile(place, step, leaf);
      if (step.Removal || holds) {
        settled = RemoveEntry(folder, step.Backup) && settled;
        if (removed) removed();
      } else {
        settled = false; // the new file is not known to have the name: the earlier one stays
      }
      continue;
    }
    // Not renamed in: the new file goes; the earlier one is of its name, or
    // is put back.
    if (temporary == TSeen::Own) settled = RemoveEntry(folder, step.Temporary) && settled;
    const TSeen named = Look(folder, step.Leaf, leaf);
    if (named == TSeen::Unreachable) {
      settled = false;
      continue;
    }
    const bool newFileThere =
        !step.Removal && temporary == TSeen::None && named == TSeen::Own && HoldsNewFile(place, step, leaf);
    if (backup == TSeen::Own)
      settled = PutBack(folder, step, newFileThere) && settled;
    else if (newFileThere && !step.HadEarlier)
      settled = RemoveEntry(folder, step.Leaf) && settled;
  }
  return settled;
}

QString TExportFiles::JournalFolder() {
  QString folder;
  PrivateStateFolder(folder, QStringLiteral("exporty"));
  return folder;
}

void TExportFiles::ClearDeadRunsOf(const QString& heldTarget, const std::vector<std::shared_ptr<TFolder>>& candidates) {
  QString folder;
  if (PrivateStateFolder(folder, QStringLiteral("exporty")) != 0) return;
  for (const QString& name : QDir(folder).entryList({QLatin1Char('*') + kJournalSuffix}, QDir::Files | QDir::System))
    ClearDeadRun(QDir(folder).filePath(name), heldTarget, candidates);
}

// Each folder where the run has anything to settle must be its very
// folder: else nothing is done, and the journal stays for later.
bool TExportFiles::Reach(const TJournal& seen, const QString& tag,
                         const std::vector<std::shared_ptr<TFolder>>& candidates, std::vector<TPlace>& places) {
  places.assign(seen.Folders.size(), TPlace{});
  for (size_t i = 0; i < seen.Folders.size(); ++i) {
    const TJournal::TFolderNote& note = seen.Folders[i];
    auto folder = std::make_shared<TFolder>();
    // Recorded as the run found it: no link is followed on the way.
    const int error = folder->OpenExact(note.Path);
    const bool acts = seen.Acts(i);
    if (error == 0 && note.Identified && folder->KeepsFileNumbers() && note.Device == folder->Status().st_dev &&
        note.Inode == folder->Status().st_ino && note.Kind == folder->FileSystemKind()) {
      places[i] = {folder, true};
      continue;
    }
    // Found by the run's own names, or, once every rename was done, by the
    // new document it holds: numbers count only where the file system keeps
    // them and the journal noted no other folder.
    const auto isTheRuns = [&](const std::shared_ptr<TFolder>& opened) {
      return HoldsOneOf(*opened, seen.RunsNames(i, *opened, tag)) ||
             (seen.Kept &&
              HoldsNewDocument({opened, opened->KeepsFileNumbers() && !note.Identified}, seen.Steps, int(i)));
    };
    if (error == 0 && isTheRuns(folder)) {
      places[i] = {folder, folder->KeepsFileNumbers() && !note.Identified};
      continue;
    }
    // Mounted elsewhere since: a folder this run writes into, of the same
    // kind, that is the run's.
    const auto elsewhere = std::find_if(candidates.begin(), candidates.end(), [&](const auto& candidate) {
      return (!note.Identified || note.Kind == candidate->FileSystemKind()) && isTheRuns(candidate);
    });
    if (elsewhere != candidates.end()) {
      places[i] = {*elsewhere, false};
      continue;
    }
    // Away, or not the same: settled when it is back. A folder an earlier
    // version noted, which holds nothing of the run, has nothing left to settle.
    if (acts && !(error == 0 && !note.Identified)) return false;
    // Nothing of the run's to settle there; a folder it made in it still goes.
    if (error == 0) places[i] = {folder, false};
  }
  return true;
}

void TExportFiles::ClearDeadRun(const QString& path, const QString& heldTarget,
                                const std::vector<std::shared_ptr<TFolder>>& candidates) {
  int descriptor = -1;
  QByteArray text;
  if (!ReadJournal(path, descriptor, text)) return;
  const auto close = qScopeGuard([descriptor] { ::close(descriptor); });
  const TJournal seen(text);
  // A run of this very program that ended leaves its journal unlocked: a
  // folder of it that was away is settled by the program's next export.
  if (!OwnerIsDead(seen.Owner) && seen.Owner != Owner(QCoreApplication::applicationPid())) return;
  const QString tag = QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
  std::vector<TPlace> places;
  if (!Reach(seen, tag, candidates, places)) return;
  // Renames cut short are settled under their target's lock, so that no
  // export of the target renames meanwhile; a run holding another target's
  // lock leaves them for later, and so does one that finds the lock taken.
  std::optional<TFileLock> targetLock;
  if (seen.Started && seen.TargetFolder >= 0) {
    const TFolder* at = places[size_t(seen.TargetFolder)].Folder.get();
    if (!at) return;
    if (at->FilePath(seen.TargetLeaf) != heldTarget) {
      if (!heldTarget.isEmpty()) return;
      targetLock.emplace(at->FilePath(LockNameOf(*at, seen.TargetLeaf)), std::function<void()>(), 0);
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
  bool cleared = !seen.Started || Settle(places, seen.Steps, seen.Kept);
  // Its lock file may stand in a folder the run made, which goes below.
  targetLock.reset();
  for (size_t i = 0; i < places.size(); ++i)
    if (places[i].Folder && seen.Acts(i))
      for (const QString& name : seen.Temporaries(i, *places[i].Folder, tag))
        cleared = RemoveOwn(*places[i].Folder, name) && cleared;
  // Innermost first; a folder that holds anything else, or is not the
  // user's, stays, and the journal's work there is done.
  for (auto made = seen.Made.crbegin(); made != seen.Made.crend(); ++made) {
    const TFolder* in = places[size_t(made->first)].Folder.get();
    struct stat status {};
    if (!in || !in->Stat(made->second, status) || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) continue;
    if (::unlinkat(in->Descriptor(), QFile::encodeName(made->second).constData(), AT_REMOVEDIR) != 0 &&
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
    if (folder.isEmpty())
      throw Exception(QStringLiteral("Súbor %1 sa nedá zapísať: záznam exportu sa nedá založiť, lebo %2.")
                          .arg(fileName, FileErrorReason(error)));
    throw Exception(QStringLiteral("Súbor %1 sa nedá zapísať: záznam exportu sa nedá založiť v priečinku %2 (%3).")
                        .arg(fileName, folder, FileErrorReason(error)));
  };
  if (const int error = PrivateStateFolder(folder, QStringLiteral("exporty"))) fail(error);
  const QByteArray owner = "R " + Owner(QCoreApplication::applicationPid()) + '\n';
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    auto journal = std::make_unique<TAppendFile>(QDir(folder).filePath(RandomNameTag() + kJournalSuffix));
    if (const int error = journal->Open(TFileMode::Private, true)) {
      if (error == EEXIST) continue; // another run's name
      fail(error);
    }
    // A clearer that took it for a journal cut short as it was made has it
    // locked, or has removed it: the run takes another name.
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
      fail(IsUnconfirmedWrite(error) ? SyncErrorOf(error) : error);
    }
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
  const struct stat& status = folder->Status();
  if (const int error = journal_->Append("D " + QByteArray::number(number) + ' ' + Field(folder->Path()) + ' ' +
                                         QByteArray::number(quint64(status.st_dev)) + ' ' +
                                         QByteArray::number(quint64(status.st_ino)) + ' ' +
                                         QByteArray::number(folder->FileSystemKind()) + '\n'))
    Fail(fileName, error);
  folders_.push_back(folder);
  // What the user's dead runs left, here too where their folder was found
  // elsewhere (a stick mounted at another place).
  ClearDeadRunsOf({}, {folder});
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

QString TExportFiles::FreeHiddenName(const TFolder& folder, const QString& leaf, const QString& suffix) const {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const QString tag = NameTag ? NameTag() : RandomNameTag();
    const QString name = HiddenNameFor(leaf, QLatin1Char('.') + tag + suffix, folder.NameMax());
    // A name that cannot be looked at fails at its use with its reason.
    struct stat taken {};
    if (!folder.Stat(name, taken)) return name;
  }
  return {};
}

std::unique_ptr<TDurableFile> TExportFiles::Create(const QString& fileName) {
  auto folder = std::make_shared<TFolder>();
  QString leaf;
  if (const int error = folder->ResolveFile(QFileInfo(fileName).absoluteFilePath(), leaf)) Fail(fileName, error);
  const int in = Enter(folder, fileName);
  const TFolder& where = *folders_[size_t(in)];
  // Hidden beside the file, so that taking its name is a rename within one
  // folder, under a name no one can tell from another's (a name someone
  // took is passed over); its owner's only until then, whatever the file it
  // replaces allows.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const QString temporary = FreeHiddenName(where, leaf, QString());
    if (temporary.isEmpty()) break;
    // Noted before it is made, so that a kill in between leaves nothing unnamed.
    if (const int error = journal_->Append("N " + QByteArray::number(in) + ' ' + Field(temporary) + '\n'))
      Fail(fileName, error);
    auto file = std::make_unique<TDurableFile>(fileName, folders_[size_t(in)], leaf, temporary);
    if (!file->Open()) {
      if (file->Error() == EEXIST) continue; // taken meanwhile
      Fail(fileName, file->Error());
    }
    struct stat made {};
    if (!where.Stat(temporary, made)) Fail(fileName, errno); // the file goes with the object
    file->KeepAsideFile();                                   // the run's to rename or remove
    files_.push_back({fileName, in, leaf, temporary, quint64(made.st_ino)});
    return file;
  }
  Fail(fileName, EEXIST);
}

void TExportFiles::Finish(TDurableFile& file) {
  if (const int error = file.Finish()) Fail(file.Name(), error);
}

void TExportFiles::Drop(TDurableFile& file) {
  const QString aside = file.AsidePath();
  file.Discard();
  for (auto it = files_.begin(); it != files_.end(); ++it)
    if (folders_[size_t(it->Folder)]->FilePath(it->Temporary) == aside) {
      if (!RemoveOwn(*folders_[size_t(it->Folder)], it->Temporary)) keepJournal_ = true;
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

std::vector<TExportFiles::TPlace> TExportFiles::Places() const {
  std::vector<TPlace> places;
  for (const std::shared_ptr<TFolder>& folder : folders_)
    places.push_back({folder, folder->KeepsFileNumbers()});
  return places;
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
    // Another user's file that took the name since the run began (two users
    // exporting one name at once) is refused as it would be a moment later.
    if (const int error = MayReplace(folder, file.Leaf)) Fail(file.Name, error);
    if (const int error = TakeOutputFileMode(folder, file.Temporary, file.Leaf)) Fail(file.Name, error);
    const QString backup = FreeHiddenName(folder, file.Leaf, kBackupSuffix);
    if (backup.isEmpty()) Fail(file.Name, EEXIST);
    TStep step{false,     file.Name,      file.Folder,
               file.Leaf, file.Temporary, backup,
               had,       file.Inode,     had ? quint64(earlier.st_ino) : 0};
    // Where inode numbers do not last, the new file is known by its contents.
    if (!folder.KeepsFileNumbers()) {
      struct stat made {};
      if (!folder.Stat(file.Temporary, made)) Fail(file.Name, errno);
      step.NewSize = made.st_size;
      step.NewDigest = DigestOf(folder, file.Temporary);
      if (step.NewDigest.isEmpty()) Fail(file.Name, EIO);
    }
    steps.push_back(step);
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
      const QString backup = FreeHiddenName(*folders_[size_t(in)], leaf, kBackupSuffix);
      if (backup.isEmpty()) Fail(name, EEXIST);
      steps.push_back({true, name, in, leaf, {}, backup, true, 0, quint64(status.st_ino)});
    }
  return steps;
}

// Second names, renames and the removals of the earlier files.
int TExportFiles::ChangesOf(const std::vector<TStep>& steps) {
  int changes = 0;
  for (const TStep& step : steps)
    changes += step.Removal ? 2 : step.HadEarlier ? 3 : 1;
  return changes;
}

int TExportFiles::Commit(std::vector<TStep>& steps) {
  const TFile& target = files_.front();
  QByteArray plan = "T " + QByteArray::number(target.Folder) + ' ' + Field(target.Leaf) + '\n';
  for (const TStep& step : steps)
    if (step.Removal)
      plan += "X " + QByteArray::number(step.Folder) + ' ' + Field(step.Leaf) + ' ' + Field(step.Backup) + ' ' +
              QByteArray::number(step.Earlier) + '\n';
    else
      plan += "P " + QByteArray::number(step.Folder) + ' ' + Field(step.Leaf) + ' ' + Field(step.Temporary) + ' ' +
              Field(step.Backup) + ' ' + (step.HadEarlier ? '1' : '0') + ' ' + QByteArray::number(step.NewFile) + ' ' +
              QByteArray::number(step.Earlier) + ' ' + QByteArray::number(step.NewSize) + ' ' +
              (step.NewDigest.isEmpty() ? QByteArray("-") : step.NewDigest) + '\n';
  // The plan on the disk before the first rename: a kill from here on is undone.
  if (const int error = journal_->Append(plan + "S\n")) Fail(steps.front().Name, error);
  const int all = ChangesOf(steps);
  int done = 0;
  const auto changed = [&](size_t step) {
    if (step + 1 == steps.size()) {
      if (const int error = journal_->Append("K\n")) return error;
    }
    if (AfterRename) AfterRename(++done, all, step + 1 == steps.size());
    return 0;
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    const TStep& step = steps[i];
    const TFolder& folder = *folders_[size_t(step.Folder)];
    const QByteArray leaf = QFile::encodeName(step.Leaf), backup = QFile::encodeName(step.Backup);
    int error = 0;
    if (step.Removal) {
      error = MoveAside(folder, step.Leaf, step.Backup);
    } else {
      // A second name keeps the earlier file of the name while the new one
      // takes it; where none can be made (a file system without them) it is
      // moved aside.
      if (step.HadEarlier) {
        if (::linkat(folder.Descriptor(), leaf.constData(), folder.Descriptor(), backup.constData(), 0) != 0)
          error = errno == EEXIST ? EEXIST : MoveAside(folder, step.Leaf, step.Backup);
        if (error == 0 && AfterRename) AfterRename(++done, all, false);
      }
      if (error == 0 && !Rename(folder, step.Temporary, step.Leaf)) error = errno;
    }
    if (error == 0) error = changed(i);
    if (error != 0) {
      // Every earlier file back, every new one gone; a journal that could not
      // settle everything stays for a later run.
      if (!Settle(Places(), steps, false)) keepJournal_ = true;
      if (step.Removal && !IsFolderGone(error))
        throw Exception(QStringLiteral("Súbor %1 zo staršieho exportu sa nedá odstrániť: %2.")
                            .arg(step.Name, FileErrorReason(error)));
      Fail(step.Name, error);
    }
  }
  return done;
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
    ClearDeadRunsOf(LockTarget(), folders_);
    std::vector<TStep> steps = Plan();
    int done = Commit(steps);
    const int all = ChangesOf(steps);
    earlierGone = Settle(Places(), steps, true, true, [&] {
      if (AfterRename) AfterRename(++done, all, true);
    });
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
    if (const int error = folder->Sync()) Fail(first, UnconfirmedWrite(error));
}

void TExportFiles::Discard() {
  bool removed = !std::exchange(keepJournal_, false);
  for (const TFile& file : files_)
    if (!RemoveOwn(*folders_[size_t(file.Folder)], file.Temporary)) removed = false;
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
}
