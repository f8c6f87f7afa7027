#pragma once
#include "tests/support/TestServer.h"
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <functional>

// A trace session on the test server that sees one database's connections,
// statements, procedures and functions as they arrive: what the server was
// sent, read on the server itself (fbtracemgr, as the test's user). Tests
// read it up to a marker statement they run after what they look at, so
// that they wait for the server's account of it, not for a time.
class TServerTrace {
public:
  // Starts the session for the database file that `connection` names
  // ("host/port:/folder/file.fdb"); Started() tells whether it did.
  TServerTrace(const TTestServer& server, const QString& connection);
  ~TServerTrace();
  TServerTrace(const TServerTrace&) = delete;
  TServerTrace& operator=(const TServerTrace&) = delete;

  bool Started() const { return !session_.isEmpty(); }
  // What the server traced since the last call, up to and with a marker
  // statement that `runMarker` runs on the database (given its text);
  // empty when the marker did not come through within a minute.
  QString Until(const std::function<void(const QString&)>& runMarker);

private:
  // Reads the session's output until it holds `text`, a minute at most.
  bool ReadUntil(const QString& text);

  TTestServer server_;
  QTemporaryDir folder_;
  QProcess trace_;
  QString output_, session_;
  qsizetype read_ = 0;
  int markers_ = 0;
};
