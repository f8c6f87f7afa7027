#include "DbfBytes.h"
#include "DbfreadReader.h"
#include "core/CodePage1250.h"
#include "dbase/xb_codepages.h"
#include "dbase/xbtable.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <charconv>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>

namespace {

using DbfBytes::Field;

QByteArray Cp(int page, const char* utf8) { return XbCodePages::Encode(page, QString::fromUtf8(utf8)); }

// Foreign files written by the test-side writer, opened read-only.
class ForeignTableTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  TXbTable table;

  QString Put(const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QLatin1String(name));
    EXPECT_TRUE(DbfBytes::WriteFile(path, bytes));
    return path;
  }
  void OpenReadOnly(const char* name) {
    table.SetTableName(dir.filePath(QLatin1String(name)));
    table.ReadOnly = true;
    table.Open();
  }
  QStringList Column(const char* field) { return Column(table, field); }
  static QStringList Column(TXbTable& from, const char* field) {
    QStringList values;
    for (from.First(); !from.Eof(); from.Next()) {
      values << from.FieldByName(QLatin1String(field)).AsString();
    }
    return values;
  }
};

TEST_F(ForeignTableTest, DbaseIIIWithMemo) {
  DbfBytes::Table t;
  t.version = 0x83;
  t.fields = {{"MENO", 'C', 20}, {"VEK", 'N', 3}, {"SUMA", 'N', 8, 2},
              {"NAR", 'D', 8},   {"AKT", 'L', 1}, {"POZN", 'M', 10}};
  t.records = {DbfBytes::Record(t, {Cp(1250, "Ďurovič Ľubomír"), " 42", DbfBytes::RightText("1234.50", 8), "19840229",
                                    "T", "         1"}),
               DbfBytes::Record(t, {"Zmazany", "  1", "", "", "F", ""}, true),
               DbfBytes::Record(t, {Cp(1250, "Nový"), "", "   -0.25", "        ", "?", "         2"})};
  const QByteArray longNote = Cp(1250, "Dlhá poznámka ") + QByteArray(600, 'x');
  Put("clenovia.dbf", DbfBytes::Build(t));
  Put("clenovia.dbt", DbfBytes::DbaseIIIMemo({Cp(1250, "Prvá poznámka"), longNote}));
  const QByteArray before = DbfBytes::ReadFile(dir.filePath(QStringLiteral("clenovia.dbf")));
  table.SetTableName(dir.filePath(QStringLiteral("clenovia.dbf")));
  const QList<TFieldDef> closedDefs = table.TableFieldDefs();
  OpenReadOnly("clenovia.dbf");
  ASSERT_EQ(closedDefs.size(), 6) << "definitions are read while the table is closed";
  EXPECT_EQ(closedDefs[0].Name, QStringLiteral("MENO"));
  EXPECT_EQ(closedDefs[0].Size, 20);
  EXPECT_EQ(closedDefs[2].Precision, 2);

  EXPECT_EQ(table.TableLevel(), 3);
  EXPECT_EQ(table.TranslationMode(), TTranslationMode::SameCodePage) << "dBASE III text is read in the ANSI code page";
  EXPECT_EQ(table.FieldNames(), QStringList({QStringLiteral("MENO"), QStringLiteral("VEK"), QStringLiteral("SUMA"),
                                             QStringLiteral("NAR"), QStringLiteral("AKT"), QStringLiteral("POZN")}));
  const TFieldType types[] = {TFieldType::String, TFieldType::SmallInt, TFieldType::Float,
                              TFieldType::Date,   TFieldType::Boolean,  TFieldType::Memo};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(table.FieldByNumber(i).DataType(), types[i]) << i;
  ASSERT_EQ(table.RecordCount(), 2) << "the deleted record is hidden";
  table.First();
  EXPECT_EQ(table.FieldByName(QStringLiteral("MENO")).AsString(), QStringLiteral("Ďurovič Ľubomír"));
  EXPECT_EQ(table.FieldByName(QStringLiteral("VEK")).AsInteger(), 42);
  EXPECT_DOUBLE_EQ(table.FieldByName(QStringLiteral("SUMA")).AsFloat(), 1234.5);
  EXPECT_EQ(DateTime::ToDate(table.FieldByName(QStringLiteral("NAR")).AsDateTime()), QDate(1984, 2, 29));
  EXPECT_TRUE(table.FieldByName(QStringLiteral("AKT")).AsBoolean());
  EXPECT_EQ(table.FieldByName(QStringLiteral("POZN")).AsString(), QStringLiteral("Prvá poznámka"));
  table.Next();
  EXPECT_EQ(table.FieldByName(QStringLiteral("MENO")).AsString(), QStringLiteral("Nový"));
  EXPECT_TRUE(table.FieldByName(QStringLiteral("VEK")).IsNull());
  EXPECT_DOUBLE_EQ(table.FieldByName(QStringLiteral("SUMA")).AsFloat(), -0.25);
  EXPECT_TRUE(table.FieldByName(QStringLiteral("NAR")).IsNull());
  EXPECT_FALSE(table.FieldByName(QStringLiteral("AKT")).AsBoolean());
  EXPECT_EQ(table.FieldByName(QStringLiteral("POZN")).AsString(), Cp1250::Decode(longNote));
  EXPECT_FALSE(table.CanModify());

  table.SetShowDeleted(true);
  EXPECT_EQ(Column("MENO"),
            QStringList({QStringLiteral("Ďurovič Ľubomír"), QStringLiteral("Zmazany"), QStringLiteral("Nový")}));
  table.Close();
  EXPECT_EQ(DbfBytes::ReadFile(dir.filePath(QStringLiteral("clenovia.dbf"))), before)
      << "a read-only table is left untouched";
}

// DOS programs write their files' names in capitals, and other writers mix
// the cases: the memo file beside the table is the table's own whatever the
// case of its name. Each memo reads as dbfread reads it; a record with a
// memo goes into that same file (no second memo file is made), and dbfread
// reads the new memo back.
// dbfread counts a dBASE IV memo's block header in its length and so reads
// the eight blanks after the text too; what a user sees is the text.
QString MemoOfDbfread(const QJsonValue& row) {
  QString text = row.toObject()[QStringLiteral("POZN")].toString();
  while (text.endsWith(QLatin1Char(' ')))
    text.chop(1);
  return text;
}

TEST_F(ForeignTableTest, MemoFileIsFoundWhateverTheCaseOfItsName) {
  struct Case {
    const char* label;
    const char* table;
    const char* memo;
    quint8 version;
    quint8 language;      // 0: none, the text is read in the ANSI code page
    const char* encoding; // what a user tells dbfread; null: the header's
  };
  const Case cases[] = {
      {"DOS dBASE III", "CLEN.DBF", "CLEN.DBT", 0x83, 0, "cp1250"},
      {"dBASE IV, memo in capitals", "clen.dbf", "CLEN.DBT", 0x8B, 0xC8, nullptr},
      {"dBASE IV without a language byte", "CLEN.DBF", "CLEN.DBT", 0x8B, 0, "cp1250"},
      {"table in capitals, memo in small letters", "CLEN.DBF", "clen.dbt", 0x8B, 0xC8, nullptr},
      {"FoxPro, mixed case", "Clen.Dbf", "CLEN.FPT", 0xF5, 0xC8, nullptr},
  };
  const QStringList notes = {QStringLiteral("poznámka č. 1"),
                             QStringLiteral("Dlhá poznámka č. 2 ") + QString(600, QLatin1Char('x'))};
  const QString added = QStringLiteral("nová poznámka č. 3, Ďurovič");
  QString skip;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const QString& file : QDir(dir.path()).entryList(QDir::Files))
      QFile::remove(dir.filePath(file));
    const bool foxPro = c.version == 0xF5, dbase3 = c.version == 0x83;
    QList<QByteArray> values;
    for (const QString& note : notes)
      values << XbCodePages::Encode(1250, note);
    const int blockLength = foxPro ? 64 : 512;
    const QList<int> blocks = DbfBytes::MemoBlocks(blockLength, dbase3 ? 0 : 8, dbase3 ? 2 : 0, values);
    DbfBytes::Table t;
    t.version = c.version;
    t.language = c.language;
    t.foxPro = foxPro;
    t.fields = {{"MENO", 'C', 10}, {"POZN", 'M', 10}};
    for (int i = 0; i < values.size(); ++i)
      t.records << DbfBytes::Record(
          t, {"Clen" + QByteArray::number(i + 1), DbfBytes::RightText(QByteArray::number(blocks[i]), 10)});
    const QString tablePath = Put(c.table, DbfBytes::Build(t));
    Put(c.memo, foxPro   ? DbfBytes::FoxProMemo(blockLength, values)
                : dbase3 ? DbfBytes::DbaseIIIMemo(values)
                         : DbfBytes::DbaseIVMemo(blockLength, values));
    const QString encoding = c.encoding ? QLatin1String(c.encoding) : QString();
    const TDbfreadRows before = ReadWithDbfread(tablePath, encoding);
    skip = before.skip;
    QStringList readByDbfread;
    for (const QJsonValue& row : before.rows)
      readByDbfread << MemoOfDbfread(row);
    if (skip.isEmpty()) {
      EXPECT_EQ(readByDbfread, notes) << before.error.toStdString();
    }

    TXbTable table;
    table.SetTableName(tablePath);
    table.Open();
    QStringList read;
    for (table.First(); !table.Eof(); table.Next())
      read << table.FieldByName(QStringLiteral("POZN")).AsString();
    EXPECT_EQ(read, notes);
    table.Append();
    table.FieldByName(QStringLiteral("MENO")).SetValue(QStringLiteral("Clen3"));
    table.FieldByName(QStringLiteral("POZN")).SetValue(added);
    ASSERT_NO_THROW(table.Post());
    table.Close();

    QStringList files = {QLatin1String(c.table), QLatin1String(c.memo)};
    files.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), files) << "the memo went into the table's memo file";
    const TDbfreadRows after = ReadWithDbfread(tablePath, encoding);
    if (!skip.isEmpty()) continue;
    ASSERT_EQ(after.rows.size(), 3) << after.error.toStdString();
    EXPECT_EQ(MemoOfDbfread(after.rows[2]), added);
    EXPECT_EQ(MemoOfDbfread(after.rows[0]), notes[0]);
  }
  if (!skip.isEmpty()) GTEST_SKIP() << skip.toStdString();
}

// Numbers, dates and texts as other programs store them, read through the
// record set by value and by the typed readers: signs, blanks, text that is
// no number (two signs among them), impossible days, years of two digits,
// zero bytes after a text.
TEST_F(ForeignTableTest, StoredNumbersAndDatesReadAsWritten) {
  DbfBytes::Table t;
  t.fields = {{"MALE", 'N', 4},     {"CISLO", 'N', 9}, {"VELKE", 'N', 18},
              {"SUMA", 'N', 10, 2}, {"DATUM", 'D', 8}, {"MENO", 'C', 12}};
  struct Case {
    const char* label;
    QList<QByteArray> stored;
    QVariantList expected;
  };
  const int year = QDate::currentDate().year();
  const QDate windowed(year - year % 100 + 24 < year - 50 ? year - year % 100 + 124 : year - year % 100 + 24, 3, 15);
  const Case cases[] = {
      {"plain",
       {"  42", "123456789", "123456789012345678", "  12345.67", "20240229", Cp(1250, "Ďurovič")},
       {42, 123456789, qlonglong(123456789012345678), 12345.67, QDate(2024, 2, 29), QString::fromUtf8("Ďurovič")}},
      {"signs",
       {" +42", "-12345678", "            -00042", "     -0.25", "99991231", "  two  words"},
       {42, -12345678, qlonglong(-42), -0.25, QDate(9999, 12, 31), QStringLiteral("  two  words")}},
      {"a sign alone and blanks",
       {"   -", "       +", "", "", "        ", ""},
       {0, 0, QVariant(), QVariant(), QVariant(), QVariant()}},
      {"no number, no such day",
       {"  x1", "12 34", "1e5", "  1.2.3", "20230229", QByteArray("ab\0\0", 4)},
       {0, 0, qlonglong(0), 0.0, QDate(1899, 12, 30), QStringLiteral("ab")}},
      {"leading zeros, year 0",
       {"0042", "000000007", "999999999999999999", "1e2", "00000101", "x"},
       {42, 7, qlonglong(999999999999999999LL), 100.0, QDate(1899, 12, 30), QStringLiteral("x")}},
      {"two-digit year, padded text",
       {"+-4", "  -000001", "  +1", "+12.5", "  240315", "x"},
       {0, -1, qlonglong(1), 12.5, windowed, QStringLiteral("x")}},
  };
  for (const Case& c : cases)
    t.records << DbfBytes::Record(t, c.stored);
  Put("cisla.dbf", DbfBytes::Build(t));
  table.UseFloatFields = false; // whole numbers as integers
  OpenReadOnly("cisla.dbf");
  ASSERT_EQ(table.RecordCount(), int(std::size(cases)));
  ASSERT_EQ(table.FieldCount(), 6);
  for (int row = 0; row < table.RecordCount(); ++row) {
    SCOPED_TRACE(cases[row].label);
    for (int field = 0; field < table.FieldCount(); ++field) {
      const QVariant value = table.ValueAt(row, field);
      const QVariant& expected = cases[row].expected[field];
      EXPECT_EQ(value.typeId(), expected.typeId()) << field;
      EXPECT_EQ(value, expected) << field << ": " << value.toString().toStdString();
    }
    // The typed readers give the same values without a value object.
    for (int field = 0; field < 4; ++field)
      EXPECT_EQ(table.FieldNumber(row, field), cases[row].expected[field].toDouble()) << field;
    EXPECT_EQ(table.FieldDate(row, 4), cases[row].expected[4].toDate());
    QString text = QStringLiteral("left from before");
    table.FieldTextInto(row, 5, text);
    EXPECT_EQ(text, cases[row].expected[5].toString());
    EXPECT_EQ(table.FieldNumber(row, 5), 0.0) << "a text is no number";
    EXPECT_FALSE(table.FieldDate(row, 0).isValid()) << "a number is no date";
  }
}

// Plain numbers of every length a double holds exactly (1 to 15 digits),
// the point at every place, with and without a sign, standing right or left
// in their field: each must give the value its text says, by value and by
// the typed reader.
TEST_F(ForeignTableTest, PlainNumbersOfEveryLengthReadExactly) {
  DbfBytes::Table t;
  t.fields = {{"SUMA", 'N', 18, 0}};
  QList<QByteArray> texts;
  const QByteArray digits = "987654321098765";
  for (int count = 1; count <= 15; ++count)
    for (int point = 0; point <= count; ++point) {
      QByteArray text = digits.left(count);
      if (point < count) text.insert(point, '.');
      if ((count + point) % 2) text.prepend('-');
      texts << text;
    }
  for (int i = 0; i < texts.size(); ++i)
    t.records << DbfBytes::Record(t, {i % 3 ? DbfBytes::RightText(texts[i], 18) : texts[i]});
  Put("plain.dbf", DbfBytes::Build(t));
  OpenReadOnly("plain.dbf");
  ASSERT_EQ(table.RecordCount(), texts.size());
  for (int row = 0; row < texts.size(); ++row) {
    double expected = 0; // read in the C form in every locale
    std::from_chars(texts[row].cbegin(), texts[row].cend(), expected);
    EXPECT_EQ(table.FieldNumber(row, 0), expected) << texts[row].toStdString();
    EXPECT_EQ(table.ValueAt(row, 0).toDouble(), expected) << texts[row].toStdString();
  }
}

// Dates stored as yyyyMMdd across the years 1-9999 (every day around the
// turns of February of a leap year, a century and a fourth century, and a
// stride through the rest) read back as the same days.
TEST_F(ForeignTableTest, StoredDatesReadAsTheirDays) {
  DbfBytes::Table t;
  t.fields = {{"DATUM", 'D', 8}};
  QList<QDate> days;
  for (const int year : {1, 4, 1900, 2000, 2024, 9999})
    for (QDate day(year, 2, 20); day <= QDate(year, 3, 2); day = day.addDays(1))
      days << day;
  for (QDate day(1, 1, 1); day.year() <= 9999; day = day.addDays(997))
    days << day;
  days << QDate(9999, 12, 31);
  for (const QDate& day : days)
    t.records << DbfBytes::Record(t, {day.toString(QStringLiteral("yyyyMMdd")).toLatin1()});
  Put("dni.dbf", DbfBytes::Build(t));
  OpenReadOnly("dni.dbf");
  ASSERT_EQ(table.RecordCount(), days.size());
  for (int row = 0; row < days.size(); ++row) {
    EXPECT_EQ(table.FieldDate(row, 0), days[row]);
    EXPECT_EQ(table.ValueAt(row, 0).toDate(), days[row]);
  }
}

TEST_F(ForeignTableTest, DbaseIVInCodePage852WithAndWithoutProductionIndex) {
  for (const quint8 flag : {0, 1}) {
    DbfBytes::Table t;
    t.version = 0x8B;
    t.language = 0x1F; // code page 852
    t.productionIndex = flag;
    t.fields = {{"PRIEZVISKO", 'C', 15}, {"CISLO", 'N', 12}, {"TEXT", 'M', 10}};
    t.records = {DbfBytes::Record(t, {Cp(852, "Šťastný"), DbfBytes::RightText("123456789012", 12), "         1"})};
    Put("iv.dbf", DbfBytes::Build(t));
    Put("iv.dbt", DbfBytes::DbaseIVMemo(512, {Cp(852, "Žiaľ, áno.")}));
    OpenReadOnly("iv.dbf");
    EXPECT_EQ(table.TableLevel(), 4);
    EXPECT_EQ(table.LanguageId(), 0x1F);
    EXPECT_EQ(table.TranslationMode(), TTranslationMode::OemCodePage);
    EXPECT_EQ(table.FieldByName(QStringLiteral("PRIEZVISKO")).AsString(), QStringLiteral("Šťastný"));
    EXPECT_EQ(table.FieldByName(QStringLiteral("CISLO")).AsFloat(), 123456789012.0);
    EXPECT_EQ(table.FieldByName(QStringLiteral("TEXT")).AsString(), QStringLiteral("Žiaľ, áno."));
    table.Close();
  }
}

// A file that names no language driver is read in the code page its reader
// gives for such files (the DOS programs' 852), else in the system's; a file
// that names one is read in that driver's code page whatever the reader gives.
TEST_F(ForeignTableTest, TheFilesOwnLanguageDriverDecidesItsCodePage) {
  const struct {
    const char* what;
    quint8 language;
    int written;       // the code page the text is written in
    int withoutDriver; // what the reader gives for a file without a driver
    TTranslationMode mode;
  } cases[] = {
      {"no driver, the reader's 852", 0x00, 852, 852, TTranslationMode::OemCodePage},
      {"no driver, the system's 1250", 0x00, 1250, 0, TTranslationMode::SameCodePage},
      {"852 named, whatever the reader gives", 0x64, 852, 852, TTranslationMode::OemCodePage},
      {"1250 named, the reader giving 852", 0xC8, 1250, 852, TTranslationMode::SameCodePage},
      {"1252 named", 0x57, 1252, 852, TTranslationMode::InstalledCodePage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = c.written == 1252 ? QStringLiteral("Mária Müller") : QStringLiteral("Mária Kováčová Ďuriš");
    DbfBytes::Table t;
    t.language = c.language;
    t.fields = {{"MENO", 'C', 30}};
    t.records = {DbfBytes::Record(t, {XbCodePages::Encode(c.written, name)})};
    Put("jazyk.dbf", DbfBytes::Build(t));
    TXbTable read;
    read.SetTableName(dir.filePath(QStringLiteral("jazyk.dbf")));
    read.ReadOnly = true;
    read.CodePageWithoutDriver = c.withoutDriver;
    read.Open();
    EXPECT_EQ(read.FieldByName(QStringLiteral("MENO")).AsString(), name);
    QString text;
    read.FieldTextInto(0, 0, text);
    EXPECT_EQ(text, name);
    EXPECT_EQ(read.TranslationMode(), c.mode);
  }
}

// What shows a file that is not a whole copy of what its writer wrote, and
// what does not: real writers end a table with the end-of-file byte or
// without it, some leave a byte more, and a program stopped in an append may
// leave its header counting a record fewer than there are; a deleted record
// is not read, so its memo value is not needed. A memo value without a
// stored length is whole only up to its end marks (some writers end the
// file right after them), one with a length only with its block header. A
// record begins with a blank or "*" in every file a program wrote; a copier
// that set the file's size before its bytes came leaves zeros there.
TEST_F(ForeignTableTest, ACopyCutShortIsToldByWhatIsMissing) {
  const QList<QByteArray> notes = {QByteArray("prva"), QByteArray(700, 'n'), QByteArray("tretia")};
  const QList<int> blocksIII = DbfBytes::MemoBlocks(512, 0, 2, notes);
  const QList<int> blocksIV = DbfBytes::MemoBlocks(64, 8, 0, notes);
  const auto table = [](quint8 version, const QList<int>& blocks, int deleted = 0) {
    DbfBytes::Table t;
    t.version = version;
    t.fields = {{"MENO", 'C', 10}, {"POZN", 'M', 10}};
    for (int i = 0; i < blocks.size(); ++i)
      t.records << DbfBytes::Record(
          t, {"Clen" + QByteArray::number(i + 1), DbfBytes::RightText(QByteArray::number(blocks[i]), 10)},
          i + 1 == deleted);
    return t;
  };
  const DbfBytes::Table whole = table(0x83, blocksIII);
  const int headerSize = int(DbfBytes::Build(whole).size()) - 3 * DbfBytes::RecordSize(whole) - 1;
  const QByteArray memoIII = DbfBytes::DbaseIIIMemo(notes), memoIV = DbfBytes::DbaseIVMemo(64, notes),
                   memoFox = DbfBytes::FoxProMemo(64, notes);
  const QString tablePath = dir.filePath(QStringLiteral("kopia.dbf")),
                memoPath = dir.filePath(QStringLiteral("kopia.dbt")),
                foxMemoPath = dir.filePath(QStringLiteral("kopia.fpt"));
  const auto counted = [&](int records) {
    DbfBytes::Table t = whole;
    t.headerCount = records;
    return DbfBytes::Build(t);
  };
  // The records from `first` on as zeros, or record `first` with another mark: the file's size kept.
  const auto marked = [&](int first, std::optional<char> mark) {
    QByteArray bytes = DbfBytes::Build(whole);
    const int from = headerSize + (first - 1) * DbfBytes::RecordSize(whole);
    if (mark)
      bytes[from] = *mark;
    else
      bytes.replace(from, 3 * DbfBytes::RecordSize(whole) + headerSize - from,
                    QByteArray(3 * DbfBytes::RecordSize(whole) + headerSize - from, '\0'));
    return bytes;
  };
  // Where the third value of each layout begins in its memo file.
  const int thirdIII = blocksIII[2] * 512, thirdIV = blocksIV[2] * 64;
  const struct {
    const char* what;
    QByteArray table, memo; // an empty memo: no memo file
    QString reason;
  } cases[] = {
      {"whole, with the end byte", DbfBytes::Build(whole), memoIII, {}},
      {"whole, without the end byte", DbfBytes::Build(whole).chopped(1), memoIII, {}},
      {"whole, a byte more after the end byte", DbfBytes::Build(whole) + '\0', memoIII, {}},
      {"the header counting a record fewer", counted(2), memoIII, {}},
      {"the header counting a record more", counted(4), memoIII,
       XbMessages::RecordsNotHeld().arg(tablePath).arg(4).arg(3)},
      {"cut in the third record", DbfBytes::Build(whole).left(headerSize + 2 * DbfBytes::RecordSize(whole) + 5),
       memoIII, XbMessages::RecordsNotHeld().arg(tablePath).arg(3).arg(2)},
      {"the last two records zeros, the size kept", marked(2, std::nullopt), memoIII,
       XbMessages::RecordNotMarked().arg(tablePath).arg(2)},
      {"the last record zeros, its memo value past the memo file's end", marked(3, std::nullopt),
       memoIII.left(thirdIII), XbMessages::RecordNotMarked().arg(tablePath).arg(3)},
      {"a record marked neither blank nor deleted", marked(2, 'A'), memoIII,
       XbMessages::RecordNotMarked().arg(tablePath).arg(2)},
      {"a record marked with a zero byte", marked(1, '\0'), memoIII,
       XbMessages::RecordNotMarked().arg(tablePath).arg(1)},
      {"the memo file missing", DbfBytes::Build(whole), {}, XbMessages::MemoFileAbsent().arg(tablePath, memoPath)},
      {"the memo file cut before the third value", DbfBytes::Build(whole), memoIII.left(thirdIII),
       XbMessages::MemoValueNotHeld().arg(memoPath).arg(3)},
      {"the memo file cut inside the last value", DbfBytes::Build(whole), memoIII.left(thirdIII + 3),
       XbMessages::MemoValueNotHeld().arg(memoPath).arg(3)},
      {"the memo file cut between the last value's end marks", DbfBytes::Build(whole),
       memoIII.left(thirdIII + notes[2].size() + 1), XbMessages::MemoValueNotHeld().arg(memoPath).arg(3)},
      {"the memo file ending right after the last value's end marks",
       DbfBytes::Build(whole),
       memoIII.left(thirdIII + notes[2].size() + 2),
       {}},
      {"the memo file cut inside the second value's second block", DbfBytes::Build(whole),
       memoIII.left(blocksIII[1] * 512 + 600), XbMessages::MemoValueNotHeld().arg(memoPath).arg(2)},
      {"a deleted record's value past the memo file's end",
       DbfBytes::Build(table(0x83, blocksIII, 3)),
       memoIII.left(thirdIII),
       {}},
      {"dBASE IV: whole", DbfBytes::Build(table(0x8B, blocksIV)), memoIV, {}},
      {"dBASE IV: the memo file cut in the second value", DbfBytes::Build(table(0x8B, blocksIV)),
       memoIV.left(blocksIV[1] * 64 + 100), XbMessages::MemoValueNotHeld().arg(memoPath).arg(2)},
      {"dBASE IV: the memo file cut inside the last value's signature", DbfBytes::Build(table(0x8B, blocksIV)),
       memoIV.left(thirdIV + 2), XbMessages::MemoValueNotHeld().arg(memoPath).arg(3)},
      {"dBASE IV: the memo file cut inside the last value's length", DbfBytes::Build(table(0x8B, blocksIV)),
       memoIV.left(thirdIV + 4), XbMessages::MemoValueNotHeld().arg(memoPath).arg(3)},
      {"FoxPro: whole", DbfBytes::Build(table(0xF5, blocksIV)), memoFox, {}},
      {"FoxPro: the memo file cut inside the last value", DbfBytes::Build(table(0xF5, blocksIV)),
       memoFox.left(thirdIV + 8 + 3), XbMessages::MemoValueNotHeld().arg(foxMemoPath).arg(3)},
      {"FoxPro: the memo file cut inside the last value's length", DbfBytes::Build(table(0xF5, blocksIV)),
       memoFox.left(thirdIV + 6), XbMessages::MemoValueNotHeld().arg(foxMemoPath).arg(3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(memoPath);
    QFile::remove(foxMemoPath);
    ASSERT_TRUE(DbfBytes::WriteFile(tablePath, c.table));
    if (!c.memo.isEmpty())
      ASSERT_TRUE(DbfBytes::WriteFile(quint8(c.table[0]) == 0xF5 ? foxMemoPath : memoPath, c.memo));
    TXbTable read;
    read.SetTableName(tablePath);
    read.ReadOnly = true;
    read.Open();
    EXPECT_EQ(read.DbfFile()->IncompleteReason(), c.reason);
  }
}

TEST_F(ForeignTableTest, Dbase7WithFieldProperties) {
  DbfBytes::Table t;
  t.version = 0x04;
  t.dbase7 = true;
  t.languageName = "DBWINUS0";
  t.fields = {{"NAZOV_DLHE_MENO_POLA", 'C', 10}, {"POCET", 'I', 4}, {"KEDY", '@', 8}};
  // Properties: field 1 required, field 2 default value.
  QByteArray props(16 + 2 * 15 + 4, '\0');
  DbfBytes::PutLe16(props, 0, 2);
  DbfBytes::PutLe16(props, 2, 16);
  DbfBytes::PutLe16(props, 16 + 2, 1);
  props[16 + 4] = 1;
  DbfBytes::PutLe16(props, 31 + 2, 2);
  props[31 + 4] = 4;
  DbfBytes::PutLe16(props, 31 + 11, 46);
  DbfBytes::PutLe16(props, 31 + 13, 4);
  props.replace(46, 4, QByteArray("\x80\x00\x00\x05", 4));
  t.afterTerminator = props;
  // 2026-12-10 00:00 as milliseconds from 0001-01-01 (day 1), a double stored big-endian.
  const double ms = 739960.0 * 86400000.0;
  QByteArray stamp(8, '\0');
  std::memcpy(stamp.data(), &ms, 8);
  std::reverse(stamp.begin(), stamp.end());
  t.records = {DbfBytes::Record(t, {"Prvy", QByteArray("\x80\x00\x00\x03", 4), stamp}),
               DbfBytes::Record(t, {"Druhy", QByteArray(4, '\0'), QByteArray(8, '\0')})};
  Put("d7.dbf", DbfBytes::Build(t));
  OpenReadOnly("d7.dbf");
  EXPECT_EQ(table.TableLevel(), 7);
  EXPECT_EQ(table.DbfFile()->UseCodePage, 1252);
  EXPECT_EQ(table.LanguageId(), 0x57);
  EXPECT_EQ(table.FieldByNumber(0).FieldName(), QStringLiteral("NAZOV_DLHE_MENO_POLA"));
  const TXbFieldDefs& defs = table.DbfFile()->FieldDefs();
  EXPECT_TRUE(defs[0].Required);
  EXPECT_FALSE(defs[1].Required);
  EXPECT_EQ(defs[1].DefaultValue, QByteArray("\x80\x00\x00\x05", 4));
  EXPECT_EQ(table.FieldByName(QStringLiteral("POCET")).AsInteger(), 3);
  EXPECT_EQ(table.FieldByName(QStringLiteral("KEDY")).AsDateTime(), DateTime::EncodeDate(2026, 12, 10))
      << "midnight is a value";
  table.Next();
  EXPECT_TRUE(table.FieldByName(QStringLiteral("POCET")).IsNull());
  EXPECT_TRUE(table.FieldByName(QStringLiteral("KEDY")).IsNull());
  QByteArray fresh(table.DbfFile()->RecordSize(), '\0');
  table.DbfFile()->InitRecord(fresh.data());
  EXPECT_EQ(table.ValueOf(fresh.constData(), 1).toInt(), 5) << "a new record gets the default value";
}

TEST_F(ForeignTableTest, FoxProWithNullFlagsAndMemo) {
  DbfBytes::Table t;
  t.version = 0x30;
  t.foxPro = true;
  t.language = 0xC8; // code page 1250
  // POZN holds its block number as text (FoxPro 2), BIN in four binary bytes (Visual FoxPro).
  t.fields = {{"MENO", 'C', 10, 0, 2},
              {"SUMA", 'Y', 8, 4, 2},
              {"POZN", 'M', 10},
              {"BIN", 'M', 4},
              {"_NullFlags", '0', 1, 0, 5}};
  QByteArray money(8, '\0');
  DbfBytes::PutLe32(money, 0, 123450);
  t.records = {DbfBytes::Record(
                   t, {Cp(1250, "Ján"), money, "         8", QByteArray("\x09\x00\x00\x00", 4), QByteArray(1, '\0')}),
               DbfBytes::Record(t, {"", QByteArray(8, '\0'), "", QByteArray(4, '\0'), QByteArray(1, '\x03')})};
  Put("fox.dbf", DbfBytes::Build(t));
  Put("fox.fpt", DbfBytes::FoxProMemo(64, {Cp(1250, "Poznámka do FoxPro"), Cp(1250, "druhá")}));
  OpenReadOnly("fox.dbf");
  EXPECT_EQ(table.TableLevel(), 25);
  EXPECT_EQ(table.FieldByName(QStringLiteral("MENO")).AsString(), QStringLiteral("Ján"));
  EXPECT_DOUBLE_EQ(table.FieldByName(QStringLiteral("SUMA")).AsFloat(), 12.345);
  EXPECT_EQ(table.FieldByName(QStringLiteral("POZN")).AsString(), QStringLiteral("Poznámka do FoxPro"));
  EXPECT_EQ(table.FieldByName(QStringLiteral("BIN")).AsString(), QStringLiteral("druhá"));
  table.Next();
  EXPECT_TRUE(table.FieldByName(QStringLiteral("BIN")).IsNull());
  EXPECT_TRUE(table.FieldByName(QStringLiteral("MENO")).IsNull());
  EXPECT_TRUE(table.FieldByName(QStringLiteral("SUMA")).IsNull()) << "the null bit wins over the stored bytes";
  QByteArray fresh(table.DbfFile()->RecordSize(), '\0');
  table.DbfFile()->InitRecord(fresh.data());
  for (int i = 0; i < 2; ++i)
    EXPECT_FALSE(table.DbfFile()->GetFieldValue(i, ftString, nullptr, fresh.constData())) << i;
}

// The records are those whole in the file, whatever the header counts; the
// header learns their count with the next write, never from a read (see
// ReadingATableWhoseHeaderIsWrongWritesNothing). A record appended takes the
// place of the one cut short.
TEST_F(ForeignTableTest, HeaderLearnsTheCountWithTheNextWrite) {
  DbfBytes::Table t;
  t.fields = {{"A", 'C', 2}};
  for (int i = 0; i < 8; ++i)
    t.records << DbfBytes::Record(t, {QByteArray::number(i)});
  t.records << QByteArray(" "); // a last record cut short
  t.headerCount = 10;
  const QString path = Put("count.dbf", DbfBytes::Build(t));
  table.SetTableName(path);
  table.Open();
  EXPECT_EQ(table.RecordCount(), 8);
  table.Append();
  table.FieldByName(QStringLiteral("A")).SetValue(QStringLiteral("n"));
  table.Post();
  table.Close();
  const DbfBytes::Contents written = DbfBytes::Read(DbfBytes::ReadFile(path));
  EXPECT_EQ(written.headerCount, 9u);
  ASSERT_EQ(written.records.size(), 9);
  EXPECT_EQ(written.records[8], QByteArray(" n "));
  EXPECT_EQ(written.byteAfterRecords, 0x1A);
}

// A missing production index: with a handler that keeps the link the open
// is abandoned; without one the link is dropped, in the file with the next
// header written (a read writes nothing; a shared table reloads the header
// the others share before it writes it, so there the link stays).
TEST_F(ForeignTableTest, MissingProductionIndex) {
  DbfBytes::Table t;
  t.version = 0x03;
  t.language = 0x9B;
  t.productionIndex = 1;
  t.fields = {{"A", 'C', 2}};
  t.records = {DbfBytes::Record(t, {"x"})};
  const QString path = Put("mdx.dbf", DbfBytes::Build(t));
  {
    TXbTable keep;
    keep.SetTableName(path);
    keep.OnIndexMissing = [](TXbFile&, bool& deleteLink) { deleteLink = false; };
    EXPECT_THROW(keep.Open(), EXbAbort);
    EXPECT_FALSE(keep.Active());
  }
  EXPECT_EQ(DbfBytes::ReadFile(path)[28], 1);
  table.SetTableName(path);
  table.Exclusive = true;
  table.Open();
  EXPECT_EQ(table.FieldByName(QStringLiteral("A")).AsString(), QStringLiteral("x"));
  table.Append();
  table.FieldByName(QStringLiteral("A")).SetValue(QStringLiteral("y"));
  table.Post();
  table.Close();
  EXPECT_EQ(DbfBytes::ReadFile(path)[28], 0) << "without a handler the link to the missing index is dropped";
}

// Reading a table opened in any way changes no byte of its files, nor their
// times, whatever is wrong with its header: a count above or below the
// records there, a record cut in the middle (never read as a record), a
// production index that is missing; with a memo file of 64-byte blocks.
TEST_F(ForeignTableTest, ReadingATableWhoseHeaderIsWrongWritesNothing) {
  const QList<QByteArray> notes = {QByteArray("prva"), QByteArray(200, 'n')};
  const QList<int> blocks = DbfBytes::MemoBlocks(64, 8, 0, notes);
  const auto build = [&](int headerCount, bool cut, quint8 productionIndex) {
    DbfBytes::Table t;
    t.version = 0x8B;
    t.language = 0x9B;
    t.productionIndex = productionIndex;
    t.fields = {{"MENO", 'C', 10}, {"POZN", 'M', 10}};
    for (int i = 0; i < 8; ++i)
      t.records << DbfBytes::Record(
          t, {"Clen" + QByteArray::number(i + 1),
              i < blocks.size() ? DbfBytes::RightText(QByteArray::number(blocks[i]), 10) : QByteArray()});
    if (cut) t.records << DbfBytes::Record(t, {"Polovica"}).left(8);
    t.headerCount = headerCount;
    QByteArray bytes = DbfBytes::Build(t);
    if (cut) bytes.chop(1); // cut off in the middle of a write: no end byte either
    return bytes;
  };
  const struct {
    const char* label;
    QByteArray bytes;
  } cases[] = {
      {"more records counted than there are", build(10, false, 0)},
      {"fewer records counted than there are", build(3, false, 0)},
      {"a record cut in the middle", build(9, true, 0)},
      {"a record cut in the middle, not counted", build(8, true, 0)},
      {"a missing production index", build(8, false, 1)},
  };
  QStringList names;
  for (int i = 1; i <= 8; ++i)
    names << QStringLiteral("Clen%1").arg(i);
  const QString tablePath = dir.filePath(QStringLiteral("zla.dbf")), memoPath = dir.filePath(QStringLiteral("zla.dbt"));
  const QDateTime past(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);
  const QByteArray memo = DbfBytes::DbaseIVMemo(64, notes);
  for (const auto& c : cases)
    for (const auto& [way, readOnly, exclusive] :
         {std::tuple("shared", false, false), std::tuple("exclusive", false, true),
          std::tuple("read-only", true, false)}) {
      SCOPED_TRACE(std::string(c.label) + ", " + way);
      ASSERT_TRUE(DbfBytes::WriteFile(tablePath, c.bytes));
      ASSERT_TRUE(DbfBytes::WriteFile(memoPath, memo));
      for (const QString& path : {tablePath, memoPath}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(past, QFileDevice::FileModificationTime));
      }
      const QByteArray tableHash = QCryptographicHash::hash(c.bytes, QCryptographicHash::Sha256);
      {
        TXbTable read;
        read.SetTableName(tablePath);
        read.ReadOnly = readOnly;
        read.Exclusive = exclusive;
        read.Open();
        EXPECT_EQ(read.RecordCount(), 8);
        EXPECT_EQ(Column(read, "MENO"), names);
        read.First();
        EXPECT_EQ(read.FieldByName(QStringLiteral("POZN")).AsString(), QStringLiteral("prva"));
        read.Last();
        EXPECT_EQ(read.FieldByName(QStringLiteral("MENO")).AsString(), QStringLiteral("Clen8"));
        read.Close();
      }
      EXPECT_EQ(QCryptographicHash::hash(DbfBytes::ReadFile(tablePath), QCryptographicHash::Sha256), tableHash);
      EXPECT_EQ(DbfBytes::ReadFile(memoPath), memo);
      EXPECT_EQ(QFileInfo(tablePath).lastModified(), past) << "the table's time";
      EXPECT_EQ(QFileInfo(memoPath).lastModified(), past) << "the memo file's time";
    }
}

TEST_F(ForeignTableTest, MissingMemoFileReadsEmptyValues) {
  DbfBytes::Table t;
  t.version = 0x83;
  t.fields = {{"POZN", 'M', 10}};
  t.records = {DbfBytes::Record(t, {"         1"})};
  Put("nomemo.dbf", DbfBytes::Build(t));
  OpenReadOnly("nomemo.dbf");
  EXPECT_TRUE(table.FieldByName(QStringLiteral("POZN")).IsNull());
}

struct BadFile {
  const char* what;
  std::function<QByteArray()> bytes;
  QString message;
};

TEST_F(ForeignTableTest, BadFilesGiveErrorsNeverCrashes) {
  auto base = [] {
    DbfBytes::Table t;
    t.fields = {{"MENO", 'C', 10}, {"VEK", 'N', 3}};
    t.records = {DbfBytes::Record(t, {"Jano", " 30"})};
    return t;
  };
  const QString invalid = XbMessages::InvalidDbfFile();
  const BadFile cases[] = {
      {"truncated header", [&] { return DbfBytes::Build(base()).left(20); }, invalid},
      {"unknown version",
       [&] {
         auto b = DbfBytes::Build(base());
         b[0] = 0x07;
         return b;
       },
       invalid},
      {"descriptor without name",
       [&] {
         auto b = DbfBytes::Build(base());
         b.replace(32, 11, QByteArray(11, '\0'));
         return b;
       },
       invalid},
      {"unknown field type",
       [&] {
         auto b = DbfBytes::Build(base());
         b[32 + 11] = 'X';
         return b;
       },
       invalid},
      {"fields longer than the record",
       [&] {
         auto b = DbfBytes::Build(base());
         DbfBytes::PutLe16(b, 10, 5);
         return b;
       },
       invalid},
      {"header shorter than a descriptor",
       [&] {
         auto b = DbfBytes::Build(base());
         DbfBytes::PutLe16(b, 8, 20);
         return b;
       },
       invalid},
      {"no field",
       [&] {
         auto b = DbfBytes::Build(base());
         DbfBytes::PutLe16(b, 8, 33);
         return b;
       },
       XbMessages::InvalidFieldCount().arg(0)},
      {"header and record size zero",
       [&] {
         auto b = DbfBytes::Build(base());
         DbfBytes::PutLe16(b, 8, 0);
         return b;
       },
       QStringLiteral("Open aborted.")},
      {"empty file", [] { return QByteArray(); }, invalid},
  };
  for (const BadFile& c : cases) {
    Put("bad.dbf", c.bytes());
    TXbTable bad;
    bad.SetTableName(dir.filePath(QStringLiteral("bad.dbf")));
    bad.ReadOnly = true;
    try {
      bad.Open();
      ADD_FAILURE() << c.what << ": opened";
    } catch (const EXbError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.what;
    }
    EXPECT_FALSE(bad.Active()) << c.what;
  }
}

TEST_F(ForeignTableTest, BadMemoPointers) {
  DbfBytes::Table t;
  t.version = 0x8B;
  t.language = 0x9B;
  t.fields = {{"POZN", 'M', 10}};
  t.records = {DbfBytes::Record(t, {"        99"}), DbfBytes::Record(t, {"         1"}),
               DbfBytes::Record(t, {"         2"})};
  QByteArray memo = DbfBytes::DbaseIVMemo(512, {QByteArray("ok"), QByteArray("long")});
  DbfBytes::PutLe32(memo, 1024 + 4, 0x7FFFFFF0); // stored length far beyond the file
  Put("memo.dbf", DbfBytes::Build(t));
  Put("memo.dbt", memo);
  OpenReadOnly("memo.dbf");
  EXPECT_TRUE(table.FieldByName(QStringLiteral("POZN")).IsNull()) << "a block past the end reads as empty";
  table.Next();
  EXPECT_EQ(table.FieldByName(QStringLiteral("POZN")).AsString(), QStringLiteral("ok"));
  table.Next();
  EXPECT_EQ(table.FieldByName(QStringLiteral("POZN")).AsString().size(), 512 - 8)
      << "a length past the end stops at the end";
  table.Close();

  DbfBytes::PutLe32(memo, 1024 + 4, 3);
  Put("memo.dbt", memo);
  table.Open();
  table.Last();
  try {
    table.FieldByName(QStringLiteral("POZN")).AsString();
    ADD_FAILURE() << "a stored total below 8 was read";
  } catch (const EXbError& e) {
    EXPECT_EQ(e.Message(), XbMessages::InvalidMemoBlock().arg(3));
  }
}

} // namespace
