#pragma once
#include "platform/base/FolderAccess.h"
#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <QtCore/QString>
#include <functional>
#include <memory>

class QFile;
class TDriveLane;

// The one writer of every file the program keeps. A file is written aside,
// each write checked, put on the disk, and only then renamed over its name,
// and the rename put on the disk with its folder, so that a full disk, a
// refused write or a crash at any byte leaves either the earlier file whole
// or the new one whole, never a mix and never an empty file reported as
// written. A symbolic link is written through: the file it leads to is
// replaced, the link stays; in a folder others may write, only a link of
// the user or of the folder's owner is followed (platform/base/FolderAccess).

// Ends the name of every file written aside.
extern const QString DurableAsideSuffix;

// How long the program waits for a lock another program holds on a name it
// writes, before it gives up and says who holds it.
constexpr int kLockWaitMilliseconds = 5000;
// Heard each time such a lock makes the writer wait for its holder (a given
// aside name, a TFileLock): the tests count the waits instead of timing them.
extern std::function<void()> LockWaitHeard;

// The permissions of a file written to replace another.
enum class TFileMode {
  Private,    // its owner's only (0600): the settings with the password, backups, the crash log
  AsReplaced, // those of the file it replaces, else those of every new file of the program (0666 less the umask)
  Executable, // as AsReplaced, and its owner may run it (a desktop entry)
};

// The file a write to `path` lands in: `path` itself, or the file its
// symbolic links lead to (also one that does not exist yet); `path` as it
// stands when the links may not be followed.
QString DurableTargetOf(const QString& path);

// Why a file could not be written or removed, in Slovak, for messages
// ("na disku nie je voľné miesto").
QString FileErrorReason(int systemError);

// "Súbor <fileName> sa nedá zapísať: <reason>."; for a folder that went
// away FolderGoneMessage after the first sentence, and for a file that
// stands but whose folder's sync failed (UnconfirmedWrite) "Súbor
// <fileName> je uložený, ale systém nepotvrdil jeho zápis na disk".
QString FileWriteFailure(const QString& fileName, int systemError);
// "Priečinok <folder> už nie je dostupný (médium bolo odpojené?)."
QString FolderGoneMessage(const QString& folder);

// Renames `from` in the folder `fromAt` to `to` in `toAt` in one step,
// refused (EEXIST) when `to` is taken. Returns 0 or the system's error
// number; on failure both names stand as they stood. A file system that
// can neither refuse to replace in one step nor make a second name (FAT
// through FUSE) renames when `to` is not there.
int RenameWithoutReplacing(int fromAt, const char* from, int toAt, const char* to);

// Whether a file of `name` in the folder may be replaced by this user: none
// is there, or one this user may write. Returns 0 or the error (EISDIR for
// a folder of the name).
int MayReplace(const TFolder& folder, const QString& name);

// A file written piece by piece (a template, an export's file) that takes
// its name only when Commit finds every byte on the disk. Reads are not
// offered; seeking is (a zip's headers are written over).
//
// Everything it asks of the file's folder and the file is done on a lane of
// its own (TDriveLane), the writes gathered into pieces and handed over as
// the caller goes on: a drive that answers its questions but holds a write
// (a worn stick) keeps the caller's thread free, and the program's window
// shows the wait, naming the folder, with Storno. The user who stops waiting
// gets the write refused (kDriveSilentError): the earlier file stays as it
// was, and the aside file goes once the drive answers (or, the program ended
// meanwhile, with the next write into its folder).
class TDurableFile : public QIODevice {
public:
  // `name` is the file as chosen (messages name it); it is written at
  // DurableTargetOf(name), aside under a hidden name of its own made for
  // this writer alone, or under `aside` when given (a name in the target's
  // folder that another writer of the same file waits for).
  explicit TDurableFile(const QString& name, TFileMode mode = TFileMode::AsReplaced, const QString& aside = QString());
  // An export's file `leaf` of the folder another thread opened (the writer
  // opens it again for itself), written aside under `asideLeaf`, which this
  // writer makes and which must not be there yet.
  TDurableFile(const QString& name, const TFolderIdentity& folder, const QString& leaf, const QString& asideLeaf);
  // Drops the aside file unless it took its name.
  ~TDurableFile() override;
  TDurableFile(const TDurableFile&) = delete;
  TDurableFile& operator=(const TDurableFile&) = delete;

  // Opens the aside file empty for writing, its owner's only. A target that
  // this user may not write (another user's file, a read-only one) or may
  // not reach (another user's link in a shared folder) is refused. Leftover
  // aside files of this user's earlier writers in the folder that were cut
  // short go first. False with Error() set when it cannot; nothing is then
  // left.
  bool Open();
  // Puts what was written on the disk and closes the aside file. Returns 0
  // or the system's error number of the first step that failed, a write's
  // included (Error()).
  int Finish();
  // Puts what was written on the disk (unless Finish did), then the aside
  // file takes the mode (where the file system keeps modes) and the name of
  // the target and the folder is put on the disk; the aside file stays
  // locked until it has the name. Returns 0 or the system's error number;
  // the earlier file then stays as it was and the aside file is gone. A
  // file that has its name but whose folder could not be put on the disk
  // answers UnconfirmedWrite (FileWriteFailure says it is saved). Another
  // user's file that took the name meanwhile and that this user may not
  // write is refused, as Open refuses it.
  int Commit();
  // Closes and removes the aside file.
  void Discard();
  // Leaves the aside file to the caller, which renames or removes it itself
  // (the files of an export take their names together): neither Discard nor
  // the destructor removes it.
  void KeepAsideFile();

  // Whether the user stopped waiting for the file's drive; still valid
  // after the file goes. Never, before Open.
  std::function<bool()> StopSignal() const;
  // What waits, on another thread, until the file is gone and its writer
  // has done all it had to (its aside file removed, where it was to be).
  std::function<void()> EndWaiter() const;

  // The first system error met, 0 while none.
  int Error() const { return error_; }
  const QString& Name() const { return name_; }
  const QString& Target() const { return target_; }
  QString AsidePath() const;

  bool isSequential() const override { return false; }
  qint64 size() const override { return size_; }

protected:
  qint64 readData(char* data, qint64 size) override;
  qint64 writeData(const char* data, qint64 size) override;

private:
  enum class TAside { Unique, Named, Exclusive };
  struct TOnDrive;
  bool Failed(int systemError);
  // Hands what was gathered to the lane.
  void HandOver();
  // Runs `work` on the lane and waits for it; false with Error() set when
  // the user stopped waiting or the lane met an error.
  bool OnDrive(std::function<void(TOnDrive&)> work);
  // The lane's first error, where one came since.
  bool LaneFailed();

  QString name_, target_, folderPath_, asidePath_;
  TAside aside_;
  std::shared_ptr<TOnDrive> drive_;
  std::unique_ptr<TDriveLane> lane_;
  QByteArray piece_; // written, not yet handed over
  qint64 pieceAt_ = 0;
  qint64 size_ = 0;
  int error_ = 0;
  bool opened_ = false;    // the lane was asked to make the aside file (and is to drop it)
  bool asideKept_ = false; // KeepAsideFile
  bool committed_ = false;
};

// The name a device writing a file goes by in messages: a TDurableFile's
// chosen name (not its aside file's), else the file's own name.
QString DurableNameOf(const QIODevice& device);
// Why a write to the device failed: a TDurableFile's system error number,
// else EIO.
int DurableErrorOf(const QIODevice& device);

// Replaces the file `path` with `content` through a TDurableFile. Returns 0,
// or the system's error number of the step that failed (the earlier file
// then stays as it was and nothing is left beside it), or UnconfirmedWrite
// when only putting the folder on the disk failed.
int WriteFileDurably(const QString& path, const QByteArray& content, TFileMode mode = TFileMode::Private);

// Gives the file `from` the name `to` in the same folder, unless a file of
// that name is there (EEXIST), and puts the rename on the disk. Returns 0,
// the system's error number, or UnconfirmedWrite when the rename stands but
// could not be put on the disk.
int MoveFileDurably(const QString& from, const QString& to);

// A file that is only ever added to (the crash log, an export's journal).
// Each addition reaches the disk whole or is taken back: a full disk leaves
// the file as it was before it, byte for byte. A log grows by its entries;
// writing it anew for each would need room for a second copy of it.
class TAppendFile {
public:
  explicit TAppendFile(const QString& path) : path_(path) {}
  ~TAppendFile() { Close(); }
  TAppendFile(const TAppendFile&) = delete;
  TAppendFile& operator=(const TAppendFile&) = delete;

  // Opens the file for adding at its end, through its links (as
  // DurableTargetOf follows them), creating it with `mode`; a file that is
  // not a regular one is refused, and with TFileMode::Private another
  // user's file too, and the user's own is made private. With `createNew` a
  // file already there is refused (EEXIST) and a link is not followed.
  // Returns 0 or the system's error number.
  int Open(TFileMode mode, bool createNew = false);
  // Adds the bytes and puts them on the disk; when that fails, cuts the file
  // back to where it ended. Returns 0 or the system's error number.
  int Append(const QByteArray& bytes);
  void Close();
  bool IsOpen() const { return descriptor_ >= 0; }
  // The open file's descriptor (for a lock on it), -1 when closed.
  int Handle() const { return descriptor_; }
  qint64 Size() const;
  const QString& Path() const { return path_; }

private:
  QString path_;
  int descriptor_ = -1;
};

// An exclusive lock held through the lock file `path`, which the holder
// removes when it lets go. Processes of every machine that sees the lock
// file's locks wait for each other, for `waitMilliseconds` at most. The
// lock file is readable by all, so that another user's run can take a lock
// its killed run left; one that cannot be used (another user's that cannot
// be read, a FIFO, a link) is removed where this user may remove it and no
// one holds it, else refused.
class TFileLock {
public:
  // Waits for the lock; `onWait` hears once that another holder makes it wait.
  explicit TFileLock(const QString& path, const std::function<void()>& onWait = {},
                     int waitMilliseconds = kLockWaitMilliseconds);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  // 0 while held, else the system's error number of the lock file,
  // kNameHeldError when another holder kept it past the wait, or
  // kLockFileError when the lock file cannot be used.
  int Error() const { return error_; }
  // Who holds it, or whose the unusable lock file is, as the system tells.
  const QString& Holder() const { return holder_; }
  // Why `fileName`, which the lock guards, cannot be written now: who holds
  // the lock, or the lock file that cannot be used; in Slovak.
  QString Failure(const QString& fileName) const;

private:
  bool Take(const std::function<void()>& onWait, int waitMilliseconds);
  // Removes a lock file nobody holds that cannot be used; false when it must stay.
  bool RemoveUnusable(const struct stat& entry);

  QString path_, leaf_, holder_;
  std::shared_ptr<TFolder> folder_;
  int descriptor_ = -1;
  int error_ = 0;
};

// Opens `file` (its name set) for reading and writing as a scratch file:
// the program's own, read back and removed by it, never kept, so nothing of
// it needs to survive a crash. Its owner's only; a leftover of the name of
// this user's is emptied, a link, a FIFO or another user's file of the name
// refused. Returns 0 or the system's error number.
int OpenScratchFile(QFile& file);

// Removes the file `path` (a link of the name itself, not where it leads),
// with this user's aside files cut short beside it, and puts the removal on
// the disk. Returns 0, also when there was no such file in its folder, the
// system's error number (ENOENT for a folder that is not there), or
// UnconfirmedWrite when the removal stands but could not be put on the disk.
int RemoveFileDurably(const QString& path);

// Puts the names of the folder holding `path` on the disk (after a rename or
// a removal there). Returns 0 or the system's error number.
int SyncFolderOf(const QString& path);

// Gives the file `file` of the folder, written to replace `replaced` there,
// the permission bits of `replaced` (a file its owner made private stays
// so), or for a new file what the system gives every new file of the
// program (0666 less the umask); a file system that keeps no modes is let
// be. Returns 0 or the system's error number.
int TakeOutputFileMode(const TFolder& folder, const QString& file, const QString& replaced);

// Whether a rename replaces a file of the new name, or keeps it and is refused.
enum class TRenameMode { Replace, KeepExisting };

// How a rename went: the system's error number of the rename (0 once the
// file has the new name), and of putting the names of both folders on the
// disk after it (the file then has the new name, which a crash may undo).
struct TRenameResult {
  int Error = 0;
  int SyncError = 0;
};

// Gives the file `from` the name `to` in one step (a file the program did
// not write through TDurableFile, as the database the server restored), and
// puts the folders' names on the disk. With KeepExisting a file of the name
// `to` stays and the rename is refused (EEXIST).
TRenameResult RenameFileDurably(const QString& from, const QString& to, TRenameMode mode);

// Gives the file `from` of the folder the name `to` in it in one step,
// replacing a file of that name, through the folder as it was opened (no
// link on its path followed again), and puts the folder's names on the disk.
TRenameResult RenameInFolderDurably(const TFolder& folder, const QString& from, const QString& to);
