#include "platform/base/Volumes.h"
#include "core/ProgramThread.h"
#include "platform/base/FolderAccess.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtCore/QtEndian>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The first bytes of a volume that hold what names it: the boot sector of
// FAT, exFAT and NTFS, the superblock of ext2/3/4 at 1024.
constexpr qsizetype kVolumeStart = 4096;
// Folders are searched no deeper than this below the top.
constexpr int kDeepestSearch = 24;
// How long a device or a file system is waited for while a volume is looked
// for: one whose driver waits on a failing disk, or is stopped, must not
// keep the program waiting.
constexpr auto kAnswerWait = std::chrono::seconds(3);
// How long an export's drive answers at once, as most do: only a longer
// wait is shown.
constexpr auto kUnshownWait = std::chrono::milliseconds(500);

// A question to a drive, asked on a program thread of its own.
struct TAsked {
  std::condition_variable Answered;
  std::chrono::steady_clock::time_point Asked;
  std::chrono::steady_clock::time_point Until; // its answer is waited for no longer
  bool Done = false;
  QByteArray Answer;
  std::optional<TProgramThread> Thread;
};

// The questions whose answer has not come yet, by what they ask, and those
// answered whose thread is still to be joined, under one lock. Never freed:
// a thread whose drive answers as the program ends still takes its
// question off.
struct TPending {
  std::mutex Lock;
  std::vector<std::pair<QByteArray, std::shared_ptr<TAsked>>> Questions;
  std::vector<std::shared_ptr<TAsked>> Answered;
};

TPending& Pending() {
  static auto* pending = new TPending;
  return *pending;
}

// Joins the threads of questions answered: each has given its answer and
// ends at once. Called without the lock.
void JoinAnswered(std::vector<std::shared_ptr<TAsked>>& answered) {
  for (const std::shared_ptr<TAsked>& asked : answered)
    asked->Thread.reset(); // its work, which holds the question, goes with it
  answered.clear();
}

// The question `ask` (about `key`), asked on a thread of its own, its answer
// waited for `wait` at most from its asking (AnswerOf); null when no thread
// could ask it. A question still waiting for its drive is not asked again:
// the one asked is given, as is one still waiting whose key `covers` (its
// answer stands for this one's). `ask` may touch nothing of the program's:
// its thread may end after the program's statics.
std::shared_ptr<TAsked> Ask(const QByteArray& key, std::function<QByteArray()> ask,
                            std::chrono::steady_clock::duration wait = kAnswerWait,
                            const std::function<bool(const QByteArray& waiting)>& covers = {}) {
  TPending& pending = Pending();
  std::vector<std::shared_ptr<TAsked>> answered;
  const auto join = qScopeGuard([&answered] { JoinAnswered(answered); });
  const std::lock_guard lock(pending.Lock);
  answered.swap(pending.Answered);
  const auto waiting = std::find_if(pending.Questions.begin(), pending.Questions.end(), [&](const auto& question) {
    return question.first == key || (covers && covers(question.first));
  });
  if (waiting != pending.Questions.end()) return waiting->second;
  auto asked = std::make_shared<TAsked>();
  asked->Asked = std::chrono::steady_clock::now();
  asked->Until = asked->Asked + wait;
  try {
    asked->Thread.emplace("vimek-volume", [asked, ask = std::move(ask)] {
      // A table of descriptors of its own, copying only the standard three:
      // a thread a driver holds keeps none of the program's (the
      // single-instance guard, the database), whatever the process's end.
      ::close_range(3, ~0U, CLOSE_RANGE_UNSHARE);
      const QByteArray got = ask();
      TPending& pending = Pending();
      const std::lock_guard done(pending.Lock);
      asked->Answer = got;
      asked->Done = true;
      std::erase_if(pending.Questions, [&](const auto& question) { return question.second == asked; });
      pending.Answered.push_back(asked);
      asked->Answered.notify_all();
    });
  } catch (const std::system_error&) {
    return nullptr;
  }
  pending.Questions.emplace_back(key, asked);
  return asked;
}

// The answer to a question Ask gave, once it comes and until the question's
// time (or `until`, where earlier) is up; false when none came by then (at
// once for a question asked earlier whose drive still does not answer).
bool AnswerOf(const std::shared_ptr<TAsked>& asked, QByteArray& answer,
              std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max()) {
  if (!asked) return false;
  TPending& pending = Pending();
  std::unique_lock lock(pending.Lock);
  if (!asked->Answered.wait_until(lock, std::min(until, asked->Until), [&] { return asked->Done; })) return false;
  answer = asked->Answer;
  return true;
}

// Whether the question has its answer or its time is up, asked without a wait.
bool Settled(const std::shared_ptr<TAsked>& asked) {
  const std::lock_guard lock(Pending().Lock);
  return !asked || asked->Done || std::chrono::steady_clock::now() >= asked->Until;
}

// How the program shows that it waits for a drive (SetDriveWaitShown).
TDriveWaitShown& DriveWaitShown() {
  static TDriveWaitShown shown;
  return shown;
}

// How the program tells that a drive did not answer (SetDriveRefusalTold).
TDriveRefusalTold& DriveRefusalTold() {
  static TDriveRefusalTold told;
  return told;
}

// A moment after the question was asked (kUnshownWait), when a drive that is
// awake has answered: a question asked earlier that still waits is waited
// for no longer.
std::chrono::steady_clock::time_point MomentAfterAsking(const std::shared_ptr<TAsked>& asked) {
  return asked ? asked->Asked + kUnshownWait : std::chrono::steady_clock::time_point();
}

// The table writes a blank, a tab, a line end and a backslash of a path as
// a backslash and three octal digits.
QString Unescaped(const QByteArray& field) {
  QByteArray plain;
  for (qsizetype i = 0; i < field.size(); ++i) {
    const auto octal = [&](qsizetype at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
    if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      plain += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      plain += field[i];
    }
  }
  return QFile::decodeName(plain);
}

QByteArray Hex(quint64 value, int digits) { return QByteArray::number(value, 16).rightJustified(digits, '0'); }

// `path` below `top`, both clean absolute paths: the rest after it ("" for
// top itself, "/a/b" below it); false when it is not below.
bool Below(const QString& path, const QString& top, QString& rest) {
  if (top == QLatin1String("/")) {
    rest = path == top ? QString() : path;
    return path.startsWith(QLatin1Char('/'));
  }
  if (path == top) {
    rest.clear();
    return true;
  }
  if (!path.startsWith(top) || path.at(top.size()) != QLatin1Char('/')) return false;
  rest = path.mid(top.size());
  return true;
}

QString Joined(const QString& top, const QString& rest) {
  if (rest.isEmpty()) return top;
  return top == QLatin1String("/") ? rest : top + rest;
}

bool IsFuse(const TMount& mount) { return mount.Type.startsWith(QLatin1String("fuse")); }

// The user who made a FUSE mount, as its table entry names him (user_id);
// false where it names none.
bool FuseMountMaker(const TMount& mount, uid_t& maker) {
  for (const QString& option : mount.SuperOptions.split(QLatin1Char(',')))
    if (option.startsWith(QLatin1String("user_id="))) {
      bool number = false;
      maker = option.mid(8).toUInt(&number);
      return number;
    }
  return false;
}

// Whether a FUSE mount was made by this user or by the system: only then
// does what it names as its source stand for it.
bool MountedByUserOrSystem(const TMount& mount) {
  uid_t maker = 0;
  return !IsFuse(mount) || (FuseMountMaker(mount, maker) && (maker == 0 || maker == ::geteuid()));
}

// The identity read from the start of the volume at `source`: a device
// (for a kernel's mount, only the very device `mounted`), or for FUSE an
// image file too. Touches nothing but its arguments, so it may run on a
// thread that outlives the program's statics.
QByteArray IdReadFrom(const QByteArray& source, bool fuse, dev_t mounted) {
  const int descriptor = ::open(source.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return {};
  struct stat status {};
  QByteArray start(kVolumeStart, '\0');
  const bool usable =
      ::fstat(descriptor, &status) == 0 &&
      ((S_ISBLK(status.st_mode) && (fuse || status.st_rdev == mounted)) || (S_ISREG(status.st_mode) && fuse));
  const ssize_t read = usable ? ::pread(descriptor, start.data(), start.size(), 0) : -1;
  ::close(descriptor);
  if (read <= 0) return {};
  start.truncate(read);
  return VolumeIdFromStart(start);
}

// Whether the mount's source stands for its volume: a device or image a
// kernel's mount, or a FUSE driver of this user or of the system, names.
bool SourceStandsForVolume(const TMount& mount) {
  return QDir::isAbsolutePath(mount.Source) && MountedByUserOrSystem(mount);
}

// The identity read from the volume the mount was made from, on this thread.
QByteArray IdFromSource(const TMount& mount) {
  if (!SourceStandsForVolume(mount)) return {};
  return IdReadFrom(QFile::encodeName(mount.Source), IsFuse(mount), mount.Device);
}

// The same asked on a thread of its own (Ask), as a failing disk may not
// answer; null where the source does not stand for the volume.
std::shared_ptr<TAsked> AskSource(const TMount& mount) {
  if (!SourceStandsForVolume(mount)) return nullptr;
  const QByteArray source = QFile::encodeName(mount.Source);
  const bool fuse = IsFuse(mount);
  const dev_t mounted = mount.Device;
  return Ask("source " + source + ' ' + QByteArray::number(quint64(mounted)) + (fuse ? " fuse" : ""),
             [source, fuse, mounted] { return IdReadFrom(source, fuse, mounted); });
}

// The identity the system's list of volumes by UUID gives the mount's
// device (a user who may not read the device reads the list).
QByteArray IdFromUuidList(const TMount& mount) {
  if (major(mount.Device) == 0) return {};
  const QDir list(QStringLiteral("/dev/disk/by-uuid"));
  for (const QString& name : list.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
    struct stat device {};
    if (::stat(QFile::encodeName(list.filePath(name)).constData(), &device) == 0 && S_ISBLK(device.st_mode) &&
        device.st_rdev == mount.Device)
      return name.toLower().remove(QLatin1Char('-')).toLatin1();
  }
  return {};
}

// The file system's own id, where it gives one (ext4 and btrfs derive it
// from their UUID; FUSE gives none).
QByteArray IdFromStatfs(const struct statfs& system) {
  quint64 id = 0;
  static_assert(sizeof system.f_fsid <= sizeof id);
  std::memcpy(&id, &system.f_fsid, sizeof system.f_fsid);
  return id == 0 ? QByteArray() : "fsid" + Hex(id, 16);
}

// The file system's own id of the mount, asked on a thread of its own
// (Ask); never of FUSE, which gives none.
std::shared_ptr<TAsked> AskFileSystem(const TMount& mount) {
  if (IsFuse(mount)) return nullptr;
  const QByteArray point = QFile::encodeName(mount.MountPoint);
  return Ask("statfs " + point, [point] {
    struct statfs system {};
    return ::statfs(point.constData(), &system) == 0 ? IdFromStatfs(system) : QByteArray();
  });
}

QString AbsoluteClean(const QString& path) { return QDir::cleanPath(QDir::current().absoluteFilePath(path)); }

// Whether the drive that holds the folder `folder` (a clean absolute path,
// or one still to be made in the nearest folder that is there) answers,
// asked on a thread of its own and waited for kDriveWakeWait at most. The
// file system answers for itself (a FUSE driver too), whatever the system
// keeps of its names. A question about a folder above it still waiting
// stands for it: the way to it leads through that folder's drive.
std::shared_ptr<TAsked> AskDrive(const QString& folder) {
  const QByteArray asked = QFile::encodeName(folder);
  const QByteArray key = "answers " + asked;
  return Ask(
      key,
      [asked] {
        QByteArray nearest = asked;
        struct statfs system {};
        while (::statfs(nearest.constData(), &system) != 0 && errno == ENOENT && nearest != "/")
          nearest = nearest.left(qMax(qsizetype(1), nearest.lastIndexOf('/')));
        return QByteArray("answered");
      },
      kDriveWakeWait,
      [&key](const QByteArray& waiting) {
        return waiting.startsWith("answers ") && key.startsWith(waiting) &&
               (waiting.endsWith('/') || key.at(waiting.size()) == '/');
      });
}

// Whether the caller runs on the thread of the program's windows.
bool OnTheWindowsThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application && QThread::currentThread() == application->thread();
}

} // namespace

TDriveWaitShown SetDriveWaitShown(TDriveWaitShown shown) { return std::exchange(DriveWaitShown(), std::move(shown)); }

TDriveRefusalTold SetDriveRefusalTold(TDriveRefusalTold told) {
  return std::exchange(DriveRefusalTold(), std::move(told));
}

bool ShowDriveWait(const QString& folder, const std::function<bool()>& over, bool& stopped) {
  const TDriveWaitShown& shown = DriveWaitShown();
  if (!shown || !OnTheWindowsThread()) return false;
  stopped = !over() && shown(folder, over);
  return true;
}

bool DriveAnswers(const QString& path, const QString& refused) {
  const QString folder = AbsoluteClean(path);
  const std::shared_ptr<TAsked> question = AskDrive(folder);
  QByteArray answer;
  if (AnswerOf(question, answer, MomentAfterAsking(question))) return true;
  // Messages show only on the thread of the program's windows.
  const bool windows = OnTheWindowsThread();
  const TDriveWaitShown& shown = DriveWaitShown();
  const bool stopped =
      shown && windows && !Settled(question) && shown(folder, [question] { return Settled(question); });
  if (!stopped && AnswerOf(question, answer)) return true;
  if (windows && !refused.isEmpty() && DriveRefusalTold())
    DriveRefusalTold()(refused + QStringLiteral(": ") + DriveSilenceReason() + QLatin1Char('.'));
  return false;
}

bool DrivesAnswerAtOnce(const QStringList& paths) {
  std::vector<std::shared_ptr<TAsked>> questions;
  for (const QString& path : paths)
    questions.push_back(AskDrive(AbsoluteClean(path)));
  QByteArray answer;
  return std::all_of(questions.begin(), questions.end(), [&](const std::shared_ptr<TAsked>& question) {
    return AnswerOf(question, answer, MomentAfterAsking(question));
  });
}

QString DriveSilenceReason() {
  return QStringLiteral("jednotka, na ktorej je, neodpovedá; skúste to znova, keď bude jednotka dostupná");
}

namespace {

// The identities of the mounts, as VolumeIdOf gives them, the file system's
// id asked only of those `askFileSystem` names. Each kind of question is
// asked of all of them at once, so drives that do not answer are waited for
// together.
std::vector<QByteArray> IdsOf(const std::vector<TMount>& mounts,
                              const std::function<bool(const TMount&)>& askFileSystem) {
  std::vector<QByteArray> ids(mounts.size());
  std::vector<std::shared_ptr<TAsked>> asked(mounts.size());
  for (size_t i = 0; i < mounts.size(); ++i)
    asked[i] = AskSource(mounts[i]);
  for (size_t i = 0; i < mounts.size(); ++i)
    if (!AnswerOf(asked[i], ids[i]) || ids[i].isEmpty()) ids[i] = IdFromUuidList(mounts[i]);
  for (size_t i = 0; i < mounts.size(); ++i)
    asked[i] = ids[i].isEmpty() && askFileSystem(mounts[i]) ? AskFileSystem(mounts[i]) : nullptr;
  for (size_t i = 0; i < mounts.size(); ++i)
    AnswerOf(asked[i], ids[i]);
  return ids;
}

// The mount that shows the folder: of its device, the one whose mount point
// holds the folder's path nearest; the last made of equals, which hides the
// others.
const TMount* MountOf(const std::vector<TMount>& mounts, dev_t device, const QString& path) {
  const TMount* found = nullptr;
  QString rest;
  for (const TMount& mount : mounts)
    if (mount.Device == device && Below(path, mount.MountPoint, rest) &&
        (!found || mount.MountPoint.size() >= found->MountPoint.size()))
      found = &mount;
  return found;
}

// The mounts of the place's volume (see PathsOf) that no later mount hides,
// at their place or over a folder above it (a path into a hidden one leads
// into the one that hides it). The file system's own id is asked only of
// mounts of the type noted, the only ones it could tell as the volume: a
// network's of another type is never asked.
std::vector<TMount> MountsOfVolume(const TVolumePlace& place, const std::vector<TMount>& mounts) {
  std::vector<TMount> shown;
  for (const TMount& mount : mounts)
    if (MountHolding(mounts, mount.MountPoint) == &mount && (!place.Volume.isEmpty() || mount.Type == place.Type))
      shown.push_back(mount);
  const std::vector<QByteArray> ids = IdsOf(shown, [&](const TMount& mount) { return mount.Type == place.Type; });
  std::vector<TMount> found;
  for (size_t i = 0; i < shown.size(); ++i)
    if (place.Volume.isEmpty() ? ids[i].isEmpty() : ids[i] == place.Volume) found.push_back(shown[i]);
  return found;
}

} // namespace

std::vector<TMount> MountsOf(const QByteArray& table) {
  std::vector<TMount> mounts;
  for (const QByteArray& line : table.split('\n')) {
    // "36 35 98:0 /root /mnt/point rw,noatime shared:1 - ext4 /dev/sdb1 rw,errors=continue"
    const QList<QByteArray> fields = line.split(' ');
    const qsizetype dash = fields.indexOf("-");
    if (dash < 6 || dash + 2 >= fields.size()) continue;
    const QList<QByteArray> numbers = fields[2].split(':');
    if (numbers.size() != 2) continue;
    TMount mount;
    mount.Device = makedev(numbers[0].toUInt(), numbers[1].toUInt());
    mount.Root = QDir::cleanPath(Unescaped(fields[3]));
    mount.MountPoint = QDir::cleanPath(Unescaped(fields[4]));
    mount.Type = Unescaped(fields[dash + 1]);
    mount.Source = Unescaped(fields[dash + 2]);
    if (dash + 3 < fields.size()) mount.SuperOptions = Unescaped(fields[dash + 3]);
    mounts.push_back(mount);
  }
  return mounts;
}

const TMount* MountHolding(const std::vector<TMount>& mounts, const QString& path) {
  const TMount* found = nullptr;
  QString rest;
  for (const TMount& mount : mounts)
    if (Below(path, mount.MountPoint, rest)) found = &mount;
  return found;
}

std::vector<TMount> Mounts() {
  QFile table(QStringLiteral("/proc/self/mountinfo"));
  if (!table.open(QIODevice::ReadOnly)) return {};
  return MountsOf(table.readAll());
}

QByteArray VolumeIdFromStart(const QByteArray& start) {
  const auto bytes = [&start](qsizetype at) { return reinterpret_cast<const uchar*>(start.constData()) + at; };
  if (start.size() >= 512 && *bytes(510) == 0x55 && *bytes(511) == 0xAA) {
    const QByteArray oem = start.mid(3, 8);
    if (oem == "EXFAT   ") return Hex(qFromLittleEndian<quint32>(bytes(0x64)), 8);
    if (oem == "NTFS    ") return Hex(qFromLittleEndian<quint64>(bytes(0x48)), 16);
    // FAT32 has no 16-bit size of its table, and its extended boot record
    // further on; the serial number follows the record's signature.
    const bool fat32 = qFromLittleEndian<quint16>(bytes(0x16)) == 0;
    const qsizetype signature = fat32 ? 0x42 : 0x26;
    if (*bytes(signature) == 0x29 || *bytes(signature) == 0x28)
      return Hex(qFromLittleEndian<quint32>(bytes(signature + 1)), 8);
  }
  // The ext2/3/4 superblock: its magic number, then its UUID.
  if (start.size() >= 2048 && qFromLittleEndian<quint16>(bytes(1024 + 0x38)) == 0xEF53) {
    const QByteArray uuid = start.mid(1024 + 0x68, 16);
    if (uuid.count('\0') != uuid.size()) return uuid.toHex();
  }
  return {};
}

bool IsUsersOwnFuseMount(const TMount& mount, uid_t user) {
  uid_t maker = 0;
  return IsFuse(mount) && FuseMountMaker(mount, maker) && maker == user &&
         !mount.SuperOptions.split(QLatin1Char(',')).contains(QLatin1String("allow_other"));
}

bool IsOnUsersOwnFuseMount(dev_t device) {
  const std::vector<TMount> mounts = Mounts();
  // A file system's options are the same on each of its mounts.
  const auto mount =
      std::find_if(mounts.begin(), mounts.end(), [device](const TMount& each) { return each.Device == device; });
  return mount != mounts.end() && IsUsersOwnFuseMount(*mount, ::geteuid());
}

QByteArray VolumeIdOf(const TMount& mount) {
  return IdsOf({mount}, [](const TMount&) { return true; }).front();
}

bool VolumePlaceOf(const TFolder& folder, TVolumePlace& place) {
  const std::vector<TMount> mounts = Mounts();
  const TMount* mount = MountOf(mounts, folder.Status().st_dev, folder.Path());
  QString rest;
  if (!mount || !Below(folder.Path(), mount->MountPoint, rest)) return false;
  // The folder's own volume, which the caller uses anyway, is asked without
  // a bound: a slow answer must not note another identity than a later one.
  struct statfs system {};
  place.Volume = IdFromSource(*mount);
  if (place.Volume.isEmpty()) place.Volume = IdFromUuidList(*mount);
  if (place.Volume.isEmpty() && ::fstatfs(folder.Descriptor(), &system) == 0) place.Volume = IdFromStatfs(system);
  place.Type = mount->Type;
  place.Within = Joined(mount->Root, rest);
  return true;
}

int FlushDeviceOfFuseFolder(const TFolder& folder) {
  constexpr decltype(statfs::f_type) kFuseMagic = 0x65735546;
  struct statfs system {};
  if (::fstatfs(folder.Descriptor(), &system) != 0 || system.f_type != kFuseMagic) return 0;
  const std::vector<TMount> mounts = Mounts();
  const TMount* mount = MountOf(mounts, folder.Status().st_dev, folder.Path());
  if (!mount || !QDir::isAbsolutePath(mount->Source) || !MountedByUserOrSystem(*mount)) return 0;
  const int device = ::open(QFile::encodeName(mount->Source).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (device < 0) return 0;
  struct stat status {};
  const int error = ::fstat(device, &status) != 0 || !S_ISBLK(status.st_mode) ? 0 : ::fsync(device) == 0 ? 0 : errno;
  ::close(device);
  return error;
}

QStringList PathsOf(const TVolumePlace& place) {
  const std::vector<TMount> mounts = Mounts();
  QStringList paths;
  for (const TMount& mount : MountsOfVolume(place, mounts)) {
    QString rest;
    if (!Below(place.Within, mount.Root, rest)) continue;
    const QString path = Joined(mount.MountPoint, rest);
    // Not where another mount below the volume's shows its own folder.
    const TMount* holding = MountHolding(mounts, path);
    if (holding && holding->MountPoint == mount.MountPoint && !paths.contains(path)) paths.append(path);
  }
  return paths;
}

bool IsOnVolume(const QString& path, const TVolumePlace& place) {
  const std::vector<TMount> mounts = Mounts();
  const TMount* holding = MountHolding(mounts, QDir::cleanPath(path));
  if (!holding) return false;
  const std::vector<TMount> ofVolume = MountsOfVolume(place, mounts);
  return std::any_of(ofVolume.begin(), ofVolume.end(),
                     [&](const TMount& mount) { return mount.MountPoint == holding->MountPoint; });
}

QStringList MountPointsOf(const TVolumePlace& place) {
  QStringList points;
  for (const TMount& mount : MountsOfVolume(place, Mounts()))
    if (!points.contains(mount.MountPoint)) points.append(mount.MountPoint);
  return points;
}

namespace {

// A folder of SearchFolders whose folders are yet to be searched.
struct TSearchLevel {
  DIR* Listing;
  QString Path;
  int Depth;
  QStringList Folders;
  qsizetype Next = 0;
};

// The walk of SearchFolders, on a work list of the folders it is in: a
// stick's folders may go as deep as another computer made them.
class TFolderSearch {
public:
  TFolderSearch(dev_t device, QStringList mountPoints, int& budget,
                const std::function<bool(const QString& path, const QStringList& names)>& visit)
      : device_(device), mountPoints_(std::move(mountPoints)), budget_(budget), visit_(visit) {}
  ~TFolderSearch() {
    for (const TSearchLevel& level : levels_)
      ::closedir(level.Listing);
  }

  // From the folder open as `descriptor` (which it takes); true when it was
  // found or every folder was visited.
  bool From(int descriptor, const QString& path) {
    Enter(descriptor, path, 0);
    while (!levels_.empty()) {
      TSearchLevel& level = levels_.back();
      if (!complete_ || found_ || level.Next == level.Folders.size()) {
        ::closedir(level.Listing);
        levels_.pop_back();
        continue;
      }
      const QString inner = Joined(level.Path, QLatin1Char('/') + level.Folders[level.Next++]);
      // A folder where the table shows a mount is not entered: the mount's
      // driver may not answer, and the folder below it is hidden anyway.
      if (mountPoints_.contains(inner)) continue;
      const int below = ::openat(::dirfd(level.Listing), QFile::encodeName(level.Folders[level.Next - 1]).constData(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      struct stat status {};
      if (below < 0) continue;
      if (::fstat(below, &status) != 0 || status.st_dev != device_) {
        ::close(below); // another mount, or gone
        continue;
      }
      Enter(below, inner, level.Depth + 1);
    }
    return found_ || complete_;
  }

private:
  // Reads the folder open as `descriptor` (which it takes) and shows it to
  // the visitor; its folders wait on the work list.
  void Enter(int descriptor, const QString& path, int depth) {
    DIR* listing = ::fdopendir(descriptor);
    if (!listing) {
      ::close(descriptor);
      return; // a folder that cannot be read holds nothing the search may take
    }
    QStringList names, folders;
    while (const dirent* entry = ::readdir(listing)) {
      if (--budget_ < 0) {
        complete_ = false;
        break;
      }
      const QByteArray name(entry->d_name);
      if (name == "." || name == "..") continue;
      names.append(QFile::decodeName(name));
      if (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN) folders.append(names.last());
    }
    if (complete_) found_ = visit_(path, names);
    // Deeper than a stick's folders go: not searched (the walk ends), so not
    // known to be empty.
    if (depth >= kDeepestSearch && !folders.isEmpty()) complete_ = false;
    levels_.push_back({listing, path, depth, folders});
  }

  dev_t device_;
  QStringList mountPoints_;
  int& budget_;
  const std::function<bool(const QString& path, const QStringList& names)>& visit_;
  std::vector<TSearchLevel> levels_;
  bool complete_ = true, found_ = false;
};

} // namespace

bool SearchFolders(const QString& top, int& budget,
                   const std::function<bool(const QString& path, const QStringList& names)>& visit) {
  const int descriptor = ::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat status {};
  if (descriptor < 0) return false;
  if (::fstat(descriptor, &status) != 0) {
    ::close(descriptor);
    return false;
  }
  QStringList mountPoints;
  for (const TMount& mount : Mounts())
    mountPoints.append(mount.MountPoint);
  return TFolderSearch(status.st_dev, mountPoints, budget, visit).From(descriptor, QDir::cleanPath(top));
}
