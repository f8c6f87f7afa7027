#include "DbfreadReader.h"
#include "dbase/xb_idxfile.h"
#include "dbase/xbtable.h"
#include "tests/support/FileSystemShim.h"
#include "tests/support/HelperProcess.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <random>
#include <set>

// A pack and an index creation killed at every kind of step they take (a
// write, a sync, a rename, a removal), and failing on a full disk at each of
// their writes: the table holds every live record once, as dbfread reads
// it, with its memo; the next open completes the work or takes it back, and
// every index is whole (each record found by its key) or refused with a
// Slovak message.

namespace {

const QString kTableVariable = QStringLiteral("VIMEK_STEPS_TABLE");
const QString kWorkVariable = QStringLiteral("VIMEK_STEPS_WORK");
constexpr int kRecords = 240;

void Say(const QByteArray& line) {
  std::printf("%s\n", line.constData());
  std::fflush(stdout);
}

QString Name(int record) { return QStringLiteral("M%1").arg((record * 7919) % 1000, 4, 10, QLatin1Char('0')); }
QString Note(int record) { return QStringLiteral("poznamka %1 ").arg(record).repeated(1 + record % 50); }
bool Deleted(int record) { return record % 3 == 0; }

// The index files the work leaves or finds, by the table's level (dBASE III
// has a production index beside its index files; FoxPro only index files).
QStringList IndexFilesOf(const QString& table) {
  const QDir folder = QFileInfo(table).dir();
  return {folder.filePath(QStringLiteral("meno.ndx")), folder.filePath(QStringLiteral("vek.ndx"))};
}

// The second process: opens the table exclusively and packs it, or makes its
// indexes (two index files and, beside a dBASE III table, two tags of its
// production index, the second added to the file the first made); says
// "done", or "failed" and the message.
TEST(FileStepsHelper, DISABLED_Run) {
  const QString path = qEnvironmentVariable("VIMEK_STEPS_TABLE");
  const bool pack = qEnvironmentVariable("VIMEK_STEPS_WORK") == QLatin1String("pack");
  TXbTable table;
  table.SetTableName(path);
  table.Exclusive = true;
  try {
    if (pack)
      for (const QString& file : IndexFilesOf(path))
        table.IndexDefs.Add().SetIndexFile(file);
    table.Open();
    if (pack) {
      table.SetShowDeleted(true);
      table.PackTable();
    } else {
      TXbFile& file = *table.DbfFile();
      const QStringList indexFiles = IndexFilesOf(path);
      if (!file.OpenIndex(indexFiles[0], QStringLiteral("MENO"), 0, true)) Say("failed: no index");
      if (!file.OpenIndex(indexFiles[1], QStringLiteral("STR(VEK,3)+MENO"), 0, true)) Say("failed: no index");
      if (file.Format() != TableFormat::FoxPro) {
        file.OpenIndex(QStringLiteral("TMENO"), QStringLiteral("UPPER(MENO)"), 0, true);
        file.OpenIndex(QStringLiteral("TVEK"), QStringLiteral("VEK"), 0, true);
      }
    }
    table.Close();
    Say("done");
  } catch (const Exception& e) {
    Say("failed " + e.Message().toUtf8().replace('\n', ' '));
  }
}

struct TLive {
  int vek;
  QString note;
};

// The table of kRecords records with memos, every third deleted; with its
// indexes (made before) for a pack.
void MakeTable(const QString& path, int level, bool withIndexes) {
  TXbTable table;
  table.SetTableName(path);
  table.SetTableLevel(level);
  table.FieldDefs = {{QStringLiteral("MENO"), TFieldType::String, 12},
                     {QStringLiteral("VEK"), TFieldType::Integer, 0},
                     {QStringLiteral("CISLO"), TFieldType::Integer, 0},
                     {QStringLiteral("POZN"), TFieldType::Memo, 0}};
  table.CreateTable();
  table.Exclusive = true;
  table.Open();
  for (int n = 1; n <= kRecords; ++n) {
    table.Append();
    table.FieldByName(QStringLiteral("MENO")).SetValue(Name(n));
    table.FieldByName(QStringLiteral("VEK")).SetValue(n % 90);
    table.FieldByName(QStringLiteral("CISLO")).SetValue(n);
    table.FieldByName(QStringLiteral("POZN")).SetValue(Note(n));
    table.Post();
  }
  for (table.First(); !table.Eof();) {
    if (Deleted(table.FieldByName(QStringLiteral("CISLO")).AsInteger()))
      table.Delete();
    else
      table.Next();
  }
  if (withIndexes) {
    TXbFile& file = *table.DbfFile();
    const QStringList indexFiles = IndexFilesOf(path);
    ASSERT_NE(file.OpenIndex(indexFiles[0], QStringLiteral("MENO"), 0, true), nullptr);
    ASSERT_NE(file.OpenIndex(indexFiles[1], QStringLiteral("STR(VEK,3)+MENO"), 0, true), nullptr);
    if (level != 25) {
      ASSERT_NE(file.OpenIndex(QStringLiteral("TMENO"), QStringLiteral("UPPER(MENO)"), 0, true), nullptr);
      ASSERT_NE(file.OpenIndex(QStringLiteral("TVEK"), QStringLiteral("VEK"), 0, true), nullptr);
    }
  }
  table.Close();
}

std::map<QString, TLive> LiveRecords() {
  std::map<QString, TLive> live;
  for (int n = 1; n <= kRecords; ++n)
    if (!Deleted(n)) live[Name(n)] = {n % 90, Note(n)};
  return live;
}

// Every key of every tag of the index finds its record, and the tag holds
// each record of the table once.
void ExpectWholeIndex(TIndexFile& index, TXbFile& file, const std::string& where) {
  QByteArray record(file.RecordSize(), ' ');
  for (const QString& tag : index.TagNames()) {
    index.SelectTagByName(tag);
    std::vector<int> inOrder = index.RecordsInOrder();
    std::sort(inOrder.begin(), inOrder.end());
    std::vector<int> all(std::size_t(file.RecordCount()));
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(inOrder, all) << where << ": tag " << tag.toStdString() << " of " << index.FileName().toStdString();
    for (int n = 1; n <= file.RecordCount(); ++n) {
      ASSERT_EQ(file.ReadRecord(n, record.data()), file.RecordSize());
      const QByteArray key = index.ExtractKey(record.constData());
      ASSERT_TRUE(index.SearchKey(key, SearchEqual))
          << where << ": record " << n << " not found in " << tag.toStdString();
      QByteArray found(file.RecordSize(), ' ');
      ASSERT_EQ(file.ReadRecord(index.PhysicalRecNo(), found.data()), file.RecordSize());
      EXPECT_EQ(index.ExtractKey(found.constData()), key) << where << ": the key leads to another record";
    }
  }
}

class FileStepsTest : public ::testing::TestWithParam<const char*> {
protected:
  QTemporaryDir dir;
  QString original, work, table;
  int level = 3;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    original = dir.filePath(QStringLiteral("original"));
    work = dir.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(original));
    table = QDir(work).filePath(QStringLiteral("clen.dbf"));
  }
  bool Pack() const { return QLatin1String(GetParam()) == QLatin1String("pack"); }

  void MakeOriginal(int tableLevel) {
    level = tableLevel;
    const QStringList old = QDir(original).entryList(QDir::Files | QDir::Hidden);
    for (const QString& file : old)
      ASSERT_TRUE(QFile::remove(QDir(original).filePath(file)));
    MakeTable(QDir(original).filePath(QStringLiteral("clen.dbf")), level, Pack());
  }
  void FreshWork() {
    QDir(work).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(work));
    for (const QString& file : QDir(original).entryList(QDir::Files | QDir::Hidden))
      ASSERT_TRUE(QFile::copy(QDir(original).filePath(file), QDir(work).filePath(file)));
  }
  // Runs the work in a helper; returns its answer ("done", "failed ...", or empty when killed).
  QString RunHelper(const QMap<QString, QString>& steps) {
    QMap<QString, QString> environment = FileSystemShimEnvironment(QString(), QString());
    environment.insert(kTableVariable, table);
    environment.insert(kWorkVariable, QLatin1String(GetParam()));
    environment.insert(QStringLiteral("VIMEK_SHIM_STEPS"), work);
    for (auto it = steps.cbegin(); it != steps.cend(); ++it)
      environment.insert(it.key(), it.value());
    THelperProcess helper;
    EXPECT_TRUE(helper.Start(QStringLiteral("FileStepsHelper.DISABLED_Run"), environment));
    EXPECT_TRUE(helper.waitForFinished(kEventBoundMs)) << "the helper did not end";
    QString answer;
    for (const QString& line : QString::fromUtf8(helper.readAllStandardOutput()).split(QLatin1Char('\n')))
      if (line.startsWith(QLatin1String("failed")) || line.startsWith(QLatin1String("done"))) answer = line;
    return answer;
  }
  // The steps and writes of a whole run.
  std::pair<int, int> CountSteps() {
    FreshWork();
    const QString log = dir.filePath(QStringLiteral("steps.log"));
    QFile::remove(log);
    EXPECT_EQ(RunHelper({{QStringLiteral("VIMEK_SHIM_STEP_LOG"), log}}), QStringLiteral("done"));
    QFile file(log);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    int steps = 0, writes = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (line.isEmpty()) continue;
      ++steps;
      if (line.endsWith(" write")) ++writes;
    }
    return {steps, writes};
  }

  // What the files say after the helper ended, however it ended.
  void Check(const std::string& where) {
    const std::map<QString, TLive> live = LiveRecords();
    // The table as dbfread reads it, before any open of ours settles anything.
    const TDbfreadRows rows = ReadWithDbfread(table, QStringLiteral("ascii"));
    if (rows.skip.isEmpty()) {
      ASSERT_TRUE(rows.error.isEmpty()) << where << ": " << rows.error.toStdString();
      std::map<QString, int> seen;
      for (const auto& value : rows.rows) {
        const QJsonObject row = value.toObject();
        const QString name = row.value(QStringLiteral("MENO")).toString();
        ++seen[name];
        const auto found = live.find(name);
        ASSERT_NE(found, live.end()) << where << ": dbfread reads a record not live: " << name.toStdString();
        EXPECT_EQ(row.value(QStringLiteral("VEK")).toInt(), found->second.vek) << where;
        EXPECT_EQ(row.value(QStringLiteral("POZN")).toString(), found->second.note) << where;
      }
      EXPECT_EQ(seen.size(), live.size()) << where << ": live records missing";
      for (const auto& [name, count] : seen)
        EXPECT_EQ(count, 1) << where << ": " << name.toStdString() << " read " << count << " times";
    } else if (qEnvironmentVariableIsSet("CI")) {
      ADD_FAILURE() << rows.skip.toStdString();
    }
    // Read-only with its indexes: each whole, or refused in Slovak.
    {
      TXbTable reader;
      reader.SetTableName(table);
      reader.ReadOnly = true;
      for (const QString& file : IndexFilesOf(table))
        if (QFileInfo::exists(file)) reader.IndexDefs.Add().SetIndexFile(file);
      try {
        reader.Open();
        for (const TXbRefusedIndex& refused : reader.RefusedIndexes())
          EXPECT_TRUE(refused.Reason.startsWith(QStringLiteral("Index „")))
              << where << ": " << refused.Reason.toStdString();
        for (const auto& attached : reader.DbfFile()->IndexFiles())
          if (auto* index = dynamic_cast<TIndexFile*>(attached.get()))
            ExpectWholeIndex(*index, *reader.DbfFile(), where + " read-only");
      } catch (const EXbError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Index „"))) << where << ": " << e.Message().toStdString();
      }
    }
    // Opened to be written, the work is completed or taken back: every index whole.
    TXbTable writer;
    writer.SetTableName(table);
    writer.Exclusive = true;
    for (const QString& file : IndexFilesOf(table))
      if (QFileInfo::exists(file)) writer.IndexDefs.Add().SetIndexFile(file);
    ASSERT_NO_THROW(writer.Open()) << where;
    EXPECT_TRUE(writer.RefusedIndexes().isEmpty()) << where << ": " << writer.RefusedIndexes()[0].Reason.toStdString();
    std::map<QString, int> seen;
    for (writer.First(); !writer.Eof(); writer.Next())
      ++seen[writer.FieldByName(QStringLiteral("MENO")).AsString()];
    EXPECT_EQ(seen.size(), live.size()) << where;
    for (const auto& [name, count] : seen)
      EXPECT_EQ(count, 1) << where << ": " << name.toStdString();
    for (const auto& attached : writer.DbfFile()->IndexFiles())
      if (auto* index = dynamic_cast<TIndexFile*>(attached.get())) ExpectWholeIndex(*index, *writer.DbfFile(), where);
    writer.Close();
    // Neither the pack's note stays nor what its writer left unfinished.
    const QStringList hidden = QDir(work).entryList(
        {QStringLiteral(".*.zhustuje-sa"), QStringLiteral(".*.zapisuje-sa")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(hidden.isEmpty()) << where << ": " << hidden.join(QLatin1Char(' ')).toStdString() << " stays";
  }
};

TEST_P(FileStepsTest, KilledAtRandomStepsLeavesTheFilesAsTheyWereOrAsFinished) {
  // The points are drawn from a fixed seed, so that a failure shows again.
  std::mt19937 random(20260132);
  constexpr int kKills = 50;
  std::map<int, int> stepsOf;
  for (int kill = 0; kill < kKills; ++kill) {
    const int tableLevel = kill % 2 == 0 ? 3 : 25;
    if (level != tableLevel || kill == 0) MakeOriginal(tableLevel);
    if (!stepsOf.count(tableLevel)) {
      stepsOf[tableLevel] = CountSteps().first;
      std::printf("%s of level %d: %d steps\n", GetParam(), tableLevel, stepsOf[tableLevel]);
    }
    const int steps = stepsOf[tableLevel];
    ASSERT_GT(steps, 5);
    const int at = std::uniform_int_distribution<int>(1, steps)(random);
    FreshWork();
    const QString answer = RunHelper({{QStringLiteral("VIMEK_SHIM_KILL_AT"), QString::number(at)}});
    const std::string where = std::string(GetParam()) + " of level " + std::to_string(tableLevel) + " killed at step " +
                              std::to_string(at) + " of " + std::to_string(steps);
    EXPECT_TRUE(answer.isEmpty()) << where << ": the helper was not killed: " << answer.toStdString();
    Check(where);
  }
}

TEST_P(FileStepsTest, DiskFullAtEachWriteLeavesTheFilesAsTheyWereAndSaysSoInSlovak) {
  for (const int tableLevel : {3, 25}) {
    MakeOriginal(tableLevel);
    const int writes = CountSteps().second;
    ASSERT_GT(writes, 2);
    std::printf("%s of level %d: %d writes\n", GetParam(), tableLevel, writes);
    for (int full = 1; full <= writes; ++full) {
      FreshWork();
      const QString answer = RunHelper({{QStringLiteral("VIMEK_SHIM_FULL_AT"), QString::number(full)}});
      const std::string where = std::string(GetParam()) + " of level " + std::to_string(tableLevel) +
                                " with the disk full from write " + std::to_string(full) + " of " +
                                std::to_string(writes);
      EXPECT_TRUE(answer.startsWith(QLatin1String("failed "))) << where << ": " << answer.toStdString();
      EXPECT_TRUE(answer.contains(QStringLiteral("na disku nie je voľné miesto")) ||
                  answer.contains(QStringLiteral("nie je disk plný")))
          << where << ": " << answer.toStdString();
      EXPECT_FALSE(answer.contains(QLatin1String("Error while"))) << where;
      Check(where);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Work, FileStepsTest, ::testing::Values("pack", "index"));

} // namespace
