#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

// A file of a table made anew (a packed table, an index) is written beside
// it under a hidden name of its own, put on the disk, and takes the file's
// name by one rename, its folder put on the disk after it: a kill or a full
// disk leaves the earlier file or the new one, each whole, never a file cut
// short. A pack changes the table and its indexes, which no one rename can
// do together; its note (below) says what the next open completes.
namespace XbReplace {

// The hidden name beside `fileName` under which its new version is made.
QString AsideName(const QString& fileName);

// Why a file could not be written, in Slovak ("na disku nie je voľné miesto").
QString ErrorReason(int error);

// Removes a file this user's earlier run left under the aside name `aside`
// (none: nothing to do). Returns 0 or the system's error number; a file
// there that is not this user's own regular file is refused (EEXIST).
int RemoveLeftover(const QString& aside);

// Gives `aside` the name `fileName` (replacing the file there) and puts the
// folder on the disk. Returns 0 or the system's error number.
int PutInPlace(const QString& aside, const QString& fileName);

// A new version of a file written from its start under the aside name, each
// write checked, its SHA-256 taken as it goes. The destructor removes the
// aside file unless it took the file's name.
class TAsideFile {
public:
  explicit TAsideFile(const QString& fileName);
  ~TAsideFile();
  TAsideFile(const TAsideFile&) = delete;
  TAsideFile& operator=(const TAsideFile&) = delete;

  // Makes the aside file, its permissions those of the file it replaces (or
  // those of every new file of the program when there is none yet). Returns
  // 0 or the system's error number.
  int Create();
  // Appends the bytes; the first failure is kept (Error()) and later writes do nothing.
  void Write(const char* bytes, qint64 length);
  // Writes the bytes over those at `offset` (a header whose count is known at the end).
  void Overwrite(qint64 offset, const char* bytes, qint64 length);
  // Puts what was written on the disk. Returns 0 or the first error met.
  int Finish();
  // Gives the aside file the file's name (PutInPlace). Returns 0 or the
  // system's error number; Committed() tells whether the rename stood even
  // so (only putting the folder on the disk failed).
  int Commit();
  bool Committed() const { return committed_; }
  // The aside file took the file's name by another's rename (TPagedFile::TakeNewVersion).
  void MarkCommitted() { committed_ = true; }
  // The open descriptor, which stays this object's.
  int Descriptor() const { return descriptor_; }
  // Hands the open descriptor over to the caller (it stays open past this object).
  int ReleaseDescriptor();

  int Error() const { return error_; }
  qint64 Size() const { return size_; }
  // The SHA-256 of what was written (read back after an overwrite); empty after an error.
  QByteArray Digest() const;
  const QString& Path() const { return aside_; }

private:
  QString fileName_, aside_;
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
// size and SHA-256: while it is still there under its aside name, the table
// was not replaced) and the index files whose keys count the records as they
// were numbered before (their names relative to the table's folder).
struct TPackNote {
  qint64 TableSize = 0;
  QByteArray TableDigest;
  QStringList IndexFiles;
};

QString PackNoteName(const QString& tableFile);
// Writes the note beside the table (none may be there) and puts it and its
// folder on the disk. Returns 0 or the system's error number.
int WritePackNote(const QString& tableFile, const TPackNote& note);
// The note beside the table: none when there is no note; `torn` is set for
// a note cut short (the pack ended while writing it, before anything else changed).
std::optional<TPackNote> ReadPackNote(const QString& tableFile, bool* torn);
// Removes the note and puts its folder on the disk. Returns 0 or the system's error number.
int RemovePackNote(const QString& tableFile);

// Whether the file holds exactly `size` bytes of that SHA-256.
bool FileIs(const QString& path, qint64 size, const QByteArray& digest);

} // namespace XbReplace
