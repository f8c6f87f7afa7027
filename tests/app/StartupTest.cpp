#include "app/fMain.h"
#include "controls/IBCurrencyEdit.h"
#include "core/CodePage1250.h"
#include "core/TextFileEncoding.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/UncommittedHold.h"
#include "forms/AbandonedRows.h"
#include "forms/AppContext.h"
#include "platform/MessageDialogs.h"
#include "platform/base/ProgramResources.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/LongCompile.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestServer.h"
#include "util/IniFiles.h"
#include "util/RtStrUtils.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLabel>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mount.h>

namespace {

// Runs statements, each in a transaction of its own.
void Execute(TIBDatabase& db, std::initializer_list<QString> statements) {
  for (const QString& sql : statements) {
    TIBTransaction transaction(&db);
    transaction.StartTransaction();
    TIBQuery query;
    query.SetDatabase(&db);
    query.SetTransaction(&transaction);
    query.SetSQL(sql);
    query.ExecSQL();
    transaction.Commit();
  }
}

QVariant Select(TIBDatabase& db, const QString& sql) {
  TIBTransaction transaction(&db);
  transaction.StartTransaction();
  TIBQuery query;
  query.SetDatabase(&db);
  query.SetTransaction(&transaction);
  query.SetSQL(sql);
  query.Open();
  return query.FieldByNumber(0).AsVariant();
}

// The objects the start-up reads, as the base database has them.
void CreateStartupObjects(TIBDatabase& db) {
  Execute(db,
          {
              QStringLiteral("create table database_updates (version integer not null primary key, updated timestamp)"),
              QStringLiteral("create table nastavenia (premenna varchar(50) not null primary key, text varchar(255),"
                             " cislo double precision)"),
              QStringLiteral("create table temp_spracuj (jedin integer not null primary key, cislo integer,"
                             " zaradenie varchar(50), connection_id integer)"),
              QStringLiteral("create generator temp_spracuj_id"),
              QStringLiteral("create table c_clenov (jedin integer not null primary key)"),
              QStringLiteral("create table dialog_rows (jedin integer not null primary key, meno varchar(20))"),
              QStringLiteral("create function kalim_udf_version returns varchar(10) as begin return '1.4'; end"),
              QStringLiteral("create table temp_rozpracovane (tabulka varchar(31) not null, jedin integer not null,"
                             " primary key (tabulka, jedin))"),
              QStringLiteral("grant select, insert, delete on temp_rozpracovane to public"),
          });
}

// A login that is no administrator of the database, with every right the
// program needs on its objects.
const QString kWorker = QStringLiteral("PRACOVNIK");

void GrantTheStartsObjects(TIBDatabase& db, const QString& login) {
  Execute(db, {QStringLiteral("grant all on database_updates to %1").arg(login),
               QStringLiteral("grant all on c_clenov to %1").arg(login),
               QStringLiteral("grant all on nastavenia to %1").arg(login),
               QStringLiteral("grant all on temp_spracuj to %1").arg(login),
               QStringLiteral("grant all on dialog_rows to %1").arg(login),
               QStringLiteral("grant usage on generator temp_spracuj_id to %1").arg(login),
               QStringLiteral("grant execute on function kalim_udf_version to %1").arg(login)});
}

void MakeStartupDatabase(const QString& path) {
  FreshDatabase::MakeEmptyDatabase(path);
  TIBDatabase db;
  db.SetDatabaseName(path);
  db.Open();
  CreateStartupObjects(db);
}

// A trigger on every change of the structure, logging each to a table: what
// a database administrator may add for an audit.
void AddStructureLog(TIBDatabase& db) {
  Execute(db, {QStringLiteral("create table structure_log (event_type varchar(60), object_name varchar(63))"),
               QStringLiteral("create trigger structure_audit before any ddl statement as begin insert into "
                              "structure_log values (rdb$get_context('DDL_TRIGGER', 'EVENT_TYPE'), "
                              "rdb$get_context('DDL_TRIGGER', 'OBJECT_NAME')); end")});
}

int StructureLogRows(TIBDatabase& db) {
  return Select(db, QStringLiteral("select count(*) from structure_log")).toInt();
}

// The main window with the schema version and the upgrade form under the test's control.
class TestMain : public TfrmMain {
public:
  explicit TestMain(TMainStart start) : TfrmMain(nullptr, start) {}
  using TfrmMain::serverWait_;
  int supported = 5;
  int upgradesShown = 0;
  std::function<void()> upgrade;
  bool shift = false;

protected:
  int SupportedVersion() const override { return supported; }
  void ShowUpgradeForm() override {
    ++upgradesShown;
    if (upgrade) upgrade();
  }
  bool ShiftHeld() const override { return shift; }
};

// Every case runs twice: with the attach begun while the window is built,
// as the program starts, and with all of it left to FormCreate.
class StartupTest : public ::testing::TestWithParam<TMainStart> {
protected:
  StartupTest() : database(&MakeStartupDatabase) {}

  void SetUp() override {
    SetProgramFilePath(folder.path() + QStringLiteral("/Vimek"));
    ResetTerminationRequest();
    IniSettings = {};
    ProgramSettings = {};
    Organizacia = {};
    db = database.Connect();
    SetVersion(5);
  }
  void TearDown() override {
    SetProgramFilePath(QString());
    ResetTerminationRequest();
  }

  QString IniPath() const { return folder.path() + QStringLiteral("/Vimek.ini"); }
  void WriteIni(const QString& key, const QString& value) {
    IniFileWriteString(IniPath(), QStringLiteral("Settings"), key, value);
  }
  void UseTestDatabase() { WriteIni(QStringLiteral("Database"), database.Path()); }
  // A settings file that names the test database and its login, and nothing else.
  QByteArray LoginSettings() const {
    return QStringLiteral("[Settings]\r\nDatabase=%1\r\nUser_Name=SYSDBA\r\nPassword=pondlever\r\n")
        .arg(database.Path())
        .toUtf8();
  }
  void SetVersion(int version) {
    Execute(*db, {QStringLiteral("delete from database_updates"),
                  QStringLiteral("insert into database_updates (version) values (%1)").arg(version)});
  }
  void SetLibraryVersion(const QString& version) {
    Execute(*db, {QStringLiteral("alter function kalim_udf_version returns varchar(10) as begin return '%1'; end")
                      .arg(version)});
  }
  // Fills the selection sets as another workstation would have.
  void FillSelectionSets() {
    Execute(*db, {QStringLiteral("delete from temp_spracuj"),
                  QStringLiteral("insert into temp_spracuj values (1, 10, 'CLENOVIA', 99)"),
                  QStringLiteral("set generator temp_spracuj_id to 41")});
  }
  int SelectionRows() { return Select(*db, QStringLiteral("select count(*) from temp_spracuj")).toInt(); }
  qint64 SelectionGenerator() {
    return Select(*db, QStringLiteral("select gen_id(temp_spracuj_id, 0) from rdb$database")).toLongLong();
  }

  // Creates the main window and runs its start-up; the dialogs are answered
  // by `dialogs`.
  std::unique_ptr<TestMain> Start(int supported = 5) {
    auto window = std::make_unique<TestMain>(GetParam());
    window->supported = supported;
    window->FormCreate();
    return window;
  }

  QTemporaryDir folder;
  FreshDatabase database;
  std::unique_ptr<TIBDatabase> db;
  TScriptedMessageDialogs dialogs;
};

TEST_P(StartupTest, FirstStartWritesEveryDefaultAndOpensTheDefaultDatabase) {
  QDir(folder.path()).mkpath(QStringLiteral("Data"));
  db.reset();
  ASSERT_TRUE(QFile::copy(database.Path(), folder.path() + QStringLiteral("/Data/Vimek.fdb")));
  auto window = Start();
  EXPECT_TRUE(window->IBD->Connected());
  EXPECT_FALSE(TerminationRequested());
  EXPECT_TRUE(dialogs.Requests().isEmpty());
  const QString dir = folder.path() + QLatin1Char('/');
  TIniFile ini(IniPath());
  const QString s = QStringLiteral("Settings");
  EXPECT_EQ(ini.ReadSection(s).size(), 6);
  EXPECT_EQ(ini.ReadString(s, QStringLiteral("Database")), dir + QStringLiteral("Data/Vimek.fdb"));
  EXPECT_EQ(ini.ReadString(s, QStringLiteral("User_Name")), QStringLiteral("SYSDBA"));
  EXPECT_EQ(ini.ReadString(s, QStringLiteral("Password")), QStringLiteral("pondlever"));
  EXPECT_EQ(ini.ReadString(s, QStringLiteral("Reports")), dir + QStringLiteral("Reports"));
  EXPECT_EQ(ini.ReadString(s, QStringLiteral("Backups")), dir + QStringLiteral("Zalohy"));
  EXPECT_EQ(ini.ReadString(s, QStringLiteral("ShiftForClose")), QStringLiteral("0"));
  EXPECT_EQ(IniSettings.IniFileName, IniPath());
  EXPECT_EQ(IniSettings.Database, dir + QStringLiteral("Data/Vimek.fdb"));
  EXPECT_EQ(IniSettings.ReportsPreferred, IniSettings.Reports);
  EXPECT_FALSE(IniSettings.ShiftForClose);
  EXPECT_EQ(ProgramSettings.Rok, QDate::currentDate().year());
  EXPECT_EQ(window->eRok->Value(), QDate::currentDate().year());
}

// The program's name, built when the window is made, not when the statics of
// two files are (an order the language leaves open).
TEST_P(StartupTest, TheWindowAndTheApplicationAreNamedAfterTheProgram) {
  UseTestDatabase();
  SetApplicationTitle(QString());
  auto window = Start();
  const QString product = QStringLiteral("Vimek - evidencia miestnej organizácie rybárskeho zväzu");
  EXPECT_EQ(window->windowTitle(), product);
  EXPECT_EQ(ApplicationTitle(), product + QStringLiteral(" - Tarnavo"));
  EXPECT_TRUE(window->UxHotLinkApplicationName->text().startsWith(QStringLiteral("Vimek - verzia ")))
      << window->UxHotLinkApplicationName->text().toStdString();
}

TEST_P(StartupTest, StoredValuesAreKeptAndOnlyMissingOnesWritten) {
  QDir(folder.path()).mkpath(QStringLiteral("Data"));
  db.reset();
  ASSERT_TRUE(QFile::copy(database.Path(), folder.path() + QStringLiteral("/Data/Vimek.fdb")));
  WriteIni(QStringLiteral("Database"), QStringLiteral("Data\\Vimek.fdb")); // as a Windows installation stores it
  WriteIni(QStringLiteral("Reports"), QStringLiteral("Sablony"));
  WriteIni(QStringLiteral("Backups"), QString());
  WriteIni(QStringLiteral("ShiftForClose"), QStringLiteral("7"));
  auto window = Start();
  EXPECT_TRUE(window->IBD->Connected());
  TIniFile ini(IniPath());
  const QString s = QStringLiteral("Settings");
  EXPECT_EQ(ini.ReadString(s, QStringLiteral("Database")), QStringLiteral("Data\\Vimek.fdb"));
  EXPECT_EQ(ini.ReadString(s, QStringLiteral("Reports")), QStringLiteral("Sablony"));
  EXPECT_EQ(ini.ReadString(s, QStringLiteral("Backups")), folder.path() + QStringLiteral("/Zalohy"));
  EXPECT_EQ(IniSettings.Database, folder.path() + QStringLiteral("/Data/Vimek.fdb"));
  EXPECT_EQ(IniSettings.Reports, folder.path() + QStringLiteral("/Sablony"));
  EXPECT_EQ(IniSettings.ReportsPreferred, IniSettings.Reports);
  EXPECT_TRUE(IniSettings.ShiftForClose);
}

// The database moved into a folder with a Slovak letter, its path typed
// into the settings file with the desktop's editor (UTF-8, with or without
// the mark) or as the program and older versions write it (code page 1250):
// each opens it, and the defaults the start adds keep the file's encoding.
TEST_P(StartupTest, ASlovakFolderInTheSettingsFileOpensTheDatabaseInEveryEncoding) {
  const QString slovakFolder = QStringLiteral("Dáta ZO");
  ASSERT_TRUE(QDir(folder.path()).mkpath(slovakFolder));
  db.reset();
  ASSERT_TRUE(
      QFile::copy(database.Path(), folder.path() + QLatin1Char('/') + slovakFolder + QStringLiteral("/Vimek.fdb")));
  const QString settings =
      QStringLiteral("[Settings]\nDatabase=%1/Vimek.fdb\nUser_Name=SYSDBA\nPassword=pondlever\n").arg(slovakFolder);
  const struct {
    const char* name;
    QByteArray file;
    bool utf8;
  } cases[] = {
      {"UTF-8 from an editor", settings.toUtf8(), true},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + settings.toUtf8(), true},
      {"code page 1250", Cp1250::Encode(settings), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetTerminationRequest();
    IniSettings = {};
    {
      QFile file(IniPath());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(file.write(c.file), c.file.size());
    }
    TScriptedMessageDialogs shown;
    auto window = Start();
    EXPECT_TRUE(window->IBD->Connected());
    EXPECT_TRUE(shown.Requests().isEmpty()) << shown.Requests().value(0).Text.toStdString();
    EXPECT_EQ(IniSettings.Database, folder.path() + QLatin1Char('/') + slovakFolder + QStringLiteral("/Vimek.fdb"));
    QFile file(IniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.startsWith(QByteArray(c.file).replace("\n", "\r\n"))) << written.toStdString();
    EXPECT_TRUE(written.contains("Backups=")) << "the start wrote its defaults";
    EXPECT_EQ(IsStrictUtf8(written), c.utf8);
  }
}

// A settings file that is not one (random bytes, a UTF-8 mark before invalid
// bytes, text without a single setting) is reported with its path and left
// exactly as it was; the program goes on without a connection.
TEST_P(StartupTest, AnUnreadableSettingsFileIsReportedAndLeftUntouched) {
  QByteArray random(3000, '\0');
  quint32 seed = 61;
  for (char& byte : random) {
    seed = seed * 1103515245u + 12345u;
    byte = char(seed >> 16);
  }
  const std::pair<const char*, QByteArray> files[] = {
      {"random bytes", random},
      {"invalid UTF-8", QByteArrayLiteral("\xEF\xBB\xBF[Settings]\r\nDatabase=\xC3\x28\r\n")},
      {"no settings", QByteArrayLiteral("Toto nie je súbor nastavení\r\nani tento riadok\r\n")},
  };
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    QFile file(IniPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    const qsizetype shown = dialogs.Requests().size();
    auto window = Start();
    EXPECT_FALSE(window->IBD->Connected());
    ASSERT_EQ(dialogs.Requests().size(), shown + 1);
    const QString message = dialogs.Requests().last().Text;
    EXPECT_TRUE(message.contains(QStringLiteral("nie je možné prečítať"))) << message.toStdString();
    EXPECT_TRUE(message.contains(IniPath())) << message.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    file.close();
  }
}

// What the small-disk start's helper is given: its program folder, the
// settings file laid there, what becomes of the disk before the start
// ("read-only", "full", "one page free"), where the folder's Data links to
// (empty: no link) and the start.
const char* const kDiskFolder = "VIMEK_DISK_FOLDER";
const char* const kDiskSettings = "VIMEK_DISK_SETTINGS";
const char* const kDiskState = "VIMEK_DISK_STATE";
const char* const kDiskDataLink = "VIMEK_DISK_DATA_LINK";
const char* const kDiskStart = "VIMEK_DISK_START";
constexpr qint64 kPage = 4096; // what the small disk hands out at a time

// Writes zeros to a new file until the disk refuses; its size.
qint64 FillDisk(const QString& path) {
  QFile filler(path);
  if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return -1;
  const QByteArray block(64 * 1024, '\0');
  while (filler.write(block) == block.size()) {
  }
  return filler.size();
}

// In a mount namespace of its own (unshare): the program folder is a small
// disk holding the settings file (and Data, a link to a folder elsewhere),
// then made read-only or filled; the main window starts from it and tells
// what came of it, line by line.
TEST(StartupHelper, DISABLED_StartsFromASmallProgramDisk) {
  const QString folder = qEnvironmentVariable(kDiskFolder);
  const QString state = qEnvironmentVariable(kDiskState);
  const QByteArray path = QFile::encodeName(folder);
  ASSERT_EQ(::mount("tmpfs", path.constData(), "tmpfs", 0, "size=1m"), 0) << std::strerror(errno);
  const QString ini = folder + QStringLiteral("/Vimek.ini");
  const QByteArray settings = qgetenv(kDiskSettings);
  {
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(settings);
  }
  if (const QString data = qEnvironmentVariable(kDiskDataLink); !data.isEmpty()) {
    ASSERT_TRUE(QFile::link(data, folder + QStringLiteral("/Data")));
  }
  QFile probe(folder + QStringLiteral("/probe"));
  if (state == QLatin1String("read-only")) {
    ASSERT_EQ(::mount("tmpfs", path.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m"), 0)
        << std::strerror(errno);
    ASSERT_FALSE(probe.open(QIODevice::WriteOnly)) << "the program folder is still writable";
  } else {
    const QString fillerPath = folder + QStringLiteral("/zaplnenie");
    const qint64 filled = FillDisk(fillerPath);
    ASSERT_GT(filled, 0);
    if (state == QLatin1String("one page free")) {
      // The last page given back: a write of the settings file gets its
      // first page and fails part-way.
      ASSERT_GT(settings.size(), kPage);
      ASSERT_TRUE(QFile::resize(fillerPath, ((filled + kPage - 1) / kPage - 1) * kPage));
    }
    ASSERT_TRUE(probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    ASSERT_LT(probe.write(QByteArray(kPage + 1, 'x')), kPage + 1) << "the disk has room for the settings file";
    probe.remove();
  }
  SetProgramFilePath(folder + QStringLiteral("/Vimek"));
  IniSettings = {};
  TScriptedMessageDialogs dialogs;
  const TMainStart start =
      qEnvironmentVariable(kDiskStart) == QLatin1String("connecting") ? TMainStart::Connecting : TMainStart::Idle;
  TestMain window(start);
  try {
    window.FormCreate();
  } catch (const std::exception& error) {
    std::printf("escaped:%s\n", error.what());
  }
  QStringList messages;
  for (const TMessageRequest& request : dialogs.Requests())
    messages << QString(request.Text)
                    .replace(QLatin1Char('\n'), QLatin1Char(' '))
                    .replace(QLatin1Char('\r'), QLatin1Char(' '));
  QFile written(ini);
  const bool unchanged = written.open(QIODevice::ReadOnly) && written.readAll() == settings;
  std::printf("connected:%d\n", window.IBD->Connected() ? 1 : 0);
  std::printf("messages:%s\n", messages.join(QLatin1Char('|')).toUtf8().constData());
  std::printf("settings:%s;%s;%d;%d\n", IniSettings.Reports.toUtf8().constData(),
              IniSettings.Backups.toUtf8().constData(), IniSettings.ShiftForClose ? 1 : 0, unchanged ? 1 : 0);
  std::printf("files:%s\n", QDir(folder)
                                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                                .join(QLatin1Char(','))
                                .toUtf8()
                                .constData());
  std::fflush(stdout);
  SetProgramFilePath(QString());
}

// What the small-disk helper saw.
struct TDiskStart {
  QString connected, messages, settings, files, output;
};

TDiskStart StartFromSmallDisk(const QString& programFolder, const QByteArray& settings, const QString& state,
                              const QString& dataLink, TMainStart start) {
  THelperProcess helper;
  TDiskStart seen;
  if (!helper.Start(QStringLiteral("StartupHelper.DISABLED_StartsFromASmallProgramDisk"),
                    {{QLatin1String(kDiskFolder), programFolder},
                     {QLatin1String(kDiskSettings), QString::fromUtf8(settings)},
                     {QLatin1String(kDiskState), state},
                     {QLatin1String(kDiskDataLink), dataLink},
                     {QLatin1String(kDiskStart),
                      start == TMainStart::Connecting ? QStringLiteral("connecting") : QStringLiteral("idle")}},
                    {QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("--map-root-user")}))
    return seen;
  seen.connected = helper.WaitForLine(QStringLiteral("connected:"));
  seen.messages = helper.WaitForLine(QStringLiteral("messages:")).mid(9);
  seen.settings = helper.WaitForLine(QStringLiteral("settings:")).mid(9);
  seen.files = helper.WaitForLine(QStringLiteral("files:")).mid(6);
  helper.waitForFinished(kEventBoundMs);
  seen.output = QString::fromLocal8Bit(helper.readAllStandardOutput() + helper.readAllStandardError());
  return seen;
}

// The one notice of defaults the settings file did not take.
QString UnwrittenDefaultsNotice(const QString& ini, const QString& keys, const QString& reason, const QString& remedy) {
  return QStringLiteral("Do súboru nastavení %1 sa nedajú zapísať chýbajúce nastavenia (%2): %3. Súbor ostal taký, "
                        "aký bol; program pri tomto spustení použije predvolené hodnoty chýbajúcich nastavení. Aby sa "
                        "uložili, %4.")
      .arg(ini, keys, reason, remedy);
}

// A program folder that is read-only (a share mounted so, an installation
// folder without rights) with a settings file that names the database: the
// program connects and works; the defaults it cannot write are used for this
// run, and a notice says which, never the crash dialog.
TEST_P(StartupTest, AReadOnlyProgramFolderStillConnects) {
  const QByteArray login = LoginSettings();
  const struct {
    const char* name;
    QByteArray settings;
    const char* unwritten; // the keys the notice names; empty: no notice
  } cases[] = {
      {"the login only", login, "ShiftForClose, Reports, Backups"},
      {"every key", login + "Reports=/srv/sablony\r\nBackups=/srv/zalohy\r\nShiftForClose=1\r\n", ""},
  };
  db.reset(); // the helper's program is the only attachment
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir programFolder;
    const TDiskStart seen =
        StartFromSmallDisk(programFolder.path(), c.settings, QStringLiteral("read-only"), QString(), GetParam());
    ASSERT_FALSE(seen.connected.isEmpty()) << seen.output.toStdString();
    EXPECT_EQ(seen.connected, QStringLiteral("connected:1")) << seen.messages.toStdString();
    EXPECT_FALSE(seen.output.contains(QStringLiteral("escaped:"))) << seen.output.toStdString();
    if (*c.unwritten) {
      EXPECT_EQ(seen.messages,
                UnwrittenDefaultsNotice(programFolder.path() + QStringLiteral("/Vimek.ini"), QLatin1String(c.unwritten),
                                        QStringLiteral("disk je určený len na čítanie"),
                                        QStringLiteral("povoľte zápis do súboru nastavení a jeho priečinka")));
      EXPECT_EQ(seen.settings, QStringLiteral("%1/Reports;%1/Zalohy;0;1").arg(programFolder.path()));
    } else {
      EXPECT_TRUE(seen.messages.isEmpty()) << seen.messages.toStdString();
      EXPECT_EQ(seen.settings, QStringLiteral("/srv/sablony;/srv/zalohy;1;1"));
    }
  }
}

// A program folder on a full disk, with a settings file that lacks values
// the start writes back: each write that finds no room (none at all, or one
// page, so the copy fails part-way) leaves the file as it was, byte for byte,
// and leaves no copy beside it; the program connects with the values it has
// and says once, in Slovak, which values it could not store and why. Between
// the cases every default the start writes is refused.
TEST_P(StartupTest, AFullDiskLeavesTheSettingsFileWholeAndTheProgramConnects) {
  db.reset();               // the helper's program is the only attachment
  QTemporaryDir dataFolder; // the default database, beside the program through the link Data
  ASSERT_TRUE(QFile::copy(database.Path(), dataFolder.filePath(QStringLiteral("Vimek.fdb"))));
  // A settings file longer than a page: a copy of it gets one page and no more.
  const QByteArray comment = "; " + QByteArray(4200, '-') + "\r\n";
  const QByteArray login = LoginSettings();
  const struct {
    const char* name;
    QByteArray settings;
    bool defaultDatabase; // the database is the default one, Data/Vimek.fdb
    const char* unwritten;
    const char* settingsSeen; // Reports;Backups;ShiftForClose, "%1" the program folder
  } cases[] = {
      {"the login only", login, false, "ShiftForClose, Reports, Backups", "%1/Reports;%1/Zalohy;0"},
      {"a database and the switch",
       QStringLiteral("[Settings]\r\nShiftForClose=1\r\nDatabase=%1\r\n").arg(database.Path()).toUtf8(), false,
       "User_Name, Password, Reports, Backups", "%1/Reports;%1/Zalohy;1"},
      {"no database",
       "[Settings]\r\nUser_Name=SYSDBA\r\nPassword=pondlever\r\nReports=/srv/sablony\r\n"
       "Backups=/srv/zalohy\r\nShiftForClose=1\r\n",
       true, "Database", "/srv/sablony;/srv/zalohy;1"},
  };
  for (const QString& state : {QStringLiteral("full"), QStringLiteral("one page free")})
    for (const auto& c : cases) {
      SCOPED_TRACE(state.toStdString() + ": " + c.name);
      QTemporaryDir programFolder;
      const QByteArray settings = state == QLatin1String("full") ? c.settings : comment + c.settings;
      const TDiskStart seen = StartFromSmallDisk(programFolder.path(), settings, state,
                                                 c.defaultDatabase ? dataFolder.path() : QString(), GetParam());
      ASSERT_FALSE(seen.connected.isEmpty()) << seen.output.toStdString();
      EXPECT_EQ(seen.connected, QStringLiteral("connected:1")) << seen.messages.toStdString();
      EXPECT_FALSE(seen.output.contains(QStringLiteral("escaped:"))) << seen.output.toStdString();
      EXPECT_EQ(seen.messages,
                UnwrittenDefaultsNotice(programFolder.path() + QStringLiteral("/Vimek.ini"), QLatin1String(c.unwritten),
                                        QStringLiteral("na disku nie je voľné miesto"),
                                        QStringLiteral("uvoľnite miesto na disku")));
      // The last 1: the file holds exactly the bytes it held before the start.
      EXPECT_EQ(seen.settings, QString::fromUtf8(c.settingsSeen).replace(QLatin1String("%1"), programFolder.path()) +
                                   QStringLiteral(";1"));
      EXPECT_EQ(seen.files,
                c.defaultDatabase ? QStringLiteral("Data,Vimek.ini,zaplnenie") : QStringLiteral("Vimek.ini,zaplnenie"));
    }
}

TEST_P(StartupTest, TheSettingsFileIsReadableByItsOwnerOnly) {
  QDir(folder.path()).mkpath(QStringLiteral("Data"));
  db.reset();
  ASSERT_TRUE(QFile::copy(database.Path(), folder.path() + QStringLiteral("/Data/Vimek.fdb")));
  auto window = Start();
  EXPECT_EQ(QFile::permissions(IniPath()),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

struct VersionCase {
  const char* name;
  int database;  // DATABASE_UPDATES version
  int upgradeTo; // what the upgrade form reaches; 0 when it fails or does not run
  int upgrades;  // times the upgrade form shows
  int message;   // 3009, 3010 or 0
};

const VersionCase kVersionCases[] = {
    {"equal", 5, 0, 0, 0},
    {"older, upgraded", 3, 5, 1, 0},
    {"older, upgrade failed", 3, 0, 1, 3010},
    {"older, upgrade stopped short", 2, 4, 1, 3010},
    {"newer", 7, 0, 0, 3009},
};

TEST_P(StartupTest, VersionCheck) {
  for (const VersionCase& c : kVersionCases) {
    SCOPED_TRACE(c.name);
    ResetTerminationRequest();
    db = database.Connect();
    SetVersion(c.database);
    FillSelectionSets();
    UseTestDatabase();
    db.reset(); // the program is the only attachment
    TScriptedMessageDialogs shown;
    TestMain window(GetParam());
    window.supported = 5;
    if (c.upgradeTo)
      window.upgrade = [&] {
        Execute(*window.IBD, {QStringLiteral("insert into database_updates (version) values (%1)").arg(c.upgradeTo)});
      };
    window.FormCreate();
    db = database.Connect();
    EXPECT_EQ(window.upgradesShown, c.upgrades);
    EXPECT_EQ(TerminationRequested(), c.message != 0);
    if (c.message) {
      ASSERT_EQ(shown.Requests().size(), 1);
      const int version = c.upgradeTo ? c.upgradeTo : c.database;
      EXPECT_TRUE(
          shown.Requests()[0].Text.startsWith(ProgramResources::Text(QStringLiteral("ERR%1").arg(c.message)).left(40)));
      EXPECT_TRUE(shown.Requests()[0].Text.contains(
          QStringLiteral("Verzia databázy: %1\r\nPodpora databázy verzie: 5\r\n").arg(version)));
      EXPECT_EQ(shown.Requests()[0].Type, TMsgDlgType::Error);
      EXPECT_EQ(shown.Requests()[0].Background, QColor(Qt::red));
      // The sequence stops: the selection sets of the refused database stay.
      EXPECT_EQ(SelectionRows(), 1);
    } else {
      EXPECT_TRUE(shown.Requests().isEmpty());
      EXPECT_EQ(SelectionRows(), 0);
    }
  }
}

// A version the start cannot read is no version 0: no upgrade is offered on
// it, the user is told why, and the program ends.
TEST_P(StartupTest, AnUnreadableVersionIsToldAndNothingIsOffered) {
  UseTestDatabase();
  FillSelectionSets();
  const struct {
    const char* name;
    const char* login;
    QStringList statements; // run before the start
    const char* told;
  } cases[] = {
      {"a login without rights",
       "PRACOVNIK",
       {},
       "Prihlasovacie meno PRACOVNIK nemá v databáze %1 práva, ktoré program potrebuje"},
      {"a version table without its column",
       "SYSDBA",
       {QStringLiteral("drop table database_updates"), QStringLiteral("create table database_updates (verzia integer)"),
        QStringLiteral("insert into database_updates values (5)")},
       "Verziu databázy %1 sa nepodarilo zistiť, preto s ňou program nemôže pracovať a ukončí sa."},
      // Another program's database: told as such, never offered an upgrade.
      {"a database without the version table",
       "SYSDBA",
       {QStringLiteral("drop table database_updates")},
       "Databáza %1 nie je databázou tohto programu (chýba v nej jeho tabuľka DATABASE_UPDATES), preto s ňou "
       "program nemôže pracovať a ukončí sa."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetTerminationRequest();
    for (const QString& statement : c.statements)
      Execute(*db, {statement});
    WriteIni(QStringLiteral("User_Name"), QLatin1String(c.login));
    TScriptedMessageDialogs shown;
    auto window = Start();
    EXPECT_EQ(window->upgradesShown, 0);
    EXPECT_TRUE(TerminationRequested());
    ASSERT_EQ(shown.Requests().size(), 1);
    EXPECT_TRUE(shown.Requests()[0].Text.startsWith(QString::fromUtf8(c.told).arg(database.Path())))
        << shown.Requests()[0].Text.toStdString();
    EXPECT_TRUE(shown.Requests()[0].Text.contains(QStringLiteral("ukončí sa")));
    EXPECT_EQ(shown.Requests()[0].Type, TMsgDlgType::Error);
    EXPECT_EQ(SelectionRows(), 1) << "the start went no further";
  }
}

TEST(ResolveProgramPath, StoredPathsNameTheSameFiles) {
  SetProgramFilePath(QStringLiteral("/opt/vimek/Vimek"));
  const struct {
    const char* stored;
    const char* resolved;
  } cases[] = {
      {"Data\\Vimek.fdb", "/opt/vimek/Data/Vimek.fdb"},
      {"Data/Vimek.fdb", "/opt/vimek/Data/Vimek.fdb"},
      {"..\\Spolocne\\Vimek.fdb", "/opt/Spolocne/Vimek.fdb"},
      {"/srv/data/Vimek.fdb", "/srv/data/Vimek.fdb"},
      {"Zalohy", "/opt/vimek/Zalohy"},
      {"server:/srv/data/Vimek.fdb", "server:/srv/data/Vimek.fdb"},
      {"server/3051:C:\\Data\\Vimek.fdb", "server/3051:C:\\Data\\Vimek.fdb"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResolveProgramPath(QString::fromUtf8(c.stored)), QString::fromUtf8(c.resolved)) << c.stored;
  SetProgramFilePath(QString());
}

TEST_P(StartupTest, FunctionLibraryMustBeAtLeastOnePointFour) {
  const struct {
    const char* version; // nullptr: the function is missing
    bool passes;
  } cases[] = {{"2.0", true},  {"1.4", true}, {"1.10", true}, {"1.3", false},  {"1", false},
               {"0.9", false}, {"", false},   {"x.y", false}, {nullptr, false}};
  UseTestDatabase();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version ? c.version : "missing");
    ResetTerminationRequest();
    if (c.version)
      SetLibraryVersion(QString::fromUtf8(c.version));
    else
      Execute(*db, {QStringLiteral("drop function kalim_udf_version")});
    TScriptedMessageDialogs shown;
    auto window = Start();
    EXPECT_EQ(TerminationRequested(), !c.passes);
    if (c.passes) {
      EXPECT_TRUE(shown.Requests().isEmpty());
    } else {
      ASSERT_EQ(shown.Requests().size(), 1);
      EXPECT_EQ(shown.Requests()[0].Text, FormatIntegers(ProgramResources::Text(QStringLiteral("ERR3020")), {1, 4}));
      EXPECT_TRUE(shown.Requests()[0].Text.contains(QLatin1String("1.4")));
    }
  }
  // A program that supports only the first schema version does not ask the library.
  ResetTerminationRequest();
  TScriptedMessageDialogs shown;
  SetVersion(1);
  auto window = Start(1);
  EXPECT_FALSE(TerminationRequested());
  EXPECT_TRUE(shown.Requests().isEmpty());
}

// The selection sets of every workstation lie under their connections: a
// start alone empties them and sets their generator back; one beside another
// workstation deletes only the sets of connections that have ended, and a
// login that cannot see the other workstations' attachments leaves them all,
// alone or not, since it cannot know.
TEST_P(StartupTest, SelectionSetsGoOnlyWhereTheirConnectionIsKnownToHaveEnded) {
  UseTestDatabase();
  GrantTheStartsObjects(*db, kWorker);
  const struct {
    const char* login;
    bool alone;
    const char* left; // the sets left: "ended", "attached"
    qint64 generator;
  } cases[] = {
      {"SYSDBA", false, "attached", 41},
      {"PRACOVNIK", false, "ended,attached", 41},
      {"PRACOVNIK", true, "ended,attached", 41},
      {"SYSDBA", true, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.login) + (c.alone ? " alone" : " beside another workstation"));
    db = database.Connect();
    const qint64 ended = database.Connect()->ConnectionId(); // closed as it goes
    Execute(*db, {QStringLiteral("delete from temp_spracuj"),
                  QStringLiteral("insert into temp_spracuj values (1, 10, 'ended', %1)").arg(ended),
                  QStringLiteral("insert into temp_spracuj values (2, 10, 'attached', %1)").arg(db->ConnectionId()),
                  QStringLiteral("set generator temp_spracuj_id to 41")});
    if (c.alone) db.reset();
    WriteIni(QStringLiteral("User_Name"), QLatin1String(c.login));
    {
      auto window = Start();
      EXPECT_FALSE(TerminationRequested());
    }
    db = database.Connect();
    EXPECT_EQ(Select(*db, QStringLiteral("select list(zaradenie) from (select zaradenie from temp_spracuj order by "
                                         "jedin)"))
                  .toString(),
              QLatin1String(c.left));
    EXPECT_EQ(SelectionGenerator(), c.generator);
  }
}

// The start alone purges the selection sets and sets their generator back
// without changing the structure: the database's triggers on changes of the
// structure do not fire. Before, the generator was set by a statement the
// server takes as one, and such a trigger ran at every workstation's start
// (one the server could not run killed it at every start).
TEST_P(StartupTest, TheStartChangesNoStructure) {
  UseTestDatabase();
  FillSelectionSets();
  AddStructureLog(*db);
  db.reset();
  auto window = Start();
  db = database.Connect();
  EXPECT_EQ(SelectionRows(), 0);
  EXPECT_EQ(SelectionGenerator(), 0);
  EXPECT_EQ(StructureLogRows(*db), 0);
  // The trigger logs what the server takes as a change of the structure.
  Execute(*db, {QStringLiteral("set generator temp_spracuj_id to 41")});
  EXPECT_EQ(StructureLogRows(*db), 1);
}

// A row an add dialog wrote goes at a start only while no dialog holds it
// open, whoever starts: a login that sees none of the other workstations
// leaves their open dialogs' rows all the same.
TEST_P(StartupTest, RowsOfDialogsLeftBehindGoUnlessADialogHoldsThemOpen) {
  UseTestDatabase();
  GrantTheStartsObjects(*db, kWorker);
  WriteIni(QStringLiteral("User_Name"), kWorker);
  RegisterAbandonedRows(QStringLiteral("dialog_rows"), QStringLiteral("meno is null"));
  Execute(*db, {QStringLiteral("insert into dialog_rows values (1, null)"),
                QStringLiteral("insert into dialog_rows values (2, null)"),
                QStringLiteral("insert into dialog_rows values (3, 'Ján')")});
  // The keys in order, as "1,2".
  const auto rows = [this] {
    return Select(*db, QStringLiteral("select list(jedin) from (select jedin from dialog_rows order by jedin)"))
        .toString();
  };
  // `db`, another workstation, has the dialog of row 1 open.
  std::unique_ptr<TUncommittedHold> open = HoldOpenRow(*db, QStringLiteral("DIALOG_ROWS"), 1);
  {
    auto window = Start();
    EXPECT_EQ(rows(), QStringLiteral("1,3"));
  }
  open.reset();
  {
    auto window = Start();
    EXPECT_EQ(rows(), QStringLiteral("3"));
  }
}

TEST_P(StartupTest, SettingsTableReachesTheRunTimeRecords) {
  UseTestDatabase();
  Execute(*db,
          {
              QStringLiteral("insert into nastavenia values ('BRIGADA_PREDPISANA', null, 12.7)"),
              QStringLiteral("insert into nastavenia values ('ZO_JEDIN', null, 5)"),
              QStringLiteral("insert into nastavenia values ('PRIEZVISKA_VELKYMI', null, 1)"),
              QStringLiteral("insert into nastavenia values ('ORG_NAZOV', 'MO SRZ Žilina', null)"),
              QStringLiteral("insert into nastavenia values ('ORG_ULICA', 'Kováčska 12', null)"),
              QStringLiteral("insert into nastavenia values ('ORG_PSC', '010 01', null)"),
              QStringLiteral("insert into nastavenia values ('ORG_MESTO', 'Žilina', null)"),
              QStringLiteral("insert into nastavenia values ('ORG_ICO', '00178209', null)"),
              QStringLiteral("insert into nastavenia values ('ORG_DIC', '2020000000', null)"),
              QStringLiteral("insert into nastavenia values ('ORG_ICDPH', 'SK2020000000', null)"),
              QStringLiteral("insert into nastavenia values ('ORG_BANKA_PREDCISLIE', '000000', null)"),
              QStringLiteral("insert into nastavenia values ('ORG_BANKA_CISLO', '1234567890', null)"),
              QStringLiteral("insert into nastavenia values ('ORG_BANKA_KOD', '0900', null)"),
              QStringLiteral("insert into nastavenia values ('ORG_BANKA_IBAN', 'SK31 0900 0000 0012 3456 7890', null)"),
          });
  auto window = Start();
  EXPECT_EQ(ProgramSettings.BRIGADA_PREDPISANA, 12);
  EXPECT_EQ(ProgramSettings.ZO_JEDIN.toInt(), 5);
  EXPECT_TRUE(ProgramSettings.JUX_JEDIN.isNull()); // no row
  EXPECT_TRUE(ProgramSettings.PRIEZVISKA_VELKYMI);
  const TOrganizacia expected{QStringLiteral("MO SRZ Žilina"),
                              QStringLiteral("Kováčska 12"),
                              QStringLiteral("010 01"),
                              QStringLiteral("Žilina"),
                              QStringLiteral("00178209"),
                              QStringLiteral("2020000000"),
                              QStringLiteral("SK2020000000"),
                              QStringLiteral("000000"),
                              QStringLiteral("1234567890"),
                              QStringLiteral("0900"),
                              QStringLiteral("SK31 0900 0000 0012 3456 7890")};
  const QString* got[] = {
      &Organizacia.Nazov,       &Organizacia.Ulica,     &Organizacia.PSC,       &Organizacia.Mesto,
      &Organizacia.ICO,         &Organizacia.DIC,       &Organizacia.ICDPH,     &Organizacia.Banka_Predcislie,
      &Organizacia.Banka_Cislo, &Organizacia.Banka_Kod, &Organizacia.Banka_IBAN};
  const QString* want[] = {&expected.Nazov,       &expected.Ulica,     &expected.PSC,       &expected.Mesto,
                           &expected.ICO,         &expected.DIC,       &expected.ICDPH,     &expected.Banka_Predcislie,
                           &expected.Banka_Cislo, &expected.Banka_Kod, &expected.Banka_IBAN};
  for (size_t i = 0; i < std::size(got); ++i)
    EXPECT_EQ(*got[i], *want[i]) << i;
}

TEST_P(StartupTest, BooleanSettingIsTrueOnlyForOne) {
  UseTestDatabase();
  for (const char* stored : {"2", "0", "null"}) {
    Execute(
        *db,
        {QStringLiteral("delete from nastavenia"),
         QStringLiteral("insert into nastavenia values ('PRIEZVISKA_VELKYMI', null, %1)").arg(QLatin1String(stored))});
    ProgramSettings.PRIEZVISKA_VELKYMI = true;
    auto window = Start();
    EXPECT_FALSE(ProgramSettings.PRIEZVISKA_VELKYMI) << stored;
  }
}

TEST_P(StartupTest, UnreadableSettingsAreReportedOnceAndTheProgramRuns) {
  UseTestDatabase();
  Execute(*db, {QStringLiteral("drop table nastavenia")});
  auto window = Start();
  EXPECT_FALSE(TerminationRequested());
  EXPECT_TRUE(window->IBD->Connected());
  ASSERT_EQ(dialogs.Requests().size(), 1);
  EXPECT_TRUE(dialogs.Requests()[0].Text.startsWith(QStringLiteral("Hlásenie #335544569")));
  EXPECT_EQ(ProgramSettings.BRIGADA_PREDPISANA, 0);
  EXPECT_TRUE(Organizacia.Nazov.isEmpty());
}

TEST_P(StartupTest, ADatabaseThatCannotBeOpenedIsToldOnceInSlovakAndTheWindowOpensWithoutIt) {
  const struct {
    const char* name;
    QString database;
    const char* reason; // the start of the reason given
  } cases[] = {
      {"missing file", folder.path() + QStringLiteral("/Data/Vimek.fdb"), "Chybná cesta k databáze."},
      {"wrong path", QStringLiteral("/no/such/folder/Vimek.fdb"), "Chybná cesta k databáze."},
      {"not a database", IniPath(), ""},
      {"server down", QStringLiteral("localhost/3999:/var/lib/vimek/Vimek.fdb"), "Databázový server nie je dostupný."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetTerminationRequest();
    WriteIni(QStringLiteral("Database"), c.database);
    TScriptedMessageDialogs shown;
    std::unique_ptr<TestMain> window;
    EXPECT_NO_THROW(window = Start());
    EXPECT_FALSE(TerminationRequested()) << "the program goes on without its database";
    EXPECT_FALSE(window->IBD->Connected());
    ASSERT_EQ(shown.Requests().size(), 1) << shown.Requests().value(1).Text.toStdString();
    const QString text = shown.Requests()[0].Text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Nepodarilo sa pripojiť k databáze\r\n") + c.database))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n\r\n") + QString::fromUtf8(c.reason))) << text.toStdString();
    // Nothing of the client's own English text.
    for (const char* english : {"error", "Error", "failed", "unavailable", "I/O", "file"})
      EXPECT_FALSE(text.contains(QLatin1String(english))) << english << " in " << text.toStdString();
  }
}

// A database on the test server with the objects the start reads, at the
// supported version, named for this process.
QString MakeServerStartupDatabase(const TTestServer& server, const QString& fileName) {
  const QString name = server.DatabaseNamed(fileName.arg(QCoreApplication::applicationPid()));
  TIBDatabase maker;
  maker.SetDatabaseName(name);
  maker.SetUserName(server.User);
  maker.SetPassword(server.Password);
  maker.CreateDatabase();
  CreateStartupObjects(maker);
  Execute(maker, {QStringLiteral("insert into database_updates (version) values (5)"),
                  QStringLiteral("insert into nastavenia values ('ORG_NAZOV', 'MO SRZ Žilina', null)")});
  return name;
}

// A login of the test server for one test, made with a password of its own
// and dropped as it goes: no administrator, its rights on the database
// `name` only those granted to it.
class TServerLogin {
public:
  TServerLogin(const TTestServer& server, const QString& name)
      : Name(QStringLiteral("PRACOVNIK_%1").arg(QCoreApplication::applicationPid())),
        Password(QStringLiteral("heslo%1").arg(QCoreApplication::applicationPid())) {
    admin_.SetDatabaseName(name);
    admin_.SetUserName(server.User);
    admin_.SetPassword(server.Password);
    admin_.Open();
    Execute(admin_, {QStringLiteral("create or alter user %1 password '%2'").arg(Name, Password)});
  }
  ~TServerLogin() {
    try {
      Execute(admin_, {QStringLiteral("drop user %1").arg(Name)});
    } catch (const EIBInterBaseError&) {
      // Left on the run's private server, which goes at the run's end.
    }
  }
  const QString Name, Password;

private:
  TIBDatabase admin_;
};

// The program's settings file in `folder`, naming the database `name` on the
// test server and the login (the server's administrator unless given); the
// settings the start fills are emptied, and set back with the program's path
// when the returned guard ends.
auto StartFromServerSettings(const QTemporaryDir& folder, const TTestServer& server, const QString& name,
                             const TServerLogin* login = nullptr) {
  SetProgramFilePath(folder.path() + QStringLiteral("/Vimek"));
  ResetTerminationRequest();
  IniSettings = {};
  Organizacia = {};
  const QString ini = folder.path() + QStringLiteral("/Vimek.ini");
  for (const auto& [key, value] :
       {std::pair{"Database", name}, std::pair{"User_Name", login ? login->Name : server.User},
        std::pair{"Password", login ? login->Password : server.Password}, std::pair{"Reports", folder.path()},
        std::pair{"Backups", folder.path()}, std::pair{"ShiftForClose", QStringLiteral("0")}})
    IniFileWriteString(ini, QStringLiteral("Settings"), QLatin1String(key), value);
  return qScopeGuard([] {
    SetProgramFilePath(QString());
    ResetTerminationRequest();
  });
}

// A statement another workstation's connection has the server compile for
// a long time (TLongCompile) holds every read of the monitoring tables, the
// start's own among them. The start waits a bounded time, goes on with
// a connection of its own and says what it could not read; it does not wait
// for the compile to end.
TEST(StartupServerTest, AStatementTheServerCompilesForLongDoesNotHoldTheStart) {
  VIMEK_REQUIRE_SERVER(server);
  const QString name = MakeServerStartupDatabase(*server, QStringLiteral("vimek-start-compile-%1.fdb"));
  QTemporaryDir folder;
  const auto restore = StartFromServerSettings(folder, *server, name);

  const TLongCompile compile(*server, name);
  ASSERT_TRUE(compile.HoldsTheMonitoringTables()) << "the compile never held the monitoring tables";

  TScriptedMessageDialogs dialogs;
  TestMain window(TMainStart::Connecting);
  window.serverWait_ = std::chrono::seconds(1);
  window.FormCreate();
  EXPECT_TRUE(window.IBD->Connected());
  EXPECT_FALSE(TerminationRequested());
  EXPECT_EQ(Organizacia.Nazov, QStringLiteral("MO SRZ Žilina")) << "the start went on to the settings table";
  ASSERT_EQ(dialogs.Requests().size(), 1);
  EXPECT_EQ(dialogs.Requests()[0].Type, TMsgDlgType::Warning);
  EXPECT_EQ(dialogs.Requests()[0].Text,
            QStringLiteral("Stav databázy sa nepodarilo zistiť: databázový server do 1 s neodpovedal, či nie je "
                           "uzavretá pre údržbu alebo obnovenie zo zálohy. Jeho prehľad pripojení (tabuľky "
                           "monitorovania) čaká na iné pripojenie, ktoré server zamestnáva, napríklad príkazom, ktorý "
                           "dlho spracúva. Program pokračuje, akoby databáza bola prístupná."));
  EXPECT_FALSE(compile.MonitoringAnswers(500)) << "the start waited until the compile ended";
  window.IBD->Close();
  // The database stays on the server until its run ends: the server drops
  // the ended attachment, and lets the file go, only once the compile ends.
}

// The start alone on a server changes no structure either: the server's
// triggers on changes of the structure do not fire.
TEST(StartupServerTest, TheStartChangesNoStructure) {
  VIMEK_REQUIRE_SERVER(server);
  const QString name = MakeServerStartupDatabase(*server, QStringLiteral("vimek-start-structure-%1.fdb"));
  const auto drop = qScopeGuard([&] {
    try {
      server->DropDatabase(name);
    } catch (const EIBInterBaseError&) {
      // Left on the server for its run's end, as the other server tests leave theirs.
    }
  });
  TIBDatabase db;
  db.SetDatabaseName(name);
  db.SetUserName(server->User);
  db.SetPassword(server->Password);
  db.Open();
  Execute(db, {QStringLiteral("insert into temp_spracuj values (1, 10, 'CLENOVIA', 99)"),
               QStringLiteral("set generator temp_spracuj_id to 41")});
  AddStructureLog(db);
  db.Close();
  QTemporaryDir folder;
  const auto restore = StartFromServerSettings(folder, *server, name);
  {
    TScriptedMessageDialogs dialogs;
    TestMain window(TMainStart::Connecting);
    window.FormCreate();
    EXPECT_TRUE(window.IBD->Connected());
    EXPECT_TRUE(dialogs.Requests().isEmpty()) << dialogs.Requests().value(0).Text.toStdString();
  }
  db.Open();
  EXPECT_EQ(Select(db, QStringLiteral("select count(*) from temp_spracuj")).toInt(), 0);
  EXPECT_EQ(Select(db, QStringLiteral("select gen_id(temp_spracuj_id, 0) from rdb$database")).toLongLong(), 0);
  EXPECT_EQ(StructureLogRows(db), 0);
  Execute(db, {QStringLiteral("set generator temp_spracuj_id to 41")});
  EXPECT_EQ(StructureLogRows(db), 1);
  db.Close();
}

// Workstation B logs in as a user who is no administrator and so sees none
// of A's attachments while A (the administrator) has an add dialog open and
// a selection set filled: B's start keeps both, and the generator of the
// sets, and A then saves its row; a row no dialog holds, B's start deletes.
TEST(StartupServerTest, ALoginThatIsNoAdministratorDeletesNothingAnotherWorkstationHolds) {
  VIMEK_REQUIRE_SERVER(server);
  const QString name = MakeServerStartupDatabase(*server, QStringLiteral("vimek-start-others-%1.fdb"));
  const auto drop = qScopeGuard([&] {
    try {
      server->DropDatabase(name);
    } catch (const EIBInterBaseError&) {
      // Left on the server for its run's end, as the other server tests leave theirs.
    }
  });
  RegisterAbandonedRows(QStringLiteral("dialog_rows"), QStringLiteral("meno is null"));
  const TServerLogin login(*server, name);
  TIBDatabase a;
  a.SetDatabaseName(name);
  a.SetUserName(server->User);
  a.SetPassword(server->Password);
  a.Open();
  GrantTheStartsObjects(a, login.Name);
  Execute(a, {QStringLiteral("insert into dialog_rows values (1, null)"),
              QStringLiteral("insert into dialog_rows values (2, null)"),
              QStringLiteral("insert into temp_spracuj values (1, 10, 'CLENOVIA', %1)").arg(a.ConnectionId()),
              QStringLiteral("set generator temp_spracuj_id to 41")});
  std::unique_ptr<TUncommittedHold> open = HoldOpenRow(a, QStringLiteral("DIALOG_ROWS"), 1);
  QTemporaryDir folder;
  const auto restore = StartFromServerSettings(folder, *server, name, &login);
  {
    TScriptedMessageDialogs dialogs;
    TestMain window(TMainStart::Connecting);
    window.FormCreate();
    ASSERT_TRUE(window.IBD->Connected());
    EXPECT_FALSE(TerminationRequested());
    EXPECT_TRUE(dialogs.Requests().isEmpty()) << dialogs.Requests().value(0).Text.toStdString();
    EXPECT_FALSE(window.IBD->OtherAttachments().AllSeen) << "the login sees A";
  }
  EXPECT_EQ(Select(a, QStringLiteral("select list(jedin) from dialog_rows")).toString(), QStringLiteral("1"));
  EXPECT_EQ(Select(a, QStringLiteral("select count(*) from temp_spracuj")).toInt(), 1);
  EXPECT_EQ(Select(a, QStringLiteral("select gen_id(temp_spracuj_id, 0) from rdb$database")).toLongLong(), 41);
  // A's dialog saves its row and lets go of it.
  Execute(a, {QStringLiteral("update dialog_rows set meno = 'Ján' where jedin = 1")});
  open.reset();
  EXPECT_EQ(Select(a, QStringLiteral("select meno from dialog_rows where jedin = 1")).toString(),
            QStringLiteral("Ján"));
  a.Close();
}

// A login the database's objects are granted to nobody as: the start tells,
// in Slovak, that its rights do not reach the database, offers no upgrade
// and ends the program; nothing is read further.
TEST(StartupServerTest, ALoginWithoutGrantsIsToldItsRightsDoNotReachTheDatabase) {
  VIMEK_REQUIRE_SERVER(server);
  const QString name = MakeServerStartupDatabase(*server, QStringLiteral("vimek-start-norights-%1.fdb"));
  const auto drop = qScopeGuard([&] {
    try {
      server->DropDatabase(name);
    } catch (const EIBInterBaseError&) {
      // Left on the server for its run's end, as the other server tests leave theirs.
    }
  });
  const TServerLogin login(*server, name);
  QTemporaryDir folder;
  const auto restore = StartFromServerSettings(folder, *server, name, &login);
  TScriptedMessageDialogs dialogs;
  TestMain window(TMainStart::Connecting);
  window.FormCreate();
  EXPECT_EQ(window.upgradesShown, 0);
  EXPECT_TRUE(TerminationRequested());
  ASSERT_EQ(dialogs.Requests().size(), 1);
  EXPECT_EQ(dialogs.Requests()[0].Type, TMsgDlgType::Error);
  EXPECT_EQ(dialogs.Requests()[0].Text,
            QStringLiteral("Prihlasovacie meno %1 nemá v databáze %2 práva, ktoré program potrebuje, preto s ňou "
                           "program nemôže pracovať a ukončí sa. Požiadajte správcu databázy, aby tomuto menu pridelil "
                           "práva na tabuľky, pohľady, procedúry, funkcie a generátory programu, alebo v súbore "
                           "nastavení %3 zadajte iné prihlasovacie meno.\r\n\r\nChýbajúce práva:\r\n"
                           "- SELECT na tabuľky a pohľady C_CLENOV, DATABASE_UPDATES, DIALOG_ROWS, NASTAVENIA, "
                           "TEMP_SPRACUJ\r\n"
                           "- INSERT na tabuľky C_CLENOV, DIALOG_ROWS, NASTAVENIA, TEMP_SPRACUJ\r\n"
                           "- UPDATE na všetky tabuľky programu (4)\r\n"
                           "- DELETE na tabuľky C_CLENOV, DIALOG_ROWS, NASTAVENIA, TEMP_SPRACUJ\r\n"
                           "- EXECUTE na všetky funkcie programu (1)\r\n"
                           "- USAGE na všetky generátory programu (1)")
                .arg(login.Name, name, folder.path() + QStringLiteral("/Vimek.ini")))
      << dialogs.Requests()[0].Text.toStdString();
  EXPECT_TRUE(Organizacia.Nazov.isEmpty()) << "the start read on";
  window.IBD->Close();
}

// A login given some of the rights the program needs is told at its start
// every one it lacks, and the program goes on; one given every right the
// message names starts without a word and its adds, which take their keys
// from the generators, work.
TEST(StartupServerTest, ALoginIsToldAtItsStartEveryRightItLacks) {
  VIMEK_REQUIRE_SERVER(server);
  const QStringList tables{QStringLiteral("c_clenov"), QStringLiteral("database_updates"),
                           QStringLiteral("dialog_rows"), QStringLiteral("nastavenia"), QStringLiteral("temp_spracuj")};
  const struct {
    const char* what;
    QString tableRights;
    bool generators;
    QStringList missing; // the lines of the message; none: no message
  } cases[] = {
      // What the refusal used to name: tables, procedures and functions.
      {"tables, procedures and functions",
       QStringLiteral("all"),
       false,
       {QStringLiteral("- USAGE na všetky generátory programu (1)")}},
      {"reading only",
       QStringLiteral("select"),
       false,
       {QStringLiteral("- INSERT na tabuľky C_CLENOV, DIALOG_ROWS, NASTAVENIA, TEMP_SPRACUJ"),
        QStringLiteral("- UPDATE na všetky tabuľky programu (4)"),
        QStringLiteral("- DELETE na tabuľky C_CLENOV, DIALOG_ROWS, NASTAVENIA, TEMP_SPRACUJ"),
        QStringLiteral("- USAGE na všetky generátory programu (1)")}},
      {"everything the message names", QStringLiteral("all"), true, {}},
  };
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A database of its own for each case: a login's grants outlive it.
    const QString name = MakeServerStartupDatabase(*server, QStringLiteral("vimek-start-rights-%1-") +
                                                                QString::number(++made) + QStringLiteral(".fdb"));
    const auto drop = qScopeGuard([&] {
      try {
        server->DropDatabase(name);
      } catch (const EIBInterBaseError&) {
        // Left on the server for its run's end, as the other server tests leave theirs.
      }
    });
    const TServerLogin login(*server, name);
    {
      TIBDatabase admin;
      admin.SetDatabaseName(name);
      admin.SetUserName(server->User);
      admin.SetPassword(server->Password);
      admin.Open();
      for (const QString& table : tables)
        Execute(admin, {QStringLiteral("grant %1 on %2 to %3").arg(c.tableRights, table, login.Name)});
      Execute(admin, {QStringLiteral("grant execute on function kalim_udf_version to %1").arg(login.Name)});
      if (c.generators)
        Execute(admin, {QStringLiteral("grant usage on generator temp_spracuj_id to %1").arg(login.Name)});
    }
    QTemporaryDir folder;
    const auto restore = StartFromServerSettings(folder, *server, name, &login);
    TScriptedMessageDialogs dialogs;
    TestMain window(TMainStart::Connecting);
    window.FormCreate();
    ASSERT_TRUE(window.IBD->Connected());
    EXPECT_FALSE(TerminationRequested());
    EXPECT_EQ(Organizacia.Nazov, QStringLiteral("MO SRZ Žilina")) << "the start went on to the settings table";
    if (c.missing.isEmpty()) {
      EXPECT_TRUE(dialogs.Requests().isEmpty()) << dialogs.Requests().value(0).Text.toStdString();
      // An add as a dialog makes it: its key from the generator.
      EXPECT_NO_THROW(Execute(*window.IBD, {QStringLiteral("insert into dialog_rows values "
                                                           "(gen_id(temp_spracuj_id, 1), 'Nový')")}));
    } else {
      ASSERT_EQ(dialogs.Requests().size(), 1);
      EXPECT_EQ(dialogs.Requests()[0].Type, TMsgDlgType::Warning);
      EXPECT_EQ(dialogs.Requests()[0].Text,
                QStringLiteral("Prihlasovacie meno %1 nemá v databáze %2 všetky práva, ktoré program potrebuje. "
                               "Chýbajúce práva:\r\n%3\r\n\r\nProgram pracuje ďalej, no čo tieto práva vyžaduje, "
                               "databáza odmietne (bez práv INSERT a USAGE napríklad každé pridanie záznamu). "
                               "Požiadajte správcu databázy, aby tomuto menu pridelil chýbajúce práva, alebo v súbore "
                               "nastavení %4 zadajte iné prihlasovacie meno.")
                    .arg(login.Name, name, c.missing.join(QStringLiteral("\r\n")),
                         folder.path() + QStringLiteral("/Vimek.ini")))
          << dialogs.Requests()[0].Text.toStdString();
    }
    window.IBD->Close();
  }
}

INSTANTIATE_TEST_SUITE_P(Starts, StartupTest, ::testing::Values(TMainStart::Idle, TMainStart::Connecting),
                         [](const ::testing::TestParamInfo<TMainStart>& info) {
                           return info.param == TMainStart::Connecting ? "AttachWhileBuilding" : "AttachInFormCreate";
                         });

} // namespace
