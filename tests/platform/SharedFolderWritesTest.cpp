#include "platform/base/DurableFile.h"
#include "platform/base/FolderAccess.h"
#include "tests/support/FileSystemShim.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/LockWaits.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// The durable writer in a folder others may write, and on file systems
// unlike the developer's: another user's links, what killed writers and
// other users leave under the names the writer uses, a lock someone holds,
// a file system that refuses modes, the longest names, and the folder put
// on the disk.

namespace {

#define SF(text) QStringLiteral(text)

// A user that exists everywhere, standing for the colleague.
constexpr uid_t kColleague = 65534;

QByteArray BytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

void PutBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every entry of the folder as it stands, a link as its target, without
// opening anything (a FIFO would wait): "name: kind owner detail".
QStringList EntriesAsTheyStand(const QString& folder) {
  QStringList entries;
  for (const QString& name :
       QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0) continue;
    QString detail;
    if (S_ISLNK(status.st_mode))
      detail = SF("link ") + QFileInfo(QString::fromLocal8Bit(path)).symLinkTarget();
    else if (S_ISFIFO(status.st_mode))
      detail = SF("fifo");
    else if (S_ISREG(status.st_mode))
      detail = SF("file ") + QString::fromLatin1(BytesOf(QString::fromLocal8Bit(path)).toHex().left(40));
    else
      detail = SF("other");
    entries.append(SF("%1: %2 %3").arg(name).arg(status.st_uid).arg(detail));
  }
  return entries;
}

QStringList HiddenNames(const QString& folder) {
  return QDir(folder)
      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
      .filter(QRegularExpression(SF("^\\.")));
}

bool Chown(const QString& path, uid_t uid, gid_t gid = kColleague) {
  return ::lchown(QFile::encodeName(path).constData(), uid, gid) == 0;
}

bool Chmod(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

// Each way the program writes a file, by the name chosen: 0 or the error.
const struct {
  const char* Name;
  std::function<int(const QString& path, const QByteArray& bytes)> Write;
} kWriters[] = {
    {"whole", [](const QString& path, const QByteArray& bytes) { return WriteFileDurably(path, bytes); }},
    {"in pieces",
     [](const QString& path, const QByteArray& bytes) {
       TDurableFile file(path);
       if (!file.Open()) return file.Error();
       file.write(bytes.left(3));
       file.write(bytes.mid(3));
       return file.Commit();
     }},
    {"added to a log",
     [](const QString& path, const QByteArray& bytes) {
       TAppendFile log(path);
       const int opened = log.Open(TFileMode::AsReplaced);
       return opened != 0 ? opened : log.Append(bytes);
     }},
};

// A link in a folder others may write (open to all, to a group not the
// user's, or another user's own) is followed only when it is the user's,
// sticky bit or not: the folder's owner, whom the kernel's guard for sticky
// folders trusts, could otherwise lead the user's write into any of the
// user's files. Elsewhere the write stops with its reason and nothing is
// written, the file the link leads to (the user's own, outside the folder)
// byte for byte as it was. A link among the folders of the path is held to
// the same rule.
TEST(SharedFolderWritesTest, ALinkIsFollowedOnlyWhereNoOneElseCouldHavePutIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "the links are given to another user, which only root can do";
  const uid_t user = ::geteuid();
  const struct {
    const char* name;
    mode_t mode;
    uid_t owner;
    gid_t group;
  } folders[] = {
      {"shared, sticky", 01777, user, 0},
      {"shared, plain", 0777, user, 0},
      {"the colleague's, open to all", 0777, kColleague, kColleague},
      {"the colleague's own", 0755, kColleague, kColleague},
      {"writable by a group that is not the user's", 0775, user, 4242},
      {"the user's own", 0755, user, 0},
  };
  const struct {
    const char* name;
    bool colleagues; // else the user's
  } links[] = {{"the user's link", false}, {"the colleague's link", true}};
  for (const auto& f : folders)
    for (const auto& l : links)
      for (const bool viaFolder : {false, true})
        for (const auto& writer : kWriters) {
          SCOPED_TRACE(std::string(f.name) + ", " + l.name + (viaFolder ? " to a folder" : " to the file") + ", " +
                       writer.Name);
          QTemporaryDir shared, own;
          ASSERT_TRUE(Chown(shared.path(), f.owner, f.group));
          ASSERT_TRUE(Chmod(shared.path(), f.mode));
          const QString precious = own.filePath(SF("zoznam.rpf"));
          PutBytes(precious, "moje");
          const QString link = QDir(shared.path()).filePath(viaFolder ? SF("odkaz") : SF("zoznam.rpf"));
          ASSERT_TRUE(QFile::link(viaFolder ? own.path() : precious, link));
          const uid_t linkOwner = l.colleagues ? kColleague : user;
          ASSERT_TRUE(Chown(link, linkOwner));
          const QString chosen = viaFolder ? QDir(link).filePath(SF("zoznam.rpf")) : link;
          const QStringList before = EntriesAsTheyStand(shared.path()), ownBefore = EntriesAsTheyStand(own.path());

          const int error = writer.Write(chosen, "nove");
          const bool othersWrite = (f.mode & 0002) || ((f.mode & 0020) && f.group != ::getegid()) || f.owner != user;
          if (!othersWrite || linkOwner == user) {
            EXPECT_EQ(error, 0);
            EXPECT_TRUE(BytesOf(precious).endsWith("nove"));
          } else {
            EXPECT_EQ(error, kForeignLinkError);
            EXPECT_EQ(FileWriteFailure(chosen, error),
                      SF("Súbor %1 sa nedá zapísať: je to odkaz iného užívateľa v priečinku, do ktorého môžu zapisovať "
                         "aj iní; program ho nenasleduje.")
                          .arg(chosen));
            EXPECT_EQ(EntriesAsTheyStand(own.path()), ownBefore);
          }
          EXPECT_EQ(EntriesAsTheyStand(shared.path()), before);
          EXPECT_EQ(HiddenNames(own.path()), QStringList());
        }
}

// What killed writers and other users leave under the names the writer
// uses: the user's own aside files of saves that were killed go with the
// next write into the folder (a visible one of an earlier version too), a
// live writer's stays, and another user's file or a FIFO under such a name
// is neither touched nor waited for. The writer's own aside names are its
// alone, so none of them is in its way.
TEST(SharedFolderWritesTest, WhatKilledWritersLeftGoesAndWhatOthersLeftStays) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's files are made by root";
  QTemporaryDir shared;
  ASSERT_TRUE(Chmod(shared.path(), 01777));
  const QDir folder(shared.path());
  THelperProcess killed;
  ASSERT_TRUE(killed.Start(SF("SharedFolderWritesTest.DISABLED_WritesAndWaits"),
                           {{SF("VIMEK_WRITE_FILE"), folder.filePath(SF("zostava.rpf"))}}));
  ASSERT_EQ(killed.WaitForLine(SF("open:")), SF("open: yes")) << killed.readAllStandardError().toStdString();
  killed.kill();
  ASSERT_TRUE(killed.waitForFinished(kEventBoundMs));
  ASSERT_EQ(HiddenNames(shared.path()).size(), 1) << "the killed save's aside file";
  PutBytes(folder.filePath(SF("stara.rpf.zapisuje-sa")), "zo starsej verzie"); // an earlier version's visible one
  PutBytes(folder.filePath(SF("kolegova.rpf.zapisuje-sa")), "kolegove");
  ASSERT_TRUE(Chown(folder.filePath(SF("kolegova.rpf.zapisuje-sa")), kColleague));
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(SF("rura.zapisuje-sa"))).constData(), 0666), 0);
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(SF("zostava.rpf.zapisuje-sa"))).constData(), 0666), 0);
  ASSERT_TRUE(Chown(folder.filePath(SF("zostava.rpf.zapisuje-sa")), kColleague));
  TDurableFile live(folder.filePath(SF("ziva.rpf")));
  ASSERT_TRUE(live.Open());
  const QStringList staying{SF("kolegova.rpf.zapisuje-sa"), SF("rura.zapisuje-sa"), SF("zostava.rpf.zapisuje-sa"),
                            QFileInfo(live.AsidePath()).fileName()};

  const TLockWaits waits;
  ASSERT_EQ(WriteFileDurably(folder.filePath(SF("zostava.rpf")), "nova"), 0);
  EXPECT_EQ(waits.Count(), 0) << "the write waited for a lock";
  QStringList left = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  left.sort();
  QStringList expected = staying + QStringList{SF("zostava.rpf")};
  expected.sort();
  EXPECT_EQ(left, expected);
  EXPECT_EQ(BytesOf(folder.filePath(SF("zostava.rpf"))), "nova");
  EXPECT_EQ(BytesOf(folder.filePath(SF("kolegova.rpf.zapisuje-sa"))), "kolegove");
  live.Discard();
}

// A writer that waits, killed before its rename (VIMEK_WRITE_FILE).
TEST(SharedFolderWritesTest, DISABLED_WritesAndWaits) {
  TDurableFile file(qEnvironmentVariable("VIMEK_WRITE_FILE"));
  const bool open = file.Open() && file.write("rozpisana") == 9;
  std::printf("open: %s\n", open ? "yes" : "no");
  std::fflush(stdout);
  char line[16];
  if (!std::fgets(line, sizeof line, stdin)) return;
}

// Names the writer takes for itself where another user, or something that
// is no file, stands: a backup's unfinished file (a name given to the
// writer), a scratch file, a lock file. Each is refused at once with its
// reason, nothing of the other's changed; a FIFO is never waited for.
TEST(SharedFolderWritesTest, AGivenNameTakenByAnotherOrByAFifoIsRefusedAtOnce) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's files are made by root";
  const struct {
    const char* what;
    bool fifo;
    int error;
  } kinds[] = {{"the colleague's file", false, kForeignFileError}, {"a FIFO", true, kNotRegularFileError}};
  const struct {
    const char* name;
    std::function<int(const QString& folder, const QString& taken)> Use;
  } users[] = {
      {"a backup's unfinished file",
       [](const QString& folder, const QString& taken) {
         TDurableFile file(QDir(folder).filePath(SF("zaloha.fbk")), TFileMode::Private, taken);
         return file.Open() ? 0 : file.Error();
       }},
      {"a scratch file",
       [](const QString&, const QString& taken) {
         QFile file(taken);
         return OpenScratchFile(file);
       }},
      {"a log that stays the user's",
       [](const QString&, const QString& taken) {
         TAppendFile log(taken);
         return log.Open(TFileMode::Private);
       }},
  };
  for (const auto& kind : kinds)
    for (const auto& user : users) {
      SCOPED_TRACE(std::string(user.name) + ", " + kind.what);
      QTemporaryDir shared;
      ASSERT_TRUE(Chmod(shared.path(), 0777));
      const QString taken = QDir(shared.path()).filePath(SF("zaloha.fbk.nedokoncena"));
      if (kind.fifo) {
        ASSERT_EQ(::mkfifo(QFile::encodeName(taken).constData(), 0666), 0);
      } else {
        PutBytes(taken, "kolegove");
        ASSERT_TRUE(Chmod(taken, 0666));
      }
      ASSERT_TRUE(Chown(taken, kColleague));
      const QStringList before = EntriesAsTheyStand(shared.path());
      const TLockWaits waits;
      EXPECT_EQ(user.Use(shared.path(), taken), kind.error);
      EXPECT_EQ(waits.Count(), 0) << "waited for a lock";
      EXPECT_EQ(EntriesAsTheyStand(shared.path()), before);
    }
}

// A lock another program holds is waited for a few seconds at most; then
// the user reads who holds it, and the lock file stays. One left by a
// killed run, or a FIFO under its name where the user may remove it, does
// not keep the name for good.
TEST(SharedFolderWritesTest, ALockIsWaitedForAFewSecondsAndNamesItsHolder) {
  QTemporaryDir folder;
  const QString lockFile = QDir(folder.path()).filePath(SF(".zostava.pdf.vimek-lock"));
  {
    const TFileLock held(lockFile);
    ASSERT_EQ(held.Error(), 0);
    QElapsedTimer took;
    took.start();
    bool told = false;
    const TLockWaits waits;
    const TFileLock second(
        lockFile, [&] { told = true; }, 300);
    EXPECT_GE(took.elapsed(), 300) << "gave up before its wait was over";
    EXPECT_TRUE(told);
    EXPECT_EQ(waits.Count(), 1);
    EXPECT_EQ(second.Error(), kNameHeldError);
    EXPECT_EQ(second.Holder(), UserNameOf(::geteuid()));
    EXPECT_EQ(second.Failure(SF("/a/zostava.pdf")),
              SF("Súbor /a/zostava.pdf sa teraz nedá zapísať: práve ho zapisuje program užívateľa %1. Skúste to o "
                 "chvíľu znova.")
                  .arg(UserNameOf(::geteuid())));
  }
  EXPECT_FALSE(QFileInfo::exists(lockFile));
  PutBytes(lockFile, ""); // a killed run's
  ASSERT_TRUE(Chmod(lockFile, 0600));
  {
    const TFileLock taken(lockFile, {}, 300);
    EXPECT_EQ(taken.Error(), 0);
  }
  ASSERT_EQ(::mkfifo(QFile::encodeName(lockFile).constData(), 0600), 0);
  {
    const TFileLock taken(lockFile, {}, 300);
    EXPECT_EQ(taken.Error(), 0);
  }
  EXPECT_FALSE(QFileInfo::exists(lockFile));
}

// The hidden names the writer adds never make a name fail that the file
// system takes: a name of 236 to 255 bytes (with letters of two bytes) is
// written, replaced and added to, and its lock taken, each twice, leaving
// nothing hidden. A hidden name that would be too long keeps the name's
// beginning, never halves a letter, and is the same for the same name.
TEST(SharedFolderWritesTest, TheLongestNamesAreWrittenTwice) {
  for (const int length : {236, 243, 250, 254, 255}) {
    SCOPED_TRACE(length);
    QTemporaryDir folder;
    QString name = SF("Členovia_");
    while (QFile::encodeName(name).size() + 4 < length)
      name += QFile::encodeName(name).size() + 5 < length ? SF("č") : SF("a");
    name += SF(".rpf");
    ASSERT_EQ(QFile::encodeName(name).size(), length);
    const QString path = QDir(folder.path()).filePath(name);
    for (const auto& writer : kWriters)
      for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(std::string(writer.Name) + " " + std::to_string(time));
        EXPECT_EQ(writer.Write(path, "obsah"), 0);
      }
    for (int time = 1; time <= 2; ++time) {
      const TFileLock lock(QDir(folder.path()).filePath(HiddenNameFor(name, SF(".vimek-lock"), NAME_MAX)));
      EXPECT_EQ(lock.Error(), 0);
    }
    EXPECT_EQ(HiddenNames(folder.path()), QStringList());
    EXPECT_TRUE(BytesOf(path).endsWith("obsah"));
  }
  const QString longName = QString(120, QChar(0x10D)) + SF(".rpf"); // 244 bytes of "č"
  const QString hidden = HiddenNameFor(longName, SF(".1a2b3c4d.zapisuje-sa"), NAME_MAX);
  EXPECT_LE(QFile::encodeName(hidden).size(), NAME_MAX);
  EXPECT_TRUE(hidden.startsWith(SF(".") + QString(100, QChar(0x10D)))) << hidden.toStdString();
  EXPECT_TRUE(hidden.endsWith(SF(".1a2b3c4d.zapisuje-sa")));
  EXPECT_EQ(HiddenNameFor(longName, SF(".1a2b3c4d.zapisuje-sa"), NAME_MAX), hidden);
  EXPECT_NE(HiddenNameFor(longName.left(120) + SF(".rpt"), SF(".1a2b3c4d.zapisuje-sa"), NAME_MAX), hidden);
  EXPECT_EQ(HiddenNameFor(SF("zostava.rpf"), SF(".vimek-lock"), NAME_MAX), SF(".zostava.rpf.vimek-lock"));
}

// On a file system that refuses a file's mode (as a FAT stick through
// FUSE: EPERM or ENOSYS), each way of writing succeeds and leaves nothing
// hidden: a new file and a replaced one, a private one, a log the user's
// program made readable, a lock, a move and a removal.
TEST(SharedFolderWritesTest, AFileSystemThatRefusesModesTakesEveryWrite) {
  for (const char* refusal : {"EPERM", "ENOSYS"}) {
    SCOPED_TRACE(refusal);
    QTemporaryDir folder;
    THelperProcess helper;
    QMap<QString, QString> environment = FileSystemShimEnvironment(folder.path(), QLatin1String(refusal));
    environment.insert(SF("VIMEK_WRITE_FOLDER"), folder.path());
    ASSERT_TRUE(helper.Start(SF("SharedFolderWritesTest.DISABLED_WritesEachWay"), environment));
    ASSERT_TRUE(helper.waitForFinished(kEventBoundMs));
    const QString output = QString::fromUtf8(helper.readAllStandardOutput());
    EXPECT_EQ(output.split(QLatin1Char('\n')).filter(SF("written:")),
              QStringList({SF("written: whole 0 0"), SF("written: in pieces 0 0"), SF("written: added to a log 0 0"),
                           SF("written: private 0 0"), SF("written: private log 0 0"), SF("written: lock 0 0"),
                           SF("written: moved 0 0"), SF("written: removed 0 0")}))
        << output.toStdString() << helper.readAllStandardError().toStdString();
    QStringList left = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, QStringList({SF("added to a log"), SF("in pieces"), SF("presunuty.log"), SF("private"),
                                 SF("private log"), SF("stojaci.log"), SF("whole")}));
  }
}

// Each way of writing twice into VIMEK_WRITE_FOLDER: "written: <way> <first> <second>".
TEST(SharedFolderWritesTest, DISABLED_WritesEachWay) {
  const QDir folder(qEnvironmentVariable("VIMEK_WRITE_FOLDER"));
  const auto say = [](const char* way, int first, int second) {
    std::printf("written: %s %d %d\n", way, first, second);
    std::fflush(stdout);
  };
  for (const auto& writer : kWriters)
    say(writer.Name, writer.Write(folder.filePath(QLatin1String(writer.Name)), "prvy"),
        writer.Write(folder.filePath(QLatin1String(writer.Name)), "druhy"));
  const QString secret = folder.filePath(SF("private"));
  say("private", WriteFileDurably(secret, "heslo"), WriteFileDurably(secret, "heslo2"));
  const QString log = folder.filePath(SF("private log"));
  PutBytes(log, "starsi zaznam\n");
  ::chmod(QFile::encodeName(log).constData(), 0644);
  int logged[2] = {};
  for (int& result : logged) {
    TAppendFile file(log);
    result = file.Open(TFileMode::Private);
    if (result == 0) result = file.Append("dalsi\n");
  }
  say("private log", logged[0], logged[1]);
  int locked[2] = {};
  for (int& result : locked)
    result = TFileLock(folder.filePath(SF(".zamok.vimek-lock"))).Error();
  say("lock", locked[0], locked[1]);
  const QString moving = folder.filePath(SF("presuvany.log"));
  PutBytes(moving, "zaznam");
  PutBytes(folder.filePath(SF("stojaci.log")), "stojaci");
  const int moved = MoveFileDurably(moving, folder.filePath(SF("presunuty.log")));
  // The second move finds its name taken.
  const int refused = MoveFileDurably(folder.filePath(SF("presunuty.log")), folder.filePath(SF("stojaci.log")));
  say("moved", moved, refused == EEXIST ? 0 : refused);
  const QString removed = folder.filePath(SF("odstraneny"));
  PutBytes(removed, "x");
  say("removed", RemoveFileDurably(removed), RemoveFileDurably(removed));
}

// After each write, rename or removal the folder that holds the file is put
// on the disk, not the folder above it.
TEST(SharedFolderWritesTest, TheFolderThatHoldsTheFileIsPutOnTheDisk) {
  QTemporaryDir folder;
  const QString inner = QDir(folder.path()).filePath(SF("a/b"));
  ASSERT_TRUE(QDir().mkpath(inner));
  THelperProcess helper;
  QMap<QString, QString> environment =
      FileSystemShimEnvironment(QString(), QString(), QDir(folder.path()).filePath(SF("synced.txt")));
  environment.insert(SF("VIMEK_WRITE_FOLDER"), inner);
  ASSERT_TRUE(helper.Start(SF("SharedFolderWritesTest.DISABLED_SyncsEachWay"), environment));
  ASSERT_TRUE(helper.waitForFinished(kEventBoundMs));
  const QStringList lines = QString::fromUtf8(helper.readAllStandardOutput()).split(QLatin1Char('\n'));
  const QStringList synced = lines.filter(SF("synced:"));
  ASSERT_EQ(synced.size(), 5) << lines.join(QLatin1Char('\n')).toStdString();
  for (const QString& line : synced)
    EXPECT_TRUE(line.endsWith(SF(": ") + inner)) << line.toStdString();
}

// Each way of writing into VIMEK_WRITE_FOLDER, and the folders the shim
// saw put on the disk: "synced: <way>: <folders>".
TEST(SharedFolderWritesTest, DISABLED_SyncsEachWay) {
  const QDir folder(qEnvironmentVariable("VIMEK_WRITE_FOLDER"));
  const QString log = qEnvironmentVariable("VIMEK_SHIM_FSYNC_LOG");
  const auto synced = [&](const char* way, const std::function<void()>& write) {
    QFile::remove(log);
    write();
    QStringList folders = QString::fromLocal8Bit(BytesOf(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    folders.removeDuplicates();
    std::printf("synced: %s: %s\n", way, folders.join(QLatin1Char('|')).toLocal8Bit().constData());
    std::fflush(stdout);
  };
  synced("whole", [&] { WriteFileDurably(folder.filePath(SF("zostava.rpf")), "x"); });
  synced("in pieces", [&] {
    TDurableFile file(folder.filePath(SF("zostava.rpf")));
    if (file.Open()) file.Commit();
  });
  synced("moved", [&] { MoveFileDurably(folder.filePath(SF("zostava.rpf")), folder.filePath(SF("ina.rpf"))); });
  synced("removed", [&] { RemoveFileDurably(folder.filePath(SF("ina.rpf"))); });
  synced("named", [&] { SyncFolderOf(folder.filePath(SF("zostava.rpf"))); });
}

} // namespace
