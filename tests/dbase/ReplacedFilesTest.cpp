#include "dbase/xb_idxfile.h"
#include "dbase/xb_replace.h"
#include "dbase/xbtable.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// A packed table and an index made anew take their files' places as the
// program's durable writer replaces a file: through a symbolic link of the
// name, with the permissions of the file replaced, and never over what
// another left under their hidden names (a FIFO, a folder), which is told
// in Slovak and left as it is.

namespace {

const QString kTableVariable = QStringLiteral("VIMEK_REPLACED_DBF");
constexpr int kRecords = 30;

bool Deleted(int record) { return record % 3 == 0; }
constexpr int kLive = kRecords - kRecords / 3;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// The permission bits of the file the path leads to; -1 when there is none.
int ModeOf(const QString& path) {
  struct stat status {};
  return ::stat(Native(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The table's records and live records as the file counts them.
int FileRecords(const QString& path) {
  TXbTable table;
  table.SetTableName(path);
  table.ReadOnly = true;
  table.Open();
  const int count = table.DbfFile()->RecordCount();
  table.Close();
  return count;
}

// The second process: opens the table to be written, then read-only, and
// says how many rows each shows.
TEST(ReplacedFilesHelper, DISABLED_Open) {
  for (const bool readOnly : {false, true}) {
    TXbTable table;
    table.SetTableName(qEnvironmentVariable("VIMEK_REPLACED_DBF"));
    table.Exclusive = !readOnly;
    table.ReadOnly = readOnly;
    table.Open();
    int rows = 0;
    for (table.First(); !table.Eof(); table.Next())
      ++rows;
    table.Close();
    std::printf("opened %d\n", rows);
    std::fflush(stdout);
  }
}

class ReplacedFilesTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString table, index;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    Place(dir.path());
  }
  void Place(const QString& folder) {
    table = QDir(folder).filePath(QStringLiteral("clen.dbf"));
    index = QDir(folder).filePath(QStringLiteral("meno.ndx"));
  }
  QString Hidden(const QString& file, const char* suffix) const {
    const QFileInfo info(file);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1String(suffix));
  }

  // kRecords records, every third deleted, with the index file.
  void MakeTable() {
    TXbTable made;
    made.SetTableName(table);
    made.SetTableLevel(3);
    made.FieldDefs = {{QStringLiteral("MENO"), TFieldType::String, 12},
                      {QStringLiteral("CISLO"), TFieldType::Integer, 0}};
    made.CreateTable();
    made.Exclusive = true;
    made.Open();
    for (int n = 1; n <= kRecords; ++n) {
      made.Append();
      made.FieldByName(QStringLiteral("MENO")).SetValue(QStringLiteral("M%1").arg(n));
      made.FieldByName(QStringLiteral("CISLO")).SetValue(n);
      made.Post();
    }
    for (made.First(); !made.Eof();) {
      if (Deleted(made.FieldByName(QStringLiteral("CISLO")).AsInteger()))
        made.Delete();
      else
        made.Next();
    }
    ASSERT_NE(made.DbfFile()->OpenIndex(index, QStringLiteral("MENO"), 0, true), nullptr);
    made.Close();
  }

  // Opens the table exclusively with its index and packs it; the message of a refusal, else empty.
  QString Pack() {
    TXbTable packed;
    packed.SetTableName(table);
    packed.Exclusive = true;
    packed.IndexDefs.Add().SetIndexFile(index);
    try {
      packed.Open();
      packed.PackTable();
      packed.Close();
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  }

  // Makes the index file anew over the one there; the message of a refusal, else empty.
  QString MakeIndex() {
    TXbTable made;
    made.SetTableName(table);
    made.Exclusive = true;
    try {
      made.Open();
      if (!made.DbfFile()->OpenIndex(index, QStringLiteral("CISLO"), 0, true)) return QStringLiteral("no index");
      made.Close();
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  }

  // No hidden file is left in the folder.
  void ExpectNoHiddenFiles(const QString& folder) {
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral(".*")},
                                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList())
        << folder.toStdString();
  }
};

TEST_F(ReplacedFilesTest, PackAndIndexCreationKeepThePermissionsOfTheFilesTheyReplace) {
  MakeTable();
  const struct { int table, index; } cases[] = {{0640, 0604}, {0604, 0660}};
  for (const auto& modes : cases) {
    ASSERT_EQ(::chmod(Native(table).constData(), mode_t(modes.table)), 0);
    ASSERT_EQ(::chmod(Native(index).constData(), mode_t(modes.index)), 0);
    EXPECT_EQ(Pack(), QString());
    EXPECT_EQ(ModeOf(table), modes.table) << "the packed table";
    EXPECT_EQ(ModeOf(index), modes.index) << "the index made again after the pack";
    EXPECT_EQ(MakeIndex(), QString());
    EXPECT_EQ(ModeOf(index), modes.index) << "the index made anew";
  }
  EXPECT_EQ(FileRecords(table), kLive);
  ExpectNoHiddenFiles(dir.path());
  // A new index file gets what every new file of the program gets.
  ASSERT_TRUE(QFile::remove(index));
  const mode_t umask = ::umask(027);
  const QString message = MakeIndex();
  ::umask(umask);
  EXPECT_EQ(message, QString());
  EXPECT_EQ(ModeOf(index), 0640);
}

TEST_F(ReplacedFilesTest, PackThroughALinkReplacesTheFileTheLinkLeadsTo) {
  const QString data = dir.filePath(QStringLiteral("data"));
  ASSERT_TRUE(QDir().mkpath(data));
  Place(data);
  MakeTable();
  const QString linked = dir.filePath(QStringLiteral("clen.dbf")), target = table;
  ASSERT_EQ(::symlink("data/clen.dbf", Native(linked).constData()), 0);
  table = linked;
  EXPECT_EQ(Pack(), QString());
  EXPECT_TRUE(QFileInfo(linked).isSymLink()) << "the link stays";
  EXPECT_EQ(FileRecords(target), kLive) << "the file it leads to is packed";
  ExpectNoHiddenFiles(dir.path());
  ExpectNoHiddenFiles(data);
}

// The folder's path leads elsewhere by the time the new version takes its
// name (the folder moved, a link to another's folder put in its place, with
// a file of his under the hidden name): the new version takes its name in
// the folder it was written in, and the other folder stays as it was.
TEST_F(ReplacedFilesTest, ANewVersionTakesItsNameInTheFolderItWasWrittenIn) {
  const QString data = dir.filePath(QStringLiteral("data")), moved = dir.filePath(QStringLiteral("presunute")),
                other = dir.filePath(QStringLiteral("cudzie"));
  ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(other));
  const QByteArray written("nova verzia"), planted("podstrcene");
  XbReplace::TAsideFile aside(QDir(data).filePath(QStringLiteral("clen.dbf")));
  ASSERT_EQ(aside.Create(), 0);
  aside.Write(written.constData(), written.size());
  ASSERT_EQ(aside.Finish(), 0);
  ASSERT_TRUE(QDir().rename(data, moved));
  ASSERT_EQ(::symlink("cudzie", Native(data).constData()), 0);
  QFile plant(QDir(other).filePath(QStringLiteral(".clen.dbf.vytvara-sa")));
  ASSERT_TRUE(plant.open(QIODevice::WriteOnly) && plant.write(planted) == planted.size());
  plant.close();
  EXPECT_EQ(aside.Commit(), 0);
  EXPECT_EQ(Bytes(QDir(moved).filePath(QStringLiteral("clen.dbf"))), written);
  EXPECT_EQ(QDir(other).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral(".clen.dbf.vytvara-sa")});
  EXPECT_EQ(Bytes(plant.fileName()), planted);
}

// What another left under a hidden name of the work: refused in Slovak,
// the files as they were, and it stays.
TEST_F(ReplacedFilesTest, WhatIsNoFileUnderAHiddenNameIsRefusedAndStays) {
  MakeTable();
  const QByteArray tableBefore = Bytes(table), indexBefore = Bytes(index);
  const struct {
    const char* work;
    bool fifo;
  } cases[] = {{"pack", true}, {"pack", false}, {"index", true}, {"index", false}};
  for (const auto& planted : cases) {
    const bool pack = QLatin1String(planted.work) == QLatin1String("pack");
    const QString hidden = Hidden(pack ? table : index, ".vytvara-sa");
    const std::string where = std::string(planted.work) + (planted.fifo ? " with a FIFO" : " with a folder");
    ASSERT_EQ(planted.fifo ? ::mkfifo(Native(hidden).constData(), 0600) : ::mkdir(Native(hidden).constData(), 0700), 0);
    const QString message = pack ? Pack() : MakeIndex();
    EXPECT_TRUE(message.contains(QStringLiteral("na jeho mieste nie je obyčajný súbor")))
        << where << ": " << message.toStdString();
    EXPECT_TRUE(message.startsWith(pack ? QStringLiteral("Tabuľku „") : QStringLiteral("Index „"))) << where;
    EXPECT_EQ(Bytes(table), tableBefore) << where;
    EXPECT_EQ(Bytes(index), indexBefore) << where;
    struct stat status {};
    EXPECT_EQ(::lstat(Native(hidden).constData(), &status), 0) << where << ": it stays";
    ASSERT_EQ(planted.fifo ? ::unlink(Native(hidden).constData()) : ::rmdir(Native(hidden).constData()), 0);
  }
}

// A FIFO under the name of a pack's note is no note: every open of the
// table goes on without waiting for it, and leaves it.
TEST_F(ReplacedFilesTest, AFifoUnderTheNotesNameIsNoNote) {
  MakeTable();
  const QString note = Hidden(table, ".zhustuje-sa");
  ASSERT_EQ(::mkfifo(Native(note).constData(), 0600), 0);
  THelperProcess helper;
  ASSERT_TRUE(helper.Start(QStringLiteral("ReplacedFilesHelper.DISABLED_Open"), {{kTableVariable, table}}));
  EXPECT_EQ(helper.WaitForLine(QStringLiteral("opened")), QStringLiteral("opened %1").arg(kLive)) << "written";
  EXPECT_EQ(helper.WaitForLine(QStringLiteral("opened")), QStringLiteral("opened %1").arg(kLive)) << "read-only";
  EXPECT_TRUE(helper.waitForFinished(kEventBoundMs));
  EXPECT_TRUE(QFileInfo(note).exists() && !QFileInfo(note).isFile()) << "the FIFO stays";
}

} // namespace
