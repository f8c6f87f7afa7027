#include "dbase/xb_idxfile.h"
#include "dbase/xbtable.h"
#include "tests/support/HelperProcess.h"
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

// Workstations share a folder of tables: an index file another process has
// open is never cut, made anew or removed by a creation; the creation is
// refused until the table can be had exclusively.

namespace {

constexpr int kRecords = 300;

QString Name(int record) { return QStringLiteral("M%1").arg((record * 37) % kRecords, 4, 10, QLatin1Char('0')); }

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// The other workstation: opens the table (read-only when asked) with its
// index, says "open", answers "seek NAME" with the record found, and closes
// at "close" (or the end of its input).
TEST(IndexInUseHelper, DISABLED_Run) {
  TXbTable table;
  table.SetTableName(qEnvironmentVariable("VIMEK_INUSE_DBF"));
  table.ReadOnly = qEnvironmentVariable("VIMEK_INUSE_READONLY") == QLatin1String("1");
  table.Open();
  const QString ndx = qEnvironmentVariable("VIMEK_INUSE_NDX");
  ASSERT_NE(table.DbfFile()->OpenIndex(ndx, QString(), 0, false), nullptr);
  table.SetIndexName(ndx);
  Say("open");
  for (std::string line; std::getline(std::cin, line) && line != "close";)
    if (line.rfind("seek ", 0) == 0)
      Say("found " + std::to_string(table.FindKey(QString::fromStdString(line.substr(5))) ? table.PhysicalRecNo() : 0));
  table.Close();
  Say("closed");
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class IndexInUseTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    TXbTable table;
    table.SetTableName(path);
    table.FieldDefs = {{QStringLiteral("MENO"), TFieldType::String, 8},
                       {QStringLiteral("VEK"), TFieldType::Integer, 0}};
    table.CreateTable();
    table.Exclusive = true;
    table.Open();
    for (int n = 1; n <= kRecords; ++n) {
      table.Append();
      table.FieldByName(QStringLiteral("MENO")).SetValue(Name(n));
      table.Post();
    }
    ASSERT_NE(table.DbfFile()->OpenIndex(ndx, QStringLiteral("MENO"), 0, true), nullptr);
    table.Close();
    ndxBytes = Bytes(ndx);
    dbfBytes = Bytes(path);
    ASSERT_FALSE(ndxBytes.isEmpty());
  }

  // Starts the other workstation holding the table and its index.
  void StartOther(bool readOnly) {
    ASSERT_TRUE(other.Start(QStringLiteral("IndexInUseHelper.DISABLED_Run"),
                            {{QStringLiteral("VIMEK_INUSE_DBF"), path},
                             {QStringLiteral("VIMEK_INUSE_NDX"), ndx},
                             {QStringLiteral("VIMEK_INUSE_READONLY"), readOnly ? QStringLiteral("1") : QString()}}));
    ASSERT_FALSE(other.WaitForLine(QStringLiteral("open")).isEmpty());
  }

  void CloseOther() {
    other.Send("close\n");
    ASSERT_FALSE(other.WaitForLine(QStringLiteral("closed")).isEmpty());
    ASSERT_TRUE(other.waitForFinished(kEventBoundMs));
  }

  // The other workstation's seek of every tenth name finds its record.
  void ExpectOtherSeeks() {
    for (int n = 1; n <= kRecords; n += 10) {
      other.Send("seek " + Name(n).toUtf8() + "\n");
      EXPECT_EQ(other.WaitForLine(QStringLiteral("found ")).trimmed(), QStringLiteral("found %1").arg(n));
    }
  }

  // This workstation's creation of the index over the file, with the table shared; the error's message or empty.
  QString CreateShared(const QString& expression) {
    TXbTable table;
    table.SetTableName(path);
    table.Open();
    try {
      table.DbfFile()->OpenIndex(ndx, expression, 0, true);
    } catch (const Exception& error) {
      return error.Message();
    }
    return QString();
  }

  QString Refusal() const { return XbTexts::IndexNeedsExclusiveTable().arg(ndx, path); }

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("mena.dbf")), ndx = dir.filePath(QStringLiteral("mena.ndx"));
  QByteArray ndxBytes, dbfBytes;
  THelperProcess other;
};

TEST_F(IndexInUseTest, CreationIsRefusedWhileAnotherWorkstationHoldsTheIndex) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "a reader" : "a shared writer");
    StartOther(readOnly);
    EXPECT_EQ(CreateShared(QStringLiteral("MENO")), Refusal());
    EXPECT_EQ(Bytes(ndx), ndxBytes) << "the other workstation's index stays as it was";
    ExpectOtherSeeks();
    TXbTable exclusive;
    exclusive.SetTableName(path);
    exclusive.Exclusive = true;
    EXPECT_THROW(exclusive.Open(), EFOpenError) << "nobody has the table exclusively under the other";
    CloseOther();
  }
  // With nobody else at the table, the index is made anew and leads by name.
  EXPECT_EQ(CreateShared(QStringLiteral("MENO")), QString());
  StartOther(true);
  ExpectOtherSeeks();
  CloseOther();
}

// A creation that fails takes back only what it made: a file that was there
// keeps its bytes, whether the creation was refused or failed on the way.
TEST_F(IndexInUseTest, FailedCreationKeepsTheFilesThatWereThere) {
  StartOther(true);
  {
    SCOPED_TRACE("a table made anew under a reader");
    TXbTable table;
    table.SetTableName(path);
    table.FieldDefs = {{QStringLiteral("INE"), TFieldType::String, 4}};
    TXbIndexDef& def = table.IndexDefs.Add();
    def.SetIndexFile(QStringLiteral("mena.ndx"));
    def.SetSortField(QStringLiteral("INE"));
    EXPECT_THROW(table.CreateTable(), EFOpenError);
    EXPECT_EQ(Bytes(path), dbfBytes);
    EXPECT_EQ(Bytes(ndx), ndxBytes);
  }
  ExpectOtherSeeks();
  CloseOther();
  {
    SCOPED_TRACE("an expression refused after the file was opened as new");
    TXbTable table;
    table.SetTableName(path);
    table.Exclusive = true;
    table.Open();
    EXPECT_THROW(table.DbfFile()->OpenIndex(ndx, QStringLiteral("MENO = 'M0001'"), 0, true), EXbError);
    table.Close();
    EXPECT_EQ(Bytes(ndx), ndxBytes) << "the file is put back byte for byte";
  }
}

} // namespace
