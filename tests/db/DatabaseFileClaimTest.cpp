#include "db/DatabaseErrorCause.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "platform/base/FolderAccess.h"
#include "tests/db/DbTestSupport.h"
#include "tests/support/EventBound.h"
#include "tests/support/HelperProcess.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <cstdio>
#include <firebird/Interface.h>
#include <ibase.h>
#include <sys/stat.h>
#include <unistd.h>

// Two programs on one local database file, each with the embedded engine of
// its own process: where their engines' lock folders differ (two accounts,
// each with his own) they do not know of each other, and in a shared server
// mode (Classic, as a firebird.conf may set it) both attached and wrote the
// file. The second is refused, naming whose program holds the file; the
// programs of one lock folder share it as the engine lets them.

namespace {

#define FC(text) QStringLiteral(text)

const char* const kDatabaseVariable = "VIMEK_CLAIM_DATABASE";
const char* const kLockVariable = "VIMEK_CLAIM_LOCK";
const char* const kRawVariable = "VIMEK_CLAIM_RAW";

// An engine that opens the file with no claim: another program of the
// machine (isql, a server in a shared mode).
void AttachWithoutClaim(const QByteArray& path) {
  Firebird::IMaster* master = Firebird::fb_get_master_interface();
  Firebird::ThrowStatusWrapper status(master->getStatus());
  Firebird::IXpbBuilder* dpb =
      master->getUtilInterface()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0);
  dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
  dpb->insertString(&status, isc_dpb_config, "Providers=Engine12");
  master->getDispatcher()->attachDatabase(&status, path.constData(), dpb->getBufferLength(&status),
                                          dpb->getBuffer(&status));
}

// A program holding the file: says "attached", or "refused <cause>
// <message>", and keeps it until its input ends.
TEST(DatabaseFileClaimHelper, DISABLED_Holds) {
  // Where the test names one, the lock folder is set before the engine reads it.
  if (qEnvironmentVariableIsSet(kLockVariable)) qputenv("FIREBIRD_LOCK", qgetenv(kLockVariable));
  const QString path = qEnvironmentVariable(kDatabaseVariable);
  TIBDatabase database;
  database.SetDatabaseName(path);
  try {
    if (qEnvironmentVariableIsSet(kRawVariable))
      AttachWithoutClaim(QFile::encodeName(path));
    else
      database.Open();
    std::printf("attached\n");
  } catch (const EDatabaseFileHeld& refusal) {
    std::printf("refused held %s\n", refusal.Message().toUtf8().constData());
  } catch (const std::exception& error) {
    std::printf("refused other %s\n", error.what());
  }
  std::fflush(stdout);
  char line[16];
  while (std::fgets(line, sizeof line, stdin)) {
  }
}

// The database in a folder every account reaches, the file open to all.
class DatabaseFileClaimTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(shared_.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared_.path()).constData(), 0777), 0);
    const FreshDatabase fresh(MakeDbTestDatabase);
    database_ = shared_.filePath(FC("spolocna.fdb"));
    ASSERT_TRUE(QFile::copy(fresh.Path(), database_));
    ASSERT_EQ(::chmod(QFile::encodeName(database_).constData(), 0666), 0);
  }

  // Starts a holder with the variables given (beside the database's).
  void StartHolder(THelperProcess& holder, QMap<QString, QString> environment, const QStringList& wrapper = {}) {
    environment.insert(QLatin1String(kDatabaseVariable), database_);
    ASSERT_TRUE(holder.Start(FC("DatabaseFileClaimHelper.DISABLED_Holds"), environment, wrapper));
  }
  // What the holder said of its attach; empty when it said nothing in time.
  static QString OutcomeOf(THelperProcess& holder) {
    for (QString line;;) {
      line = holder.WaitForLine(QString());
      if (line.isEmpty() || line.startsWith(FC("attached")) || line.startsWith(FC("refused"))) return line;
    }
  }
  static void End(THelperProcess& holder) {
    holder.closeWriteChannel();
    if (!holder.waitForFinished(kEventBoundMs)) holder.kill();
  }

  // Runs a helper with the system's firebird.conf setting the engine's
  // shared server mode, in a mount namespace of its own, where a file of the
  // test's stands over it; the rest of the installation as it is.
  QStringList InSharedMode() {
    const QString system =
        QFileInfo(QString::fromLocal8Bit(Firebird::fb_get_master_interface()->getConfigManager()->getRootDirectory()) +
                  FC("/firebird.conf"))
            .canonicalFilePath();
    const QString classic = shared_.filePath(FC("classic.conf"));
    QFile configuration(classic);
    EXPECT_TRUE(configuration.open(QIODevice::WriteOnly) && configuration.write("ServerMode = Classic\n") > 0);
    return {FC("unshare"),
            FC("--mount"),
            FC("--propagation"),
            FC("private"),
            FC("--"),
            FC("sh"),
            FC("-c"),
            FC("mount --bind \"$0\" \"$1\" && shift && exec \"$@\""),
            classic,
            system};
  }
  QString LockFolder(const QString& name) const { return shared_.filePath(name); }

  QTemporaryDir shared_;
  QString database_;
};

// Two accounts of one computer (a treasurer and a secretary): while the one's
// program holds the shared file, the other's is refused before its engine
// touches it, told whose program holds it.
TEST_F(DatabaseFileClaimTest, AnotherAccountsProgramHoldingTheFileIsNamed) {
  constexpr uid_t kTreasurer = 4271;
  if (::geteuid() != 0) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "another account's program needs root (setpriv)";
    GTEST_SKIP() << "another account's program needs root (setpriv)";
  }
  THelperProcess treasurer;
  StartHolder(
      treasurer, {{FC("QT_QPA_PLATFORM"), FC("offscreen")}},
      {FC("setpriv"), FC("--reuid=%1").arg(kTreasurer), FC("--regid=%1").arg(kTreasurer), FC("--clear-groups")});
  const auto end = qScopeGuard([&] { End(treasurer); });
  ASSERT_EQ(OutcomeOf(treasurer).toStdString(), "attached") << treasurer.readAllStandardError().toStdString();

  TIBDatabase secretary;
  secretary.SetDatabaseName(database_);
  try {
    secretary.Open();
    ADD_FAILURE() << "the file another account's program holds opened";
  } catch (const EDatabaseFileHeld& refusal) {
    EXPECT_TRUE(
        refusal.Message().contains(FC("program Vimek užívateľa %1 na tomto počítači").arg(UserNameOf(kTreasurer))))
        << refusal.Message().toStdString();
    EXPECT_EQ(DatabaseErrorCause(refusal), TDatabaseErrorCause::InUse);
  }
  EXPECT_FALSE(secretary.Connected());
  End(treasurer);
  // Let go with its program: the file is the secretary's now.
  ASSERT_NO_THROW(secretary.Open());
  EXPECT_TRUE(secretary.Connected());
}

// In the shared server mode the engines of one lock folder share the file;
// an engine of another lock folder, a program's or one with no claim at
// all, is refused.
TEST_F(DatabaseFileClaimTest, InASharedModeOnlyTheEnginesOfOneLockFolderShareTheFile) {
  if (::geteuid() != 0) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "the engine's configuration is set in a mount namespace, as root";
    GTEST_SKIP() << "the engine's configuration is set in a mount namespace, as root";
  }
  const QStringList classic = InSharedMode();
  ASSERT_FALSE(HasFailure());
  const struct {
    const char* holder;
    bool raw;
    const char* secondLock;
    const char* expected;
  } cases[] = {
      {"this user's program of another lock folder", false, "zamky-2",
       "refused held Databázu %1 má otvorenú iný program Vimek tohto užívateľa, ktorého databázový stroj má iný "
       "priečinok zámkov"},
      {"an engine without a claim, of another lock folder", true, "zamky-2",
       "refused held Databázu %1 má otvorenú iný program tohto užívateľa."},
      {"this user's program of the same lock folder", false, "zamky-1", "attached"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holder);
    QMap<QString, QString> first{{QLatin1String(kLockVariable), LockFolder(FC("zamky-1"))}};
    if (c.raw) first.insert(QLatin1String(kRawVariable), FC("1"));
    THelperProcess holder, second;
    StartHolder(holder, first, classic);
    const auto end = qScopeGuard([&] {
      End(second);
      End(holder);
    });
    ASSERT_EQ(OutcomeOf(holder).toStdString(), "attached") << holder.readAllStandardError().toStdString();
    StartHolder(second, {{QLatin1String(kLockVariable), LockFolder(QString::fromLatin1(c.secondLock))}}, classic);
    const QString outcome = OutcomeOf(second), expected = QString::fromUtf8(c.expected);
    EXPECT_TRUE(outcome.startsWith(expected.contains(FC("%1")) ? expected.arg(database_) : expected))
        << outcome.toStdString() << second.readAllStandardError().toStdString();
  }
}

} // namespace
