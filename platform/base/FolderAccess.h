#pragma once
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <sys/stat.h>
#include <sys/types.h>

// Reaching into folders that other users may write (a committee's shared
// folder, /tmp, an office share). A link there is followed only where the
// kernel's guard for sticky folders would follow it, also in a folder
// without the sticky bit; what the program creates, renames and removes
// there is named within the very folder it opened, whatever links are
// planted meanwhile; and what it finds there is never taken as its own.

// Reasons of a refusal beyond the system's error numbers (FileErrorReason
// words them).
enum : int {
  kForeignLinkError = 0x10000, // another user's link in a folder others may write
  kNotRegularFileError,        // a FIFO, device or socket where a file belongs
  kForeignFileError,           // another user's file where the program's own belongs
  kNameHeldError,              // another program holds the name's lock
  kLockFileError,              // the name's lock file cannot be used
  kNoHomeError,                // neither the user's home nor a state folder is known
  kDriveSilentError,           // the drive of the place did not answer, or the user stopped waiting (DriveAnswers)
  kUnconfirmedError = 0x20000, // plus the system's error: done, but the disk did not confirm it (UnconfirmedWrite)
};

// A file written and given its name, whose folder the system could not put
// on the disk (`syncError`): it stands, but a crash may undo it.
int UnconfirmedWrite(int syncError);
// Whether the error is one UnconfirmedWrite made, and the system's error in it.
bool IsUnconfirmedWrite(int error);
// Whether a write, rename or removal that answered `error` stands done.
inline bool StandsDone(int error) { return error == 0 || IsUnconfirmedWrite(error); }
int SyncErrorOf(int unconfirmedError);

// A folder that went away while the program used it: a stick pulled out, a
// file system whose driver ended (ENOTCONN, or ECONNABORTED while it ends),
// a network folder gone.
bool IsFolderGone(int systemError);
// The error a step on the file `path` answered, as the program tells it: an
// input/output error where the file's folder cannot be reached any more, or
// its drive has left the system, is the folder gone (ENODEV).
int ErrorAt(const QString& path, int systemError);

// The names of the entries of the folder open as `folder`, read through a
// handle of their own; none when it cannot be read.
QStringList EntryNamesIn(int folder);

// A folder as another thread, with a table of descriptors of its own, opens
// it again (TFolder::OpenAgain): its path, its links resolved, and what it is.
struct TFolderIdentity {
  QString Path;
  dev_t Device = 0;
  ino_t Inode = 0;
  // The path of `name` in it, as TFolder::FilePath gives it.
  QString FilePath(const QString& name) const;
};

// A folder opened once, so that every name the program takes in it stays in
// that folder.
class TFolder {
public:
  TFolder() = default;
  ~TFolder();
  TFolder(const TFolder&) = delete;
  TFolder& operator=(const TFolder&) = delete;

  // Opens the folder `path`, a link on the way followed only where no one
  // else could have put it: in a folder others may write (writable by all,
  // or by a group that is not the user's own, or another user's), only a
  // link of this user. Returns 0 or the error (kForeignLinkError for
  // another's link).
  int Open(const QString& path);
  // Opens the folder `path` following no link at all (a path the program
  // recorded as it found it). Returns 0 or the error.
  int OpenExact(const QString& path);
  // Opens the folder another TFolder opened, at its path, only while it is
  // still that folder (not renamed or replaced since). Returns 0 or the
  // error (ENOENT for another folder at its path).
  int OpenAgain(const TFolderIdentity& folder);
  // What OpenAgain takes.
  TFolderIdentity Identity() const { return {path_, status_.st_dev, status_.st_ino}; }

  bool IsOpen() const { return descriptor_ >= 0; }
  // A descriptor for the *at calls (not for reading).
  int Descriptor() const { return descriptor_; }
  // The folder's path, its links resolved.
  const QString& Path() const { return path_; }
  QString FilePath(const QString& name) const;
  // This user may not rename or remove a file of another user in it.
  bool RefusesForeignRenames() const;
  // The folder as it was opened (its device and inode).
  const struct stat& Status() const { return status_; }

  // The entry `name` as it stands (a link is not followed); false when there
  // is none.
  bool Stat(const QString& name, struct stat& status) const;
  // The names of its entries; none when it cannot be read.
  QStringList EntryNames() const;
  // The longest name its file system takes, in bytes.
  int NameMax() const;
  // Puts its names on the disk. A file system that cannot sync a folder
  // counts as done. Returns 0 or the system's error number.
  int Sync() const;

  // Opens the entry `name` of this folder without following a link or
  // waiting for a FIFO's other end; `flags` as for open(2). Returns the
  // descriptor, or -1 with errno set (kNotRegularFileError for anything but
  // a regular file).
  int OpenFile(const QString& name, int flags, mode_t mode = 0600) const;

  // Resolves `path` for writing a file: opens the folder that is to hold it
  // and gives the file's name in it, every link followed only where Open
  // follows one. Returns 0 or the error.
  int ResolveFile(const QString& path, QString& name);

private:
  int Walk(const QString& path, bool followLinks, bool toFile, QString* name);
  void Close();

  int descriptor_ = -1;
  QString path_;
  struct stat status_ {};
};

// An unpredictable text of `hexDigits` hexadecimal digits from the
// system's random source, for names no one can make before the program.
QString RandomNameTag(int hexDigits = 16);

// A name hidden in a folder whose longest name is `nameMax` bytes, for a
// file that is to become `name` (or to serve it): "." + name + suffix, or,
// where that is too long, "." + the name's beginning + "~" + a digest of the
// whole name + suffix, so that a valid name never fails for its helpers'
// names, and one name gives the same hidden name every time.
QString HiddenNameFor(const QString& name, const QString& suffix, int nameMax);

// The folder `path` made the user's alone: the folders of the path that are
// missing are made his only (0700), and the folder itself, made private
// where it is open to others, as PrivateStateFolder makes its own. Returns 0
// or the error (kForeignFileError for another user's folder).
int PrivateFolder(const QString& path);

// The user's private folder of the program's state, made 0700 where missing
// ($XDG_STATE_HOME/Vimek, else ~/.local/state/Vimek, the home as HOME or
// the user's account names it), with its subfolder `sub` when given. The
// user's own link in a folder no one else writes is followed; another
// user's folder or link is refused, and a folder open to others is made
// private. Returns 0 or the error (kNoHomeError when no home is known);
// `path` names the folder meant, or is empty when no home is known.
int PrivateStateFolder(QString& path, const QString& sub = QString());
// The path of that folder where the state's folder is `stateHome` (as
// $XDG_STATE_HOME names it), neither made nor looked at.
QString PrivateStateFolderIn(const QString& stateHome);

// Whether the file or folder `status` is the user's own (the effective
// user's): his by its owner, or on a FUSE mount he made himself and no
// other user reaches (IsUsersOwnFuseMount, Volumes.h), whose driver shows
// the owner it likes (fusefat: root). Every check of whose a file or folder
// is (to remove, replace, take over or follow it) asks this.
bool IsUsersOwn(const struct stat& status);

// The user `uid`'s name as the system tells it, else "s číslom <uid>".
QString UserNameOf(uid_t uid);
// Whether a process holds a lock on the file, as the system tells it; the
// holding process's user in `holder` where the system names it.
bool IsLockHeld(const struct stat& file, QString* holder = nullptr);
// The process that holds a lock on the file as the system tells it (its id
// as this process sees it; -1 for a lock of an open file rather than of a
// process); 0 when none holds one.
qint64 LockHolderProcess(const struct stat& file);
// Who holds a lock on the open file (the holding process's user); empty
// when the system does not tell.
QString LockHolderOf(int descriptor);
// The processes that hold a lock of the whole file taken with flock (as
// the database engine locks a database file it opens), as the system
// names them.
QList<qint64> WholeFileLockHolders(const struct stat& file);
// The user of the process, as /proc tells it; empty when it does not.
QString UserOfProcess(qint64 processId);

// A refusal of a file's mode alone by a file system that keeps no modes
// (FAT, some FUSE mounts): not a failed write.
bool IsModeRefusal(int systemError);
