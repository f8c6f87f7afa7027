#include "platform/base/PrivateTemporaryFolder.h"
#include "platform/base/DurableFile.h"
#include "platform/base/FolderAccess.h"
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Random names to try before the folder counts as impossible to make.
constexpr int kNameAttempts = 100;

QByteArray Encoded(const QString& name) { return QFile::encodeName(name); }

// Opens the folder `name` of the open folder `at`, not following a link.
int OpenFolderIn(int at, const QString& name) {
  return ::openat(at, Encoded(name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Removes everything the open folder holds: a file or a link as itself, a
// folder with what it holds, each named within the folder that holds it.
// Walks the folders on a work list: a process of the user's may have made
// them as deep as it liked. Returns 0 or the first error.
int RemoveEntries(int folder) {
  struct TLevel {
    int Folder;
    QStringList Names;
    qsizetype Next = 0;
    int Error = 0;
  };
  std::vector<TLevel> levels{{folder, EntryNamesIn(folder)}};
  for (;;) {
    TLevel& level = levels.back();
    if (level.Next == level.Names.size()) {
      const int error = level.Error;
      if (levels.size() == 1) return error;
      ::close(level.Folder);
      levels.pop_back();
      // The folder whose entries are gone, itself.
      TLevel& holder = levels.back();
      if (error == 0 &&
          ::unlinkat(holder.Folder, Encoded(holder.Names[holder.Next - 1]).constData(), AT_REMOVEDIR) == 0)
        continue;
      holder.Error = holder.Error ? holder.Error : error ? error : errno;
      continue;
    }
    const QString& name = level.Names[level.Next++];
    if (::unlinkat(level.Folder, Encoded(name).constData(), 0) == 0 || errno == ENOENT) continue;
    if (errno != EISDIR) {
      level.Error = level.Error ? level.Error : errno;
      continue;
    }
    const int inner = OpenFolderIn(level.Folder, name);
    if (inner < 0) {
      level.Error = level.Error ? level.Error : errno;
      continue;
    }
    levels.push_back({inner, EntryNamesIn(inner)});
  }
}

// Whether the entry `name` of the open folder `at` is still the open folder
// `folder`.
bool StillNamed(int at, const QString& name, int folder) {
  struct stat open {
  }, named{};
  return ::fstat(folder, &open) == 0 && open.st_nlink > 0 &&
         ::fstatat(at, Encoded(name).constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// Removes the folders in `parent` that no object holds any more (their
// program was killed). One that cannot go now stays for a later one.
void RemoveLeftovers(const TFolder& parent) {
  for (const QString& name : parent.EntryNames()) {
    const int folder = OpenFolderIn(parent.Descriptor(), name);
    if (folder < 0) continue;
    const bool left = ::flock(folder, LOCK_EX | LOCK_NB) == 0 && StillNamed(parent.Descriptor(), name, folder);
    const bool removed = left && RemoveEntries(folder) == 0 &&
                         ::unlinkat(parent.Descriptor(), Encoded(name).constData(), AT_REMOVEDIR) == 0;
    if (left && !removed)
      qWarning("%s", qUtf8Printable(
                         QStringLiteral("Dočasný priečinok %1 sa nepodarilo odstrániť.").arg(parent.FilePath(name))));
    ::close(folder);
  }
}

} // namespace

TPrivateTemporaryFolder::TPrivateTemporaryFolder(const QString& prefix) : parent_(std::make_unique<TFolder>()) {
  error_ = Make(prefix);
  if (error_ != 0) path_.clear();
}

TPrivateTemporaryFolder::~TPrivateTemporaryFolder() { Discard(); }

void TPrivateTemporaryFolder::Discard() {
  if (const int error = Remove(); error != 0)
    qWarning(
        "%s",
        qUtf8Printable(
            QStringLiteral("Dočasný priečinok %1 sa nepodarilo odstrániť: %2.").arg(path_, FileErrorReason(error))));
}

int TPrivateTemporaryFolder::Root(QString& path) { return PrivateStateFolder(path, QStringLiteral("docasne")); }

int TPrivateTemporaryFolder::Make(const QString& prefix) {
  QString base;
  if (const int error = Root(base)) return error;
  if (const int error = parent_->Open(base)) return error;
  RemoveLeftovers(*parent_);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const QString leaf = prefix + QLatin1Char('-') + RandomNameTag(12);
    if (::mkdirat(parent_->Descriptor(), Encoded(leaf).constData(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    const int folder = OpenFolderIn(parent_->Descriptor(), leaf);
    if (folder < 0) return errno;
    // Another start's clean-up may have taken the new, empty folder for a
    // leftover before the lock: then it is gone, and another name is made.
    if (::flock(folder, LOCK_EX) != 0) {
      const int error = errno;
      ::close(folder);
      return error;
    }
    if (!StillNamed(parent_->Descriptor(), leaf, folder)) {
      ::close(folder);
      continue;
    }
    descriptor_ = folder;
    leaf_ = leaf;
    path_ = parent_->FilePath(leaf);
    return 0;
  }
  return EEXIST;
}

QString TPrivateTemporaryFolder::FilePath(const QString& name) const {
  return path_.isEmpty() ? QString() : path_ + QLatin1Char('/') + name;
}

int TPrivateTemporaryFolder::Remove() {
  if (descriptor_ < 0) return 0;
  int error = RemoveEntries(descriptor_);
  if (error == 0 && StillNamed(parent_->Descriptor(), leaf_, descriptor_) &&
      ::unlinkat(parent_->Descriptor(), Encoded(leaf_).constData(), AT_REMOVEDIR) != 0)
    error = errno;
  // A folder that could not be removed whole goes with a later one's clean-up.
  ::close(descriptor_);
  descriptor_ = -1;
  return error;
}
