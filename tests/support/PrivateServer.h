#pragma once
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <memory>

// A port of this computer that nothing listens on (a server not running).
int FreePort();

// A Firebird server of one test's own, for tests that kill the server and
// start it again (the run's shared server must stay up for the others). It
// runs from a temporary root folder with its own configuration, security
// database and SYSDBA password, on 127.0.0.1 at a free port, as the user
// running the tests. Needs the server package scripts/test installs.
class TPrivateServer {
public:
  TPrivateServer();
  ~TPrivateServer();

  // Starts the server (again after a kill, on the same port and files);
  // false with `Error()` set when it did not come up.
  bool Start();
  // Kills the server at once, as a power cut or an out-of-memory kill would.
  void Kill();
  // Stops the server's process (SIGSTOP) as a hung server: it still takes
  // connections on its port but answers nothing; Pause returns once every
  // thread of it is seen stopped. Resume (SIGCONT) lets it go on. False when
  // there is no server to signal, or it does not stop.
  bool Pause();
  bool Resume();
  const QString& Error() const { return error_; }
  // True when the server takes connections.
  bool Answers() const;

  QString Server() const;                               // "127.0.0.1/port"
  QString DatabaseNamed(const QString& fileName) const; // on the server, in its folder
  QString Folder() const;                               // the server's database folder
  const QString& Password() const { return password_; }

private:
  bool Prepare();

  QTemporaryDir root_;
  std::unique_ptr<QProcess> server_;
  int port_ = 0;
  QString password_, error_;
  bool prepared_ = false;
};
