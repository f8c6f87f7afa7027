#include "platform/MessageDialogs.h"
#include "tests/support/EventBound.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/WindowManagerDisplay.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Two accounts of one computer, each with the program in his home, as a
// branch's treasurer and secretary have it: the program started as each of
// them, nothing in the environment naming the database engine's lock
// folder. Whoever made the engine's default one, /tmp/firebird (the server
// package makes it its own, for its group alone; or the first account's
// engine), each account's first start opens its own database and its main
// window; on one file in a folder both share, the second is told.

namespace {

#define AC(text) QStringLiteral(text)

// The accounts, and the group they share for the shared folder.
constexpr uid_t kTreasurer = 4281, kSecretary = 4282;
constexpr gid_t kBranch = 4280;

class AccountsTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (::geteuid() != 0) {
      if (qEnvironmentVariableIsSet("CI")) FAIL() << "the accounts' starts need root (setpriv)";
      GTEST_SKIP() << "the accounts' starts need root (setpriv)";
    }
    if (!x11_.Missing().isEmpty()) {
      if (qEnvironmentVariableIsSet("CI")) FAIL() << x11_.Missing().toStdString() << " is not installed";
      GTEST_SKIP() << x11_.Missing().toStdString() << " is not installed";
    }
    ASSERT_FALSE(x11_.Name().isEmpty()) << x11_.Failure().toStdString();
    ASSERT_TRUE(folder_.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 0755), 0);
    for (const uid_t account : {kTreasurer, kSecretary}) {
      // A home of his own (0700), the program's folder in it.
      ASSERT_TRUE(MadeAs(Home(account), account, 0700));
      ASSERT_TRUE(MadeAs(Program(account), account, 0755));
      ASSERT_TRUE(MadeAs(Program(account) + AC("/Data"), account, 0755));
      ASSERT_TRUE(MadeAs(Home(account) + AC("/tmp"), account, 0700));
      ASSERT_TRUE(LayProgram(AC(VIMEK_PROGRAM), Program(account)));
    }
  }
  void TearDown() override {
    for (QProcess* program : {&treasurer_, &secretary_})
      if (program->state() != QProcess::NotRunning) {
        ::kill(pid_t(program->processId()), SIGTERM);
        if (!program->waitForFinished(kEventBoundMs)) program->kill();
      }
  }

  QString Home(uid_t account) const { return folder_.filePath(AC("home-%1").arg(account)); }
  QString Program(uid_t account) const { return Home(account) + AC("/vimek"); }
  QString Database(uid_t account) const { return Program(account) + AC("/Data/Vimek.fdb"); }

  static bool MadeAs(const QString& path, uid_t account, mode_t mode) {
    const QByteArray name = QFile::encodeName(path);
    return QDir().mkpath(path) && ::chown(name.constData(), account, kBranch) == 0 &&
           ::chmod(name.constData(), mode) == 0;
  }

  // The account's session as a fresh account has it: his home, the
  // standard folders in it, no runtime folder, no lock folder named.
  QProcessEnvironment Session(uid_t account) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"FIREBIRD_LOCK", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"})
      environment.remove(QLatin1String(name));
    environment.insert(AC("HOME"), Home(account));
    // The run's own temporary folder is shared by every account, and Qt's
    // runtime folder in it is named after the user, which these have not.
    environment.insert(AC("TMPDIR"), Home(account) + AC("/tmp"));
    environment.insert(AC("DISPLAY"), x11_.Name());
    environment.insert(AC("QT_QPA_PLATFORM"), AC("xcb"));
    return environment;
  }
  static QStringList As(uid_t account) {
    return {AC("setpriv"), AC("--reuid=%1").arg(account), AC("--regid=%1").arg(kBranch), AC("--clear-groups")};
  }

  // Lays down a database as the account, as an installer would, each
  // account's at once (they take a while on a busy machine).
  void CreateDatabases(const QList<std::pair<uid_t, QString>>& databases) {
    std::vector<std::unique_ptr<QProcess>> makers;
    for (const auto& [account, path] : databases) {
      auto& maker = makers.emplace_back(std::make_unique<QProcess>());
      maker->setProcessEnvironment(Session(account));
      maker->setProcessChannelMode(QProcess::MergedChannels);
      QStringList command = As(account) + QStringList{AC(VIMEK_CREATEDB), path};
      const QString program = command.takeFirst();
      maker->start(program, command);
    }
    for (const auto& maker : makers) {
      ASSERT_TRUE(maker->waitForFinished(kEventBoundMs));
      EXPECT_EQ(maker->exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(maker->exitCode(), 0) << maker->readAll().toStdString();
    }
  }

  // The engine's lock folder in the account's own state: his alone, and in use.
  void ExpectOwnLockFolder(uid_t account) const {
    const QString lock = Home(account) + AC("/.local/state/Vimek/firebird");
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(lock).constData(), &status), 0) << lock.toStdString();
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_uid, account);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_FALSE(QDir(lock).entryList(QDir::Files).isEmpty()) << "the engine keeps no lock files there";
  }

  TWindowManagerDisplay x11_{QSize(1280, 1024)};
  QTemporaryDir folder_;
  QProcess treasurer_, secretary_;
};

TEST_F(AccountsTest, EachAccountsFirstStartOpensItsOwnDatabase) {
  CreateDatabases({{kTreasurer, Database(kTreasurer)}, {kSecretary, Database(kSecretary)}});
  ASSERT_FALSE(HasFailure());
  StartAttached(treasurer_, Program(kTreasurer), Database(kTreasurer), Session(kTreasurer), x11_.Name(),
                As(kTreasurer));
  ASSERT_FALSE(HasFatalFailure());
  StartAttached(secretary_, Program(kSecretary), Database(kSecretary), Session(kSecretary), x11_.Name(),
                As(kSecretary));
  ASSERT_FALSE(HasFatalFailure());
  for (const uid_t account : {kTreasurer, kSecretary}) {
    SCOPED_TRACE(account);
    ExpectOwnLockFolder(account);
  }
  // The engine's default folder got nothing of theirs.
  for (const QFileInfo& entry : QDir(AC("/tmp/firebird")).entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden))
    EXPECT_TRUE(entry.ownerId() != kTreasurer && entry.ownerId() != kSecretary) << entry.filePath().toStdString();
}

// The treasurer's program holds the branch's database in the folder both
// share; the secretary's start is told, and holds nothing of it.
TEST_F(AccountsTest, TheSecondAccountsStartOnOneSharedFileIsTold) {
  const QString shared = folder_.filePath(AC("spolocne"));
  ASSERT_TRUE(MadeAs(shared, kTreasurer, 0770));
  const QString database = shared + AC("/Vimek.fdb");
  CreateDatabases({{kTreasurer, database}});
  ASSERT_FALSE(HasFailure());
  for (const uid_t account : {kTreasurer, kSecretary}) {
    QFile settings(Program(account) + AC("/Vimek.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    ASSERT_GT(settings.write("[Settings]\r\nDatabase=" + QFile::encodeName(database) + "\r\n"), 0);
    settings.close();
    ASSERT_EQ(::chown(QFile::encodeName(settings.fileName()).constData(), account, kBranch), 0);
  }
  StartAttached(treasurer_, Program(kTreasurer), database, Session(kTreasurer), x11_.Name(), As(kTreasurer));
  ASSERT_FALSE(HasFatalFailure());

  secretary_.setProcessEnvironment(Session(kSecretary));
  secretary_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList command = As(kSecretary) + QStringList{Program(kSecretary) + AC("/Vimek")};
  const QString program = command.takeFirst();
  secretary_.start(program, command);
  ASSERT_TRUE(secretary_.waitForStarted(kEventBoundMs));
  const QString error = MessageDialogCaption(TMsgDlgType::Error);
  const QDeadlineTimer deadline(kEventBoundMs);
  while (!WindowsOf(x11_.Name(), secretary_.processId()).values().contains(error) && !deadline.hasExpired())
    QThread::msleep(50);
  EXPECT_TRUE(WindowsOf(x11_.Name(), secretary_.processId()).values().contains(error)) << "the start is not told";
  EXPECT_FALSE(Holds(secretary_.processId(), database));
  EXPECT_TRUE(Holds(treasurer_.processId(), database));
}

} // namespace
