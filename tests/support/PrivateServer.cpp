/*
 * Runs a Firebird server as a child process from a temporary root of its own. The first Start
 * calls Prepare, which picks a free port and a random password, copies the system's files, writes
 * a configuration naming the port, and makes a security database through isql. Later Starts reuse
 * that root and port. Kill, Pause and Resume act on the running process by signals, and Answers
 * probes the port.
 */
#include "tests/support/PrivateServer.h"
#include "tests/support/EventBound.h"
#include "tests/support/SettledProcess.h"
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <csignal>
#include <sys/types.h>

namespace {

const QString systemRoot = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString serverProgram = QStringLiteral("/usr/sbin/firebird");
// The server's start, its security database's making among it: beside a
// machine busy with twice its cores the making alone took over 30 s.
constexpr int kStartMs = kEventBoundMs;

// These variables point the server and isql at the private root, so neither reads the system's
// configuration, lock folder or messages.
QProcessEnvironment ServerEnvironment(const QString& root) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("FIREBIRD"), root);
  environment.insert(QStringLiteral("FIREBIRD_LOCK"), root + QStringLiteral("/lock"));
  environment.insert(QStringLiteral("FIREBIRD_MSG"), root);
  return environment;
}

} // namespace

// Binding port 0 lets the system choose an unused port; the probe closes when it leaves scope, and
// its number goes to the server.
int FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

TPrivateServer::TPrivateServer() = default;

TPrivateServer::~TPrivateServer() { Kill(); }

bool TPrivateServer::Prepare() {
  const QString root = root_.path();
  port_ = FreePort();
  // Sixteen hex digits of a fresh UUID, so each object's SYSDBA password differs.
  password_ = QUuid::createUuid().toString(QUuid::Id128).left(16);
  QDir folder(root);
  folder.mkpath(QStringLiteral("lock"));
  folder.mkpath(QStringLiteral("data"));
  folder.mkpath(QStringLiteral("intl"));
  QFile::link(systemRoot + QStringLiteral("/plugins"), root + QStringLiteral("/plugins"));
  // Copies, not links: the character sets are not found through a linked folder.
  for (const char* file : {"intl/libfbintl.so", "intl/fbintl.conf", "firebird.msg", "plugins.conf"})
    QFile::copy(QFileInfo(systemRoot + QLatin1Char('/') + QLatin1String(file)).canonicalFilePath(),
                root + QLatin1Char('/') + QLatin1String(file));
  QFile config(root + QStringLiteral("/firebird.conf"));
  if (!config.open(QIODevice::WriteOnly)) return false;
  config.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nServerMode = Super\n"
                              "AuthServer = Srp\nUserManager = Srp\nWireCrypt = Enabled\nUdfAccess = None\n"
                              "SecurityDatabase = %2/security3.fdb\n")
                   .arg(port_)
                   .arg(root)
                   .toUtf8());
  config.close();
  // The file is opened only to create it empty in the private root.
  QFile(root + QStringLiteral("/databases.conf")).open(QIODevice::WriteOnly);
  // The security database and its SYSDBA, through the engine of isql with
  // the private configuration only.
  QProcess isql;
  isql.setProcessEnvironment(ServerEnvironment(root));
  isql.start(QStringLiteral("isql-fb"),
             {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"), QStringLiteral("SYSDBA")});
  isql.write(QStringLiteral("create database '%1/security3.fdb';\ncreate user SYSDBA password '%2' using plugin "
                            "Srp;\ncommit;\n")
                 .arg(root, password_)
                 .toUtf8());
  isql.closeWriteChannel();
  // With -bail, a nonzero exit means one of the three statements failed; what isql wrote to
  // standard output becomes the error.
  if (!isql.waitForFinished(kStartMs) || isql.exitCode() != 0) {
    error_ = QStringLiteral("security database: ") + QString::fromLocal8Bit(isql.readAll());
    return false;
  }
  return true;
}

bool TPrivateServer::Start() {
  if (!root_.isValid()) {
    error_ = QStringLiteral("no temporary folder");
    return false;
  }
  // A failed Prepare leaves prepared_ false, so the next Start prepares again on the same root.
  if (!prepared_ && !(prepared_ = Prepare())) return false;
  server_ = std::make_unique<QProcess>();
  server_->setProcessEnvironment(ServerEnvironment(root_.path()));
  server_->setProcessChannelMode(QProcess::MergedChannels);
  server_->start(serverProgram, {});
  if (!server_->waitForStarted(kStartMs)) {
    error_ = server_->errorString();
    return false;
  }
  QElapsedTimer waited;
  waited.start();
  // A running process does not yet take connections: the port is polled every 50 ms until it
  // answers, the server exits, or kStartMs passes.
  while (!Answers()) {
    if (waited.hasExpired(kStartMs) || server_->state() != QProcess::Running) {
      error_ = QStringLiteral("the server did not come up: ") + QString::fromLocal8Bit(server_->readAll());
      return false;
    }
    QThread::msleep(50);
  }
  return true;
}

bool TPrivateServer::Answers() const {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, quint16(port_));
  // Only a connection made within 200 ms counts; the socket closes on return.
  return socket.waitForConnected(200);
}

void TPrivateServer::Kill() {
  if (!server_) return;
  server_->kill();
  // The wait reaps the killed process before its QProcess goes, so a new Start can follow at once.
  server_->waitForFinished(kStartMs);
  server_.reset();
}

bool TPrivateServer::Pause() {
  // Its threads stop as each next runs: one still running would answer.
  return server_ && ::kill(pid_t(server_->processId()), SIGSTOP) == 0 && WaitUntilStopped(pid_t(server_->processId()));
}

bool TPrivateServer::Resume() { return server_ && ::kill(pid_t(server_->processId()), SIGCONT) == 0; }

QString TPrivateServer::Server() const { return QStringLiteral("127.0.0.1/%1").arg(port_); }

QString TPrivateServer::Folder() const { return root_.path() + QStringLiteral("/data"); }

QString TPrivateServer::DatabaseNamed(const QString& fileName) const {
  return Server() + QLatin1Char(':') + Folder() + QLatin1Char('/') + fileName;
}
