// The program's own package: its numbering, and a base database upgraded by
// it holding every object the registers and the error handler name.
#include "app/fUpdate.h"
#include "schema/UpgradePackage.h"
#include "tests/schema/SchemaTestSupport.h"
#include "util/UxMemDS.h"
#include "util/XMLDataset.h"
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

namespace {

// The package's scripts by version, read the way the upgrade form reads them.
QMap<int, QString> PackageScripts() {
  // LoadUpdatePackage fills md through the XML dataset; an empty returned string means the package
  // loaded without error.
  TUxMemoryData md;
  TXMLDataset xml;
  EXPECT_EQ(LoadUpdatePackage(UpdatePackageZlib(), xml, md), QString());
  QMap<int, QString> scripts;
  // The loop stops after the last record through the RecNo check, besides Eof.
  for (md.First(); !md.Eof(); md.Next()) {
    // Keyed by VERSION_NUMBER: two rows with the same number would collapse into one, and the size
    // check in the next test would then fail.
    scripts.insert(md.FieldByName(QStringLiteral("VERSION_NUMBER")).AsInteger(),
                   md.FieldByName(QStringLiteral("LONG_SCRIPT")).AsString());
    if (md.RecNo() == md.RecordCount()) break;
  }
  return scripts;
}

// Versions whose script starts with the same statement pattern.
struct TScriptKind {
  QList<int> Versions;
  const char* Pattern; // the start of the statement
};

// What the schema history holds at which version; every version not listed
// alters a table or changes data.
const TScriptKind kScriptKinds[] = {
    {{5, 15, 21, 32, 58, 76, 133, 145, 148, 149, 167, 169, 172, 188}, "^CREATE GENERATOR "},
    {{6}, "^CREATE TABLE C_DRUHY_DOKLADOV "},
    {{16}, "^CREATE TABLE E_FAKTURY "},
    {{22}, "^CREATE TABLE E_FAKTURY_POLOZKY "},
    {{33}, "^CREATE TABLE E_POKLADNA "},
    {{59}, "^CREATE TABLE C_CLENOV_PRERUSENE_ROKY "},
    {{77}, "^CREATE TABLE C_CLENOV_CLENSKE "},
    {{134}, "^CREATE TABLE C_CLENOV_RS "},
    {{146}, "^CREATE TABLE E_RS "},
    {{147}, "^CREATE TABLE E_RS_KONTROLORI "},
    {{150}, "^CREATE TABLE E_RS_KONTROLOVANI "},
    {{168}, "^CREATE TABLE C_TYPY_BRIGAD "},
    {{170}, "^CREATE TABLE C_KRMIV "},
    {{173}, "^CREATE TABLE E_POSTA "},
    {{189}, "^CREATE TABLE E_KRMENIA "},
    {{265}, "^CREATE TABLE TEMP_ROZPRACOVANE "},
    {{266}, "^GRANT SELECT, INSERT, DELETE ON TEMP_ROZPRACOVANE TO PUBLIC\\s"},
    {{20}, "^CREATE VIEW V_C_DRUHY_DOKLADOV "},
    {{125}, "^CREATE VIEW V_REVIRY_JUX "},
    {{151}, "^CREATE VIEW V_CLENOV_RS "},
    {{236}, "^CREATE OR ALTER VIEW V_CLENOV_RS "},
    {{52}, "^CREATE EXCEPTION ERR_001 "},
    {{56}, "^CREATE EXCEPTION ERR_002 "},
    {{60}, "^CREATE EXCEPTION ERR_003 "},
    {{38}, "^CREATE PROCEDURE SP_SALDOKONTO "},
    {{39}, "^CREATE PROCEDURE SP_FAKTURY_UHRADY_PREPOCITAJ "},
    {{50}, "^CREATE PROCEDURE SP_PRETEKY "},
    {{54}, "^CREATE PROCEDURE SP_PRETEKY_LIGA "},
    {{55}, "^CREATE PROCEDURE SP_PRETEKY_ATP "},
    {{74}, "^CREATE PROCEDURE SP_ZARYBNOVANIE_ZDROJE "},
    {{75}, "^CREATE PROCEDURE SP_ZARYBNOVANIE_DRUHY "},
    {{78}, "^CREATE PROCEDURE SP_C_CLENOV_CLENSKE "},
    {{72}, "^ALTER PROCEDURE SP_PRETEKY_KOLA "},
    {{142, 260}, "^ALTER PROCEDURE SP_ZARYBNOVANIE_ZDROJE "},
    {{143, 261}, "^ALTER PROCEDURE SP_ZARYBNOVANIE_DRUHY "},
    {{166}, "^ALTER PROCEDURE SP_PRETEKY_ATP "},
    {{24}, "^CREATE TRIGGER E_FAKTURY_POLOZKY_AIUD "},
    {{37}, "^CREATE TRIGGER E_POKLADNA_BIU "},
    {{237}, "^CREATE OR ALTER TRIGGER E_POKLADNA_BIU "},
    {{239}, "^CREATE OR ALTER PROCEDURE SP_SALDOKONTO "},
    {{240}, "^CREATE OR ALTER TRIGGER E_ULOVKY_KAPITALNE_BIU "},
    {{251}, "^CREATE OR ALTER TRIGGER E_FAKTURY_POLOZKY_AIUD "},
    {{253}, "^CREATE OR ALTER TRIGGER E_FAKTURY_POLOZKY_BIU "},
    {{40}, "^CREATE TRIGGER E_POKLADNA_AIUD "},
    {{53}, "^CREATE TRIGGER E_PRETEKY_PRETEKARI_BIU "},
    {{57}, "^CREATE TRIGGER E_CENINY_AD "},
    {{61}, "^CREATE TRIGGER E_POKLADNA_AD "},
    {{79}, "^CREATE TRIGGER E_POVOLENKY_AIUD "},
    {{80}, "^CREATE TRIGGER E_POVOLENKY2_AIUD "},
    {{96}, "^CREATE TRIGGER E_CENINY_BIU "},
    {{152}, "^CREATE TRIGGER E_RS_KONTROLOVANI_BIU "},
    {{154}, "^CREATE TRIGGER E_RS_KONTROLORI_AIUD "},
    {{164}, "^CREATE TRIGGER E_POVOLENKY_BIU "},
    {{179}, "^CREATE TRIGGER E_POSTA_BIU "},
    {{81, 258}, "^ALTER TRIGGER C_CLENOV_BIU\\s"},
    {{234}, "^ALTER PROCEDURE SP_NAZOV_UPLNY\\s"},
    {{124}, "^ALTER TRIGGER C_REVIRY_JUX_BIU\\s"},
    {{184}, "^ALTER TRIGGER E_CENINY_BIU\\s"},
    {{158}, "^DROP TRIGGER E_POVOLENKY_BIU$"},
    {{161}, "^DROP INDEX "},
    {{137, 138, 139, 140, 141}, "^DROP (VIEW|TABLE|GENERATOR) "},
    {{127, 128, 165, 177, 178, 186, 187}, "^CREATE INDEX "},
    {{7,  8,  9,  10, 11,  12,  13,  14,  26,  27,  30,  31,  41,  42,
      43, 44, 45, 46, 155, 174, 175, 180, 181, 197, 230, 231, 232, 233},
     "^INSERT INTO PONUKY "},
    {{242, 243, 244, 245, 246, 247, 248}, "^EXECUTE BLOCK AS"},
    {{122}, "^execute procedure Nastavenia_Zapis\\('PRIEZVISKA_VELKYMI','',0\\)$"},
};

} // namespace

// The map has as many entries as the package has scripts, and its keys are unique and run from 1
// to the compiled-in count. So the numbering has no gaps: with N keys, the smallest 1 and the
// largest N, every number from 1 to N is present.
TEST(UpgradePackageTest, EveryVersionHoldsTheStatementOfItsNumber) {
  const QMap<int, QString> scripts = PackageScripts();
  ASSERT_EQ(scripts.size(), UpdatePackageScriptCount());
  ASSERT_EQ(UpdatePackageScriptCount(), VIMEK_SCHEMA_SCRIPT_COUNT);
  EXPECT_EQ(scripts.firstKey(), 1);
  EXPECT_EQ(scripts.lastKey(), VIMEK_SCHEMA_SCRIPT_COUNT);
  // Builds the expected pattern for each version from the table above.
  QMap<int, QString> expected;
  for (const TScriptKind& kind : kScriptKinds)
    for (int version : kind.Versions)
      expected.insert(version, QString::fromUtf8(kind.Pattern));
  // Versions 82 to 121 create indexes, except 96, which the table lists as a trigger.
  for (int version = 82; version <= 121; ++version)
    if (version != 96) expected.insert(version, QStringLiteral("^CREATE INDEX "));
  for (auto it = scripts.begin(); it != scripts.end(); ++it) {
    // A version in neither list must start with ALTER TABLE or UPDATE.
    const QString pattern = expected.value(it.key(), QStringLiteral("^(ALTER TABLE|UPDATE) "));
    // On failure, prints the version and the first 60 characters of its script.
    EXPECT_TRUE(QRegularExpression(pattern).match(it.value()).hasMatch())
        << "version " << it.key() << ": " << it.value().left(60).toStdString();
    // Stored with CR LF line ends and without a terminator.
    EXPECT_FALSE(it.value().contains(QRegularExpression(QStringLiteral("[^\\r]\\n")))) << it.key();
    EXPECT_FALSE(it.value().endsWith(QLatin1Char(';'))) << it.key();
  }
}

namespace {

// Object kinds; CatalogQuery gives each one the system-table query that lists its names.
enum class TKind { Table, View, Procedure, Function, Trigger, Generator, Exception, Index };

// Names that must all exist as one kind of object after a full upgrade.
struct TFact {
  TKind Kind;
  std::vector<const char*> Names;
};

// The tables include those of the base script as well as those the package adds.
const TFact kFacts[] = {
    {TKind::Table,
     {"DATABASE_UPDATES",
      "NASTAVENIA",
      "PONUKY",
      "TEMP_SPRACUJ",
      "C_ZO",
      "C_CLENENIE_CLENOV",
      "C_CLENOV",
      "C_CENINY",
      "C_REVIRY_JUX",
      "C_PARTNERI",
      "E_BRIGADY",
      "E_PREDMETY",
      "E_VYZNAMENANIA",
      "E_PRIESTUPKY",
      "E_POVOLENKY",
      "E_POVOLENKY2",
      "E_CENINY",
      "C_DRUHY_RYB",
      "E_ULOVKY",
      "E_ULOVKY_KAPITALNE",
      "C_ZDROJE_UHRAD",
      "E_ZARYBNOVANIE_ZDROJ",
      "E_ZARYBNOVANIE_REVIR",
      "C_LIG",
      "C_DRUZSTVA_PRETEKAROV",
      "C_DRUZSTVA_PRETEKAROV_PC",
      "C_PRETEKARI",
      "E_PRETEKY",
      "E_PRETEKY_KOLA",
      "E_PRETEKY_PRETEKARI",
      "C_DRUHY_DOKLADOV",
      "E_FAKTURY",
      "E_FAKTURY_POLOZKY",
      "E_POKLADNA",
      "C_CLENOV_PRERUSENE_ROKY",
      "C_CLENOV_CLENSKE",
      "C_CLENOV_RS",
      "E_RS",
      "E_RS_KONTROLORI",
      "E_RS_KONTROLOVANI",
      "C_TYPY_BRIGAD",
      "C_KRMIV",
      "E_POSTA",
      "E_KRMENIA"}},
    {TKind::View, {"V_C_DRUHY_DOKLADOV", "V_REVIRY_JUX", "V_CLENOV_RS"}},
    {TKind::Procedure,
     {"SP_NAZOV_UPLNY", "SP_VYPOCITAJ_UMIESTNENIE", "RETURN_DOUBLE_PRECISION", "NASTAVENIA_ZAPIS", "SP_SALDOKONTO",
      "SP_FAKTURY_UHRADY_PREPOCITAJ", "SP_PRETEKY", "SP_PRETEKY_LIGA", "SP_PRETEKY_ATP", "SP_PRETEKY_KOLA",
      "SP_ZARYBNOVANIE_ZDROJE", "SP_ZARYBNOVANIE_DRUHY", "SP_C_CLENOV_CLENSKE"}},
    {TKind::Function, {"KALIM_UDF_VERSION", "UPPERQPL2"}},
    {TKind::Trigger,
     {"C_CLENOV_BIU", "C_REVIRY_JUX_BIU", "C_PARTNERI_BIU", "C_PRETEKARI_BIU", "E_PRIESTUPKY_BIU",
      "E_ULOVKY_KAPITALNE_BIU", "E_POVOLENKY_BIU", "E_POVOLENKY_AIUD", "E_POVOLENKY2_AIUD", "E_CENINY_BIU",
      "E_CENINY_AD", "E_POKLADNA_BIU", "E_POKLADNA_AIUD", "E_POKLADNA_AD", "E_FAKTURY_POLOZKY_AIUD",
      "E_PRETEKY_PRETEKARI_BIU", "E_RS_KONTROLOVANI_BIU", "E_RS_KONTROLORI_AIUD", "E_POSTA_BIU"}},
    {TKind::Generator,
     {"C_ZO_ID",
      "C_CENINY_ID",
      "C_REVIRY_JUX_ID",
      "E_POVOLENKY_ID",
      "E_POVOLENKY2_ID",
      "C_CLENOV_CLENSKE_ID",
      "E_CENINY_ID",
      "C_DRUHY_RYB_ID",
      "E_ULOVKY_ID",
      "E_ULOVKY_KAPITALNE_ID",
      "C_KRMIV_ID",
      "E_KRMENIA_ID",
      "C_ZDROJE_UHRAD_ID",
      "E_ZARYBNOVANIE_ZDROJ_ID",
      "E_ZARYBNOVANIE_REVIR_ID",
      "E_POKLADNA_ID",
      "C_DRUHY_DOKLADOV_ID",
      "C_PARTNERI_ID",
      "E_FAKTURY_ID",
      "E_FAKTURY_POLOZKY_ID",
      "C_LIG_ID",
      "C_DRUZSTVA_PRETEKAROV_ID",
      "C_PRETEKARI_ID",
      "E_PRETEKY_ID",
      "E_PRETEKY_KOLA_ID",
      "E_PRETEKY_PRETEKARI_ID",
      "TEMP_SPRACUJ_ID",
      "C_CLENOV_ID",
      "C_CLENENIE_CLENOV_ID",
      "E_BRIGADY_ID",
      "E_PREDMETY_ID",
      "E_VYZNAMENANIA_ID",
      "E_PRIESTUPKY_ID",
      "C_CLENOV_PRERUSENE_ROKY_ID",
      "C_CLENOV_RS_ID",
      "E_RS_ID",
      "E_RS_KONTROLORI_ID",
      "E_RS_KONTROLOVANI_ID",
      "C_TYPY_BRIGAD_ID",
      "E_POSTA_ID"}},
    {TKind::Exception, {"ERR_001", "ERR_002", "ERR_003"}},
    {TKind::Index,
     {"IDX_E_BRIGADY_DATUM",
      "IDX_C_CLENOV_MENO",
      "IDX_C_CLENOV_PRIEZVISKO",
      "IDX_C_CLENOV_ADRESA",
      "IDX_C_CLENOV_NAZOV_UPLNY",
      "IDX_C_CLENOV_NAZOV_UPLNY_X",
      "IDX_C_CLENOV_DATUM_NARODENIA",
      "IDX_C_CLENOV_CISLO_LEGITIMACIE",
      "IDX_C_CLENOV_VSTUP_JUX",
      "IDX_E_POKLADNA_DATUM",
      "IDX_E_POKLADNA_NAZOV_UPLNY",
      "IDX_E_POKLADNA_P1",
      "IDX_E_POKLADNA_POPIS",
      "IDX_C_PARTNERI_NAZOV_UPLNY",
      "IDX_C_PARTNERI_NAZOV_UPLNY_X",
      "IDX_C_PARTNERI_NAZOV",
      "IDX_C_PARTNERI_ULICA",
      "IDX_C_PARTNERI_MESTO",
      "IDX_C_PARTNERI_ICO",
      "IDX_C_LIG_NAZOV",
      "IDX_C_DRUZSTVA_PRETEKAROV_NAZOV",
      "IDX_C_PRETEKARI_NAZOV_UPLNY",
      "IDX_C_PRETEKARI_NAZOV_UPLNY_X",
      "IDX_C_REVIRY_JUX_NAZOV_UPLNY2",
      "IDX_C_REVIRY_JUX_NAZOV_UPLNY2_X",
      "IDX_E_POSTA_NAZOV_UPLNY",
      "IDX_E_POSTA_NAZOV_UPLNY_X",
      "IDX_E_POVOLENKY_NAZOV_UPLNY_X",
      "IDX_E_CENINY_NAZOV_UPLNY_X"}},
};

// Named constraints: name, table, type (the error handler maps several by name).
const char* const kConstraints[][3] = {
    {"UK_E_POVOLENKY_ROK_CISLO_TYP", "E_POVOLENKY", "UNIQUE"},
    {"UK_C_CLENOV_PRERUSENE_ROKY_ROK", "C_CLENOV_PRERUSENE_ROKY", "UNIQUE"},
    {"UK_C_DRUHY_DOKLADOV_ROK_SKRATKA", "C_DRUHY_DOKLADOV", "UNIQUE"},
    {"UK_C_CLENOV_CLENSKE_ROK", "C_CLENOV_CLENSKE", "UNIQUE"},
    {"UK_E_PRETEKY_KOLA_CISLO", "E_PRETEKY_KOLA", "UNIQUE"},
    {"UK_E_POKLADNA_DOKLAD", "E_POKLADNA", "UNIQUE"},
    {"UK_E_FAKTURY_ROK_DD_CISLO", "E_FAKTURY", "UNIQUE"},
    {"FK_E_POKLADNA_CLEN", "E_POKLADNA", "FOREIGN KEY"},
    {"FK_E_POKLADNA_PARTNER", "E_POKLADNA", "FOREIGN KEY"},
    {"FK_E_POKLADNA_FAKTURA", "E_POKLADNA", "FOREIGN KEY"},
    {"FK_E_POKLADNA_POVOLENKY2", "E_POKLADNA", "FOREIGN KEY"},
    {"FK_E_POVOLENKY_CLEN", "E_POVOLENKY", "FOREIGN KEY"},
    {"FK_E_RS_KONTROLORI_CLEN_RS", "E_RS_KONTROLORI", "FOREIGN KEY"},
    {"FK_E_RS_KONTROLORI_E_RS", "E_RS_KONTROLORI", "FOREIGN KEY"},
    {"FK_E_RS_KONTROLOVANI_ZO", "E_RS_KONTROLOVANI", "FOREIGN KEY"},
    {"FK_E_RS_KONTROLOVANI_CLEN_RS", "E_RS_KONTROLOVANI", "FOREIGN KEY"},
    {"FK_E_RS_KONTROLOVANI_CLEN", "E_RS_KONTROLOVANI", "FOREIGN KEY"},
    {"FK_E_RS_KONTROLOVANI_REVIR", "E_RS_KONTROLOVANI", "FOREIGN KEY"},
    {"FK_E_RS_KONTROLOVANI_E_RS", "E_RS_KONTROLOVANI", "FOREIGN KEY"},
    {"FK_E_RS_REVIR_JUX", "E_RS", "FOREIGN KEY"},
    {"FK_E_KRMENIA_KRMIVO", "E_KRMENIA", "FOREIGN KEY"},
    {"FK_E_KRMENIA_REVIR", "E_KRMENIA", "FOREIGN KEY"},
    {"FK_E_FAKTURY_ROK_DOKLAD", "E_FAKTURY", "FOREIGN KEY"},
    {"FK_E_FAKTURY_ODB_JEDIN", "E_FAKTURY", "FOREIGN KEY"},
    {"FK_E_FAKTURY_DOD_JEDIN", "E_FAKTURY", "FOREIGN KEY"},
    {"FK_E_FAKTURY_POLOZKY_FAKTURA", "E_FAKTURY_POLOZKY", "FOREIGN KEY"},
    {"FK_C_CLENOV_PRERUSENE_ROKY_CLEN", "C_CLENOV_PRERUSENE_ROKY", "FOREIGN KEY"},
    {"FK_C_CLENOV_CLENSKE_CLEN", "C_CLENOV_CLENSKE", "FOREIGN KEY"},
    {"FK_C_CLENOV_RS_CLEN", "C_CLENOV_RS", "FOREIGN KEY"},
    {"FK_E_POSTA_CLEN", "E_POSTA", "FOREIGN KEY"},
    {"FK_E_POSTA_PARTNERI", "E_POSTA", "FOREIGN KEY"},
    {"FK_E_BRIGADY_TYPY_BRIGAD", "E_BRIGADY", "FOREIGN KEY"},
    {"FK_E_ZARYBNOVANIE_ZDROJ_REVIR", "E_ZARYBNOVANIE_ZDROJ", "FOREIGN KEY"},
    {"FK_C_REVIRY_JUX_SEZONNA", "C_REVIRY_JUX", "FOREIGN KEY"},
    {"FK_C_REVIRY_JUX_DENNA", "C_REVIRY_JUX", "FOREIGN KEY"},
    {"FK_C_REVIRY_JUX_TYZDENNA", "C_REVIRY_JUX", "FOREIGN KEY"},
    {"FK_C_REVIRY_JUX_SEZONNA_CUDZI", "C_REVIRY_JUX", "FOREIGN KEY"},
    {"FK_C_REVIRY_JUX_DENNA_CUDZI", "C_REVIRY_JUX", "FOREIGN KEY"},
    {"FK_C_REVIRY_JUX_TYZDENNA_CUDZI", "C_REVIRY_JUX", "FOREIGN KEY"},
    {"FK_C_CLENOV_SKUPINA_1", "C_CLENOV", "FOREIGN KEY"},
    {"FK_C_CLENOV_SKUPINA_2", "C_CLENOV", "FOREIGN KEY"},
    {"FK_C_CLENOV_SKUPINA_3", "C_CLENOV", "FOREIGN KEY"},
    {"FK_C_CLENOV_SKUPINA_4", "C_CLENOV", "FOREIGN KEY"},
    {"FK_C_CLENOV_SKUPINA_5", "C_CLENOV", "FOREIGN KEY"},
    {"PK_C_CLENOV_RS", "C_CLENOV_RS", "PRIMARY KEY"},
    {"PK_E_RS", "E_RS", "PRIMARY KEY"},
    {"PK_E_RS_KONTROLORI", "E_RS_KONTROLORI", "PRIMARY KEY"},
    {"PK_E_RS_KONTROLOVANI", "E_RS_KONTROLOVANI", "PRIMARY KEY"},
    {"PK_C_TYPY_BRIGAD", "C_TYPY_BRIGAD", "PRIMARY KEY"},
    {"PK_C_KRMIV", "C_KRMIV", "PRIMARY KEY"},
    {"PK_E_KRMENIA", "E_KRMENIA", "PRIMARY KEY"},
    {"PK_E_POSTA", "E_POSTA", "PRIMARY KEY"},
    {"PK_E_POKLADNA", "E_POKLADNA", "PRIMARY KEY"},
};

// Tables are relations without view BLR and with no system flag; views are relations with view
// BLR. Triggers skip system ones. The other kinds list every name, but the checks only ask whether
// certain user names are present or absent.
QString CatalogQuery(TKind kind) {
  switch (kind) {
  case TKind::Table:
    return QStringLiteral(
        "select rdb$relation_name from rdb$relations where rdb$view_blr is null and coalesce(rdb$system_flag,0)=0");
  case TKind::View:
    return QStringLiteral("select rdb$relation_name from rdb$relations where rdb$view_blr is not null");
  case TKind::Procedure:
    return QStringLiteral("select rdb$procedure_name from rdb$procedures");
  case TKind::Function:
    return QStringLiteral("select rdb$function_name from rdb$functions");
  case TKind::Trigger:
    return QStringLiteral("select rdb$trigger_name from rdb$triggers where coalesce(rdb$system_flag,0)=0");
  case TKind::Generator:
    return QStringLiteral("select rdb$generator_name from rdb$generators");
  case TKind::Exception:
    return QStringLiteral("select rdb$exception_name from rdb$exceptions");
  case TKind::Index:
    return QStringLiteral("select rdb$index_name from rdb$indices");
  }
  // Reached only for a value outside the listed enumerators.
  return {};
}

} // namespace

class UpgradeRunTest : public BaseDatabaseTest {
protected:
  // The catalog's name columns are fixed-width and padded with spaces, so each name is trimmed
  // before it is compared.
  QSet<QString> Names(TKind kind) {
    QSet<QString> names;
    for (const QVariantList& row : Rows(CatalogQuery(kind)))
      names.insert(row.value(0).toString().trimmed());
    return names;
  }
};

TEST_F(UpgradeRunTest, BaseDatabaseReachesTheSupportedVersionWithEveryNamedObject) {
  // The form starts on the base database, which reports version 0.
  TfrmUpdate form(db.get(), UpdatePackageZlib(), UpdatePackageScriptCount());
  EXPECT_EQ(form.ZistiVerziu(), 0);
  form.btnGoClick();
  ASSERT_EQ(form.ZistiVerziu(), VIMEK_SCHEMA_SCRIPT_COUNT);
  EXPECT_TRUE(dialogs->Requests().isEmpty());
  // One row per version, in order, all stamped.
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from database_updates where updated is not null")).toInt(),
            VIMEK_SCHEMA_SCRIPT_COUNT);
  // With N stamped rows, N distinct versions between 1 and N means each version appears exactly
  // once.
  EXPECT_EQ(
      Scalar(QStringLiteral("select count(distinct version) from database_updates where version between 1 and :N"),
             {{QStringLiteral("N"), VIMEK_SCHEMA_SCRIPT_COUNT}})
          .toInt(),
      VIMEK_SCHEMA_SCRIPT_COUNT);

  // Every named object of each kind must be present.
  for (const TFact& fact : kFacts) {
    const QSet<QString> present = Names(fact.Kind);
    for (const char* name : fact.Names)
      EXPECT_TRUE(present.contains(QString::fromLatin1(name))) << name;
  }
  // Each named constraint must give exactly one row, with its table and type; trim removes the
  // catalog's padding.
  for (const auto& [name, table, type] : kConstraints) {
    EXPECT_EQ(
        Rows(QStringLiteral("select trim(rdb$relation_name), trim(rdb$constraint_type) from rdb$relation_constraints "
                            "where rdb$constraint_name=:N"),
             {{QStringLiteral("N"), QString::fromLatin1(name)}}),
        (QList<QVariantList>{{QString::fromLatin1(table), QString::fromLatin1(type)}}))
        << name;
  }
  // Retired in the history.
  for (const auto& [kind, name] :
       {std::pair{TKind::Table, "E_HLASENIA"}, std::pair{TKind::Table, "C_OBVODY"},
        std::pair{TKind::View, "V_HLASENIA"}, std::pair{TKind::Generator, "E_HLASENIA_ID"},
        std::pair{TKind::Generator, "C_OBVODY_ID"}, std::pair{TKind::Index, "IDX_E_POVOLENKY_PRIEZVISKO"}})
    EXPECT_FALSE(Names(kind).contains(QString::fromLatin1(name))) << name;
  // A new database converts no surnames until the settings say so.
  EXPECT_EQ(Scalar(QStringLiteral("select cislo from nastavenia where premenna='PRIEZVISKA_VELKYMI'")).toDouble(), 0.0);
}

// A database whose grounds and members name price items and groups that are
// gone (deleted before the references had their foreign keys) still
// upgrades: such a reference becomes empty, as every reader saw it already,
// the others stay, and from then on the database keeps them.
TEST_F(UpgradeRunTest, ReferencesToRecordsGoneAreEmptiedBeforeTheirForeignKeys) {
  // The first script that starts with the grounds' UPDATE is the repair version. The loop stops at
  // the first match because repairs then becomes nonzero.
  const QMap<int, QString> scripts = PackageScripts();
  int repairs = 0;
  for (auto it = scripts.begin(); it != scripts.end() && repairs == 0; ++it)
    if (it.value().startsWith(QStringLiteral("UPDATE C_REVIRY_JUX R SET"))) repairs = it.key();
  ASSERT_GT(repairs, 0) << "no script empties the grounds' dangling prices";
  TfrmUpdate form(db.get(), UpdatePackageZlib(), UpdatePackageScriptCount());
  // Versions before the repair are applied one at a time, so rows can be inserted that the later
  // foreign keys would refuse.
  for (int version = 1; version < repairs; ++version)
    ASSERT_TRUE(form.UpdateDatabase(version)) << version;
  // Price item 5 exists, while 77, 78 and 79 do not.
  Exec(QStringLiteral("insert into c_ceniny (jedin, rok, nazov) values (5, 2024, 'HP zväzová denná')"));
  Exec(QStringLiteral("insert into c_reviry_jux (jedin, rok, cislo, nazov, sezonna, denna, tyzdenna, sezonna_cudzi, "
                      "denna_cudzi, tyzdenna_cudzi) values (1, 2024, '3-1', 'Váh 1', 5, 77, null, 78, 5, 79)"));
  Exec(
      QStringLiteral("insert into c_reviry_jux (jedin, rok, cislo, nazov, denna) values (2, 2024, '3-2', 'Váh 2', 5)"));
  // Group 3 exists, while 98 and 99 do not.
  Exec(QStringLiteral("insert into c_clenenie_clenov (jedin, nazov) values (3, 'Mládež')"));
  // Groups 3, 98, null, 99, 3 should become 3, 0, 0, 0, 3.
  Exec(QStringLiteral("insert into c_clenov (jedin, meno, priezvisko, skupina_1, skupina_2, skupina_3, skupina_4, "
                      "skupina_5) values (1, 'Ján', 'Kováč', 3, 98, null, 99, 3)"));
  form.btnGoClick();
  ASSERT_EQ(form.ZistiVerziu(), VIMEK_SCHEMA_SCRIPT_COUNT);
  EXPECT_TRUE(dialogs->Requests().isEmpty());
  // 0 stands for an empty reference.
  EXPECT_EQ(Rows(QStringLiteral("select coalesce(sezonna, 0), coalesce(denna, 0), coalesce(tyzdenna, 0), "
                                "coalesce(sezonna_cudzi, 0), coalesce(denna_cudzi, 0), coalesce(tyzdenna_cudzi, 0) "
                                "from c_reviry_jux order by jedin")),
            (QList<QVariantList>{{5, 0, 0, 0, 5, 0}, {0, 5, 0, 0, 0, 0}}));
  // nazov_uplny is expected as surname and then first name.
  EXPECT_EQ(Rows(QStringLiteral("select coalesce(skupina_1, 0), coalesce(skupina_2, 0), coalesce(skupina_3, 0), "
                                "coalesce(skupina_4, 0), coalesce(skupina_5, 0), nazov_uplny from c_clenov")),
            (QList<QVariantList>{{3, 0, 0, 0, 3, QStringLiteral("Kováč Ján")}}));
  // After the upgrade, a foreign key refuses a reference to the absent price item 77; ErrorOf's
  // non-empty text is that refusal.
  EXPECT_FALSE(ErrorOf(QStringLiteral("update c_reviry_jux set denna = 77 where jedin = 1")).isEmpty());
  // Likewise for the absent group 98.
  EXPECT_FALSE(ErrorOf(QStringLiteral("update c_clenov set skupina_2 = 98")).isEmpty());
}

// A database of the version before keeps its figures: the distances (whole
// kilometres then) and the work duty's stored car costs stay as they were,
// what is left to stock is then exact, and from then on a distance keeps
// the hundredths typed.
TEST_F(UpgradeRunTest, StoredDistancesAndCostsStayAndWhatIsLeftToStockIsExact) {
  // The first script that alters E_BRIGADY and contains "KM TYPE" is the one that changes the
  // distance column's type.
  const QMap<int, QString> scripts = PackageScripts();
  int distances = 0;
  for (auto it = scripts.begin(); it != scripts.end() && distances == 0; ++it)
    if (it.value().startsWith(QStringLiteral("ALTER TABLE E_BRIGADY")) &&
        it.value().contains(QStringLiteral("KM TYPE")))
      distances = it.key();
  ASSERT_GT(distances, 0) << "no script keeps the hundredths of a distance";
  TfrmUpdate form(db.get(), UpdatePackageZlib(), UpdatePackageScriptCount());
  // Versions before that script are applied one at a time, so the rows below are stored in the
  // older column form.
  for (int version = 1; version < distances; ++version)
    ASSERT_TRUE(form.UpdateDatabase(version)) << version;
  Exec(QStringLiteral("insert into e_brigady (jedin, rok, km, spotreba, nahrada, cena_paliva, auto_spolu) "
                      "values (1, 2025, 1205, 7.5, 2, 40, 6025)"));
  Exec(QStringLiteral("insert into e_rs (jedin, rok, km, spotreba, nahrada, cena_paliva) "
                      "values (1, 2025, 26, 6, 0.1, 1.23)"));
  // Two purchases released in parts down to nothing.
  for (const auto& [purchase, bought, parts] :
       {std::tuple{1, 0.3, QList<double>{0.1, 0.2}}, std::tuple{2, 1.0, QList<double>{0.333, 0.333, 0.334}}}) {
    Exec(QStringLiteral("insert into e_zarybnovanie_zdroj (jedin, rok, mnozstvo) values (:J, 2025, :M)"),
         {{QStringLiteral("J"), purchase}, {QStringLiteral("M"), bought}});
    for (const double part : parts)
      Exec(QStringLiteral("insert into e_zarybnovanie_revir (jedin, e_zarybnovanie_zdroj, mnozstvo) "
                          "values (gen_id(e_zarybnovanie_revir_id, 1), :J, :M)"),
           {{QStringLiteral("J"), purchase}, {QStringLiteral("M"), part}});
  }
  // Purchase 1's remainder must not yet be exactly zero before the upgrade.
  EXPECT_NE(Scalar(QStringLiteral("select zostava_zarybnit from e_zarybnovanie_zdroj where jedin = 1")).toDouble(), 0.0)
      << "the binary remainder the fixture stands for";
  form.btnGoClick();
  ASSERT_EQ(form.ZistiVerziu(), VIMEK_SCHEMA_SCRIPT_COUNT);
  EXPECT_TRUE(dialogs->Requests().isEmpty());
  // The whole-kilometre distance and the stored car cost come back unchanged as 1205 and 6025.
  EXPECT_EQ(Rows(QStringLiteral("select km, auto_spolu from e_brigady")), (QList<QVariantList>{{1205.0, 6025.0}}));
  EXPECT_EQ(Rows(QStringLiteral("select km from e_rs")), (QList<QVariantList>{{26.0}}));
  EXPECT_EQ(Rows(QStringLiteral("select zostava_zarybnit from e_zarybnovanie_zdroj order by jedin")),
            (QList<QVariantList>{{0.0}, {0.0}}))
      << "0,00 left, never -0,00";
  // After the upgrade, distances with decimals are stored and read back exactly, 120.5 and 25.5.
  Exec(QStringLiteral("update e_brigady set km = 120.5"));
  Exec(QStringLiteral("update e_rs set km = 25.5"));
  // Each table holds one row, so the cross join gives exactly one pair.
  EXPECT_EQ(Rows(QStringLiteral("select b.km, r.km from e_brigady b cross join e_rs r")),
            (QList<QVariantList>{{120.5, 25.5}}));
}
