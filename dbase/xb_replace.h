#pragma once
#include "platform/base/FolderAccess.h"
#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

// A file of a table made anew (a packed table, an index) is made beside it
// under a hidden name (the durable writer's HiddenNameFor), in the folder
// its links lead to, its owner's only until it takes the file's name: put
// on the disk, given the permissions of the file it replaces
// (TakeOutputFileMode), renamed over it within the folder it was made in,
// as that folder was opened, and the folder put on the disk
// (RenameInFolderDurably). A kill or a full disk leaves the earlier file or the
// new one, each whole, never a file cut short. It is no TDurableFile, which
// is written in order only: an index is built by reading its own pages
// back, and a packed table stays open as the table once it has the name.
// Its hidden name is fixed, so that the next open finds what a killed run
// left. A pack changes the table and its indexes, which no one rename can
// do together; its note (below) says what the next open completes.
namespace XbReplace {

// Removes a file this user's earlier run left under the hidden name of
// `fileName`'s new version (none: nothing to do). Returns 0 or the error;
// a file there that is not this user's own regular file is refused
// (kForeignFileError, kNotRegularFileError).
int RemoveLeftover(const QString& fileName);

// Whether the hidden new version of `fileName` holds exactly `size` bytes of that SHA-256.
bool AsideFileIs(const QString& fileName, qint64 size, const QByteArray& digest);

// A new version of a file written from its start under the hidden name,
// each write checked, its SHA-256 taken as it goes. The destructor removes
// the aside file unless it took the file's name.
class TAsideFile {
public:
  explicit TAsideFile(const QString& fileName);
  ~TAsideFile();
  TAsideFile(const TAsideFile&) = delete;
  TAsideFile& operator=(const TAsideFile&) = delete;

  // Makes the aside file, its owner's only, after what an earlier run left
  // there (RemoveLeftover). Returns 0 or the error.
  int Create();
  // Appends the bytes; the first failure is kept (Error()) and later writes do nothing.
  void Write(const char* bytes, qint64 length);
  // Writes the bytes over those at `offset` (a header whose count is known at the end).
  void Overwrite(qint64 offset, const char* bytes, qint64 length);
  // Puts what was written on the disk. Returns 0 or the first error met.
  int Finish();
  // Gives the aside file the permissions of the file it replaces, then its
  // name in the folder it was made in, and puts the folder on the disk. Returns 0, the error (the file
  // then stays as it was), or UnconfirmedWrite when the rename stands but
  // the folder could not be put on the disk (StandsDone tells it done).
  int Commit();
  // The open descriptor, which stays this object's.
  int Descriptor() const { return descriptor_; }
  // Hands the open descriptor over to the caller (it stays open past this object).
  int ReleaseDescriptor();

  int Error() const { return error_; }
  qint64 Size() const { return size_; }
  // The SHA-256 of what was written (read back after an overwrite); empty after an error.
  QByteArray Digest() const;
  // The aside file's path, once made.
  const QString& Path() const { return aside_; }

private:
  QString fileName_, leaf_, asideLeaf_, aside_;
  TFolder folder_;
  int descriptor_ = -1;
  int error_ = 0;
  qint64 size_ = 0;
  bool created_ = false; // the aside file is this object's
  bool committed_ = false;
  bool overwritten_ = false;
  QCryptographicHash hash_{QCryptographicHash::Sha256};
};

// The note of a pack under way, written once the packed table stands whole
// beside the table and removed when the pack is done: the packed table (its
// size and SHA-256: while it is still there under its hidden name, the
// table was not replaced) and the index files whose keys count the records
// as they were numbered before (their names relative to the table's folder).
struct TPackNote {
  qint64 TableSize = 0;
  QByteArray TableDigest;
  QStringList IndexFiles;
};

// Writes the note beside the table through the durable writer, its owner's
// only. Returns 0 or the error; a note whose folder could not be put on the
// disk is removed again and the error returned, since the table's rename
// could outlast it.
int WritePackNote(const QString& tableFile, const TPackNote& note);
// The note beside the table: none when there is no note (nor a regular
// file of its name); `torn` is set for a note that does not read whole (no
// pack leaves one so: it is taken for a pack that changed nothing).
std::optional<TPackNote> ReadPackNote(const QString& tableFile, bool* torn);
// Removes the note and puts its folder on the disk (RemoveFileDurably).
int RemovePackNote(const QString& tableFile);

} // namespace XbReplace
