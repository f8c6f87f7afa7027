#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <chrono>
#include <functional>
#include <sys/types.h>
#include <vector>

class TFolder;

// Volumes (a USB stick, a disk's partition) known by what they are rather
// than by where the system shows them: a stick comes back at another mount
// point, under another device number, or through another driver, and its
// inode numbers are handed out afresh, but its file system's identity and a
// folder's path within it stay.

// A mounted file system, as the system's table of this process's mounts
// tells it.
struct TMount {
  dev_t Device = 0;
  QString Root;       // the folder of the file system the mount shows ("/": all of it)
  QString MountPoint; // where it shows it
  QString Type;       // "ext4", "vfat", "fuseblk", "fuse.fusefat"
  QString Source;     // the device or file it is mounted from, or the driver's word
  QString SuperOptions;
};

// The mounts of this process, in the order they were made.
std::vector<TMount> Mounts();
// The same read from the text of a mount table.
std::vector<TMount> MountsOf(const QByteArray& table);
// The mount of the table that shows `path` (a clean absolute path, no link
// on the way): of the mounts whose mount point holds it, the last made,
// which hides the others there (a mount over a folder above one hides it
// too); null when none does.
const TMount* MountHolding(const std::vector<TMount>& mounts, const QString& path);

// Whether the mount is a FUSE mount that the user `user` made himself (the
// table names him as its user_id) and no other user may reach (it does not
// allow others): every file on it was put there through his own mount, or
// on another computer, whatever owner its driver shows (fusefat shows every
// file as root's). A mount another user made is not his.
bool IsUsersOwnFuseMount(const TMount& mount, uid_t user);
// Whether the file system of `device` is shown by such a mount of this user
// (the effective user), as the table of this process's mounts tells.
bool IsOnUsersOwnFuseMount(dev_t device);

// The identity a volume's first bytes give it: an ext2/3/4 file system's
// UUID, the serial number of a FAT, FAT32, exFAT or NTFS volume; lower-case
// hexadecimal digits, as the system's own lists of volumes write them
// without their dashes. Empty when the bytes are no such volume's.
QByteArray VolumeIdFromStart(const QByteArray& start);
// The identity of the volume a mount shows: read from its device (or the
// image a FUSE driver of this user or of the system names), else from the
// system's list of volumes by UUID, else the file system's id (statfs; never
// of FUSE, which gives none); empty when none of them tells it. Another
// user's FUSE mount names what it likes, so it has none. The device and the
// file system are asked on a thread of their own and waited for a few
// seconds at most: a drive that does not answer (its driver waiting on a
// failing disk) has no identity, so a volume looked for is not taken to be
// there, and the caller goes on.
QByteArray VolumeIdOf(const TMount& mount);

// Where a folder lies: on which volume, of which kind, at which path within it.
struct TVolumePlace {
  QByteArray Volume; // VolumeIdOf; empty where none is known
  QString Type;      // the mount's type
  QString Within;    // the folder's path within the volume ("/vyrocie")
  bool operator==(const TVolumePlace&) const = default;
};

// The place of an open folder; false when no mount shows it. Its volume,
// which the caller uses anyway, is read without a bound, so that a slow
// answer notes no other identity than a later look finds.
bool VolumePlaceOf(const TFolder& folder, TVolumePlace& place);

// The paths at which the place is shown now: on every mount of the volume,
// or where its identity is not known, on every mount of its type whose
// identity is not known either; not where another mount hides it. None
// while the volume is not mounted. Asks no file system but the volume's
// ones (VolumeIdOf, with its bound), so another drive that does not answer
// keeps it from none of them.
QStringList PathsOf(const TVolumePlace& place);

// How long the drive of a place the user chose is waited for: a USB disk
// waking from standby answers within 5-10 s, a slow stick within a few.
inline constexpr std::chrono::seconds kDriveWakeWait{30};

// Shows that the program waits for the drive of `folder`, with a way to
// stop waiting, until `over` is true (the drive answered, or the wait is
// over); true when the user stopped waiting.
using TDriveWaitShown = std::function<bool(const QString& folder, const std::function<bool()>& over)>;
// How DriveAnswers shows its wait (the program's windows install it); none
// by default. Returns the one installed before.
TDriveWaitShown SetDriveWaitShown(TDriveWaitShown shown);
// How DriveAnswers tells a refusal (the program's windows install it, as
// SetDriveWaitShown); none by default. Returns the one installed before.
using TDriveRefusalTold = std::function<void(const QString& text)>;
TDriveRefusalTold SetDriveRefusalTold(TDriveRefusalTold told);

// Shows, on the thread of the program's windows, that the program waits
// for the drive of `folder` until `over` is true, as DriveAnswers shows its
// wait (SetDriveWaitShown); `stopped` tells whether the user stopped
// waiting. False where it shows nothing: on another thread, or where the
// program shows no waits; the caller then waits without a word.
bool ShowDriveWait(const QString& folder, const std::function<bool()>& over, bool& stopped);

// Whether the drive that holds `path` (a file or folder, or one still to be
// made in the nearest folder that is there) answers: its file system asked
// on a thread of its own, as VolumeIdOf asks, and waited for kDriveWakeWait
// at most, the wait shown (SetDriveWaitShown) on the thread of the
// program's windows once it takes longer than a moment; false too when the
// user stopped waiting. A program that touched a drive that does not answer
// (a stick whose driver waits on a failing disk) on its window's thread
// would wait with it for good. A drive asked earlier that has not answered
// since, of the path or of a folder above it, is waited for only until that
// question's time is up. Where it does not answer and `refused` is given
// ("Súbor … sa teraz nedá otvoriť"), that is told on the window's thread
// with why (SetDriveRefusalTold).
bool DriveAnswers(const QString& path, const QString& refused = {});
// Whether the drives that hold each of `paths` answer within a moment, as
// a drive that is awake does, asked together as DriveAnswers asks; shows
// nothing. For a step that must not wait at all (a key typed).
bool DrivesAnswerAtOnce(const QStringList& paths);
// Why a step on a place whose drive did not answer (DriveAnswers) was not
// done, in Slovak, for messages ("jednotka, na ktorej je, neodpovedá; ...").
QString DriveSilenceReason();

// Whether the folder `path` (no link on the way) is shown by a mount of the
// place's volume (as PathsOf finds them), as the mount table tells: only
// then is a path noted for the volume opened, since a drive mounted there
// since may not answer.
bool IsOnVolume(const QString& path, const TVolumePlace& place);

// The mount points that show the volume of the place (as PathsOf finds
// them), each once.
QStringList MountPointsOf(const TVolumePlace& place);

// Visits each folder below `top` (itself first) on its file system, no link
// followed and no other mount entered (nor its folder opened, as the mount
// table shows it), with its path and the names it holds,
// until `visit` answers true (found) or `budget` entries were read. Returns
// true when it was found or every folder was visited, false when the budget
// ran out first.
bool SearchFolders(const QString& top, int& budget,
                   const std::function<bool(const QString& path, const QStringList& names)>& visit);

// Puts on the disk what waits for the block device that a FUSE driver of
// this user or of the system shows the folder from: a driver that keeps no
// sync of a folder of its own writes its changes to the device, where they
// wait in the system's cache until it writes them (a stick pulled out
// meanwhile loses them). 0 where the folder is no such mount's or its
// device may not be opened; else the error of the flush.
int FlushDeviceOfFuseFolder(const TFolder& folder);
