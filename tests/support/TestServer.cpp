/*
 * Reads the Firebird test server from the environment, builds connection strings for other files
 * in its folder and deletes a database through the server's client interface.
 */
#include "tests/support/TestServer.h"
#include "db/ConnectionString.h"
#include "db/FbClient.h"
#include <QtCore/QFileInfo>

QString TTestServer::DatabaseNamed(const QString& fileName) const {
  const QChar separator = Server.contains(QLatin1String("://")) ? QLatin1Char('/') : QLatin1Char(':');
  return Server + separator + Folder + QLatin1Char('/') + fileName;
}

void TTestServer::DropDatabase(const QString& connection) const {
  using namespace FbClient;
  TBlock dpb(Firebird::IXpbBuilder::DPB);
  dpb.Tag(isc_dpb_utf8_filename);
  dpb.String(isc_dpb_user_name, User.toUtf8());
  dpb.String(isc_dpb_password, Password.toUtf8());
  const TKeepSignalHandlers keepSignalHandlers;
  TRef<Firebird::IProvider> provider(Master()->getDispatcher());
  TStatus status;
  TRef<Firebird::IAttachment> attachment(
      provider->attachDatabase(&status, connection.toUtf8().constData(), dpb.Length(), dpb.Buffer()));
  status.Check();
  // A drop or a detach releases the attachment itself.
  attachment->dropDatabase(&status);
  // On a failed drop the attachment is detached first, and released from TRef only when that
  // detach succeeds; Check then throws the drop's error.
  if (status.Failed()) {
    TStatus detached;
    attachment->detach(&detached);
    if (!detached.Failed()) attachment.release();
    status.Check();
  }
  attachment.release();
}

std::optional<TTestServer> TestServer() {
  const QString database = qEnvironmentVariable("VIMEK_FB_DATABASE");
  const TConnectionString parts = TConnectionString::Parse(database);
  // A local path with no server part gives nothing, so VIMEK_REQUIRE_SERVER skips the test or
  // fails it in CI.
  if (!parts.Remote()) return std::nullopt;
  TTestServer server;
  server.Database = database;
  server.Server = parts.Server();
  server.User = qEnvironmentVariable("VIMEK_FB_USER", QStringLiteral("SYSDBA"));
  server.Password = qEnvironmentVariable("VIMEK_FB_PASSWORD");
  server.Folder = qEnvironmentVariable("VIMEK_FB_FOLDER", QFileInfo(parts.Path()).path());
  return server;
}

bool RunningInCi() {
  const QString ci = qEnvironmentVariable("CI").trimmed().toLower();
  // Case and surrounding spaces are ignored; CI unset or empty, "false" and "0" mean no CI run,
  // and any other value means one.
  return !ci.isEmpty() && ci != QLatin1String("false") && ci != QLatin1String("0");
}
