#include "core/CodePage1250.h"
#include "db/ConnectionString.h"
#include "db/FbClient.h"
#include "db/IBDatabaseInfo.h"
#include "db/IBError.h"
#include "db/IBServices.h"
#include "tests/db/DbTestSupport.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestServer.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <ibase.h>
#include <iberror.h>

namespace {

intptr_t StatusText(const QByteArray& bytes) { return intptr_t(bytes.constData()); }

// The texts of a status vector come as the server or the system gave them:
// file names and the system's reasons in UTF-8 (today's servers, and this
// process's locale for the engine in it), names the engine put into the
// connection's character set in code page 1250, or plain ASCII. Each reads
// as it was written, in the message and in the object's name.
TEST(ServerTextTest, EachTextOfTheStatusVectorReadsAsWritten) {
  const QString path = QStringLiteral("/data/Rybárske združenie/chýba/Vimek.fdb");
  const QByteArray utf8Path = path.toUtf8(), asciiPath = "/data/Vimek.fdb";
  const QString reason = QStringLiteral("Adresár alebo súbor neexistuje");
  const QByteArray utf8Reason = reason.toUtf8();
  // The engine of this process words the system's number in this process's
  // locale: Slovak in UTF-8 where the tests run.
  const QString systemText = QString::fromUtf8(std::strerror(ENOENT));
  const QString constraint = QStringLiteral("CK_ĽAD_ŠŤUKA"), table = QStringLiteral("Tabuľka úlovkov");
  const QByteArray cp1250Constraint = Cp1250::Encode(constraint), cp1250Table = Cp1250::Encode(table);
  const QByteArray utf8Constraint = constraint.toUtf8(), utf8Table = table.toUtf8();
  const QString ioError = QStringLiteral("I/O error during \"open\" operation for file \"%1\"\n"
                                         "Error while trying to open file\n%2");
  const QString checkRefused = QStringLiteral("Operation violates CHECK constraint %1 on view or table %2");
  const struct {
    const char* name;
    EIBInterBaseError error;
    QString message, object;
  } cases[] = {
      {"a file name and the server's reason in UTF-8",
       FromStatus({isc_arg_gds, isc_io_error, isc_arg_string, StatusText("open"), isc_arg_string, StatusText(utf8Path),
                   isc_arg_gds, isc_io_open_err, isc_arg_interpreted, StatusText(utf8Reason)}),
       ioError.arg(path, reason), QString()},
      {"the system's reason in this process's locale",
       FromStatus({isc_arg_gds, isc_io_error, isc_arg_string, StatusText("open"), isc_arg_string, StatusText(utf8Path),
                   isc_arg_gds, isc_io_open_err, isc_arg_unix, ENOENT}),
       ioError.arg(path, systemText), QString()},
      {"a counted file name in UTF-8",
       FromStatus({isc_arg_gds, isc_io_error, isc_arg_string, StatusText("open"), isc_arg_cstring,
                   intptr_t(utf8Path.size()), StatusText(utf8Path), isc_arg_gds, isc_io_open_err, isc_arg_unix,
                   ENOENT}),
       ioError.arg(path, systemText), QString()},
      {"plain ASCII",
       FromStatus({isc_arg_gds, isc_io_error, isc_arg_string, StatusText("open"), isc_arg_string, StatusText(asciiPath),
                   isc_arg_gds, isc_io_open_err, isc_arg_interpreted, StatusText("No such file or directory")}),
       ioError.arg(QStringLiteral("/data/Vimek.fdb"), QStringLiteral("No such file or directory")), QString()},
      {"names in code page 1250",
       FromStatus({isc_arg_gds, isc_check_constraint, isc_arg_string, StatusText(cp1250Constraint), isc_arg_string,
                   StatusText(cp1250Table)}),
       checkRefused.arg(constraint, table), constraint},
      {"names in UTF-8",
       FromStatus({isc_arg_gds, isc_check_constraint, isc_arg_string, StatusText(utf8Constraint), isc_arg_string,
                   StatusText(utf8Table)}),
       checkRefused.arg(constraint, table), constraint},
      {"a counted name in UTF-8",
       FromStatus({isc_arg_gds, isc_check_constraint, isc_arg_cstring, intptr_t(utf8Constraint.size()),
                   StatusText(utf8Constraint), isc_arg_string, StatusText(utf8Table)}),
       checkRefused.arg(constraint, table), constraint},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.error.Message(), c.message);
    EXPECT_EQ(c.error.ConstraintName(), c.object);
  }
}

// What the engine names inside a connection (a constraint, a table) comes
// in the connection's code page 1250; a database file's name comes in
// UTF-8 in the identification item and in a service's output. Both read as
// written, from the engine of this process and from a server alike.
void ExpectSlovakNamesReadAsWritten(TIBDatabase& database, const QString& serverFile, TIBServices services) {
  ExecCommitted(database, QStringLiteral("create table \"Tabuľka úlovkov\" (n integer constraint \"CK_ĽAD_ŠŤUKA\" "
                                         "check (n > 0))"));
  const EIBInterBaseError refused =
      ServerErrorOf([&] { ExecCommitted(database, QStringLiteral("insert into \"Tabuľka úlovkov\" (n) values (0)")); });
  EXPECT_EQ(refused.ConstraintName(), QStringLiteral("CK_ĽAD_ŠŤUKA"));
  EXPECT_TRUE(
      refused.Message().contains(QStringLiteral("CHECK constraint CK_ĽAD_ŠŤUKA on view or table Tabuľka úlovkov")))
      << refused.Message().toStdString();
  EXPECT_EQ(TIBDatabaseInfo(database).DbFileName(), serverFile);
  database.Close();
  QStringList lines;
  services.SetLineHandler([&](const QString& line) { lines.append(line); });
  services.Statistics(serverFile, soHeaderPages);
  EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(serverFile)) << lines.join(QLatin1Char('\n')).toStdString();
}

TEST(ServerTextTest, SlovakNamesOfTheEngineAndTheFileReadAsWritten) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Rybárske združenie")));
  const QString path = folder.filePath(QStringLiteral("Rybárske združenie/Členovia ťažní.fdb"));
  ASSERT_TRUE(QFile::copy(FreshDatabase().Path(), path));
  TIBDatabase database;
  database.SetDatabaseName(path);
  database.Open();
  ExpectSlovakNamesReadAsWritten(database, path, TIBServices());
}

TEST(ServerTextServerTest, SlovakNamesOfTheServerAndItsFileReadAsWritten) {
  VIMEK_REQUIRE_SERVER(server);
  const QString name =
      server->DatabaseNamed(QStringLiteral("Členovia ťažní %1.fdb").arg(QCoreApplication::applicationPid()));
  TIBDatabase database;
  database.SetDatabaseName(name);
  database.SetUserName(server->User);
  database.SetPassword(server->Password);
  database.CreateDatabase();
  const auto drop = qScopeGuard([&] { EXPECT_NO_THROW(server->DropDatabase(name)); });
  TIBServices services;
  services.SetServerOf(name);
  services.SetUserName(server->User);
  services.SetPassword(server->Password);
  ExpectSlovakNamesReadAsWritten(database, TConnectionString::Parse(name).Path(), services);
}

} // namespace
