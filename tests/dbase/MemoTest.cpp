#include "DbfBytes.h"
#include "dbase/xb_memo.h"
#include <QtCore/QBuffer>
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

TEST_F(MemoFileTest, NewFileBlockSizes) {
  // Blocks of dBASE files are multiples of 128 bytes: 64 becomes 512 once the
  // first free block has been counted in blocks of 64.
  const struct { int size, nextFree, blockLength; } cases[] = {{64, 8, 512}, {512, 1, 512}, {1024, 1, 1024}};
  for (const auto& c : cases) {
    QFile::remove(path);
    auto memo = Create<TDbaseMemoFile>(TableFormat::Dbase4, c.size);
    EXPECT_EQ(memo->NextFreeBlock(), c.nextFree) << c.size;
    EXPECT_EQ(memo->BlockLength(), c.blockLength);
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

// A block length that is no multiple of 128 is read as 512; the header
// learns it with the first value written, not at the open. A FoxPro file
// keeps whatever it has.
TEST_F(MemoFileTest, BadBlockLengthsOnOpen) {
  for (const PagedFileMode mode : {PagedFileMode::ExclusiveExisting, PagedFileMode::SharedExisting}) {
    QByteArray file = DbfBytes::DbaseIVMemo(512, {QByteArray("old")});
    DbfBytes::PutLe16(file, 20, 100);
    DbfBytes::WriteFile(path, file);
    TDbaseMemoFile dbase(nullptr);
    dbase.SetFileName(path);
    dbase.SetMode(mode);
    dbase.OpenMemo();
    EXPECT_EQ(dbase.BlockLength(), 512);
    EXPECT_EQ(dbase.ReadMemo(1), QByteArray("old"));
    dbase.CloseMemo();
    EXPECT_EQ(DbfBytes::ReadFile(path), file) << "an open changes nothing";
    dbase.OpenMemo();
    int block = 0;
    dbase.WriteMemo(block, 0, QByteArray("new"));
    EXPECT_EQ(block, 2);
    dbase.CloseMemo();
    const QByteArray written = DbfBytes::ReadFile(path);
    EXPECT_EQ(written.mid(20, 2), QByteArray("\x00\x02", 2)) << "the header gives the length written with";
    EXPECT_EQ(written.mid(1024, 11), QByteArray("\xFF\xFF\x08\x00\x0B\0\0\0new", 11));
  }
  for (const int stored : {0, 100}) {
    QByteArray fox = DbfBytes::FoxProMemo(64, {});
    fox[6] = 0, fox[7] = char(stored);
    DbfBytes::WriteFile(path, fox);
    auto foxMemo = OpenExisting<TFoxProMemoFile>(TableFormat::FoxPro);
    EXPECT_EQ(foxMemo->BlockLength(), stored) << "a FoxPro file keeps what it has";
    EXPECT_TRUE(foxMemo->ReadMemo(8).isEmpty());
    int block = 0;
    if (stored == 0) {
      EXPECT_THROW(foxMemo->WriteMemo(block, 0, QByteArray("x")), EXbWriteError);
    }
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
    EXPECT_EQ(e.Message().toStdString(),
              QStringLiteral("Memo file \"%1\" is missing; memo values cannot be written.").arg(path).toStdString());
  }
}

} // namespace
