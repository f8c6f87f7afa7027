#include "platform/base/Volumes.h"
#include "platform/base/DurableFile.h"
#include "platform/base/FolderAccess.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/Stick.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// A volume is known by what it is: the identity its file system gives it,
// wherever and under whichever device number it is mounted; and a drive
// that went away is told as gone, whatever error its driver answered.

namespace {

#define VS(text) QStringLiteral(text)

QString Program(const QString& name) {
  return QStandardPaths::findExecutable(name, {VS("/usr/sbin"), VS("/sbin"), VS("/usr/bin"), VS("/bin")});
}

// Runs a program; false when it failed. Its standard output in `output`.
bool RunProgram(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
  QProcess process;
  process.start(Program(program), arguments);
  const bool done =
      process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  if (output) *output = process.readAllStandardOutput();
  return done;
}

// The device mounted at the folder.
QString SourceAt(const QString& at) {
  for (const TMount& mount : Mounts())
    if (mount.MountPoint == at) return mount.Source;
  return {};
}

QByteArray StartOf(const QString& image) {
  QFile file(image);
  return file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
}

// Each kind of volume a stick has, made by its own formatter, is named as
// the system's list of volumes (blkid) names it, and as the formatter was
// told where it takes a serial number or UUID.
TEST(VolumesTest, EachVolumeIsNamedAsTheSystemsListNamesIt) {
  if (Program(VS("blkid")).isEmpty()) GTEST_SKIP() << "blkid is not installed";
  struct TCase {
    const char* what;
    const char* program;
    QStringList options; // the image's path follows
    qint64 megabytes;
    QByteArray given; // the identity the formatter was told, if any
  };
  const TCase cases[] = {
      {"FAT16", "mkfs.vfat", {VS("-F"), VS("16"), VS("-i"), VS("1234ABCD")}, 16, "1234abcd"},
      {"FAT32", "mkfs.vfat", {VS("-F"), VS("32"), VS("-i"), VS("0089FE01")}, 64, "0089fe01"},
      {"FAT12", "mkfs.vfat", {VS("-F"), VS("12"), VS("-i"), VS("CAFE0042")}, 2, "cafe0042"},
      {"exFAT", "mkfs.exfat", {}, 16, {}},
      {"ext4",
       "mkfs.ext4",
       {VS("-q"), VS("-F"), VS("-U"), VS("0b1e2a3c-4d5e-6f70-8192-a3b4c5d6e7f8")},
       16,
       "0b1e2a3c4d5e6f708192a3b4c5d6e7f8"},
      {"ext2", "mkfs.ext2", {VS("-q"), VS("-F")}, 4, {}},
      {"NTFS", "mkfs.ntfs", {VS("-q"), VS("-F"), VS("-f")}, 16, {}},
  };
  QTemporaryDir folder;
  int made = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (Program(QString::fromLatin1(c.program)).isEmpty()) continue;
    const QString image = folder.filePath(QString::fromLatin1(c.what) + VS(".img"));
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(c.megabytes * 1024 * 1024));
    file.close();
    ASSERT_TRUE(RunProgram(QString::fromLatin1(c.program), c.options + QStringList{image}));
    QByteArray listed;
    ASSERT_TRUE(RunProgram(VS("blkid"), {VS("-p"), VS("-o"), VS("value"), VS("-s"), VS("UUID"), image}, &listed));
    listed = listed.trimmed().toLower();
    ASSERT_FALSE(listed.isEmpty());
    const QByteArray id = VolumeIdFromStart(StartOf(image));
    EXPECT_EQ(id, QByteArray(listed).replace('-', QByteArray()));
    if (!c.given.isEmpty()) EXPECT_EQ(id, c.given);
    ++made;
  }
  // FAT and ext4 at least: the kinds the sticks of the tests are.
  EXPECT_GE(made, 4);
}

// What is no such volume names none.
TEST(VolumesTest, OtherBytesNameNoVolume) {
  QByteArray signedSector(4096, '\0');
  signedSector[510] = char(0x55);
  signedSector[511] = char(0xAA);
  const QByteArray cases[] = {{}, QByteArray(4096, '\0'), QByteArray(300, char(0x29)), signedSector};
  for (const QByteArray& start : cases)
    EXPECT_EQ(VolumeIdFromStart(start), QByteArray()) << start.size();
}

TEST(VolumesTest, TheMountTableIsReadAsTheSystemWritesIt) {
  const QByteArray table = "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw,discard\n"
                           "45 27 7:3 / /media/jan/USB\\040DISK rw,nosuid shared:12 master:3 - fuseblk /dev/loop3 "
                           "rw,user_id=1000,group_id=1000\n"
                           "46 27 7:3 /zaloha /home/jan/zaloha rw - ext4 /dev/loop3 rw\n"
                           "47 27 0:40 / /mnt/a\\134b rw - fuse.fusefat fusefat rw,user_id=0\n"
                           "garbage\n";
  const std::vector<TMount> mounts = MountsOf(table);
  ASSERT_EQ(mounts.size(), 4u);
  EXPECT_EQ(mounts[1].MountPoint, VS("/media/jan/USB DISK"));
  EXPECT_EQ(mounts[1].Device, makedev(7, 3));
  EXPECT_EQ(mounts[1].Type, VS("fuseblk"));
  EXPECT_EQ(mounts[1].Source, VS("/dev/loop3"));
  EXPECT_EQ(mounts[1].SuperOptions, VS("rw,user_id=1000,group_id=1000"));
  EXPECT_EQ(mounts[2].Root, VS("/zaloha"));
  EXPECT_EQ(mounts[3].MountPoint, VS("/mnt/a\\b"));
  EXPECT_EQ(mounts[3].Source, VS("fusefat"));
}

// A file on a FUSE mount the user made himself is his, whatever owner its
// driver shows; not on one another user made, nor on one that lets other
// users in, nor on a kernel's mount, where the owner alone tells.
TEST(VolumesTest, AFuseMountIsTheUsersOwnWhereHeMadeItForHimself) {
  const uid_t user = 1000;
  const struct {
    const char* line;
    bool own;
  } cases[] = {
      {"47 27 0:40 / /media/jan/USB rw,nosuid,nodev - fuse.fusefat /dev/loop3 rw,user_id=1000,group_id=1000", true},
      {"47 27 0:40 / /media/jan/USB rw - fuseblk /dev/sdb1 rw,user_id=1000,group_id=1000,default_permissions", true},
      {"47 27 0:40 / /media/eva/USB rw - fuse.fusefat /dev/loop3 rw,user_id=1001,group_id=1001", false},
      {"47 27 0:40 / /media/USB rw - fuseblk /dev/sdb1 rw,user_id=0,group_id=0,allow_other", false},
      {"47 27 0:40 / /media/jan/USB rw - fuse.fusefat /dev/loop3 rw,user_id=1000,group_id=1000,allow_other", false},
      {"47 27 0:40 / /media/jan/USB rw - fuse.fusefat /dev/loop3 rw,user_id=10000,group_id=1000", false},
      {"47 27 0:40 / /media/jan/USB rw - fuse.fusefat /dev/loop3 rw,group_id=1000", false},
      {"47 27 7:3 / /media/jan/USB rw - vfat /dev/loop3 rw,uid=1000,user_id=1000", false},
  };
  for (const auto& c : cases) {
    const std::vector<TMount> mounts = MountsOf(QByteArray(c.line) + '\n');
    ASSERT_EQ(mounts.size(), 1u) << c.line;
    EXPECT_EQ(IsUsersOwnFuseMount(mounts.front(), user), c.own) << c.line;
  }
}

// A path is shown by the last mount made over it: a stick's folder by the
// stick, not by a drive mounted later at its place or over a folder above
// it, nor by a mount whose point only begins like its path.
TEST(VolumesTest, APathIsShownByTheLastMountMadeOverIt) {
  const std::vector<TMount> mounts =
      MountsOf("27 1 254:0 / / rw - ext4 /dev/vda rw\n"
               "45 27 7:3 / /media/jan/USB\\040DISK rw - fuseblk /dev/loop3 rw,user_id=0\n"
               "46 27 7:4 / /media/jan/USB\\040DISK2 rw - fuseblk /dev/loop4 rw,user_id=0\n"
               "47 45 0:50 / /media/jan/USB\\040DISK/zaloha rw - fuse.sshfs jan@server: rw,user_id=1000\n"
               "48 27 7:5 / /media/jan/USB\\040DISK2 rw - vfat /dev/loop5 rw\n"
               "49 27 0:60 / /mnt rw - tmpfs prvy rw\n"
               "50 49 7:6 / /mnt/usb rw - exfat /dev/loop6 rw\n"
               "51 27 0:61 / /mnt rw - tmpfs druhy rw\n");
  const struct {
    const char* path;
    const char* source; // of the mount that shows it
  } cases[] = {
      {"/home/jan/zostavy", "/dev/vda"},
      {"/", "/dev/vda"},
      {"/media/jan/USB DISK", "/dev/loop3"},
      {"/media/jan/USB DISK/vyrocie", "/dev/loop3"},
      {"/media/jan/USB DISKY/vyrocie", "/dev/vda"},
      {"/media/jan/USB DISK/zaloha/2024", "jan@server:"},
      {"/media/jan/USB DISK/zalohy", "/dev/loop3"},
      {"/media/jan/USB DISK2/vyrocie", "/dev/loop5"}, // made later at the other's place
      {"/mnt/usb/vyrocie", "druhy"},                  // made later over the folder above
  };
  for (const auto& c : cases) {
    const TMount* mount = MountHolding(mounts, QString::fromUtf8(c.path));
    ASSERT_NE(mount, nullptr) << c.path;
    EXPECT_EQ(mount->Source, QString::fromUtf8(c.source)) << c.path;
  }
  EXPECT_EQ(MountHolding({}, VS("/home")), nullptr);
}

// A folder on a stick is found again by its volume and its path within it:
// mounted elsewhere and under another device number, and not on another
// stick of the same kind mounted where it was.
TEST(VolumesTest, AFolderIsFoundOnItsVolumeWhereverItIsMounted) {
  for (const TStickKind kind : {TStickKind::Ext4, TStickKind::Fat, TStickKind::Exfat}) {
    SCOPED_TRACE(TStick::Name(kind));
    if (const QString unusable = TStick::Unusable(kind); !unusable.isEmpty()) {
      if (qEnvironmentVariableIsSet("CI")) ADD_FAILURE() << unusable.toStdString();
      continue;
    }
    QTemporaryDir folder;
    TStick stick(kind, folder.filePath(VS("prvy"))), other(kind, folder.filePath(VS("druhy")));
    const QString first = folder.filePath(VS("mnt/usb")), second = folder.filePath(VS("media/USB DISK"));
    ASSERT_TRUE(stick.Format() && other.Format()) << stick.Failure().toStdString() << other.Failure().toStdString();
    ASSERT_TRUE(stick.Mount(first)) << stick.Failure().toStdString();
    ASSERT_TRUE(QDir().mkpath(first + VS("/spolok/vyrocie")));
    TVolumePlace place;
    {
      TFolder opened; // let go before the stick is unmounted
      ASSERT_EQ(opened.Open(first + VS("/spolok/vyrocie")), 0);
      ASSERT_TRUE(VolumePlaceOf(opened, place));
    }
    EXPECT_FALSE(place.Volume.isEmpty());
    EXPECT_EQ(place.Within, VS("/spolok/vyrocie"));
    EXPECT_EQ(PathsOf(place), QStringList{first + VS("/spolok/vyrocie")});
    const QString before = SourceAt(first);

    ASSERT_TRUE(stick.Mount(second, true)) << stick.Failure().toStdString();
    ASSERT_TRUE(other.Mount(first)) << other.Failure().toStdString();
    ASSERT_TRUE(QDir().mkpath(first + VS("/spolok/vyrocie")));
    EXPECT_NE(SourceAt(second), before);
    EXPECT_EQ(PathsOf(place), QStringList{second + VS("/spolok/vyrocie")});
    EXPECT_EQ(MountPointsOf(place), QStringList{second});
    ASSERT_TRUE(other.Unmount() && stick.Unmount());
    EXPECT_EQ(PathsOf(place), QStringList());
  }
}

// Every error a drive that went away answers (a FUSE driver that ended or
// is ending, a device removed, a medium taken out) is told as the folder
// gone; an input/output error too where the folder can no longer be
// reached, and as a device's error where it can.
TEST(VolumesTest, ADriveGoneIsToldAsGone) {
  QTemporaryDir folder;
  const QString here = folder.filePath(VS("zostava.pdf"));
  const QString gone = folder.filePath(VS("vytiahnuty/zostava.pdf"));
  const QString goneMessage = VS("Súbor %1 sa nedá zapísať. %2");
  const struct {
    int error;
    QString file;
    QString message;
  } cases[] = {
      {ENOTCONN, here, goneMessage.arg(here, FolderGoneMessage(folder.path()))},
      {ECONNABORTED, here, goneMessage.arg(here, FolderGoneMessage(folder.path()))},
      {ESHUTDOWN, here, goneMessage.arg(here, FolderGoneMessage(folder.path()))},
      {ENODEV, here, goneMessage.arg(here, FolderGoneMessage(folder.path()))},
      {ENXIO, here, goneMessage.arg(here, FolderGoneMessage(folder.path()))},
      {ENOMEDIUM, here, goneMessage.arg(here, FolderGoneMessage(folder.path()))},
      {ESTALE, here, goneMessage.arg(here, FolderGoneMessage(folder.path()))},
      {EIO, gone, goneMessage.arg(gone, FolderGoneMessage(folder.filePath(VS("vytiahnuty"))))},
      {EIO, here, VS("Súbor %1 sa nedá zapísať: chyba zariadenia pri čítaní alebo zápise.").arg(here)},
      {ENOSPC, here, VS("Súbor %1 sa nedá zapísať: na disku nie je voľné miesto.").arg(here)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(FileWriteFailure(c.file, c.error), c.message);
    EXPECT_FALSE(FileErrorReason(c.error).contains(VS("systémová chyba")));
  }
}

// A file written onto a stick that is pulled out before it is finished:
// the writer's reason is the folder gone.
TEST(VolumesTest, AWriteCutOffByAPulledStickIsToldAsGone) {
  for (const TStickKind kind : {TStickKind::Fat, TStickKind::Exfat}) {
    SCOPED_TRACE(TStick::Name(kind));
    if (const QString unusable = TStick::Unusable(kind); !unusable.isEmpty()) {
      if (qEnvironmentVariableIsSet("CI")) ADD_FAILURE() << unusable.toStdString();
      continue;
    }
    QTemporaryDir folder;
    TStick stick(kind, folder.filePath(VS("obraz")));
    const QString at = folder.filePath(VS("mnt/usb"));
    ASSERT_TRUE(stick.Format() && stick.Mount(at)) << stick.Failure().toStdString();
    const QString name = at + VS("/zostava.pdf");
    TDurableFile file(name);
    ASSERT_TRUE(file.Open()) << file.errorString().toStdString();
    ASSERT_EQ(file.write(QByteArray(64 * 1024, 'x')), 64 * 1024);
    ASSERT_TRUE(stick.PullOut()) << stick.Failure().toStdString();
    file.write(QByteArray(64 * 1024, 'y'));
    const int error = file.Commit();
    EXPECT_TRUE(IsFolderGone(error)) << error;
    EXPECT_EQ(FileWriteFailure(name, error), VS("Súbor %1 sa nedá zapísať. %2").arg(name, FolderGoneMessage(at)));
    ASSERT_TRUE(stick.Unmount()) << stick.Failure().toStdString();
  }
}

} // namespace

// A search walks the folders below its top, the top first and each folder
// before the folders it holds, and stops where it found what it looks for;
// it follows no link, and says "not known whole" where its budget ran out
// or folders go deeper than a stick's do.
TEST(VolumesTest, ASearchWalksEveryFolderOnceFollowingNoLink) {
  QTemporaryDir folder;
  const QString top = folder.filePath(VS("stick"));
  ASSERT_TRUE(QDir().mkpath(top + VS("/a/b/c")) && QDir().mkpath(top + VS("/d")));
  ASSERT_TRUE(QFile(top + VS("/a/b/c/zostava.html")).open(QIODevice::WriteOnly));
  ASSERT_EQ(
      ::symlink(QFile::encodeName(top + VS("/a")).constData(), QFile::encodeName(top + VS("/d/odkaz")).constData()), 0);
  QString deep = top + VS("/hlboko");
  for (int level = 0; level < 30; ++level)
    deep += VS("/%1").arg(level);
  ASSERT_TRUE(QDir().mkpath(deep));

  struct TCase {
    const char* Name;
    QString Top;
    QString Looked; // a name the visit looks for; none where empty
    int Budget;
    bool Answer;
    QStringList Visited; // within the top; all where empty
  };
  const TCase cases[] = {
      {"found where it lies", top + VS("/a"), VS("zostava.html"), 1000, true, {VS(""), VS("/b"), VS("/b/c")}},
      {"every folder, nothing found", top + VS("/d"), VS("nic"), 1000, true, {VS("")}},
      {"its budget runs out", top + VS("/a"), VS("nic"), 3, false, {VS("")}},
      {"deeper than a stick's folders", top + VS("/hlboko"), VS("nic"), 100000, false, {}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    QStringList visited;
    int budget = test.Budget;
    const bool answer = SearchFolders(test.Top, budget, [&](const QString& path, const QStringList& names) {
      visited.append(path.mid(test.Top.size()));
      return names.contains(test.Looked);
    });
    EXPECT_EQ(answer, test.Answer);
    if (!test.Visited.isEmpty()) EXPECT_EQ(visited, test.Visited);
    const qsizetype all = visited.size();
    visited.removeDuplicates();
    EXPECT_EQ(visited.size(), all);
  }
  // The deep tree is walked down to a stick's depth, not past it.
  int budget = 100000;
  int deepest = 0;
  const QString from = top + VS("/hlboko");
  SearchFolders(from, budget, [&](const QString& path, const QStringList&) {
    deepest = std::max(deepest, int(path.mid(from.size()).count(QLatin1Char('/'))));
    return false;
  });
  EXPECT_GT(deepest, 10);
  EXPECT_LT(deepest, 30);
}
