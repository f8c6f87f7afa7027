#include "dbase/xb_idxfile.h"
#include "dbase/xbtable.h"
#include "tests/support/HelperProcess.h"
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

// A program lists a tag's records in one pass over the index file while a
// second program, one that ignores this one's locks, makes that index anew
// over the same file: the file is cut to nothing and grows again as the
// keys go in. The listing reads what is there at each moment (fewer
// records, or an error of the index), never past the end of a mapping,
// which would end the program.

namespace {

const QString kTableVariable = QStringLiteral("VIMEK_REMADE_DBF");
const QString kIndexVariable = QStringLiteral("VIMEK_REMADE_NDX");
constexpr int kRecords = 20000;

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

QString Name(int record) { return QStringLiteral("M%1").arg((record * 7919) % kRecords, 6, 10, QLatin1Char('0')); }

// The second process: told "remake N" on its input, cuts the index file to
// nothing and writes it again node by node N times, taking no lock, then
// answers "remade".
TEST(IndexRemadeHelper, DISABLED_Run) {
  QFile index(qEnvironmentVariable("VIMEK_REMADE_NDX"));
  ASSERT_TRUE(index.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
  const QByteArray bytes = index.readAll();
  ASSERT_FALSE(bytes.isEmpty());
  for (std::string line; std::getline(std::cin, line);) {
    if (line.rfind("remake ", 0) != 0) continue;
    for (int i = std::stoi(line.substr(7)); i > 0; --i) {
      ASSERT_TRUE(index.resize(0));
      ASSERT_TRUE(index.seek(0));
      for (qsizetype at = 0; at < bytes.size(); at += 512)
        ASSERT_EQ(index.write(bytes.constData() + at, std::min<qsizetype>(512, bytes.size() - at)),
                  std::min<qsizetype>(512, bytes.size() - at));
    }
    Say("remade");
    return;
  }
}

TEST(IndexRemadeTest, AListingWhileAnotherProcessMakesTheIndexAnewReadsOnlyWhatIsThere) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("mena.dbf")), ndx = dir.filePath(QStringLiteral("mena.ndx"));
  std::vector<int> inOrder;
  {
    TXbTable table;
    table.SetTableName(path);
    table.FieldDefs = {{QStringLiteral("MENO"), TFieldType::String, 12}};
    table.CreateTable();
    table.Exclusive = true;
    table.Open();
    for (int n = 1; n <= kRecords; ++n) {
      table.Append();
      table.FieldByName(QStringLiteral("MENO")).SetValue(Name(n));
      table.Post();
    }
    TIndexFile* index = table.DbfFile()->OpenIndex(ndx, QStringLiteral("MENO"), 0, true);
    ASSERT_NE(index, nullptr);
    inOrder = index->RecordsInOrder();
    table.Close();
  }
  ASSERT_EQ(inOrder.size(), std::size_t(kRecords));
  ASSERT_GT(QFile(ndx).size(), 512 << 10) << "an index of several read windows";

  TXbTable table;
  table.SetTableName(path);
  table.ReadOnly = true;
  table.Open();
  TIndexFile* index = table.DbfFile()->OpenIndex(ndx, QString(), 0, false);
  ASSERT_NE(index, nullptr);
  THelperProcess other;
  ASSERT_TRUE(
      other.Start(QStringLiteral("IndexRemadeHelper.DISABLED_Run"), {{kTableVariable, path}, {kIndexVariable, ndx}}));
  other.Send("remake 20\n");
  // Its test runner's lines come first; its answer ends the listings.
  bool remade = false;
  auto answered = [&] {
    other.waitForReadyRead(0);
    while (!remade && other.canReadLine())
      remade = other.readLine().startsWith("remade");
    return remade || other.state() != QProcess::Running;
  };
  int listings = 0, cutShort = 0, errors = 0;
  while (!answered()) {
    try {
      const std::vector<int> records = index->RecordsInOrder();
      ++listings;
      if (records.size() < inOrder.size()) ++cutShort;
      for (int record : records)
        ASSERT_TRUE(record >= 1 && record <= kRecords) << "record " << record << " in listing " << listings;
    } catch (const EXbError&) {
      ++errors;
    }
  }
  ASSERT_TRUE(remade) << "the other process ended without making the index anew";
  std::printf("%d listings beside the remaking, %d of them short, %d an error of the index\n", listings, cutShort,
              errors);
  // Made anew, the index lists every record again in its order.
  EXPECT_EQ(index->RecordsInOrder(), inOrder);
}

} // namespace
