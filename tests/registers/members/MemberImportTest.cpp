#include "controls/IBCheckBox.h"
#include "controls/IBEdit.h"
#include "forms/AppContext.h"
#include "registers/members/fSImport.h"
#include "tests/app/AdminTestSupport.h"
#include "tests/dbase/DbfBytes.h"
#include "tests/dbase/DbfreadReader.h"
#include "tests/dbase/OfficeReader.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

// A field of a source layout: name, dBASE type and size.
struct TSourceField {
  const char* name;
  char type;
  int size;
};

const TSourceField kClezk[] = {{"MENO", 'C', 40},     {"ULICA", 'C', 30},   {"MESTO", 'C', 30},    {"PSC", 'C', 8},
                               {"DAT_NAR", 'D', 8},   {"CLCIS", 'C', 10},   {"CLEN_OD_R", 'N', 4}, {"BRIGPOV", 'L', 1},
                               {"PROFESIA", 'C', 30}, {"TELEFON", 'C', 30}, {"POZNAMKA", 'C', 60}, {"STRYL", 'C', 30},
                               {"OBVOD", 'N', 2}};
const TSourceField kClen[] = {{"TITUL", 'C', 10}, {"MENO", 'C', 20}, {"PRIEZ", 'C', 30},  {"ULICA", 'C', 30},
                              {"MESTO", 'C', 30}, {"PSC", 'C', 8},   {"RODCIS", 'C', 11}, {"CISLEG", 'C', 10},
                              {"VSTUP", 'N', 4},  {"SKOL", 'C', 1},  {"SDAT", 'D', 8},    {"OSLOB", 'C', 1},
                              {"ZAR", 'C', 30},   {"ZAM", 'C', 30},  {"CT1", 'C', 15},    {"CT2", 'N', 4},
                              {"CT3", 'C', 15},   {"POZ", 'C', 60},  {"COP", 'C', 10}};

// The members' columns compared, in this order.
const char* const kColumns = "TITUL, MENO, PRIEZVISKO, ULICA, MESTO, PSC, DATUM_NARODENIA, CISLO_LEGITIMACIE, "
                             "VSTUP_JUX, VSTUP_ZO, SKOLENIE_USKUTOCNENE, SKOLENIE_DATUM, BRIGADA_VYZADOVAT, "
                             "PRACOVNE_ZARADENIE, POVOLANIE, TELEFON, POZNAMKA, CLEN_OBO";

// One source record (field values as the file shows them: dates YYYYMMDD, flags T/F)
// and the member row it must give (the columns above joined by "|", Null as "-").
struct TImportCase {
  const char* what;
  std::map<std::string, std::string> record;
  const char* member;

  QString Value(const char* field) const {
    const auto it = record.find(field);
    return it == record.end() ? QString() : QString::fromStdString(it->second);
  }
};

QList<TImportCase> ClezkCases() {
  return {
      {"diacritics, three words, joined text",
       {{"MENO", "Šťastný Ľubomír Ing."},
        {"ULICA", "Hlavná 12"},
        {"MESTO", "Žilina"},
        {"PSC", "010 01"},
        {"DAT_NAR", "19550212"},
        {"CLCIS", " 123 "},
        {"CLEN_OD_R", "1980"},
        {"BRIGPOV", "T"},
        {"PROFESIA", "Učiteľ"},
        {"TELEFON", "041 555 1234"},
        {"POZNAMKA", "Výborný rybár"},
        {"STRYL", "Kapor"},
        {"OBVOD", "3"}},
       "Ing.|Ľubomír|Šťastný|Hlavná 12|Žilina|01001|1955-02-12|123|1980|1980|0|-|1|-|Učiteľ|041 555 1234|"
       "Výborný rybár\r\nKapor|3"},
      {"one-word name, PSC with blanks, empty date",
       {{"MENO", "Novák"}, {"PSC", " 123 45"}, {"CLEN_OD_R", "2001"}, {"BRIGPOV", "F"}, {"POZNAMKA", "Bez stráže"}},
       "||Novák|||12345|-||2001|2001|0|-|0|-|||Bez stráže|0"},
      {"impossible date",
       {{"MENO", "Ďurčo Peter"}, {"DAT_NAR", "20230231"}, {"BRIGPOV", "T"}, {"STRYL", "Pstruh"}},
       "|Peter|Ďurčo||||-||0|0|0|-|1|-|||\r\nPstruh|0"},
  };
}

QList<TImportCase> ClenCases() {
  return {
      {"woman born 1955, nine digits, phone and note",
       {{"TITUL", "Mgr."},
        {"MENO", "Mária"},
        {"PRIEZ", "Kováčová"},
        {"ULICA", "Nová 1"},
        {"MESTO", "Trnava"},
        {"PSC", " 917 01"},
        {"RODCIS", "555212/123"},
        {"CISLEG", " L-77 "},
        {"VSTUP", "1975"},
        {"SKOL", "A"},
        {"SDAT", "20100501"},
        {"OSLOB", "x"},
        {"ZAR", "Pokladníčka"},
        {"ZAM", "Lekárka"},
        {"CT1", "0905 123"},
        {"CT2", "0"},
        {"CT3", "0907"},
        {"POZ", "Stará členka"},
        {"COP", "AB123456"}},
       "Mgr.|Mária|Kováčová|Nová 1|Trnava|91701|1955-02-12|L-77|1975|1975|1|2010-05-01|0|Pokladníčka|Lekárka|"
       "0905 123/|Stará členka\r\nČíslo OP: AB123456\r\ntelefón: 0907|0"},
      {"born 1999, ten digits, extension alone, note from the card only",
       {{"MENO", "Ján"}, {"PRIEZ", "Hrušovský"}, {"RODCIS", "990315/1234"}, {"CT2", "5"}, {"COP", "XY9"}},
       "|Ján|Hrušovský||||1999-03-15||0|0|0|-|1|||5|\r\nČíslo OP: XY9|0"},
      {"woman born 2005",
       {{"MENO", "Eva"}, {"PRIEZ", "Malá"}, {"RODCIS", "056212/1234"}, {"CT1", "041"}, {"CT2", "22"}},
       "|Eva|Malá||||2005-12-12||0|0|0|-|1|||041/22||0"},
      {"born 2012 without the suffix, spare month",
       {{"MENO", "Adam"}, {"PRIEZ", "Ďuriš"}, {"RODCIS", "127704"}},
       "|Adam|Ďuriš||||2012-07-04||0|0|0|-|1|||||0"},
      {"impossible birth number",
       {{"MENO", "Ivan"}, {"PRIEZ", "Žiak"}, {"RODCIS", "551332/123"}},
       "|Ivan|Žiak||||-||0|0|0|-|1|||||0"},
      {"no birth number", {{"MENO", "Oto"}, {"PRIEZ", "Ťažký"}}, "|Oto|Ťažký||||-||0|0|0|-|1|||||0"},
  };
}

// The Slovak letters of the cases in code page 852, written out so that the
// fixtures do not depend on the program's own tables.
QByteArray Dos852(const QString& text) {
  static const QHash<QChar, char> letters = {
      {u'Š', '\xE6'}, {u'š', '\xE7'}, {u'Ť', '\x9B'}, {u'ť', '\x9C'}, {u'Ľ', '\x95'}, {u'ľ', '\x96'},
      {u'Ž', '\xA6'}, {u'ž', '\xA7'}, {u'Č', '\xAC'}, {u'č', '\x9F'}, {u'á', '\xA0'}, {u'é', '\x82'},
      {u'í', '\xA1'}, {u'ó', '\xA2'}, {u'ú', '\xA3'}, {u'ý', '\xEC'}, {u'ô', '\x93'}, {u'ä', '\x84'},
      {u'ň', '\xE5'}, {u'ď', '\xD4'}, {u'Ď', '\xD2'}, {u'ŕ', '\xEA'}, {u'ĺ', '\x92'}, {u'─', '\xC4'}};
  QByteArray bytes;
  for (QChar c : text) {
    if (c.unicode() < 0x80)
      bytes += char(c.unicode());
    else if (letters.contains(c))
      bytes += letters.value(c);
    else
      ADD_FAILURE() << "no 852 byte for " << QString(c).toStdString();
  }
  return bytes;
}

// The same letters in code page 1250, as a Windows program writes them.
QByteArray Win1250(const QString& text) {
  static const QHash<QChar, char> letters = {
      {u'Š', '\x8A'}, {u'š', '\x9A'}, {u'Ť', '\x8D'}, {u'ť', '\x9D'}, {u'Ľ', '\xBC'}, {u'ľ', '\xBE'},
      {u'Ž', '\x8E'}, {u'ž', '\x9E'}, {u'Č', '\xC8'}, {u'č', '\xE8'}, {u'á', '\xE1'}, {u'é', '\xE9'},
      {u'í', '\xED'}, {u'ó', '\xF3'}, {u'ú', '\xFA'}, {u'ý', '\xFD'}, {u'ô', '\xF4'}, {u'ä', '\xE4'},
      {u'ň', '\xF2'}, {u'ď', '\xEF'}, {u'Ď', '\xCF'}, {u'ŕ', '\xE0'}, {u'ĺ', '\xE5'}};
  QByteArray bytes;
  for (QChar c : text) {
    if (c.unicode() < 0x80)
      bytes += char(c.unicode());
    else if (letters.contains(c))
      bytes += letters.value(c);
    else
      ADD_FAILURE() << "no 1250 byte for " << QString(c).toStdString();
  }
  return bytes;
}

// How a source file holds its text: the DOS programs' 852 naming no language
// driver, or a Windows program's 1250 naming its driver (0xC8).
struct TEncoding {
  QByteArray (*encode)(const QString&);
  quint8 language;
};
constexpr TEncoding kDos852{Dos852, 0x00};
constexpr TEncoding kWindows1250{Win1250, 0xC8};

// A source file written from the published layout, byte by byte. The values
// of memo fields (type M) go to the memo file `memoPath` in the dBASE III
// layout, each from the block its field names.
void WriteDbf(const QString& path, std::span<const TSourceField> layout, const QList<TImportCase>& cases,
              const QString& memoPath = QString(), TEncoding encoding = kDos852) {
  DbfBytes::Table table;
  table.language = encoding.language;
  for (const TSourceField& f : layout) {
    table.fields << DbfBytes::Field{QByteArray(f.name), f.type, f.size};
    if (f.type == 'M') table.version = 0x83;
  }
  QList<QByteArray> memos;
  int nextBlock = 1;
  for (const TImportCase& c : cases) {
    QList<QByteArray> values;
    for (const TSourceField& f : layout) {
      QByteArray value = encoding.encode(c.Value(f.name));
      if (f.type == 'M' && !value.isEmpty()) {
        const int block = nextBlock;
        nextBlock += int((value.size() + 2 + 511) / 512);
        memos << value;
        value = QByteArray::number(block);
      }
      values << (f.type == 'N' || f.type == 'M' ? DbfBytes::RightText(value, f.size) : value);
    }
    table.records << DbfBytes::Record(table, values);
  }
  ASSERT_TRUE(DbfBytes::WriteFile(path, DbfBytes::Build(table)));
  if (!memos.isEmpty()) {
    ASSERT_TRUE(DbfBytes::WriteFile(memoPath, DbfBytes::DbaseIIIMemo(memos)));
  }
}

// The layout as a DOS program keeps it: the note in a memo field.
std::vector<TSourceField> WithNoteAsMemo(std::span<const TSourceField> layout) {
  std::vector<TSourceField> fields(layout.begin(), layout.end());
  for (TSourceField& f : fields)
    if (QByteArray(f.name) == "POZNAMKA" || QByteArray(f.name) == "POZ") f = {f.name, 'M', 10};
  return fields;
}

// The same records typed into a sheet and saved by LibreOffice as dBASE in
// code page 852; the first line gives each column's field description.
QString WriteDbfWithOffice(const QString& path, std::span<const TSourceField> layout, const QList<TImportCase>& cases) {
  QStringList header;
  for (const TSourceField& f : layout)
    header << (f.type == 'C'   ? QStringLiteral("%1,C,%2").arg(QLatin1String(f.name)).arg(f.size)
               : f.type == 'N' ? QStringLiteral("%1,N,%2,0").arg(QLatin1String(f.name)).arg(f.size)
                               : QStringLiteral("%1,%2").arg(QLatin1String(f.name)).arg(QLatin1Char(f.type)));
  QStringList lines{header.join(QLatin1Char(';'))};
  for (const TImportCase& c : cases) {
    QStringList cells;
    for (const TSourceField& f : layout) {
      const QString value = c.Value(f.name);
      const QDate date = QDate::fromString(value, QStringLiteral("yyyyMMdd"));
      cells << (f.type == 'C' ? QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                                    QLatin1Char('"')
                : f.type == 'D' ? (date.isValid() ? date.toString(Qt::ISODate) : QString())
                : f.type == 'L' ? (value == QLatin1String("T") ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                                : value);
    }
    lines << cells.join(QLatin1Char(';'));
  }
  const QFileInfo target(path);
  const QString csv = target.path() + QLatin1Char('/') + target.completeBaseName() + QStringLiteral(".csv");
  QFile file(csv);
  if (!file.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write %1").arg(csv);
  file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
  file.close();
  return WriteDbfInLibreOffice(csv, path, kOfficeCharsetDos852);
}

class MemberImportTest : public AdminTest {
protected:
  void SetUp() override {
    AdminTest::SetUp();
    ProgramSettings.Rok = 2024;
  }
  void TearDown() override {
    TfrmSImport::AskFileName = {};
    AdminTest::TearDown();
  }

  // Runs the import of the file as the user would with OK; returns the
  // dialog's modal result. `progress` gets the lines of the progress list,
  // `added` the count and the record the dialog shows at the end.
  int Import(const QString& path, int layout, bool emptying, QStringList* progress = nullptr,
             QStringList* added = nullptr) {
    TfrmSImport form(nullptr, db.get());
    form.SetSoftwareIndex(layout);
    form.eDBFile->setText(path);
    form.eVymazatClenov->SetCheckedValue(emptying ? 1 : 0);
    form.btnZapisClick();
    EXPECT_TRUE(form.isEnabled());
    if (progress)
      for (int i = 0; i < form.lbProgress->count(); ++i)
        *progress << form.lbProgress->item(i)->text();
    if (added)
      *added = {form.pbProgress->isTextVisible() ? form.pbProgress->text() : QString(), form.lblProgress->text()};
    return form.ModalResult();
  }

  // The members in key order, their compared columns joined by "|".
  QStringList Members(const QString& where = QStringLiteral("1=1")) {
    QStringList members;
    for (const QVariantList& row :
         Rows(QStringLiteral("select %1 from c_clenov where %2 order by jedin").arg(QLatin1String(kColumns), where))) {
      QStringList values;
      for (const QVariant& v : row)
        values << (v.isNull()                       ? QStringLiteral("-")
                   : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                    : v.toString());
      members << values.join(QLatin1Char('|'));
    }
    return members;
  }

  qint64 Generator() { return Scalar(QStringLiteral("select gen_id(c_clenov_id, 0) from rdb$database")).toLongLong(); }

  // The second program's members as its DOS version keeps them (the note in
  // the memo file), the table's and the memo file's bytes then changed by
  // `change` (a memo left empty: no memo file); returns the table's path.
  QString WriteClen(const QString& name, const std::function<void(QByteArray& table, QByteArray& memo)>& change) {
    const QString path = folder_.filePath(name);
    const QString memoPath =
        QFileInfo(path).path() + QLatin1Char('/') + QFileInfo(path).completeBaseName() + QStringLiteral(".dbt");
    WriteDbf(path, WithNoteAsMemo(kClen), ClenCases(), memoPath);
    QByteArray table = DbfBytes::ReadFile(path), memo = DbfBytes::ReadFile(memoPath);
    change(table, memo);
    EXPECT_TRUE(DbfBytes::WriteFile(path, table));
    if (memo.isEmpty())
      EXPECT_TRUE(QFile::remove(memoPath));
    else
      EXPECT_TRUE(DbfBytes::WriteFile(memoPath, memo));
    return path;
  }
  static int ClenRecordSize() {
    const std::vector<TSourceField> fields = WithNoteAsMemo(kClen);
    int size = 1;
    for (const TSourceField& f : fields)
      size += f.size;
    return size;
  }

  void AddMember(int key, const QString& surname) {
    Exec(QStringLiteral("insert into c_clenov (jedin, priezvisko) values (:J, :P)"),
         {{QStringLiteral("J"), key}, {QStringLiteral("P"), surname}});
  }

  QTemporaryDir folder_;
};

// Written from the layout, saved by LibreOffice, written as a DOS program
// keeps it (the names in capitals and the note in the memo file), or saved
// by a Windows program in code page 1250, naming its language driver.
enum class TSourceKind { Writer, LibreOffice, Dos, Windows1250 };

// The member columns a source field gives as it is (the text fields copied
// whole), and their places among the compared columns.
struct TCopiedField {
  const char* source;
  int column; // in kColumns: 0 TITUL, 1 MENO, 2 PRIEZVISKO, ...
};
const TCopiedField kClezkCopied[] = {{"ULICA", 3}, {"MESTO", 4}, {"PROFESIA", 14}, {"TELEFON", 15}};
const TCopiedField kClenCopied[] = {{"TITUL", 0}, {"MENO", 1}, {"PRIEZ", 2}, {"ULICA", 3},
                                    {"MESTO", 4}, {"ZAR", 13}, {"ZAM", 14}};

// The texts of the members as an independent reader (dbfread) reads the
// source file, put where the import puts them: the copied fields, the
// name's words of the first program's MENO, and the note's first line.
QStringList MembersAsDbfreadReads(const QJsonArray& rows, int layout, bool capitals) {
  QStringList members;
  for (const QJsonValue& value : rows) {
    const QJsonObject row = value.toObject();
    const auto text = [&](const char* field) { return row.value(QLatin1String(field)).toString(); };
    QStringList columns(18);
    for (const TCopiedField& f : layout == 0 ? std::span<const TCopiedField>(kClezkCopied) : kClenCopied)
      columns[f.column] = text(f.source);
    if (layout == 0) {
      const QStringList words = text("MENO").split(QLatin1Char(' '), Qt::SkipEmptyParts);
      columns[2] = words.value(0); // surname, name, title (the rest)
      columns[1] = words.value(1);
      columns[0] = words.mid(2).join(QLatin1Char(' '));
    }
    if (capitals) columns[2] = columns[2].toUpper();
    columns[16] = text(layout == 0 ? "POZNAMKA" : "POZ");
    members << columns.join(QLatin1Char('|'));
  }
  return members;
}

// The same columns of the imported members, the note's first line only.
QStringList CopiedColumns(const QStringList& members, int layout) {
  QStringList copied;
  for (const QString& member : members) {
    const QStringList columns = member.split(QLatin1Char('|'));
    QStringList kept(18);
    for (const TCopiedField& f : layout == 0 ? std::span<const TCopiedField>(kClezkCopied) : kClenCopied)
      kept[f.column] = columns[f.column];
    for (int name : {0, 1, 2})
      kept[name] = columns[name];
    kept[16] = columns[16].section(QStringLiteral("\r\n"), 0, 0);
    for (QString& column : kept)
      if (column == QLatin1String("-")) column.clear();
    copied << kept.join(QLatin1Char('|'));
  }
  return copied;
}

class MemberImportLayoutTest : public MemberImportTest,
                               public ::testing::WithParamInterface<std::tuple<TSourceKind, int>> {};

TEST_P(MemberImportLayoutTest, EveryRecordBecomesTheExpectedMember) {
  const auto [kind, layout] = GetParam();
  const QList<TImportCase> cases = layout == 0 ? ClezkCases() : ClenCases();
  const std::span<const TSourceField> fields = layout == 0 ? std::span<const TSourceField>(kClezk) : kClen;
  const QString name = layout == 0 ? QStringLiteral("Clezk425") : QStringLiteral("Clen");
  const QString path = folder_.filePath(kind == TSourceKind::Dos ? name.toUpper() + QStringLiteral(".DBF")
                                                                 : name + QStringLiteral(".dbf"));
  if (kind == TSourceKind::Writer) {
    WriteDbf(path, fields, cases);
  } else if (kind == TSourceKind::Windows1250) {
    WriteDbf(path, WithNoteAsMemo(fields), cases, folder_.filePath(name + QStringLiteral(".dbt")), kWindows1250);
  } else if (kind == TSourceKind::Dos) {
    WriteDbf(path, WithNoteAsMemo(fields), cases, folder_.filePath(name.toUpper() + QStringLiteral(".DBT")));
  } else if (const QString skip = WriteDbfWithOffice(path, fields, cases); !skip.isEmpty()) {
    GTEST_SKIP() << skip.toStdString();
  }
  ASSERT_TRUE(QFile::exists(path));
  // Surnames in capitals for the files LibreOffice saved, as typed for the others.
  ProgramSettings.PRIEZVISKA_VELKYMI = kind == TSourceKind::LibreOffice;
  AddMember(1, QStringLiteral("Prvý"));
  Exec(QStringLiteral("set generator c_clenov_id to 1"));

  QStringList progress, added;
  EXPECT_EQ(Import(path, layout, false, &progress, &added), mrOk);
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("OK. Importovanie úspešne dokončené.")});
  EXPECT_EQ(progress, QStringList()) << "nothing to tell of a single record";
  ASSERT_EQ(added.size(), 2);
  EXPECT_EQ(added[0], QStringLiteral("%1 z %1").arg(cases.size()));
  EXPECT_TRUE(added[1].startsWith(QStringLiteral("Pridávam záznam č. %1 --- ").arg(cases.size())))
      << added[1].toStdString();

  QStringList expected;
  for (const TImportCase& c : cases) {
    QStringList columns = QString::fromUtf8(c.member).split(QLatin1Char('|'));
    if (ProgramSettings.PRIEZVISKA_VELKYMI) columns[2] = columns[2].toUpper();
    expected << columns.join(QLatin1Char('|'));
  }
  EXPECT_EQ(Members(QStringLiteral("jedin > 1")), expected);
  EXPECT_EQ(Scalar(QStringLiteral("select list(jedin) from c_clenov")).toString(),
            layout == 0 ? QStringLiteral("1,2,3,4") : QStringLiteral("1,2,3,4,5,6,7"));

  // Every text as dbfread reads the file: in the code page its header names,
  // 852 where it names none.
  const bool namesDriver = DbfBytes::ReadFile(path).at(29) != 0;
  const TDbfreadRows read = ReadWithDbfread(path, namesDriver ? QString() : QStringLiteral("cp852"));
  if (!read.skip.isEmpty()) GTEST_SKIP() << read.skip.toStdString();
  ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
  EXPECT_EQ(CopiedColumns(Members(QStringLiteral("jedin > 1")), layout),
            MembersAsDbfreadReads(read.rows, layout, ProgramSettings.PRIEZVISKA_VELKYMI));
}

INSTANTIATE_TEST_SUITE_P(Sources, MemberImportLayoutTest,
                         ::testing::Combine(::testing::Values(TSourceKind::Writer, TSourceKind::LibreOffice,
                                                              TSourceKind::Dos, TSourceKind::Windows1250),
                                            ::testing::Values(0, 1)),
                         [](const auto& info) {
                           const TSourceKind kind = std::get<0>(info.param);
                           return std::string(kind == TSourceKind::Writer        ? "Writer"
                                              : kind == TSourceKind::LibreOffice ? "LibreOffice"
                                              : kind == TSourceKind::Dos         ? "Dos"
                                                                                 : "Windows1250") +
                                  (std::get<1>(info.param) == 0 ? "Clezk" : "Clen");
                         });

// A failure in record 7 of an import that empties the register leaves the
// register as it was, and the key generator never below a key: the next
// member gets a key no row has. A value of the file that is no value is
// found before the register is touched, so the generator too is as it was.
TEST_F(MemberImportTest, FailureInTheMiddleLeavesTheRegisterAsItWasAndTheNextKeyFree) {
  struct TFailure {
    const char* what;
    TImportCase record7;
    int modalResult;
    const char* message;
    bool generatorUntouched;
  };
  // The database refuses one surname.
  Exec(QStringLiteral("create exception e_test_import 'Odmietnutý'"));
  Exec(QStringLiteral("create trigger c_clenov_test for c_clenov before insert as begin "
                      "if (new.priezvisko = 'Odmietnutý') then exception e_test_import; end"));
  const TFailure failures[] = {
      {"database error", {"", {{"MENO", "Odmietnutý Ján"}}, ""}, mrOk, "", false},
      // A year of joining that is no number: the file's fault.
      {"file error",
       {"", {{"MENO", "Kováč Ján"}, {"CLEN_OD_R", "19x5"}}, ""},
       mrNone,
       "Záznam č. 7: Pole CLEN_OD_R",
       true},
  };
  for (const TFailure& failure : failures) {
    SCOPED_TRACE(failure.what);
    for (int key : {3, 5, 8})
      AddMember(key, QStringLiteral("Člen %1").arg(key));
    Exec(QStringLiteral("set generator c_clenov_id to 10"));
    const QStringList before = Members();
    QList<TImportCase> cases;
    for (int i = 1; i <= 10; ++i)
      cases << TImportCase{"", {{"MENO", "Nový Člen" + std::to_string(i)}}, ""};
    cases[6] = failure.record7;
    // The year of joining as text, so that record 7 can hold one that is no number.
    TSourceField layout[std::size(kClezk)];
    std::copy(std::begin(kClezk), std::end(kClezk), layout);
    layout[6].type = 'C';
    const QString path = folder_.filePath(QStringLiteral("Clezk425.dbf"));
    WriteDbf(path, layout, cases);
    dialogs = std::make_unique<TScriptedMessageDialogs>();

    EXPECT_EQ(Import(path, 0, true), failure.modalResult);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains(QString::fromUtf8(failure.message))) << Messages()[0].toStdString();
    EXPECT_FALSE(Messages()[0].contains(QStringLiteral("úspešne")));
    EXPECT_EQ(Members(), before);
    if (failure.generatorUntouched)
      EXPECT_EQ(Generator(), 10);
    else
      EXPECT_GE(Generator(), 10);
    // The next member gets a key no row has.
    Exec(QStringLiteral("insert into c_clenov (jedin, priezvisko) values (gen_id(c_clenov_id, 1), 'Ďalší')"));
    EXPECT_EQ(Scalar(QStringLiteral("select max(jedin) from c_clenov")).toLongLong(), Generator());
    Exec(QStringLiteral("delete from c_clenov"));
  }
}

// The layout with room for any value the cases give: a file of another
// version of the program may have wider fields than the published layout.
std::vector<TSourceField> Widened(std::span<const TSourceField> layout) {
  std::vector<TSourceField> fields(layout.begin(), layout.end());
  for (TSourceField& f : fields)
    if (f.type == 'C') f.size = std::max(f.size, 80);
  return fields;
}

// A value the register cannot hold whole (longer than its column, or a
// character the database cannot keep) refuses the whole file, naming the
// record, the member, the field and the value, before the register or its
// key generator is touched; a value exactly as long as its column is kept
// whole. The second record of a file of two is the case's.
TEST_F(MemberImportTest, AValueTheRegisterCannotHoldWholeRefusesTheFile) {
  struct TWholeCase {
    const char* what;
    int layout;
    std::map<std::string, std::string> record;
    const char* column; // where the value goes
    std::string value;  // as the register would keep it
    const char* field;  // as the message names it; null: imported whole
    int width;          // what the column holds
  };
  const TWholeCase cases[] = {
      {"street too long",
       0,
       {{"ULICA", "Nábrežie armádneho gen.L.S"}},
       "ULICA",
       "Nábrežie armádneho gen.L.S",
       "Ulica (pole ULICA)",
       25},
      {"street as long as its column",
       0,
       {{"ULICA", "Nábrežie armádneho gen.LS"}},
       "ULICA",
       "Nábrežie armádneho gen.LS",
       nullptr,
       25},
      {"town too long",
       0,
       {{"MESTO", "Kysucké Nové Mesto-Žarec 1"}},
       "MESTO",
       "Kysucké Nové Mesto-Žarec 1",
       "Mesto (pole MESTO)",
       25},
      {"town as long as its column",
       0,
       {{"MESTO", "Kysucké Nové Mesto -Žarec"}},
       "MESTO",
       "Kysucké Nové Mesto -Žarec",
       nullptr,
       25},
      {"postal code too long", 0, {{"PSC", "010 011"}}, "PSC", "010011", "PSČ (pole PSC bez medzier)", 5},
      {"card number too long",
       0,
       {{"CLCIS", " 1234567890123456 "}},
       "CISLO_LEGITIMACIE",
       "1234567890123456",
       "Číslo členskej legitimácie (pole CLCIS)",
       15},
      {"card number as long as its column",
       0,
       {{"CLCIS", " 123456789012345 "}},
       "CISLO_LEGITIMACIE",
       "123456789012345",
       nullptr,
       15},
      {"profession too long",
       0,
       {{"PROFESIA", "Technológ ťažkého strojárs"}},
       "POVOLANIE",
       "Technológ ťažkého strojárs",
       "Povolanie (pole PROFESIA)",
       25},
      {"phone too long",
       0,
       {{"TELEFON", "041 555 1234, 0905 123 456"}},
       "TELEFON",
       "041 555 1234, 0905 123 456",
       "Telefón (pole TELEFON)",
       25},
      {"surname as long as its column",
       0,
       {{"MENO", "Maximiliánsky-Ferdinandov Ján"}},
       "PRIEZVISKO",
       "Maximiliánsky-Ferdinandov",
       nullptr,
       25},
      {"surname too long",
       0,
       {{"MENO", "Maximiliánsky-Ferdinandovi Ján"}},
       "PRIEZVISKO",
       "Maximiliánsky-Ferdinandovi",
       "Priezvisko (pole MENO, prvé slovo)",
       25},
      {"first name too long",
       0,
       {{"MENO", "Novák Maximiliánsky-Ferdinandovi"}},
       "MENO",
       "Maximiliánsky-Ferdinandovi",
       "Meno (pole MENO, druhé slovo)",
       25},
      {"title too long",
       0,
       {{"MENO", "Novák Ján Ing. arch. DrSc."}},
       "TITUL",
       "Ing. arch. DrSc.",
       "Titul (pole MENO od tretieho slova)",
       15},
      {"title of three words as long as its column",
       0,
       {{"MENO", "Novák Ján Ing. arch. PhD."}},
       "TITUL",
       "Ing. arch. PhD.",
       nullptr,
       15},
      {"note with a line drawn",
       0,
       {{"POZNAMKA", "Kapor ─ 5 kg"}},
       "POZNAMKA",
       "─",
       "Poznámka (polia POZNAMKA a STRYL)",
       0},
      {"title too long", 1, {{"TITUL", "Ing. arch. DrSc."}}, "TITUL", "Ing. arch. DrSc.", "Titul (pole TITUL)", 15},
      {"title as long as its column", 1, {{"TITUL", "Ing. arch. PhD."}}, "TITUL", "Ing. arch. PhD.", nullptr, 15},
      {"first name too long",
       1,
       {{"MENO", "Maximiliánsky-Ferdinandovi"}},
       "MENO",
       "Maximiliánsky-Ferdinandovi",
       "Meno (pole MENO)",
       25},
      {"first name as long as its column",
       1,
       {{"MENO", "Maximiliánsky-Ferdinandov"}},
       "MENO",
       "Maximiliánsky-Ferdinandov",
       nullptr,
       25},
      {"surname too long",
       1,
       {{"PRIEZ", "Šťastná-Kováčiková-Hrušovs"}},
       "PRIEZVISKO",
       "Šťastná-Kováčiková-Hrušovs",
       "Priezvisko (pole PRIEZ)",
       25},
      {"street too long",
       1,
       {{"ULICA", "Nábrežie armádneho gen.L.S"}},
       "ULICA",
       "Nábrežie armádneho gen.L.S",
       "Ulica (pole ULICA)",
       25},
      {"card number too long",
       1,
       {{"CISLEG", "L-12345678901234"}},
       "CISLO_LEGITIMACIE",
       "L-12345678901234",
       "Číslo členskej legitimácie (pole CISLEG)",
       15},
      {"work placement too long",
       1,
       {{"ZAR", "Vedúci oddelenia údržby ťažkých strojov a zariadení"}},
       "PRACOVNE_ZARADENIE",
       "Vedúci oddelenia údržby ťažkých strojov a zariadení",
       "Pracovné zaradenie (pole ZAR)",
       50},
      {"work placement as long as its column",
       1,
       {{"ZAR", "Vedúci oddelenia údržby ťažkých strojov a zariaden"}},
       "PRACOVNE_ZARADENIE",
       "Vedúci oddelenia údržby ťažkých strojov a zariaden",
       nullptr,
       50},
      {"profession too long",
       1,
       {{"ZAM", "Technológ ťažkého strojárs"}},
       "POVOLANIE",
       "Technológ ťažkého strojárs",
       "Povolanie (pole ZAM)",
       25},
      {"phone and extension too long",
       1,
       {{"CT1", "041 555 1234 0905 123"}, {"CT2", "1234"}},
       "TELEFON",
       "041 555 1234 0905 123/1234",
       "Telefón (polia CT1 a CT2)",
       25},
      {"phone and extension as long as its column",
       1,
       {{"CT1", "041 555 1234 0905 12"}, {"CT2", "1234"}},
       "TELEFON",
       "041 555 1234 0905 12/1234",
       nullptr,
       25},
  };
  AddMember(1, QStringLiteral("Prvý"));
  const QStringList before = Members();
  const qint64 generator = Generator();
  for (const TWholeCase& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.layout == 0 ? " (Clezk)" : " (Clen)"));
    const QString value = QString::fromStdString(c.value);
    if (c.width > 0) ASSERT_EQ(value.size(), c.width + (c.field ? 1 : 0)) << "the case's value";
    using TRecord = std::map<std::string, std::string>;
    const bool clezk = c.layout == 0;
    const TImportCase first{"", clezk ? TRecord{{"MENO", "Nový Peter"}} : TRecord{{"MENO", "Peter"}, {"PRIEZ", "Nový"}},
                            ""};
    TImportCase second{"", c.record, ""};
    second.record.merge(clezk ? TRecord{{"MENO", "Novák Ján"}} : TRecord{{"MENO", "Ján"}, {"PRIEZ", "Novák"}});
    const QString path = folder_.filePath(clezk ? QStringLiteral("Clezk425.dbf") : QStringLiteral("Clen.dbf"));
    WriteDbf(path, Widened(clezk ? std::span<const TSourceField>(kClezk) : kClen), {first, second});
    dialogs = std::make_unique<TScriptedMessageDialogs>();
    QStringList progress;
    const int result = Import(path, c.layout, true, &progress);
    ASSERT_EQ(Messages().size(), 1);
    const QString said = Messages()[0];
    if (!c.field) {
      EXPECT_EQ(result, mrOk);
      EXPECT_EQ(said, QStringLiteral("OK. Importovanie úspešne dokončené."));
      EXPECT_EQ(
          Scalar(QStringLiteral("select %1 from c_clenov order by jedin desc rows 1").arg(QLatin1String(c.column)))
              .toString(),
          value);
      Exec(QStringLiteral("delete from c_clenov"));
      AddMember(1, QStringLiteral("Prvý"));
      Exec(QStringLiteral("set generator c_clenov_id to %1").arg(generator));
      continue;
    }
    EXPECT_EQ(result, mrNone) << "the dialog stays open";
    const QString name = clezk ? second.Value("MENO")
                               : QStringList{second.Value("TITUL"), second.Value("MENO"), second.Value("PRIEZ")}
                                     .join(QLatin1Char(' '))
                                     .trimmed();
    QStringList says{QStringLiteral("Záznam č. 2 (%1): %2").arg(name, QString::fromUtf8(c.field)),
                     QStringLiteral("nebude vykonaný"), QStringLiteral("číselník zostáva, aký bol")};
    if (c.width > 0)
      says << QStringLiteral("„%1“ má %2 znakov").arg(value).arg(value.size())
           << QStringLiteral("uchová najviac %1.").arg(c.width);
    else
      says << QStringLiteral("obsahuje znak „%1“").arg(value);
    for (const QString& word : says)
      EXPECT_TRUE(said.contains(word)) << word.toStdString() << " in " << said.toStdString();
    EXPECT_EQ(progress.size(), 1);
    EXPECT_TRUE(said.contains(progress.value(0))) << "the list names the same value";
    EXPECT_EQ(Members(), before);
    EXPECT_EQ(Generator(), generator);
  }
}

// A file with several such values names the first and their count, and the
// progress list names them all, so that the file can be mended in one go.
TEST_F(MemberImportTest, EveryValueTheRegisterCannotHoldIsListed) {
  QList<TImportCase> records;
  for (const char* street : {"Hlavná 1", "Nábrežie armádneho gen.L.S", "Nová 2", "Nábrežie armádneho gen.L.S 3"})
    records << TImportCase{"", {{"MENO", "Novák Ján"}, {"ULICA", street}}, ""};
  records[3].record["TELEFON"] = "041 555 1234, 0905 123 456";
  const QString path = folder_.filePath(QStringLiteral("Clezk425.dbf"));
  WriteDbf(path, Widened(kClezk), records);
  QStringList progress;
  EXPECT_EQ(Import(path, 0, false, &progress), mrNone);
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].contains(QStringLiteral("Záznam č. 2 (Novák Ján): Ulica"))) << Messages()[0].toStdString();
  EXPECT_TRUE(Messages()[0].contains(QStringLiteral("Počet takých hodnôt v súbore: 3"))) << Messages()[0].toStdString();
  ASSERT_EQ(progress.size(), 3);
  EXPECT_TRUE(progress[0].startsWith(QStringLiteral("Záznam č. 2 (Novák Ján): Ulica"))) << progress[0].toStdString();
  EXPECT_TRUE(progress[1].startsWith(QStringLiteral("Záznam č. 4 (Novák Ján): Ulica"))) << progress[1].toStdString();
  EXPECT_TRUE(progress[2].startsWith(QStringLiteral("Záznam č. 4 (Novák Ján): Telefón"))) << progress[2].toStdString();
  EXPECT_TRUE(Members().isEmpty());
}

// An import the database refuses (a trigger's own exception) is a Slovak
// message naming what clashed with the server's text, never the crash
// dialog; the register stays as it was.
TEST_F(MemberImportTest, ARefusalOfTheDatabaseIsNamedAndNothingChanges) {
  const struct {
    const char* what;
    QStringList setup, cleanup;
    QStringList says;
  } cases[] = {
      {"a trigger's own exception",
       {QStringLiteral("set generator c_clenov_id to 10"), QStringLiteral("create exception e_test_import 'Zákaz'"),
        QStringLiteral(
            "create trigger c_clenov_test for c_clenov before insert as begin exception e_test_import; end")},
       {QStringLiteral("drop trigger c_clenov_test"), QStringLiteral("drop exception e_test_import")},
       {QStringLiteral("výnimkou E_TEST_IMPORT"), QStringLiteral("Zákaz")}},
  };
  for (int key : {3, 5, 8})
    AddMember(key, QStringLiteral("Člen %1").arg(key));
  const QStringList before = Members();
  const QList<TImportCase> records = {{"", {{"MENO", "Nový Ján"}}, ""}, {"", {{"MENO", "Nová Eva"}}, ""}};
  const QString path = folder_.filePath(QStringLiteral("Clezk425.dbf"));
  WriteDbf(path, kClezk, records);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs = std::make_unique<TScriptedMessageDialogs>();
    for (const QString& sql : c.setup)
      Exec(sql);
    EXPECT_NO_THROW(Import(path, 0, false));
    ASSERT_EQ(Messages().size(), 1);
    for (const QString& said : c.says)
      EXPECT_TRUE(Messages()[0].contains(said)) << said.toStdString() << " in " << Messages()[0].toStdString();
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("Text chyby od servera:"))) << Messages()[0].toStdString();
    EXPECT_EQ(Members(), before);
    for (const QString& sql : c.cleanup)
      Exec(sql);
  }
}

// A generator left below the register's keys (by an import of an earlier
// version that was killed after it had set the generator to 0) is raised to
// the highest key by the next import, which then succeeds, with the
// emptying box or without it; a generator above the keys stays where it is.
TEST_F(MemberImportTest, TheNextImportRaisesAGeneratorLeftBelowTheKeys) {
  const QList<TImportCase> records = {{"", {{"MENO", "Nový Ján"}}, ""}, {"", {{"MENO", "Nová Eva"}}, ""}};
  const QString path = folder_.filePath(QStringLiteral("Clezk425.dbf"));
  WriteDbf(path, kClezk, records);
  const struct {
    bool emptying;
    int generator;
    QString keys; // after the import
  } cases[] = {
      {false, 7, QStringLiteral("3,42,43,44")},
      {true, 7, QStringLiteral("43,44")},
      {false, 50, QStringLiteral("3,42,51,52")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.generator);
    dialogs = std::make_unique<TScriptedMessageDialogs>();
    Exec(QStringLiteral("delete from c_clenov"));
    for (int key : {3, 42})
      AddMember(key, QStringLiteral("Člen %1").arg(key));
    Exec(QStringLiteral("set generator c_clenov_id to %1").arg(c.generator));
    EXPECT_EQ(Import(path, 0, c.emptying), mrOk);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("OK. Importovanie úspešne dokončené.")});
    EXPECT_EQ(Scalar(QStringLiteral("select list(jedin) from (select jedin from c_clenov order by jedin)")).toString(),
              c.keys);
  }
}

TEST_F(MemberImportTest, FilesThatCannotBeImportedAreNamedAndNothingChanges) {
  AddMember(1, QStringLiteral("Prvý"));
  const QString notATable = folder_.filePath(QStringLiteral("zoznam.dbf"));
  DbfBytes::WriteFile(notATable, QByteArray("Meno;Priezvisko\nJán;Novák\n"));
  const QString noSizes = folder_.filePath(QStringLiteral("prazdny.dbf"));
  QByteArray header(64, '\0');
  header[0] = 0x03;
  DbfBytes::WriteFile(noSizes, header);
  const QString withoutField = folder_.filePath(QStringLiteral("Clen.dbf"));
  WriteDbf(withoutField, std::span<const TSourceField>(kClen).first(10), {{"", {{"MENO", "Ján"}}, ""}});
  const QString missing = folder_.filePath(QStringLiteral("nie.dbf"));
  // The shapes of an incomplete copy: cut in its last record, without its
  // memo file, its memo file cut before the first note or inside its last
  // one (the note's end marks cut away with the rest).
  const QString cut = WriteClen(QStringLiteral("Clen-cut.dbf"),
                                [](QByteArray& bytes, QByteArray&) { bytes.chop(1 + ClenRecordSize() / 2); });
  const QString noMemo =
      WriteClen(QStringLiteral("Clen-nomemo.dbf"), [](QByteArray&, QByteArray& memo) { memo.clear(); });
  const QString memoCut =
      WriteClen(QStringLiteral("Clen-memocut.dbf"), [](QByteArray&, QByteArray& memo) { memo.truncate(512); });
  const QString noteCut =
      WriteClen(QStringLiteral("Clen-notecut.dbf"), [](QByteArray&, QByteArray& memo) { memo.truncate(512 + 6); });
  // A copy whose size the copier set before its bytes came: its last records
  // zeros (with and without a memo file), and a record no writer marks so.
  const auto zeroedFrom = [](int record, int recordSize) {
    return [record, recordSize](QByteArray& bytes, QByteArray&) {
      const int headerSize = quint8(bytes[8]) | quint8(bytes[9]) << 8;
      const int from = headerSize + (record - 1) * recordSize;
      bytes.replace(from, bytes.size() - from, QByteArray(bytes.size() - from, '\0'));
    };
  };
  const QString zeroed = WriteClen(QStringLiteral("Clen-zeroed.dbf"), zeroedFrom(5, ClenRecordSize()));
  const QString zeroedClezk = folder_.filePath(QStringLiteral("Clezk-zeroed.dbf"));
  WriteDbf(zeroedClezk, kClezk, ClezkCases());
  {
    int recordSize = 1;
    for (const TSourceField& f : kClezk)
      recordSize += f.size;
    QByteArray bytes = DbfBytes::ReadFile(zeroedClezk), none;
    zeroedFrom(3, recordSize)(bytes, none);
    ASSERT_TRUE(DbfBytes::WriteFile(zeroedClezk, bytes));
  }
  const QString unmarked = WriteClen(QStringLiteral("Clen-unmarked.dbf"), [](QByteArray& bytes, QByteArray&) {
    bytes[(quint8(bytes[8]) | quint8(bytes[9]) << 8) + 2 * ClenRecordSize()] = 'X';
  });
  // No member to import: none in the file, or all of them deleted.
  const QString none = folder_.filePath(QStringLiteral("Clen-none.dbf"));
  WriteDbf(none, kClen, {});
  const QString deleted = WriteClen(QStringLiteral("Clen-deleted.dbf"), [](QByteArray& bytes, QByteArray&) {
    const int headerSize = quint8(bytes[8]) | quint8(bytes[9]) << 8;
    for (int at = headerSize; at + ClenRecordSize() <= bytes.size(); at += ClenRecordSize())
      bytes[at] = '*';
  });
  // Language drivers whose text the program cannot read.
  const auto driver = [](quint8 id) { return [id](QByteArray& bytes, QByteArray&) { bytes[29] = char(id); }; };
  const QString japanese = WriteClen(QStringLiteral("Clen-932.dbf"), driver(0x7B));
  const QString unknown = WriteClen(QStringLiteral("Clen-f0.dbf"), driver(0xF0));
  const std::tuple<QString, int, QStringList> cases[] = {
      {notATable, 0, {QStringLiteral("zoznam.dbf"), QStringLiteral("tabuľku dBASE")}},
      {noSizes, 0, {QStringLiteral("prazdny.dbf"), QStringLiteral("neudáva dĺžku")}},
      {withoutField, 1, {QStringLiteral("Clen.dbf"), QStringLiteral("pole SDAT")}},
      {missing, 0, {QStringLiteral("Importovaný súbor sa v zadanej ceste nenachádza.")}},
      {cut,
       1,
       {QStringLiteral("„%1“ je neúplný").arg(cut), QStringLiteral("udáva 6 záznamov, celých ich však obsahuje len 5"),
        QStringLiteral("neskopíroval celý")}},
      {zeroed,
       1,
       {QStringLiteral("„%1“ je neúplný: záznam č. 5 nemá značku").arg(zeroed), QStringLiteral("neskopíroval celý")}},
      {zeroedClezk,
       0,
       {QStringLiteral("„%1“ je neúplný: záznam č. 3 nemá značku").arg(zeroedClezk),
        QStringLiteral("neskopíroval celý")}},
      {unmarked, 1, {QStringLiteral("„%1“ je neúplný: záznam č. 3 nemá značku").arg(unmarked)}},
      {noMemo, 1, {QStringLiteral("chýba jeho súbor poznámok"), QStringLiteral("neskopíroval celý")}},
      {memoCut, 1, {QStringLiteral("poznámka záznamu č. 1 siaha za jeho koniec"), QStringLiteral("neskopíroval celý")}},
      {noteCut, 1, {QStringLiteral("poznámka záznamu č. 1 siaha za jeho koniec"), QStringLiteral("neskopíroval celý")}},
      {none, 1, {none + QStringLiteral(" neobsahuje žiadneho člena"), QStringLiteral("číselník zostáva")}},
      {deleted, 1, {deleted + QStringLiteral(" neobsahuje žiadneho člena")}},
      {japanese, 1, {QStringLiteral("jazykový ovládač 0x7B (kódová stránka 932)")}},
      {unknown, 1, {QStringLiteral("jazykový ovládač 0xF0, ktorý program nepozná")}},
  };
  const qint64 generator = Generator();
  for (const auto& [path, layout, words] : cases) {
    SCOPED_TRACE(path.toStdString());
    dialogs = std::make_unique<TScriptedMessageDialogs>();
    EXPECT_EQ(Import(path, layout, true), mrNone) << "the dialog stays open";
    ASSERT_EQ(Messages().size(), 1);
    for (const QString& word : words)
      EXPECT_TRUE(Messages()[0].contains(word)) << Messages()[0].toStdString();
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("nebude vykonaný"))) << Messages()[0].toStdString();
    EXPECT_EQ(Members(), QStringList{QStringLiteral("-|-|Prvý|-|-|-|-|-|-|-|0|-|0|-|-|-|-|0")});
    EXPECT_EQ(Generator(), generator);
  }
  // Without the emptying box a copy that is not whole is refused alike.
  for (const QString& path : {zeroed, zeroedClezk}) {
    SCOPED_TRACE(path.toStdString());
    dialogs = std::make_unique<TScriptedMessageDialogs>();
    EXPECT_EQ(Import(path, path == zeroed ? 1 : 0, false), mrNone);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("nemá značku"))) << Messages()[0].toStdString();
    EXPECT_EQ(Members(), QStringList{QStringLiteral("-|-|Prvý|-|-|-|-|-|-|-|0|-|0|-|-|-|-|0")});
    EXPECT_EQ(Generator(), generator);
  }
  // Without the emptying box a file of no members changes nothing either,
  // and says so as any import does.
  dialogs = std::make_unique<TScriptedMessageDialogs>();
  EXPECT_EQ(Import(none, 1, false), mrOk);
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("OK. Importovanie úspešne dokončené.")});
  EXPECT_EQ(Members(), QStringList{QStringLiteral("-|-|Prvý|-|-|-|-|-|-|-|0|-|0|-|-|-|-|0")});
}

// A dBASE IV member file names its production index in its header; the
// import reads records in record order and needs no index: one it cannot
// use (empty, cut, random bytes, missing) is passed over alike, every
// member imported as dbfread reads the file, and neither file changes.
TEST_F(MemberImportTest, AnIndexTheImportCannotUseIsPassedOver) {
  const QString path = folder_.filePath(QStringLiteral("CLEN.DBF")),
                index = folder_.filePath(QStringLiteral("CLEN.MDX"));
  WriteDbf(path, kClen, ClenCases(), QString(), {Dos852, 0x64});
  QByteArray table = DbfBytes::ReadFile(path);
  table[28] = 1; // the production index flag
  ASSERT_TRUE(DbfBytes::WriteFile(path, table));
  QByteArray random(8192, '\0');
  QRandomGenerator generator(170);
  for (char& byte : random)
    byte = char(generator.bounded(256));
  const struct {
    const char* what;
    std::optional<QByteArray> index; // none: no index file
  } cases[] = {
      {"empty", QByteArray()},
      {"cut inside its header", QByteArray("\x02\x7c\x0c\x11", 4) + "CLEN" + QByteArray(92, '\0')},
      {"random bytes", random},
      {"missing", std::nullopt},
  };
  const TDbfreadRows read = ReadWithDbfread(path, QString());
  if (!read.skip.isEmpty()) GTEST_SKIP() << read.skip.toStdString();
  ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(index);
    if (c.index) ASSERT_TRUE(DbfBytes::WriteFile(index, *c.index));
    Exec(QStringLiteral("delete from c_clenov"));
    dialogs = std::make_unique<TScriptedMessageDialogs>();
    EXPECT_EQ(Import(path, 1, false), mrOk);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("OK. Importovanie úspešne dokončené.")});
    EXPECT_EQ(CopiedColumns(Members(), 1), MembersAsDbfreadReads(read.rows, 1, false));
    EXPECT_EQ(Members().size(), ClenCases().size());
    EXPECT_EQ(DbfBytes::ReadFile(path), table);
    EXPECT_EQ(QFile::exists(index), bool(c.index));
    if (c.index) EXPECT_EQ(DbfBytes::ReadFile(index), *c.index);
  }
}

// Esc and the window manager's close while the import inserts, the emptying
// box ticked: the dialog, the one window shown while it is open (the main
// window hides), stays with its progress, and the import is done whole, as
// its message says.
TEST_F(MemberImportTest, EscWhileImportingLeavesTheDialogShownAndTheImportWhole) {
  constexpr int kMembers = 400;
  QList<TImportCase> cases;
  for (int i = 1; i <= kMembers; ++i)
    cases << TImportCase{"", {{"MENO", "Clen" + std::to_string(i) + " Jan"}, {"CLEN_OD_R", "2001"}}, ""};
  const QString path = folder_.filePath(QStringLiteral("Clezk425.dbf"));
  WriteDbf(path, kClezk, cases);
  AddMember(1, QStringLiteral("Prvý"));
  dialogs = std::make_unique<TScriptedMessageDialogs>();
  TfrmSImport form(nullptr, db.get());
  form.eDBFile->setText(path);
  form.eVymazatClenov->SetCheckedValue(1);
  bool asked = false, hidden = false;
  QObject::connect(form.pbProgress, &QProgressBar::valueChanged, &form, [&](int added) {
    hidden = hidden || !form.isVisible();
    if (asked || added < kMembers / 4) return;
    asked = true;
    QTest::keyClick(&form, Qt::Key_Escape);
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    qApp->notify(&form, &close); // as the window system delivers it: sendEvent takes the mark away
  });
  QTimer::singleShot(0, &form, [&] { form.btnZapisClick(); });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(hidden) << "the dialog was hidden while the import went on";
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("OK. Importovanie úspešne dokončené.")});
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from c_clenov")).toInt(), kMembers);
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from c_clenov where priezvisko = 'Prvý'")).toInt(), 0);
}

// The import shows how many members it has added as it goes, rising to the
// file's whole count also when that is not a multiple of the steps it shows
// them in, and lists no line a member: the list holds what is told of single
// records only.
TEST_F(MemberImportTest, TheAddedMembersAreCountedToTheLastAndNotListed) {
  for (const int members : {1, 20, 41}) {
    SCOPED_TRACE(members);
    QList<TImportCase> cases;
    for (int i = 1; i <= members; ++i)
      cases << TImportCase{"", {{"MENO", "Clen" + std::to_string(i) + " Jan"}}, ""};
    const QString path = folder_.filePath(QStringLiteral("Clezk425.dbf"));
    WriteDbf(path, kClezk, cases);
    dialogs = std::make_unique<TScriptedMessageDialogs>();
    TfrmSImport form(nullptr, db.get());
    form.eDBFile->setText(path);
    form.eVymazatClenov->SetCheckedValue(1);
    QList<int> shown;
    QObject::connect(form.pbProgress, &QProgressBar::valueChanged, &form, [&](int added) { shown << added; });
    form.btnZapisClick();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("OK. Importovanie úspešne dokončené.")});
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from c_clenov")).toInt(), members);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()) && shown.first() > 0) << shown.size();
    EXPECT_EQ(shown.last(), members);
    EXPECT_EQ(form.pbProgress->text(), QStringLiteral("%1 z %1").arg(members));
    EXPECT_EQ(form.lblProgress->text(), QStringLiteral("Pridávam záznam č. %1 --- Clen%1 Jan").arg(members));
    EXPECT_EQ(form.lbProgress->count(), 0);
  }
}

// F12 with the caret in "Databázový súbor:", as the user runs the import
// after typing its path: the dialog disabling itself while it imports is not
// the user leaving the field, so only the import's own answer is said, and a
// refused import gives the field its focus back.
TEST_F(MemberImportTest, F12InTheFileFieldSaysOnlyWhatTheImportSays) {
  const QString whole = folder_.filePath(QStringLiteral("Clezk425.dbf"));
  WriteDbf(whole, kClezk, ClezkCases());
  const QString cut = WriteClen(QStringLiteral("Clen.dbf"), [](QByteArray& bytes, QByteArray&) { bytes.chop(9); });
  const struct {
    QString path;
    int layout;
    const char* said;
    bool staysOpen;
  } cases[] = {
      {whole, 0, "OK. Importovanie úspešne dokončené.", false},
      {cut, 1, "neskopíroval celý", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    dialogs = std::make_unique<TScriptedMessageDialogs>();
    TfrmSImport form(nullptr, db.get());
    form.SetSoftwareIndex(c.layout);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.eDBFile->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form.eDBFile, c.path);
    QTest::keyClick(form.eDBFile, Qt::Key_F12);
    ASSERT_EQ(Messages().size(), 1) << Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Messages()[0].contains(QString::fromUtf8(c.said))) << Messages()[0].toStdString();
    EXPECT_EQ(form.ModalResult(), c.staysOpen ? mrNone : mrOk);
    if (c.staysOpen) {
      EXPECT_TRUE(form.eDBFile->hasFocus());
      EXPECT_EQ(form.eDBFile->text(), c.path);
    }
  }
}

TEST(BirthNumber, DateOfBirth) {
  const std::tuple<const char*, int, QDate> cases[] = {
      {"555212/123", 2026, QDate(1955, 2, 12)}, // nine digits: 1900s, a woman's month
      {"550212/123", 2026, QDate(1955, 2, 12)},
      {"990315/1234", 2026, QDate(1999, 3, 15)},  // ten digits, 54 and above: 1900s
      {"992315/1234", 2026, QDate(1999, 3, 15)},  // the spare month +20
      {"056212/1234", 2026, QDate(2005, 12, 12)}, // ten digits below 54: 2000s
      {"0562121234", 2026, QDate(2005, 12, 12)},
      {"127704", 2026, QDate(2012, 7, 4)}, // no suffix: up to this year 2000s, +70 month
      {"065212", 2026, QDate(2006, 2, 12)},
      {"065212", 2005, QDate(1906, 2, 12)}, // a year above this year's two digits: 1900s
      {"065212/123", 2026, QDate(1906, 2, 12)},
      {"551332/123", 2026, QDate()},  // month 13
      {"550231/1234", 2026, QDate()}, // 31 February
      {"", 2026, QDate()},
      {"55 02 12", 2026, QDate(1955, 2, 12)},
      {"ab0212", 2026, QDate()},
      {"-50212", 2026, QDate()},
  };
  for (const auto& [number, year, date] : cases)
    EXPECT_EQ(TfrmSImport::RodneCisloToDate(QString::fromLatin1(number), year), date) << number << " in " << year;
}

} // namespace
