// Splitting of the base script, inflation of the package and the
// vimek-createdb program.
#include "core/Exception.h"
#include "schema/BaseScript.h"
#include "schema/UpgradePackage.h"
#include "tests/schema/SchemaTestSupport.h"
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <zlib.h>

// Each case pairs a script with the statements SplitScript must return. Terminators inside
// comments or quoted strings do not split, and the doubled quote in 'it''s;' stays inside the
// string. SET TERM switches the terminator in force until the next SET TERM; it is matched in any
// letter case and may be several characters long, so "A; B!!" is one statement. The SET TERM lines
// themselves are not returned. Statements come back without their terminator and trimmed, so "B ;"
// gives "B". Trailing text without a terminator still counts, and input of empty statements and
// comments gives an empty list.
TEST(SplitScriptTest, StatementsEndAtTheTerminatorInForce) {
  const struct {
    const char* Script;
    QStringList Statements;
  } cases[] = {
      {"A;\nB ;", {QStringLiteral("A"), QStringLiteral("B")}},
      {"-- a comment; still a comment\nA;", {QStringLiteral("A")}},
      {"/* ; */ A;", {QStringLiteral("A")}},
      {"INSERT INTO T VALUES ('a;b', 'it''s;');", {QStringLiteral("INSERT INTO T VALUES ('a;b', 'it''s;')")}},
      {"SET TERM ^ ;\nCREATE P AS BEGIN X = 1; Y = 2; END^\nSET TERM ; ^\nB;",
       {QStringLiteral("CREATE P AS BEGIN X = 1; Y = 2; END"), QStringLiteral("B")}},
      {"set term !! ;\nA; B!!", {QStringLiteral("A; B")}},
      {"A;\nLAST WITHOUT TERMINATOR", {QStringLiteral("A"), QStringLiteral("LAST WITHOUT TERMINATOR")}},
      {";;  ;\n-- only a comment\n", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitScript(QString::fromLatin1(c.Script)), c.Statements) << c.Script;
  // The base script: the server functions come before the tables that use them.
  const QStringList base = SplitScript(BaseScriptText());
  // Returns the index of the first statement that starts with the given text, or -1 when none
  // does.
  const auto at = [&](const char* start) {
    for (int i = 0; i < base.size(); ++i)
      if (base[i].startsWith(QLatin1String(start))) return i;
    return -1;
  };
  // Checks that the function is present first: a missing function would give -1, which would pass
  // the next ordering check on its own.
  EXPECT_GE(at("CREATE FUNCTION UPPERQPL2"), 0);
  // If the trigger's statement were absent, at would return -1, which is below any index the
  // function has, so this check also shows the trigger is there.
  EXPECT_LT(at("CREATE FUNCTION UPPERQPL2"), at("CREATE TRIGGER C_CLENOV_BIU"));
  // The same ordering holds for the domain and the update history table, and it fails likewise if
  // the table is absent.
  EXPECT_LT(at("CREATE DOMAIN D_INTEGER"), at("CREATE TABLE DATABASE_UPDATES"));
}

TEST(InflateZlibTest, DamagedOrShortStreamsAreRefused) {
  // "datapacket " is 11 characters, so this is 5500 bytes of highly repetitive text that
  // compresses well.
  const QByteArray text = QByteArray("datapacket ").repeated(500);
  // compressBound gives the worst-case output size for the buffer; compress then overwrites size
  // with the real length, which the resize below trims the buffer to.
  uLongf size = compressBound(uLong(text.size()));
  QByteArray packed(qsizetype(size), Qt::Uninitialized);
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.constData()),
           uLong(text.size()));
  packed.resize(qsizetype(size));
  EXPECT_EQ(InflateZlib(packed), text);
  QByteArray flipped = packed;
  // XOR-ing byte 4, which lies past the two-byte zlib header in the deflate data, damages the
  // stream so that decoding or the trailing checksum rejects it.
  flipped[4] = char(flipped[4] ^ 0x55);
  // Four refusals: the stream cut in half so it ends early, empty input, text with no zlib header,
  // and the damaged stream. Each must throw EStreamError rather than return partial output; the
  // size printed on failure tells which case failed.
  for (const QByteArray& bad : {packed.left(packed.size() / 2), QByteArray(), QByteArray("plain text"), flipped})
    EXPECT_THROW(InflateZlib(bad), EStreamError) << bad.size();
}

TEST(CreateDbProgramTest, LaysDownADatabaseAtTheSupportedVersionOnce) {
  // qEnvironmentVariable returns an empty string when the variable is unset, and the path then
  // points at /bin, which the next line skips on.
  const QString program = qEnvironmentVariable("VIMEK_BINARY_DIR") + QStringLiteral("/bin/vimek-createdb");
  if (!QFileInfo(program).isExecutable()) GTEST_SKIP() << "vimek-createdb not built: " << program.toStdString();
  QTemporaryDir folder;
  FreshDatabase::RunFolder(); // the engine's lock folder, shared with the child through the environment
  const QString path = folder.path() + QStringLiteral("/Vimek.fdb");
  struct TRun {
    int exitCode;
    QString out, err;
  };
  // Runs the program in the temporary folder, waits up to 120 seconds, and returns the exit code
  // with both output streams decoded in the local 8-bit encoding.
  auto run = [&](const QStringList& args) {
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.start(program, args);
    process.waitForFinished(120000);
    return TRun{process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
  };
  // Asking for help or a mistaken option prints the usage and makes no file.
  const struct {
    QStringList args;
    int exitCode;
    // True when the usage text is expected on standard output, false when it is expected on
    // standard error.
    bool onOutput;
  } usages[] = {
      {{QStringLiteral("--help")}, 0, true},
      {{QStringLiteral("-h")}, 0, true},
      {{QStringLiteral("--force")}, 2, false},
      {{QStringLiteral("-x")}, 2, false},
      {{}, 2, false},
      {{path, QStringLiteral("extra")}, 2, false},
  };
  // Help options exit 0 and print on standard output. An unknown option, no path at all, or an
  // extra argument exits 2 and prints on standard error.
  for (const auto& usage : usages) {
    SCOPED_TRACE(usage.args.join(QLatin1Char(' ')).toStdString());
    const TRun result = run(usage.args);
    EXPECT_EQ(result.exitCode, usage.exitCode);
    EXPECT_TRUE((usage.onOutput ? result.out : result.err).startsWith(QStringLiteral("usage: vimek-createdb")));
    // The folder, hidden entries included, must stay empty after each of these runs, so a refused
    // call leaves neither a database nor any other file.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
  }
  // ASSERT, because every check after this needs the database file.
  ASSERT_EQ(run({path}).exitCode, 0);
  // The modification time is kept so the second run can be shown to have left the file untouched,
  // not merely to have failed.
  const QDateTime made = QFileInfo(path).lastModified();
  EXPECT_EQ(run({path}).exitCode, 1); // an existing file is never overwritten
  EXPECT_EQ(QFileInfo(path).lastModified(), made);
  TIBDatabase database;
  database.SetDatabaseName(path);
  database.Open();
  TIBTransaction transaction(&database);
  transaction.StartTransaction();
  TIBQuery query;
  query.SetDatabase(&database);
  query.SetTransaction(&transaction);
  // One query reads the row count, the highest version, and the number of rows in ponuky. With one
  // row per script numbered 1 to N, both the count and the maximum equal N. A non-empty ponuky
  // shows the base data was inserted.
  query.SetSQL(QStringLiteral("select count(*), max(version), (select count(*) from ponuky) from database_updates"));
  query.Open();
  EXPECT_EQ(query.FieldByNumber(0).AsInteger(), UpdatePackageScriptCount());
  EXPECT_EQ(query.FieldByNumber(1).AsInteger(), UpdatePackageScriptCount());
  EXPECT_GT(query.FieldByNumber(2).AsInteger(), 0);
  transaction.Commit();
  database.Close();
}

// A new installation's database lies in a folder that is not there yet
// ("Data/"): the missing folders of its path are made, the user's alone.
// A path through a file is refused with its reason, and nothing is left.
TEST(CreateDbProgramTest, MakesTheMissingFoldersOfTheDatabasesPath) {
  const QString program = qEnvironmentVariable("VIMEK_BINARY_DIR") + QStringLiteral("/bin/vimek-createdb");
  if (!QFileInfo(program).isExecutable()) GTEST_SKIP() << "vimek-createdb not built: " << program.toStdString();
  QTemporaryDir folder;
  FreshDatabase::RunFolder(); // the engine's lock folder, shared with the child through the environment
  // An empty regular file, used below as a path component that is not a folder.
  QFile file(folder.filePath(QStringLiteral("subor")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // Read, write and execute for the owner only.
  const QFileDevice::Permissions kOwnersOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  // A mask of all nine read, write and execute bits, so the comparison below ignores any other
  // permission flags.
  const QFileDevice::Permissions kOwnerGroupOther = kOwnersOnly | QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::WriteOther | QFileDevice::ExeOther;
  const struct {
    const char* Path;
    bool Made;
  } cases[] = {
      {"Novy/Data/Vimek.fdb", true},
      {"subor/Data/Vimek.fdb", false},
      {"subor/Vimek.fdb", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    // A listing taken before the run, so a refused run can be shown to leave the folder exactly as
    // it was.
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QString path = folder.filePath(QLatin1String(c.Path));
    QProcess process;
    process.start(program, {path});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    // Exit code 0 means made and 1 means refused; standard error is printed to explain a mismatch.
    EXPECT_EQ(process.exitCode(), c.Made ? 0 : 1) << err.toStdString();
    EXPECT_EQ(QFileInfo(path).isFile(), c.Made);
    if (c.Made) {
      // Both folders the program made, Novy and Novy/Data, must be open to the owner alone.
      for (const QString& made : {folder.filePath(QStringLiteral("Novy")), QFileInfo(path).path()})
        EXPECT_EQ(QFileInfo(made).permissions() & kOwnerGroupOther, kOwnersOnly) << made.toStdString();
    } else {
      EXPECT_TRUE(err.contains(QStringLiteral("could not be made"))) << err.toStdString();
      EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
      // The blocking file keeps its zero size, so the program neither replaced it nor wrote into
      // it.
      EXPECT_EQ(QFileInfo(folder.filePath(QStringLiteral("subor"))).size(), 0);
    }
  }
}
