#include "DbfBytes.h"
#include "IdxBytes.h"
#include "dbase/xb_codepages.h"
#include "dbase/xbtable.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

// A table's production index names the table in its header. An index made
// for another table (copied over this one's) is left alone: the table opens
// without it and says so, and not a byte of it changes.

namespace {

QString Refusal(const QString& index, const char* table) {
  return XbMessages::ForeignIndex().arg(index, QLatin1String(table));
}

class ProductionIndexTest : public ::testing::Test {
protected:
  QTemporaryDir dir;

  QString Path(const QString& name) const { return dir.filePath(name); }
  // A table with the tag MENO over its names, made by this library: the
  // names `first` followed by 1 to `records`, appended from the last one, so
  // that the tag's order is not the records' order.
  void Make(const QString& name, const QString& first, int records) {
    TXbTable t;
    t.SetTableName(Path(name + QStringLiteral(".dbf")));
    t.FieldDefs = {{QStringLiteral("MENO"), TFieldType::String, 10}};
    TXbIndexDef& tag = t.IndexDefs.Add();
    tag.SetIndexFile(QStringLiteral("MENO"));
    tag.SetSortField(QStringLiteral("MENO"));
    t.CreateTable();
    t.Open();
    for (int i = records; i > 0; --i) {
      t.Append();
      t.FieldByName(QStringLiteral("MENO")).SetValue(QString(first + QString::number(i)));
      t.Post();
    }
    t.Close();
  }
  static QStringList Names(TXbTable& t) {
    QStringList names;
    for (t.First(); !t.Eof(); t.Next())
      names << t.FieldByName(QStringLiteral("MENO")).AsString();
    return names;
  }
  static QStringList Numbered(const QString& first, int from, int to) {
    QStringList names;
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1)
      names << first + QString::number(i);
    return names;
  }
};

enum class TShare { Shared, Exclusive, ReadOnly };

// The other table's index copied over this table's, or this table renamed
// together with its index: the header names the other (or the old) table
// either way. Opened in each mode, the table shows its records in record
// order, no search answers from that index, an append goes to the table
// alone, and the index file stays as it was.
TEST_F(ProductionIndexTest, IndexMadeForAnotherTableIsNeitherUsedNorChanged) {
  struct Case {
    const char* label;
    bool renamed;
    TShare share;
  };
  const Case cases[] = {
      {"copied over, shared", false, TShare::Shared},      {"copied over, exclusive", false, TShare::Exclusive},
      {"copied over, read-only", false, TShare::ReadOnly}, {"renamed with its table, shared", true, TShare::Shared},
      {"renamed, exclusive", true, TShare::Exclusive},     {"renamed, read-only", true, TShare::ReadOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const QString& file : QDir(dir.path()).entryList(QDir::Files))
      QFile::remove(Path(file));
    // The index holds the key "A1" (or "F1") of a record this table also has, by number.
    const char* other = c.renamed ? "FOO" : "A";
    if (c.renamed) {
      Make(QStringLiteral("foo"), QStringLiteral("F"), 200);
      ASSERT_TRUE(QFile::rename(Path(QStringLiteral("foo.dbf")), Path(QStringLiteral("b.dbf"))));
      ASSERT_TRUE(QFile::rename(Path(QStringLiteral("foo.mdx")), Path(QStringLiteral("b.mdx"))));
    } else {
      Make(QStringLiteral("a"), QStringLiteral("A"), 3);
      Make(QStringLiteral("b"), QStringLiteral("B"), 200);
      ASSERT_TRUE(QFile::remove(Path(QStringLiteral("b.mdx"))));
      ASSERT_TRUE(QFile::copy(Path(QStringLiteral("a.mdx")), Path(QStringLiteral("b.mdx"))));
    }
    const QString index = Path(QStringLiteral("b.mdx"));
    const QByteArray indexBefore = DbfBytes::ReadFile(index);
    const QString first = QLatin1String(c.renamed ? "F" : "B");

    TXbTable t;
    t.SetTableName(Path(QStringLiteral("b.dbf")));
    t.ReadOnly = c.share == TShare::ReadOnly;
    t.Exclusive = c.share == TShare::Exclusive;
    t.SetIndexName(QStringLiteral("MENO"));
    t.Open();
    ASSERT_EQ(t.RefusedIndexes().size(), 1);
    EXPECT_EQ(t.RefusedIndexes()[0].Name, index);
    EXPECT_EQ(t.RefusedIndexes()[0].Reason, Refusal(index, other));
    EXPECT_EQ(t.DbfFile()->ProductionIndex(), nullptr);
    EXPECT_TRUE(t.DbfFile()->IndexNames().isEmpty());
    EXPECT_TRUE(t.IndexName().isEmpty()) << "no index holds MENO: record order";
    EXPECT_EQ(Names(t), Numbered(first, 200, 1));
    t.SetIndexName(QStringLiteral("MENO"));
    EXPECT_TRUE(t.IndexName().isEmpty());
    EXPECT_FALSE(t.FindKey(QString(QLatin1String(other).left(1) + QStringLiteral("1")))) << "no index answers a search";
    if (c.share != TShare::ReadOnly) {
      t.Append();
      t.FieldByName(QStringLiteral("MENO")).SetValue(QStringLiteral("NOVY"));
      t.Post();
      EXPECT_EQ(t.RecordCount(), 201);
    }
    t.Close();
    EXPECT_EQ(DbfBytes::ReadFile(index), indexBefore) << "the other table's index is not written";
  }
}

// An index made for another table is not the table's index missing: the
// handler of a missing index is not asked, the table opens without it, and
// its link stays, also when records are added (the table's own index, given
// back its name, is used again). The tag declared by name is not taken from
// that file either.
TEST_F(ProductionIndexTest, RefusedIndexIsNotAMissingOne) {
  Make(QStringLiteral("a"), QStringLiteral("A"), 3);
  Make(QStringLiteral("b"), QStringLiteral("B"), 20);
  ASSERT_TRUE(QFile::remove(Path(QStringLiteral("b.mdx"))));
  ASSERT_TRUE(QFile::copy(Path(QStringLiteral("a.mdx")), Path(QStringLiteral("b.mdx"))));
  const QString table = Path(QStringLiteral("b.dbf")), index = Path(QStringLiteral("b.mdx"));
  const QByteArray indexBefore = DbfBytes::ReadFile(index);
  {
    TXbTable keep;
    keep.SetTableName(table);
    int asked = 0;
    keep.OnIndexMissing = [&](TXbFile&, bool& deleteLink) {
      ++asked;
      deleteLink = false;
    };
    ASSERT_NO_THROW(keep.Open());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(keep.RefusedIndexes(), QList<TXbRefusedIndex>({{index, Refusal(index, "A")}}));
  }
  {
    TXbTable declared;
    declared.SetTableName(table);
    declared.ReadOnly = true;
    declared.IndexDefs.Add().SetIndexFile(QStringLiteral("MENO"));
    declared.SetIndexName(QStringLiteral("MENO"));
    ASSERT_NO_THROW(declared.Open());
    EXPECT_TRUE(declared.IndexName().isEmpty());
    EXPECT_EQ(declared.RefusedIndexes(), QList<TXbRefusedIndex>({{index, Refusal(index, "A")}}));
  }
  {
    TXbTable written;
    written.SetTableName(table);
    written.Open();
    written.Append();
    written.FieldByName(QStringLiteral("MENO")).SetValue(QStringLiteral("B21"));
    written.Post();
  }
  EXPECT_EQ(DbfBytes::ReadFile(table)[28], 1) << "the link to the table's own index stays";
  TXbTable after;
  after.SetTableName(table);
  after.Open();
  EXPECT_EQ(after.RefusedIndexes().size(), 1);
  EXPECT_EQ(after.RecordCount(), 21);
  after.Close();
  EXPECT_EQ(DbfBytes::ReadFile(index), indexBefore);
}

// A refused index is no missing one: the table opens without it, and an
// open that changes nothing writes nothing, so the table keeps its link to
// its own index. Once the files have their names back (renamed together
// with the table, or the table's own index copied back over a foreign one),
// the index orders the table again.
TEST_F(ProductionIndexTest, OpeningBesideARefusedIndexLeavesTheTableAsItWas) {
  struct Case {
    const char* label;
    bool renamed;
    TShare share;
  };
  const Case cases[] = {
      {"renamed with its index, shared", true, TShare::Shared},
      {"renamed with its index, exclusive", true, TShare::Exclusive},
      {"renamed with its index, read-only", true, TShare::ReadOnly},
      {"foreign index copied over, shared", false, TShare::Shared},
      {"foreign index copied over, exclusive", false, TShare::Exclusive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const QString& file : QDir(dir.path()).entryList(QDir::Files))
      QFile::remove(Path(file));
    Make(QStringLiteral("ryby"), QStringLiteral("R"), 12);
    const QString own = Path(QStringLiteral("ryby.mdx")), aside = Path(QStringLiteral("vlastny.mdx"));
    QString table = Path(QStringLiteral("ryby.dbf")), index = own;
    if (c.renamed) {
      table = Path(QStringLiteral("zaloha.dbf"));
      index = Path(QStringLiteral("zaloha.mdx"));
      ASSERT_TRUE(QFile::rename(Path(QStringLiteral("ryby.dbf")), table));
      ASSERT_TRUE(QFile::rename(own, index));
    } else {
      Make(QStringLiteral("ine"), QStringLiteral("I"), 3);
      ASSERT_TRUE(QFile::rename(own, aside));
      ASSERT_TRUE(QFile::copy(Path(QStringLiteral("ine.mdx")), own));
    }
    // Dated long ago, so that a header written again (dated today) shows.
    QByteArray before = DbfBytes::ReadFile(table);
    ASSERT_EQ(before[28], 1);
    before.replace(1, 3, QByteArray("\x63\x01\x02", 3));
    ASSERT_TRUE(DbfBytes::WriteFile(table, before));
    {
      TXbTable t;
      t.SetTableName(table);
      t.ReadOnly = c.share == TShare::ReadOnly;
      t.Exclusive = c.share == TShare::Exclusive;
      t.Open();
      ASSERT_EQ(t.RefusedIndexes().size(), 1);
      EXPECT_EQ(t.RefusedIndexes()[0].Name, index);
      EXPECT_EQ(t.RecordCount(), 12);
    }
    EXPECT_EQ(DbfBytes::ReadFile(table), before) << "not a byte of the table changes";

    if (c.renamed) {
      ASSERT_TRUE(QFile::rename(table, Path(QStringLiteral("ryby.dbf"))));
      ASSERT_TRUE(QFile::rename(index, own));
    } else {
      ASSERT_TRUE(QFile::remove(own));
      ASSERT_TRUE(QFile::rename(aside, own));
    }
    TXbTable restored;
    restored.SetTableName(Path(QStringLiteral("ryby.dbf")));
    restored.SetIndexName(QStringLiteral("MENO"));
    restored.Open();
    EXPECT_TRUE(restored.RefusedIndexes().isEmpty());
    EXPECT_EQ(restored.IndexName(), QStringLiteral("MENO")) << "the table's own index orders it again";
    QStringList sorted = Numbered(QStringLiteral("R"), 1, 12);
    sorted.sort();
    EXPECT_EQ(Names(restored), sorted);
  }
}

// A production index that cannot be read as one (empty, cut inside its
// header, its tag past its end) is passed over by a handle that only reads:
// the records in record order, the index named among the refused ones and
// not a byte of either file changed. A handle that writes must keep the
// index in step and is refused instead.
TEST_F(ProductionIndexTest, IndexThatCannotBeReadIsPassedOverByAReader) {
  Make(QStringLiteral("ryby"), QStringLiteral("R"), 12);
  const QString table = Path(QStringLiteral("ryby.dbf")), index = Path(QStringLiteral("ryby.mdx"));
  const QByteArray own = DbfBytes::ReadFile(index), tableBefore = DbfBytes::ReadFile(table);
  ASSERT_GT(own.size(), 4096);
  const struct {
    const char* label;
    QByteArray bytes;
  } cases[] = {
      {"empty", QByteArray()},
      {"cut inside its header", own.left(100)},
      {"cut after its header, its tag gone", own.left(2048)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(DbfBytes::WriteFile(index, c.bytes));
    for (const bool named : {false, true}) {
      TXbTable reader;
      reader.SetTableName(table);
      reader.ReadOnly = true;
      if (named) reader.SetIndexName(QStringLiteral("MENO"));
      ASSERT_NO_THROW(reader.Open());
      ASSERT_EQ(reader.RefusedIndexes().size(), 1);
      EXPECT_EQ(reader.RefusedIndexes()[0].Name, index);
      EXPECT_EQ(reader.RefusedIndexes()[0].Reason, XbMessages::InvalidIndexFile().arg(index));
      EXPECT_TRUE(reader.IndexName().isEmpty());
      EXPECT_EQ(Names(reader), Numbered(QStringLiteral("R"), 12, 1)) << "record order";
    }
    TXbTable writer;
    writer.SetTableName(table);
    EXPECT_THROW(writer.Open(), EXbError);
    EXPECT_FALSE(writer.Active());
    EXPECT_EQ(DbfBytes::ReadFile(index), c.bytes);
    EXPECT_EQ(DbfBytes::ReadFile(table), tableBefore);
  }
}

// The way back: the table's index made again takes the file for this table.
TEST_F(ProductionIndexTest, IndexMadeAgainBelongsToTheTable) {
  Make(QStringLiteral("a"), QStringLiteral("A"), 3);
  Make(QStringLiteral("b"), QStringLiteral("B"), 12);
  ASSERT_TRUE(QFile::remove(Path(QStringLiteral("b.mdx"))));
  ASSERT_TRUE(QFile::copy(Path(QStringLiteral("a.mdx")), Path(QStringLiteral("b.mdx"))));
  const QByteArray otherIndex = DbfBytes::ReadFile(Path(QStringLiteral("a.mdx")));
  {
    TXbTable t;
    t.SetTableName(Path(QStringLiteral("b.dbf")));
    t.Exclusive = true;
    t.Open();
    ASSERT_EQ(t.RefusedIndexes().size(), 1);
    ASSERT_NE(t.DbfFile()->OpenIndex(QStringLiteral("MENO"), QStringLiteral("MENO"), 0, true), nullptr);
    t.SetIndexName(QStringLiteral("MENO"));
    EXPECT_EQ(t.IndexName(), QStringLiteral("MENO"));
  }
  TXbTable t;
  t.SetTableName(Path(QStringLiteral("b.dbf")));
  t.SetIndexName(QStringLiteral("MENO"));
  t.Open();
  EXPECT_TRUE(t.RefusedIndexes().isEmpty());
  QStringList sorted = Numbered(QStringLiteral("B"), 1, 12);
  sorted.sort();
  EXPECT_EQ(Names(t), sorted);
  EXPECT_TRUE(t.FindKey(QStringLiteral("B7")));
  EXPECT_EQ(t.FieldByName(QStringLiteral("MENO")).AsString(), QStringLiteral("B7"));
  EXPECT_EQ(DbfBytes::ReadFile(Path(QStringLiteral("a.mdx"))), otherIndex);
}

// What writers of such files put where the header names the table, against
// the table's file name without folder and extension.
TEST(MdxTableNameTest, NamesAsWritersPutThem) {
  struct Case {
    QByteArray header;
    const char* table;
    bool names;
  };
  const Case cases[] = {
      {"CLEN", "clen", true},
      {"clen", "CLEN", true},
      {"Clen", "cLEN", true},
      {"CLEN      ", "clen", true},
      {"  CLEN", "clen", true},
      {"C:\\ZO\\DATA\\CLEN", "clen", true},
      {"/home/zo/clen", "clen", true},
      {"CLEN.DBF", "clen", true},
      {"clen.mdx", "clen", true},
      {"", "clen", true},
      {"CLENOVIAZVAZUPR", "clenoviazvazuprehlad", true},  // cut to 15
      {"CLENOVIAZVAZUPRE", "clenoviazvazuprehlad", true}, // cut to 16
      {"CLENOV~1", "clenovia2024", true},
      {"?LENOVIA", "členovia", true},        // a character Latin-1 lacks, as a stand-in
      {"\x9FLENOVIA", "členovia", true},     // code page 852
      {"\xE8LENOVIA", "členovia", true},     // code page 1250
      {"\xC4\x8DLENOVIA", "Členovia", true}, // UTF-8
      {"ULOVKY", "clen", false},
      {"CLE", "clen", false},
      {"CLENOVIA", "clen", false},
      {"C:\\ZO\\ULOVKY.DBF", "clen", false},
      {"CLENOVIAZVAZUPR", "clenoviazvazxyz", false},
      {"CLENOV~1", "ulovky", false},
      {"CLEN.NDX", "clen", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MdxNamesTable(c.header, QString::fromUtf8(c.table)), c.names)
        << "header \"" << c.header.toStdString() << "\", table " << c.table;
}

// Indexes of the table itself, whatever their file names' case and however
// their writer named the table, are used: written by another program beside
// a table of DOS names, and made by this library for long and Slovak names.
TEST_F(ProductionIndexTest, OwnIndexIsTakenUnderEveryName) {
  struct Case {
    const char* label;
    const char* table; // the file name without extension
    QByteArray header; // null: made by this library
    const char* extensions[2];
  };
  const Case cases[] = {
      {"DOS names in capitals", "CLEN", "CLEN", {".DBF", ".MDX"}},
      {"index file in capitals", "clen", "CLEN", {".dbf", ".MDX"}},
      {"name with its folder and extension", "clen", "C:\\ZO\\CLEN.DBF", {".dbf", ".mdx"}},
      {"long name cut", "clenoviazvazuprehlad", "CLENOVIAZVAZUPRE", {".dbf", ".mdx"}},
      {"long name by this library", "clenovia zvazu prehlad 2024", QByteArray(), {".dbf", ".mdx"}},
      {"Slovak name by this library", "členovia", QByteArray(), {".dbf", ".mdx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const QString& file : QDir(dir.path()).entryList(QDir::Files))
      QFile::remove(Path(file));
    const QString name = QString::fromUtf8(c.table);
    const QString table = Path(name + QLatin1String(c.extensions[0]));
    if (c.header.isNull()) {
      Make(name, QStringLiteral("N"), 5);
    } else {
      DbfBytes::Table d;
      d.productionIndex = 1;
      d.fields = {{"MENO", 'C', 10}};
      for (int i = 5; i > 0; --i)
        d.records << DbfBytes::Record(d, {QByteArray("N" + QByteArray::number(i))});
      ASSERT_TRUE(DbfBytes::WriteFile(table, DbfBytes::Build(d)));
      QList<IdxBytes::Key> keys;
      for (quint32 i = 1; i <= 5; ++i)
        keys << IdxBytes::Key{QByteArray("N" + QByteArray::number(i)).leftJustified(10, ' '), 6 - i};
      const QString index = Path(name + QLatin1String(c.extensions[1]));
      ASSERT_TRUE(DbfBytes::WriteFile(index, IdxBytes::Mdx(c.header, {{"MENO", "MENO", 'C', 10, 0x10, keys, 3}})));
    }
    TXbTable t;
    t.SetTableName(table);
    t.ReadOnly = true;
    t.SetIndexName(QStringLiteral("MENO"));
    t.Open();
    EXPECT_TRUE(t.RefusedIndexes().isEmpty());
    EXPECT_EQ(t.IndexName(), QStringLiteral("MENO"));
    EXPECT_EQ(Names(t), Numbered(QStringLiteral("N"), 1, 5));
  }
}

// A table whose header no longer names its production index, read in its
// tag's order through a declared tag: the tag is used, and the read writes
// nothing, neither the link into the table's header nor the index.
TEST_F(ProductionIndexTest, ReadingThroughADeclaredTagWritesNothing) {
  Make(QStringLiteral("clen"), QStringLiteral("M"), 5);
  const QString table = Path(QStringLiteral("clen.dbf")), index = Path(QStringLiteral("clen.mdx"));
  QByteArray unlinked = DbfBytes::ReadFile(table);
  unlinked[28] = 0;
  const QByteArray indexBefore = DbfBytes::ReadFile(index);
  for (const TShare share : {TShare::Shared, TShare::Exclusive, TShare::ReadOnly}) {
    SCOPED_TRACE(int(share));
    ASSERT_TRUE(DbfBytes::WriteFile(table, unlinked));
    TXbTable t;
    t.SetTableName(table);
    t.Exclusive = share == TShare::Exclusive;
    t.ReadOnly = share == TShare::ReadOnly;
    TXbIndexDef& tag = t.IndexDefs.Add();
    tag.SetIndexFile(QStringLiteral("MENO"));
    tag.SetSortField(QStringLiteral("MENO"));
    t.SetIndexName(QStringLiteral("MENO"));
    t.Open();
    EXPECT_EQ(Names(t), Numbered(QStringLiteral("M"), 1, 5));
    t.Close();
    EXPECT_EQ(DbfBytes::ReadFile(table), unlinked);
    EXPECT_EQ(DbfBytes::ReadFile(index), indexBefore);
  }
}

} // namespace
