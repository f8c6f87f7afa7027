#include "platform/base/DurableFile.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

// The one writer of every file the program keeps: a write the system cuts
// short, a link, the permissions, and two writers of one file at once.

namespace {

#define DF(text) QStringLiteral(text)

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

void Put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

unsigned Mode(const QString& path) {
  struct stat file {};
  return ::stat(QFile::encodeName(path).constData(), &file) == 0 ? file.st_mode & 0777 : 01000;
}

QStringList Listing(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  names.sort();
  return names;
}

// The process's files may not grow beyond `bytes` while it lives; a write
// beyond fails (EFBIG) as one on a full disk does (ENOSPC).
class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t bytes) : signal_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, signal_);
  }

private:
  rlimit saved_{};
  void (*signal_)(int);
};

class TUmask {
public:
  explicit TUmask(mode_t mask) : old_(::umask(mask)) {}
  ~TUmask() { ::umask(old_); }

private:
  mode_t old_;
};

// Each way of writing a file, cut short after 100 bytes: the earlier file
// stays byte for byte, nothing is left beside it, and the system's reason
// comes back.
TEST(DurableFileTest, AWriteCutShortLeavesTheEarlierFileAndNothingBesideIt) {
  const QByteArray earlier(60, 'e'), later(5000, 'n');
  const struct {
    const char* name;
    std::function<int(const QString& path)> write;
  } writers[] = {
      {"whole, private", [&](const QString& path) { return WriteFileDurably(path, later); }},
      {"whole, as replaced", [&](const QString& path) { return WriteFileDurably(path, later, TFileMode::AsReplaced); }},
      {"in pieces, with a seek back",
       [&](const QString& path) {
         TDurableFile file(path);
         if (!file.Open()) return file.Error();
         for (int i = 0; i < 10; ++i)
           file.write(later.left(500));
         file.seek(4); // a zip's headers are written over: the failure is not forgotten
         file.write("PK", 2);
         return file.Commit();
       }},
      {"added to",
       [&](const QString& path) {
         TAppendFile log(path);
         const int opened = log.Open(TFileMode::AsReplaced);
         return opened != 0 ? opened : log.Append(later);
       }},
  };
  for (const auto& writer : writers) {
    SCOPED_TRACE(writer.name);
    QTemporaryDir folder;
    const QString path = folder.filePath(DF("zostava.rpf"));
    Put(path, earlier);
    int error = 0;
    {
      const TFileSizeLimit limit(100);
      error = writer.write(path);
    }
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(Bytes(path), earlier);
    EXPECT_EQ(Listing(folder.path()), QStringList{DF("zostava.rpf")});
    EXPECT_EQ(writer.write(path), 0) << "without the limit";
    EXPECT_TRUE(Bytes(path).endsWith(later.right(100)));
  }
  EXPECT_EQ(FileWriteFailure(DF("/a/b.rpf"), ENOSPC),
            DF("Súbor /a/b.rpf sa nedá zapísať: na disku nie je voľné miesto."));
}

// A file kept elsewhere and linked (through a relative link to an absolute
// one) is replaced where the links lead; the links stay. A link to a file
// not there yet makes the file.
TEST(DurableFileTest, ALinkIsWrittenThroughAndStays) {
  QTemporaryDir here, elsewhere;
  const QString file = elsewhere.filePath(DF("Vimek.ini")), absolute = here.filePath(DF("absolutny")),
                relative = here.filePath(DF("Vimek.ini"));
  ASSERT_TRUE(QFile::link(file, absolute));
  ASSERT_TRUE(QFile::link(DF("absolutny"), relative));
  Put(file, "stary");
  ASSERT_EQ(DurableTargetOf(relative), file);
  EXPECT_EQ(WriteFileDurably(relative, "novy"), 0);
  TAppendFile log(relative);
  ASSERT_EQ(log.Open(TFileMode::AsReplaced), 0);
  EXPECT_EQ(log.Append(" a dalsi"), 0);
  log.Close();
  EXPECT_EQ(Bytes(file), "novy a dalsi");
  EXPECT_EQ(QFileInfo(relative).symLinkTarget(), absolute);
  EXPECT_EQ(QFileInfo(absolute).symLinkTarget(), file);
  EXPECT_EQ(Listing(here.path()), (QStringList{DF("Vimek.ini"), DF("absolutny")}));
  EXPECT_EQ(Listing(elsewhere.path()), QStringList{DF("Vimek.ini")});

  const QString missing = elsewhere.filePath(DF("novy.rpf")), link = here.filePath(DF("novy.rpf"));
  ASSERT_TRUE(QFile::link(missing, link));
  EXPECT_EQ(WriteFileDurably(link, "prvy"), 0);
  EXPECT_EQ(Bytes(missing), "prvy");
  EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// A private file is its owner's only whatever it replaces; a file written
// as it replaces another takes that one's permissions, a new one those of
// every new file of the program.
TEST(DurableFileTest, TheNewFileTakesItsPermissions) {
  const TUmask umask(027);
  QTemporaryDir folder;
  const QString settings = folder.filePath(DF("Vimek.ini")), report = folder.filePath(DF("zostava.rpf")),
                fresh = folder.filePath(DF("nova.rpf"));
  Put(settings, "heslo");
  Put(report, "stara");
  ASSERT_EQ(::chmod(QFile::encodeName(settings).constData(), 0644), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(report).constData(), 0604), 0);
  ASSERT_EQ(WriteFileDurably(settings, "heslo2"), 0);
  ASSERT_EQ(WriteFileDurably(report, "nova", TFileMode::AsReplaced), 0);
  ASSERT_EQ(WriteFileDurably(fresh, "nova", TFileMode::AsReplaced), 0);
  EXPECT_EQ(Mode(settings), 0600u);
  EXPECT_EQ(Mode(report), 0604u);
  EXPECT_EQ(Mode(fresh), 0640u);
}

// Two writers of one file at once (two windows saving one template) each
// leave it whole: a reader meanwhile finds the one or the other's bytes,
// never a mix, and nothing is left beside it.
TEST(DurableFileTest, TwoWritersOfOneFileEachLeaveItWhole) {
  QTemporaryDir folder;
  const QString path = folder.filePath(DF("zostava.rpf"));
  const QByteArray first(256 * 1024, 'a'), second(256 * 1024, 'b');
  ASSERT_EQ(WriteFileDurably(path, first), 0);
  std::atomic<int> failures{0};
  std::atomic<bool> writing{true};
  const auto writer = [&](const QByteArray& content) {
    for (int i = 0; i < 40; ++i) {
      // In pieces, so that the two writes overlap.
      TDurableFile file(path);
      if (!file.Open()) ++failures;
      for (qsizetype at = 0; at < content.size(); at += 16 * 1024)
        file.write(content.mid(at, 16 * 1024));
      if (file.Commit() != 0) ++failures;
    }
  };
  QStringList mixed;
  std::thread reader([&] {
    while (writing) {
      const QByteArray seen = Bytes(path);
      if (seen != first && seen != second) mixed.append(QString::fromLatin1(seen.left(8) + "..." + seen.right(8)));
    }
  });
  std::thread one(writer, first), two(writer, second);
  one.join();
  two.join();
  writing = false;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(mixed, QStringList());
  EXPECT_EQ(Listing(folder.path()), QStringList{DF("zostava.rpf")});
}

// A second holder of a lock waits, hearing so, until the first lets go; the
// lock file goes with the last.
TEST(DurableFileTest, ALockWaitsForItsHolder) {
  QTemporaryDir folder;
  const QString lockFile = folder.filePath(DF(".zostava.htm.vimek-lock"));
  std::atomic<bool> waited{false}, secondHeld{false};
  std::thread second;
  {
    const TFileLock first(lockFile);
    ASSERT_EQ(first.Error(), 0);
    second = std::thread([&] {
      const TFileLock lock(lockFile, [&] { waited = true; });
      secondHeld = lock.Error() == 0;
    });
    while (!waited)
      std::this_thread::yield();
    EXPECT_FALSE(secondHeld);
  }
  second.join();
  EXPECT_TRUE(secondHeld);
  EXPECT_FALSE(QFileInfo::exists(lockFile));
}

} // namespace
