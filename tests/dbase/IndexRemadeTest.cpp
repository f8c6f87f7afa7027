#include "dbase/xb_idxfile.h"
#include "dbase/xbtable.h"
#include "tests/support/HelperProcess.h"
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

// A program lists a tag's records in one pass over the index file while a
// second process makes that index anew over the same file: the file is cut
// to nothing and grows again as the keys go in. The listing reads what is
// there at each moment (fewer records, or an error of the index), never
// past the end of a mapping, which would end the program.

namespace {

const QString kTableVariable = QStringLiteral("VIMEK_REMADE_DBF");
const QString kIndexVariable = QStringLiteral("VIMEK_REMADE_NDX");
constexpr int kRecords = 20000;

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

QString Name(int record) { return QStringLiteral("M%1").arg((record * 7919) % kRecords, 6, 10, QLatin1Char('0')); }

// The second process: told "remake N" on its input, opens the table
// exclusively and makes the index anew N times, then answers "remade".
TEST(IndexRemadeHelper, DISABLED_Run) {
  for (std::string line; std::getline(std::cin, line);) {
    if (line.rfind("remake ", 0) != 0) continue;
    for (int i = std::stoi(line.substr(7)); i > 0; --i) {
      TXbTable table;
      table.SetTableName(qEnvironmentVariable("VIMEK_REMADE_DBF"));
      table.Exclusive = true;
      table.Open();
      ASSERT_NE(table.DbfFile()->OpenIndex(qEnvironmentVariable("VIMEK_REMADE_NDX"), QStringLiteral("MENO"), 0, true),
                nullptr);
      table.Close();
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

  // Opened to be read only, the table lets the other process open it
  // exclusively, as a program that ignores this one would.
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
