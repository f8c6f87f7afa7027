#include "db/DatabaseErrorCause.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "tests/db/DbTestSupport.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/SourcePath.h"
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <ibase.h>
#include <iberror.h>
#include <stdexcept>

namespace {

using Cause = TDatabaseErrorCause;

// The status vectors the server and the engine of this process sent, as seen
// when the program ran into each cause; the order of the checks decides
// where a vector holds signs of several causes.
TEST(DatabaseErrorCauseTest, EachErrorIsTracedToTheCauseTheUserCanActOn) {
  const char* written = "write";
  const char* file = "/data/Vimek.fdb.obnova";
  const struct {
    const char* name;
    EIBInterBaseError error;
    Cause cause;
  } cases[] = {
      // A restore onto a full disk of a remote server: the system's reason
      // comes as the server's text, after the backup program's own codes.
      {"full disk on a server",
       FromStatus({isc_arg_gds, isc_io_error, isc_arg_string, intptr_t(written), isc_arg_string, intptr_t(file),
                   isc_arg_gds, isc_io_write_err, isc_arg_interpreted, intptr_t("No space left on device"), isc_arg_gds,
                   336330835}),
       Cause::DiskFull},
      // The engine of this process gives the number itself.
      {"full disk here", FromStatus({isc_arg_gds, isc_io_error, isc_arg_gds, isc_io_write_err, isc_arg_unix, ENOSPC}),
       Cause::DiskFull},
      {"no rights",
       FromStatus({isc_arg_gds, isc_io_error, isc_arg_gds, isc_io_create_err, isc_arg_interpreted,
                   intptr_t("Permission denied")}),
       Cause::NoAccess},
      {"missing file", FromStatus({isc_arg_gds, isc_io_error, isc_arg_gds, isc_io_open_err, isc_arg_unix, ENOENT}),
       Cause::FileMissing},
      {"server gone", FromStatus({isc_arg_gds, isc_network_error, isc_arg_gds, isc_net_read_err}), Cause::ServerGone},
      {"connection shut down", FromStatus({isc_arg_gds, isc_att_shutdown}), Cause::ServerGone},
      {"login refused", FromStatus({isc_arg_gds, isc_login}), Cause::LoginRefused},
      {"shut down", FromStatus({isc_arg_gds, isc_shutdown, isc_arg_string, intptr_t(file)}), Cause::ShutDown},
      // Someone attached when the restore shut the database down.
      {"shutdown refused", FromStatus({isc_arg_gds, isc_shutfail}), Cause::InUse},
      // A restore over a database someone is attached to: the backup
      // program's closing codes tell nothing of the backup file.
      {"database in use",
       FromStatus({isc_arg_gds, isc_no_meta_update, isc_arg_gds, isc_obj_in_use, isc_arg_string, intptr_t("DATABASE"),
                   isc_arg_gds, isc_gbak_db_create_failed, isc_arg_string, intptr_t(file), isc_arg_gds, 336330835}),
       Cause::InUse},
      {"lock conflict", FromStatus({isc_arg_gds, isc_deadlock, isc_arg_gds, isc_update_conflict}), Cause::InUse},
      {"no backup", FromStatus({isc_arg_gds, isc_gbak_missing_bkup_desc, isc_arg_gds, 336330835}),
       Cause::BackupUnreadable},
      {"cut backup", FromStatus({isc_arg_gds, isc_gbak_unexp_eof, isc_arg_gds, 336330835}), Cause::BackupUnreadable},
      {"damaged database", FromStatus({isc_arg_gds, isc_bug_check, isc_arg_string, intptr_t("cannot find tip page")}),
       Cause::Damaged},
      {"validation summary", FromStatus({isc_arg_gds, IBErrorCodes::ValidationErrors}), Cause::ValidationFound},
      {"anything else", FromStatus({isc_arg_gds, isc_dsql_error}), Cause::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DatabaseErrorCause(c.error), c.cause) << c.error.Message().toStdString();
  }
}

TEST(DatabaseErrorCauseTest, AFileOfThisComputerIsTracedByTheSystemsErrorNumber) {
  const struct {
    int number;
    Cause cause;
    const char* words;
  } cases[] = {
      {ENOSPC, Cause::DiskFull, "na disku nie je voľné miesto"},
      {EDQUOT, Cause::DiskFull, "kvóta"},
      {EACCES, Cause::NoAccess, "chýba oprávnenie"},
      {EROFS, Cause::NoAccess, "len na čítanie"},
      {ENOENT, Cause::FileMissing, "neexistuje"},
      {EIO, Cause::Other, "chyba zariadenia"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(DatabaseErrorCause(EServiceFileError(QStringLiteral("x"), c.number)), c.cause);
    EXPECT_TRUE(SystemErrorText(c.number).contains(QString::fromUtf8(c.words)))
        << SystemErrorText(c.number).toStdString();
  }
  EXPECT_EQ(DatabaseErrorCause(EDatabaseNotOnline(QStringLiteral("x"))), Cause::ShutDown);
  EXPECT_EQ(DatabaseErrorCause(EIBError(QStringLiteral("x"))), Cause::Other);
  EXPECT_EQ(DatabaseErrorCause(std::runtime_error("x")), Cause::None);
}

// The engine of this process reports a missing file with the system's number.
TEST(DatabaseErrorCauseTest, AMissingLocalFileIsAMissingFile) {
  QTemporaryDir folder;
  TIBDatabase database;
  database.SetDatabaseName(folder.filePath(QStringLiteral("nie/je/Vimek.fdb")));
  try {
    database.Open();
    FAIL() << "opened a file that does not exist";
  } catch (const EIBInterBaseError& error) {
    EXPECT_TRUE(error.SystemErrors().contains(ENOENT)) << error.Message().toStdString();
    EXPECT_EQ(DatabaseErrorCause(error), Cause::FileMissing);
  }
}

// What an error means is decided by the classification alone: no program
// source outside it asks an error for one of its codes or compares its
// first code (the error itself, db/IBError.h, offers them), and only the
// classification includes the client's table of codes. A decision that
// reads codes of its own sooner or later judges an error otherwise.
TEST(DatabaseErrorCauseTest, NoProgramSourceButTheClassificationDecidesByCodes) {
  const QRegularExpression readsCodes(QStringLiteral(
      R"(\bHasCode\s*\(|\bErrorCodes\s*\(\s*\)|\bIBErrorCode\s*\(\s*\)\s*[!=]=|[!=]=\s*\w+(\.|->)IBErrorCode\b|<iberror\.h>)"));
  const QStringList allowed = {QStringLiteral("db/DatabaseErrorCause.cpp"), QStringLiteral("db/IBError.h")};
  const QString root = SourcePath(QString());
  QStringList found;
  int scanned = 0;
  QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = QDir(root).relativeFilePath(files.next());
    // The program's own folders; tests, benchmarks and fuzz targets look at codes to check them.
    const QString top = path.section(QLatin1Char('/'), 0, 0);
    if (!path.contains(QLatin1Char('/')) || top.startsWith(QLatin1Char('.')) ||
        top.startsWith(QLatin1String("build")) || top == QLatin1String("tests") || top == QLatin1String("bench") ||
        top == QLatin1String("fuzz") || allowed.contains(path))
      continue;
    QFile file(root + path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    ++scanned;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i)
      if (readsCodes.match(lines[i]).hasMatch())
        found << QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(lines[i]);
  }
  EXPECT_GT(scanned, 500) << "the source tree was not found at " << root.toStdString();
  EXPECT_EQ(found, QStringList());
}

} // namespace
