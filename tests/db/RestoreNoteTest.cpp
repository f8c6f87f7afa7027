#include "db/RestoreNote.h"
#include "platform/base/DurableFile.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>

namespace {

using TPhase = TRestoreNote::TPhase;

const QString kDatabase = QStringLiteral("127.0.0.1/3050:/srv/dáta/Vimek.fdb");
const QString kFile = QStringLiteral("/srv/dáta/Vimek.fdb");

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every piece of a note short of the whole, as a crash while it was written
// in place would leave it, reads as Unknown: never as another step.
TEST(RestoreNoteTest, OnlyAWholeNoteNamesItsStep) {
  for (const TPhase phase : {TPhase::Closed, TPhase::Replacing, TPhase::Restored}) {
    const QByteArray whole = TRestoreNote(kDatabase, kFile, phase).Text();
    const TRestoreNote read = TRestoreNote::Parse(whole);
    EXPECT_EQ(read.Phase(), phase);
    EXPECT_EQ(read.Database(), kDatabase);
    EXPECT_EQ(read.File(), kFile);
    for (qsizetype size = 0; size < whole.size(); ++size)
      EXPECT_EQ(TRestoreNote::Parse(whole.left(size)).Phase(), TPhase::Unknown)
          << size << ": " << whole.left(size).toStdString();
  }
}

TEST(RestoreNoteTest, WhatIsNoWholeNoteReadsAsUnknown) {
  QByteArray garbage(300, '\0');
  std::mt19937 random(20260);
  for (char& byte : garbage)
    byte = char(random());
  const QByteArray replacing = TRestoreNote(kDatabase, kFile, TPhase::Replacing).Text();
  const std::pair<const char*, QByteArray> cases[] = {
      {"empty", QByteArray()},
      {"random bytes", garbage},
      {"random bytes after a whole note", replacing + garbage},
      {"a step this program does not know", QByteArray(replacing).replace("replacing", "replaced")},
      {"without its closing line", replacing.left(replacing.lastIndexOf("end"))},
      {"lines in another order", QByteArray(replacing).replace("database=", "databaza=")},
      {"zeros as a power cut leaves a file", QByteArray(replacing.size(), '\0')},
      {"bytes that are no UTF-8 in its file's name", QByteArray(replacing).replace("d\xc3\xa1ta", "d\xe1ta")},
  };
  for (const auto& [name, text] : cases)
    EXPECT_EQ(TRestoreNote::Parse(text).Phase(), TPhase::Unknown) << name;
}

// A note's database is known once its first line is whole, so that a note
// of another database of the same file name is told apart.
TEST(RestoreNoteTest, TheDatabaseIsReadFromAWholeFirstLine) {
  const QByteArray whole = TRestoreNote(kDatabase, kFile, TPhase::Closed).Text();
  const qsizetype firstLine = whole.indexOf('\n') + 1;
  EXPECT_EQ(TRestoreNote::Parse(whole.left(firstLine)).Database(), kDatabase);
  EXPECT_TRUE(TRestoreNote::Parse(whole.left(firstLine - 1)).Database().isEmpty());
}

// The note is replaced through the durable writer: a write the system stops
// at any byte (the file-size limit refuses it there, as a full disk would)
// leaves the earlier note whole, and nothing of the new one beside it.
TEST(RestoreNoteTest, ANoteWriteStoppedAtAnyByteLeavesTheEarlierNoteWhole) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("Vimek.nedokoncene-obnovenie"));
  const QByteArray earlier = TRestoreNote(kDatabase, kFile, TPhase::Closed).Text();
  const QByteArray later = TRestoreNote(kDatabase, kFile, TPhase::Replacing).Text();
  ASSERT_EQ(WriteFileDurably(path, earlier), 0);

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  const auto restore = qScopeGuard([&] {
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
  });
  for (qsizetype limit = 0; limit < later.size(); ++limit) {
    rlimit stop = saved;
    stop.rlim_cur = rlim_t(limit);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &stop), 0);
    const int error = WriteFileDurably(path, later);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(error, EFBIG) << limit;
    EXPECT_EQ(TRestoreNote::Parse(FileBytes(path)).Phase(), TPhase::Closed) << limit;
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()})
        << limit;
  }
  EXPECT_EQ(WriteFileDurably(path, later), 0);
  EXPECT_EQ(TRestoreNote::Parse(FileBytes(path)).Phase(), TPhase::Replacing);
  EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
  EXPECT_EQ(RemoveFileDurably(path), 0);
  EXPECT_FALSE(QFileInfo::exists(path));
}

// A note whose folder went away (a network folder) is not removed: the
// removal fails, and once the folder is back the note is there to be read.
TEST(RestoreNoteTest, ANoteInAFolderThatWentAwayIsNotTakenForRemoved) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString folder = root.filePath(QStringLiteral("Zalohy")), away = root.filePath(QStringLiteral("prec"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString path = folder + QStringLiteral("/Vimek.nedokoncene-obnovenie");
  ASSERT_EQ(WriteFileDurably(path, TRestoreNote(kDatabase, kFile, TPhase::Restored).Text()), 0);
  ASSERT_TRUE(QDir().rename(folder, away));
  EXPECT_EQ(RemoveFileDurably(path), ENOENT);
  ASSERT_TRUE(QDir().rename(away, folder));
  EXPECT_EQ(TRestoreNote::Parse(FileBytes(path)).Phase(), TPhase::Restored);
  EXPECT_EQ(RemoveFileDurably(path), 0);
  EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
