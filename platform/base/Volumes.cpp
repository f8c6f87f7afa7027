#include "platform/base/Volumes.h"
#include "platform/base/FolderAccess.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The first bytes of a volume that hold what names it: the boot sector of
// FAT, exFAT and NTFS, the superblock of ext2/3/4 at 1024.
constexpr qsizetype kVolumeStart = 4096;
// Folders are searched no deeper than this below the top.
constexpr int kDeepestSearch = 24;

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

// Whether a FUSE mount was made by this user or by the system: only then
// does what it names as its source stand for it.
bool MountedByUserOrSystem(const TMount& mount) {
  if (!mount.Type.startsWith(QLatin1String("fuse"))) return true;
  for (const QString& option : mount.SuperOptions.split(QLatin1Char(',')))
    if (option.startsWith(QLatin1String("user_id="))) {
      bool number = false;
      const uint owner = option.mid(8).toUInt(&number);
      return number && (owner == 0 || owner == ::geteuid());
    }
  return false;
}

// The identity read from the volume the mount was made from: a device (for
// a kernel's mount, the very device the mount reports), or an image file a
// FUSE driver names.
QByteArray IdFromSource(const TMount& mount) {
  if (!QDir::isAbsolutePath(mount.Source) || !MountedByUserOrSystem(mount)) return {};
  const int descriptor =
      ::open(QFile::encodeName(mount.Source).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return {};
  struct stat source {};
  QByteArray start(kVolumeStart, '\0');
  const bool fuse = mount.Type.startsWith(QLatin1String("fuse"));
  bool usable =
      ::fstat(descriptor, &source) == 0 &&
      ((S_ISBLK(source.st_mode) && (fuse || source.st_rdev == mount.Device)) || (S_ISREG(source.st_mode) && fuse));
  const ssize_t read = usable ? ::pread(descriptor, start.data(), start.size(), 0) : -1;
  ::close(descriptor);
  if (read <= 0) return {};
  start.truncate(read);
  return VolumeIdFromStart(start);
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

QByteArray IdOf(const TMount& mount, const struct statfs* system) {
  QByteArray id = IdFromSource(mount);
  if (id.isEmpty()) id = IdFromUuidList(mount);
  if (id.isEmpty() && system) id = IdFromStatfs(*system);
  return id;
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

// The mounts of the place's volume (see PathsOf).
std::vector<TMount> MountsOfVolume(const TVolumePlace& place) {
  std::vector<TMount> found;
  const std::vector<TMount> mounts = Mounts();
  for (auto mount = mounts.begin(); mount != mounts.end(); ++mount) {
    // A mount made later at the same place hides it.
    if (std::any_of(mount + 1, mounts.end(),
                    [&](const TMount& later) { return later.MountPoint == mount->MountPoint; }))
      continue;
    // The file system's own id is asked only of mounts of the type noted:
    // another kind's (a network's) could keep the program waiting.
    struct statfs system {};
    const bool sameType = mount->Type == place.Type;
    const bool asked = sameType && ::statfs(QFile::encodeName(mount->MountPoint).constData(), &system) == 0;
    if (place.Volume.isEmpty() ? sameType && IdOf(*mount, asked ? &system : nullptr).isEmpty()
                               : IdOf(*mount, asked ? &system : nullptr) == place.Volume)
      found.push_back(*mount);
  }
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

QByteArray VolumeIdOf(const TMount& mount) {
  struct statfs system {};
  const bool asked = ::statfs(QFile::encodeName(mount.MountPoint).constData(), &system) == 0;
  return IdOf(mount, asked ? &system : nullptr);
}

bool VolumePlaceOf(const TFolder& folder, TVolumePlace& place) {
  const std::vector<TMount> mounts = Mounts();
  const TMount* mount = MountOf(mounts, folder.Status().st_dev, folder.Path());
  QString rest;
  if (!mount || !Below(folder.Path(), mount->MountPoint, rest)) return false;
  struct statfs system {};
  const bool asked = ::fstatfs(folder.Descriptor(), &system) == 0;
  place.Volume = IdOf(*mount, asked ? &system : nullptr);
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
  QStringList paths;
  for (const TMount& mount : MountsOfVolume(place)) {
    QString rest;
    if (!Below(place.Within, mount.Root, rest)) continue;
    const QString path = Joined(mount.MountPoint, rest);
    if (!paths.contains(path)) paths.append(path);
  }
  return paths;
}

QStringList MountPointsOf(const TVolumePlace& place) {
  QStringList points;
  for (const TMount& mount : MountsOfVolume(place))
    if (!points.contains(mount.MountPoint)) points.append(mount.MountPoint);
  return points;
}

namespace {

// One folder of SearchFolders, open as `descriptor` (which it closes).
bool SearchFrom(int descriptor, const QString& path, dev_t device, int depth, int& budget, bool& found,
                const std::function<bool(const QString& path, const QStringList& names)>& visit) {
  DIR* listing = ::fdopendir(descriptor);
  if (!listing) {
    ::close(descriptor);
    return true; // a folder that cannot be read holds nothing the search may take
  }
  QStringList names, folders;
  bool complete = true;
  while (const dirent* entry = ::readdir(listing)) {
    if (--budget < 0) {
      complete = false;
      break;
    }
    const QByteArray name(entry->d_name);
    if (name == "." || name == "..") continue;
    names.append(QFile::decodeName(name));
    if (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN) folders.append(names.last());
  }
  if (complete) found = visit(path, names);
  // Deeper than a stick's folders go: not searched, so not known to be empty.
  if (depth >= kDeepestSearch && !folders.isEmpty()) complete = false;
  for (qsizetype i = 0; complete && !found && depth < kDeepestSearch && i < folders.size(); ++i) {
    const int below = ::openat(::dirfd(listing), QFile::encodeName(folders[i]).constData(),
                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status {};
    if (below < 0) continue;
    if (::fstat(below, &status) != 0 || status.st_dev != device) {
      ::close(below); // another mount, or gone
      continue;
    }
    complete = SearchFrom(below, Joined(path, QLatin1Char('/') + folders[i]), device, depth + 1, budget, found, visit);
  }
  ::closedir(listing);
  return complete;
}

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
  bool found = false;
  const bool complete = SearchFrom(descriptor, QDir::cleanPath(top), status.st_dev, 0, budget, found, visit);
  return found || complete;
}
