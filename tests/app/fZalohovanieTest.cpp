#include "app/fZalohovanie.h"
#include "app/AppContext.h"
#include "controls/IBEdit.h"
#include "controls/QPLBtn.h"
#include "db/ConnectionString.h"
#include "db/DatabaseRestore.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBServices.h"
#include "db/IBTransaction.h"
#include "tests/app/AdminTestSupport.h"
#include "tests/support/ConfigFolder.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/SqlTestRoutines.h"
#include "tests/support/TestServer.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtWidgets/QPlainTextEdit>
#include <cstdio>
#include <sys/stat.h>
#include <thread>

namespace {

const QString backupDone = QStringLiteral("Zálohovanie úspešne dokončené.");
const QString restoreDone = QStringLiteral("Obnovenie databázy úspešne dokončené.");

// Row count and a checksum of the rows of every user table.
using TTableSums = QMap<QString, std::pair<int, QByteArray>>;

TTableSums Checksums(TIBDatabase& database) {
  TTableSums sums;
  auto rowsOf = [&](const QString& sql) {
    TIBTransaction transaction(&database);
    transaction.StartTransaction();
    TIBQuery query;
    query.SetDatabase(&database);
    query.SetTransaction(&transaction);
    query.SetSQL(sql);
    query.Open();
    QStringList rows;
    for (; !query.Eof(); query.Next()) {
      QStringList values;
      for (int i = 0; i < query.FieldCount(); ++i) {
        const QVariant value = query.FieldByNumber(i).AsVariant();
        values << (value.isNull() ? QStringLiteral("<null>") : value.toString());
      }
      rows << values.join(QLatin1Char('\x1f'));
    }
    transaction.Commit();
    return rows;
  };
  const QStringList tables =
      rowsOf(QStringLiteral("select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 "
                            "and rdb$view_blr is null order by 1"));
  for (const QString& table : tables) {
    QStringList rows = rowsOf(QStringLiteral("select * from \"%1\"").arg(table));
    rows.sort(); // independent of the storage order
    sums.insert(table, {int(rows.size()),
                        QCryptographicHash::hash(rows.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256)});
  }
  return sums;
}

// The tables whose row count or checksum differ (readable on failure).
QStringList Differences(const TTableSums& a, const TTableSums& b) {
  QStringList tables;
  for (auto it = a.begin(); it != a.end(); ++it)
    if (b.value(it.key()) != it.value()) tables << it.key();
  for (auto it = b.begin(); it != b.end(); ++it)
    if (!a.contains(it.key())) tables << it.key();
  return tables;
}

// The permission bits of a file or folder (0600, 0700).
int Mode(const QString& path) {
  struct stat status {};
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Backup files that are no good: a backup cut short (as by a full disk or a
// copy broken off), something that is no backup at all, an empty file.
QList<std::pair<const char*, QByteArray>> BrokenBackups(const QByteArray& good) {
  return {{"cut in the middle", good.left(good.size() / 2)},
          {"cut after its header", good.left(600)},
          {"no backup", QByteArray(20000, 'x')},
          {"empty", QByteArray()}};
}

// What the user is told when a restore failed and the database stayed.
void ExpectUntouchedRestoreMessage(const QString& message) {
  EXPECT_TRUE(message.startsWith(
      QStringLiteral("Obnovenie databázy zlyhalo. Databáza programu zostala taká, aká bola pred obnovením.")))
      << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("Text chyby od servera:\n"))) << message.toStdString();
}

class ZalohovanieTest : public AdminTest {
protected:
  void SetUp() override {
    AdminTest::SetUp();
    IniSettings.Backups = home_.filePath(QStringLiteral("Zalohy"));
    ASSERT_TRUE(QDir().mkpath(IniSettings.Backups));
    Exec(QStringLiteral("insert into c_zo (jedin, cislo, nazov) values (1, 101, 'ZO Šaľa')"));
    Exec(QStringLiteral("insert into c_ceniny (jedin, rok, nazov, cena) values (7, 2026, 'Povolenka', 12.5)"));
    Exec(QStringLiteral("execute procedure nastavenia_zapis('ORG_NAZOV', 'MO Šaľa', 0)"));
  }

  std::unique_ptr<TfrmZalohovanie> Form(const QString& fileName = QStringLiteral("skuska.fbk")) {
    auto form = std::make_unique<TfrmZalohovanie>(nullptr, db.get());
    form->eSubor->setText(fileName);
    return form;
  }
};

TEST_F(ZalohovanieTest, BackupThenRestoreIntoANewFileKeepsEveryTable) {
  const TTableSums before = Checksums(*db);
  ASSERT_GT(before.size(), 30);
  // A missing folder is created when the user agrees.
  IniSettings.Backups = home_.filePath(QStringLiteral("Nove/Zalohy"));
  dialogs->Queue(mrYes);
  auto form = Form();
  form->btnZalohujClick();
  EXPECT_EQ(Messages().last(), backupDone);
  EXPECT_TRUE(db->Connected());
  EXPECT_TRUE(form->isEnabled());
  ASSERT_TRUE(QFileInfo(form->FullBackupFileName()).size() > 0);
  EXPECT_FALSE(form->mPriebeh->toPlainText().isEmpty());
  // The backup holds the members' data: its owner's only, and so is each folder made for it.
  EXPECT_EQ(Mode(form->FullBackupFileName()), 0600);
  EXPECT_EQ(Mode(home_.filePath(QStringLiteral("Nove"))), 0700);
  EXPECT_EQ(Mode(IniSettings.Backups), 0700);
  form->resize(560, 420);
  EXPECT_FALSE(SaveScreenshot(form.get(), QStringLiteral("backup")).isEmpty());

  const QString copy = home_.filePath(QStringLiteral("obnovena.fdb"));
  TIBServices services;
  services.Restore(form->FullBackupFileName(), copy);
  TIBDatabase restored;
  restored.SetDatabaseName(copy);
  restored.Open();
  const TTableSums after = Checksums(restored);
  restored.Close();
  EXPECT_EQ(Differences(after, before), QStringList());
}

TEST_F(ZalohovanieTest, TheMainConnectionsChecksRunOnlyWhenTheServiceReopenedTheMainConnection) {
  int checks = 0;
  SetMainConnectionChecks([&] {
    EXPECT_TRUE(db->Connected());
    ++checks;
  });
  const auto forget = qScopeGuard([] { SetMainConnectionChecks({}); });
  Form()->btnZalohujClick();
  EXPECT_EQ(checks, 1);

  const std::unique_ptr<TIBDatabase> other = fresh->Connect();
  TfrmZalohovanie form(nullptr, other.get());
  form.eSubor->setText(QStringLiteral("ina.fbk"));
  form.btnZalohujClick(); // done or refused, the form reopens its own connection
  EXPECT_TRUE(other->Connected());
  EXPECT_EQ(checks, 1);
}

TEST_F(ZalohovanieTest, RestoreAsksThenReplacesTheConnectedDatabase) {
  auto form = Form();
  form->btnZalohujClick();
  ASSERT_EQ(Messages().last(), backupDone);
  const TTableSums backedUp = Checksums(*db);
  Exec(QStringLiteral("insert into c_zo (jedin, cislo, nazov) values (2, 102, 'Po zálohe')"));

  dialogs->Queue(mrNo); // do not restore
  form->btnObnovClick();
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from c_zo")).toInt(), 2);

  dialogs->Queue(mrYes);
  form->btnObnovClick();
  EXPECT_EQ(Messages().last(), restoreDone);
  ASSERT_TRUE(db->Connected());
  EXPECT_EQ(Differences(Checksums(*db), backedUp), QStringList());
  EXPECT_FALSE(QFileInfo::exists(fresh->Path() + TDatabaseRestore::RestoringSuffix));
}

TEST_F(ZalohovanieTest, RestoreIsRefusedWithoutAFileOrWhileOthersAreConnected) {
  auto form = Form(QStringLiteral("chyba.fbk"));
  form->btnObnovClick();
  EXPECT_EQ(Messages(),
            QStringList{QStringLiteral("Nie je možné vykonať obnovenie databázy, lebo záložný súbor nebol nájdený.")});

  form->eSubor->setText(QStringLiteral("skuska.fbk"));
  form->btnZalohujClick();
  Exec(QStringLiteral("insert into c_zo (jedin, cislo, nazov) values (2, 102, 'Po zálohe')"));
  const std::unique_ptr<TIBDatabase> otherWorkstation = fresh->Connect();
  const qsizetype shown = dialogs->Requests().size();
  form->btnObnovClick();
  ASSERT_EQ(dialogs->Requests().size(), shown + 1); // the refusal only, no question
  EXPECT_TRUE(Messages().last().contains(QStringLiteral("pripojení ďalší užívatelia (1)")));
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from c_zo")).toInt(), 2);
}

TEST_F(ZalohovanieTest, FailedServiceIsNotReportedAsSuccess) {
  // The backup file's name is taken by a folder: the service cannot write it.
  ASSERT_TRUE(QDir(IniSettings.Backups).mkdir(QStringLiteral("obsadene.fbk")));
  auto form = Form(QStringLiteral("obsadene.fbk"));
  form->btnZalohujClick();
  EXPECT_FALSE(Messages().contains(backupDone));
  ASSERT_FALSE(Messages().isEmpty());
  EXPECT_TRUE(db->Connected());
  EXPECT_TRUE(form->isEnabled());

  EXPECT_TRUE(Messages().last().startsWith(QStringLiteral("Zálohovanie databázy zlyhalo, záloha nevznikla.")))
      << Messages().last().toStdString();
  EXPECT_FALSE(QFileInfo::exists(form->FullBackupFileName() + TfrmZalohovanie::UnfinishedSuffix));
}

// A restore from a broken backup leaves the database exactly as it was, no
// restored copy behind, and tells the user in Slovak with the server's text.
TEST_F(ZalohovanieTest, ARestoreFromABrokenBackupLeavesTheDatabaseAsItWas) {
  auto form = Form(QStringLiteral("dobra.fbk"));
  form->btnZalohujClick();
  ASSERT_EQ(Messages().last(), backupDone);
  const QByteArray good = FileBytes(form->FullBackupFileName());
  Exec(QStringLiteral("insert into c_zo (jedin, cislo, nazov) values (2, 102, 'Po zálohe')"));
  const TTableSums before = Checksums(*db);
  for (const auto& [name, bytes] : BrokenBackups(good)) {
    SCOPED_TRACE(name);
    WriteFile(IniSettings.Backups + QStringLiteral("/zla.fbk"), bytes);
    form->eSubor->setText(QStringLiteral("zla.fbk"));
    dialogs->Queue(mrYes);
    form->btnObnovClick();
    EXPECT_FALSE(Messages().contains(restoreDone));
    ExpectUntouchedRestoreMessage(Messages().last());
    ASSERT_TRUE(db->Connected());
    EXPECT_EQ(Differences(Checksums(*db), before), QStringList());
    EXPECT_FALSE(QFileInfo::exists(fresh->Path() + TDatabaseRestore::RestoringSuffix));
  }
}

TEST_F(ZalohovanieTest, AConnectionThatDoesNotComeBackIsShownNotRaised) {
  auto form = Form();
  form->Reconnect = [this] {
    TIBDatabase gone;
    gone.SetDatabaseName(home_.filePath(QStringLiteral("zmiznuta.fdb")));
    gone.Open();
  };
  EXPECT_NO_THROW(form->btnZalohujClick());
  EXPECT_FALSE(Messages().contains(backupDone)) << "no success after an error";
  ASSERT_FALSE(Messages().isEmpty());
  EXPECT_TRUE(form->isEnabled());
  EXPECT_TRUE(form->btnZalohuj->isEnabled());
}

TEST_F(ZalohovanieTest, MissingFolderAndNoDoesNothing) {
  IniSettings.Backups = home_.filePath(QStringLiteral("Chyba"));
  dialogs->Queue(mrNo);
  auto form = Form();
  form->btnZalohujClick();
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("Priečinok pre zálohovanie neexistuje. Mám ho vytvoriť?")});
  EXPECT_FALSE(QFileInfo::exists(IniSettings.Backups));
  EXPECT_TRUE(db->Connected());

  // An empty file name is refused before anything else is asked.
  form->show();
  form->eSubor->clear();
  form->btnZalohujClick();
  ASSERT_EQ(Messages().size(), 2);
  EXPECT_TRUE(Messages().last().contains(QStringLiteral("Povinný údaj")));
  EXPECT_TRUE(db->Connected());
}

TEST_F(ZalohovanieTest, FileNameIsRememberedAndABlankOneFallsBackToTheDefault) {
  const std::pair<const char*, const char*> cases[] = {
      {"iny.fbk", "iny.fbk"}, {"   ", "Vimek.fbk"}, {"posledny.fbk", "posledny.fbk"}};
  EXPECT_EQ(TfrmZalohovanie(nullptr, db.get()).eSubor->text(), TfrmZalohovanie::DefaultFileName);
  for (const auto& [typed, offered] : cases) {
    {
      TfrmZalohovanie form(nullptr, db.get());
      form.show();
      form.eSubor->setText(QLatin1String(typed));
      form.close();
    }
    EXPECT_EQ(TfrmZalohovanie(nullptr, db.get()).eSubor->text(), QLatin1String(offered)) << typed;
  }
}

// What the killed program does, on which database, with which file.
const char* const kKilledAction = "VIMEK_KILLED_ACTION"; // "backup" or "restore"
const char* const kKilledDatabase = "VIMEK_KILLED_DATABASE";
const char* const kKilledUser = "VIMEK_KILLED_USER";
const char* const kKilledPassword = "VIMEK_KILLED_PASSWORD";
const char* const kKilledFolder = "VIMEK_KILLED_FOLDER";
const char* const kKilledFile = "VIMEK_KILLED_FILE";
// The restore is killed after this many lines of its output: well inside the
// restore of the copy, the database itself not yet touched.
constexpr int kRestoreLinesBeforeKill = 5;

// The program killed during a backup or a restore: starts one through the
// form and, once in the middle of it (the unfinished backup file being
// written; lines of the restore's output come), says so and stops there
// until it is killed.
TEST(ZalohovanieHelper, DISABLED_RunUntilKilled) {
  const TConfigFolder config;
  TScriptedMessageDialogs dialogs;
  dialogs.Queue(mrYes); // restore: yes
  TIBDatabase database;
  database.SetDatabaseName(qEnvironmentVariable(kKilledDatabase));
  database.SetUserName(qEnvironmentVariable(kKilledUser));
  database.SetPassword(qEnvironmentVariable(kKilledPassword));
  database.Open();
  IniSettings.Backups = qEnvironmentVariable(kKilledFolder);
  TfrmZalohovanie form(nullptr, &database);
  form.eSubor->setText(qEnvironmentVariable(kKilledFile));
  const bool backup = qEnvironmentVariable(kKilledAction) == QLatin1String("backup");
  const QString unfinished = form.FullBackupFileName() + TfrmZalohovanie::UnfinishedSuffix;
  QObject::connect(form.mPriebeh, &QPlainTextEdit::textChanged, [&] {
    if (backup ? !QFileInfo::exists(unfinished) : form.mPriebeh->blockCount() < kRestoreLinesBeforeKill) return;
    std::printf("midway\n");
    std::fflush(stdout);
    for (;;)
      std::this_thread::sleep_for(std::chrono::seconds(1));
  });
  if (backup)
    form.btnZalohujClick();
  else
    form.btnObnovClick();
  std::printf("finished\n"); // not reached: the test fails when it is
  std::fflush(stdout);
}

// Kills a backup or restore of `database` into or from `folder`/`fileName`
// midway; true when the helper reached the middle.
bool KillMidway(const char* action, const TIBDatabase& database, const QString& folder, const QString& fileName) {
  THelperProcess program;
  if (!program.Start(QStringLiteral("ZalohovanieHelper.DISABLED_RunUntilKilled"),
                     {{QLatin1String(kKilledAction), QLatin1String(action)},
                      {QLatin1String(kKilledDatabase), database.DatabaseName()},
                      {QLatin1String(kKilledUser), database.UserName()},
                      {QLatin1String(kKilledPassword), database.Password()},
                      {QLatin1String(kKilledFolder), folder},
                      {QLatin1String(kKilledFile), fileName}}))
    return false;
  const bool midway = program.WaitForLine(QStringLiteral("midway")) == QLatin1String("midway");
  program.kill();
  program.waitForFinished(30000);
  if (!midway)
    ADD_FAILURE() << program.readAllStandardOutput().toStdString() << program.readAllStandardError().toStdString();
  return midway;
}

// Opens the database again once the server has let go of what a killed
// program left running: it runs the service on until it notices its client
// gone.
void OpenWhenFree(TIBDatabase& database) {
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    try {
      database.Open();
      return;
    } catch (const std::exception&) {
      if (waited.hasExpired(60000)) throw;
      QThread::msleep(100);
    }
  }
}

// A backup killed midway leaves the database whole and the backup file as it
// was (absent, or the earlier good backup); the unfinished file is never
// restored from, and the next opening of the form removes it and says so.
TEST_F(ZalohovanieTest, AKilledBackupLeavesTheDatabaseAndTheEarlierBackupAsTheyWere) {
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "an earlier backup of the name" : "no earlier backup");
    dialogs = std::make_unique<TScriptedMessageDialogs>();
    const QString fileName = earlier ? QStringLiteral("drivejsia.fbk") : QStringLiteral("nova.fbk");
    const QString target = IniSettings.Backups + QLatin1Char('/') + fileName;
    const QString unfinished = target + TfrmZalohovanie::UnfinishedSuffix;
    if (earlier) {
      Form(fileName)->btnZalohujClick();
      ASSERT_EQ(Messages().last(), backupDone);
    }
    const QByteArray before = FileBytes(target);
    ASSERT_EQ(before.isEmpty(), !earlier);
    const TTableSums sums = Checksums(*db);
    db->Close(); // the embedded file has one process at a time
    const bool killed = KillMidway("backup", *db, IniSettings.Backups, fileName);
    db->Open();
    ASSERT_TRUE(killed);
    EXPECT_EQ(FileBytes(target), before);
    EXPECT_EQ(QFileInfo::exists(target), earlier);
    EXPECT_EQ(Differences(Checksums(*db), sums), QStringList());
    Exec(QStringLiteral("insert into c_zo (jedin, cislo, nazov) values (3, 103, 'Po prerušení')"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from c_zo")).toInt(), 2);
    ASSERT_TRUE(QFileInfo::exists(unfinished)) << "the killed backup was writing it";
    EXPECT_EQ(Mode(unfinished), 0600);

    // Typed as the file to restore from, it is refused before any question.
    auto form = Form(fileName + TfrmZalohovanie::UnfinishedSuffix);
    const qsizetype shown = dialogs->Requests().size();
    form->btnObnovClick();
    ASSERT_EQ(dialogs->Requests().size(), shown + 1);
    EXPECT_TRUE(Messages().last().contains(QStringLiteral("nedokončená záloha")));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from c_zo")).toInt(), 2);

    form->eSubor->setText(fileName);
    form->close(); // the next opening offers the name
    auto next = std::make_unique<TfrmZalohovanie>(nullptr, db.get());
    EXPECT_EQ(next->eSubor->text(), fileName);
    EXPECT_TRUE(Messages().last().startsWith(QStringLiteral("Predchádzajúce zálohovanie do súboru %1 nebolo "
                                                            "dokončené")
                                                 .arg(fileName)));
    EXPECT_FALSE(QFileInfo::exists(unfinished));
    EXPECT_EQ(FileBytes(target), before);
    next->btnZalohujClick();
    EXPECT_EQ(Messages().last(), backupDone);
    EXPECT_GT(QFileInfo(target).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(unfinished));
    Exec(QStringLiteral("delete from c_zo where jedin=3"));
  }
}

// A restore killed midway, the program and with it the engine of the
// embedded file, leaves the database as it was; the next restore goes through.
TEST_F(ZalohovanieTest, AKilledRestoreLeavesTheDatabaseAsItWas) {
  auto form = Form(QStringLiteral("zaloha.fbk"));
  form->btnZalohujClick();
  ASSERT_EQ(Messages().last(), backupDone);
  const TTableSums backedUp = Checksums(*db);
  Exec(QStringLiteral("insert into c_zo (jedin, cislo, nazov) values (2, 102, 'Po zálohe')"));
  const TTableSums before = Checksums(*db);
  db->Close(); // the embedded file has one process at a time
  const bool killed = KillMidway("restore", *db, IniSettings.Backups, QStringLiteral("zaloha.fbk"));
  db->Open();
  ASSERT_TRUE(killed);
  EXPECT_EQ(Differences(Checksums(*db), before), QStringList());

  dialogs->Queue(mrYes);
  form->btnObnovClick();
  EXPECT_EQ(Messages().last(), restoreDone);
  EXPECT_EQ(Differences(Checksums(*db), backedUp), QStringList());
  EXPECT_FALSE(QFileInfo::exists(fresh->Path() + TDatabaseRestore::RestoringSuffix));
}

} // namespace

namespace {

// A database of the branch on a server, a few rows in it, and the backup
// folder of a workstation: a temporary folder of the user running the tests,
// its owner's only, which a server running as its own user cannot write.
class TServerCase {
public:
  TServerCase(const QString& connection, const QString& user, const QString& password) {
    Database.SetDatabaseName(connection);
    Database.SetUserName(user);
    Database.SetPassword(password);
    Database.CreateDatabase();
    ExecCommitted(Database, QStringLiteral("create table t (id integer not null primary key, text varchar(200))"));
    for (int id = 1; id <= 300; ++id)
      ExecCommitted(Database, QStringLiteral("insert into t values (%1, 'Člen %1 – Šťastný %2')")
                                  .arg(id)
                                  .arg(QString(id % 150, QLatin1Char('x'))));
    IniSettings.Backups = Workstation.path() + QStringLiteral("/Zalohy");
  }
  ~TServerCase() {
    IniSettings = {};
    const QString file = TConnectionString::Parse(Database.DatabaseName()).Path();
    try {
      if (!Database.Connected()) Database.Open();
      Database.DropDatabase();
    } catch (const std::exception&) {
    }
    for (const QString& suffix :
         {TDatabaseRestore::RestoringSuffix, TDatabaseRestore::SafetySuffix, TDatabaseRestore::CopySuffix})
      QFile::remove(file + suffix);
  }
  // Another workstation's connection under the same name.
  std::unique_ptr<TIBDatabase> OtherWorkstation() const {
    auto other = std::make_unique<TIBDatabase>();
    other->SetDatabaseName(Database.DatabaseName());
    other->SetUserName(Database.UserName());
    other->SetPassword(Database.Password());
    other->Open();
    return other;
  }
  // A file name on the server beside the database.
  QString ServerFile(const QString& suffix) const {
    return TConnectionString::Parse(Database.DatabaseName()).Path() + suffix;
  }
  // True when the restored copy of a failed restore was dropped.
  bool CopyLeft() const {
    TIBDatabase copy;
    copy.SetDatabaseName(Database.DatabaseName() + TDatabaseRestore::RestoringSuffix);
    copy.SetUserName(Database.UserName());
    copy.SetPassword(Database.Password());
    try {
      copy.Open();
    } catch (const std::exception&) {
      return false;
    }
    copy.Close();
    return true;
  }

  QTemporaryDir Workstation;
  TIBDatabase Database;
};

QString ServerName(const TTestServer& server, const char* name) {
  return server.DatabaseNamed(
      QStringLiteral("vimek-%1-%2.fdb").arg(QLatin1String(name)).arg(QCoreApplication::applicationPid()));
}

// A backup taken through the server lands in the workstation's folder, which
// the server itself cannot write, readable by its owner only; a restore from
// there replaces the database under the name every workstation uses.
TEST(ZalohovanieServerTest, BackupAndRestoreGoThroughTheServerToAndFromTheWorkstationsFolder) {
  VIMEK_REQUIRE_SERVER(server);
  const TConfigFolder config;
  TScriptedMessageDialogs dialogs;
  TServerCase branch(ServerName(*server, "admin"), server->User, server->Password);
  const TTableSums before = Checksums(branch.Database);
  dialogs.Queue(mrYes); // make the folder
  TfrmZalohovanie form(nullptr, &branch.Database);
  form.eSubor->setText(QStringLiteral("zaloha.fbk"));
  {
    // Another workstation stays connected: the branch backs up while others work.
    const auto other = branch.OtherWorkstation();
    form.btnZalohujClick();
  }
  ASSERT_EQ(dialogs.Requests().last().Text, backupDone);
  EXPECT_GT(QFileInfo(form.FullBackupFileName()).size(), 10000);
  EXPECT_EQ(Mode(IniSettings.Backups), 0700);
  EXPECT_EQ(Mode(form.FullBackupFileName()), 0600);
  // The server itself cannot write the folder (it runs as its own user): a
  // backup it writes there fails, so the one above came through the connection.
  TIBServices services;
  services.SetServerOf(branch.Database.DatabaseName());
  services.SetUserName(server->User);
  services.SetPassword(server->Password);
  const QString serverWritten = IniSettings.Backups + QStringLiteral("/server.fbk");
  EXPECT_THROW(services.Backup(branch.ServerFile({}), serverWritten), EIBInterBaseError)
      << "the server can write the workstation's folder: it runs as the user of the tests";
  QFile::remove(serverWritten);

  ExecCommitted(branch.Database, QStringLiteral("insert into t values (1000, 'po zálohe')"));
  // While the copy replaces the database, another workstation cannot connect.
  int tried = 0, refused = 0;
  QObject::connect(form.mPriebeh, &QPlainTextEdit::textChanged, [&] {
    if (form.mPriebeh->document()->lastBlock().text() != TDatabaseRestore::ReplacingLine) return;
    ++tried;
    try {
      branch.OtherWorkstation();
    } catch (const EIBInterBaseError&) {
      ++refused;
    }
  });
  dialogs.Queue(mrYes);
  form.btnObnovClick();
  EXPECT_EQ(dialogs.Requests().last().Text, restoreDone);
  EXPECT_EQ(tried, 1);
  EXPECT_EQ(refused, 1);
  ASSERT_TRUE(branch.Database.Connected());
  EXPECT_EQ(Differences(Checksums(branch.Database), before), QStringList());
  EXPECT_FALSE(branch.CopyLeft());
  // Another workstation's settings name the same database and find the restored one.
  EXPECT_EQ(Differences(Checksums(*branch.OtherWorkstation()), before), QStringList());
}

// A restore from a broken backup, or one whose program is killed midway,
// leaves the server's database exactly as it was, and no restored copy.
TEST(ZalohovanieServerTest, ABrokenBackupOrAKilledRestoreLeavesTheServersDatabaseAsItWas) {
  VIMEK_REQUIRE_SERVER(server);
  const TConfigFolder config;
  auto dialogs = std::make_unique<TScriptedMessageDialogs>();
  TServerCase branch(ServerName(*server, "broken"), server->User, server->Password);
  ASSERT_TRUE(MakePrivateFolder(IniSettings.Backups));
  TfrmZalohovanie form(nullptr, &branch.Database);
  form.eSubor->setText(QStringLiteral("dobra.fbk"));
  form.btnZalohujClick();
  ASSERT_EQ(dialogs->Requests().last().Text, backupDone);
  const QByteArray good = FileBytes(form.FullBackupFileName());
  ExecCommitted(branch.Database, QStringLiteral("insert into t values (1000, 'po zálohe')"));
  const TTableSums before = Checksums(branch.Database);

  for (const auto& [name, bytes] : BrokenBackups(good)) {
    SCOPED_TRACE(name);
    WriteFile(IniSettings.Backups + QStringLiteral("/zla.fbk"), bytes);
    form.eSubor->setText(QStringLiteral("zla.fbk"));
    dialogs->Queue(mrYes);
    form.btnObnovClick();
    ExpectUntouchedRestoreMessage(dialogs->Requests().last().Text);
    ASSERT_TRUE(branch.Database.Connected());
    EXPECT_EQ(Differences(Checksums(branch.Database), before), QStringList());
    EXPECT_FALSE(branch.CopyLeft());
  }

  branch.Database.Close();
  const bool killed = KillMidway("restore", branch.Database, IniSettings.Backups, QStringLiteral("dobra.fbk"));
  OpenWhenFree(branch.Database);
  ASSERT_TRUE(killed);
  EXPECT_EQ(Differences(Checksums(branch.Database), before), QStringList());
  EXPECT_EQ(Differences(Checksums(*branch.OtherWorkstation()), before), QStringList());
}

// A backup killed midway leaves the database whole and the earlier backup
// as it was, and a restore is refused while another workstation is
// connected, the database untouched.
TEST(ZalohovanieServerTest, AKilledBackupOrARestoreBesideAnotherConnectionLeavesTheDatabaseWhole) {
  VIMEK_REQUIRE_SERVER(server);
  const TConfigFolder config;
  auto messages = std::make_unique<TScriptedMessageDialogs>();
  TServerCase branch(ServerName(*server, "killed"), server->User, server->Password);
  ASSERT_TRUE(MakePrivateFolder(IniSettings.Backups));
  const QString fileName = QStringLiteral("zaloha.fbk");
  const QString target = IniSettings.Backups + QLatin1Char('/') + fileName;
  const QString unfinished = target + TfrmZalohovanie::UnfinishedSuffix;
  {
    TfrmZalohovanie form(nullptr, &branch.Database);
    form.eSubor->setText(fileName);
    form.btnZalohujClick();
    form.close();
  }
  ASSERT_EQ(messages->Requests().last().Text, backupDone);
  const QByteArray before = FileBytes(target);
  ASSERT_FALSE(before.isEmpty());
  ExecCommitted(branch.Database, QStringLiteral("insert into t values (1000, 'po zálohe')"));
  const TTableSums sums = Checksums(branch.Database);

  branch.Database.Close();
  const bool killed = KillMidway("backup", branch.Database, IniSettings.Backups, fileName);
  OpenWhenFree(branch.Database);
  ASSERT_TRUE(killed);
  EXPECT_EQ(FileBytes(target), before);
  EXPECT_EQ(Differences(Checksums(branch.Database), sums), QStringList());
  ASSERT_TRUE(QFileInfo::exists(unfinished));
  EXPECT_EQ(Mode(unfinished), 0600);

  const auto other = branch.OtherWorkstation();
  messages = std::make_unique<TScriptedMessageDialogs>();
  TfrmZalohovanie form(nullptr, &branch.Database);
  EXPECT_EQ(form.eSubor->text(), fileName);
  ASSERT_EQ(messages->Requests().size(), 1); // the leftover went, the user told
  EXPECT_FALSE(QFileInfo::exists(unfinished));
  form.btnObnovClick();
  EXPECT_TRUE(messages->Requests().last().Text.contains(QStringLiteral("pripojení ďalší užívatelia (1)")));
  EXPECT_EQ(Differences(Checksums(branch.Database), sums), QStringList());
  EXPECT_EQ(Differences(Checksums(*other), sums), QStringList());
}

// The server killed during a restore, while the copy is restored or while it
// replaces the database, and started again: the database is as it was. The
// kill comes from the restore's own output lines, so it lands where meant.
TEST(ZalohovanieServerTest, AServerKilledDuringARestoreLeavesTheDatabaseAsItWas) {
  VIMEK_REQUIRE_SERVER(shared); // where server tests run, the server package is there
  TPrivateServer server;
  ASSERT_TRUE(server.Start()) << server.Error().toStdString();
  const TConfigFolder config;
  struct Case {
    const char* name;
    // Kill when this line has come and then as many more.
    QString after;
    int linesAfter;
    const char* told;
  };
  const Case cases[] = {
      {"while the copy is restored", QString(), 5,
       "Obnovenie databázy zlyhalo. Databáza programu zostala taká, aká bola pred obnovením."},
      {"while the copy replaces the database", TDatabaseRestore::ReplacingLine, 3,
       "Obnovenie databázy zlyhalo pri jej nahrádzaní na serveri. Databáza programu bola vrátená do stavu pred "
       "obnovením"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TScriptedMessageDialogs dialogs;
    TServerCase branch(server.DatabaseNamed(QStringLiteral("zabity.fdb")), QStringLiteral("SYSDBA"), server.Password());
    dialogs.Queue(mrYes);
    TfrmZalohovanie form(nullptr, &branch.Database);
    form.eSubor->setText(QStringLiteral("zaloha.fbk"));
    form.btnZalohujClick();
    ASSERT_EQ(dialogs.Requests().last().Text, backupDone);
    ExecCommitted(branch.Database, QStringLiteral("insert into t values (1000, 'po zálohe')"));
    const TTableSums before = Checksums(branch.Database);

    int seen = -1; // lines since the marker; -1 before it
    bool killed = false;
    QObject::connect(form.mPriebeh, &QPlainTextEdit::textChanged, [&] {
      const QString last = form.mPriebeh->document()->lastBlock().text();
      if (seen < 0 && (test.after.isEmpty() || last == test.after)) seen = 0;
      if (seen < 0 || killed) return;
      if (++seen > test.linesAfter) {
        server.Kill();
        killed = true;
      }
    });
    // Back in the time a restart takes: for the bringing back, which waits
    // for the server, and for the connection that follows.
    QObject::connect(form.mPriebeh, &QPlainTextEdit::textChanged, [&] {
      if (killed && form.mPriebeh->document()->lastBlock().text().startsWith(QStringLiteral("Nahradenie zlyhalo"))) {
        ASSERT_TRUE(server.Start()) << server.Error().toStdString();
      }
    });
    form.Reconnect = [&] {
      if (killed && !server.Answers()) {
        ASSERT_TRUE(server.Start()) << server.Error().toStdString();
      }
      branch.Database.Open();
    };
    dialogs.Queue(mrYes);
    form.btnObnovClick();
    ASSERT_TRUE(killed);
    EXPECT_TRUE(dialogs.Requests().last().Text.startsWith(QString::fromUtf8(test.told)))
        << dialogs.Requests().last().Text.toStdString();
    ASSERT_TRUE(branch.Database.Connected());
    EXPECT_EQ(Differences(Checksums(branch.Database), before), QStringList());
    EXPECT_EQ(Differences(Checksums(*branch.OtherWorkstation()), before), QStringList());
  }
}

} // namespace
