#include "app/fZalohovanie.h"
#include "app/fMain.h"
#include "controls/IBEdit.h"
#include "controls/QPLBtn.h"
#include "core/CodePage1250.h"
#include "core/ProgramThread.h"
#include "db/BackupFile.h"
#include "db/ConnectionString.h"
#include "db/DatabaseRestore.h"
#include "db/IBDatabaseInfo.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBServices.h"
#include "db/IBTransaction.h"
#include "db/RestoreNote.h"
#include "forms/AppContext.h"
#include "forms/SettingsFile.h"
#include "platform/base/ProgramVersion.h"
#include "platform/base/Volumes.h"
#include "tests/app/AdminTestSupport.h"
#include "tests/support/ConfigFolder.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/LongCompile.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/SqlTestRoutines.h"
#include "tests/support/StallingStick.h"
#include "tests/support/TestServer.h"
#include "util/IniFiles.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtWidgets/QPlainTextEdit>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const QString backupDone = QStringLiteral("Zálohovanie úspešne dokončené.");
const QString restoreDone = QStringLiteral("Obnovenie databázy úspešne dokončené.");

// Backs up into `fileName` through the form, as the user does: a success
// only when the form tells the user the backup is done.
testing::AssertionResult BackUpThroughTheForm(TfrmZalohovanie& form, const TScriptedMessageDialogs& dialogs,
                                              const QString& fileName) {
  form.eSubor->setText(fileName);
  form.btnZalohujClick();
  const QString told = dialogs.Requests().isEmpty() ? QString() : dialogs.Requests().last().Text;
  if (told == backupDone) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the backup ended with: " << told.toStdString();
}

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

// The files of `folder` whose names begin with `prefix` and their modes, for
// the messages of the checks below ("Vimek.fdb 0660").
QStringList Listing(const QString& folder, const QString& prefix) {
  QStringList files;
  for (const QString& name : QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
    files << QStringLiteral("%1 %2").arg(name).arg(Mode(folder + QLatin1Char('/') + name), 4, 8, QLatin1Char('0'));
  return files;
}

// No file that other users of the computer may read or write.
void ExpectPrivate(const QStringList& listing) {
  for (const QString& entry : listing)
    EXPECT_EQ(entry.section(QLatin1Char(' '), 1).toInt(nullptr, 8) & 07, 0) << entry.toStdString();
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

QByteArray Md5(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex(); }

// The files of a folder, hidden ones too (an aside file, an unfinished backup).
QStringList FilesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The rows of every table of a backup file of this computer: restored into
// a new file by the embedded engine, wherever the backup came from.
TTableSums ChecksumsOfBackup(const QString& backupFile) {
  const QTemporaryDir folder;
  const QString copy = folder.filePath(QStringLiteral("overena.fdb"));
  TIBServices services;
  services.Restore(backupFile, copy, roCreate, 8192, false);
  TIBDatabase restored;
  restored.SetDatabaseName(copy);
  restored.Open();
  TTableSums sums = Checksums(restored);
  restored.Close();
  return sums;
}

// Backs `database` up twice under `name` through the form, a row added
// between: the first backup asks nothing; the second asks first, naming the
// file and when it was written (set to 10.12.2026 14:05), with "Nie" as the
// default: "Nie" keeps the file byte for byte and runs nothing, "Áno"
// replaces it whole with a backup of the database as it is now.
void ExpectABackupAsksBeforeItReplaces(TfrmZalohovanie& form, TScriptedMessageDialogs& dialogs, TIBDatabase& database,
                                       const QString& name, const QString& addRow) {
  const auto told = [&](qsizetype from) {
    QStringList texts;
    for (qsizetype i = from; i < dialogs.Requests().size(); ++i)
      texts << dialogs.Requests()[i].Text;
    return texts;
  };
  form.eSubor->setText(name);
  const QString file = form.FullBackupFileName();
  ASSERT_FALSE(QFileInfo::exists(file));
  qsizetype shown = dialogs.Requests().size();
  form.btnZalohujClick();
  ASSERT_EQ(told(shown), QStringList{backupDone}) << "a new name asks nothing";
  {
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadWrite));
    ASSERT_TRUE(written.setFileTime(QDateTime(QDate(2026, 12, 10), QTime(14, 5)), QFileDevice::FileModificationTime));
  }
  const QByteArray kept = Md5(FileBytes(file));
  const QStringList files = FilesOf(QFileInfo(file).path());
  EXPECT_FALSE(form.mPriebeh->toPlainText().isEmpty());
  ExecCommitted(database, addRow);
  const TTableSums now = Checksums(database);
  const QString question = QStringLiteral("Súbor %1 z 10.12.2026 14:05 už existuje. Chcete ho nahradiť?")
                               .arg(QDir::toNativeSeparators(file));

  shown = dialogs.Requests().size();
  dialogs.Queue(mrNo);
  form.btnZalohujClick();
  ASSERT_EQ(told(shown), QStringList{question});
  EXPECT_EQ(dialogs.Requests()[shown].Type, TMsgDlgType::Confirmation);
  EXPECT_EQ(dialogs.Requests()[shown].Buttons, mbYes | mbNo);
  EXPECT_EQ(dialogs.Requests()[shown].DefaultResult, mrNo);
  EXPECT_EQ(Md5(FileBytes(file)), kept);
  EXPECT_EQ(QFileInfo(file).lastModified(), QDateTime(QDate(2026, 12, 10), QTime(14, 5)));
  EXPECT_EQ(FilesOf(QFileInfo(file).path()), files) << "nothing written beside it";
  EXPECT_EQ(form.mPriebeh->toPlainText(), QString()) << "no service ran, and no earlier run's lines stay";
  EXPECT_TRUE(database.Connected());
  EXPECT_TRUE(form.isEnabled());

  shown = dialogs.Requests().size();
  dialogs.Queue(mrYes);
  form.btnZalohujClick();
  ASSERT_EQ(told(shown), (QStringList{question, backupDone}));
  EXPECT_NE(Md5(FileBytes(file)), kept);
  EXPECT_EQ(FilesOf(QFileInfo(file).path()), files);
  EXPECT_EQ(Differences(ChecksumsOfBackup(file), now), QStringList()) << "the new backup, whole";
}

// The note a restore of `database` keeps in the backup folder.
QString NoteFile(const QString& database) {
  return IniSettings.Backups + QLatin1Char('/') +
         QFileInfo(TConnectionString::Parse(database).Path()).completeBaseName() + TDatabaseRestore::PendingSuffix;
}

// What may be left of a restore's note after a crash, a power cut or a
// foreign hand: the note whole, cut at a line's end or inside a line (as a
// write in place leaves it), empty, garbage, or no note at all (nullopt).
QList<std::pair<const char*, std::optional<QByteArray>>> NotesLeft(const QByteArray& whole) {
  QByteArray garbage(300, '\0');
  std::mt19937 random(20260);
  for (char& byte : garbage)
    byte = char(random());
  return {{"whole", whole},
          {"cut after its first line", whole.left(whole.indexOf('\n') + 1)},
          {"cut before its closing line", whole.left(whole.lastIndexOf("end"))},
          {"cut inside the step's line", whole.left(whole.indexOf("phase=") + 5)},
          {"cut inside its first line", whole.left(12)},
          {"empty", QByteArray()},
          {"garbage", garbage},
          {"missing", std::nullopt}};
}

// Leaves what `left` says of the note in its file.
void LeaveNote(const QString& path, const std::optional<QByteArray>& left) {
  if (left)
    WriteFile(path, *left);
  else
    QFile::remove(path);
}

const QString unreadableNote = QStringLiteral("záznam o ňom sa nedal prečítať celý");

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

  // A login that is no administrator sees no other attachment, this one's
  // beside it neither: it cannot know, and is told who must restore.
  TIBDatabase worker;
  worker.SetDatabaseName(db->DatabaseName());
  worker.SetUserName(QStringLiteral("PRACOVNIK"));
  worker.Open();
  TfrmZalohovanie workers(nullptr, &worker);
  workers.eSubor->setText(QStringLiteral("skuska.fbk"));
  workers.btnObnovClick();
  ASSERT_EQ(dialogs->Requests().size(), shown + 2);
  EXPECT_EQ(Messages().last(),
            QStringLiteral("Prihlasovacie meno PRACOVNIK nevidí pripojenia ostatných užívateľov, preto nemožno "
                           "overiť, že s databázou nikto iný nepracuje. Obnovenie databázy musí vykonať správca "
                           "databázy (SYSDBA alebo vlastník databázy)."));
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
  EXPECT_FALSE(QFileInfo::exists(form->FullBackupFileName() + UnfinishedBackupSuffix));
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

// The name the form proposes and a dated name typed a second time: each
// backup that would replace the file asks first.
// Where the program has no database (its file missing or damaged), the
// restore is what brings it back: it restores the file the settings name
// and opens it.
TEST_F(ZalohovanieTest, ARestoreBringsBackADatabaseTheProgramCouldNotOpen) {
  auto form = Form();
  form->btnZalohujClick();
  ASSERT_EQ(Messages().last(), backupDone);
  const TTableSums backedUp = Checksums(*db);
  db->Close();
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "missing");
    ASSERT_TRUE(QFile::remove(fresh->Path()));
    if (damaged) {
      QFile file(fresh->Path());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_EQ(file.write(QByteArray(8192, 'x')), 8192);
    }
    dialogs->Queue(mrYes);
    form->btnObnovClick();
    EXPECT_EQ(Messages().last(), restoreDone);
    ASSERT_TRUE(db->Connected());
    EXPECT_EQ(Differences(Checksums(*db), backedUp), QStringList());
    db->Close();
  }
  db->Open();
}

// A name that leads to the program's own database is refused for a backup,
// which would replace the database it is made of.
TEST_F(ZalohovanieTest, ABackupIsNeverWrittenOverTheProgramsDatabase) {
  const QString database = fresh->Path();
  const QByteArray before = Md5(FileBytes(database));
  auto form = Form(QDir(IniSettings.Backups).relativeFilePath(database));
  form->btnZalohujClick();
  EXPECT_EQ(Messages().last(),
            QStringLiteral("Do súboru %1 nemožno zálohovať: je to databáza programu. Zvoľte iný názov súboru.")
                .arg(QDir::toNativeSeparators(form->FullBackupFileName())));
  EXPECT_EQ(Md5(FileBytes(database)), before);
  EXPECT_TRUE(db->Connected());
}

TEST_F(ZalohovanieTest, ABackupOntoAFileOfItsNameAsksFirstAndNoKeepsItByteForByte) {
  int row = 10;
  for (const QString& name : {TfrmZalohovanie::DefaultFileName, QStringLiteral("zaloha 17.12.2026")}) {
    SCOPED_TRACE(name.toStdString());
    auto form = Form(name);
    ExpectABackupAsksBeforeItReplaces(
        *form, *dialogs, *db, name,
        QStringLiteral("insert into c_zo (jedin, cislo, nazov) values (%1, %1, 'Nová')").arg(++row));
  }
}

// A name the program gives files of its own in the backup folder (a
// restore's safety backups and note, an unfinished backup), which it
// replaces and removes itself, is refused for a backup; a name that only
// resembles one is not.
TEST_F(ZalohovanieTest, TheNamesOfTheProgramsOwnFilesAreRefusedForABackup) {
  const struct {
    const char* name;
    bool refused;
  } cases[] = {
      {"Vimek.pred-obnovou.fbk", true},
      {"vimek.PRED-OBNOVOU.nova.fbk", true},
      {"Vimek.pred-obnovou.2026-12-10_14-05-00.fbk", true},
      {"ina.pred-obnovou.fbk", true},
      {"Vimek.nedokoncene-obnovenie", true},
      {"zaloha.fbk.nedokoncena", true},
      {"zaloha pred-obnovou.fbk", false},
      {"Vimek.pred-obnovou.fbk.kopia", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromUtf8(c.name);
    auto form = Form(name);
    const qsizetype shown = dialogs->Requests().size();
    form->btnZalohujClick();
    ASSERT_EQ(dialogs->Requests().size(), shown + 1);
    if (c.refused) {
      EXPECT_EQ(Messages().last(),
                QStringLiteral("Do súboru %1 nemožno zálohovať: tak program pomenúva svoje vlastné súbory v "
                               "priečinku záloh (bezpečnostné zálohy pred obnovením, nedokončené zálohy, záznamy o "
                               "obnovení), ktoré sám nahrádza a odstraňuje. Zvoľte iný názov súboru.")
                    .arg(name));
      EXPECT_EQ(FilesOf(IniSettings.Backups), QStringList());
    } else {
      EXPECT_EQ(Messages().last(), backupDone);
      EXPECT_EQ(FilesOf(IniSettings.Backups), QStringList{name});
      QFile::remove(form->FullBackupFileName());
    }
    EXPECT_TRUE(db->Connected());
  }
}

// The date of the file a backup would replace is asked of its drive off the
// window's thread: a stick that holds the question holds no window; the
// wait is shown, and Storno leaves the file as it was, saying why. Once the
// stick answers, the question comes.
TEST_F(ZalohovanieTest, TheQuestionBeforeABackupReplacesAFileWaitsForNoStick) {
  if (const QString unusable = TStallingStick::Unusable(); !unusable.isEmpty()) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << unusable.toStdString();
    GTEST_SKIP() << unusable.toStdString();
  }
  TStallingStick stick(home_.filePath(QStringLiteral("stick")));
  // Its driver, a program the test starts, would keep a copy of the
  // database's descriptor, which the engine locks.
  db->Close();
  ASSERT_TRUE(stick.Mount()) << stick.Failure().toStdString();
  db->Open();
  IniSettings.Backups = stick.MountPoint() + QStringLiteral("/Zalohy");
  ASSERT_TRUE(MakePrivateFolder(IniSettings.Backups));
  auto form = Form(QStringLiteral("na-kluci.fbk"));
  ASSERT_TRUE(BackUpThroughTheForm(*form, *dialogs, QStringLiteral("na-kluci.fbk")));
  const QByteArray kept = Md5(FileBytes(form->FullBackupFileName()));

  QStringList waits, held;
  const TDriveWaitShown before = SetDriveWaitShown([&](const QString& folder, const std::function<bool()>&) {
    waits << folder;
    held << stick.WaitUntilHeld();
    return true; // Storno
  });
  const auto restore = qScopeGuard([&] { SetDriveWaitShown(before); });
  ASSERT_TRUE(stick.Hold("hold files"));
  const qsizetype shown = dialogs->Requests().size();
  form->btnZalohujClick();
  EXPECT_EQ(waits, QStringList{IniSettings.Backups});
  EXPECT_EQ(held, QStringList{QStringLiteral("getattr")});
  ASSERT_EQ(dialogs->Requests().size(), shown + 1);
  EXPECT_EQ(Messages().last(), QStringLiteral("Zálohovanie do súboru %1 sa teraz nedá vykonať: jednotka, na ktorej "
                                              "je, neodpovedá; skúste to znova, keď bude jednotka dostupná.")
                                   .arg(form->FullBackupFileName()));
  EXPECT_TRUE(db->Connected());
  ASSERT_TRUE(stick.Answer());
  EXPECT_EQ(Md5(FileBytes(form->FullBackupFileName())), kept);

  dialogs->Queue(mrNo);
  form->btnZalohujClick();
  EXPECT_TRUE(Messages().last().endsWith(QStringLiteral("už existuje. Chcete ho nahradiť?")))
      << Messages().last().toStdString();
  EXPECT_EQ(Md5(FileBytes(form->FullBackupFileName())), kept);
}

// What the killed program does, on which database, with which file.
const char* const kKilledAction = "VIMEK_KILLED_ACTION"; // "backup" or "restore"
const char* const kKilledDatabase = "VIMEK_KILLED_DATABASE";
const char* const kKilledUser = "VIMEK_KILLED_USER";
const char* const kKilledPassword = "VIMEK_KILLED_PASSWORD";
const char* const kKilledFolder = "VIMEK_KILLED_FOLDER";
const char* const kKilledFile = "VIMEK_KILLED_FILE";
// Where a restore is killed: "replacing" in its last step, once the backup
// replaces the database; "safety" while the safety backup is written;
// "restored" once the database is restored and online, before anything is
// noted of it; "settled" once that is noted and the safety backup has its
// name, before the note is removed; unset while the copy is restored.
const char* const kKilledStep = "VIMEK_KILLED_STEP";
// A restore not killed but whose backup folder turns read-only (in the
// helper's own mount namespace) once a line starting with this comes; the
// helper then prints what the user was told and ends.
const char* const kReadOnlyAt = "VIMEK_READ_ONLY_AT";

// Makes `folder` read-only for this process's mount namespace (unshare) from
// now on, as a share that turns read-only or a disk remounted so; other
// processes still see it as it is.
void TurnReadOnly(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  struct statvfs status {};
  ASSERT_EQ(::statvfs(path.constData(), &status), 0);
  // The flags of the mount beneath are kept: a user namespace may not drop them.
  unsigned long kept = 0;
  for (const auto& [from, to] : {std::pair{ST_NOSUID, MS_NOSUID}, std::pair{ST_NODEV, MS_NODEV},
                                 std::pair{ST_NOEXEC, MS_NOEXEC}, std::pair{ST_NOATIME, MS_NOATIME},
                                 std::pair{ST_NODIRATIME, MS_NODIRATIME}, std::pair{ST_RELATIME, MS_RELATIME}})
    if (status.f_flag & from) kept |= to;
  ASSERT_EQ(::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
  ASSERT_EQ(::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | kept, nullptr), 0)
      << std::strerror(errno);
}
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
  dialogs.Queue(mrYes); // restore, or replace the backup of the name: yes
  TIBDatabase database;
  database.SetDatabaseName(qEnvironmentVariable(kKilledDatabase));
  database.SetUserName(qEnvironmentVariable(kKilledUser));
  database.SetPassword(qEnvironmentVariable(kKilledPassword));
  database.Open();
  IniSettings.Backups = qEnvironmentVariable(kKilledFolder);
  TfrmZalohovanie form(nullptr, &database);
  form.eSubor->setText(qEnvironmentVariable(kKilledFile));
  const bool backup = qEnvironmentVariable(kKilledAction) == QLatin1String("backup");
  const QString unfinished = form.FullBackupFileName() + UnfinishedBackupSuffix;
  const bool replacing = qEnvironmentVariable(kKilledStep) == QLatin1String("replacing");
  int replacingLines = -1; // lines since the replacement began
  std::optional<TProgramThread> watcher;
  const QString readOnlyAt = qEnvironmentVariable(kReadOnlyAt);
  bool turned = false;
  QObject::connect(form.mPriebeh, &QPlainTextEdit::textChanged, [&] {
    const QString last = form.mPriebeh->document()->lastBlock().text();
    if (!readOnlyAt.isEmpty()) {
      if (!turned && last.startsWith(readOnlyAt)) {
        TurnReadOnly(IniSettings.Backups);
        turned = true;
      }
      return;
    }
    const QString step = qEnvironmentVariable(kKilledStep);
    if (step == QLatin1String("restored") || step == QLatin1String("settled")) {
      // Killed at once, in the line's own handler: nothing after it runs.
      if (step == QLatin1String("restored")
              ? last != TDatabaseRestore::RestoredLine
              : !last.startsWith(TDatabaseRestore::SafetyKeptLine({}).chopped(1).trimmed()))
        return;
      std::printf("midway\n");
      std::fflush(stdout);
      ::kill(::getpid(), SIGKILL);
    }
    const QString safetyLine = QStringLiteral("Bezpečnostná záloha databázy: ");
    if (qEnvironmentVariable(kKilledStep) == QLatin1String("safety")) {
      // Killed as soon as the unfinished safety backup is there; the
      // program goes on writing it meanwhile.
      const QString last = form.mPriebeh->document()->lastBlock().text();
      if (watcher || !last.startsWith(safetyLine)) return;
      const QString unfinishedSafety = last.mid(safetyLine.size()) + UnfinishedBackupSuffix;
      watcher.emplace("killer", [unfinishedSafety] {
        while (!QFileInfo::exists(unfinishedSafety))
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::printf("midway\n");
        std::fflush(stdout);
        ::kill(::getpid(), SIGKILL);
      });
      return;
    }
    if (replacing) {
      if (form.mPriebeh->document()->lastBlock().text() == TDatabaseRestore::ReplacingLine) replacingLines = 0;
      if (replacingLines < 0 || ++replacingLines <= 2 * kRestoreLinesBeforeKill) return;
    } else if (backup ? !QFileInfo::exists(unfinished) : form.mPriebeh->blockCount() < kRestoreLinesBeforeKill) {
      return;
    }
    std::printf("midway\n");
    std::fflush(stdout);
    for (;;)
      std::this_thread::sleep_for(std::chrono::seconds(1));
  });
  if (backup)
    form.btnZalohujClick();
  else
    form.btnObnovClick();
  if (turned) {
    // One line: what the user was told at the end.
    std::printf("told %s\n", dialogs.Requests().last().Text.toUtf8().toBase64().constData());
    std::fflush(stdout);
    return;
  }
  std::printf("finished\n"); // not reached: the test fails when it is
  std::fflush(stdout);
}

// Restores `database` from `folder`/`fileName` in a helper whose backup
// folder turns read-only once a line starting with `readOnlyAt` comes (the
// restore goes on); what the user was told at the end, or empty.
QString RestoreIntoFolderTurningReadOnly(const TIBDatabase& database, const QString& folder, const QString& fileName,
                                         const QString& readOnlyAt) {
  THelperProcess program;
  const QMap<QString, QString> environment{{QLatin1String(kKilledAction), QStringLiteral("restore")},
                                           {QLatin1String(kKilledDatabase), database.DatabaseName()},
                                           {QLatin1String(kKilledUser), database.UserName()},
                                           {QLatin1String(kKilledPassword), database.Password()},
                                           {QLatin1String(kKilledFolder), folder},
                                           {QLatin1String(kKilledFile), fileName},
                                           {QLatin1String(kReadOnlyAt), readOnlyAt}};
  if (!program.Start(QStringLiteral("ZalohovanieHelper.DISABLED_RunUntilKilled"), environment,
                     {QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("--map-root-user")}))
    return {};
  const QString told = program.WaitForLine(QStringLiteral("told "));
  program.waitForFinished(kEventBoundMs);
  if (told.isEmpty())
    ADD_FAILURE() << program.readAllStandardOutput().toStdString() << program.readAllStandardError().toStdString();
  return QString::fromUtf8(QByteArray::fromBase64(told.mid(5).toLatin1()));
}

// Kills a backup or restore of `database` into or from `folder`/`fileName`
// midway (a restore in the step `step` names, see kKilledStep, after
// `atMidway` ran); true when the helper reached the middle.
bool KillMidway(const char* action, const TIBDatabase& database, const QString& folder, const QString& fileName,
                const char* step = nullptr, const std::function<void()>& atMidway = {}) {
  THelperProcess program;
  QMap<QString, QString> environment{{QLatin1String(kKilledAction), QLatin1String(action)},
                                     {QLatin1String(kKilledDatabase), database.DatabaseName()},
                                     {QLatin1String(kKilledUser), database.UserName()},
                                     {QLatin1String(kKilledPassword), database.Password()},
                                     {QLatin1String(kKilledFolder), folder},
                                     {QLatin1String(kKilledFile), fileName}};
  if (step) environment.insert(QLatin1String(kKilledStep), QLatin1String(step));
  if (!program.Start(QStringLiteral("ZalohovanieHelper.DISABLED_RunUntilKilled"), environment)) return false;
  const bool midway = program.WaitForLine(QStringLiteral("midway")) == QLatin1String("midway");
  if (midway && atMidway) atMidway();
  program.kill();
  program.waitForFinished(kEventBoundMs);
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

// The small disk of a helper: where it is mounted and how much room it leaves.
const char* const kSmallDisk = "VIMEK_SMALL_DISK";
const char* const kSmallDiskFreeKb = "VIMEK_SMALL_DISK_FREE_KB";

// Fills the disk of `folder` but for about `freeKb`.
void LeaveFree(const QString& folder, qint64 freeKb) {
  QFile filler(folder + QStringLiteral("/plne"));
  ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  const QByteArray block(4096, 'x');
  while (filler.write(block) == block.size()) {
  }
  filler.close();
  ASSERT_TRUE(filler.resize(qMax<qint64>(0, filler.size() - freeKb * 1024)));
}

// In a mount namespace of its own (unshare): mounts a small disk and backs up
// into it, or restores a database lying on it once it is nearly full, and
// tells what the user was told, how long it took and what the disk holds.
TEST(ZalohovanieHelper, DISABLED_OnAFullDisk) {
  const QString disk = qEnvironmentVariable(kSmallDisk);
  ASSERT_EQ(::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=8m"), 0) << std::strerror(errno);
  const TConfigFolder config;
  TScriptedMessageDialogs dialogs;
  TIBDatabase database;
  database.SetUserName(qEnvironmentVariable(kKilledUser));
  database.SetPassword(qEnvironmentVariable(kKilledPassword));
  const bool backup = qEnvironmentVariable(kKilledAction) == QLatin1String("backup");
  TTableSums before;
  if (backup) {
    database.SetDatabaseName(qEnvironmentVariable(kKilledDatabase));
    IniSettings.Backups = disk;
    LeaveFree(disk, qEnvironmentVariable(kSmallDiskFreeKb).toLongLong());
  } else {
    const QString live = disk + QStringLiteral("/Vimek.fdb");
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable(kKilledDatabase), live));
    database.SetDatabaseName(live);
    IniSettings.Backups = qEnvironmentVariable(kKilledFolder);
    database.Open();
    before = Checksums(database);
    LeaveFree(disk, qEnvironmentVariable(kSmallDiskFreeKb).toLongLong());
    dialogs.Queue(mrYes);
  }
  database.Open();
  TfrmZalohovanie form(nullptr, &database);
  form.eSubor->setText(qEnvironmentVariable(kKilledFile));
  QElapsedTimer took;
  took.start();
  if (backup)
    form.btnZalohujClick();
  else
    form.btnObnovClick();
  std::printf("elapsed:%lld\n", static_cast<long long>(took.elapsed()));
  std::printf(
      "message:%s\n",
      QString(dialogs.Requests().last().Text).replace(QLatin1Char('\n'), QLatin1Char('|')).toUtf8().constData());
  if (!backup) std::printf("unchanged:%d\n", database.Connected() && Checksums(database) == before ? 1 : 0);
  std::printf("listing:%s\n", Listing(disk, QString()).join(QLatin1Char(',')).toUtf8().constData());
  std::fflush(stdout);
}

// A backup into a full disk and a restore onto one: the user is told at once
// that the disk is full, with the file's name and the system's reason, never
// that the backup is damaged; the database stays as it was, and nothing is
// left on the disk but what was there.
TEST_F(ZalohovanieTest, AFullDiskIsNamedAtOnceAndNeverBlamedOnTheBackup) {
  Form(QStringLiteral("dobra.fbk"))->btnZalohujClick();
  ASSERT_EQ(Messages().last(), backupDone);
  db->Close(); // the embedded file has one process at a time
  const struct {
    const char* action;
    const char* begins;
    QStringList says;
  } cases[] = {
      {"backup",
       "Zálohovanie databázy zlyhalo, záloha nevznikla.",
       {QStringLiteral("Na disku tohto počítača nie je dosť voľného miesta."),
        QStringLiteral("na disku nie je voľné miesto"), QStringLiteral("/plna.fbk")}},
      {"restore",
       "Obnovenie databázy zlyhalo. Databáza programu zostala taká, aká bola pred obnovením.",
       {QStringLiteral("Na disku, na ktorom je databáza, nie je dosť voľného miesta. Záložný súbor je v poriadku.")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    QTemporaryDir mountPoint;
    THelperProcess helper;
    ASSERT_TRUE(helper.Start(
        QStringLiteral("ZalohovanieHelper.DISABLED_OnAFullDisk"),
        {{QLatin1String(kSmallDisk), mountPoint.path()},
         {QLatin1String(kSmallDiskFreeKb), QStringLiteral("64")},
         {QLatin1String(kKilledAction), QLatin1String(c.action)},
         {QLatin1String(kKilledDatabase), fresh->Path()},
         {QLatin1String(kKilledUser), db->UserName()},
         {QLatin1String(kKilledPassword), db->Password()},
         {QLatin1String(kKilledFolder), IniSettings.Backups},
         {QLatin1String(kKilledFile), QLatin1String(std::strcmp(c.action, "backup") == 0 ? "plna.fbk" : "dobra.fbk")}},
        {QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("--map-root-user")}));
    const QString elapsed = helper.WaitForLine(QStringLiteral("elapsed:"));
    const QString message =
        helper.WaitForLine(QStringLiteral("message:")).mid(8).replace(QLatin1Char('|'), QLatin1Char('\n'));
    const QString unchanged =
        std::strcmp(c.action, "restore") == 0 ? helper.WaitForLine(QStringLiteral("unchanged:")) : QString();
    const QString listing = helper.WaitForLine(QStringLiteral("listing:")).mid(8);
    helper.waitForFinished(kEventBoundMs);
    ASSERT_FALSE(elapsed.isEmpty()) << helper.readAllStandardError().toStdString();
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.begins))) << message.toStdString();
    for (const QString& said : c.says)
      EXPECT_TRUE(message.contains(said)) << said.toStdString() << " in " << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("poškodený"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Neznáma chyba"))) << message.toStdString();
    if (std::strcmp(c.action, "backup") == 0) {
      // Told at once, not after waiting for the service: a backup that waited
      // for the service it stopped reading would poll it for the whole 30 s
      // the service is given (db/IBServices.cpp); this one takes a second or
      // two, and a loaded machine some seconds more.
      EXPECT_LT(elapsed.mid(8).toLongLong(), 20000) << elapsed.toStdString();
      std::printf("The full disk was told %lld ms after the backup started.\n", elapsed.mid(8).toLongLong());
    } else {
      EXPECT_EQ(unchanged, QStringLiteral("unchanged:1"));
    }
    // What was on the disk, no unfinished backup, no restored copy.
    QStringList names;
    for (const QString& entry : listing.split(QLatin1Char(','), Qt::SkipEmptyParts))
      names << entry.section(QLatin1Char(' '), 0, 0);
    names.sort();
    EXPECT_EQ(names.join(QLatin1Char(',')),
              std::strcmp(c.action, "backup") == 0 ? QStringLiteral("plne") : QStringLiteral("Vimek.fdb,plne"));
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
    const QString unfinished = target + UnfinishedBackupSuffix;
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
    auto form = Form(fileName + UnfinishedBackupSuffix);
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
    if (earlier) dialogs->Queue(mrYes); // replace the earlier backup
    next->btnZalohujClick();
    EXPECT_EQ(Messages().last(), backupDone);
    EXPECT_GT(QFileInfo(target).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(unfinished));
    Exec(QStringLiteral("delete from c_zo where jedin=3"));
  }
}

// An unfinished backup's file that cannot be removed (here a folder has its
// name) is named as left, never said to be removed; the backup of the name
// is not touched.
TEST_F(ZalohovanieTest, AnUnfinishedBackupThatCannotBeRemovedIsNotSaidToBe) {
  const QString fileName = QStringLiteral("zaseknuta.fbk");
  const QString unfinished = IniSettings.Backups + QLatin1Char('/') + fileName + UnfinishedBackupSuffix;
  ASSERT_TRUE(QDir().mkpath(unfinished + QStringLiteral("/vnutri")));
  Form(fileName)->close(); // the next opening offers the name
  auto next = std::make_unique<TfrmZalohovanie>(nullptr, db.get());
  ASSERT_EQ(next->eSubor->text(), fileName);
  const QString said = Messages().last();
  EXPECT_TRUE(said.contains(QStringLiteral("sa nepodarilo odstrániť"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QDir::toNativeSeparators(unfinished))) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("bol odstránený"))) << said.toStdString();
  EXPECT_TRUE(QFileInfo(unfinished).isDir());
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
  ASSERT_TRUE(killed);
  // What the killed program left: its copy and its note, nothing others may read.
  const QString folder = QFileInfo(fresh->Path()).path(), base = QFileInfo(fresh->Path()).completeBaseName();
  const QString copy = fresh->Path() + TDatabaseRestore::RestoringSuffix;
  ExpectPrivate(Listing(folder, QFileInfo(copy).fileName()));
  ExpectPrivate(Listing(IniSettings.Backups, QString()));
  EXPECT_TRUE(TDatabaseRestore::Interrupted(fresh->Path(), IniSettings.Backups));
  // The next start removes them before it connects.
  EXPECT_TRUE(FinishInterruptedRestore(fresh->Path(), db->UserName(), db->Password(), IniSettings.Backups));
  EXPECT_TRUE(Messages().last().startsWith(QStringLiteral("Obnovenie databázy sa minule nedokončilo")));
  EXPECT_FALSE(QFileInfo::exists(copy));
  EXPECT_FALSE(TDatabaseRestore::Interrupted(fresh->Path(), IniSettings.Backups));
  db->Open();
  EXPECT_EQ(Differences(Checksums(*db), before), QStringList());

  dialogs->Queue(mrYes);
  form->btnObnovClick();
  EXPECT_EQ(Messages().last(), restoreDone);
  EXPECT_EQ(Differences(Checksums(*db), backedUp), QStringList());
  // Only the database, with its own modes; in the backup folder the backup.
  const QStringList files = Listing(folder, base);
  ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(',')).toStdString();
  EXPECT_TRUE(files[0].startsWith(QFileInfo(fresh->Path()).fileName() + QLatin1Char(' ')));
  EXPECT_EQ(Listing(IniSettings.Backups, QString()), QStringList{QStringLiteral("zaloha.fbk 0600")});
}

// The next start after a restore of the embedded file interrupted in each
// of its steps, with whatever is left of its note: the file of the name is
// whole either way (the copy takes the name in one step), and the start says
// which database it is: the one before, the restored one, or, when the note
// cannot be read and the copy is gone, that it is one of the two.
TEST_F(ZalohovanieTest, TheStartAfterAnInterruptedRestoreOfTheFileSaysWhichDatabaseItIs) {
  auto form = Form(QStringLiteral("zaloha.fbk"));
  form->btnZalohujClick();
  ASSERT_EQ(Messages().last(), backupDone);
  const TTableSums backedUp = Checksums(*db);
  Exec(QStringLiteral("insert into c_zo (jedin, cislo, nazov) values (2, 102, 'Po zálohe')"));
  const TTableSums before = Checksums(*db);
  db->Close(); // the embedded file has one process at a time
  const QString note = NoteFile(fresh->Path()), copy = fresh->Path() + TDatabaseRestore::RestoringSuffix;
  const struct {
    const char* name;
    TRestoreNote::TPhase phase;
    bool restored; // the copy had taken the database's name
    const char* told;
    const char* toldUnreadable;
  } steps[] = {
      {"killed while the copy is restored", TRestoreNote::TPhase::Closed, false,
       "skôr, ako sa začalo nahrádzanie databázy. Databáza zostala taká, aká bola pred ním, a je opäť prístupná.",
       "Obnovená kópia databázu ešte nenahradila, obnovenie sa teda zastavilo skôr, ako sa databázy dotklo: "
       "databáza zostala taká, aká bola pred ním, a je opäť prístupná."},
      {"killed before the copy takes the name", TRestoreNote::TPhase::Replacing, false,
       "skôr, ako sa začalo nahrádzanie databázy. Databáza zostala taká, aká bola pred ním, a je opäť prístupná.",
       "Obnovená kópia databázu ešte nenahradila"},
      // Last: the database is the backup's from here on.
      {"killed once the copy took the name", TRestoreNote::TPhase::Replacing, true,
       "Obnovenie databázy sa minule dokončilo, záznam o ňom však zostal v priečinku záloh (program bol prerušený "
       "skôr, ako ho odstránil, alebo ho nebolo možné odstrániť). Databáza je obnovená zo zálohy a je prístupná; nič "
       "sa nevracia.",
       "je buď taká, aká bola pred obnovením, alebo už obnovená zo zálohy"},
  };
  for (const auto& step : steps) {
    // The restore killed, or run through, once for the step; the copy the
    // killed program left is put back for each note (the start removes it).
    if (step.restored) {
      db->Open();
      dialogs->Queue(mrYes);
      form->btnObnovClick();
      ASSERT_EQ(Messages().last(), restoreDone);
      db->Close();
      ASSERT_FALSE(QFileInfo::exists(copy));
    } else {
      ASSERT_TRUE(KillMidway("restore", *db, IniSettings.Backups, QStringLiteral("zaloha.fbk")));
    }
    const QByteArray copyLeft = FileBytes(copy);
    ASSERT_EQ(copyLeft.isEmpty(), step.restored);
    for (const auto& [left, text] : NotesLeft(TRestoreNote(fresh->Path(), fresh->Path(), step.phase).Text())) {
      SCOPED_TRACE(std::string(step.name) + ", the note " + left);
      if (!step.restored) WriteFile(copy, copyLeft);
      LeaveNote(note, text);
      const qsizetype shown = dialogs->Requests().size();
      EXPECT_TRUE(FinishInterruptedRestore(fresh->Path(), db->UserName(), db->Password(), IniSettings.Backups));
      if (text) {
        ASSERT_EQ(dialogs->Requests().size(), shown + 1);
        const QString told = Messages().last();
        const bool whole = std::strcmp(left, "whole") == 0;
        EXPECT_TRUE(told.contains(QString::fromUtf8(whole ? step.told : step.toldUnreadable))) << told.toStdString();
        EXPECT_EQ(told.contains(unreadableNote), !whole) << told.toStdString();
        EXPECT_FALSE(QFileInfo::exists(note));
        EXPECT_FALSE(QFileInfo::exists(copy));
      } else {
        EXPECT_EQ(dialogs->Requests().size(), shown) << "nothing to finish without a note";
      }
      db->Open();
      EXPECT_EQ(Differences(Checksums(*db), step.restored ? backedUp : before), QStringList());
      db->Close();
    }
  }
}

} // namespace

namespace {

// A database of the branch on a server, a few rows in it, and the backup
// folder of a workstation: a temporary folder of the user running the tests,
// its owner's only, which a server running as its own user cannot write.
// It has the tables a restore knows the program's database by, at the
// supported version.
class TServerCase {
public:
  TServerCase(const QString& connection, const QString& user, const QString& password) {
    Database.SetDatabaseName(connection);
    Database.SetUserName(user);
    Database.SetPassword(password);
    Database.CreateDatabase();
    for (const QString& table :
         {QStringLiteral("database_updates (version integer not null primary key, updated timestamp)"),
          QStringLiteral("c_clenov (jedin integer not null primary key)")})
      ExecCommitted(Database, QStringLiteral("create table ") + table);
    ExecCommitted(Database,
                  QStringLiteral("insert into database_updates (version) values (%1)").arg(SupportedSchemaVersion()));
    ExecCommitted(Database, QStringLiteral("create table t (id integer not null primary key, text varchar(200))"));
    for (int id = 1; id <= 300; ++id)
      ExecCommitted(Database, QStringLiteral("insert into t values (%1, 'Člen %1 – Šťastný %2')")
                                  .arg(id)
                                  .arg(QString(id % 150, QLatin1Char('x'))));
    IniSettings.Backups = Workstation.path() + QStringLiteral("/Zalohy");
  }
  // The program's own database on the server instead, restored there from
  // `programsBackup` (a backup of this computer).
  TServerCase(const QString& connection, const QString& user, const QString& password, const QString& programsBackup) {
    Database.SetDatabaseName(connection);
    Database.SetUserName(user);
    Database.SetPassword(password);
    TIBServices services;
    services.SetServerOf(connection);
    services.SetUserName(user);
    services.SetPassword(password);
    QFile backup(programsBackup);
    if (!backup.open(QIODevice::ReadOnly)) throw std::runtime_error("the program's backup cannot be read");
    services.RestoreFrom(backup, TConnectionString::Parse(connection).Path(), roCreate, 8192, false);
    Database.Open();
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
    QFile::remove(file + TDatabaseRestore::RestoringSuffix);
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
  // While the backup is restored, another workstation cannot connect.
  int tried = 0, refused = 0;
  QObject::connect(form.mPriebeh, &QPlainTextEdit::textChanged, [&] {
    if (form.mPriebeh->document()->lastBlock().text() != TDatabaseRestore::ClosedLine) return;
    ++tried;
    try {
      branch.OtherWorkstation();
    } catch (const EIBInterBaseError&) {
      ++refused;
    }
  });
  dialogs.Queue(mrYes);
  form.btnObnovClick();
  EXPECT_TRUE(dialogs.Requests().last().Text.startsWith(restoreDone + QStringLiteral("\n\nBezpečnostné zálohy")))
      << dialogs.Requests().last().Text.toStdString();
  EXPECT_EQ(tried, 1);
  EXPECT_EQ(refused, 1);
  ASSERT_TRUE(branch.Database.Connected());
  EXPECT_EQ(Differences(Checksums(branch.Database), before), QStringList());
  EXPECT_FALSE(branch.CopyLeft());
  // Another workstation's settings name the same database and find the restored one.
  EXPECT_EQ(Differences(Checksums(*branch.OtherWorkstation()), before), QStringList());
  // The database as it was before the restore stays in the workstation's
  // folder, named in the log, its owner's only; nothing is left on the server.
  EXPECT_EQ(
      Listing(IniSettings.Backups, QString()).join(QLatin1Char(',')),
      QStringLiteral("vimek-admin-%1.pred-obnovou.fbk 0600,zaloha.fbk 0600").arg(QCoreApplication::applicationPid()));
  EXPECT_TRUE(form.mPriebeh->toPlainText().contains(QStringLiteral("Databáza pred obnovením je uložená v súbore")));
  const QString serverFolder = QFileInfo(branch.ServerFile({})).path();
  EXPECT_EQ(Listing(serverFolder, QFileInfo(branch.ServerFile({})).completeBaseName()).size(), 1);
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
  ASSERT_TRUE(BackUpThroughTheForm(form, *dialogs, QStringLiteral("dobra.fbk")));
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

  // On the server only the database; on the workstation the backups, its owner's only.
  const QString serverFolder = QFileInfo(branch.ServerFile({})).path();
  const QString base = QFileInfo(branch.ServerFile({})).completeBaseName();
  EXPECT_EQ(Listing(serverFolder, base).size(), 1) << Listing(serverFolder, base).join(QLatin1Char(',')).toStdString();
  ExpectPrivate(Listing(serverFolder, base));
  // (the damaged file is the test's own, with the test's modes)
  EXPECT_EQ(Listing(IniSettings.Backups, QString()).join(QLatin1Char(',')),
            QStringLiteral("dobra.fbk 0600,zla.fbk %1")
                .arg(Mode(IniSettings.Backups + QStringLiteral("/zla.fbk")), 4, 8, QLatin1Char('0')));

  branch.Database.Close();
  const bool killed = KillMidway("restore", branch.Database, IniSettings.Backups, QStringLiteral("dobra.fbk"));
  ASSERT_TRUE(killed);
  // The killed program's restore keeps the database shut: another
  // workstation is refused, in Slovak, and works on nothing.
  try {
    branch.OtherWorkstation();
    ADD_FAILURE() << "another workstation connected to a database left shut";
  } catch (const EIBInterBaseError& error) {
    EXPECT_TRUE(ConnectionFailureText(branch.Database.DatabaseName(), error)
                    .contains(QStringLiteral("Databáza je uzavretá: práve sa obnovuje zo zálohy")));
  }
  // The next start of the killed program opens it again, as it was, and
  // drops the copy the server made.
  EXPECT_TRUE(
      FinishInterruptedRestore(branch.Database.DatabaseName(), server->User, server->Password, IniSettings.Backups));
  EXPECT_TRUE(dialogs->Requests().last().Text.contains(QStringLiteral("je opäť prístupná")));
  OpenWhenFree(branch.Database);
  EXPECT_EQ(Differences(Checksums(branch.Database), before), QStringList());
  EXPECT_EQ(Differences(Checksums(*branch.OtherWorkstation()), before), QStringList());
  EXPECT_FALSE(branch.CopyLeft());
  EXPECT_EQ(Listing(serverFolder, base).size(), 1) << Listing(serverFolder, base).join(QLatin1Char(',')).toStdString();
  // (the damaged file is the test's own, with the test's modes)
  EXPECT_EQ(Listing(IniSettings.Backups, QString()).join(QLatin1Char(',')),
            QStringLiteral("dobra.fbk 0600,zla.fbk %1")
                .arg(Mode(IniSettings.Backups + QStringLiteral("/zla.fbk")), 4, 8, QLatin1Char('0')));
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
  const QString unfinished = target + UnfinishedBackupSuffix;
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
    ASSERT_TRUE(BackUpThroughTheForm(form, dialogs, QStringLiteral("zaloha.fbk")));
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
      const QString last = form.mPriebeh->document()->lastBlock().text();
      if (killed && !server.Answers() &&
          (last.startsWith(QStringLiteral("Nahradenie zlyhalo")) ||
           last.startsWith(QStringLiteral("Obnovenie sa zastavilo")))) {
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

// Answers as scripted and runs an action when a message is shown: another
// workstation connecting while the user reads the question.
class TDialogsWithAction : public TScriptedMessageDialogs {
public:
  std::function<void(const TMessageRequest&)> OnShow;
  TMessageReply Show(const TMessageRequest& request) override {
    if (OnShow) OnShow(request);
    return TScriptedMessageDialogs::Show(request);
  }
};

// A workstation that connects while a restore runs is never thrown off with
// its work. Before the database is shut (the user still reading the
// question) it stops the restore, the database as it was with its rows; while
// the backup is restored it is refused with the Slovak "being restored"; in
// the moment before the last step it either takes the database's one
// attachment and stops the restore, or is refused and the restore ends.
TEST(ZalohovanieServerTest, AWorkstationConnectingDuringARestoreIsNeverThrownOff) {
  VIMEK_REQUIRE_SERVER(server);
  const TConfigFolder config;
  enum class Outcome { Stopped, Refused, Either };
  const struct {
    const char* name;
    QString line; // connects when this line comes; empty: at the question
    Outcome outcome;
  } cases[] = {
      {"before the shutdown", QString(), Outcome::Stopped},
      {"while the backup is restored", TDatabaseRestore::ClosedLine, Outcome::Refused},
      {"before the last step", TDatabaseRestore::ReplacingLine, Outcome::Either},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDialogsWithAction dialogs;
    TServerCase branch(ServerName(*server, "concurrent"), server->User, server->Password);
    ASSERT_TRUE(MakePrivateFolder(IniSettings.Backups));
    TfrmZalohovanie form(nullptr, &branch.Database);
    ASSERT_TRUE(BackUpThroughTheForm(form, dialogs, QStringLiteral("zaloha.fbk")));
    const TTableSums backedUp = Checksums(branch.Database);
    ExecCommitted(branch.Database, QStringLiteral("insert into t values (1000, 'po zálohe')"));

    std::unique_ptr<TIBDatabase> other;
    QString refusal;
    int attempts = 0;
    const auto connectOther = [&] {
      ++attempts;
      try {
        other = branch.OtherWorkstation();
        ExecCommitted(*other, QStringLiteral("insert into t values (2000, 'druhá stanica')"));
      } catch (const EIBInterBaseError& error) {
        other.reset();
        refusal = ConnectionFailureText(branch.Database.DatabaseName(), error);
      }
    };
    if (c.line.isEmpty())
      dialogs.OnShow = [&](const TMessageRequest& request) {
        if (request.Text.contains(QStringLiteral("Mám databázu obnoviť?"))) connectOther();
      };
    else
      QObject::connect(form.mPriebeh, &QPlainTextEdit::textChanged, [&] {
        if (attempts == 0 && form.mPriebeh->document()->lastBlock().text() == c.line) connectOther();
      });
    dialogs.Queue(mrYes);
    form.btnObnovClick();
    ASSERT_EQ(attempts, 1);
    const QString told = dialogs.Requests().last().Text;
    ASSERT_TRUE(branch.Database.Connected()) << told.toStdString();
    if (other) {
      EXPECT_NE(c.outcome, Outcome::Refused) << "connected to a database being restored";
      EXPECT_TRUE(told.startsWith(QStringLiteral("Obnovenie databázy bolo zastavené, lebo sa k databáze medzitým "
                                                 "pripojil iný užívateľ.")))
          << told.toStdString();
      // Its work is there, and it goes on working.
      EXPECT_EQ(SelectRows(branch.Database, QStringLiteral("select count(*) from t where id in (1000, 2000)"))
                    .value(0)
                    .value(0)
                    .toInt(),
                2);
      EXPECT_NO_THROW(ExecCommitted(*other, QStringLiteral("insert into t values (2001, 'ďalej')")));
    } else {
      EXPECT_NE(c.outcome, Outcome::Stopped);
      EXPECT_TRUE(told.startsWith(restoreDone)) << told.toStdString();
      EXPECT_TRUE(refusal.contains(QStringLiteral("Databáza je uzavretá: práve sa obnovuje zo zálohy")))
          << refusal.toStdString();
      EXPECT_EQ(Differences(Checksums(branch.Database), backedUp), QStringList());
    }
    EXPECT_FALSE(branch.CopyLeft());
    EXPECT_FALSE(TDatabaseRestore::Interrupted(branch.Database.DatabaseName(), IniSettings.Backups));
  }
}

// The safety backups of the database named in the backup folder: "name
// mode" of each, as Listing gives them.
QStringList SafetyListing(const TServerCase& branch) {
  return Listing(IniSettings.Backups, QFileInfo(branch.ServerFile({})).completeBaseName() + QStringLiteral(".pred"));
}

// The path of the branch's safety backup in `folder`: `suffix` is the name a
// restore writes it under or the one it takes once the restore finished.
QString SafetyBackupPath(const TServerCase& branch, const QString& folder, const QString& suffix) {
  return folder + QLatin1Char('/') + QFileInfo(branch.ServerFile({})).completeBaseName() + suffix;
}

// A backup of the branch's database taken through the form, "zaloha.fbk" in
// the backup folder, then a row saved after it, which restoring the backup
// would lose; `backedUp`, when given, receives the sums the backup holds.
void BackUpThenSaveARow(TServerCase& branch, TScriptedMessageDialogs& dialogs, TTableSums* backedUp = nullptr) {
  ASSERT_TRUE(MakePrivateFolder(IniSettings.Backups));
  {
    TfrmZalohovanie form(nullptr, &branch.Database);
    ASSERT_TRUE(BackUpThroughTheForm(form, dialogs, QStringLiteral("zaloha.fbk")));
  }
  if (backedUp) *backedUp = Checksums(branch.Database);
  ExecCommitted(branch.Database, QStringLiteral("insert into t values (5000, 'po zálohe')"));
}

// What a restore killed while it replaced the branch's database leaves
// behind for the next start: a backup taken through the form, the safety
// backup copied from it, a row saved after both (bringing the safety backup
// back would lose it) and the text of the replacing step's note, which the
// caller leaves where and when its case needs it.
struct TReplacementLeft {
  QString Name, Note, Safety;
  TTableSums Before;
  QByteArray NoteText, SafetyBytes;
};
void LeaveAReplacement(TServerCase& branch, TScriptedMessageDialogs& dialogs, TReplacementLeft& left) {
  ASSERT_NO_FATAL_FAILURE(BackUpThenSaveARow(branch, dialogs));
  left.Name = branch.Database.DatabaseName();
  left.Note = NoteFile(left.Name);
  left.Safety = SafetyBackupPath(branch, IniSettings.Backups, TDatabaseRestore::NewSafetySuffix);
  ASSERT_TRUE(QFile::copy(IniSettings.Backups + QStringLiteral("/zaloha.fbk"), left.Safety));
  left.Before = Checksums(branch.Database);
  left.NoteText = TRestoreNote(left.Name, branch.ServerFile({}), TRestoreNote::TPhase::Replacing).Text();
  left.SafetyBytes = FileBytes(left.Safety);
}

// Enough rows that a restore's last step takes its time.
void AddRowsForALongLastStep(TIBDatabase& database) {
  ExecCommitted(database, QStringLiteral("insert into t select first 2700 300 + row_number() over (), 'Člen' "
                                         "from rdb$types a cross join rdb$types b"));
}

// The program and the server both gone in the last step, the server back
// only after the program stopped waiting for it: the database left half
// restored stays shut and nobody works on it; the next start of the program
// brings the safety backup back. Once with the program killed, once with the
// program waiting in vain (its wait shortened here).
TEST(ZalohovanieServerTest, AHalfRestoredDatabaseIsNeverWorkedOnAndTheNextStartBringsItBack) {
  VIMEK_REQUIRE_SERVER(shared); // where server tests run, the server package is there
  TPrivateServer server;
  ASSERT_TRUE(server.Start()) << server.Error().toStdString();
  const TConfigFolder config;
  for (const bool programKilled : {true, false}) {
    SCOPED_TRACE(programKilled ? "the program killed" : "the program waited in vain");
    TScriptedMessageDialogs dialogs;
    TServerCase branch(server.DatabaseNamed(QStringLiteral("polovicna.fdb")), QStringLiteral("SYSDBA"),
                       server.Password());
    AddRowsForALongLastStep(branch.Database);
    ASSERT_TRUE(MakePrivateFolder(IniSettings.Backups));
    TfrmZalohovanie form(nullptr, &branch.Database);
    ASSERT_TRUE(BackUpThroughTheForm(form, dialogs, QStringLiteral("zaloha.fbk")));
    ExecCommitted(branch.Database, QStringLiteral("insert into t values (5000, 'po zálohe')"));
    const TTableSums before = Checksums(branch.Database);
    const QString name = branch.Database.DatabaseName();

    if (programKilled) {
      branch.Database.Close();
      ASSERT_TRUE(KillMidway("restore", branch.Database, IniSettings.Backups, QStringLiteral("zaloha.fbk"), "replacing",
                             [&] { server.Kill(); }));
    } else {
      int replacing = -1;
      QObject::connect(form.mPriebeh, &QPlainTextEdit::textChanged, [&] {
        if (form.mPriebeh->document()->lastBlock().text() == TDatabaseRestore::ReplacingLine) replacing = 0;
        if (replacing >= 0 && ++replacing == 12) server.Kill();
      });
      bool reconnected = false;
      form.Reconnect = [&] { reconnected = true; };
      form.BringBackWaitMs = 1500;
      dialogs.Queue(mrYes);
      form.btnObnovClick();
      ASSERT_GE(replacing, 12);
      const QString told = dialogs.Requests().last().Text;
      EXPECT_TRUE(told.startsWith(QStringLiteral("Obnovenie databázy zlyhalo pri jej nahrádzaní na serveri a server "
                                                 "neodpovedal")))
          << told.toStdString();
      // One thing said: stop working, start again later; the safety backup named.
      EXPECT_TRUE(told.contains(QStringLiteral("nepracujte s ňou na žiadnom počítači")));
      EXPECT_TRUE(told.contains(QDir::toNativeSeparators(IniSettings.Backups)));
      EXPECT_FALSE(told.contains(QStringLiteral("zopakujte")));
      EXPECT_FALSE(reconnected) << "connected to a half-restored database";
    }
    ASSERT_TRUE(TDatabaseRestore::Interrupted(name, IniSettings.Backups));
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();

    // Another workstation finds it shut, damaged or gone (killed between
    // dropping the old file and making the new), never a database to work on.
    try {
      auto other = branch.OtherWorkstation();
      RefuseUnlessOnline(*other);
      ADD_FAILURE() << "another workstation works on a half-restored database";
    } catch (const std::exception& error) {
      const QString text = ConnectionFailureText(name, error);
      EXPECT_TRUE(text.contains(QStringLiteral("Databáza je uzavretá")) ||
                  text.contains(QStringLiteral("Databáza je poškodená")) ||
                  text.contains(QStringLiteral("Súbor databázy sa na serveri nenašiel. Buď ju práve obnovuje zo "
                                               "zálohy iný počítač")))
          << text.toStdString();
    }
    // The next start of this workstation brings the safety backup back.
    EXPECT_TRUE(FinishInterruptedRestore(name, QStringLiteral("SYSDBA"), server.Password(), IniSettings.Backups));
    EXPECT_TRUE(dialogs.Requests().last().Text.contains(QStringLiteral("z bezpečnostnej zálohy")))
        << dialogs.Requests().last().Text.toStdString();
    EXPECT_FALSE(TDatabaseRestore::Interrupted(name, IniSettings.Backups));
    OpenWhenFree(branch.Database);
    RefuseUnlessOnline(branch.Database);
    EXPECT_EQ(Differences(Checksums(branch.Database), before), QStringList());
    EXPECT_FALSE(branch.CopyLeft());
    EXPECT_EQ(Listing(server.Folder(), QStringLiteral("polovicna")).size(), 1);
  }
}

// The next start after a restore on a server killed in each of its steps,
// with whatever is left of its note: the database is brought online only as
// the untouched original, brought back from the safety backup or, when the
// server finished the replacement after the kill, as restored; never half
// restored, and the message says which and why. Meanwhile another
// workstation is refused and told of the restore. With no note left, nothing
// is finished and the database is worked on by nobody.
TEST(ZalohovanieServerTest, TheStartAfterAKilledRestoreBringsOnlyAWholeDatabaseOnline) {
  VIMEK_REQUIRE_SERVER(server);
  const TConfigFolder config;
  TScriptedMessageDialogs dialogs;
  TServerCase branch(ServerName(*server, "poznamka"), server->User, server->Password);
  AddRowsForALongLastStep(branch.Database);
  TTableSums backedUp;
  ASSERT_NO_FATAL_FAILURE(BackUpThenSaveARow(branch, dialogs, &backedUp));
  const TTableSums before = Checksums(branch.Database);
  const QString name = branch.Database.DatabaseName(), note = NoteFile(name);
  const QString safety = SafetyBackupPath(branch, IniSettings.Backups, TDatabaseRestore::NewSafetySuffix);
  branch.Database.Close();
  const struct {
    const char* name;
    const char* step; // see kKilledStep
    TRestoreNote::TPhase phase;
    const char* told;
  } steps[] = {
      {"killed while the copy is restored", nullptr, TRestoreNote::TPhase::Closed,
       "zostala taká, aká bola pred ním, a je opäť prístupná."},
      {"killed while the safety backup is written", "safety", TRestoreNote::TPhase::Closed,
       "zostala taká, aká bola pred ním, a je opäť prístupná."},
      {"killed while the backup replaces the database", "replacing", TRestoreNote::TPhase::Replacing,
       "Databáza bola vrátená do stavu pred obnovením z bezpečnostnej zálohy"},
  };
  for (const auto& step : steps) {
    const QByteArray whole = TRestoreNote(name, branch.ServerFile({}), step.phase).Text();
    for (const auto& [left, text] : NotesLeft(whole)) {
      // Each case costs a killed restore: while the database is untouched,
      // one cut of each kind (every cut is read alike, RestoreNoteTest).
      if (step.phase == TRestoreNote::TPhase::Closed &&
          (std::strcmp(left, "cut after its first line") == 0 || std::strcmp(left, "cut inside its first line") == 0))
        continue;
      SCOPED_TRACE(std::string(step.name) + ", the note " + left);
      ASSERT_TRUE(KillMidway("restore", branch.Database, IniSettings.Backups, QStringLiteral("zaloha.fbk"), step.step));
      ASSERT_TRUE(QFileInfo::exists(note));
      if (step.step && std::strcmp(step.step, "safety") == 0) {
        EXPECT_TRUE(QFileInfo::exists(safety + UnfinishedBackupSuffix));
      }
      LeaveNote(note, text);
      // Another workstation meanwhile: refused, told of the restore; or, once
      // the server itself has finished the replacement (it goes on after the
      // program is killed, sooner on a busy machine or a slower program), let
      // in to the restored database, whole.
      try {
        auto other = branch.OtherWorkstation();
        RefuseUnlessOnline(*other);
        EXPECT_EQ(step.phase, TRestoreNote::TPhase::Replacing)
            << "another workstation works on a database being restored";
        EXPECT_EQ(Differences(Checksums(*other), backedUp), QStringList())
            << "another workstation works on a half-restored database";
      } catch (const std::exception& error) {
        const QString refusal = ConnectionFailureText(name, error);
        EXPECT_TRUE(refusal.contains(QStringLiteral("Databáza je uzavretá: práve sa obnovuje zo zálohy")) ||
                    refusal.contains(QStringLiteral("Súbor databázy sa na serveri nenašiel. Buď ju práve obnovuje "
                                                    "zo zálohy iný počítač")) ||
                    refusal.contains(QStringLiteral("Databáza je poškodená")))
            << refusal.toStdString();
      }
      const qsizetype shown = dialogs.Requests().size();
      // The server goes on restoring after the program is killed; on a busy
      // machine it may finish the replacement before the next start, which
      // then leaves the restored database as it is and says so.
      bool finishedOnTheServer = false;
      EXPECT_TRUE(FinishInterruptedRestore(name, server->User, server->Password, IniSettings.Backups));
      if (!text) {
        EXPECT_EQ(dialogs.Requests().size(), shown) << "nothing to finish without a note";
        // Online only when the server itself finished the replacement: then
        // it is the backup, whole, as the server brings a restore online.
        try {
          OpenWhenFree(branch.Database);
          RefuseUnlessOnline(branch.Database);
          finishedOnTheServer = true;
          EXPECT_EQ(step.phase, TRestoreNote::TPhase::Replacing) << "a database was brought online without a note";
          EXPECT_EQ(Differences(Checksums(branch.Database), backedUp), QStringList());
        } catch (const std::exception&) {
        }
        // The note back, the next start finishes the restore.
        LeaveNote(note, whole);
        ASSERT_TRUE(FinishInterruptedRestore(name, server->User, server->Password, IniSettings.Backups));
      } else {
        ASSERT_EQ(dialogs.Requests().size(), shown + 1);
        const QString told = dialogs.Requests().last().Text;
        const bool wholeNote = std::strcmp(left, "whole") == 0;
        finishedOnTheServer = step.phase == TRestoreNote::TPhase::Replacing &&
                              told.contains(QStringLiteral("Databáza je celá a prístupná a program ju necháva tak"));
        EXPECT_TRUE(finishedOnTheServer || told.contains(QString::fromUtf8(step.told))) << told.toStdString();
        EXPECT_EQ(told.contains(unreadableNote), !wholeNote) << told.toStdString();
      }
      EXPECT_FALSE(TDatabaseRestore::Interrupted(name, IniSettings.Backups));
      EXPECT_FALSE(QFileInfo::exists(safety + UnfinishedBackupSuffix));
      OpenWhenFree(branch.Database);
      EXPECT_NO_THROW(RefuseUnlessOnline(branch.Database));
      ASSERT_TRUE(branch.Database.Connected());
      EXPECT_EQ(Differences(Checksums(branch.Database), finishedOnTheServer ? backedUp : before), QStringList());
      if (finishedOnTheServer) {
        // The next case starts from the database as it was before the restore.
        ExecCommitted(branch.Database, QStringLiteral("insert into t values (5000, 'po zálohe')"));
        ASSERT_EQ(Differences(Checksums(branch.Database), before), QStringList());
      }
      branch.Database.Close();
      EXPECT_FALSE(branch.CopyLeft());
    }
  }
}

// A workstation whose database file is missing on the server (another one's
// restore replacing it, or one interrupted there) is told of the restore and
// of a wrong path; a missing file of this computer is only a wrong path.
TEST(ZalohovanieServerTest, AFileMissingOnTheServerIsToldAsARestoreOrAWrongPath) {
  VIMEK_REQUIRE_SERVER(server);
  const TConfigFolder config;
  IniSettings.IniFileName = QStringLiteral("/opt/vimek/Vimek.ini");
  const auto forget = qScopeGuard([] { IniSettings = {}; });
  const QTemporaryDir local;
  const std::pair<QString, bool> cases[] = {{ServerName(*server, "chyba"), true},
                                            {local.filePath(QStringLiteral("Vimek.fdb")), false}};
  for (const auto& [database, onServer] : cases) {
    SCOPED_TRACE(database.toStdString());
    TIBDatabase missing;
    missing.SetDatabaseName(database);
    missing.SetUserName(server->User);
    missing.SetPassword(server->Password);
    try {
      missing.Open();
      FAIL() << "opened a missing database";
    } catch (const std::exception& error) {
      const QString text = ConnectionFailureText(database, error);
      EXPECT_EQ(text.contains(QStringLiteral("Buď ju práve obnovuje zo zálohy iný počítač alebo sa jej obnovenie "
                                             "prerušilo")),
                onServer)
          << text.toStdString();
      EXPECT_TRUE(text.contains(onServer ? QStringLiteral("je chybná cesta k nej")
                                         : QStringLiteral("Chybná cesta k databáze.")))
          << text.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("cestu k nej nastavte v súbore /opt/vimek/Vimek.ini")))
          << text.toStdString();
    }
  }
}

// A server that may not write beside its database, and a server gone: each
// failure names its own cause and what to do, and the database stays as it was.
TEST(ZalohovanieServerTest, NoRightsAndAServerGoneAreToldAsSuch) {
  VIMEK_REQUIRE_SERVER(server);
  const TConfigFolder config;
  {
    TScriptedMessageDialogs dialogs;
    // A folder the server writes while the database is made in it, then no more.
    const QString name = QStringLiteral("bez-prav-%1").arg(QCoreApplication::applicationPid());
    const QString folder = server->Folder + QLatin1Char('/') + name;
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const auto removeFolder = qScopeGuard([&] {
      ::chmod(QFile::encodeName(folder).constData(), 0777);
      QDir(folder).removeRecursively();
    });
    TServerCase branch(server->DatabaseNamed(name + QStringLiteral("/vimek.fdb")), server->User, server->Password);
    ASSERT_TRUE(MakePrivateFolder(IniSettings.Backups));
    TfrmZalohovanie form(nullptr, &branch.Database);
    ASSERT_TRUE(BackUpThroughTheForm(form, dialogs, QStringLiteral("zaloha.fbk")));
    const TTableSums before = Checksums(branch.Database);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    dialogs.Queue(mrYes);
    form.btnObnovClick();
    const QString told = dialogs.Requests().last().Text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("Obnovenie databázy zlyhalo. Databáza programu zostala taká, aká bola "
                                               "pred obnovením. Databázový server nemá oprávnenie zapisovať do "
                                               "priečinka databázy.")))
        << told.toStdString();
    ASSERT_TRUE(branch.Database.Connected());
    EXPECT_EQ(Differences(Checksums(branch.Database), before), QStringList());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("vimek.fdb")});
  }
  {
    TScriptedMessageDialogs dialogs;
    TPrivateServer gone;
    ASSERT_TRUE(gone.Start()) << gone.Error().toStdString();
    TServerCase branch(gone.DatabaseNamed(QStringLiteral("odisiel.fdb")), QStringLiteral("SYSDBA"), gone.Password());
    ASSERT_TRUE(MakePrivateFolder(IniSettings.Backups));
    TfrmZalohovanie form(nullptr, &branch.Database);
    ASSERT_TRUE(BackUpThroughTheForm(form, dialogs, QStringLiteral("zaloha.fbk")));
    const QByteArray backup = FileBytes(form.FullBackupFileName());
    gone.Kill();
    form.Reconnect = [] {};
    dialogs.Queue(mrYes); // replace the backup of the name
    form.btnZalohujClick();
    EXPECT_TRUE(dialogs.Requests().last().Text.startsWith(
        QStringLiteral("Zálohovanie databázy zlyhalo, záloha nevznikla. Predchádzajúci záložný súbor tohto mena "
                       "zostal taký, aký bol. Spojenie s databázovým serverom sa prerušilo alebo server nie je "
                       "dostupný.")))
        << dialogs.Requests().last().Text.toStdString();
    EXPECT_EQ(FileBytes(form.FullBackupFileName()), backup);
    dialogs.Queue(mrYes);
    form.btnObnovClick();
    EXPECT_TRUE(dialogs.Requests().last().Text.startsWith(
        QStringLiteral("Obnovenie databázy zlyhalo. Databáza programu zostala taká, aká bola pred obnovením. "
                       "Spojenie s databázovým serverom sa prerušilo")))
        << dialogs.Requests().last().Text.toStdString();
    ASSERT_TRUE(gone.Start()) << gone.Error().toStdString();
  }
}

// A restore that finished is never undone by the next start, and a note that
// cannot be removed is told as an error, never as a success. The program is
// killed once the database is restored and online (before anything is noted
// of it) and once the note says so (before it is removed); the backup folder
// goes away (a network folder) or turns read-only in the last step. Then
// another workstation saves a row, and the next start, with that workstation
// gone or still attached, leaves the restored database and its row as they
// are.
TEST(ZalohovanieServerTest, AFinishedRestoreIsNeverUndoneAtTheNextStart) {
  VIMEK_REQUIRE_SERVER(server);
  const TConfigFolder config;
  TScriptedMessageDialogs dialogs;
  TServerCase branch(ServerName(*server, "dokoncene"), server->User, server->Password);
  ASSERT_TRUE(MakePrivateFolder(IniSettings.Backups));
  {
    TfrmZalohovanie form(nullptr, &branch.Database);
    ASSERT_TRUE(BackUpThroughTheForm(form, dialogs, QStringLiteral("zaloha.fbk")));
  }
  const QString name = branch.Database.DatabaseName(), folder = IniSettings.Backups;
  const QString away = folder + QStringLiteral(".prec");
  const QString finishedRestore = QStringLiteral("Obnovenie databázy sa dokončilo: databáza je obnovená zo zálohy a je "
                                                 "prístupná.\n\nZáznam o obnovení v priečinku záloh sa však "
                                                 "nepodarilo uzavrieť");
  enum class Way { Killed, FolderAway, ReadOnly };
  const struct {
    const char* name;
    Way way;
    const char* step; // kKilledStep
    bool noted;       // the note says the restore finished
  } cases[] = {
      {"killed once the database is restored", Way::Killed, "restored", false},
      {"killed before the note is removed", Way::Killed, "settled", true},
      {"the folder away in the last step", Way::FolderAway, nullptr, false},
      {"the folder read-only in the last step", Way::ReadOnly, nullptr, false},
  };
  for (const auto& c : cases)
    for (const bool attachedAtStart : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (attachedAtStart ? ", another workstation attached at the start" : ""));
      ExecCommitted(branch.Database, QStringLiteral("insert into t values (5000, 'po zálohe')"));
      const QByteArray earlierSafety = FileBytes(SafetyBackupPath(
          branch, branch.Workstation.path() + QStringLiteral("/Zalohy"), TDatabaseRestore::SafetySuffix));
      branch.Database.Close();
      if (c.way == Way::Killed) {
        ASSERT_TRUE(KillMidway("restore", branch.Database, folder, QStringLiteral("zaloha.fbk"), c.step));
      } else if (c.way == Way::ReadOnly) {
        const QString told = RestoreIntoFolderTurningReadOnly(branch.Database, folder, QStringLiteral("zaloha.fbk"),
                                                              TDatabaseRestore::RestoredLine);
        EXPECT_TRUE(told.startsWith(finishedRestore)) << told.toStdString();
        EXPECT_FALSE(told.contains(restoreDone));
        // Its safety backup, which could not take its name, is this finished
        // restore's, the one of that name the restore's before.
        EXPECT_TRUE(told.contains(TDatabaseRestore::NewSafetySuffix +
                                  QStringLiteral(" (databáza pred posledným obnovením, ktoré sa dokončilo, uložená ")))
            << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("nedokončilo"))) << told.toStdString();
        if (!earlierSafety.isEmpty()) {
          EXPECT_TRUE(told.contains(TDatabaseRestore::SafetySuffix +
                                    QStringLiteral(" (databáza pred predchádzajúcim dokončeným obnovením, uložená ")))
              << told.toStdString();
        }
      } else {
        branch.Database.Open();
        TfrmZalohovanie form(nullptr, &branch.Database);
        form.eSubor->setText(QStringLiteral("zaloha.fbk"));
        QObject::connect(form.mPriebeh, &QPlainTextEdit::textChanged, [&] {
          if (form.mPriebeh->document()->lastBlock().text() == TDatabaseRestore::RestoredLine) {
            ASSERT_TRUE(QDir().rename(folder, away));
          }
        });
        dialogs.Queue(mrYes);
        form.btnObnovClick();
        const QString told = dialogs.Requests().last().Text;
        EXPECT_TRUE(told.startsWith(finishedRestore)) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("No such file")) || told.contains(QStringLiteral("neexistuje")))
            << told.toStdString();
        EXPECT_TRUE(branch.Database.Connected());
        branch.Database.Close();
        ASSERT_TRUE(QDir().rename(away, folder));
      }
      ASSERT_TRUE(TDatabaseRestore::Interrupted(name, folder));

      // Another workstation works on the restored database meanwhile.
      auto other = branch.OtherWorkstation();
      EXPECT_EQ(SelectRows(*other, QStringLiteral("select count(*) from t where id = 5000")).value(0).value(0).toInt(),
                0)
          << "not restored";
      ExecCommitted(*other, QStringLiteral("insert into t values (7000, 'druhá stanica')"));
      const TTableSums saved = Checksums(*other);
      if (!attachedAtStart) other.reset();

      const qsizetype shown = dialogs.Requests().size();
      EXPECT_TRUE(FinishInterruptedRestore(name, server->User, server->Password, folder));
      ASSERT_EQ(dialogs.Requests().size(), shown + 1);
      const QString told = dialogs.Requests().last().Text;
      EXPECT_FALSE(told.contains(QStringLiteral("vrátená do stavu pred obnovením z bezpečnostnej zálohy")))
          << told.toStdString();
      EXPECT_FALSE(told.contains(QStringLiteral("neúplná"))) << told.toStdString();
      EXPECT_TRUE(told.contains(c.noted
                                    ? QStringLiteral("Obnovenie databázy sa minule dokončilo")
                                    : QStringLiteral("Databáza je celá a prístupná a program ju necháva tak, ako je")))
          << told.toStdString();
      EXPECT_FALSE(TDatabaseRestore::Interrupted(name, folder));
      branch.Database.Open();
      EXPECT_EQ(Differences(Checksums(branch.Database), saved), QStringList());
      if (other) {
        EXPECT_EQ(Differences(Checksums(*other), saved), QStringList());
      }
      other.reset();
      // The restore's safety backup has its name once the note says it
      // finished; otherwise it is set aside and the earlier one kept. None is
      // left as the one of a restore under way.
      const QStringList safety = SafetyListing(branch);
      EXPECT_FALSE(safety.join(QLatin1Char(',')).contains(TDatabaseRestore::NewSafetySuffix))
          << safety.join(QLatin1Char(',')).toStdString();
      EXPECT_TRUE(safety.join(QLatin1Char(',')).contains(TDatabaseRestore::SafetySuffix + QLatin1Char(' ')) ||
                  (!c.noted && earlierSafety.isEmpty()))
          << safety.join(QLatin1Char(',')).toStdString();
      if (!c.noted && !earlierSafety.isEmpty()) {
        bool kept = false;
        for (const QString& entry : safety)
          kept = kept || FileBytes(folder + QLatin1Char('/') + entry.section(QLatin1Char(' '), 0, 0)) == earlierSafety;
        EXPECT_TRUE(kept) << "the earlier safety backup is gone";
      }
      ExpectPrivate(Listing(folder, QString()));
    }
}

// The state a start reads before it finishes an interrupted restore waits,
// as every read of the monitoring tables does, for a statement another
// workstation has the server compile for minutes. The start does not wait
// for it, and does nothing on a guess: the database, the note and the
// safety backup stay as they were for a later start.
TEST(ZalohovanieServerTest, AStartThatCannotReadTheDatabasesStateChangesNothing) {
  VIMEK_REQUIRE_SERVER(server);
  const TConfigFolder config;
  TScriptedMessageDialogs dialogs;
  TServerCase branch(ServerName(*server, "stav"), server->User, server->Password);
  TReplacementLeft left;
  ASSERT_NO_FATAL_FAILURE(LeaveAReplacement(branch, dialogs, left));
  const auto& [name, note, safety, before, noteText, safetyBytes] = left;
  LeaveNote(note, noteText);

  const TLongCompile compile(*server, name);
  ASSERT_TRUE(compile.HoldsTheMonitoringTables()) << "the compile never held the monitoring tables";
  TIBServices services;
  services.SetServerOf(name);
  services.SetUserName(server->User);
  services.SetPassword(server->Password);
  TDatabaseRestore restore(services, name, branch.ServerFile({}), server->User, server->Password, IniSettings.Backups);
  restore.MonitoringWaitMs = 1000;
  try {
    restore.FinishInterrupted();
    ADD_FAILURE() << "the start acted on a state it could not read";
  } catch (const ERestoreFailed& failure) {
    EXPECT_EQ(failure.State(), ERestoreFailed::TState::LeftShut);
    try {
      std::rethrow_exception(failure.Cause());
    } catch (const std::exception& cause) {
      EXPECT_EQ(QString::fromUtf8(cause.what()),
                QStringLiteral("Databázový server do 1 s neodpovedal, v akom stave je databáza: jeho prehľad "
                               "pripojení čaká na iné pripojenie, ktoré server zamestnáva."));
    }
  }
  EXPECT_TRUE(compile.HoldsTheMonitoringTables()) << "the start waited for the compile";
  EXPECT_EQ(FileBytes(note), noteText);
  EXPECT_EQ(FileBytes(safety), safetyBytes);
  EXPECT_EQ(Differences(Checksums(branch.Database), before), QStringList());
}

// Another program's connection to the database: isql, as an administrator
// of the server uses it, kept open until the object ends.
class TIsqlConnection {
public:
  TIsqlConnection(const QString& database, const QString& user, const QString& password) {
    isql_.setProcessChannelMode(QProcess::MergedChannels);
    isql_.start(QStringLiteral("isql-fb"),
                {QStringLiteral("-user"), user, QStringLiteral("-password"), password, QStringLiteral("-q"), database});
    isql_.waitForStarted();
  }
  ~TIsqlConnection() {
    isql_.closeWriteChannel();
    if (!isql_.waitForFinished(30000)) isql_.kill();
  }
  // The shutdown mode of the database as isql reads it ("0" online, "1"
  // multi-user, "2" single-user shutdown); empty when it is not attached.
  QString ShutdownMode() {
    isql_.readAll();
    isql_.write("select 'mode:' || mon$shutdown_mode from mon$database;\n");
    QElapsedTimer waited;
    waited.start();
    QString output;
    while (!waited.hasExpired(30000) && isql_.state() == QProcess::Running) {
      isql_.waitForReadyRead(500);
      output += QString::fromLocal8Bit(isql_.readAll());
      const qsizetype at = output.indexOf(QStringLiteral("mode:"));
      if (at >= 0 && output.size() > at + 5) return output.mid(at + 5, 1);
      if (output.contains(QStringLiteral("Statement failed")) || output.contains(QStringLiteral("Use CONNECT"))) break;
    }
    return {};
  }

private:
  QProcess isql_;
};

// isql attached to `database` once it finds it in the shutdown `mode`: the
// killed program's restore on the server may hold it a while longer.
std::unique_ptr<TIsqlConnection> AttachIsql(const QString& database, const TTestServer& server, const char* mode) {
  QElapsedTimer waited;
  waited.start();
  QString found;
  do {
    auto isql = std::make_unique<TIsqlConnection>(database, server.User, server.Password);
    found = isql->ShutdownMode();
    if (found == QLatin1String(mode)) return isql;
    QThread::msleep(500);
  } while (!waited.hasExpired(120000));
  ADD_FAILURE() << "isql found the database in no shutdown mode " << mode << " (last: \"" << found.toStdString()
                << "\", empty when not attached)";
  return nullptr;
}

// The server goes on with a killed program's restore until it notices the
// program gone; when it had the whole backup by then, it brings the
// restored database online itself, and the single-user shutdown the killed
// step leaves is not there. That state is then made as the step leaves
// it, with gfix, the note and the safety backup being the program's.
void LeaveInSingleUserShutdown(const QString& database, const TTestServer& server) {
  QElapsedTimer waited;
  waited.start();
  QString mode;
  while (mode.isEmpty() && !waited.hasExpired(120000)) {
    mode = TIsqlConnection(database, server.User, server.Password).ShutdownMode();
    if (mode.isEmpty()) QThread::msleep(500);
  }
  ASSERT_FALSE(mode.isEmpty()) << "the server held the database past two minutes after the kill";
  if (mode != QLatin1String("0")) return;
  QProcess gfix;
  gfix.setProcessChannelMode(QProcess::MergedChannels);
  gfix.start(QStringLiteral("gfix"),
             {QStringLiteral("-shut"), QStringLiteral("single"), QStringLiteral("-force"), QStringLiteral("0"),
              QStringLiteral("-user"), server.User, QStringLiteral("-password"), server.Password, database});
  ASSERT_TRUE(gfix.waitForFinished(60000)) << "gfix did not end";
  ASSERT_EQ(gfix.exitCode(), 0) << gfix.readAll().toStdString();
}

// A restore killed while the backup replaces the database leaves it shut in
// the single-user shutdown of the server's restore; an administrator who
// attaches with isql meanwhile holds it, and the server refuses to bring it
// back. The next start says that another connection holds the database,
// names it as far as the server lets anyone see it (the one administrator a
// single-user shutdown admits; by user, address and program in the
// multi-user shutdown the restore keeps before that step), says what to do,
// and never that the server is away; the database, the note and the safety
// backup stay as they are. Once isql is gone, the next start brings the
// database back.
TEST(ZalohovanieServerTest, AStartWithAnotherConnectionToTheShutDatabaseNamesItNotTheServer) {
  VIMEK_REQUIRE_SERVER(server);
  const TConfigFolder config;
  TScriptedMessageDialogs dialogs;
  TServerCase branch(ServerName(*server, "pripojeny"), server->User, server->Password);
  AddRowsForALongLastStep(branch.Database);
  ASSERT_NO_FATAL_FAILURE(BackUpThenSaveARow(branch, dialogs));
  const TTableSums before = Checksums(branch.Database);
  const QString name = branch.Database.DatabaseName();
  const QString safety = SafetyBackupPath(branch, IniSettings.Backups, TDatabaseRestore::NewSafetySuffix);
  TIBServices services;
  services.SetServerOf(name);
  services.SetUserName(server->User);
  services.SetPassword(server->Password);
  branch.Database.Close();
  const struct {
    const char* name;
    bool killed; // else shut by hand as the restore shuts it before its last step, the note and safety backup made
    const char* mode;
    std::vector<const char*> names;
  } cases[] = {
      {"the single-user shutdown a killed last step leaves",
       true,
       "2",
       {"lebo server ju drží pre iné pripojenie: k uzavretej databáze sa smie pripojiť len jeden správca databázy "
        "(užívateľ SYSDBA alebo vlastník databázy), napríklad nástrojom isql"}},
      {"the multi-user shutdown before the last step",
       false,
       "1",
       {"lebo sú k nej pripojení: SYSDBA z 127.0.0.1/", " (isql-fb). Ich prípadné zmeny by sa vrátením stratili."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.killed) {
      ASSERT_TRUE(
          KillMidway("restore", branch.Database, IniSettings.Backups, QStringLiteral("zaloha.fbk"), "replacing"));
      ASSERT_NO_FATAL_FAILURE(LeaveInSingleUserShutdown(name, *server));
    } else {
      WriteBackupFile(services, branch.ServerFile({}), safety);
      services.ShutDown(branch.ServerFile({}));
      services.AllowAdministrators(branch.ServerFile({}));
      LeaveNote(NoteFile(name), TRestoreNote(name, branch.ServerFile({}), TRestoreNote::TPhase::Replacing).Text());
    }
    const QByteArray note = FileBytes(NoteFile(name)), safetyBytes = FileBytes(safety);
    ASSERT_FALSE(note.isEmpty());
    ASSERT_FALSE(safetyBytes.isEmpty());
    {
      const std::unique_ptr<TIsqlConnection> isql = AttachIsql(name, *server, c.mode);
      ASSERT_TRUE(isql);
      const qsizetype shown = dialogs.Requests().size();
      EXPECT_FALSE(FinishInterruptedRestore(name, server->User, server->Password, IniSettings.Backups));
      ASSERT_EQ(dialogs.Requests().size(), shown + 1);
      const QString told = dialogs.Requests().last().Text;
      EXPECT_TRUE(told.startsWith(QStringLiteral("Obnovenie databázy sa minule nedokončilo pri nahrádzaní databázy na "
                                                 "serveri: databáza je neúplná a zostáva uzavretá. Program ju teraz "
                                                 "nevráti z bezpečnostnej zálohy %1, ")
                                      .arg(QDir::toNativeSeparators(safety))))
          << told.toStdString();
      for (const char* named : c.names)
        EXPECT_TRUE(told.contains(QString::fromUtf8(named))) << told.toStdString();
      EXPECT_TRUE(told.contains(QStringLiteral("aby sa od databázy odpojil"))) << told.toStdString();
      for (const char* away : {"nie je dostupný", "keď bude", "neodpovedá", "neodpovedal"})
        EXPECT_FALSE(told.contains(QString::fromUtf8(away))) << away << " in " << told.toStdString();
      // Nothing done: the database as it was left, the note and the safety backup kept.
      EXPECT_EQ(isql->ShutdownMode(), QLatin1String(c.mode));
      EXPECT_EQ(FileBytes(NoteFile(name)), note);
      EXPECT_EQ(FileBytes(safety), safetyBytes);
    }
    EXPECT_TRUE(FinishInterruptedRestore(name, server->User, server->Password, IniSettings.Backups));
    EXPECT_TRUE(dialogs.Requests().last().Text.contains(QStringLiteral("z bezpečnostnej zálohy")))
        << dialogs.Requests().last().Text.toStdString();
    EXPECT_FALSE(TDatabaseRestore::Interrupted(name, IniSettings.Backups));
    OpenWhenFree(branch.Database);
    EXPECT_NO_THROW(RefuseUnlessOnline(branch.Database));
    EXPECT_EQ(Differences(Checksums(branch.Database), before), QStringList());
    branch.Database.Close();
  }
}

// The main window's start on a database without the program's schema: its
// upgrade, which such a database would ask for, is not shown.
class TStartOnly : public TfrmMain {
public:
  TStartOnly() : TfrmMain(nullptr, TMainStart::Connecting) {}

protected:
  void ShowUpgradeForm() override {}
};

// The program's start on `database` with the settings file of a program
// folder of the test's own: straight to work when it attaches its database,
// tells nothing and is not asked to end.
testing::AssertionResult StartsStraightToWork(const QString& database, const QString& user, const QString& password,
                                              const TScriptedMessageDialogs& dialogs) {
  const QTemporaryDir program;
  const TIniSettings settings = IniSettings;
  TIBDatabase* const main = MainDatabase();
  SetProgramFilePath(program.filePath(QStringLiteral("Vimek")));
  const auto forget = qScopeGuard([&] {
    SetProgramFilePath(QString());
    ResetTerminationRequest();
    IniSettings = settings;
    SetMainDatabase(main);
  });
  for (const auto& [key, value] :
       {std::pair{"Database", database}, std::pair{"User_Name", user}, std::pair{"Password", password},
        std::pair{"Reports", program.path()}, std::pair{"Backups", settings.Backups},
        std::pair{"ShiftForClose", QStringLiteral("0")}})
    IniFileWriteString(program.filePath(QStringLiteral("Vimek.ini")), QStringLiteral("Settings"), QLatin1String(key),
                       value);
  ResetTerminationRequest();
  const qsizetype shown = dialogs.Requests().size();
  bool attached = false;
  {
    TStartOnly window;
    window.FormCreate();
    attached = window.IBD->Connected();
  }
  if (attached && !TerminationRequested() && dialogs.Requests().size() == shown) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "attached " << attached << ", asked to end " << TerminationRequested()
                                     << ", told: "
                                     << (dialogs.Requests().size() > shown
                                             ? dialogs.Requests().last().Text.toStdString()
                                             : std::string("nothing"));
}

// A backup another program made of its own database, of the tables
// `statements` make, into `backupFile`.
void MakeAnotherProgramsBackup(const QStringList& statements, const QString& backupFile) {
  const QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("ucto.fdb"));
  FreshDatabase::MakeEmptyDatabase(path);
  {
    TIBDatabase other;
    other.SetDatabaseName(path);
    other.Open();
    for (const QString& sql : statements)
      ExecCommitted(other, sql);
    other.Close();
  }
  TIBServices services;
  services.Backup(path, backupFile, boIgnoreLimbo, false);
}

// Backups in the backup folder that hold no database this program can take,
// restored through the form: another program's (ucto.fbk: a table of its
// own; evidencia.fbk: a version table and settings too, but no member
// register) and a newer version's of this program's database. Each is
// refused, naming why; the database stays as it was, with no copy, note or
// safety backup left, and the next start goes straight to work
// (`startsStraightToWork`). The program's own backup is then restored.
void ExpectOnlyTheProgramsBackupRestored(TfrmZalohovanie& form, TScriptedMessageDialogs& dialogs, TIBDatabase& database,
                                         const std::function<testing::AssertionResult()>& startsStraightToWork) {
  const int supported = SupportedSchemaVersion();
  ASSERT_TRUE(BackUpThroughTheForm(form, dialogs, QStringLiteral("vlastna.fbk")));
  const TTableSums own = Checksums(database);
  ExecCommitted(database, QStringLiteral("insert into database_updates (version) values (%1)").arg(supported + 1));
  ASSERT_TRUE(BackUpThroughTheForm(form, dialogs, QStringLiteral("novsia.fbk")));
  ExecCommitted(database, QStringLiteral("delete from database_updates where version = %1").arg(supported + 1));
  MakeAnotherProgramsBackup({QStringLiteral("create table ucty (id integer not null primary key, nazov varchar(60))"),
                             QStringLiteral("insert into ucty values (311, 'Dodávatelia')")},
                            IniSettings.Backups + QStringLiteral("/ucto.fbk"));
  MakeAnotherProgramsBackup(
      {QStringLiteral("create table database_updates (version integer not null primary key, updated timestamp)"),
       QStringLiteral("create table nastavenia (premenna varchar(50) not null primary key, text varchar(255))"),
       QStringLiteral("create table temp_spracuj (jedin integer not null primary key)"),
       QStringLiteral("create table ucty (id integer not null primary key)"),
       QStringLiteral("insert into database_updates (version) values (3)")},
      IniSettings.Backups + QStringLiteral("/evidencia.fbk"));
  ExecCommitted(database, QStringLiteral("insert into c_zo (jedin, cislo, nazov) values (50, 150, 'Po zálohe')"));
  const TTableSums before = Checksums(database);
  const QStringList files = FilesOf(IniSettings.Backups);

  const QString anotherPrograms =
      QStringLiteral("Je to zrejme záloha iného programu; vyberte zálohu databázy tohto programu.");
  const struct {
    const char* file;
    QString why, advice;
  } cases[] = {
      {"ucto.fbk",
       QStringLiteral("nie je databázou tohto programu (chýbajú v nej jeho tabuľky C_CLENOV, DATABASE_UPDATES)"),
       anotherPrograms},
      {"evidencia.fbk", QStringLiteral("nie je databázou tohto programu (chýba v nej jeho tabuľka C_CLENOV)"),
       anotherPrograms},
      {"novsia.fbk",
       QStringLiteral("je databázou novšej verzie programu (verzia databázy %1, tento program pozná najviac verziu %2)")
           .arg(supported + 1)
           .arg(supported),
       QStringLiteral("Obnoviť z nej databázu môže len novšia verzia programu; tento program obnoví zálohu svojej "
                      "verzie alebo staršej.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    form.eSubor->setText(QString::fromUtf8(c.file));
    dialogs.Queue(mrYes);
    form.btnObnovClick();
    EXPECT_EQ(dialogs.Requests().last().Text,
              QStringLiteral("Zo súboru %1 nemožno obnoviť databázu programu: databáza v ňom %2. %3 Databáza "
                             "programu zostala taká, aká bola pred obnovením, a program s ňou pracuje ďalej.")
                  .arg(QString::fromUtf8(c.file), c.why, c.advice));
    ASSERT_TRUE(database.Connected());
    EXPECT_EQ(Differences(Checksums(database), before), QStringList());
    EXPECT_EQ(FilesOf(IniSettings.Backups), files) << "no note, no safety backup";
    EXPECT_TRUE(startsStraightToWork());
  }

  form.eSubor->setText(QStringLiteral("vlastna.fbk"));
  dialogs.Queue(mrYes);
  form.btnObnovClick();
  EXPECT_TRUE(dialogs.Requests().last().Text.startsWith(restoreDone)) << dialogs.Requests().last().Text.toStdString();
  ASSERT_TRUE(database.Connected());
  EXPECT_EQ(Differences(Checksums(database), own), QStringList());
  EXPECT_TRUE(startsStraightToWork());
}

TEST_F(ZalohovanieTest, OnlyTheProgramsOwnBackupOfAVersionItOpensIsRestored) {
  auto form = Form();
  ExpectOnlyTheProgramsBackupRestored(*form, *dialogs, *db, [&] {
    const testing::AssertionResult started =
        StartsStraightToWork(fresh->Path(), db->UserName(), db->Password(), *dialogs);
    EXPECT_FALSE(QFileInfo::exists(fresh->Path() + TDatabaseRestore::RestoringSuffix));
    return started;
  });
}

TEST(ZalohovanieServerTest, OnlyTheProgramsOwnBackupOfAVersionItOpensIsRestored) {
  VIMEK_REQUIRE_SERVER(server);
  const TConfigFolder config;
  TScriptedMessageDialogs dialogs;
  const QTemporaryDir made;
  const QString programs = made.filePath(QStringLiteral("program.fbk"));
  {
    const FreshDatabase fresh(&MakeAdminDatabase);
    TIBServices services;
    services.Backup(fresh.Path(), programs, boIgnoreLimbo, false);
  }
  TServerCase branch(ServerName(*server, "cudzie-zalohy"), server->User, server->Password, programs);
  ASSERT_TRUE(MakePrivateFolder(IniSettings.Backups));
  TfrmZalohovanie form(nullptr, &branch.Database);
  const QString serverFolder = QFileInfo(branch.ServerFile({})).path();
  const QString base = QFileInfo(branch.ServerFile({})).completeBaseName();
  ExpectOnlyTheProgramsBackupRestored(form, dialogs, branch.Database, [&] {
    const testing::AssertionResult started =
        StartsStraightToWork(branch.Database.DatabaseName(), server->User, server->Password, dialogs);
    EXPECT_FALSE(branch.CopyLeft());
    EXPECT_EQ(Listing(serverFolder, base).size(), 1)
        << Listing(serverFolder, base).join(QLatin1Char(',')).toStdString();
    return started;
  });
}

// On the server too, a backup that would replace a file of the workstation's
// folder asks first, and "Nie" keeps it.
TEST(ZalohovanieServerTest, ABackupOntoAFileOfItsNameAsksFirstAndNoKeepsItByteForByte) {
  VIMEK_REQUIRE_SERVER(server);
  const TConfigFolder config;
  TScriptedMessageDialogs dialogs;
  TServerCase branch(ServerName(*server, "nahradit"), server->User, server->Password);
  ASSERT_TRUE(MakePrivateFolder(IniSettings.Backups));
  TfrmZalohovanie form(nullptr, &branch.Database);
  ExpectABackupAsksBeforeItReplaces(form, dialogs, branch.Database, TfrmZalohovanie::DefaultFileName,
                                    QStringLiteral("insert into t values (1000, 'po zálohe')"));
}

// The start of the program on a server that answers nothing (its process
// stopped, as a hung server) past the time the start waits: its window
// shows within that time and two seconds more, without its database and
// saying why, whether a restore's note is left (the database's state
// unread) or not (the attach unanswered); and nothing changes: once the
// server goes on, the database, the note and the safety backup are as they
// were.
TEST(ZalohovanieServerTest, AStartOnAServerThatAnswersNothingShowsItsWindowInTimeAndChangesNothing) {
  VIMEK_REQUIRE_SERVER(shared); // where server tests run, the server package is there
  TPrivateServer server;
  ASSERT_TRUE(server.Start()) << server.Error().toStdString();
  const TConfigFolder config;
  TScriptedMessageDialogs dialogs;
  TServerCase branch(server.DatabaseNamed(QStringLiteral("zastaveny.fdb")), QStringLiteral("SYSDBA"),
                     server.Password());
  TReplacementLeft left;
  ASSERT_NO_FATAL_FAILURE(LeaveAReplacement(branch, dialogs, left));
  const auto& [name, note, safety, before, noteText, safetyBytes] = left;
  branch.Database.Close();

  const QTemporaryDir program;
  SetProgramFilePath(program.filePath(QStringLiteral("Vimek")));
  const QString backups = IniSettings.Backups;
  const auto forget = qScopeGuard([] {
    SetProgramFilePath(QString());
    ResetTerminationRequest();
  });
  for (const auto& [key, value] : {std::pair{"Database", name}, std::pair{"User_Name", QStringLiteral("SYSDBA")},
                                   std::pair{"Password", server.Password()}, std::pair{"Reports", program.path()},
                                   std::pair{"Backups", backups}, std::pair{"ShiftForClose", QStringLiteral("0")}})
    IniFileWriteString(program.filePath(QStringLiteral("Vimek.ini")), QStringLiteral("Settings"), QLatin1String(key),
                       value);
  constexpr qint64 kStartWaitMs = 5000; // the start's wait for a server
  const struct {
    const char* name;
    bool noteLeft;
    const char* says;
  } cases[] = {
      {"a restore's note left", true,
       "Obnovenie databázy sa minule nedokončilo a databázový server teraz neodpovedá, preto program nemôže zistiť "
       "stav databázy ani obnovenie dokončiť."},
      {"no note", false, "Databázový server nie je dostupný."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LeaveNote(note, c.noteLeft ? std::optional(noteText) : std::nullopt);
    ResetTerminationRequest();
    ASSERT_TRUE(server.Pause());
    {
      // Resumed once the start has given up on it, or, should the start wait
      // for the server, after a while far beyond the start's own wait.
      std::atomic<bool> done = false, resumedFirst = false;
      TProgramThread resumer("test-resume", [&] {
        const QDeadlineTimer paused(kStartWaitMs * 24);
        while (!done && !paused.hasExpired())
          QThread::msleep(50);
        resumedFirst = !done;
        server.Resume();
      });
      const auto resume = qScopeGuard([&] {
        done = true;
        resumer.Join();
      });
      const qsizetype shown = dialogs.Requests().size();
      TStartOnly window;
      window.FormCreate();
      EXPECT_FALSE(resumedFirst) << "the start waited for the paused server";
      EXPECT_FALSE(window.IBD->Connected());
      ASSERT_EQ(dialogs.Requests().size(), shown + 1);
      EXPECT_TRUE(dialogs.Requests().last().Text.contains(QString::fromUtf8(c.says)))
          << dialogs.Requests().last().Text.toStdString();
    }
    EXPECT_EQ(FileBytes(note), c.noteLeft ? noteText : QByteArray());
    EXPECT_EQ(FileBytes(safety), safetyBytes);
    OpenWhenFree(branch.Database);
    EXPECT_EQ(Differences(Checksums(branch.Database), before), QStringList());
    branch.Database.Close();
  }
}

// A read-only backup folder stops the restore before the database is touched
// (its safety backup cannot be written): the user is told so and that the
// note could not be removed; the next start reports no interruption that
// never happened, and says only, while the folder stays read-only, that the
// note is still there.
TEST(ZalohovanieServerTest, ARestoreStoppedByAReadOnlyFolderIsNoInterruptionAtTheNextStart) {
  VIMEK_REQUIRE_SERVER(server);
  const TConfigFolder config;
  TScriptedMessageDialogs dialogs;
  TServerCase branch(ServerName(*server, "citanie"), server->User, server->Password);
  ASSERT_NO_FATAL_FAILURE(BackUpThenSaveARow(branch, dialogs));
  const TTableSums before = Checksums(branch.Database);
  const QString name = branch.Database.DatabaseName(), folder = IniSettings.Backups;
  branch.Database.Close();
  const QString told = RestoreIntoFolderTurningReadOnly(branch.Database, folder, QStringLiteral("zaloha.fbk"),
                                                        QStringLiteral("Bezpečnostná záloha databázy: "));
  EXPECT_TRUE(told.startsWith(QStringLiteral("Obnovenie databázy zlyhalo. Databáza programu zostala taká, aká bola "
                                             "pred obnovením.")))
      << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("Záznam o obnovení v priečinku záloh sa však nepodarilo uzavrieť")))
      << told.toStdString();
  ASSERT_TRUE(TDatabaseRestore::Interrupted(name, folder));

  const qsizetype shown = dialogs.Requests().size();
  EXPECT_TRUE(FinishInterruptedRestore(name, server->User, server->Password, folder));
  EXPECT_EQ(dialogs.Requests().size(), shown) << dialogs.Requests().last().Text.toStdString();
  EXPECT_FALSE(TDatabaseRestore::Interrupted(name, folder));
  branch.Database.Open();
  EXPECT_NO_THROW(RefuseUnlessOnline(branch.Database));
  EXPECT_EQ(Differences(Checksums(branch.Database), before), QStringList());
  EXPECT_TRUE(SafetyListing(branch).isEmpty()) << SafetyListing(branch).join(QLatin1Char(',')).toStdString();
}

// A restore that fails never takes the safety backup of the one before: a
// damaged backup file, or a restore killed while the backup replaces the
// database and brought back at the next start, leaves it byte for byte; the
// question and the messages name the safety backups there are.
TEST(ZalohovanieServerTest, AFailedRestoreLeavesTheEarlierSafetyBackupAsItWas) {
  VIMEK_REQUIRE_SERVER(server);
  const TConfigFolder config;
  TScriptedMessageDialogs dialogs;
  TServerCase branch(ServerName(*server, "bezpecna"), server->User, server->Password);
  AddRowsForALongLastStep(branch.Database);
  ASSERT_TRUE(MakePrivateFolder(IniSettings.Backups));
  TfrmZalohovanie form(nullptr, &branch.Database);
  ASSERT_TRUE(BackUpThroughTheForm(form, dialogs, QStringLiteral("dobra.fbk")));
  const QByteArray good = FileBytes(form.FullBackupFileName());
  ExecCommitted(branch.Database, QStringLiteral("insert into t values (5000, 'pred prvým obnovením')"));
  const TTableSums beforeFirst = Checksums(branch.Database);
  dialogs.Queue(mrYes);
  form.btnObnovClick();
  ASSERT_TRUE(dialogs.Requests().last().Text.startsWith(restoreDone)) << dialogs.Requests().last().Text.toStdString();
  const QString safety = SafetyBackupPath(branch, IniSettings.Backups, TDatabaseRestore::SafetySuffix);
  EXPECT_TRUE(dialogs.Requests().last().Text.contains(safety)) << dialogs.Requests().last().Text.toStdString();
  const QByteArray firstSafety = FileBytes(safety);
  ASSERT_FALSE(firstSafety.isEmpty());
  ExecCommitted(branch.Database, QStringLiteral("insert into t values (6000, 'po prvom obnovení')"));
  const TTableSums afterFirst = Checksums(branch.Database);

  for (const auto& [kind, bytes] : BrokenBackups(good)) {
    SCOPED_TRACE(kind);
    WriteFile(IniSettings.Backups + QStringLiteral("/zla.fbk"), bytes);
    form.eSubor->setText(QStringLiteral("zla.fbk"));
    dialogs.Queue(mrYes);
    form.btnObnovClick();
    const QString question = dialogs.Requests()[dialogs.Requests().size() - 2].Text;
    EXPECT_TRUE(question.contains(safety) && question.contains(QStringLiteral("Mám databázu obnoviť?")))
        << question.toStdString();
    const QString told = dialogs.Requests().last().Text;
    ExpectUntouchedRestoreMessage(told);
    EXPECT_TRUE(told.contains(safety)) << told.toStdString();
    EXPECT_EQ(FileBytes(safety), firstSafety);
    EXPECT_EQ(Differences(Checksums(branch.Database), afterFirst), QStringList());
  }

  // Killed while the backup replaces the database; the next start brings
  // back this restore's safety backup and keeps the earlier one.
  const QString name = branch.Database.DatabaseName();
  branch.Database.Close();
  ASSERT_TRUE(KillMidway("restore", branch.Database, IniSettings.Backups, QStringLiteral("dobra.fbk"), "replacing"));
  EXPECT_EQ(FileBytes(safety), firstSafety);
  EXPECT_TRUE(FinishInterruptedRestore(name, server->User, server->Password, IniSettings.Backups));
  const QString told = dialogs.Requests().last().Text;
  EXPECT_TRUE(told.contains(QStringLiteral("z bezpečnostnej zálohy"))) << told.toStdString();
  EXPECT_TRUE(told.contains(safety)) << told.toStdString();
  EXPECT_EQ(FileBytes(safety), firstSafety);
  OpenWhenFree(branch.Database);
  EXPECT_EQ(Differences(Checksums(branch.Database), afterFirst), QStringList());
  EXPECT_EQ(SafetyListing(branch), QStringList{QFileInfo(safety).fileName() + QStringLiteral(" 0600")});
  // The earlier safety backup holds the database before the first restore.
  TIBDatabase check;
  check.SetDatabaseName(branch.Database.DatabaseName() + QStringLiteral(".kontrola"));
  check.SetUserName(server->User);
  check.SetPassword(server->Password);
  TIBServices services;
  services.SetServerOf(name);
  services.SetUserName(server->User);
  services.SetPassword(server->Password);
  QFile safetyFile(safety);
  ASSERT_TRUE(safetyFile.open(QIODevice::ReadOnly));
  services.RestoreFrom(safetyFile, branch.ServerFile(QStringLiteral(".kontrola")), roCreate | roReplace, 8192, false);
  check.Open();
  EXPECT_EQ(Differences(Checksums(check), beforeFirst), QStringList());
  check.DropDatabase();
}

// A database on the server whose folder and file have Slovak letters and a
// space, named in the settings file as the program writes it (code page
// 1250): the form backs it up and restores it, the rows as the backup's.
TEST(ZalohovanieServerTest, ADatabasePathWithSlovakLettersAndASpaceIsBackedUpAndRestored) {
  VIMEK_REQUIRE_SERVER(server);
  const TConfigFolder config;
  TScriptedMessageDialogs dialogs;
  const QString folderName = QStringLiteral("Rybári ZO %1").arg(QCoreApplication::applicationPid());
  const QString folder = server->Folder + QLatin1Char('/') + folderName;
  ASSERT_TRUE(QDir().mkdir(folder));
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
  const auto removeFolder = qScopeGuard([&] { QDir(folder).removeRecursively(); });
  // Through the settings file, as the program keeps the path.
  const QTemporaryDir settingsFolder;
  const QString settingsPath = settingsFolder.filePath(QStringLiteral("Vimek.ini"));
  {
    TSettingsFile settings(settingsPath);
    settings.WriteString(QStringLiteral("Database"),
                         server->DatabaseNamed(folderName + QStringLiteral("/Členovia 2026.fdb")));
  }
  ASSERT_TRUE(
      FileBytes(settingsPath).contains(Cp1250::Encode(QString(folderName + QStringLiteral("/Členovia 2026.fdb")))));
  const QString database = TSettingsFile(settingsPath).ReadString(QStringLiteral("Database"));
  TServerCase branch(database, server->User, server->Password);
  EXPECT_EQ(TIBDatabaseInfo(branch.Database).DbFileName(), branch.ServerFile({}));
  ASSERT_TRUE(MakePrivateFolder(IniSettings.Backups));
  TfrmZalohovanie form(nullptr, &branch.Database);
  ASSERT_TRUE(BackUpThroughTheForm(form, dialogs, QStringLiteral("zaloha členov.fbk")));
  const TTableSums backedUp = Checksums(branch.Database);
  ExecCommitted(branch.Database, QStringLiteral("insert into t values (5000, 'po zálohe')"));
  dialogs.Queue(mrYes);
  form.btnObnovClick();
  const QString told = dialogs.Requests().last().Text;
  EXPECT_TRUE(told.startsWith(restoreDone)) << told.toStdString();
  ASSERT_TRUE(branch.Database.Connected());
  EXPECT_EQ(Differences(Checksums(branch.Database), backedUp), QStringList());
  EXPECT_TRUE(
      QFileInfo::exists(IniSettings.Backups + QStringLiteral("/Členovia 2026") + TDatabaseRestore::SafetySuffix));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Členovia 2026.fdb")});
}

// A restore killed while the backup replaces the database, its note then
// gone from the workstation: the workstation is not told that it will finish
// the restore, but which safety backup it has and what to do with it.
TEST(ZalohovanieServerTest, AnInterruptedRestoreWithoutItsNoteNamesTheSafetyBackupHere) {
  VIMEK_REQUIRE_SERVER(server);
  const TConfigFolder config;
  TScriptedMessageDialogs dialogs;
  TServerCase branch(ServerName(*server, "bezzaznamu"), server->User, server->Password);
  ExecCommitted(branch.Database, QStringLiteral("insert into t select first 2700 300 + row_number() over (), 'Člen' "
                                                "from rdb$types a cross join rdb$types b"));
  ASSERT_TRUE(MakePrivateFolder(IniSettings.Backups));
  {
    TfrmZalohovanie form(nullptr, &branch.Database);
    ASSERT_TRUE(BackUpThroughTheForm(form, dialogs, QStringLiteral("zaloha.fbk")));
  }
  const TTableSums before = Checksums(branch.Database);
  const QString name = branch.Database.DatabaseName(), note = NoteFile(name);
  branch.Database.Close();
  ASSERT_TRUE(KillMidway("restore", branch.Database, IniSettings.Backups, QStringLiteral("zaloha.fbk"), "replacing"));
  ASSERT_NO_FATAL_FAILURE(LeaveInSingleUserShutdown(name, *server));
  const QByteArray kept = FileBytes(note);
  ASSERT_FALSE(kept.isEmpty());
  ASSERT_TRUE(QFile::remove(note));
  const QString newSafety =
      QDir::toNativeSeparators(SafetyBackupPath(branch, IniSettings.Backups, TDatabaseRestore::NewSafetySuffix));
  EXPECT_TRUE(FinishInterruptedRestore(name, server->User, server->Password, IniSettings.Backups));
  try {
    auto other = branch.OtherWorkstation();
    RefuseUnlessOnline(*other);
    ADD_FAILURE() << "a half-restored database is worked on";
  } catch (const std::exception& error) {
    const QString text = ConnectionFailureText(name, error, TDatabaseRestore::SafetyBackups(name, IniSettings.Backups));
    EXPECT_TRUE(text.contains(newSafety)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Záznam o tomto obnovení sa tu však nenašiel, preto ho program sám "
                                             "nedokončí")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("dokončí program na počítači, na ktorom sa začalo")))
        << text.toStdString();
  }
  // The note back, the next start brings the database back.
  WriteFile(note, kept);
  EXPECT_TRUE(FinishInterruptedRestore(name, server->User, server->Password, IniSettings.Backups));
  OpenWhenFree(branch.Database);
  EXPECT_EQ(Differences(Checksums(branch.Database), before), QStringList());
}

} // namespace
