#include "platform/base/ExportFiles.h"
#include "core/Exception.h"
#include "platform/base/DeadRunSettling.h"
#include "platform/base/DriveLane.h"
#include "platform/base/DurableFile.h"
#include "platform/base/FolderAccess.h"
#include "platform/base/ProcessIdentity.h"
#include "platform/base/Volumes.h"
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QUrl>
#include <algorithm>
#include <cerrno>
#include <climits>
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
  qint64 NewSize = -1; // the new file's size and SHA-256, by which alone a file of the name is known as it
  QByteArray NewDigest;
  // The earlier file's: a removal's known so where its move aside did not
  // reach the disk; any step's, so that a file of the name is known as
  // neither (another writer's since).
  qint64 EarlierSize = -1;
  QByteArray EarlierDigest;
};

// A folder of a run as it is settled. A file there is the run's by its
// hidden name, or under the document's name by its size and digest, never
// by its number: a stick mounted again numbers its files afresh, and a
// folder made again may get the numbers of the one removed.
struct TExportFiles::TPlace {
  std::shared_ptr<TFolder> Folder; // none: not reached
  bool Gone = false;               // its volume is here and holds nothing of the run: nothing left to settle
};

// What one export holds and does, on its lane: the folders, the lock and
// the journal it opens are in the lane's table of descriptors, and go there
// (Release).
struct TExportFiles::TRun {
  // A new file's hidden name, noted in the journal, in a folder of the run.
  struct TReserved {
    TFolderIdentity Folder;
    int In = 0; // in folders_
    QString Leaf, Temporary;
  };

  std::function<bool()> Stopped;                  // the user stopped waiting for the lane
  std::vector<std::shared_ptr<TFolder>> folders_; // the folders the run writes into
  std::vector<TFile> files_;
  std::vector<TStale> stale_;
  // The earlier files Keep removes: stale_ looked for as Keep began.
  QStringList doomed_;
  std::vector<TMade> made_;     // outermost first
  std::vector<int> movedAside_; // the folders where earlier files were moved aside
  bool keepJournal_ = false;    // a failed Keep left something for a later run to settle
  std::unique_ptr<TAppendFile> journal_;

  // MakeFolder, Create, Drop, Keep and Discard, once the drive answered.
  void MakeFolder(const QString& path);
  TReserved Reserve(const QString& fileName);
  void Drop(const QString& aside);
  void Keep();
  void Discard();
  // Closes what it holds open.
  void Release();

  // A rename of this run failed: every earlier file back, every new one gone
  // (noted first); false when that could not be done whole.
  bool UndoRenames(const std::vector<TStep>& steps);
  // The steps as the judgement knows them.
  std::vector<TPlannedStep> Planned(const std::vector<TStep>& steps) const;
  // Moves the step's earlier file aside, where the folder makes no second
  // names; noted in the journal before the first of its folder.
  int MoveEarlierAside(const TStep& step);
  // The folders of this run as places to settle in.
  std::vector<TPlace> Places() const;
  // The run writes into `folder`: its journal notes the folder (started,
  // and dead runs cleared, with the first). Returns the folder's number, or
  // raises Exception naming `fileName`.
  int Enter(std::shared_ptr<TFolder> folder, const QString& fileName);
  void StartJournal(const QString& fileName);
  // A hidden name for `leaf` in the folder, free at this moment.
  static QString FreeHiddenName(const TFolder& folder, const QString& leaf, const QString& suffix);
  // The path of the run's lock target, its folder's path and its name.
  QString LockTarget() const;
  // The user's files Keep would replace or remove; stale_ becomes doomed_,
  // which alone Keep removes.
  TEarlierFiles Earlier();
  // The user's files of the numbered names of `stale`, up to the first number without one.
  static QStringList StaleFiles(const TStale& stale);
  // The renames and removals Keep makes, in order.
  std::vector<TStep> Plan();
  // Makes the steps' changes; returns their number. The user who stopped
  // waiting keeps the earlier files: the renames made are undone.
  int Commit(std::vector<TStep>& steps);
  // Ends the run: its journal goes (RemoveJournal), unless some of its files could not be removed.
  void EndRun(bool removeJournal);
};

namespace {

const QString kBackupSuffix = QStringLiteral(".predosly");
const QString kJournalFolder = QStringLiteral("exporty");
const QString kJournalSuffix = QStringLiteral(".vimek-export");
const QString kLockSuffix = QStringLiteral(".vimek-lock");
// Entries read at most in a search of a volume for a folder renamed since.
constexpr int kSearchedEntries = 50000;
// A journal longer than this is none the program wrote.
constexpr qint64 kLongestJournal = 64 * 1024 * 1024;
// Hidden names tried before a run gives up.
constexpr int kNameAttempts = 100;
// The random part of a run's hidden names.
constexpr int kTagDigits = 16;

// A name or path in a journal line: blanks and line ends encoded.
QByteArray Field(const QString& text) { return QUrl::toPercentEncoding(text, "/"); }
QString Unfield(const QByteArray& field) { return QUrl::fromPercentEncoding(field); }

// The lock file beside a target, where runs exporting it wait for each other's renames.
QString LockNameOf(const TFolder& folder, const QString& leaf) {
  return HiddenNameFor(leaf, kLockSuffix, folder.NameMax());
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
  return S_ISREG(status.st_mode) && IsUsersOwn(status) && status.st_dev == folder.Status().st_dev ? TSeen::Own
                                                                                                  : TSeen::Other;
}

TSeen Look(const TFolder& folder, const QString& name) {
  struct stat status {};
  return Look(folder, name, status);
}

// The same for an earlier file's second name: the file may be another
// user's (a document of the name he left writable to others), the name is
// the run's own.
TSeen LookAtBackup(const TFolder& folder, const QString& name, struct stat& status) {
  const TSeen seen = Look(folder, name, status);
  return seen == TSeen::Other && S_ISREG(status.st_mode) && status.st_dev == folder.Status().st_dev ? TSeen::Own : seen;
}

TSeen LookAtBackup(const TFolder& folder, const QString& name) {
  struct stat status {};
  return LookAtBackup(folder, name, status);
}

// Whether the folder holds an earlier file of the name `leaf` kept aside by
// a run of an export (its hidden second name, of any run's tag).
bool IsKeptAsideByARun(const TFolder& folder, const QString& leaf) {
  // The tag's place marked by a character no name holds.
  const QString tagged =
      HiddenNameFor(leaf, QLatin1Char('.') + QString(kTagDigits, QLatin1Char('/')) + kBackupSuffix, folder.NameMax());
  const QString before = tagged.section(QLatin1Char('/'), 0, 0), after = tagged.section(QLatin1Char('/'), -1);
  const QStringList names = folder.EntryNames();
  return std::any_of(names.begin(), names.end(), [&](const QString& name) {
    return name.size() == tagged.size() && name.startsWith(before) && name.endsWith(after);
  });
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

// A run is dead when its owner is a process known gone (ProcessIdentity),
// a run of another machine never. A journal that names no owner was cut
// short as it was made.
bool OwnerIsDead(const QByteArray& owner) { return owner.isEmpty() || ProcessIdentity::IsGone(owner); }

// Reads the user's own journal, a regular file of sane size; false when it
// is none or cannot be read. The descriptor stays open for its lock.
bool ReadJournal(const QString& path, int& descriptor, QByteArray& text) {
  descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  QFile file;
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || !IsUsersOwn(status) ||
      status.st_size > kLongestJournal || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
    ::close(descriptor);
    descriptor = -1;
    return false;
  }
  text = file.readAll();
  return true;
}

} // namespace

// What a journal says: who ran it, the folders it wrote into (each by its
// path, and by its volume and its path within it) and made, the hidden
// names it took, and its renames with each new file's size and digest.
// Journals of earlier versions noted a folder by its device and inode
// numbers, the first of them no hidden names (its temporary files are named
// after its tag), and a new file by its inode; numbers are not taken for
// anything now, so their folders are found by the run's names alone, and
// such a file is known only where its size and digest were noted.
struct TExportFiles::TJournal {
  struct TFolderNote {
    QString Path;
    bool Placed = false; // its volume and the path within it noted
    TVolumePlace Place;
    QStringList Names;       // the hidden names the run took there
    bool MovesAside = false; // an earlier file there was moved aside, not given a second name
  };
  QByteArray Owner;
  std::vector<TFolderNote> Folders;          // by number
  std::vector<std::pair<int, QString>> Made; // a folder made in a folder of the run, outermost first
  int TargetFolder = -1;
  QString TargetLeaf;
  std::vector<TStep> Steps;
  bool Started = false;     // the renames began
  bool Kept = false;        // the new document is to be finished: the renames ended, or a settling decided so
  bool Undoing = false;     // the renames are to be undone: one failed, or a settling decided so
  bool Earlier = false;     // of an earlier version, which named its temporary files after its tag
  bool Versioned = false;   // notes where it moved earlier files aside and what a settling decided
  qsizetype WholeLines = 0; // the length of its whole lines

  // Only whole lines count: a run killed while it wrote one did not go on.
  explicit TJournal(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast();
    WholeLines = text.lastIndexOf('\n') + 1;
    for (const QByteArray& line : lines) {
      const QList<QByteArray> fields = line.split(' ');
      const QByteArray& kind = fields.first();
      const int folder = fields.size() > 1 ? fields[1].toInt() : -1;
      const bool known = folder >= 0 && size_t(folder) < Folders.size();
      if (kind == "R")
        Owner = line.mid(2);
      else if (kind == "V" && fields.size() == 6 && size_t(folder) == Folders.size())
        Folders.push_back(
            {Unfield(fields[2]), true,
             TVolumePlace{fields[4] == "-" ? QByteArray() : fields[4], Unfield(fields[3]), Unfield(fields[5])}});
      else if (kind == "D" && (fields.size() == 3 || fields.size() == 6) && size_t(folder) == Folders.size()) {
        Folders.push_back({Unfield(fields[2])});
        Earlier = Earlier || fields.size() == 3;
      } else if (kind == "N" && fields.size() == 3 && known)
        Folders[size_t(folder)].Names.append(Unfield(fields[2]));
      else if (kind == "F" && fields.size() == 3 && known)
        Made.emplace_back(folder, Unfield(fields[2]));
      else if (kind == "T" && fields.size() == 3 && known) {
        TargetFolder = folder;
        TargetLeaf = Unfield(fields[2]);
      } else if (kind == "P" && (fields.size() == 8 || fields.size() == 10) && known) {
        // "P folder name temporary backup had size digest earlier-size
        // earlier-digest"; of the earlier versions without the earlier
        // file's, or with the inodes of the new and earlier file, and the
        // size and digest only where the file system numbered files afresh.
        const bool numbered = !Folders[size_t(folder)].Placed;
        const qsizetype size = numbered ? 8 : 6;
        const bool noted = fields.size() > size + 1 && fields[size + 1] != "-";
        Steps.push_back({false,
                         {},
                         folder,
                         Unfield(fields[2]),
                         Unfield(fields[3]),
                         Unfield(fields[4]),
                         fields[5] == "1",
                         noted ? fields[size].toLongLong() : -1,
                         noted ? fields[size + 1] : QByteArray()});
        if (!numbered && fields.size() == 10 && fields[9] != "-") {
          Steps.back().EarlierSize = fields[8].toLongLong();
          Steps.back().EarlierDigest = fields[9];
        }
      } else if (kind == "X" && (fields.size() == 4 || fields.size() == 5) && known) {
        Steps.push_back({true, {}, folder, Unfield(fields[2]), {}, Unfield(fields[3]), true});
      } else if (kind == "X" && fields.size() == 6 && known) {
        // "X folder name backup size digest": the earlier file by its contents.
        Steps.push_back({true,
                         {},
                         folder,
                         Unfield(fields[2]),
                         {},
                         Unfield(fields[3]),
                         true,
                         -1,
                         {},
                         fields[4].toLongLong(),
                         fields[5]});
      } else if (kind == "A" && fields.size() == 2 && known)
        Folders[size_t(folder)].MovesAside = true;
      else if (kind == "W")
        Versioned = true;
      else if (kind == "S")
        Started = true;
      // The last decision holds: a settling that finds a new file lost
      // after the renames ended undoes them.
      else if (kind == "K" || kind == "U") {
        Kept = kind == "K";
        Undoing = kind == "U";
      }
    }
  }

  TRunPhase Phase() const { return NotedPhase(Versioned, Kept, Undoing); }

  // An earlier version noted not where it moved earlier files aside.
  std::vector<TPlannedStep> Planned() const {
    std::vector<TPlannedStep> planned;
    for (const TStep& step : Steps)
      planned.push_back({step.Removal, step.HadEarlier, Folders[size_t(step.Folder)].MovesAside || !Versioned});
    return planned;
  }

  // The names in the folder that only the run made: its temporary files and
  // the earlier files' second names (of an earlier version, those its tag
  // names, found in the folder).
  QStringList RunsNames(size_t folder, const TFolder& opened, const QString& tag) const {
    QStringList names = Temporaries(folder, opened, tag);
    names << OwnNames(folder);
    names.removeDuplicates();
    return names;
  }

  // The hidden names the run noted in the folder.
  QStringList OwnNames(size_t folder) const {
    QStringList names = Folders[folder].Names;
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

// Whether the folder `name` in `folder` holds anything (a folder that
// cannot be opened is taken as empty: its removal then says why not).
bool HoldsEntries(const TFolder& folder, const QString& name) {
  TFolder inner;
  return inner.OpenExact(folder.FilePath(name)) == 0 && !inner.EntryNames().isEmpty();
}

// Whether the folder holds one of the run's names: a temporary file as the
// user's own, a second name as a file.
bool HoldsOneOf(const TFolder& folder, const QStringList& names) {
  return std::any_of(names.begin(), names.end(), [&folder](const QString& name) {
    return (name.endsWith(kBackupSuffix) ? LookAtBackup(folder, name) : Look(folder, name)) == TSeen::Own;
  });
}

} // namespace

// What the names of a plan show, step by step, and the file under each name
// as it was seen.
struct TExportFiles::TObserved {
  std::vector<TStepSeen> Seen;
  std::vector<struct stat> Named;
};

bool TExportFiles::HoldsNewFile(const TFolder& folder, const TStep& step, const struct stat& status) {
  return step.NewSize >= 0 && status.st_size == step.NewSize && !step.NewDigest.isEmpty() &&
         DigestOf(folder, step.Leaf) == step.NewDigest;
}

bool TExportFiles::NameHolds(const TFolder& folder, const TStep& step, const struct stat& named, TNameSeen& holds) {
  const bool newSize = !step.Removal && step.NewSize >= 0 && !step.NewDigest.isEmpty() && named.st_size == step.NewSize;
  const bool earlierKnown = !step.EarlierDigest.isEmpty();
  const bool earlierSize = earlierKnown && named.st_size == step.EarlierSize;
  QByteArray digest;
  if (newSize || earlierSize) {
    digest = DigestOf(folder, step.Leaf);
    if (digest.isEmpty()) return false;
  }
  const bool isNew = newSize && digest == step.NewDigest;
  // An earlier file not known by its bytes (unreadable then, or noted by an
  // earlier version) is any other file of the user's there.
  const bool isEarlier = earlierKnown ? earlierSize && digest == step.EarlierDigest : step.HadEarlier && !isNew;
  holds = isNew && isEarlier ? TNameSeen::Both
          : isNew            ? TNameSeen::New
          : isEarlier        ? TNameSeen::Earlier
                             : TNameSeen::Other;
  return true;
}

bool TExportFiles::Observe(const TFolder& folder, const TStep& step, TStepSeen& seen, struct stat& named) {
  seen = {};
  named = {};
  switch (Look(folder, step.Leaf, named)) {
  case TSeen::Unreachable:
    return false;
  case TSeen::Other:
    seen.Name = TNameSeen::Other;
    break;
  case TSeen::Own:
    if (!NameHolds(folder, step, named, seen.Name)) return false;
    break;
  case TSeen::None:
    break;
  }
  struct stat status {};
  if (!step.Removal) switch (Look(folder, step.Temporary, status)) {
    case TSeen::Unreachable:
      return false;
    case TSeen::Own: {
      // Noted by an earlier version without its bytes, it is taken as it is.
      if (step.NewDigest.isEmpty() || status.st_size != step.NewSize) {
        seen.NewFile = step.NewDigest.isEmpty() ? TNewFileSeen::Whole : TNewFileSeen::Damaged;
        break;
      }
      const QByteArray digest = DigestOf(folder, step.Temporary);
      if (digest.isEmpty()) return false;
      seen.NewFile = digest == step.NewDigest ? TNewFileSeen::Whole : TNewFileSeen::Damaged;
      break;
    }
    default:
      break; // nothing of the run's
    }
  switch (LookAtBackup(folder, step.Backup, status)) {
  case TSeen::Unreachable:
    return false;
  case TSeen::Own:
    seen.Backup = BackupHolds(folder, step, status, named, seen.Name);
    break;
  default:
    break;
  }
  return true;
}

TBackupSeen TExportFiles::BackupHolds(const TFolder& folder, const TStep& step, const struct stat& backup,
                                      const struct stat& named, TNameSeen name) {
  // Of the very file under the name (a second name): what the name holds.
  if (name != TNameSeen::Nothing && backup.st_ino == named.st_ino && backup.st_dev == named.st_dev)
    return name == TNameSeen::Earlier || name == TNameSeen::Both ? TBackupSeen::Earlier : TBackupSeen::Other;
  // Bytes the journal does not know, or that cannot be read, are taken as
  // the earlier file kept: only the run gives the name.
  if (step.EarlierDigest.isEmpty()) return TBackupSeen::Earlier;
  if (backup.st_size != step.EarlierSize) return TBackupSeen::Other;
  const QByteArray digest = DigestOf(folder, step.Backup);
  return digest.isEmpty() || digest == step.EarlierDigest ? TBackupSeen::Earlier : TBackupSeen::Other;
}

bool TExportFiles::Observe(const std::vector<TPlace>& places, const std::vector<TStep>& steps, TObserved& observed) {
  observed.Seen.assign(steps.size(), TStepSeen{});
  observed.Named.assign(steps.size(), {});
  for (size_t i = 0; i < steps.size(); ++i) {
    const TFolder* folder = ReachedFolder(places, steps[i]);
    // A folder gone with all of the run's in it shows nothing.
    if (folder && !Observe(*folder, steps[i], observed.Seen[i], observed.Named[i])) return false;
  }
  return true;
}

const TFolder* TExportFiles::ReachedFolder(const std::vector<TPlace>& places, const TStep& step) {
  return step.Folder >= 0 && size_t(step.Folder) < places.size() ? places[size_t(step.Folder)].Folder.get() : nullptr;
}

namespace {

// The name still holds the file that was seen there.
bool StillHolds(const TFolder& folder, const QString& name, const struct stat& seen) {
  struct stat now {};
  return folder.Stat(name, now) && now.st_ino == seen.st_ino && now.st_dev == seen.st_dev;
}

} // namespace

bool TExportFiles::Carry(const TFolder& folder, const TStep& step, TSettleAction action, const struct stat& named,
                         const std::function<void()>& removed) {
  switch (action) {
  case TSettleAction::RenameNewIn:
    return Look(folder, step.Temporary) == TSeen::Own && Rename(folder, step.Temporary, step.Leaf);
  case TSettleAction::RemoveNewFile:
    return RemoveOwn(folder, step.Temporary);
  case TSettleAction::RemoveBackup:
    switch (LookAtBackup(folder, step.Backup)) {
    case TSeen::Own:
      if (!RemoveEntry(folder, step.Backup)) return false;
      if (removed) removed();
      return true;
    case TSeen::Unreachable:
      return false;
    default:
      return true;
    }
  case TSettleAction::RemoveName:
    // An earlier file not known by its bytes is never removed on doubt.
    if (step.Removal && step.EarlierDigest.isEmpty()) return true;
    return StillHolds(folder, step.Leaf, named) && RemoveEntry(folder, step.Leaf);
  case TSettleAction::MoveBackupBack:
    return MoveAside(folder, step.Backup, step.Leaf) == 0;
  case TSettleAction::PutBackupOver:
    return StillHolds(folder, step.Leaf, named) && Rename(folder, step.Backup, step.Leaf);
  }
  return false;
}

bool TExportFiles::Carry(TSettlement settlement, const std::vector<TPlace>& places, const std::vector<TStep>& steps,
                         const std::vector<TPlannedStep>& planned, const TObserved& observed,
                         const std::function<void()>& removed) {
  bool settled = true;
  for (size_t i = 0; i < steps.size(); ++i) {
    const TFolder* folder = ReachedFolder(places, steps[i]);
    if (!folder) continue; // gone, with all of the run's in it
    // A step's changes in their order: a file kept aside goes only once the
    // new one has its name.
    for (const TSettleAction action : ActionsOf(settlement, planned[i], observed.Seen[i]))
      if (!Carry(*folder, steps[i], action, observed.Named[i], removed)) {
        settled = false;
        break;
      }
  }
  return settled;
}

// What the names show once the run itself gave every new file its name.
TExportFiles::TObserved TExportFiles::Renamed(const std::vector<TStep>& steps) {
  TObserved observed;
  for (const TStep& step : steps) {
    const TNameSeen name = step.Removal ? TNameSeen::Nothing : TNameSeen::New;
    const bool aside = step.Removal || step.HadEarlier;
    observed.Seen.push_back({name, TNewFileSeen::Absent, aside ? TBackupSeen::Earlier : TBackupSeen::Absent});
    observed.Named.push_back({});
  }
  return observed;
}

bool TExportFiles::NoteDecision(const QString& journal, const TJournal& seen, TSettlement settlement) {
  // Noted in an earlier version's journal too: its "K" is read as this version's.
  if (settlement == TSettlement::LeaveToOther) return true;
  if ((settlement == TSettlement::Finish && seen.Kept) || (settlement == TSettlement::Undo && seen.Undoing))
    return true;
  TAppendFile file(journal);
  struct stat opened {
  }, named{};
  if (file.Open(TFileMode::Private) != 0 || ::fstat(file.Handle(), &opened) != 0 ||
      ::lstat(QFile::encodeName(journal).constData(), &named) != 0 || opened.st_ino != named.st_ino)
    return false;
  // A line the dead run was cut off in stays one of its own.
  const QByteArray after = file.Size() > seen.WholeLines ? QByteArray("\n") : QByteArray();
  return file.Append(after + (settlement == TSettlement::Finish ? "K\n" : "U\n")) == 0;
}

bool TExportFiles::SettleDeadRenames(const QString& journal, const TJournal& seen, const std::vector<TPlace>& places) {
  TObserved observed;
  if (!Observe(places, seen.Steps, observed)) return false;
  const std::vector<TPlannedStep> planned = seen.Planned();
  const TSettlement settlement = Judge(seen.Phase(), planned, observed.Seen);
  // Noted before the first change, so that a settling cut short goes on the same way.
  return NoteDecision(journal, seen, settlement) && Carry(settlement, places, seen.Steps, planned, observed);
}

bool TExportFiles::TRun::UndoRenames(const std::vector<TStep>& steps) {
  // A folder that cannot be read (a stick pulled out) decides nothing now:
  // its settling later finishes the run where every new file is at hand, so
  // that it takes a second workstation's copy of the same document, written
  // meanwhile, for the run's own and leaves it.
  const std::vector<TPlace> places = Places();
  TObserved observed;
  if (!Observe(places, steps, observed)) return false;
  if (journal_->Append("U\n") != 0) return false; // a later run settles it
  const std::vector<TPlannedStep> planned = Planned(steps);
  return Carry(Judge(TRunPhase::Undoing, planned, observed.Seen), places, steps, planned, observed);
}

std::vector<TPlannedStep> TExportFiles::TRun::Planned(const std::vector<TStep>& steps) const {
  std::vector<TPlannedStep> planned;
  for (const TStep& step : steps)
    planned.push_back({step.Removal, step.HadEarlier,
                       std::find(movedAside_.begin(), movedAside_.end(), step.Folder) != movedAside_.end()});
  return planned;
}

void TExportFiles::RemoveJournal(const QString& journal, const std::vector<TPlace>& places) {
  for (const TPlace& place : places)
    if (place.Folder && place.Folder->Sync() != 0) return;
  ::unlink(QFile::encodeName(journal).constData());
}

bool TExportFiles::HoldsNewDocument(const TFolder& opened, const std::vector<TStep>& steps, int folder) {
  bool any = false;
  for (const TStep& step : steps) {
    if (step.Folder != folder || step.Removal) continue;
    struct stat leaf {};
    if (Look(opened, step.Leaf, leaf) != TSeen::Own || !HoldsNewFile(opened, step, leaf)) return false;
    any = true;
  }
  return any;
}

QString TExportFiles::JournalFolder() {
  QString folder;
  PrivateStateFolder(folder, kJournalFolder);
  return folder;
}

QString TExportFiles::JournalFolderIn(const QString& stateHome) {
  return PrivateStateFolderIn(stateHome) + QLatin1Char('/') + kJournalFolder;
}

QString TExportFiles::JournalSuffix() { return kJournalSuffix; }

namespace {

// The folders at their paths, where they are still the folders the caller
// opened (not renamed or replaced since).
std::vector<std::shared_ptr<TFolder>> OpenAgain(const std::vector<TFolderIdentity>& folders) {
  std::vector<std::shared_ptr<TFolder>> opened;
  for (const TFolderIdentity& folder : folders) {
    auto again = std::make_shared<TFolder>();
    if (again->OpenAgain(folder) == 0) opened.push_back(again);
  }
  return opened;
}

} // namespace

// The window comes first: what is left goes on beside it.
void TExportFiles::SettleDeadRuns() { ClearDeadRunsOf({}, {}, TSettlingWait::AtMost); }

TSettled TExportFiles::ClearDeadRunsOf(const QString& heldTarget,
                                       const std::vector<std::shared_ptr<TFolder>>& candidates, TSettlingWait how,
                                       std::shared_ptr<void> heldLock) {
  QString folder;
  if (PrivateStateFolder(folder, kJournalFolder) != 0) return TSettled::Whole;
  QStringList journals;
  for (const QString& name : QDir(folder).entryList({QLatin1Char('*') + kJournalSuffix}, QDir::Files | QDir::System))
    journals.append(QDir(folder).filePath(name));
  // The settling opens the caller's folders again, with descriptors of its own.
  std::vector<TFolderIdentity> opened;
  for (const std::shared_ptr<TFolder>& candidate : candidates)
    opened.push_back(candidate->Identity());
  return SettleJournals(
      journals,
      [heldTarget, opened](TJournalSettling& settling) { ClearDeadRuns(settling, heldTarget, OpenAgain(opened)); },
      kSettlingWait, how, std::move(heldLock));
}

void TExportFiles::ClearDeadRuns(TJournalSettling& settling, const QString& heldTarget,
                                 const std::vector<std::shared_ptr<TFolder>>& candidates) {
  const auto clear = [&](const QString& journal, TLockSearch& search) {
    settling.Settle(journal,
                    [&](bool held) { ClearDeadRun(journal, held ? heldTarget : QString(), candidates, search); });
  };
  QStringList lockOnly;
  for (const QString& journal : settling.Journals()) {
    TLockSearch search;
    clear(journal, search);
    if (search.Wanted) lockOnly.append(journal);
  }
  // Runs of which only a lock may be left, once every other run had its
  // own left-overs settled (the lock of another run beside a copy of the
  // same document is then gone).
  for (const QString& journal : lockOnly) {
    TLockSearch search{true};
    clear(journal, search);
  }
}

namespace {

// The folder shows the place: its volume (known) and its path within it.
bool IsAt(const TFolder& folder, const TVolumePlace& place) {
  TVolumePlace seen;
  return !place.Volume.isEmpty() && VolumePlaceOf(folder, seen) && seen.Volume == place.Volume &&
         seen.Within == place.Within;
}

QStringList Components(const QString& path) { return path.split(QLatin1Char('/'), Qt::SkipEmptyParts); }

// A folder found at another path within its volume than the one noted: the
// folder it lies in, or one further up, was renamed or moved. Gives the
// paths before and after of the outermost folder that changed, so that the
// run's other folders below it are looked for there too.
void MovedTops(const QString& noted, const QString& now, QString& before, QString& after) {
  QStringList old = Components(noted), present = Components(now);
  while (!old.isEmpty() && !present.isEmpty() && old.last() == present.last()) {
    old.removeLast();
    present.removeLast();
  }
  before = QLatin1Char('/') + old.join(QLatin1Char('/'));
  after = QLatin1Char('/') + present.join(QLatin1Char('/'));
}

// `path` below `top` (both within one volume) moved below `to`; empty when it is not below.
QString MovedPath(const QString& path, const QString& top, const QString& to) {
  if (top == QLatin1String("/")) return QDir::cleanPath(to + path);
  if (path != top && !path.startsWith(top + QLatin1Char('/'))) return {};
  return QDir::cleanPath(to + path.mid(top.size()));
}

} // namespace

std::shared_ptr<TFolder> TExportFiles::FindOnVolume(const TJournal& seen, size_t folder, const QString& tag,
                                                    TLockSearch& lockSearch, bool& searchedWhole) {
  const TJournal::TFolderNote& note = seen.Folders[folder];
  std::shared_ptr<TFolder> found;
  int budget = kSearchedEntries;
  searchedWhole = true;
  // The folder that holds one of the names, and of which `proves` holds.
  const auto search = [&](const QStringList& names, const std::function<bool(const TFolder&)>& proves) {
    for (const QString& top : MountPointsOf(note.Place)) {
      searchedWhole = SearchFolders(top, budget,
                                    [&](const QString& path, const QStringList& entries) {
                                      if (std::none_of(names.begin(), names.end(),
                                                       [&](const QString& name) { return entries.contains(name); }))
                                        return false;
                                      auto opened = std::make_shared<TFolder>();
                                      if (opened->OpenExact(path) != 0 || !proves(*opened)) return false;
                                      found = opened;
                                      return true;
                                    }) &&
                      searchedWhole;
      if (found) return;
    }
  };
  search(seen.OwnNames(folder),
         [&](const TFolder& opened) { return HoldsOneOf(opened, seen.RunsNames(folder, opened, tag)); });
  // Once every rename was done and none of the run's names is left, the
  // lock on its target may be: a folder with the new document and such a
  // lock, whose lock goes as the run is settled (a copy of the document
  // elsewhere with another dead run's lock loses nothing by it either).
  if (found || !searchedWhole || !seen.Kept || int(folder) != seen.TargetFolder) return found;
  if (!lockSearch.Allowed) {
    lockSearch.Wanted = true;
    searchedWhole = false; // not yet known to be gone
    return found;
  }
  search({HiddenNameFor(seen.TargetLeaf, kLockSuffix, NAME_MAX)}, [&](const TFolder& opened) {
    struct stat lock {};
    return opened.Stat(LockNameOf(opened, seen.TargetLeaf), lock) && HoldsNewDocument(opened, seen.Steps, int(folder));
  });
  return found;
}

bool TExportFiles::IsTheRuns(const TJournal& seen, size_t folder, const QString& tag, const TFolder& opened) {
  return HoldsOneOf(opened, seen.RunsNames(folder, opened, tag)) ||
         (seen.Kept && HoldsNewDocument(opened, seen.Steps, int(folder)));
}

// Where the folders of a dead run are now. A folder is the run's where it
// holds one of the run's hidden names (or, once every rename was done, the
// new document): at its path, wherever its volume is mounted now at its
// path within it, in a folder this run writes into, and else anywhere on
// its volume (the folder renamed since, or a folder above it). Where none
// holds them, the folder at its path within the volume, when the volume is
// here, is taken as it is: there only the run's names and the new files'
// digests decide what is done, so the user's own files in a folder made
// again stay. A folder that is not on its volume, searched whole, has
// nothing left to settle. Else it is away: nothing of the run is done, and
// its journal stays for later.
bool TExportFiles::Reach(const TJournal& seen, const QString& tag,
                         const std::vector<std::shared_ptr<TFolder>>& candidates, TLockSearch& lockSearch,
                         std::vector<TPlace>& places) {
  places.assign(seen.Folders.size(), TPlace{});
  std::vector<size_t> pending;
  std::vector<std::pair<QString, QString>> moved; // within the volume: a folder's path noted, and now
  std::vector<char> searchedWhole(seen.Folders.size(), 0);
  for (size_t i = 0; i < seen.Folders.size(); ++i) {
    const TJournal::TFolderNote& note = seen.Folders[i];
    // The path noted is opened only while the volume shows it: another
    // drive mounted there since may not answer.
    QStringList paths;
    if (!note.Placed || IsOnVolume(note.Path, note.Place)) paths.append(note.Path);
    if (note.Placed) paths.append(PathsOf(note.Place));
    paths.removeDuplicates();
    std::shared_ptr<TFolder> found, onVolume, atPath;
    for (const QString& path : paths) {
      // Recorded as the run found it: no link is followed on the way.
      auto opened = std::make_shared<TFolder>();
      if (opened->OpenExact(path) != 0) continue;
      if (path == note.Path) atPath = opened;
      if (IsTheRuns(seen, i, tag, *opened)) {
        found = opened;
        break;
      }
      if (!onVolume && note.Placed && IsAt(*opened, note.Place)) onVolume = opened;
    }
    if (!found) {
      const auto elsewhere = std::find_if(candidates.begin(), candidates.end(),
                                          [&](const auto& candidate) { return IsTheRuns(seen, i, tag, *candidate); });
      if (elsewhere != candidates.end()) found = *elsewhere;
    }
    const bool known = note.Placed && !note.Place.Volume.isEmpty();
    // Looked for on its volume only where no folder is at its path there
    // (renamed, or gone).
    if (!found && !onVolume && known && seen.Acts(i)) {
      bool whole = false;
      found = FindOnVolume(seen, i, tag, lockSearch, whole);
      searchedWhole[i] = whole;
    }
    TVolumePlace now;
    if (found && known && VolumePlaceOf(*found, now) && now.Volume == note.Place.Volume &&
        now.Within != note.Place.Within) {
      moved.emplace_back();
      MovedTops(note.Place.Within, now.Within, moved.back().first, moved.back().second);
    }
    if (found || onVolume) {
      places[i].Folder = found ? found : onVolume;
    } else if (!note.Placed && atPath) {
      // Noted by an earlier version: taken at its path, where only the
      // run's names and digests decide.
      places[i].Folder = atPath;
    } else {
      pending.push_back(i);
    }
  }
  for (const size_t i : pending) {
    const TJournal::TFolderNote& note = seen.Folders[i];
    // Below a folder found moved, moved with it.
    for (const auto& [before, after] : moved) {
      const QString within = MovedPath(note.Place.Within, before, after);
      if (within.isEmpty() || places[i].Folder) continue;
      for (const QString& path : PathsOf({note.Place.Volume, note.Place.Type, within})) {
        auto opened = std::make_shared<TFolder>();
        if (opened->OpenExact(path) == 0) {
          places[i].Folder = opened;
          break;
        }
      }
    }
    // Nothing of the run's to settle there (a folder it made in it stays
    // while the folder is not found).
    if (places[i].Folder || !seen.Acts(i)) continue;
    // Its volume is here, searched whole: the folder and all of the run's in it went.
    places[i].Gone = searchedWhole[i] && !MountPointsOf(note.Place).isEmpty();
    if (!places[i].Gone) return false;
  }
  return true;
}

void TExportFiles::ClearDeadRun(const QString& path, const QString& heldTarget,
                                const std::vector<std::shared_ptr<TFolder>>& candidates, TLockSearch& lockSearch) {
  int descriptor = -1;
  QByteArray text;
  if (!ReadJournal(path, descriptor, text)) return;
  const auto close = qScopeGuard([descriptor] { ::close(descriptor); });
  const TJournal seen(text);
  // A run of this very program that ended leaves its journal unlocked: a
  // folder of it that was away is settled by the program's next export.
  if (!OwnerIsDead(seen.Owner) && seen.Owner != ProcessIdentity::OfThisProcess()) return;
  // Another clearer at work on it has it locked: one of an earlier start
  // whose drive stopped answering too. Left before its drive is asked.
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) return;
  struct stat open {
  }, named{};
  if (::fstat(descriptor, &open) != 0 || ::lstat(QFile::encodeName(path).constData(), &named) != 0 ||
      open.st_ino != named.st_ino || open.st_dev != named.st_dev)
    return; // cleared meanwhile
  const QString tag = QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
  std::vector<TPlace> places;
  if (!Reach(seen, tag, candidates, lockSearch, places)) return;
  // Renames cut short are settled under their target's lock, so that no
  // export of the target renames meanwhile; a run holding another target's
  // lock leaves them for later, and so does one that finds the lock taken.
  std::optional<TFileLock> targetLock;
  if (seen.Started && seen.TargetFolder >= 0) {
    const TPlace& target = places[size_t(seen.TargetFolder)];
    const TFolder* at = target.Folder.get();
    if (!at && !target.Gone) return;
    // A folder gone has no target to export meanwhile.
    if (at && at->FilePath(seen.TargetLeaf) != heldTarget) {
      if (!heldTarget.isEmpty()) return;
      targetLock.emplace(at->FilePath(LockNameOf(*at, seen.TargetLeaf)), std::function<void()>(), 0);
      if (targetLock->Error() != 0) return;
    }
  }
  // The renames settled as the whole plan and what its folders show say
  // (ExportSettlement.h).
  bool cleared = !seen.Started || SettleDeadRenames(path, seen, places);
  // Its lock file may stand in a folder the run made, which goes below.
  targetLock.reset();
  for (size_t i = 0; i < places.size(); ++i)
    if (places[i].Folder && seen.Acts(i))
      for (const QString& name : seen.Temporaries(i, *places[i].Folder, tag))
        cleared = RemoveOwn(*places[i].Folder, name) && cleared;
  // Innermost first; a folder that holds anything else, or is not the
  // user's, stays, and the journal's work there is done. Its entries are
  // looked at first: a FAT driver refuses to remove a folder that holds
  // something with EPERM, not ENOTEMPTY.
  for (auto made = seen.Made.crbegin(); made != seen.Made.crend(); ++made) {
    const TFolder* in = places[size_t(made->first)].Folder.get();
    struct stat status {};
    if (!in || !in->Stat(made->second, status) || !S_ISDIR(status.st_mode) || !IsUsersOwn(status) ||
        HoldsEntries(*in, made->second))
      continue;
    if (::unlinkat(in->Descriptor(), QFile::encodeName(made->second).constData(), AT_REMOVEDIR) != 0 &&
        errno != ENOTEMPTY && errno != EEXIST)
      cleared = false;
  }
  if (cleared) RemoveJournal(path, places); // a journal left is cleared again later
}

TExportFiles::TExportFiles() : run_(std::make_shared<TRun>()) {}

TExportFiles::~TExportFiles() {
  Discard();
  if (lane_) lane_->Post([run = run_] { run->Release(); });
}

void TExportFiles::Fail(const QString& fileName, int systemError) {
  throw Exception(FileWriteFailure(fileName, systemError));
}

void TExportFiles::TRun::StartJournal(const QString& fileName) {
  QString folder;
  const auto fail = [&](int error) {
    if (folder.isEmpty())
      throw Exception(QStringLiteral("Súbor %1 sa nedá zapísať: záznam exportu sa nedá založiť, lebo %2.")
                          .arg(fileName, FileErrorReason(error)));
    throw Exception(QStringLiteral("Súbor %1 sa nedá zapísať: záznam exportu sa nedá založiť v priečinku %2 (%3).")
                        .arg(fileName, folder, FileErrorReason(error)));
  };
  if (const int error = PrivateStateFolder(folder, kJournalFolder)) fail(error);
  // "W": it notes how it keeps earlier files and what a settling decides.
  const QByteArray owner = "R " + ProcessIdentity::OfThisProcess() + "\nW 2\n";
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

int TExportFiles::TRun::Enter(std::shared_ptr<TFolder> folder, const QString& fileName) {
  if (!journal_) StartJournal(fileName);
  for (size_t i = 0; i < folders_.size(); ++i)
    if (folders_[i]->Path() == folder->Path()) return int(i);
  const int number = int(folders_.size());
  // Found again by what it is: its volume and its path there, wherever the
  // volume is mounted next.
  TVolumePlace place;
  VolumePlaceOf(*folder, place);
  if (const int error = journal_->Append(
          "V " + QByteArray::number(number) + ' ' + Field(folder->Path()) + ' ' + Field(place.Type) + ' ' +
          (place.Volume.isEmpty() ? QByteArray("-") : place.Volume) + ' ' + Field(place.Within) + '\n'))
    Fail(fileName, error);
  folders_.push_back(folder);
  // What the user's dead runs left, here too where their folder was found
  // elsewhere (a stick mounted at another place).
  ClearDeadRunsOf({}, {folder}, TSettlingWait::WhileItWorks);
  return number;
}

void TExportFiles::MakeFolder(const QString& path) {
  const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  ExpectDriveAnswers(folder, QStringLiteral("Priečinok %1 sa teraz nedá vytvoriť").arg(path));
  OnLane(folder, path, [path](TRun& run) { run.MakeFolder(path); });
}

void TExportFiles::TRun::MakeFolder(const QString& path) {
  QStringList missing;
  for (QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); !QFileInfo::exists(folder);
       folder = QFileInfo(folder).path())
    missing.prepend(folder);
  for (const QString& folder : missing) {
    const auto fail = [&folder](int error) {
      throw Exception(
          QStringLiteral("Priečinok %1 sa nedá vytvoriť: %2.").arg(folder, FileErrorReason(ErrorAt(folder, error))));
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

QString TExportFiles::TRun::FreeHiddenName(const TFolder& folder, const QString& leaf, const QString& suffix) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const QString tag = NameTag ? NameTag() : RandomNameTag(kTagDigits);
    const QString name = HiddenNameFor(leaf, QLatin1Char('.') + tag + suffix, folder.NameMax());
    // A name that cannot be looked at fails at its use with its reason.
    struct stat taken {};
    if (!folder.Stat(name, taken)) return name;
  }
  return {};
}

void TExportFiles::ExpectDriveAnswers(const QString& folder, const QString& refused) {
  if (answered_.contains(folder)) return;
  if (!DriveAnswers(folder))
    throw Exception(refused +
                    QStringLiteral(": jednotka, na ktorej má byť, neodpovedá. Skúste to znova, keď bude jednotka "
                                   "dostupná."));
  answered_.append(folder);
}

std::unique_ptr<TDurableFile> TExportFiles::Create(const QString& fileName) {
  const QString folder = QFileInfo(QFileInfo(fileName).absoluteFilePath()).path();
  ExpectDriveAnswers(folder, QStringLiteral("Súbor %1 sa teraz nedá zapísať").arg(fileName));
  // Hidden beside the file, so that taking its name is a rename within one
  // folder, under a name no one can tell from another's (a name someone
  // took is passed over); its owner's only until then, whatever the file it
  // replaces allows.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const auto reserved = std::make_shared<TRun::TReserved>();
    OnLane(folder, fileName, [fileName, reserved](TRun& run) { *reserved = run.Reserve(fileName); });
    if (reserved->Temporary.isEmpty()) break;
    auto file = std::make_unique<TDurableFile>(fileName, reserved->Folder, reserved->Leaf, reserved->Temporary);
    if (!file->Open()) {
      if (file->Error() == EEXIST) continue; // taken meanwhile
      Fail(fileName, file->Error());
    }
    file->KeepAsideFile(); // the run's to rename or remove
    fileStops_.push_back(file->StopSignal());
    OnLane(folder, fileName, [fileName, reserved, stopped = file->StopSignal(), writer = file->EndWaiter()](TRun& run) {
      run.files_.push_back({fileName, reserved->In, reserved->Leaf, reserved->Temporary, stopped, writer});
    });
    if (firstFile_.isEmpty()) firstFile_ = fileName;
    return file;
  }
  Fail(fileName, EEXIST);
}

TExportFiles::TRun::TReserved TExportFiles::TRun::Reserve(const QString& fileName) {
  auto folder = std::make_shared<TFolder>();
  TReserved reserved;
  if (const int error = folder->ResolveFile(QFileInfo(fileName).absoluteFilePath(), reserved.Leaf))
    Fail(fileName, error);
  reserved.In = Enter(folder, fileName);
  const TFolder& where = *folders_[size_t(reserved.In)];
  reserved.Folder = where.Identity();
  reserved.Temporary = FreeHiddenName(where, reserved.Leaf, QString());
  // Noted before it is made, so that a kill in between leaves nothing unnamed.
  if (reserved.Temporary.isEmpty()) return reserved;
  if (const int error =
          journal_->Append("N " + QByteArray::number(reserved.In) + ' ' + Field(reserved.Temporary) + '\n'))
    Fail(fileName, error);
  return reserved;
}

void TExportFiles::Finish(TDurableFile& file) {
  if (const int error = file.Finish()) Fail(file.Name(), error);
}

void TExportFiles::Drop(TDurableFile& file) {
  const QString aside = file.AsidePath();
  file.Discard();
  OnLane(QFileInfo(aside).path(), file.Name(), [aside](TRun& run) { run.Drop(aside); });
}

void TExportFiles::TRun::Drop(const QString& aside) {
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
  if (!lane_) return; // nothing of the run to keep
  OnLane({}, nameOf(first), [nameOf, first](TRun& run) { run.stale_.push_back({nameOf, first}); });
}

QStringList TExportFiles::TRun::StaleFiles(const TStale& stale) {
  QStringList found;
  for (int number = stale.First;; ++number) {
    const QString name = stale.NameOf(number);
    TFolder opened;
    if (opened.Open(QFileInfo(name).path()) != 0) break;
    const QString leaf = QFileInfo(name).fileName();
    struct stat status {};
    if (!opened.Stat(leaf, status)) {
      // A further page that another export of the document moves aside
      // this moment is one still: the pages after it are looked at too.
      if (errno == ENOENT && IsKeptAsideByARun(opened, leaf)) continue;
      break;
    }
    if (!S_ISREG(status.st_mode)) break;
    if (IsUsersOwn(status)) found.append(name); // another user's file of such a name is not the user's export
  }
  return found;
}

TExportFiles::TEarlierFiles TExportFiles::TRun::Earlier() {
  TEarlierFiles earlier;
  for (const TFile& file : files_) {
    struct stat status {};
    // A folder of the name is no earlier file: the rename into it fails.
    if (folders_[size_t(file.Folder)]->Stat(file.Leaf, status) && !S_ISDIR(status.st_mode))
      earlier.Replaced.append(file.Name);
  }
  for (const TStale& stale : stale_)
    for (const QString& name : StaleFiles(stale))
      if (!doomed_.contains(name)) doomed_.append(name);
  stale_.clear();
  earlier.Removed = doomed_;
  return earlier;
}

QString TExportFiles::TRun::LockTarget() const {
  const TFile& first = files_.front();
  return folders_[size_t(first.Folder)]->FilePath(first.Leaf);
}

std::vector<TExportFiles::TPlace> TExportFiles::TRun::Places() const {
  std::vector<TPlace> places;
  for (const std::shared_ptr<TFolder>& folder : folders_)
    places.push_back({folder});
  return places;
}

std::vector<TExportFiles::TStep> TExportFiles::TRun::Plan() {
  std::vector<TStep> steps;
  for (const TFile& file : files_) {
    const TFolder& folder = *folders_[size_t(file.Folder)];
    // A folder of the name is no earlier file: the rename into it fails.
    struct stat earlier {};
    const bool had = folder.Stat(file.Leaf, earlier) && !S_ISDIR(earlier.st_mode);
    // A colleague's file in a folder with the sticky bit: a second name for
    // it could not be removed again, nor the file replaced.
    if (had && !IsUsersOwn(earlier) && folder.RefusesForeignRenames()) Fail(file.Name, EPERM);
    // Another user's file that took the name since the run began (two users
    // exporting one name at once) is refused as it would be a moment later.
    if (const int error = MayReplace(folder, file.Leaf)) Fail(file.Name, error);
    if (const int error = TakeOutputFileMode(folder, file.Temporary, file.Leaf)) Fail(file.Name, error);
    const QString backup = FreeHiddenName(folder, file.Leaf, kBackupSuffix);
    if (backup.isEmpty()) Fail(file.Name, EEXIST);
    TStep step{false, file.Name, file.Folder, file.Leaf, file.Temporary, backup, had};
    // The new file is known by its contents: numbers are handed out afresh.
    struct stat made {};
    if (!folder.Stat(file.Temporary, made)) Fail(file.Name, errno);
    step.NewSize = made.st_size;
    step.NewDigest = DigestOf(folder, file.Temporary);
    if (step.NewDigest.isEmpty()) Fail(file.Name, EIO);
    // The earlier file too, so that a dead run tells it from a file another
    // writer put there since (unreadable, it is known by its names alone).
    if (had && S_ISREG(earlier.st_mode)) {
      step.EarlierDigest = DigestOf(folder, file.Leaf);
      if (!step.EarlierDigest.isEmpty()) step.EarlierSize = earlier.st_size;
    }
    steps.push_back(step);
  }
  for (const QString& name : doomed_) {
    auto opened = std::make_shared<TFolder>();
    if (opened->Open(QFileInfo(name).path()) != 0) continue;
    const QString leaf = QFileInfo(name).fileName();
    struct stat status {};
    // Gone meanwhile, or no longer the user's file: nothing to remove.
    if (!opened->Stat(leaf, status) || !S_ISREG(status.st_mode) || !IsUsersOwn(status)) continue;
    const int in = Enter(opened, name);
    const QString backup = FreeHiddenName(*folders_[size_t(in)], leaf, kBackupSuffix);
    if (backup.isEmpty()) Fail(name, EEXIST);
    TStep step{true, name, in, leaf, {}, backup, true};
    // Unreadable, it is known by its names alone, as before.
    step.EarlierDigest = DigestOf(*folders_[size_t(in)], leaf);
    if (!step.EarlierDigest.isEmpty()) step.EarlierSize = status.st_size;
    steps.push_back(step);
  }
  return steps;
}

// Second names, renames, the removals of the earlier files and the syncs
// of the folders that hold them.
int TExportFiles::ChangesOf(const std::vector<TStep>& steps) {
  int changes = 0;
  std::vector<int> folders;
  for (const TStep& step : steps) {
    changes += step.Removal ? 2 : step.HadEarlier ? 3 : 1;
    if (std::find(folders.begin(), folders.end(), step.Folder) == folders.end()) folders.push_back(step.Folder);
  }
  return changes + int(folders.size());
}

int TExportFiles::TRun::MoveEarlierAside(const TStep& step) {
  // Noted before the first of the folder, so that a dead run's settling
  // tells an earlier file moved aside from one the user removed.
  if (std::find(movedAside_.begin(), movedAside_.end(), step.Folder) == movedAside_.end()) {
    if (const int error = journal_->Append("A " + QByteArray::number(step.Folder) + '\n')) return error;
    movedAside_.push_back(step.Folder);
  }
  return MoveAside(*folders_[size_t(step.Folder)], step.Leaf, step.Backup);
}

int TExportFiles::TRun::Commit(std::vector<TStep>& steps) {
  const TFile& target = files_.front();
  QByteArray plan = "T " + QByteArray::number(target.Folder) + ' ' + Field(target.Leaf) + '\n';
  for (const TStep& step : steps)
    if (step.Removal)
      plan += "X " + QByteArray::number(step.Folder) + ' ' + Field(step.Leaf) + ' ' + Field(step.Backup) +
              (step.EarlierDigest.isEmpty() ? QByteArray()
                                            : ' ' + QByteArray::number(step.EarlierSize) + ' ' + step.EarlierDigest) +
              '\n';
    else
      plan += "P " + QByteArray::number(step.Folder) + ' ' + Field(step.Leaf) + ' ' + Field(step.Temporary) + ' ' +
              Field(step.Backup) + ' ' + (step.HadEarlier ? '1' : '0') + ' ' + QByteArray::number(step.NewSize) + ' ' +
              step.NewDigest + ' ' + QByteArray::number(step.EarlierSize) + ' ' +
              (step.EarlierDigest.isEmpty() ? QByteArray("-") : step.EarlierDigest) + '\n';
  // The plan on the disk before the first rename: a kill from here on is undone.
  if (const int error = journal_->Append(plan + "S\n")) Fail(steps.front().Name, error);
  const int all = ChangesOf(steps);
  int done = 0;
  // A user who stopped waiting for the drive keeps the earlier files.
  const auto given = [this] { return Stopped && Stopped() ? int(kDriveSilentError) : 0; };
  const auto changed = [&](size_t step) {
    if (step + 1 == steps.size()) {
      if (const int error = given()) return error;
      if (const int error = journal_->Append("K\n")) return error;
    }
    if (AfterRename) AfterRename(++done, all, step + 1 == steps.size());
    return 0;
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    const TStep& step = steps[i];
    const TFolder& folder = *folders_[size_t(step.Folder)];
    const QByteArray leaf = QFile::encodeName(step.Leaf), backup = QFile::encodeName(step.Backup);
    int error = given();
    if (error == 0 && step.Removal) {
      error = MoveAside(folder, step.Leaf, step.Backup);
    } else if (error == 0) {
      // A second name keeps the earlier file of the name while the new one
      // takes it; where none can be made (a file system without them) it is
      // moved aside.
      if (step.HadEarlier) {
        if (::linkat(folder.Descriptor(), leaf.constData(), folder.Descriptor(), backup.constData(), 0) != 0)
          error = errno == EEXIST ? EEXIST : MoveEarlierAside(step);
        if (error == 0 && AfterRename) AfterRename(++done, all, false);
      }
      if (error == 0 && !Rename(folder, step.Temporary, step.Leaf)) error = errno;
    }
    if (error == 0) error = changed(i);
    if (error != 0) {
      // Every earlier file back, every new one gone; a journal that could not
      // settle everything stays for a later run.
      if (!UndoRenames(steps)) keepJournal_ = true;
      if (step.Removal && !IsFolderGone(ErrorAt(step.Name, error)))
        throw Exception(QStringLiteral("Súbor %1 zo staršieho exportu sa nedá odstrániť: %2.")
                            .arg(step.Name, FileErrorReason(error)));
      Fail(step.Name, error);
    }
  }
  return done;
}

bool TExportFiles::Keep() {
  if (!lane_) return true; // nothing was written
  // Filled on the lane, which may outlast the caller's wait.
  const auto earlier = std::make_shared<TEarlierFiles>();
  OnLane({}, firstFile_, [earlier](TRun& run) { *earlier = run.Earlier(); });
  if ((!earlier->Replaced.isEmpty() || !earlier->Removed.isEmpty()) && ConfirmEarlier && !ConfirmEarlier(*earlier)) {
    Discard();
    return false;
  }
  OnLane({}, firstFile_, [](TRun& run) { run.Keep(); });
  return true;
}

void TExportFiles::TRun::Keep() {
  if (files_.empty()) {
    Discard();
    return;
  }
  std::vector<std::shared_ptr<TFolder>> renamedIn;
  bool earlierGone = true;
  int done = 0, all = 0;
  try {
    const TFile& target = files_.front();
    const std::shared_ptr<TFolder>& folder = folders_[size_t(target.Folder)];
    auto lock = std::make_shared<TFileLock>(folder->FilePath(LockNameOf(*folder, target.Leaf)), WaitsForLock);
    if (lock->Error() != 0) throw Exception(lock->Failure(target.Name));
    // A run of the target killed in its renames is settled before these. A
    // settling in this run's name that waits for a drive keeps the lock, as
    // it may act on the target when the drive answers: the run gives up.
    if (ClearDeadRunsOf(LockTarget(), folders_, TSettlingWait::WhileItWorks, lock) == TSettled::TargetInUse)
      throw Exception(QStringLiteral("Súbor %1 sa teraz nedá zapísať: program ešte dokončuje skorší prerušený export, "
                                     "no jednotka, na ktorej ho dokončuje, neodpovedá. Skúste to znova, keď bude "
                                     "jednotka dostupná.")
                          .arg(target.Name));
    std::vector<TStep> steps = Plan();
    done = Commit(steps);
    all = ChangesOf(steps);
    // Every new file has its name: the earlier ones go.
    earlierGone = Carry(TSettlement::Finish, Places(), steps, Planned(steps), Renamed(steps), [&] {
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
  doomed_.clear();
  made_.clear();
  // The new names on the disk, in the folders that hold them, before the
  // journal goes and anything relies on them.
  int syncError = 0;
  for (const std::shared_ptr<TFolder>& folder : renamedIn) {
    const int error = folder->Sync();
    if (syncError == 0) syncError = error;
    if (AfterRename) AfterRename(++done, all, true);
  }
  EndRun(earlierGone && syncError == 0);
  if (syncError != 0) Fail(first, UnconfirmedWrite(syncError));
}

void TExportFiles::Discard() {
  if (!lane_) return; // nothing was written
  lane_->Post([run = run_] { run->Discard(); });
  // Gone before the caller goes on, unless the user stopped waiting for the
  // drive: then once it answers.
  const bool givenUp = lane_->Stopped() || std::any_of(fileStops_.begin(), fileStops_.end(),
                                                       [](const std::function<bool()>& stopped) { return stopped(); });
  if (!givenUp) lane_->Await();
}

void TExportFiles::TRun::Discard() {
  bool removed = !std::exchange(keepJournal_, false);
  for (const TFile& file : files_) {
    // A file whose write the drive holds is locked by the kernel until it
    // answers, and its folder with it while a removal waits: its writer
    // removes it then (the journal stays till then, for the next start
    // where the program ends before).
    if (file.Stopped && file.Stopped()) file.WaitForWriter();
    if (!RemoveOwn(*folders_[size_t(file.Folder)], file.Temporary)) removed = false;
  }
  files_.clear();
  stale_.clear();
  doomed_.clear();
  // Innermost first; a folder that holds anything else stays.
  for (auto made = made_.crbegin(); made != made_.crend() && removed; ++made)
    ::unlinkat(folders_[size_t(made->Folder)]->Descriptor(), QFile::encodeName(made->Leaf).constData(), AT_REMOVEDIR);
  made_.clear();
  EndRun(removed);
}

void TExportFiles::TRun::EndRun(bool removeJournal) {
  // A journal left, with its lock gone, is cleared by a later run.
  if (journal_ && removeJournal) RemoveJournal(journal_->Path(), Places());
  journal_.reset();
  folders_.clear();
  movedAside_.clear();
}

void TExportFiles::TRun::Release() {
  journal_.reset();
  folders_.clear();
  files_.clear();
  stale_.clear();
  doomed_.clear();
  made_.clear();
}

void TExportFiles::OnLane(const QString& place, const QString& fileName, std::function<void(TRun& run)> work) {
  if (!lane_) {
    try {
      lane_ = std::make_unique<TDriveLane>(place.isEmpty() ? QFileInfo(fileName).absolutePath() : place);
    } catch (const std::system_error&) {
      Fail(fileName, EAGAIN);
    }
    run_->Stopped = lane_->StopSignal();
  }
  const auto failure = std::make_shared<std::exception_ptr>();
  if (!lane_->Run([run = run_, failure, work = std::move(work)] {
        if (run->Stopped()) return; // given up: only its clean-up is left to do
        try {
          work(*run);
        } catch (...) {
          *failure = std::current_exception();
        }
      }))
    Fail(fileName, kDriveSilentError);
  if (*failure) std::rethrow_exception(*failure);
}
