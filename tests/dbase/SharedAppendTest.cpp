#include "DbfBytes.h"
#include "OfficeReader.h"
#include "dbase/xbtable.h"
#include "tests/support/HelperProcess.h"
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

// Two processes share one table and append to it. This library recounts the
// records from the file size, so what matters is what every other reader of
// the file finds: the header's record count, and the end-of-file byte after
// the last record (never on one).

namespace {

const QString kPathVariable = QStringLiteral("VIMEK_SHARED_DBF");
const QString kTagVariable = QStringLiteral("VIMEK_SHARED_TAG");

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

// The second process: opens the table shared and, told line by line on its
// input, appends records named by its tag and a number ("append N") or
// closes the table and ends ("close").
TEST(SharedAppendHelper, DISABLED_Run) {
  TXbTable table;
  table.SetTableName(qEnvironmentVariable("VIMEK_SHARED_DBF"));
  table.Open();
  const QString tag = qEnvironmentVariable("VIMEK_SHARED_TAG");
  int appended = 0;
  Say("ready");
  for (std::string line; std::getline(std::cin, line);) {
    if (line.rfind("append ", 0) == 0) {
      for (int i = std::stoi(line.substr(7)); i > 0; --i) {
        table.Append();
        table.FieldByName(QStringLiteral("MENO")).SetValue(QString(tag + QString::number(++appended)));
        table.Post();
      }
      Say("appended");
    } else if (line == "close") {
      table.Close();
      Say("closed");
      return;
    }
  }
}

class SharedAppendTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    TXbTable t;
    t.SetTableName(path);
    t.SetTableLevel(3);
    t.FieldDefs = {{QStringLiteral("MENO"), TFieldType::String, 10}};
    t.CreateTable();
    for (const char* tag : {"A", "B"}) {
      ASSERT_TRUE(Writer(tag).Start(QStringLiteral("SharedAppendHelper.DISABLED_Run"),
                                    {{kPathVariable, path}, {kTagVariable, QLatin1String(tag)}}));
    }
    for (const char* tag : {"A", "B"})
      ASSERT_EQ(Writer(tag).WaitForLine(QStringLiteral("ready")), QStringLiteral("ready"));
  }

  THelperProcess& Writer(const char* tag) { return *tag == 'A' ? a : b; }
  // Tells one writer and waits for its answer.
  void Step(const char* tag, const QByteArray& command, const QString& answer) {
    Writer(tag).Send(command);
    ASSERT_EQ(Writer(tag).WaitForLine(answer), answer) << tag << " " << command.toStdString();
  }

  // The file as another reader sees it holds exactly these names, counted in
  // the header, every record undeleted, and the end byte right after them.
  void ExpectWhole(const QSet<QString>& names) {
    const QByteArray file = DbfBytes::ReadFile(path);
    const DbfBytes::Contents contents = DbfBytes::Read(file);
    EXPECT_EQ(contents.headerCount, quint32(names.size()));
    EXPECT_EQ(file.size(), qsizetype(contents.headerSize) + qsizetype(names.size()) * contents.recordSize + 1);
    EXPECT_EQ(contents.byteAfterRecords, 0x1A);
    QSet<QString> found;
    int notPlain = 0;
    for (const QByteArray& record : contents.records) {
      if (record[0] != ' ') ++notPlain;
      found.insert(QString::fromLatin1(record.mid(1)).trimmed());
    }
    EXPECT_EQ(notPlain, 0) << "records whose deletion flag was overwritten";
    const QStringList missing = (names - found).values(), unexpected = (found - names).values();
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " missing: " << missing.mid(0, 5).join(u' ').toStdString();
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.size()
                                      << " unexpected: " << unexpected.mid(0, 5).join(u' ').toStdString();
  }

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("zdiel.dbf"));
  THelperProcess a, b;
};

// The parameter is the writer that closes first.
class SharedAppendCloseOrder : public SharedAppendTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SharedAppendCloseOrder, EachAppendsOneThenBothClose) {
  const char* first = GetParam();
  const char* last = *first == 'A' ? "B" : "A";
  Step("A", "append 1", QStringLiteral("appended"));
  Step("B", "append 1", QStringLiteral("appended"));
  Step(first, "close", QStringLiteral("closed"));
  Step(last, "close", QStringLiteral("closed"));
  ExpectWhole({QStringLiteral("A1"), QStringLiteral("B1")});
}

INSTANTIATE_TEST_SUITE_P(FirstToClose, SharedAppendCloseOrder, ::testing::Values("A", "B"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(SharedAppendTest, ManyRecordsAtOnceAllReachOtherReaders) {
  constexpr int kEach = 1500;
  for (const char* tag : {"A", "B"})
    Writer(tag).Send(QByteArrayLiteral("append ") + QByteArray::number(kEach));
  for (const char* tag : {"A", "B"})
    ASSERT_EQ(Writer(tag).WaitForLine(QStringLiteral("appended")), QStringLiteral("appended")) << tag;
  for (const char* tag : {"A", "B"})
    Step(tag, "close", QStringLiteral("closed"));
  QSet<QString> names;
  for (const char* tag : {"A", "B"})
    for (int i = 1; i <= kEach; ++i)
      names.insert(QLatin1String(tag) + QString::number(i));
  ExpectWhole(names);

  const TOfficeCsv office = ReadInLibreOffice(path);
  if (!office.skip.isEmpty()) GTEST_SKIP() << office.skip.toStdString();
  EXPECT_EQ(office.csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 1 + 2 * kEach)
      << "LibreOffice shows every record";
}

// A reader in this process keeps its table open shared while the two
// writers append: its count and its reads take in their records.
TEST_F(SharedAppendTest, ReaderSeesWhatOtherProcessesAppend) {
  TXbTable reader;
  reader.SetTableName(path);
  reader.Open();
  EXPECT_TRUE(reader.IsEmpty());
  Step("A", "append 2", QStringLiteral("appended"));
  EXPECT_FALSE(reader.IsEmpty());
  EXPECT_EQ(reader.RecordCount(), 2);
  QStringList names;
  for (reader.First(); !reader.Eof(); reader.Next())
    names << reader.FieldByName(QStringLiteral("MENO")).AsString();
  Step("B", "append 3", QStringLiteral("appended"));
  reader.Next(); // from the end of the walk on
  for (; !reader.Eof(); reader.Next())
    names << reader.FieldByName(QStringLiteral("MENO")).AsString();
  EXPECT_EQ(names, QStringList({QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1"), QStringLiteral("B2"),
                                QStringLiteral("B3")}));
  EXPECT_EQ(reader.RecordCount(), 5);
  EXPECT_EQ(reader.ValueAt(4, 0).toString(), QStringLiteral("B3"));
  reader.Close();
  for (const char* tag : {"A", "B"})
    Step(tag, "close", QStringLiteral("closed"));
}

// A reader in this process keeps the table open shared while another
// process appends four records one by one. After each, the reader's count
// includes the record and it reads as written, whichever way the reader
// looks: a walk from the first row, Last, or the walk going on from the
// last row it stood on; and so do the records before it.
TEST_F(SharedAppendTest, ReaderSeesEachRecordAppendedOneByOne) {
  const auto name = [](TXbTable& t) { return t.FieldByName(QStringLiteral("MENO")).AsString(); };
  const struct {
    const char* label;
    std::function<QString(TXbTable&)> newest;
  } looks[] = {
      {"a walk from the first row",
       [&](TXbTable& t) {
         QString last;
         for (t.First(); !t.Eof(); t.Next())
           last = name(t);
         return last;
       }},
      {"Last",
       [&](TXbTable& t) {
         t.Last();
         return name(t);
       }},
      {"the walk going on",
       [&](TXbTable& t) {
         t.Next();
         return name(t);
       }},
  };
  QStringList appended;
  for (const auto& look : looks) {
    SCOPED_TRACE(look.label);
    TXbTable reader;
    reader.SetTableName(path);
    reader.Open();
    for (int i = 0; i < 4; ++i) {
      reader.Last();
      Step("A", "append 1", QStringLiteral("appended"));
      appended << QStringLiteral("A%1").arg(appended.size() + 1);
      EXPECT_EQ(look.newest(reader), appended.last());
      EXPECT_EQ(reader.RecordCount(), appended.size());
      EXPECT_EQ(reader.ValueAt(int(appended.size()) - 1, 0).toString(), appended.last()) << "read by row";
    }
    QStringList walk;
    for (reader.First(); !reader.Eof(); reader.Next())
      walk << name(reader);
    EXPECT_EQ(walk, appended);
    reader.Close();
  }
  for (const char* tag : {"A", "B"})
    Step(tag, "close", QStringLiteral("closed"));
}

// ---- a reader and a writer in this process --------------------------------------------------------

// Two record sets of one table opened shared: a writer appending, a reader.
class SharedReaderTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  TXbTable writer, reader;

  // A new table of its own for each case, its tag MENO over Dana, Adam, Cyril.
  void Prepare(const QString& name) {
    writer.Close();
    reader.Close();
    const QString path = dir.filePath(name + QStringLiteral(".dbf"));
    writer.SetTableName(path);
    writer.FieldDefs = {{QStringLiteral("MENO"), TFieldType::String, 10}};
    writer.IndexDefs.Clear();
    TXbIndexDef& tag = writer.IndexDefs.Add();
    tag.SetIndexFile(QStringLiteral("MENO"));
    tag.SetSortField(QStringLiteral("MENO"));
    writer.CreateTable();
    writer.Open();
    Append(writer, {"Dana", "Adam", "Cyril"});
    reader.SetTableName(path);
  }
  static void Append(TXbTable& t, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      t.Append();
      t.FieldByName(QStringLiteral("MENO")).SetValue(QLatin1String(name));
      t.Post();
    }
  }
  // Bela, Eva and Xena, then Xena deleted.
  void WriterAppends() {
    Append(writer, {"Bela", "Eva", "Xena"});
    writer.Last();
    writer.Delete();
  }
  static QString Name(TXbTable& t) { return t.FieldByName(QStringLiteral("MENO")).AsString(); }
  static QStringList Names(TXbTable& t) {
    QStringList names;
    for (t.First(); !t.Eof(); t.Next())
      names << Name(t);
    return names;
  }
  static QStringList List(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names)
      list << QLatin1String(name);
    return list;
  }
};

// The reader has walked its three records when the writer appends. At the
// end of its rows the reader looks for new records: the walk goes on past
// its former end, Last and the count see them; the searches see them from
// the first row as well. They join the rows at the end (deleted ones not),
// in an index order in key order among themselves, as the reader's own new
// records do, until the order is chosen again.
TEST_F(SharedReaderTest, RecordsAppendedMeanwhileJoinAtTheEnd) {
  struct Case {
    const char* label;
    const char* index;
    bool fromFirst; // the reader back on its first row when the writer appends
    std::function<void(TXbTable&)> look;
    const char* standsOn; // where the reader stands after looking
    QStringList walk;
  };
  const QStringList inRecordOrder = List({"Dana", "Adam", "Cyril", "Bela", "Eva"});
  const QStringList inIndexOrder = List({"Adam", "Cyril", "Dana", "Bela", "Eva"});
  const auto next = [](TXbTable& t) { t.Next(); };
  const auto last = [](TXbTable& t) { t.Last(); };
  const auto count = [](TXbTable& t) { EXPECT_EQ(t.RecordCount(), 5); };
  const auto locate = [](TXbTable& t) { EXPECT_TRUE(t.Locate(QStringLiteral("MENO"), QStringLiteral("Eva"))); };
  const auto findKey = [](TXbTable& t) { EXPECT_TRUE(t.FindKey(QStringLiteral("Eva"))); };
  const auto findNext = [](TXbTable& t) {
    t.SetFilter(QStringLiteral("MENO = 'Eva'"));
    EXPECT_TRUE(t.FindNext(true));
    t.SetFilter(QString());
  };
  const Case cases[] = {
      {"record order, the walk goes on", "", false, next, "Bela", inRecordOrder},
      {"record order, Last", "", false, last, "Eva", inRecordOrder},
      {"record order, the count", "", false, count, "Cyril", inRecordOrder},
      {"record order, Locate", "", true, locate, "Eva", inRecordOrder},
      {"record order, FindNext", "", true, findNext, "Eva", inRecordOrder},
      {"index order, the walk goes on", "MENO", false, next, "Bela", inIndexOrder},
      {"index order, Last", "MENO", false, last, "Eva", inIndexOrder},
      {"index order, FindKey", "MENO", true, findKey, "Eva", inIndexOrder},
  };
  int table = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Prepare(QStringLiteral("t%1").arg(++table));
    reader.SetIndexName(QLatin1String(c.index));
    reader.Open();
    ASSERT_EQ(Names(reader).size(), 3);
    if (c.fromFirst) reader.First();
    WriterAppends();
    c.look(reader);
    EXPECT_EQ(Name(reader), QLatin1String(c.standsOn));
    EXPECT_EQ(reader.RecordCount(), 5);
    EXPECT_EQ(reader.ValueAt(4, 0).toString(), QStringLiteral("Eva")) << "read by row";
    QString text;
    reader.FieldTextInto(3, 0, text);
    EXPECT_EQ(text, QStringLiteral("Bela")) << "read by the typed reader";
    EXPECT_EQ(Names(reader), c.walk);
    reader.SetIndexName(QLatin1String(c.index));
    QStringList chosenAgain = c.walk;
    if (*c.index) chosenAgain.sort();
    EXPECT_EQ(Names(reader), chosenAgain) << "the order chosen again";
  }
}

// An empty table: the reader that found nothing finds the first records.
TEST_F(SharedReaderTest, EmptyTableGetsItsFirstRecords) {
  Prepare(QStringLiteral("prazdna"));
  writer.Close();
  writer.CreateTable();
  writer.Open();
  reader.Open();
  EXPECT_TRUE(reader.IsEmpty());
  Append(writer, {"Adam"});
  EXPECT_FALSE(reader.IsEmpty());
  reader.First();
  EXPECT_EQ(Name(reader), QStringLiteral("Adam"));
}

// The reader's own new record comes after what the writer appended before
// it, in record order as in the file.
TEST_F(SharedReaderTest, OwnAppendComesAfterRecordsOthersAppendedFirst) {
  Prepare(QStringLiteral("vlastny"));
  reader.Open();
  WriterAppends();
  Append(reader, {"Zora"});
  EXPECT_EQ(Name(reader), QStringLiteral("Zora"));
  EXPECT_EQ(Names(reader), List({"Dana", "Adam", "Cyril", "Bela", "Eva", "Zora"}));
}

// A view of the reader (a grid) hears of the rows taken in once the call
// that found them has returned.
TEST_F(SharedReaderTest, ViewsHearOfTheRowsTakenIn) {
  Prepare(QStringLiteral("pohlad"));
  reader.Open();
  reader.Last();
  QSignalSpy changed(&reader, &TDataSet::DataSetChanged);
  WriterAppends();
  reader.Next();
  EXPECT_EQ(changed.count(), 0) << "not from within the move";
  EXPECT_TRUE(changed.wait(60000));
  EXPECT_EQ(Name(reader), QStringLiteral("Bela")) << "the view's notice keeps the row";
}

} // namespace
