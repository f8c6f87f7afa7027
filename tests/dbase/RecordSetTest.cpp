/*
 * Tests a DBF table record set end to end. Tables are made from field definitions, filled through
 * field values or typed setters, then reopened and checked two ways: through the record set and
 * through the raw file bytes that DbfBytes reads back. The parameterised suite repeats one cycle
 * of create, append, edit, delete and pack at each table level. The handle tests open several
 * record sets on one shared file to check record locks and append slots. The remaining tests cover
 * paths, structure limits, memory storage, code pages, translation and reading by LibreOffice.
 */
#include "DbfBytes.h"
#include "OfficeReader.h"
#include "dbase/xbtable.h"
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// One parameter of the suite: the level passed to SetTableLevel, and whether that level accepts a
// DateTime field, which decides if Define adds KEDY.
struct Level {
  int level;
  bool dateTimes; // the format has a date-time field type
};

// The values one test row holds in every created table.
struct Row {
  QString name;
  int count;
  double amount;
  QDate born;
  bool active;
  QString note;
};

// The rows test edge cases: accented names, a negative count and amount, and a 700-character note.
// The last row has zero numbers, an invalid date and an empty note, which Fill leaves unset so
// they stay blank.
const Row kRows[] = {
    {QStringLiteral("Ďurovič Ľubomír"), 12, 1234.5, QDate(1970, 1, 31), true,
     QStringLiteral("Rybár od detstva, člen výboru.")},
    {QStringLiteral("Šťastná Žofia"), -7, -0.25, QDate(2001, 12, 24), false, QString(700, QLatin1Char('k'))},
    {QStringLiteral("Nový"), 0, 0, QDate(), false, QString()},
};

// Each test gets its own temporary directory. Define describes the table, Fill and Expect write
// and check one Row through field lookups by name, and Names walks the visible records.
class RecordSetTest : public ::testing::TestWithParam<Level> {
protected:
  QTemporaryDir dir;
  // Every test in the suite works on tab.dbf inside the fixture's own temporary directory, which
  // is removed with the fixture.
  QString Name() const { return dir.filePath(QStringLiteral("tab.dbf")); }

  void Define(TXbTable& t) const {
    t.SetTableName(Name());
    t.SetTableLevel(GetParam().level);
    // The header check at the end of the life-cycle test expects this language id in byte 29 at
    // every level except 3, which leaves the byte at zero.
    t.SetLanguageId(0xC8);
    // The first field is declared as Meno while Fill and Expect ask for MENO, so the test depends
    // on the name being stored in capitals or matched without regard to case.
    t.FieldDefs = {{QStringLiteral("Meno"), TFieldType::String, 25},   {QStringLiteral("POCET"), TFieldType::Integer},
                   {QStringLiteral("SUMA"), TFieldType::Float, 12, 2}, {QStringLiteral("NAR"), TFieldType::Date},
                   {QStringLiteral("AKT"), TFieldType::Boolean},       {QStringLiteral("POZN"), TFieldType::Memo}};
    // Only levels with dateTimes get KEDY; a level 3 table refuses a DateTime field at creation,
    // as FailedCreationLeavesNoFile shows.
    if (GetParam().dateTimes) t.FieldDefs << TFieldDef{QStringLiteral("KEDY"), TFieldType::DateTime};
  }
  static void Fill(TXbTable& t, const Row& r) {
    t.FieldByName(QStringLiteral("MENO")).SetValue(r.name);
    t.FieldByName(QStringLiteral("POCET")).SetValue(r.count);
    t.FieldByName(QStringLiteral("SUMA")).SetValue(r.amount);
    // An invalid date and an empty note are not set at all, so the third row checks how untouched
    // fields read back.
    if (r.born.isValid()) t.FieldByName(QStringLiteral("NAR")).SetValue(r.born);
    t.FieldByName(QStringLiteral("AKT")).SetValue(r.active);
    if (!r.note.isEmpty()) t.FieldByName(QStringLiteral("POZN")).SetValue(r.note);
  }
  static void Expect(TXbTable& t, const Row& r) {
    EXPECT_EQ(t.FieldByName(QStringLiteral("MENO")).AsString(), r.name);
    EXPECT_EQ(t.FieldByName(QStringLiteral("POCET")).AsInteger(), r.count) << r.name.toStdString();
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("SUMA")).AsFloat(), r.amount);
    // A blank date field does not come back as an invalid QDate; its AsDateTime converts to the
    // fixed fallback date in the comparison, so rows without a birth date are checked against
    // that.
    EXPECT_EQ(DateTime::ToDate(t.FieldByName(QStringLiteral("NAR")).AsDateTime()),
              r.born.isValid() ? r.born : QDate(1899, 12, 30));
    EXPECT_EQ(t.FieldByName(QStringLiteral("AKT")).AsBoolean(), r.active);
    // The third row's null note must equal what a blank memo field reads as, since QString
    // compares null and empty as equal.
    EXPECT_EQ(t.FieldByName(QStringLiteral("POZN")).AsString(), r.note);
  }
  QStringList Names(TXbTable& t) const {
    QStringList names;
    // Collects MENO from each record the cursor visits between First and Eof, so hidden deleted or
    // filtered records drop out of the list.
    for (t.First(); !t.Eof(); t.Next())
      names << t.FieldByName(QStringLiteral("MENO")).AsString();
    return names;
  }
};

TEST_P(RecordSetTest, CreateAppendEditDeletePack) {
  {
    TXbTable t;
    Define(t);
    t.CreateTable();
    // CreateTable writes the file but leaves the record set closed, so Open must follow.
    EXPECT_FALSE(t.Active());
    t.Open();
    EXPECT_EQ(t.RecordCount(), 0);
    for (const Row& r : kRows) {
      t.Append();
      Fill(t, r);
      t.Post();
    }
    if (GetParam().dateTimes) {
      t.First();
      t.Edit();
      // The date-time is set after all appends, by editing the first record, so the check below
      // also covers an edit of a posted record.
      t.FieldByName(QStringLiteral("KEDY")).SetValue(QDateTime(QDate(2026, 12, 10), QTime(0, 0)));
      t.Post();
    }
  }
  TXbTable t;
  t.SetTableName(Name());
  t.Open();
  // The level is read back from the file when opening, not carried over from the writing table.
  EXPECT_EQ(t.TableLevel(), GetParam().level);
  ASSERT_EQ(t.RecordCount(), 3);
  int i = 0;
  for (t.First(); !t.Eof(); t.Next())
    Expect(t, kRows[i++]);
  if (GetParam().dateTimes) {
    t.First();
    EXPECT_EQ(t.FieldByName(QStringLiteral("KEDY")).AsDateTime(), DateTime::EncodeDate(2026, 12, 10));
  }

  // Edit the second row: a longer note moves in the memo file, the rest stays.
  t.SetRecNo(2);
  t.Edit();
  t.FieldByName(QStringLiteral("SUMA")).SetValue(99.99);
  t.FieldByName(QStringLiteral("POZN")).SetValue(QString(2000, QLatin1Char('m')));
  t.Post();
  t.First();
  // Deleting the first record hides it: RecordCount drops to 2 while deleted records are hidden,
  // and counts 3 again once SetShowDeleted is on.
  t.Delete();
  EXPECT_EQ(t.RecordCount(), 2);
  t.Close();

  t.Open();
  EXPECT_EQ(Names(t), QStringList({kRows[1].name, kRows[2].name}));
  t.First();
  EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("SUMA")).AsFloat(), 99.99);
  EXPECT_EQ(t.FieldByName(QStringLiteral("POZN")).AsString(), QString(2000, QLatin1Char('m')));
  EXPECT_EQ(DateTime::ToDate(t.FieldByName(QStringLiteral("NAR")).AsDateTime()), kRows[1].born);
  t.SetShowDeleted(true);
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_THROW(t.PackTable(), EXbError) << "packing needs exclusive use";
  t.Close();

  // With Exclusive set before Open, PackTable succeeds and drops the deleted record, so the
  // physical count held by DbfFile is 2 rather than 3.
  t.Exclusive = true;
  t.Open();
  t.PackTable();
  EXPECT_EQ(t.DbfFile()->RecordCount(), 2);
  EXPECT_EQ(Names(t), QStringList({kRows[1].name, kRows[2].name}));
  // Close writes the header, so these two reads bracket the moment the date is stamped.
  const QDate beforeClose = QDate::currentDate();
  t.Close();
  const QDate afterClose = QDate::currentDate();
  const QByteArray file = DbfBytes::ReadFile(Name());
  // Byte 0 of the header holds the version byte and byte 29 the language id, both expected per
  // level; at() throws if a level is added to the suite without an entry here.
  const std::map<int, std::pair<quint8, quint8>> versionAndLanguage = {
      {3, {0x83, 0}}, {4, {0x8B, 0xC8}}, {7, {0x8C, 0xC8}}, {25, {0x30, 0xC8}}};
  EXPECT_EQ(quint8(file[0]), versionAndLanguage.at(GetParam().level).first);
  EXPECT_EQ(quint8(file[29]), versionAndLanguage.at(GetParam().level).second) << "dBASE III records no language driver";
  // Bytes 4 to 7 hold the record count in little-endian order; after the pack it is 2.
  EXPECT_EQ(DbfBytes::Le32(file.constData() + 4), 2u);
  // The file must end with the byte 0x1A right after the last record.
  EXPECT_EQ(file.back(), '\x1A');
  // Today's date, whichever day the close fell on when it ran across midnight.
  const QDate stamped(1900 + quint8(file[1]), file[2], file[3]);
  EXPECT_TRUE(stamped == beforeClose || stamped == afterClose) << "a writable close stamps today's date";
}

// The typed setters store what the values through the fields store, byte for
// byte: text, whole and decimal numbers and dates in place, the rest (a memo,
// a number into a text field) by conversion; in an edit they change only
// their field.
TEST_P(RecordSetTest, TypedSettersStoreTheBytesOfValues) {
  // Builds one table either through field values or through the typed setters and returns a copy
  // of each record's raw bytes, so the two ways can be compared byte for byte.
  auto write = [&](const QString& name, bool typed) {
    TXbTable t;
    Define(t);
    t.SetTableName(name);
    // KOD is a six-character text field given a whole number, which both paths must convert to the
    // same text; the end of the test checks it reads back as QString::number of the count.
    t.FieldDefs << TFieldDef{QStringLiteral("KOD"), TFieldType::String, 6};
    t.CreateTable();
    t.Open();
    for (const Row& r : kRows) {
      t.Append();
      if (!typed) {
        Fill(t, r);
        t.FieldByName(QStringLiteral("KOD")).SetValue(r.count);
      } else {
        // Indexes 0 to 5 follow the field order of Define: MENO, POCET, SUMA, NAR, AKT, POZN; AKT
        // has no typed setter here and goes through its field.
        t.SetFieldText(0, r.name);
        t.SetFieldNumber(1, r.count);
        t.SetFieldNumber(2, r.amount);
        // The third row's invalid date is passed too, and must leave the field as blank as Fill
        // leaves it by skipping the call.
        t.SetFieldDate(3, r.born);
        t.FieldByName(QStringLiteral("AKT")).SetValue(r.active);
        if (!r.note.isEmpty()) t.SetFieldText(5, r.note);
        t.SetFieldNumber(t.FieldByName(QStringLiteral("KOD")).Index(), r.count);
      }
      t.Post();
    }
    QList<QByteArray> records;
    for (t.First(); !t.Eof(); t.Next())
      records << QByteArray(t.CurrentRecord(), t.DbfFile()->RecordSize());
    return records;
  };
  const QList<QByteArray> byValues = write(dir.filePath(QStringLiteral("values.dbf")), false);
  const QList<QByteArray> typed = write(Name(), true);
  ASSERT_EQ(typed.size(), 3);
  for (int i = 0; i < typed.size(); ++i)
    EXPECT_EQ(typed[i], byValues[i]) << "record " << i + 1;

  TXbTable t;
  t.SetTableName(Name());
  // The setters check the record set's state: a closed table and an open one in browse state both
  // refuse with EDataSetError.
  EXPECT_THROW(t.SetFieldNumber(1, 5), EDataSetError) << "closed";
  EXPECT_THROW(t.SetFieldDate(3, QDate(2020, 1, 1)), EDataSetError) << "closed";
  t.Open();
  EXPECT_THROW(t.SetFieldNumber(1, 5), EDataSetError) << "not inserting or editing";
  t.First();
  t.Edit();
  t.SetFieldNumber(2, 99.5);
  t.SetFieldDate(3, QDate());
  // One shifted left by 40 is 1099511627776, thirteen digits, more than POCET holds; the field
  // keeps the row's count, which is checked after reopening.
  EXPECT_THROW(t.SetFieldNumber(1, qint64(1) << 40), EXbError) << "wider than the field";
  // Indexes outside the fields, whether 99, -1 or a million, are refused with EDataSetError by
  // every setter.
  EXPECT_THROW(t.SetFieldText(99, QStringLiteral("x")), EDataSetError);
  EXPECT_THROW(t.SetFieldNumber(99, 1.5), EDataSetError);
  EXPECT_THROW(t.SetFieldNumber(-1, 7), EDataSetError);
  EXPECT_THROW(t.SetFieldDate(1000000, QDate(2020, 1, 1)), EDataSetError);
  // A text longer than its field is cut as a value is; one with a character
  // the code page lacks is refused, short or long, and the field keeps its text.
  const QString longName = QStringLiteral("Ďurovič-Kováčová Ľubomíra Žofia");
  // longName has 31 characters and is cut to the 25 of MENO without an error.
  t.SetFieldText(0, longName);
  // The second text would be cut before its emoji, yet it is still refused, so the check covers
  // the whole text and not only the part that would be kept.
  for (const QString& text : QStringList{QStringLiteral("Kôň 😀"), QString(30, u'x') + QStringLiteral("😀")})
    EXPECT_THROW(t.SetFieldText(0, text), ECodePageError) << text.toStdString();
  // The refused texts left longName in place, so Post stores it.
  t.Post();
  t.Close();
  t.Open();
  t.First();
  EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("SUMA")).AsFloat(), 99.5);
  EXPECT_EQ(t.FieldByName(QStringLiteral("MENO")).AsString(), longName.left(25));
  EXPECT_TRUE(t.FieldByName(QStringLiteral("NAR")).IsNull()) << "an invalid date clears the field";
  EXPECT_EQ(t.FieldByName(QStringLiteral("POCET")).AsInteger(), kRows[0].count);
  EXPECT_EQ(t.FieldByName(QStringLiteral("POZN")).AsString(), kRows[0].note);
  EXPECT_EQ(t.FieldByName(QStringLiteral("KOD")).AsString(), QString::number(kRows[0].count));
}

// Runs the suite at levels 3, 4, 7 and 25, only the last two with KEDY; the name generator turns
// each into a test name such as Level7.
INSTANTIATE_TEST_SUITE_P(Levels, RecordSetTest,
                         ::testing::Values(Level{3, false}, Level{4, false}, Level{7, true}, Level{25, true}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Before each test, builds a three-record level 3 table on disk (MENO r1 to r3, CISLO 1 to 3),
// which the tests then open through several record sets at once.
class TableHandlesTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  // name is computed from dir during construction, which works because dir is declared first and
  // so is built first.
  QString name = dir.filePath(QStringLiteral("zdiel.dbf"));

  void SetUp() override {
    // t is closed as it goes out of scope at the end of SetUp, so each test opens a finished file.
    TXbTable t;
    t.SetTableName(name);
    t.SetTableLevel(3);
    t.FieldDefs = {{QStringLiteral("MENO"), TFieldType::String, 10}, {QStringLiteral("CISLO"), TFieldType::Integer}};
    t.CreateTable();
    t.Open();
    for (int i = 1; i <= 3; ++i) {
      t.Append();
      t.FieldByName(QStringLiteral("MENO")).SetValue(QStringLiteral("r%1").arg(i));
      t.FieldByName(QStringLiteral("CISLO")).SetValue(i);
      t.Post();
    }
  }
  // Opens without Exclusive, so several handles share the file.
  void OpenShared(TXbTable& t) {
    t.SetTableName(name);
    t.Open();
  }
};

TEST_F(TableHandlesTest, EditedRecordIsLockedForOtherHandles) {
  TXbTable a, b;
  OpenShared(a);
  OpenShared(b);
  // Both handles sit on record 1 after Open. a's edit locks it, so b's edit of the same record
  // throws RecordLocked and leaves b in Browse.
  a.Edit();
  try {
    b.Edit();
    FAIL() << "a record in edit was locked twice";
  } catch (const EXbError& e) {
    EXPECT_EQ(e.Message(), XbMessages::RecordLocked());
  }
  EXPECT_EQ(b.State(), TDataSetState::Browse);
  // Record 2 carries no lock, so b can edit it; Cancel releases it again.
  b.Next();
  EXPECT_NO_THROW(b.Edit()) << "other records stay free";
  b.Cancel();
  b.First();
  a.FieldByName(QStringLiteral("CISLO")).SetValue(10);
  // Post writes a's change and frees record 1; b's next Edit rereads it and sees 10, not the value
  // it loaded at Open.
  a.Post();
  b.Edit();
  EXPECT_EQ(b.FieldByName(QStringLiteral("CISLO")).AsInteger(), 10) << "editing reads the record again";
  b.Cancel();
  // An edit ended by Cancel must drop its lock too, or b's next Edit would throw.
  a.Edit();
  a.Cancel();
  EXPECT_NO_THROW(b.Edit()) << "a cancelled edit releases its lock";
  b.Post();
}

TEST_F(TableHandlesTest, TwoHandlesAppendToDifferentSlots) {
  TXbTable a, b;
  OpenShared(a);
  OpenShared(b);
  // Both appends start before either post, yet each post takes the next free slot: a gets physical
  // record 4, b gets 5, and the header counts 5 after both close.
  a.Append();
  b.Append();
  a.FieldByName(QStringLiteral("MENO")).SetValue(QStringLiteral("od A"));
  b.FieldByName(QStringLiteral("MENO")).SetValue(QStringLiteral("od B"));
  a.Post();
  b.Post();
  EXPECT_EQ(a.PhysicalRecNo(), 4);
  EXPECT_EQ(b.PhysicalRecNo(), 5);
  a.Close();
  b.Close();
  EXPECT_EQ(DbfBytes::Le32(DbfBytes::ReadFile(name).constData() + 4), 5u);
  TXbTable c;
  OpenShared(c);
  // A fresh handle finds b's record last, so neither append overwrote the other.
  c.Last();
  EXPECT_EQ(c.FieldByName(QStringLiteral("MENO")).AsString(), QStringLiteral("od B"));
}

TEST_F(TableHandlesTest, FilterEventAndDeletedRecords) {
  TXbTable t;
  OpenShared(t);
  // The event reads CISLO, field index 1, from the raw record and hides the record whose value is
  // 2.
  t.OnFilterRecord = [](TXbTable& table, const char* record) { return table.ValueOf(record, 1).toInt() != 2; };
  t.SetFiltered(true);
  EXPECT_EQ(t.RecordCount(), 2);
  // With record 2 hidden, Last lands on r3, whose deletion leaves only r1 visible.
  t.Last();
  t.Delete();
  EXPECT_EQ(t.RecordCount(), 1);
  t.SetShowDeleted(true);
  EXPECT_EQ(t.RecordCount(), 2) << "the deleted record shows, the filtered one does not";
  // Turning the filter off shows all three records, the deleted one included, since deleted
  // records are still shown.
  t.SetFiltered(false);
  EXPECT_EQ(t.RecordCount(), 3);
  // A filter expression that fails to compile throws, and Filter stays empty.
  EXPECT_THROW(t.SetFilter(QStringLiteral("CISLO >")), EXbError) << "an expression that does not compile";
  EXPECT_TRUE(t.Filter().isEmpty());
  t.SetFilter(QStringLiteral("CISLO <> 2"));
  t.SetFiltered(true);
  // The event and the expression hide the same record, so with deleted records shown the count
  // stays 2.
  EXPECT_EQ(t.RecordCount(), 2) << "the expression and the event both apply";
}

TEST_F(TableHandlesTest, TooWideNumberKeepsTheEditOpen) {
  TXbTable t;
  OpenShared(t);
  t.Edit();
  // 1234567890 has ten digits, while WrittenTableOpensInLibreOffice expects a level 3 Integer
  // field nine wide, so Post refuses it.
  t.FieldByName(QStringLiteral("CISLO")).SetValue(1234567890);
  EXPECT_THROW(t.Post(), EXbError);
  // A failed Post leaves the record set in Edit, so the caller can change the value or Cancel,
  // which restores the stored 1.
  EXPECT_EQ(t.State(), TDataSetState::Edit);
  t.Cancel();
  EXPECT_EQ(t.FieldByName(QStringLiteral("CISLO")).AsInteger(), 1);
}

TEST(XbTableTest, NamesPathsAndVersion) {
  EXPECT_EQ(TXbTable::Version(), QStringLiteral("6.45"));
  TXbTable t;
  // Without a table name, the full path is the application folder with a trailing backslash added
  // by XbPath.
  EXPECT_EQ(t.FilePathFull(), XbPath::WithTrailingBackslash(TXbTable::ApplicationFolder()));
  t.SetTableName(QStringLiteral("clenovia.dbf"));
  EXPECT_EQ(t.TableFileName(),
            XbPath::WithTrailingBackslash(TXbTable::ApplicationFolder()) + QStringLiteral("clenovia.dbf"));
  // A name with a directory is split into FilePath, which ends in a separator, and TableName;
  // TableFileName joins them again.
  t.SetTableName(QStringLiteral("/data/zvaz/ulovky.dbf"));
  EXPECT_EQ(t.FilePath(), QStringLiteral("/data/zvaz/"));
  EXPECT_EQ(t.TableName(), QStringLiteral("ulovky.dbf"));
  EXPECT_EQ(t.TableFileName(), QStringLiteral("/data/zvaz/ulovky.dbf"));
  // The table keeps the level it already had, which for a new table the test expects to be 4.
  t.SetTableLevel(5);
  EXPECT_EQ(t.TableLevel(), 4) << "unknown levels are ignored";
}

TEST(XbTableTest, StructureOfSixteenFieldsAndAutoIncrements) {
  QTemporaryDir dir;
  TXbTable t;
  t.SetTableName(dir.filePath(QStringLiteral("s.dbf")));
  t.SetTableLevel(3);
  for (int i = 0; i < 16; ++i)
    t.FieldDefs << TFieldDef{QStringLiteral("F%1").arg(i), TFieldType::String, 3};
  t.CreateTable();
  const QByteArray file = DbfBytes::ReadFile(dir.filePath(QStringLiteral("s.dbf")));
  // The header length is stored in bytes 8 and 9, little-endian. A 32-byte header plus 16 field
  // descriptors of 32 bytes each gives 544, and one terminator byte makes 545; that terminator,
  // 0x0D, sits at offset 544.
  EXPECT_EQ(quint8(file[8]) | quint8(file[9]) << 8, 545);
  EXPECT_EQ(file[544], '\x0D');

  // A level 7 table built from TXbFieldDefs with an autoincrement field; the appends never set ID,
  // and the test expects 0 and 1 in order.
  TXbFieldDefs defs;
  defs.Format = TableFormat::Dbase7;
  defs.Add(QStringLiteral("ID"), ftAutoInc);
  defs.Add(QStringLiteral("MENO"), ftString, 8);
  TXbTable seven;
  seven.SetTableName(dir.filePath(QStringLiteral("seven.dbf")));
  seven.SetTableLevel(7);
  seven.CreateTableWith(&defs);
  seven.Open();
  for (const char* name : {"prvy", "druhy"}) {
    seven.Append();
    seven.FieldByName(QStringLiteral("MENO")).SetValue(QLatin1String(name));
    seven.Post();
  }
  QList<int> ids;
  for (seven.First(); !seven.Eof(); seven.Next())
    ids << seven.FieldByName(QStringLiteral("ID")).AsInteger();
  EXPECT_EQ(ids, QList<int>({0, 1}));
}

TEST(XbTableTest, FailedCreationLeavesNoFile) {
  QTemporaryDir dir;
  TXbTable t;
  t.SetTableName(dir.filePath(QStringLiteral("zle.dbf")));
  t.SetTableLevel(3);
  t.FieldDefs = {{QStringLiteral("A"), TFieldType::String, 300}};
  // The 300-wide field is refused at level 3 and the half-made file must be gone; the same holds
  // for a DateTime field, which level 3 lacks.
  EXPECT_THROW(t.CreateTable(), EXbError) << "a dBASE III text field holds at most 255 bytes";
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("zle.dbf"))));
  t.FieldDefs = {{QStringLiteral("KEDY"), TFieldType::DateTime}};
  EXPECT_THROW(t.CreateTable(), EXbError);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("zle.dbf"))));
}

TEST(XbTableTest, EmptyTableCursor) {
  // A record file in new-memory mode with one field and no records, walked by a bare TXbCursor.
  TXbFile file;
  file.SetMode(PagedFileMode::MemoryNew);
  file.OpenTable();
  TXbFieldDefs defs;
  defs.Add(QStringLiteral("A"), ftString, 1);
  file.CreateStructure(defs, 512);
  TXbCursor cursor(&file);
  // On an empty table, Last leaves the position at 0, before the first record. Next from First
  // fails and moves to 1, past the end, and Prior fails back to 0.
  cursor.Last();
  EXPECT_EQ(cursor.PhysicalRecNo(), 0);
  cursor.First();
  EXPECT_FALSE(cursor.Next());
  EXPECT_EQ(cursor.PhysicalRecNo(), 1) << "after the last position";
  EXPECT_FALSE(cursor.Prior());
  EXPECT_EQ(cursor.PhysicalRecNo(), 0);
}

TEST(XbTableTest, MissingTableAndAutoCreate) {
  QTemporaryDir dir;
  TXbTable t;
  t.SetTableName(dir.filePath(QStringLiteral("nie.dbf")));
  // Opening a missing file throws and leaves the table closed.
  EXPECT_THROW(t.Open(), Exception);
  EXPECT_FALSE(t.Active());
  // In omAutoCreate mode, Open calls BeforeAutoCreate and then creates the file from FieldDefs.
  // The handler here leaves doCreate as it came, and the file is created.
  t.OpenMode = TXbOpenMode::omAutoCreate;
  t.FieldDefs = {{QStringLiteral("A"), TFieldType::String, 5}};
  bool asked = false;
  t.BeforeAutoCreate = [&](TXbTable&, bool& doCreate) { asked = true; };
  t.Open();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("nie.dbf"))));
  EXPECT_EQ(t.FieldNames(), QStringList({QStringLiteral("A")}));
}

TEST(XbTableTest, MemoryTableAndDuplicateNames) {
  DbfBytes::Table d;
  // Three fields share the name NAME, and Open renames the later ones with a count suffix, giving
  // NAME2 and NAME3, so each can be looked up.
  d.fields = {{"NAME", 'C', 4}, {"NAME", 'C', 4}, {"NAME", 'C', 4}};
  d.records = {DbfBytes::Record(d, {"a", "b", "c"})};
  QBuffer buffer;
  buffer.setData(DbfBytes::Build(d));
  TXbTable t;
  // With memory storage the table reads the given QBuffer instead of a file, and Close writes the
  // edit back into it, with the two letters padded to the field's four bytes.
  t.Storage = TXbStorage::stoMemory;
  t.SetMemoryStream(&buffer);
  t.Open();
  EXPECT_EQ(t.FieldNames(), QStringList({QStringLiteral("NAME"), QStringLiteral("NAME2"), QStringLiteral("NAME3")}));
  EXPECT_EQ(t.FieldByName(QStringLiteral("NAME2")).AsString(), QStringLiteral("b"));
  t.Edit();
  t.FieldByName(QStringLiteral("NAME3")).SetValue(QStringLiteral("zz"));
  t.Post();
  t.Close();
  EXPECT_TRUE(buffer.data().contains("zz  "));
}

TEST(XbTableTest, MemoryTableKeepsItsMemoValues) {
  TXbTable t;
  t.Storage = TXbStorage::stoMemory;
  t.SetTableLevel(4);
  t.FieldDefs = {{QStringLiteral("POZN"), TFieldType::Memo}};
  t.Open(); // no stream yet: the table is made in memory
  t.Append();
  t.FieldByName(QStringLiteral("POZN")).SetValue(QStringLiteral("poznámka v pamäti"));
  t.Post();
  t.Close();
  // Close and Open on the same memory table must keep both the record and its memo text.
  t.Open();
  ASSERT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(t.FieldByName(QStringLiteral("POZN")).AsString(), QStringLiteral("poznámka v pamäti"));
}

TEST(XbTableTest, UnknownCodePageIsReadOnlyUnlessTheUserChooses) {
  QTemporaryDir dir;
  DbfBytes::Table d;
  d.version = 0x03;
  d.language = 0x13; // code page 932, not known here
  d.fields = {{"A", 'C', 3}};
  d.records = {DbfBytes::Record(d, {"abc"})};
  const QString path = dir.filePath(QStringLiteral("jp.dbf"));
  DbfBytes::WriteFile(path, DbfBytes::Build(d));
  // The warning handler decides the outcome: Keep leaves the table read-only, and UseAnsi makes it
  // writable. The plain ASCII text reads the same either way.
  for (const auto action : {TXbLanguageAction::Keep, TXbLanguageAction::UseAnsi}) {
    TXbTable t;
    t.SetTableName(path);
    t.OnLanguageWarning = [&](TXbTable&, TXbLanguageAction& a) { a = action; };
    t.Open();
    EXPECT_EQ(t.CanModify(), action != TXbLanguageAction::Keep);
    EXPECT_EQ(t.FieldByName(QStringLiteral("A")).AsString(), QStringLiteral("abc"));
  }
}

// A table written by one program alone takes its header (count and date)
// and end byte when it closes: another program opening it then finds every
// record, as many as the header says.
TEST(XbTableTest, ExclusiveAppendsAreCountedInTheHeaderAtTheClose) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("vypis.dbf"));
  const int count = 20000; // some 400 KiB: records gathered and written in more than one piece
  QDate beforeClose;
  {
    TXbTable t;
    t.SetTableName(path);
    t.SetTableLevel(4);
    t.FieldDefs = {{QStringLiteral("MENO"), TFieldType::String, 12}, {QStringLiteral("CISLO"), TFieldType::Integer}};
    t.CreateTable();
    // Exclusive is set after CreateTable and before Open, so the appends run with sole use and the
    // header is written when the table closes.
    t.Exclusive = true;
    t.Open();
    for (int i = 1; i <= count; ++i) {
      t.Append();
      t.SetFieldText(0, QStringLiteral("Šťuka %1").arg(i));
      t.SetFieldNumber(1, i);
      t.Post();
    }
    EXPECT_EQ(t.RecordCount(), count);
    beforeClose = QDate::currentDate();
  }
  const QDate afterClose = QDate::currentDate();
  const QByteArray bytes = DbfBytes::ReadFile(path);
  const DbfBytes::Contents written = DbfBytes::Read(bytes);
  // The header count, the records found and the end byte must all match the 20000 appends.
  EXPECT_EQ(written.headerCount, quint32(count));
  EXPECT_EQ(written.records.size(), count);
  EXPECT_EQ(written.byteAfterRecords, 0x1A);
  const QDate stamped(1900 + quint8(bytes[1]), bytes[2], bytes[3]);
  EXPECT_TRUE(stamped == beforeClose || stamped == afterClose) << "the day of the close";
  TXbTable reader;
  reader.SetTableName(path);
  reader.Open();
  ASSERT_EQ(reader.RecordCount(), count);
  // A separate reader must find the 20000th record last, so no piece of the write was lost.
  reader.Last();
  EXPECT_EQ(reader.FieldByName(QStringLiteral("MENO")).AsString(), QStringLiteral("Šťuka 20000"));
  EXPECT_EQ(reader.FieldByName(QStringLiteral("CISLO")).AsInteger(), count);
  reader.Close();

  // Appended through the table file alone, closed without a header of its own.
  TXbFile file;
  file.SetFileName(path);
  file.SetMode(PagedFileMode::ExclusiveExisting);
  file.OpenTable();
  // A blank record made by InitRecord is appended three times through TXbFile alone. CloseTable
  // must still raise the header count to 20003 and end the file with 0x1A.
  QByteArray record(file.RecordSize(), '\0');
  file.InitRecord(record.data());
  for (int i = 0; i < 3; ++i)
    file.AppendRecord(record.data());
  file.CloseTable();
  const DbfBytes::Contents appended = DbfBytes::Read(DbfBytes::ReadFile(path));
  EXPECT_EQ(appended.headerCount, quint32(count + 3));
  EXPECT_EQ(appended.records.size(), count + 3);
  EXPECT_EQ(appended.byteAfterRecords, 0x1A);
}

// A record set keeps what its appends start from (the blank record, the code
// page's table) while a table is open; opened on another table it must take
// that table's layout and code page, not the first one's.
TEST(XbTableTest, ReopenedOnAnotherTableAppendsInItsLayoutAndCodePage) {
  QTemporaryDir dir;
  // Each case gives a file's language id, its fields in file order and the expected record bytes.
  // Those bytes are the blank deletion flag, then each field padded to its width; the first
  // letter's byte differs with the code page.
  struct Case {
    const char* file;
    quint8 language;
    QList<DbfBytes::Field> fields;
    QByteArray appended; // the record the typed setters give "Čln" and 7
  } cases[] = {
      {"oem.dbf",
       0x64,
       {{"MENO", 'C', 5}, {"POCET", 'N', 4}},
       QByteArray(" \xAC"
                  "ln     7")},
      {"ansi.dbf",
       0xC8,
       {{"POCET", 'N', 3}, {"MENO", 'C', 4}, {"DATUM", 'D', 8}},
       QByteArray("   7\xC8"
                  "ln         ")},
  };
  // One TXbTable serves both files, so what the second append starts from must come from the
  // second file.
  TXbTable t;
  for (const Case& c : cases) {
    DbfBytes::Table d;
    d.language = c.language;
    d.fields = c.fields;
    const QString path = dir.filePath(QLatin1String(c.file));
    DbfBytes::WriteFile(path, DbfBytes::Build(d));
    t.SetTableName(path);
    t.Open();
    t.Append();
    // Fields are found by name, since MENO and POCET change places between the two files.
    t.SetFieldText(t.FieldByName(QStringLiteral("MENO")).Index(), QStringLiteral("Čln"));
    t.SetFieldNumber(t.FieldByName(QStringLiteral("POCET")).Index(), 7);
    t.Post();
    t.Close();
    const DbfBytes::Contents written = DbfBytes::Read(DbfBytes::ReadFile(path));
    ASSERT_EQ(written.records.size(), 1) << c.file;
    EXPECT_EQ(written.records[0], c.appended) << c.file;
  }
}

TEST(XbTableTest, TranslateHandlerConvertsText) {
  QTemporaryDir dir;
  DbfBytes::Table d;
  d.fields = {{"A", 'C', 6}};
  d.records = {DbfBytes::Record(d, {"ABC"})};
  const QString path = dir.filePath(QStringLiteral("tr.dbf"));
  DbfBytes::WriteFile(path, DbfBytes::Build(d));
  TXbTable t;
  t.SetTableName(path);
  // The handler upper-cases text going to the file and lower-cases text read from it, returning
  // the length it wrote. So the file's ABC reads as abc, and xyz is stored as XYZ padded to six.
  t.OnTranslate = [](TXbTable&, const char* src, char* dest, bool toOem) {
    int n = 0;
    for (; src[n]; ++n)
      dest[n] = toOem ? char(std::toupper(src[n])) : char(std::tolower(src[n]));
    return n;
  };
  t.Open();
  EXPECT_EQ(t.FieldByName(QStringLiteral("A")).AsString(), QStringLiteral("abc"));
  t.Edit();
  t.FieldByName(QStringLiteral("A")).SetValue(QStringLiteral("xyz"));
  t.Post();
  t.Close();
  EXPECT_TRUE(DbfBytes::ReadFile(path).contains("XYZ   "));
}

TEST(XbTableTest, WrittenTableOpensInLibreOffice) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("sumar.dbf"));
  {
    TXbTable t;
    t.SetTableName(path);
    t.SetTableLevel(3); // as the catch summary is written: dBASE III in code page 1250
    t.FieldDefs = {{QStringLiteral("REVIR"), TFieldType::String, 30},
                   {QStringLiteral("KS"), TFieldType::Integer},
                   {QStringLiteral("KG"), TFieldType::Float, 10, 2},
                   {QStringLiteral("DATUM"), TFieldType::Date}};
    t.CreateTable();
    t.Open();
    const struct {
      const char* revir;
      int ks;
      double kg;
    } rows[] = {{"Váh č. 5 – Žilina", 12, 34.5}, {"Hornád Ťahanovce", -3, 0.75}};
    for (const auto& r : rows) {
      t.Append();
      t.FieldByName(QStringLiteral("REVIR"))
          .SetValue(QString::fromUtf8(r.revir).replace(QChar(0x2013), QLatin1Char('-')));
      t.FieldByName(QStringLiteral("KS")).SetValue(r.ks);
      t.FieldByName(QStringLiteral("KG")).SetValue(r.kg);
      t.FieldByName(QStringLiteral("DATUM")).SetValue(QDate(2026, 12, 10));
      t.Post();
    }
  }
  // LibreOffice converts the file to CSV; when it cannot run, skip holds the reason and the test
  // is skipped.
  const TOfficeCsv office = ReadInLibreOffice(path);
  if (!office.skip.isEmpty()) GTEST_SKIP() << office.skip.toStdString();
  const QString& csv = office.csv;
  const QStringList lines = csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << csv.toStdString();
  // The CSV header lists each field as name, type, width and decimals; the Integer field KS is
  // expected as a numeric field nine wide with no decimals.
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("\"REVIR,C,30\",\"KS,N,9,0\",\"KG,N,10,2\",\"DATUM,D\"")))
      << lines[0].toStdString();
  // KG prints with the two decimals of its definition, so 34.5 reads 34.50.
  EXPECT_EQ(lines[1], QStringLiteral("Váh č. 5 - Žilina,12,34.50,12/10/26"));
  EXPECT_EQ(lines[2], QStringLiteral("Hornád Ťahanovce,-3,0.75,12/10/26"));
}

} // namespace
