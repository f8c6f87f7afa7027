/*
 * Runs a trace session on the test server through the fbtracemgr tool and lets tests read its
 * output up to a marker statement. The constructor writes a trace configuration for the database
 * file named in the connection string into a temporary folder, starts fbtracemgr with it, and
 * reads the merged output until the session reports its ID. Until runs a numbered marker select
 * through the caller, reads until the marker shows up, and returns the output since the last call.
 * The destructor stops the session by its ID with a second fbtracemgr, then waits for the first
 * process or kills it.
 */
#include "tests/console/ServerTrace.h"
#include "platform/base/DurableFile.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace {

// The bound for every wait: reading output, stopping the session, and ending the tracing process.
constexpr int kTraceWaitMs = 60000;

QStringList ServiceArguments(const TTestServer& server) {
  return {QStringLiteral("-se"),       server.Server + QStringLiteral(":service_mgr"),
          QStringLiteral("-user"),     server.User,
          QStringLiteral("-password"), server.Password};
}

// The server's trace configuration: the events of the database whose file
// is named so. The name is a pattern of SIMILAR TO, where a point or a dash
// would be refused: each character but a letter or a digit is "_", which
// matches any.
QByteArray TraceConfiguration(QString fileName) {
  // For example, "console-x.fdb" becomes "console_x_fdb", and each "_" matches the original point
  // or dash again.
  for (QChar& c : fileName)
    if (!(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z') && !c.isDigit()) c = u'_';
  // The leading "%" and the bracketed separators match the name behind any folder. A
  // time_threshold of 0 logs every statement, however short.
  return QStringLiteral("database = %[\\\\/]%1\n"
                        "{\n"
                        "  enabled = true\n"
                        "  log_connections = true\n"
                        "  log_statement_prepare = true\n"
                        "  log_statement_start = true\n"
                        "  log_procedure_start = true\n"
                        "  log_function_start = true\n"
                        "  time_threshold = 0\n"
                        "}\n")
      .arg(fileName)
      .toUtf8();
}

} // namespace

TServerTrace::TServerTrace(const TTestServer& server, const QString& connection) : server_(server) {
  const QString configuration = folder_.filePath(QStringLiteral("trace.conf"));
  // "host/port:/folder/file.fdb" gives "file.fdb". With no colon, indexOf answers -1, so the whole
  // string is taken.
  const QString file = QFileInfo(connection.mid(connection.indexOf(u':') + 1)).fileName();
  // Returning here leaves session_ empty: Started() is false and the destructor stops nothing.
  if (!folder_.isValid() || WriteFileDurably(configuration, TraceConfiguration(file)) != 0) return;
  // With merged channels, fbtracemgr's errors also reach output_, the same stream the session ID
  // is read from.
  trace_.setProcessChannelMode(QProcess::MergedChannels);
  trace_.start(QStringLiteral("fbtracemgr"),
               ServiceArguments(server_) << QStringLiteral("-start") << QStringLiteral("-name")
                                         << QStringLiteral("vimek-test") << QStringLiteral("-config") << configuration);
  // read_ stays 0, so the first Until also returns this start line.
  if (!trace_.waitForStarted() || !ReadUntil(QStringLiteral(" started"))) return;
  const QRegularExpressionMatch started =
      QRegularExpression(QStringLiteral("Trace session ID (\\d+) started")).match(output_);
  if (started.hasMatch()) session_ = started.captured(1);
}

TServerTrace::~TServerTrace() {
  if (!session_.isEmpty()) {
    QProcess stop;
    stop.start(QStringLiteral("fbtracemgr"), ServiceArguments(server_)
                                                 << QStringLiteral("-stop") << QStringLiteral("-id") << session_);
    stop.waitForFinished(kTraceWaitMs);
  }
  // The session's process ends with its session; one that does not is ended.
  if (trace_.state() != QProcess::NotRunning && !trace_.waitForFinished(kTraceWaitMs)) {
    trace_.kill();
    trace_.waitForFinished(kTraceWaitMs);
  }
}

bool TServerTrace::ReadUntil(const QString& text) {
  const QDeadlineTimer deadline(kTraceWaitMs);
  while (!output_.contains(text, Qt::CaseInsensitive)) {
    // Each wait gets only the time the deadline has left. A false answer means a timeout or the
    // process's end.
    if (deadline.hasExpired() || !trace_.waitForReadyRead(int(deadline.remainingTime()))) return false;
    // output_ is only ever appended to; read_ marks how far Until has already returned it.
    output_ += QString::fromUtf8(trace_.readAll());
  }
  return true;
}

QString TServerTrace::Until(const std::function<void(const QString&)>& runMarker) {
  // A fresh number for each call, so the wait is for this call's marker alone.
  const QString marker = QStringLiteral("VIMEK_TRACE_MARKER_%1").arg(++markers_);
  runMarker(QStringLiteral("select '%1' from rdb$database").arg(marker));
  // On a timeout read_ stays where it was, and the next call returns this span as well.
  if (!ReadUntil(marker)) return QString();
  const QString traced = output_.mid(read_);
  // Text read past the marker in the same chunk is returned now, not next time.
  read_ = output_.size();
  return traced;
}
