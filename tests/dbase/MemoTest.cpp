#include "DbfBytes.h"
#include "dbase/xb_memo.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MemoFileTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("m.dbt"));

  template <typename Memo> std::unique_ptr<Memo> Create(TableFormat version, int blockSize) {
    auto memo = std::make_unique<Memo>(nullptr);
    memo->SetFileName(path);
    memo->SetMode(PagedFileMode::ExclusiveNew);
    memo->Version = version;
    memo->MemoBlockSize = blockSize;
    memo->OpenMemo();
    return memo;
  }
  template <typename Memo> std::unique_ptr<Memo> OpenExisting(TableFormat version) {
    auto memo = std::make_unique<Memo>(nullptr);
    memo->SetFileName(path);
    memo->SetMode(PagedFileMode::ExclusiveExisting);
    memo->Version = version;
    memo->OpenMemo();
    return memo;
  }
};

TEST_F(MemoFileTest, DbaseIIIValuesEndWithTwoMarks) {
  const struct {
    int length;
    int blocks;
    QByteArray tail; // from the value's last byte: the two marks, then the blank padding of the block (if any)
  } cases[] = {
      {510, 1, QByteArray("x\x1A\x1A")}, {511, 2, QByteArray("x\x1A\x1A ")}, {512, 2, QByteArray("x\x1A\x1A ")}};
  for (const auto& c : cases) {
    QFile::remove(path);
    auto memo = Create<TDbaseMemoFile>(TableFormat::Dbase3, 512);
    const QByteArray value(c.length, 'x');
    int block = 0;
    memo->WriteMemo(block, 0, value);
    EXPECT_EQ(block, 1);
    EXPECT_EQ(memo->NextFreeBlock(), 1 + c.blocks) << c.length;
    EXPECT_EQ(memo->ReadMemo(block), value) << c.length;
    memo->CloseMemo();
    const QByteArray file = DbfBytes::ReadFile(path);
    ASSERT_EQ(file.size(), 512 * (1 + c.blocks)) << c.length;
    EXPECT_EQ(file[16], 3);
    EXPECT_EQ(file.mid(512 + c.length - 1, 4), c.tail) << c.length;
  }
}

TEST_F(MemoFileTest, DbaseIVBlockHeaderAndPlacement) {
  auto memo = Create<TDbaseMemoFile>(TableFormat::Dbase4, 512);
  EXPECT_EQ(memo->NextFreeBlock(), 1);
  int block = 0;
  memo->WriteMemo(block, 0, QByteArray(100, 'a'));
  ASSERT_EQ(block, 1);
  memo->WriteMemo(block, 100, QByteArray(100, 'b'));
  EXPECT_EQ(block, 1) << "a value of the same size is rewritten in place";
  EXPECT_EQ(memo->ReadMemo(1), QByteArray(100, 'b'));
  memo->WriteMemo(block, 100, QByteArray(600, 'c'));
  EXPECT_EQ(block, 2) << "a value needing more blocks moves to the end";
  EXPECT_EQ(memo->NextFreeBlock(), 4);
  EXPECT_EQ(memo->ReadMemo(2), QByteArray(600, 'c'));
  memo->CloseMemo();
  const QByteArray file = DbfBytes::ReadFile(path);
  EXPECT_EQ(file.mid(512, 8), QByteArray("\xFF\xFF\x08\x00\x6C\x00\x00\x00", 8));
  EXPECT_EQ(file.mid(512 + 108, 4), QByteArray("    "));
  EXPECT_EQ(DbfBytes::Le32(file.constData()), 4u);
}

// A new file has the blocks asked for, whatever their length; its values
// begin right after the 512-byte header.
TEST_F(MemoFileTest, NewFileBlockSizes) {
  const struct { int size, nextFree; } cases[] = {{1, 512}, {64, 8}, {100, 6}, {512, 1}, {1024, 1}};
  for (const auto& c : cases) {
    QFile::remove(path);
    auto memo = Create<TDbaseMemoFile>(TableFormat::Dbase4, c.size);
    EXPECT_EQ(memo->NextFreeBlock(), c.nextFree) << c.size;
    EXPECT_EQ(memo->BlockLength(), c.size);
    int block = 0;
    memo->WriteMemo(block, 0, QByteArray(130, 'z'));
    EXPECT_EQ(block, c.nextFree);
    EXPECT_EQ(memo->ReadMemo(block), QByteArray(130, 'z'));
  }
}

// A dBASE memo file tells the layout of its values: without a block length,
// or marked with version 3, it is a dBASE III file (values ended by two
// marks); with a block length it is a dBASE IV or 7 file (values behind a
// block header), except beside a dBASE III table, where its first value
// tells, and without one the table. Opening it writes nothing, and a value
// written keeps every byte of the header but the next free block.
TEST_F(MemoFileTest, LayoutFollowsTheFile) {
  const QByteArray dbase3Value = QByteArray("old\x1A\x1A").leftJustified(512, ' ');
  const QByteArray dbase4Value = QByteArray("\xFF\xFF\x08\x00\x0B\0\0\0old", 11).leftJustified(512, ' ');
  const struct {
    const char* label;
    char version;
    quint16 blockLength;
    TableFormat table;
    QByteArray firstValue; // empty: none
    bool dbase3;
  } cases[] = {
      {"no block length, table with a language byte", 0, 0, TableFormat::Dbase4, {}, true},
      {"version 3 with a block length", 3, 512, TableFormat::Dbase4, dbase4Value, true},
      {"block length beside a dBASE III table", 0, 512, TableFormat::Dbase3, {}, true},
      {"dBASE III value beside a dBASE III table", 0, 512, TableFormat::Dbase3, dbase3Value, true},
      {"dBASE IV value beside a dBASE III table", 0, 512, TableFormat::Dbase3, dbase4Value, false},
      {"dBASE IV", 0, 512, TableFormat::Dbase4, {}, false},
      {"dBASE 7, blocks of 1024", 0, 1024, TableFormat::Dbase7, {}, false},
  };
  for (const auto& c : cases)
    for (const PagedFileMode mode : {PagedFileMode::ExclusiveExisting, PagedFileMode::SharedExisting}) {
      SCOPED_TRACE(c.label);
      const int blockLength = c.dbase3 ? 512 : c.blockLength, firstFree = c.firstValue.isEmpty() ? 1 : 2;
      QByteArray before(std::max<int>(512, c.blockLength), '\0');
      DbfBytes::PutLe32(before, 0, quint32(firstFree));
      before[16] = c.version;
      DbfBytes::PutLe16(before, 20, c.blockLength);
      before += c.firstValue;
      DbfBytes::WriteFile(path, before);
      TDbaseMemoFile memo(nullptr);
      memo.SetFileName(path);
      memo.SetMode(mode);
      memo.Version = c.table;
      memo.OpenMemo();
      EXPECT_EQ(memo.BlockLength(), blockLength);
      if (!c.firstValue.isEmpty()) {
        EXPECT_EQ(memo.ReadMemo(1), QByteArray("old"));
      }
      memo.CloseMemo();
      EXPECT_EQ(DbfBytes::ReadFile(path), before) << "an open changes nothing";

      memo.OpenMemo();
      int block = 0;
      memo.WriteMemo(block, 0, QByteArray("abc"));
      EXPECT_EQ(memo.ReadMemo(block), QByteArray("abc"));
      memo.CloseMemo();
      const QByteArray file = DbfBytes::ReadFile(path);
      ASSERT_EQ(block, firstFree);
      EXPECT_EQ(file.size(), (firstFree + 1) * blockLength);
      EXPECT_EQ(DbfBytes::Le32(file.constData()), quint32(firstFree + 1));
      EXPECT_EQ(file.mid(4, 508), before.mid(4, 508)) << "the header is the file's own";
      const QByteArray value = file.mid(firstFree * blockLength, 13);
      EXPECT_EQ(value,
                c.dbase3 ? QByteArray("abc\x1A\x1A        ") : QByteArray("\xFF\xFF\x08\x00\x0B\0\0\0abc  ", 13));
    }
}

// Values lie in blocks of the length the header gives, from one byte on:
// FoxPro, dBASE IV and dBASE 7 files, each value read as written (a short
// one, one filling its block with its block header, one over many blocks),
// and a value appended after them reads back, in the file's blocks, at the
// header's next free block; the header keeps its block length.
TEST_F(MemoFileTest, ValuesInBlocksOfEveryLength) {
  const struct {
    TableFormat layout;
    int blockLength;
  } cases[] = {{TableFormat::FoxPro, 1},     {TableFormat::FoxPro, 32},    {TableFormat::FoxPro, 33},
               {TableFormat::FoxPro, 64},    {TableFormat::FoxPro, 100},   {TableFormat::FoxPro, 512},
               {TableFormat::FoxPro, 1024},  {TableFormat::FoxPro, 16384}, {TableFormat::Dbase4, 1},
               {TableFormat::Dbase4, 32},    {TableFormat::Dbase4, 100},   {TableFormat::Dbase4, 512},
               {TableFormat::Dbase4, 16384}, {TableFormat::Dbase7, 64},    {TableFormat::Dbase7, 1024}};
  const QByteArray added = QByteArray("pridaná ") + QByteArray(300, 'n');
  for (const auto& c : cases)
    for (const PagedFileMode mode : {PagedFileMode::ExclusiveExisting, PagedFileMode::SharedExisting}) {
      const bool foxPro = c.layout == TableFormat::FoxPro;
      SCOPED_TRACE(testing::Message() << (foxPro                            ? "FoxPro"
                                          : c.layout == TableFormat::Dbase4 ? "dBASE IV"
                                                                            : "dBASE 7")
                                      << ", blocks of " << c.blockLength << ", mode " << int(mode));
      const QList<QByteArray> values = {QByteArray("ab"), QByteArray(std::max(c.blockLength - 8, 1), 'f'),
                                        QByteArray(1000, 'l')};
      const QByteArray before =
          foxPro ? DbfBytes::FoxProMemo(c.blockLength, values) : DbfBytes::DbaseIVMemo(c.blockLength, values);
      DbfBytes::WriteFile(path, before);
      std::unique_ptr<TMemoFile> memo;
      if (foxPro)
        memo = std::make_unique<TFoxProMemoFile>(nullptr);
      else
        memo = std::make_unique<TDbaseMemoFile>(nullptr);
      memo->SetFileName(path);
      memo->SetMode(mode);
      memo->Version = c.layout;
      memo->OpenMemo();
      ASSERT_EQ(memo->BlockLength(), c.blockLength);
      const QList<int> blocks = DbfBytes::MemoBlocks(c.blockLength, 8, 0, values);
      for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(memo->ReadMemo(blocks[i]), values[i]) << "value " << i;
      const int nextFree = memo->NextFreeBlock();
      int block = 0;
      memo->WriteMemo(block, 0, added);
      EXPECT_EQ(block, nextFree);
      EXPECT_EQ(memo->ReadMemo(block), added);
      memo->CloseMemo();
      const QByteArray file = DbfBytes::ReadFile(path);
      EXPECT_EQ(file.mid(4, before.size() - 4), before.mid(4)) << "the header and the values before";
      ASSERT_EQ(file.size() % c.blockLength, 0);
      const qint64 at = qint64(block) * c.blockLength;
      EXPECT_EQ(file.mid(at + 8, added.size()), added);
      const quint32 stored = foxPro ? quint32(quint8(file[0])) << 24 | quint32(quint8(file[1])) << 16 |
                                          quint32(quint8(file[2])) << 8 | quint32(quint8(file[3]))
                                    : DbfBytes::Le32(file.constData());
      EXPECT_EQ(qint64(stored) * c.blockLength, file.size()) << "the next free block follows the value";
    }
}

// A FoxPro header that gives blocks of length 0 holds no readable value:
// values read empty, and a value to write is refused, naming the file (a
// full disk it is not).
TEST_F(MemoFileTest, FoxProFileWithoutBlockLength) {
  QByteArray fox = DbfBytes::FoxProMemo(64, {QByteArray("old")});
  fox[6] = 0, fox[7] = 0;
  DbfBytes::WriteFile(path, fox);
  auto memo = OpenExisting<TFoxProMemoFile>(TableFormat::FoxPro);
  EXPECT_EQ(memo->BlockLength(), 0);
  EXPECT_TRUE(memo->ReadMemo(8).isEmpty());
  int block = 0;
  try {
    memo->WriteMemo(block, 0, QByteArray("x"));
    ADD_FAILURE() << "a value written under no block length";
  } catch (const EXbWriteError& e) {
    ADD_FAILURE() << "told as a failed write: " << e.Message().toStdString();
  } catch (const EXbError& e) {
    EXPECT_EQ(e.Message(), XbMessages::MemoWithoutBlockLength().arg(path));
  }
  memo->CloseMemo();
  EXPECT_EQ(DbfBytes::ReadFile(path), fox);
}

// A memo file left empty (no header at all): an open writes nothing; the
// first value written gives it a header of 512-byte blocks and reads back.
TEST_F(MemoFileTest, EmptyFileGetsItsHeaderWithTheFirstValue) {
  for (const TableFormat layout : {TableFormat::Dbase3, TableFormat::Dbase4, TableFormat::FoxPro})
    for (const PagedFileMode mode : {PagedFileMode::ExclusiveExisting, PagedFileMode::SharedExisting}) {
      SCOPED_TRACE(testing::Message() << "layout " << int(layout) << ", mode " << int(mode));
      const auto open = [&] {
        std::unique_ptr<TMemoFile> memo;
        if (layout == TableFormat::FoxPro)
          memo = std::make_unique<TFoxProMemoFile>(nullptr);
        else
          memo = std::make_unique<TDbaseMemoFile>(nullptr);
        memo->SetFileName(path);
        memo->SetMode(mode);
        memo->Version = layout;
        memo->OpenMemo();
        return memo;
      };
      DbfBytes::WriteFile(path, QByteArray());
      EXPECT_TRUE(open()->ReadMemo(1).isEmpty());
      EXPECT_EQ(QFileInfo(path).size(), 0) << "an open writes nothing";
      int block = 0;
      open()->WriteMemo(block, 0, QByteArray("prvá"));
      EXPECT_EQ(block, 1);
      const auto again = open();
      EXPECT_EQ(again->BlockLength(), 512);
      EXPECT_EQ(again->ReadMemo(block), QByteArray("prvá"));
    }
}

TEST_F(MemoFileTest, ReadsStopAtTheEndOfTheFile) {
  auto memo = Create<TDbaseMemoFile>(TableFormat::Dbase3, 512);
  int block = 0;
  memo->WriteMemo(block, 0, QByteArray("abc"));
  for (const int beyond : {0, -1, 2, 1000})
    EXPECT_TRUE(memo->ReadMemo(beyond).isEmpty()) << beyond;
  memo->CloseMemo();
  // A dBASE III value without end marks runs to the end of the file.
  DbfBytes::WriteFile(path, DbfBytes::DbaseIIIMemo({}) + QByteArray(700, 'q'));
  auto open = OpenExisting<TDbaseMemoFile>(TableFormat::Dbase3);
  EXPECT_EQ(open->ReadMemo(1), QByteArray(700, 'q'));
}

TEST_F(MemoFileTest, MemoryStreamIsNotLengthenedByReadsPastItsEnd) {
  QBuffer buffer;
  buffer.setData(DbfBytes::DbaseIIIMemo({QByteArray("abc")}));
  const qint64 size = buffer.size();
  TDbaseMemoFile memo(nullptr);
  memo.AttachStream(&buffer);
  memo.SetMode(PagedFileMode::MemoryExisting);
  memo.Version = TableFormat::Dbase3;
  memo.OpenMemo();
  EXPECT_EQ(memo.ReadMemo(1), QByteArray("abc"));
  EXPECT_TRUE(memo.ReadMemo(1 << 30).isEmpty());
  EXPECT_EQ(buffer.size(), size);
}

// A value refused for want of its memo file says so; a full disk it is not.
TEST_F(MemoFileTest, MissingMemoFileRefusesValues) {
  TNullMemoFile none(nullptr);
  none.SetFileName(path);
  none.OpenMemo();
  EXPECT_TRUE(none.ReadMemo(1).isEmpty());
  int block = 5;
  none.WriteMemo(block, 0, QByteArray());
  EXPECT_EQ(block, 0);
  try {
    none.WriteMemo(block, 0, QByteArray("lost"));
    ADD_FAILURE() << "a value written to a missing memo file";
  } catch (const EXbError& e) {
    EXPECT_EQ(e.Message().toStdString(), XbMessages::MemoFileMissing().arg(path).toStdString());
  }
}

} // namespace
