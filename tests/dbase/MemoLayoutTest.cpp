#include "DbfBytes.h"
#include "DbfreadReader.h"
#include "dbase/xb_codepages.h"
#include "dbase/xbtable.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SourcePath.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// How a record set over a table is opened.
struct TOpenWay {
  const char* label;
  bool readOnly;
  bool exclusive;
};
constexpr TOpenWay kReadOnly{"read-only", true, false}, kShared{"shared", false, false},
    kExclusive{"exclusive", false, true};

void OpenTableThatWay(TXbTable& table, const QString& path, const TOpenWay& way) {
  table.SetTableName(path);
  table.ReadOnly = way.readOnly;
  table.Exclusive = way.exclusive;
  table.Open();
}

QStringList MemosOf(TXbTable& table, const char* field) {
  QStringList memos;
  for (table.First(); !table.Eof(); table.Next())
    memos << table.FieldByName(QLatin1String(field)).AsString();
  return memos;
}

// A file that python3-dbf wrote (tests/fixtures/dbase/<folder>/make.py). A
// table's date is put on a day long past, so that a header written today shows.
QByteArray PythonDbfFixture(const char* folder, const char* name) {
  QByteArray bytes = DbfBytes::ReadFile(
      SourcePath(QStringLiteral("tests/fixtures/dbase/%1/%2").arg(QLatin1String(folder), QLatin1String(name))));
  if (bytes.size() > 4 && QByteArray(name).endsWith(".dbf")) bytes[1] = char(101), bytes[2] = 2, bytes[3] = 3;
  return bytes;
}

// A table as python3-dbf writes a dBASE III table in code page 852: version
// byte 0x83 with the language byte 0x1F, and a memo file in the dBASE III
// layout (no block length in its header, values ended by 1A 1A, zeros after
// them, the last block cut after its marks). Its memos: a short one, one of
// 511 bytes whose two marks fall into two blocks, one over three blocks, and
// an empty one (a block of its own holding the two marks).
QByteArray PythonDbfFixture(const char* name) { return PythonDbfFixture("dbase3-cp852", name); }
const QStringList kPythonDbfMemos = {QStringLiteral("Prvá poznámka: žiaľ, áno."),
                                     QStringLiteral("Na hranici bloku ") + QString(494, QLatin1Char('y')),
                                     QStringLiteral("Dlhá poznámka ") + QString(1186, QLatin1Char('x')), QString()};

// Reading a table in any way, with its memos, changes no byte of its files:
// neither the table's header and date nor the memo file's header. The tables:
// python3-dbf's dBASE III with a language byte, a DOS dBASE III table named in
// capitals, dBASE IV tables with and without a language byte, and ones whose
// memo files have blocks of 100 and 64 bytes.
TEST(ForeignMemoTableTest, ReadsChangeNoByte) {
  QTemporaryDir dir;
  struct Case {
    const char* label;
    const char* table;
    const char* memo;
    QByteArray tableBytes, memoBytes;
    QStringList memos;
  };
  // Text goes in the table's code page: 852 by its language byte, else the ANSI one.
  const QStringList notes = {QStringLiteral("poznámka č. 1"), QString(600, QLatin1Char('n'))};
  auto stored = [&](int codePage) {
    QList<QByteArray> values;
    for (const QString& note : notes)
      values << XbCodePages::Encode(codePage, note);
    return values;
  };
  const QList<QByteArray> oem = stored(852), ansi = stored(XbCodePages::kAnsiCodePage);
  auto table = [&](quint8 version, quint8 language, int headerBytes, int trailerBytes, int blockLength = 512) {
    DbfBytes::Table t;
    t.version = version;
    t.language = language;
    t.fields = {{"MENO", 'C', 10}, {"POZN", 'M', 10}};
    const QList<int> blocks = DbfBytes::MemoBlocks(blockLength, headerBytes, trailerBytes, oem);
    for (int i = 0; i < blocks.size(); ++i)
      t.records << DbfBytes::Record(t, {"Clen", DbfBytes::RightText(QByteArray::number(blocks[i]), 10)});
    return DbfBytes::Build(t);
  };
  const Case cases[] = {
      {"python3-dbf, dBASE III in code page 852", "clen852.dbf", "clen852.dbt", PythonDbfFixture("clen852.dbf"),
       PythonDbfFixture("clen852.dbt"), kPythonDbfMemos},
      {"DOS dBASE III in capitals", "CLEN.DBF", "CLEN.DBT", table(0x83, 0, 0, 2), DbfBytes::DbaseIIIMemo(ansi), notes},
      {"dBASE IV", "iv.dbf", "iv.dbt", table(0x8B, 0x1F, 8, 0), DbfBytes::DbaseIVMemo(512, oem), notes},
      {"dBASE IV without a language byte", "iv0.dbf", "iv0.dbt", table(0x8B, 0, 8, 0), DbfBytes::DbaseIVMemo(512, ansi),
       notes},
      {"dBASE IV, blocks of 100", "odd.dbf", "odd.dbt", table(0x8B, 0x1F, 8, 0, 100), DbfBytes::DbaseIVMemo(100, oem),
       notes},
      {"dBASE IV, blocks of 64", "iv64.dbf", "iv64.dbt", table(0x8B, 0x1F, 8, 0, 64), DbfBytes::DbaseIVMemo(64, oem),
       notes},
  };
  for (const Case& c : cases) {
    const QString tablePath = dir.filePath(QLatin1String(c.table)), memoPath = dir.filePath(QLatin1String(c.memo));
    ASSERT_FALSE(c.tableBytes.isEmpty() || c.memoBytes.isEmpty()) << c.label;
    for (const TOpenWay& way : {kReadOnly, kShared, kExclusive}) {
      SCOPED_TRACE(std::string(c.label) + ", " + way.label);
      ASSERT_TRUE(DbfBytes::WriteFile(tablePath, c.tableBytes));
      ASSERT_TRUE(DbfBytes::WriteFile(memoPath, c.memoBytes));
      {
        TXbTable read;
        OpenTableThatWay(read, tablePath, way);
        EXPECT_EQ(MemosOf(read, "POZN"), c.memos);
        read.Close();
      }
      EXPECT_EQ(DbfBytes::ReadFile(tablePath), c.tableBytes);
      EXPECT_EQ(DbfBytes::ReadFile(memoPath), c.memoBytes);
    }
  }
}

// The python3-dbf table: memos written into it go in the layout of its memo
// file, the one that dbfread, reading a 0x83 table, expects. Appended ones
// (one filling its block with its marks), one grown beyond its blocks (moved
// to the end) and one shrunk in place: dbfread reads every value back
// exactly, and the memo file's header keeps every byte but its next free block.
TEST(ForeignMemoTableTest, MemosWrittenIntoADbaseIIITableReadBackInDbfread) {
  const QStringList added = {QStringLiteral("Nová poznámka: Ďurovič, Šťastný, Žilina"), QString(510, QLatin1Char('b')),
                             QStringLiteral("Dlhá nová ") + QString(1500, QLatin1Char('c'))};
  const QString grown = QStringLiteral("Prvá poznámka, teraz dlhšia: ") + QString(700, QLatin1Char('g'));
  const QString shrunk = QStringLiteral("Krátka");
  const QStringList expected = QStringList{grown, kPythonDbfMemos[1], shrunk, kPythonDbfMemos[3]} + added;
  for (const TOpenWay& way : {kShared, kExclusive}) {
    SCOPED_TRACE(way.label);
    QTemporaryDir dir;
    const QString tablePath = dir.filePath(QStringLiteral("clen852.dbf"));
    const QString memoPath = dir.filePath(QStringLiteral("clen852.dbt"));
    const QByteArray memoBefore = PythonDbfFixture("clen852.dbt");
    ASSERT_TRUE(DbfBytes::WriteFile(tablePath, PythonDbfFixture("clen852.dbf")));
    ASSERT_TRUE(DbfBytes::WriteFile(memoPath, memoBefore));
    {
      TXbTable write;
      OpenTableThatWay(write, tablePath, way);
      for (int i = 0; i < added.size(); ++i) {
        write.Append();
        write.FieldByName(QStringLiteral("MENO")).SetValue(QStringLiteral("Pridaný %1").arg(i + 1));
        write.FieldByName(QStringLiteral("POZN")).SetValue(added[i]);
        write.Post();
      }
      write.First();
      write.Edit();
      write.FieldByName(QStringLiteral("POZN")).SetValue(grown);
      write.Post();
      write.Next();
      write.Next();
      write.Edit();
      write.FieldByName(QStringLiteral("POZN")).SetValue(shrunk);
      write.Post();
      write.Close();
    }

    const TDbfreadRows read = ReadWithDbfread(tablePath);
    if (!read.skip.isEmpty()) GTEST_SKIP() << read.skip.toStdString();
    QStringList readByDbfread;
    for (const QJsonValue& row : read.rows)
      readByDbfread << row.toObject()[QStringLiteral("POZN")].toString();
    EXPECT_EQ(readByDbfread, expected) << read.error.toStdString();

    const QByteArray memo = DbfBytes::ReadFile(memoPath);
    EXPECT_EQ(memo.mid(4, 508), memoBefore.mid(4, 508)) << "the header is the file's own";
    for (qsizetype block = 512; block < memo.size(); block += 512)
      EXPECT_NE(memo.mid(block, 4), QByteArray("\xFF\xFF\x08\x00", 4)) << "a dBASE IV block header at " << block;

    TXbTable again;
    OpenTableThatWay(again, tablePath, kReadOnly);
    EXPECT_EQ(again.TableLevel(), 3);
    EXPECT_EQ(MemosOf(again, "POZN"), expected);
  }
}

// FoxPro tables that python3-dbf wrote with memo files in blocks of 1, 64
// and 512 bytes (tests/fixtures/dbase/foxpro-blocks/make.py; blocks of one
// byte are what a FoxPro program set to block size 0 writes), each with a
// name and a memo per record.
struct TFoxProBlocks {
  const char* table;
  const char* memo;
  int blockLength;
};
constexpr TFoxProBlocks kFoxProBlocks[] = {
    {"fox1.dbf", "fox1.fpt", 1}, {"fox64.dbf", "fox64.fpt", 64}, {"fox512.dbf", "fox512.fpt", 512}};

QList<QStringList> FoxProFixtureRows() {
  return {{QStringLiteral("Ďurovič Ľubomír"), QStringLiteral("Prvá poznámka: žiaľ, áno.")},
          {QStringLiteral("Šťastný"), QStringLiteral("Presne blok: ") + QString(43, QLatin1Char('p'))},
          {QStringLiteral("Nový"), QStringLiteral("Dlhá poznámka ") + QString(686, QLatin1Char('x'))},
          {QStringLiteral("Bez poznámky"), QString()}};
}

// Name and memo of every record, as the record set reads them and as dbfread does.
QList<QStringList> NamesAndMemos(TXbTable& table) {
  QList<QStringList> rows;
  for (table.First(); !table.Eof(); table.Next())
    rows << QStringList{table.FieldByName(QStringLiteral("MENO")).AsString(),
                        table.FieldByName(QStringLiteral("POZN")).AsString()};
  return rows;
}
QList<QStringList> NamesAndMemos(const TDbfreadRows& read) {
  QList<QStringList> rows;
  for (const QJsonValue& row : read.rows)
    rows << QStringList{row.toObject()[QStringLiteral("MENO")].toString(),
                        row.toObject()[QStringLiteral("POZN")].toString()};
  return rows;
}

quint32 BigEndian32(const QByteArray& bytes, int at) {
  quint32 value = 0;
  for (int i = 0; i < 4; ++i)
    value = value << 8 | quint8(bytes[at + i]);
  return value;
}

// Opened in any way, every record reads as dbfread reads it, memos of
// every block length included, and no byte of either file changes.
TEST(ForeignMemoTableTest, FoxProMemosOfEveryBlockLengthReadAsInDbfread) {
  QTemporaryDir dir;
  for (const TFoxProBlocks& fixture : kFoxProBlocks) {
    const QString tablePath = dir.filePath(QLatin1String(fixture.table));
    const QString memoPath = dir.filePath(QLatin1String(fixture.memo));
    const QByteArray tableBytes = PythonDbfFixture("foxpro-blocks", fixture.table);
    const QByteArray memoBytes = PythonDbfFixture("foxpro-blocks", fixture.memo);
    ASSERT_TRUE(DbfBytes::WriteFile(tablePath, tableBytes));
    ASSERT_TRUE(DbfBytes::WriteFile(memoPath, memoBytes));
    const TDbfreadRows dbfread = ReadWithDbfread(tablePath);
    if (!dbfread.skip.isEmpty()) GTEST_SKIP() << dbfread.skip.toStdString();
    EXPECT_EQ(NamesAndMemos(dbfread), FoxProFixtureRows()) << fixture.table << dbfread.error.toStdString();
    for (const TOpenWay& way : {kReadOnly, kShared, kExclusive}) {
      SCOPED_TRACE(std::string(fixture.table) + ", " + way.label);
      {
        TXbTable read;
        OpenTableThatWay(read, tablePath, way);
        EXPECT_EQ(NamesAndMemos(read), NamesAndMemos(dbfread));
        read.Close();
      }
      EXPECT_EQ(DbfBytes::ReadFile(tablePath), tableBytes);
      EXPECT_EQ(DbfBytes::ReadFile(memoPath), memoBytes);
    }
  }
}

// Memos written into those tables, in blocks of the file's length: appended
// ones (short, and over many blocks), one grown beyond its blocks (moved to
// the end) and one shrunk in place. dbfread reads every record back as
// written, the memo file's header keeps its block length, and its next free
// block lies past every value.
TEST(ForeignMemoTableTest, MemosWrittenIntoFoxProTablesOfEveryBlockLengthReadBackInDbfread) {
  const QList<QStringList> added = {
      {QStringLiteral("Pridaný 1"), QStringLiteral("Nová poznámka: Ďurovič, Šťastný, Žilina")},
      {QStringLiteral("Pridaný 2"), QStringLiteral("Dlhá nová ") + QString(1500, QLatin1Char('c'))}};
  QList<QStringList> expected = FoxProFixtureRows() + added;
  expected[0][1] = QStringLiteral("Prvá poznámka, teraz dlhšia: ") + QString(300, QLatin1Char('g'));
  expected[2][1] = QStringLiteral("Krátka");
  for (const TFoxProBlocks& fixture : kFoxProBlocks)
    for (const TOpenWay& way : {kShared, kExclusive}) {
      SCOPED_TRACE(std::string(fixture.table) + ", " + way.label);
      QTemporaryDir dir;
      const QString tablePath = dir.filePath(QLatin1String(fixture.table));
      const QString memoPath = dir.filePath(QLatin1String(fixture.memo));
      const QByteArray memoBefore = PythonDbfFixture("foxpro-blocks", fixture.memo);
      ASSERT_TRUE(DbfBytes::WriteFile(tablePath, PythonDbfFixture("foxpro-blocks", fixture.table)));
      ASSERT_TRUE(DbfBytes::WriteFile(memoPath, memoBefore));
      {
        TXbTable write;
        OpenTableThatWay(write, tablePath, way);
        for (const QStringList& row : added) {
          write.Append();
          write.FieldByName(QStringLiteral("MENO")).SetValue(row[0]);
          write.FieldByName(QStringLiteral("POZN")).SetValue(row[1]);
          ASSERT_NO_THROW(write.Post());
        }
        write.First();
        write.Edit();
        write.FieldByName(QStringLiteral("POZN")).SetValue(expected[0][1]);
        write.Post();
        write.Next();
        write.Next();
        write.Edit();
        write.FieldByName(QStringLiteral("POZN")).SetValue(expected[2][1]);
        write.Post();
        write.Close();
      }

      const TDbfreadRows read = ReadWithDbfread(tablePath);
      if (!read.skip.isEmpty()) GTEST_SKIP() << read.skip.toStdString();
      EXPECT_EQ(NamesAndMemos(read), expected) << read.error.toStdString();
      TXbTable again;
      OpenTableThatWay(again, tablePath, kReadOnly);
      EXPECT_EQ(NamesAndMemos(again), expected);

      const QByteArray memo = DbfBytes::ReadFile(memoPath);
      EXPECT_EQ(memo.mid(4, 508), memoBefore.mid(4, 508)) << "the header is the file's own";
      EXPECT_GE(qint64(BigEndian32(memo, 0)) * fixture.blockLength, memo.size()) << "the next free block";
    }
}

} // namespace
