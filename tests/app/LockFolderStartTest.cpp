#include "app/fMain.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "forms/AppContext.h"
#include "tests/support/EventBound.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/HelperProcess.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// A local database the engine cannot open is told by its real cause: the
// engine's lock folder another account's (as the server package leaves
// /tmp/firebird) names that folder and what to do, never the settings file,
// which cannot help; the database file itself without rights is the file's
// fault and the settings' remedy; a file another program holds names it.

namespace {

#define LF(text) QStringLiteral(text)

const char* const kDatabaseVariable = "VIMEK_LOCK_START_DATABASE";
const char* const kLockVariable = "VIMEK_LOCK_START_LOCK";

// The start's words for the database it could not open, on one line.
TEST(LockFolderStartHelper, DISABLED_SaysWhyTheDatabaseDoesNotOpen) {
  qputenv("FIREBIRD_LOCK", qgetenv(kLockVariable));
  IniSettings.IniFileName = LF("/opt/vimek/Vimek.ini");
  const QString name = qEnvironmentVariable(kDatabaseVariable);
  TIBDatabase database;
  database.SetDatabaseName(name);
  try {
    database.Open();
    std::printf("opened\n");
  } catch (const std::exception& error) {
    std::printf("said %s\n", ConnectionFailureText(name, error).simplified().toUtf8().constData());
  }
  std::fflush(stdout);
}

TEST(LockFolderStartTest, TheStartNamesWhatKeepsTheDatabaseShut) {
  constexpr uid_t kAccount = 4272;
  if (::geteuid() != 0) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "another account's start needs root (setpriv)";
    GTEST_SKIP() << "another account's start needs root (setpriv)";
  }
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
  const auto made = [&](const QString& name, mode_t mode, uid_t owner) {
    const QString path = folder.filePath(name);
    EXPECT_TRUE(QDir().mkpath(path));
    EXPECT_EQ(::chown(QFile::encodeName(path).constData(), owner, owner), 0);
    EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    return path;
  };
  // As the server package leaves it: root's here, for its group alone.
  const QString foreignLock = made(LF("firebird"), 0770, 0);
  const QString ownLock = made(LF("zamky"), 0700, kAccount);
  const QString data = made(LF("data"), 0755, kAccount);
  const FreshDatabase fresh(&FreshDatabase::MakeEmptyDatabase);
  const QString own = QDir(data).filePath(LF("Vimek.fdb")), foreign = QDir(data).filePath(LF("cudzia.fdb"));
  for (const QString& copy : {own, foreign})
    ASSERT_TRUE(QFile::copy(fresh.Path(), copy));
  ASSERT_EQ(::chown(QFile::encodeName(own).constData(), kAccount, kAccount), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0660), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(foreign).constData(), 0600), 0);
  const struct {
    const char* name;
    QString database, lock;
    QString said;       // what the words hold
    bool settingsNamed; // whether they name the settings file as the remedy
  } cases[] = {
      {"the lock folder another account's", own, foreignLock,
       LF("Databázový stroj programu nemôže použiť priečinok %1 (patrí užívateľovi root), v ktorom má súbory zámkov "
          "databázy: chýba oprávnenie k súboru alebo priečinku. Priečinok určuje premenná prostredia FIREBIRD_LOCK")
           .arg(foreignLock),
       false},
      {"the database another account's", foreign, ownLock,
       LF("K súboru databázy alebo jeho priečinku chýba oprávnenie."), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    THelperProcess start;
    ASSERT_TRUE(start.Start(
        LF("LockFolderStartHelper.DISABLED_SaysWhyTheDatabaseDoesNotOpen"),
        {{QLatin1String(kDatabaseVariable), c.database},
         {QLatin1String(kLockVariable), c.lock},
         {LF("QT_QPA_PLATFORM"), LF("offscreen")}},
        {LF("setpriv"), LF("--reuid=%1").arg(kAccount), LF("--regid=%1").arg(kAccount), LF("--clear-groups")}));
    const QString said = start.WaitForLine(LF("said "));
    start.waitForFinished(kEventBoundMs);
    EXPECT_TRUE(said.contains(c.said)) << said.toStdString() << start.readAllStandardError().toStdString();
    EXPECT_EQ(said.contains(LF("nastavte v súbore /opt/vimek/Vimek.ini")), c.settingsNamed) << said.toStdString();
  }
  // Another program's hold is said as its refusal words it, without the settings.
  const QString held = ConnectionFailureText(own, EDatabaseFileHeld(LF("Databázu má otvorenú program Vimek užívateľa "
                                                                       "pokladnik na tomto počítači.")));
  EXPECT_TRUE(held.contains(LF("\r\n\r\nDatabázu má otvorenú program Vimek užívateľa pokladnik")))
      << held.toStdString();
  EXPECT_FALSE(held.contains(LF("nastavte v súbore"))) << held.toStdString();
}

} // namespace
