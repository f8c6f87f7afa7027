#include "dbase/xb_recordcache.h"
#include "dbase/xbtable.h"
#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>

namespace {

// A table of a few thousand records, over several of the pieces a scan
// reads at once, every seventh one deleted; each record says its own
// number in a number and a text, and has a key in an order unlike theirs.
class RecordReadTest : public ::testing::Test {
protected:
  static constexpr int kRecords = 4000;
  static constexpr int kNumber = 0, kKey = 1, kText = 2;
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("zaznamy.dbf"));

  static QString KeyOf(int recNo) { return QStringLiteral("K%1").arg((recNo * 7919) % 10007, 5, 10, QLatin1Char('0')); }
  static QString TextOf(int recNo) { return QStringLiteral("záznam %1 ").arg(recNo).repeated(12).trimmed(); }

  void SetUp() override {
    TXbTable table;
    table.SetTableName(path);
    table.SetTableLevel(4);
    table.FieldDefs << TFieldDef{QStringLiteral("CISLO"), TFieldType::Integer}
                    << TFieldDef{QStringLiteral("KLUC"), TFieldType::String, 6}
                    << TFieldDef{QStringLiteral("TEXT"), TFieldType::String, 180};
    TXbIndexDef& tag = table.IndexDefs.Add();
    tag.SetIndexFile(QStringLiteral("KLUC"));
    tag.SetSortField(QStringLiteral("KLUC"));
    table.CreateTable();
    table.Exclusive = true;
    table.Open();
    for (int recNo = 1; recNo <= kRecords; ++recNo) {
      table.Append();
      table.SetFieldNumber(kNumber, recNo);
      table.SetFieldText(kKey, KeyOf(recNo));
      table.SetFieldText(kText, TextOf(recNo));
      table.Post();
    }
    for (int row = table.RecordCount() - 1; row >= 0; --row) {
      table.SetRecNo(row + 1);
      if (table.PhysicalRecNo() % 7 == 0) table.Delete();
    }
    table.Close();
  }

  static std::vector<int> ShownRecords() {
    std::vector<int> shown;
    for (int recNo = 1; recNo <= kRecords; ++recNo)
      if (recNo % 7 != 0) shown.push_back(recNo);
    return shown;
  }

  // Reads the rows in the given order, each field of each by the typed
  // readers and one by value, against the record the row must show.
  static void ExpectRows(const TXbTable& table, const std::vector<int>& rows, const std::vector<int>& shown) {
    QString text;
    for (int row : rows) {
      const int recNo = shown[std::size_t(row)];
      ASSERT_EQ(table.FieldNumber(row, kNumber), recNo) << "row " << row;
      table.FieldTextInto(row, kText, text);
      ASSERT_EQ(text, TextOf(recNo)) << "row " << row;
      ASSERT_EQ(table.ValueAt(row, kKey).toString(), KeyOf(recNo)) << "row " << row;
    }
  }
};

TEST_F(RecordReadTest, RowsReadInAnyOrderShowTheirOwnRecords) {
  TXbTable table;
  table.SetTableName(path);
  table.ReadOnly = true;
  table.Open();
  const std::vector<int> shown = ShownRecords();
  ASSERT_EQ(table.RecordCount(), int(shown.size()));
  const int count = int(shown.size());

  std::vector<int> forward(static_cast<std::size_t>(count));
  std::iota(forward.begin(), forward.end(), 0);
  std::vector<int> backward(forward.rbegin(), forward.rend());
  std::vector<int> shuffled = forward;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(11));
  // Forward over a piece's end, then back before its start, then on.
  std::vector<int> toAndFro;
  for (int start = 0; start + 1500 < count; start += 1100)
    for (int row = start; row < start + 1500; ++row)
      toAndFro.push_back(row);
  const std::pair<const char*, const std::vector<int>*> orders[] = {
      {"forward", &forward}, {"backward", &backward}, {"shuffled", &shuffled}, {"to and fro", &toAndFro}};
  for (const auto& [label, rows] : orders) {
    SCOPED_TRACE(label);
    ExpectRows(table, *rows, shown);
  }

  table.SetIndexName(QStringLiteral("KLUC"));
  std::vector<int> byKey = shown;
  std::sort(byKey.begin(), byKey.end(), [](int a, int b) { return KeyOf(a) < KeyOf(b); });
  ASSERT_EQ(table.RecordCount(), count);
  SCOPED_TRACE("index order");
  ExpectRows(table, forward, byKey);
}

// Another program cuts the table short while it is open: a row past the
// new end is an error of the table, not the end of the program, and the
// rows before it still read.
TEST_F(RecordReadTest, ATableCutShortByAnotherProgramGivesAnError) {
  TXbTable table;
  table.SetTableName(path);
  table.ReadOnly = true;
  table.Open();
  const std::vector<int> shown = ShownRecords();
  ExpectRows(table, {0, 1, 2}, shown);
  const qint64 recordSize = table.DbfFile()->RecordSize();
  const qint64 headerSize = QFile(path).size() - 1 - recordSize * kRecords;
  ASSERT_TRUE(QFile(path).resize(headerSize + 1000 * recordSize));
  EXPECT_THROW(table.FieldNumber(3000, kNumber), EXbError);
  EXPECT_THROW(table.ValueAt(int(shown.size()) - 1, kText), EXbError);
  ExpectRows(table, {10, 500, 800}, shown);
}

// The cache on its own, with a file of records of 300 bytes (13 to a block)
// that each say their number, and a reader that counts its reads.
TEST(RecordCacheTest, ReadsABlockOnceKeepsItToTheBoundAndTellsAShortFile) {
  constexpr int kSize = 300, kCount = 100;
  int reads = 0, available = kCount;
  const TRecordCache::TReader reader = [&](int first, int count, char* into) {
    ++reads;
    const int got = std::max(0, std::min(count, available - first + 1));
    for (int i = 0; i < got; ++i) {
      const QByteArray text = QByteArray::number(first + i).leftJustified(kSize, ' ');
      std::copy(text.begin(), text.end(), into + std::size_t(i) * kSize);
    }
    return got;
  };
  auto numberIn = [](const char* record) { return QByteArray(record, kSize).trimmed().toInt(); };
  TRecordCache cache;
  int next = 0;
  const std::size_t unbounded = std::size_t(1) << 30;
  const char* record = cache.Read(20, kCount, kSize, unbounded, reader, next);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(numberIn(record), 20);
  EXPECT_EQ(next, 27) << "block 14-26 read";
  for (int recNo = 14; recNo <= 26; ++recNo) {
    ASSERT_NE(cache.Kept(recNo), nullptr) << recNo;
    EXPECT_EQ(numberIn(cache.Kept(recNo)), recNo);
  }
  EXPECT_EQ(cache.Kept(13), nullptr);
  EXPECT_EQ(cache.Kept(27), nullptr);
  EXPECT_EQ(numberIn(cache.Read(100, kCount, kSize, unbounded, reader, next)), 100) << "the short last block";
  EXPECT_EQ(reads, 2);

  // Two blocks' worth of bound: a third block starts the copy afresh.
  cache.Clear();
  const std::size_t twoBlocks = 2 * 13 * kSize;
  for (int recNo : {1, 14, 27})
    EXPECT_EQ(numberIn(cache.Read(recNo, kCount, kSize, twoBlocks, reader, next)), recNo);
  EXPECT_EQ(cache.Kept(1), nullptr);
  EXPECT_NE(cache.Kept(27), nullptr);
  EXPECT_EQ(numberIn(cache.Read(1, kCount, kSize, twoBlocks, reader, next)), 1) << "read again";

  // The file ends before the record asked for: no record, and the count read.
  cache.Clear();
  available = 60;
  EXPECT_EQ(cache.Read(70, kCount, kSize, unbounded, reader, next), nullptr);
  EXPECT_EQ(numberIn(cache.Read(55, kCount, kSize, unbounded, reader, next)), 55);
  EXPECT_EQ(next, 61);
  EXPECT_EQ(cache.Kept(55), nullptr) << "a block read short is not kept";
}

} // namespace
