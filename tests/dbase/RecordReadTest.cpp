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
class RecordCacheTest : public ::testing::Test {
protected:
  static constexpr int kSize = 300, kBlock = 13;
  static constexpr std::size_t kUnbounded = std::size_t(1) << 30;
  int count = 1000, available = 1000, reads = 0, next = 0;
  TRecordCache cache;
  TRecordCache::TReader reader = [this](int first, int records, char* into) {
    ++reads;
    const int got = std::max(0, std::min(records, available - first + 1));
    for (int i = 0; i < got; ++i) {
      const QByteArray text = QByteArray::number(first + i).leftJustified(kSize, ' ');
      std::copy(text.begin(), text.end(), into + std::size_t(i) * kSize);
    }
    return got;
  };

  int Read(int recNo, std::size_t bound = kUnbounded) {
    const char* record = cache.Read(recNo, count, kSize, bound, reader, next);
    return record ? QByteArray(record, kSize).trimmed().toInt() : 0;
  }
  bool Kept(int recNo) const { return cache.Kept(recNo) != nullptr; }
};

TEST_F(RecordCacheTest, ARecordAskedForAloneIsReadAloneAndItsBlockOnTheSecondAsk) {
  EXPECT_EQ(Read(20), 20);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(next, 21);
  EXPECT_FALSE(Kept(20)) << "a seek takes no block";
  EXPECT_EQ(Read(22), 22);
  EXPECT_EQ(next, 27) << "the block 14-26 read";
  for (int recNo = 14; recNo <= 26; ++recNo)
    EXPECT_TRUE(Kept(recNo)) << recNo;
  EXPECT_FALSE(Kept(13));
  EXPECT_FALSE(Kept(27));
  EXPECT_EQ(Read(20), 20);
  EXPECT_EQ(reads, 2) << "a kept record is not read again";
  EXPECT_EQ(Read(1000), 1000);
  EXPECT_EQ(Read(999), 999) << "the short last block";
  EXPECT_TRUE(Kept(989));
}

TEST_F(RecordCacheTest, PastTheBoundTheCopyStartsAfresh) {
  const std::size_t twoBlocks = 2 * kBlock * kSize;
  for (int recNo : {1, 14, 27}) {
    EXPECT_EQ(Read(recNo, twoBlocks), recNo);
    EXPECT_EQ(Read(recNo, twoBlocks), recNo);
  }
  EXPECT_FALSE(Kept(1));
  EXPECT_FALSE(Kept(14));
  EXPECT_TRUE(Kept(27));
  EXPECT_EQ(Read(1, twoBlocks), 1) << "read again";
}

TEST_F(RecordCacheTest, AWalkThroughAnEighthOfTheTableReadsAllOfIt) {
  // 1000 records in 77 blocks: the tenth block read twice passes an eighth.
  for (int block = 0; block < 10; ++block) {
    const int recNo = 1 + block * 7 * kBlock;
    EXPECT_EQ(Read(recNo), recNo);
    EXPECT_EQ(Read(recNo), recNo);
  }
  for (int recNo = 1; recNo <= count; ++recNo)
    ASSERT_TRUE(Kept(recNo)) << recNo;
  const int readsBefore = reads;
  for (int recNo = count; recNo >= 1; recNo -= 37)
    EXPECT_EQ(Read(recNo), recNo);
  EXPECT_EQ(reads, readsBefore);
}

TEST_F(RecordCacheTest, AFileEndingBeforeTheRecordGivesNoRecord) {
  available = 60;
  EXPECT_EQ(cache.Read(70, count, kSize, kUnbounded, reader, next), nullptr);
  EXPECT_EQ(Read(55), 55);
  EXPECT_EQ(Read(56), 56) << "its block read short";
  EXPECT_EQ(next, 61);
  EXPECT_FALSE(Kept(56)) << "a block read short is not kept";
  EXPECT_EQ(cache.Read(64, count, kSize, kUnbounded, reader, next), nullptr);
}

} // namespace
