#include "DbfreadReader.h"
#include "dbase/xb_indexseam.h"
#include "dbase/xbtable.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Person {
  const char* name;
  const char* city;
  QDate born;
  bool member;
  int age;
};

const Person kPeople[] = {{"Adam", "Žilina", QDate(1990, 5, 1), true, 40},
                          {"Cyril", "Brezno", QDate(1985, 1, 2), false, 50},
                          {"Bela", "Senica", QDate(2001, 12, 31), true, 23}};

// Fails the index creation it is asked for with a write error, as a full disk
// would; every other index file is made as usual.
QString failingIndexFile;
std::unique_ptr<TXbIndexFile> FailingFactory(TXbFile& table, const QString& fileName, bool create,
                                             const QString& storagePath) {
  if (QFileInfo(fileName).fileName() == failingIndexFile) {
    // The file being made exists when the disk fills.
    QFile(storagePath.isEmpty() ? fileName : storagePath).open(QIODevice::WriteOnly);
    throw EXbWriteError(XbMessages::WriteError());
  }
  return CreateIndexFile(table, fileName, create, storagePath);
}

class TableCreateTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  TXbTable table;

  void SetUp() override {
    table.SetTableName(dir.filePath(QStringLiteral("clenovia.dbf")));
    table.SetTableLevel(4);
    table.SetLanguageId(0xC8); // Windows 1250, which the readers know by this number
    table.FieldDefs = {{QStringLiteral("NAME"), TFieldType::String, 10},
                       {QStringLiteral("CITY"), TFieldType::String, 12},
                       {QStringLiteral("BORN"), TFieldType::Date},
                       {QStringLiteral("MEMBER"), TFieldType::Boolean},
                       {QStringLiteral("AGE"), TFieldType::Integer}};
  }
  void TearDown() override { SetXbIndexFactory(CreateIndexFile); }
  void Declare(const char* name, const char* expression) {
    TXbIndexDef& def = table.IndexDefs.Add();
    def.SetIndexFile(QLatin1String(name));
    def.SetSortField(QLatin1String(expression));
  }
  QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
  void AppendRows(bool reversed = false) {
    for (int i = 0; i < int(std::size(kPeople)); ++i) {
      const Person& row = kPeople[reversed ? int(std::size(kPeople)) - 1 - i : i];
      table.Append();
      table.FieldByName(QStringLiteral("NAME")).SetValue(QString::fromUtf8(row.name));
      table.FieldByName(QStringLiteral("CITY")).SetValue(QString::fromUtf8(row.city));
      table.FieldByName(QStringLiteral("BORN")).SetValue(row.born);
      table.FieldByName(QStringLiteral("MEMBER")).SetValue(row.member);
      table.FieldByName(QStringLiteral("AGE")).SetValue(row.age);
      table.Post();
    }
  }
  QStringList NamesInOrder(const QString& index) {
    table.SetIndexName(index);
    QStringList names;
    for (table.First(); !table.Eof(); table.Next())
      names << table.FieldByName(QStringLiteral("NAME")).AsString();
    return names;
  }
};

// Each create declares a good tag and a good index file besides the index
// under test: a bad one is left out and reported by name and reason, the
// table and the good indexes are made, filled and read back by dbfread.
TEST_F(TableCreateTest, EveryIndexThatCanBeBuiltIsMadeAndEachRefusedOneIsReported) {
  struct Case {
    const char* label;
    const char* name;
    const char* expression;
    const char* refusal; // part of the reason; null when the index is built
    const char* order;   // the names in the built index's order
  };
  const Case cases[] = {
      {"date field", "TBORN", "BORN", "Neplatný typ indexu", nullptr},
      {"text function of a date", "TUPBORN", "UPPER(BORN)", "Nezhodný typ argumentu", nullptr},
      {"date plus text", "TBORNNAME", "BORN+NAME", "Nezhodný typ argumentu", nullptr},
      {"substring of a date", "TSUB", "SUBSTR(BORN,1,2)", "Nezhodný typ argumentu", nullptr},
      {"date key in an NDX", "BORN.NDX", "UPPER(BORN)", "Nezhodný typ argumentu", nullptr},
      {"text plus number", "TMIX", "NAME+AGE", "Nezhodný typ argumentu", nullptr},
      {"comparison", "TCMP", "NAME = 'X'", "Neplatný typ indexu", nullptr},
      {"unknown field", "TNONE", "NOFIELD", "Index je založený na neznámom poli „NOFIELD“", nullptr},
      {"unknown field in an NDX", "NONE.NDX", "UPPER(NOFIELD)", "NOFIELD", nullptr},
      {"unknown function", "TFUNC", "NOSUCH(NAME)", "NOSUCH", nullptr},
      {"logical field, a one-letter text", "TMEMBER", "MEMBER", nullptr, "Cyril,Adam,Bela"},
      {"date as text", "TDTOS", "DTOS(BORN)", nullptr, "Cyril,Adam,Bela"},
      {"number", "TAGE", "AGE", nullptr, "Bela,Adam,Cyril"},
      {"number in an NDX", "AGE.NDX", "AGE", nullptr, "Bela,Adam,Cyril"},
      {"text expression, collated", "TCITY", "UPPER(CITY)", nullptr, "Cyril,Bela,Adam"},
  };
  QString skip;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const QString& file : Files())
      QFile::remove(dir.filePath(file));
    table.IndexDefs.Clear();
    Declare("TNAME", "NAME");
    Declare("CITY.NDX", "CITY");
    Declare(c.name, c.expression);
    ASSERT_NO_THROW(table.CreateTable());

    const QString name = QString::fromLatin1(c.name).toUpper();
    const bool ndx = name.endsWith(QLatin1String(".NDX"));
    QStringList files = {QStringLiteral("CITY.NDX"), QStringLiteral("clenovia.dbf"), QStringLiteral("clenovia.mdx")};
    if (c.refusal) {
      ASSERT_EQ(table.RefusedIndexes().size(), 1);
      EXPECT_EQ(table.RefusedIndexes()[0].Name, name);
      EXPECT_TRUE(table.RefusedIndexes()[0].Reason.contains(QString::fromUtf8(c.refusal)))
          << table.RefusedIndexes()[0].Reason.toStdString();
    } else {
      EXPECT_TRUE(table.RefusedIndexes().isEmpty());
      if (ndx) files << name;
    }
    files.sort();
    EXPECT_EQ(Files(), files) << "no file of a refused index";

    // Opened again: the production index brings its tags, the index files are declared.
    table.IndexDefs.Clear();
    Declare("CITY.NDX", "CITY");
    if (!c.refusal && ndx) Declare(c.name, c.expression);
    table.Open();
    AppendRows();
    QStringList indexes = table.DbfFile()->IndexNames();
    indexes.sort();
    QStringList expected = {QStringLiteral("TNAME"), table.IndexFileName(QStringLiteral("CITY.NDX"))};
    if (!c.refusal) expected << (ndx ? table.IndexFileName(name) : name);
    expected.sort();
    EXPECT_EQ(indexes, expected);
    EXPECT_EQ(NamesInOrder(QStringLiteral("TNAME")).join(QLatin1Char(',')), QStringLiteral("Adam,Bela,Cyril"));
    EXPECT_EQ(NamesInOrder(QStringLiteral("CITY.NDX")).join(QLatin1Char(',')), QStringLiteral("Cyril,Bela,Adam"));
    if (c.order) {
      EXPECT_EQ(NamesInOrder(name).join(QLatin1Char(',')), QLatin1String(c.order));
    }
    table.Close();

    const TDbfreadRows read = ReadWithDbfread(table.TableFileName());
    skip = read.skip;
    if (!skip.isEmpty()) continue;
    const QJsonArray& rows = read.rows;
    ASSERT_EQ(rows.size(), 3) << read.error.toStdString();
    for (int i = 0; i < 3; ++i) {
      const QJsonObject row = rows[i].toObject();
      EXPECT_EQ(row[QStringLiteral("NAME")].toString(), QString::fromUtf8(kPeople[i].name));
      EXPECT_EQ(row[QStringLiteral("CITY")].toString(), QString::fromUtf8(kPeople[i].city));
      EXPECT_EQ(row[QStringLiteral("BORN")].toString(), kPeople[i].born.toString(Qt::ISODate));
      EXPECT_EQ(row[QStringLiteral("MEMBER")].toBool(), kPeople[i].member);
      EXPECT_EQ(row[QStringLiteral("AGE")].toInt(), kPeople[i].age);
    }
  }
  if (!skip.isEmpty()) GTEST_SKIP() << skip.toStdString();
}

// A table made again under its old name gets new index files: the keys of
// the old table's records are gone, whatever the old files held.
TEST_F(TableCreateTest, TableMadeAgainStartsItsIndexesAfresh) {
  Declare("TNAME", "NAME");
  Declare("CITY.NDX", "CITY");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_NO_THROW(table.CreateTable());
    EXPECT_TRUE(table.RefusedIndexes().isEmpty());
    table.Open();
    AppendRows(round == 0); // the records in another order the first time
    EXPECT_EQ(NamesInOrder(QStringLiteral("TNAME")).join(QLatin1Char(',')), QStringLiteral("Adam,Bela,Cyril"));
    EXPECT_EQ(NamesInOrder(QStringLiteral("CITY.NDX")).join(QLatin1Char(',')), QStringLiteral("Cyril,Bela,Adam"));
    table.SetIndexName(QStringLiteral("TNAME"));
    EXPECT_TRUE(table.FindKey(QStringLiteral("Adam")));
    EXPECT_EQ(table.PhysicalRecNo(), round == 0 ? 3 : 1) << "the key names a record of this table";
    table.Close();
  }
}

// A create that fails as a whole takes back every file it made and leaves
// the files that were there before, those it made anew included.
TEST_F(TableCreateTest, FailedCreateLeavesNoFileOfItsOwn) {
  const QString foreign = dir.filePath(QStringLiteral("OLD.NDX"));
  {
    TXbTable other;
    other.SetTableName(dir.filePath(QStringLiteral("ine.dbf")));
    other.FieldDefs = {{QStringLiteral("CITY"), TFieldType::String, 12}};
    TXbIndexDef& def = other.IndexDefs.Add();
    def.SetIndexFile(QStringLiteral("OLD.NDX"));
    def.SetSortField(QStringLiteral("CITY"));
    other.CreateTable();
  }
  QFile::remove(dir.filePath(QStringLiteral("ine.dbf")));
  const QByteArray foreignBytes = [&] {
    QFile f(foreign);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  ASSERT_FALSE(foreignBytes.isEmpty());

  struct Case {
    const char* label;
    bool tooWideField;
    const char* failingIndex;
  };
  const Case cases[] = {
      {"a field the format cannot hold", true, nullptr},
      {"a disk full while making the last index file", false, "FULL.NDX"},
      {"a disk full while making the production index", false, "clenovia.mdx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    if (c.tooWideField) table.FieldDefs << TFieldDef{QStringLiteral("NOTE"), TFieldType::String, 300};
    failingIndexFile = QLatin1String(c.failingIndex);
    SetXbIndexFactory(FailingFactory);
    table.IndexDefs.Clear();
    Declare("CITY.NDX", "CITY");
    Declare("TBAD", "UPPER(BORN)");
    Declare("TNAME", "NAME");
    Declare("FULL.NDX", "NAME");
    // What an earlier table of the name left: made anew by the create, but not its own to remove.
    for (const char* stale : {"clenovia.dbf", "clenovia.mdx", "CITY.NDX"})
      QFile(dir.filePath(QLatin1String(stale))).open(QIODevice::WriteOnly);
    EXPECT_THROW(table.CreateTable(), EXbError);
    QStringList left = {QStringLiteral("OLD.NDX"), QStringLiteral("CITY.NDX"), QStringLiteral("clenovia.mdx"),
                        QStringLiteral("clenovia.dbf")};
    left.sort();
    EXPECT_EQ(Files(), left);
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), foreignBytes) << "a file found is not changed";
  }
}

} // namespace
