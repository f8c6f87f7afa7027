#pragma once
#include "core/Exception.h"
#include <QtCore/QString>
#include <exception>

class QIODevice;
class TIBServices;

// Puts a database back from a backup file of this computer without ever
// leaving the database the workstations use half-restored. The backup is
// first restored under a new name beside the database (RestoringSuffix);
// whatever goes wrong there (a cut or damaged file, the program or the server
// killed) touches nothing else. Only a copy that restored completely and
// opens replaces the database:
// - a local file by renaming the copy over it, which is all or nothing;
// - on a server, which offers no renaming of its files: a safety backup of
//   the database is made beside it on the server (SafetySuffix), the copy is
//   backed up there too (CopySuffix), the database is shut down so that no
//   workstation connects while it is replaced, and the copy's backup is
//   restored over it, which brings it back online. The server does these on
//   its own files. Should that restore fail, the safety backup is restored
//   over the database, waiting for a server that went away to come back.
// The caller refuses while other workstations are connected; a workstation
// connecting in the meantime makes the shutdown fail, the database untouched.
class TDatabaseRestore {
public:
  static const QString RestoringSuffix, SafetySuffix, CopySuffix;
  // The line of the output that starts the replacement on a server.
  static const QString ReplacingLine;

  // `services` reaches the database's server; `connectionName` is the name
  // the program connects with, `file` the file the server knows it by.
  TDatabaseRestore(TIBServices& services, QString connectionName, QString file, QString userName, QString password);

  // Throws ERestoreFailed when the database was not replaced.
  void Run(QIODevice& backup);

  // How long a server that went away during the replacement is waited for.
  int BringBackWaitMs = 120000;

private:
  void RestoreCopy(QIODevice& backup);
  void ReplaceLocalFile();
  void ReplaceOnServer();
  bool BringBack();
  // A line of the restore's own into the service's output.
  void Say(const QString& line);
  // Deletes a copy that may be left, whether it opens or not.
  void Discard(const QString& file);
  void OpenAndClose(const QString& file);
  QString ConnectionTo(const QString& file) const;

  TIBServices& services_;
  QString connectionName_, file_, userName_, password_;
};

// A restore that did not replace the database: whether the database stayed
// as it was, was brought back from the safety backup, or could not be.
class ERestoreFailed : public Exception {
public:
  enum class TState { Untouched, BroughtBack, Lost };
  ERestoreFailed(TState state, std::exception_ptr cause, QString safetyBackup = {});

  TState State() const { return state_; }
  // The error that stopped the restore.
  const std::exception_ptr& Cause() const { return cause_; }
  // Where on the server the safety backup lies (for Lost).
  const QString& SafetyBackup() const { return safetyBackup_; }

private:
  TState state_;
  std::exception_ptr cause_;
  QString safetyBackup_;
};
