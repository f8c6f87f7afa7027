/*
 * Tests the catch-summary exporter, which sums the chosen year's catches per ground and species
 * into a dBASE file with code-page-852 text. The fixture seeds organisations, grounds, species and
 * catches, then sets the year and the own organisation. It replaces AskFileName with a lambda that
 * records the proposed name and returns answer_, so Export only has to set answer_ before calling
 * the registered exporter. The tests check the written bytes, the field values, a read through
 * LibreOffice and a golden file. They also check each outcome: written, cancelled, nothing to
 * export and failed. TReadOnlyFolder supplies a target that cannot be written.
 */
#include "dbase/xbtable.h"
#include "forms/AppContext.h"
#include "registers/common/Exporters.h"
#include "registers/common/XbOemTranslation.h"
#include "registers/permits/uPUlovkySumarizaciaExport.h"
#include "tests/app/AdminTestSupport.h"
#include "tests/dbase/DbfBytes.h"
#include "tests/dbase/OfficeReader.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SourcePath.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

namespace {

// Catches of any other year must stay out of the summary.
constexpr int kExportYear = 2024;

// A folder the program may not write into: made read-only, and immutable
// where the tests run as the superuser (whom the permissions do not stop);
// failing both, the system's /proc.
class TReadOnlyFolder {
public:
  // The old file is written before write permission is removed, since it could not be created
  // afterwards. If the folder is still writable, as for the superuser, chattr +i is tried. If it
  // is still writable after that, /proc is used instead.
  TReadOnlyFolder() {
    path_ = dir_.filePath(QStringLiteral("zamknute"));
    QDir().mkpath(path_);
    QFile old(path_ + QStringLiteral("/UL04425.dbf"));
    if (old.open(QIODevice::WriteOnly)) old.write("old content");
    old.close();
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    // immutable_ records whether chattr succeeded, so the destructor knows to undo it.
    if (Writable()) immutable_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path_}) == 0;
    if (Writable()) path_ = QStringLiteral("/proc");
  }
  // Write permission is restored before dir_ is destroyed, which happens after this body runs, so
  // QTemporaryDir can delete the folder. The path comes from dir_ because path_ may have become
  // /proc.
  ~TReadOnlyFolder() {
    if (immutable_)
      QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dir_.filePath(QStringLiteral("zamknute"))});
    QFile::setPermissions(dir_.filePath(QStringLiteral("zamknute")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QString Target() const { return path_ + QStringLiteral("/UL04425.dbf"); }
  // The target's content before the export, when the folder could hold one.
  QByteArray OldContent() const { return path_ == QStringLiteral("/proc") ? QByteArray() : QByteArray("old content"); }

private:
  // The probe file is created and removed at once, so the test is the only trace it leaves.
  bool Writable() const {
    QFile probe(path_ + QStringLiteral("/probe"));
    const bool writable = probe.open(QIODevice::WriteOnly);
    if (writable) probe.remove();
    return writable;
  }
  QTemporaryDir dir_;
  QString path_;
  bool immutable_ = false;
};

class CatchSummaryExportTest : public AdminTest {
protected:
  void SetUp() override {
    AdminTest::SetUp();
    const char* const rows[] = {
        "insert into c_zo (jedin, cislo, nazov) values (1, 425, 'MO SRZ Ružomberok - mesto')",
        "insert into c_zo (jedin, cislo, nazov) values (2, 312, 'MsO Žilina')",
        // A ground of another organisation with a number and a name longer than their fields (and a dash that
        // code page 852 lacks), one without an organisation.
        "insert into c_reviry_jux (jedin, rok, cislo, nazov, typ_vody, c_zo) values (10, 2024, '3-4560-1-1-Ä', "
        "'Váh č. 5 – úsek od hate po železničný most, Likava', 1, 2)",
        "insert into c_reviry_jux (jedin, rok, cislo, nazov, typ_vody, c_zo) values (11, 2024, '2-0800', "
        "'Štrkovisko Ľubochňa', 2, null)",
        "insert into c_druhy_ryb (jedin, nazov, cislo) values (20, 'Kapor rybničný (šupináč aj lysec)', 1)",
        "insert into c_druhy_ryb (jedin, nazov, cislo) values (21, 'Šťuka severná', 15)",
        "insert into c_druhy_ryb (jedin, nazov, cislo) values (22, 'Ďalšia ryba', 0)",
    };
    for (const char* sql : rows)
      Exec(QString::fromUtf8(sql));
    // ground, species, count, weight, value; the last line belongs to another year.
    const std::tuple<int, int, int, double, double, int> catches[] = {
        {10, 20, 2, 3.5, 21.00, kExportYear}, {10, 20, 1, 2.25, 13.50, kExportYear},
        {10, 21, 1, 4.2, 25.20, kExportYear}, {11, 20, 3, 6.0, 36.00, kExportYear},
        {11, 22, 1, 0.8, 2.40, kExportYear},  {11, 21, 5, 9.0, 54.00, kExportYear - 1},
    };
    // Keys start at 101 because of the pre-increment. Ground 10 with species 20 has two catches of
    // this year, which merge into count 3, weight 3.5+2.25=5.75 and value 21+13.5=34.5.
    int key = 100;
    for (const auto& [ground, species, count, weight, value, year] : catches)
      Exec(QStringLiteral("insert into e_ulovky (jedin, rok, c_reviry_jux, c_druhy_ryb, pocet, vaha, spolu) "
                          "values (:J, :R, :G, :S, :P, :V, :C)"),
           {{QStringLiteral("J"), ++key},
            {QStringLiteral("R"), year},
            {QStringLiteral("G"), ground},
            {QStringLiteral("S"), species},
            {QStringLiteral("P"), count},
            {QStringLiteral("V"), weight},
            {QStringLiteral("C"), value}});
    // The exporter takes the year and the own organisation from these settings; AnswersTheChooser
    // restores both before each case.
    ProgramSettings.Rok = kExportYear;
    ProgramSettings.ZO_JEDIN = 1;
    RegisterCatchSummaryExporter();
    askedFor_.clear();
    // The lambda captures this, so TearDown clears the hook again.
    TExportSumarizacieUlovkov::AskFileName = [this](QWidget*, const QString& proposed) {
      askedFor_ << proposed;
      return answer_;
    };
  }
  // The static hook and the registration are both undone so that no later test calls into this
  // fixture after it is gone.
  void TearDown() override {
    TExportSumarizacieUlovkov::AskFileName = {};
    Exporters::Unregister(kCatchSummaryExporter);
    AdminTest::TearDown();
  }

  // The exporter is called with a null parent widget.
  TExportResult Export(const QString& target) {
    answer_ = target;
    return Exporters::Find(kCatchSummaryExporter)(nullptr);
  }

  // Every record of the written file, its values by field name, read with the
  // library in code page 852.
  static QList<QVariantMap> Records(const QString& path) {
    // Fields are read by name through XbTranslate, so the checks compare decoded text rather than
    // raw bytes.
    TXbTable table;
    table.SetTableName(path);
    table.ReadOnly = true;
    table.OnTranslate = XbTranslate;
    table.Open();
    QList<QVariantMap> records;
    for (table.First(); !table.Eof(); table.Next()) {
      QVariantMap record;
      for (const auto& field : table.Fields())
        record.insert(field->FieldName(), field->AsVariant());
      records << record;
    }
    return records;
  }

  // folder_ holds the written file. The tests expect it to contain nothing else afterwards, which
  // shows no temporary file is left behind.
  QTemporaryDir folder_;
  QString answer_;
  QStringList askedFor_;
};

// The warning comes from species 22, whose number is 0. It is shown as a message, and the export
// still goes on.
const QString kWarning = QStringLiteral("POZOR: V číselníku druhov rýb nie sú zadané všetky čísla rýb definované "
                                        "Radou JUX.\r\nPre správnosť exportu je nevyhnutné ich doplniť.");
const QString kNoData = QStringLiteral("Nie sú údaje pre export. Skontrolujte, ktorý rok spracovania máte zvolený.");

TEST_F(CatchSummaryExportTest, WritesTheYearsSummaryInCodePage852) {
  const QString target = folder_.filePath(QStringLiteral("UL04425.dbf"));
  const TExportResult result = Export(target);
  ASSERT_EQ(result.Outcome, TExportOutcome::Written) << result.Reason.toStdString();
  // The proposed name is ProposedFileName for the year 2024 and organisation number 425.
  EXPECT_EQ(askedFor_, QStringList{QStringLiteral("UL04425.dbf")});
  EXPECT_EQ(Messages(), QStringList{kWarning}) << "the species numbered 0 is warned of, the export goes on";
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("UL04425.dbf")});

  const QByteArray bytes = DbfBytes::ReadFile(target);
  const DbfBytes::Contents contents = DbfBytes::Read(bytes);
  EXPECT_EQ(quint8(bytes[0]), 0x03);
  EXPECT_EQ(quint8(bytes[29]), 0) << "no language byte in a dBASE III file";
  EXPECT_EQ(contents.headerSize, 545);
  EXPECT_EQ(contents.recordSize, 227);
  // Six catches give five in 2024, and ground 10 with species 20 merges two of them, so four
  // records remain.
  ASSERT_EQ(contents.headerCount, 4u);
  EXPECT_EQ(contents.byteAfterRecords, 0x1A);
  // The species' name, cut to its field, in code page 852 bytes ("Kapor rybni\x9Fn\xEC (" ...).
  EXPECT_TRUE(contents.records[0].contains(QByteArray("Kapor rybni\x9Fn\xEC (\xE7up")) ||
              contents.records[1].contains(QByteArray("Kapor rybni\x9Fn\xEC (\xE7up")));

  QStringList rows;
  // The four member fields stay null in a summary.
  for (const QVariantMap& r : Records(target)) {
    EXPECT_EQ(r.size(), 16);
    for (const char* blank : {"OBV_CLENA", "MENO_CLENA", "NAR_CLENA", "CLEN_NECL"})
      EXPECT_TRUE(r.value(QLatin1String(blank)).isNull()) << blank;
    QStringList values;
    for (const char* name : {"ORG_CLEN", "NORG_CLENA", "DRUH_REV", "REVIR", "NREVIR", "ORG_REVIR", "NORG_REVIR", "RYBA",
                             "NRYBA", "KS", "KG", "SK"})
      values << r.value(QLatin1String(name)).toString();
    rows << values.join(QLatin1Char('|'));
  }
  // Both lists are sorted, so the order in which the records are written is not checked.
  rows.sort();
  // Ground 11 has no organisation, so ORG_REVIR is 0 and NORG_REVIR is empty. Names are cut to
  // their field width, and the dash that code page 852 lacks comes back as an underscore.
  QStringList expected = {
      QStringLiteral("425|MO SRZ Ružomberok - mesto|1|3-4560-1-1|Váh č. 5 _ úsek od hate po železničný mo|312|"
                     "MsO Žilina|1|Kapor rybničný (šupi|3|5.75|34.5"),
      QStringLiteral("425|MO SRZ Ružomberok - mesto|1|3-4560-1-1|Váh č. 5 _ úsek od hate po železničný mo|312|"
                     "MsO Žilina|15|Šťuka severná|1|4.2|25.2"),
      QStringLiteral("425|MO SRZ Ružomberok - mesto|2|2-0800|Štrkovisko Ľubochňa|0||0|Ďalšia ryba|1|0.8|2.4"),
      QStringLiteral("425|MO SRZ Ružomberok - mesto|2|2-0800|Štrkovisko Ľubochňa|0||1|Kapor rybničný (šupi|3|6|36"),
  };
  expected.sort();
  EXPECT_EQ(rows, expected);

  // A second export to the same name replaces the file, which stays as
  // private as its owner made it.
  ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  ASSERT_EQ(Export(target).Outcome, TExportOutcome::Written);
  EXPECT_EQ(DbfBytes::Read(DbfBytes::ReadFile(target)).headerCount, 4u);
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  EXPECT_EQ(QFile::permissions(target) &
                (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
}

TEST_F(CatchSummaryExportTest, LibreOfficeReadsEveryValue) {
  const QString target = folder_.filePath(QStringLiteral("UL04425.dbf"));
  ASSERT_EQ(Export(target).Outcome, TExportOutcome::Written);
  const TOfficeCsv office = ReadInLibreOffice(target, kOfficeCharsetDos852);
  // The test is skipped where LibreOffice cannot be run.
  if (!office.skip.isEmpty()) GTEST_SKIP() << office.skip.toStdString();
  QStringList lines = office.csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // LibreOffice gives one header line followed by the four records.
  ASSERT_EQ(lines.size(), 5) << office.csv.toStdString();
  EXPECT_EQ(lines.takeFirst(),
            QStringLiteral("\"ORG_CLEN,N,4,0\",\"NORG_CLENA,C,25\",\"OBV_CLENA,N,4,0\",\"MENO_CLENA,C,20\","
                           "\"NAR_CLENA,D\",\"DRUH_REV,N,4,0\",\"REVIR,C,10\",\"NREVIR,C,40\",\"ORG_REVIR,N,4,0\","
                           "\"NORG_REVIR,C,25\",\"CLEN_NECL,N,4,0\",\"RYBA,N,4,0\",\"NRYBA,C,20\",\"KS,N,18,9\","
                           "\"KG,N,18,9\",\"SK,N,18,9\""));
  lines.sort();
  const QStringList expected = {
      QStringLiteral("425,MO SRZ Ružomberok - mesto,,,,1,3-4560-1-1,Váh č. 5 _ úsek od hate po železničný mo,312,"
                     "MsO Žilina,,1,Kapor rybničný (šupi,3.000000000,5.750000000,34.500000000"),
      QStringLiteral("425,MO SRZ Ružomberok - mesto,,,,1,3-4560-1-1,Váh č. 5 _ úsek od hate po železničný mo,312,"
                     "MsO Žilina,,15,Šťuka severná,1.000000000,4.200000000,25.200000000"),
      QStringLiteral("425,MO SRZ Ružomberok - mesto,,,,2,2-0800,Štrkovisko Ľubochňa,0,,,0,Ďalšia ryba,"
                     "1.000000000,0.800000000,2.400000000"),
      QStringLiteral("425,MO SRZ Ružomberok - mesto,,,,2,2-0800,Štrkovisko Ľubochňa,0,,,1,Kapor rybničný (šupi,"
                     "3.000000000,6.000000000,36.000000000"),
  };
  EXPECT_EQ(lines, expected) << office.csv.toStdString();
}

TEST_F(CatchSummaryExportTest, SmallSummaryMatchesTheGoldenFile) {
  // Only ground 11 with species 20 is left for 2024, because its species 21 catch belongs to the
  // year before.
  Exec(QStringLiteral("delete from e_ulovky where c_reviry_jux = 10 or c_druhy_ryb = 22"));
  const QString target = folder_.filePath(QStringLiteral("UL04425.dbf"));
  ASSERT_EQ(Export(target).Outcome, TExportOutcome::Written);
  QByteArray written = DbfBytes::ReadFile(target);
  QByteArray golden = DbfBytes::ReadFile(SourcePath(QStringLiteral("tests/fixtures/dbase/exchange/UL04425.dbf")));
  ASSERT_EQ(written.size(), golden.size());
  // Bytes 1 to 3 hold the date of the last change.
  written.replace(1, 3, QByteArray(3, '\0'));
  golden.replace(1, 3, QByteArray(3, '\0'));
  // The bytes are compared as hex text so that any difference shows as a readable diff.
  EXPECT_EQ(written.toHex(' ').toStdString(), golden.toHex(' ').toStdString());
}

// prepare changes the state just before the export. An empty reasonContains matches any Reason,
// because QString::contains of an empty string is true.
struct TOutcomeCase {
  const char* name;
  std::function<void()> prepare;
  TExportOutcome outcome;
  QStringList messages;
  const char* reasonContains;
};

// Every case starts from a target holding "old content", fresh dialogs, the target as the answer,
// and the year and organisation reset.
TEST_F(CatchSummaryExportTest, AnswersTheChooser) {
  const QString target = folder_.filePath(QStringLiteral("UL04425.dbf"));
  TReadOnlyFolder readOnly;
  const TOutcomeCase cases[] = {
      {"written", [] {}, TExportOutcome::Written, {kWarning}, ""},
      {"cancelled", [&] { answer_.clear(); }, TExportOutcome::Cancelled, {kWarning}, ""},
      {"no data", [] { ProgramSettings.Rok = 2030; }, TExportOutcome::NothingToExport, {kNoData}, ""},
      {"organisation not set",
       [] { ProgramSettings.ZO_JEDIN = QVariant(); },
       TExportOutcome::Failed,
       {},
       "Nie je nastavená vlastná základná organizácia"},
      {"read-only folder", [&] { answer_ = readOnly.Target(); }, TExportOutcome::Failed, {kWarning}, "nebol zapísaný"},
      {"number too wide for N(4,0)",
       [&] { Exec(QStringLiteral("update c_zo set cislo = 12345 where jedin = 2")); },
       TExportOutcome::Failed,
       {kWarning},
       "12345"},
  };
  for (const TOutcomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(target);
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content");
    old.close();
    dialogs = std::make_unique<TScriptedMessageDialogs>();
    answer_ = target;
    ProgramSettings.Rok = kExportYear;
    ProgramSettings.ZO_JEDIN = 1;
    c.prepare();
    const TExportResult result = Exporters::Find(kCatchSummaryExporter)(nullptr);
    EXPECT_EQ(result.Outcome, c.outcome) << result.Reason.toStdString();
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_TRUE(result.Reason.contains(QString::fromUtf8(c.reasonContains))) << result.Reason.toStdString();
    const bool written = c.outcome == TExportOutcome::Written;
    // The target keeps its old content unless the export succeeded and was pointed at this target.
    EXPECT_EQ(DbfBytes::ReadFile(target) == "old content", !written || answer_ != target) << "the target";
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("UL04425.dbf")})
        << "no temporary file is left";
    if (answer_ == readOnly.Target()) {
      EXPECT_EQ(DbfBytes::ReadFile(readOnly.Target()), readOnly.OldContent());
    }
  }
  EXPECT_TRUE(Exporters::Find(QStringLiteral("TNeexistujuciExport")) == nullptr);
}

// The name is UL0, then the year's last digit, then the organisation number padded to three
// digits. A wider number is kept whole: 2019 and 1234 give UL091234.
TEST(CatchSummaryFileName, YearDigitAndOrganisationNumber) {
  EXPECT_EQ(TExportSumarizacieUlovkov::ProposedFileName(2024, 425), QStringLiteral("UL04425.dbf"));
  EXPECT_EQ(TExportSumarizacieUlovkov::ProposedFileName(2030, 7), QStringLiteral("UL00007.dbf"));
  EXPECT_EQ(TExportSumarizacieUlovkov::ProposedFileName(2019, 1234), QStringLiteral("UL091234.dbf"));
}

} // namespace
