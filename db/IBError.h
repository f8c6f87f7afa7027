#pragma once
#include "core/Exception.h"
#include <QtCore/QList>

// A database-layer error found before the server was asked: not connected,
// unknown parameter, a value that does not fit its parameter, text that code
// page 1250 cannot hold.
class EIBError : public Exception {
public:
  using Exception::Exception;
};

// A parameter value that its parameter cannot hold (a text that is no number
// for a numeric column, a character outside code page 1250, an invalid date):
// refused before the server was asked, so no row could have matched it.
class EIBParamValueError : public EIBError {
public:
  using EIBError::EIBError;
};

// A statement refused before it was sent: deeper or longer than the server
// compiles safely (db/SqlComplexity.h).
class EIBStatementTooComplex : public EIBError {
public:
  using EIBError::EIBError;
};

// A call refused before it was sent: the connection still waits for the
// server's answer to another call of the window's thread (a timer or a
// repaint came while the wait was shown, db/ServerCalls.h).
class EIBServerBusy : public EIBError {
public:
  using EIBError::EIBError;
};

// A file of this computer that a service streams into or out of, or a
// backup file, could not be written or read (a full disk, no access); the
// system's error number (errno) when it gave one.
class EServiceFileError : public EIBError {
public:
  explicit EServiceFileError(QString message, int systemError = 0)
      : EIBError(std::move(message)), systemError_(systemError) {}
  int SystemError() const { return systemError_; }

private:
  int systemError_;
};

// A database the program connected to but may not work on: it is shut down
// for maintenance, or a restore over it has not ended.
class EDatabaseNotOnline : public EIBError {
public:
  using EIBError::EIBError;
};

// A local database file that another program's engine holds, of another
// user or of another lock folder (DatabaseFileClaim.h): its text says whose
// program it is and what to do.
class EDatabaseFileHeld : public EIBError {
public:
  using EIBError::EIBError;
};

// An error the server (or the client library) reported. Carries the first
// error code of the status vector, every code of it, the SQL code, the full
// message text and, for a violated constraint, unique index, a refused
// column or a raised database exception, that object's name. What the error means is read from
// all of its codes (ServerErrorClass, DatabaseErrorCause.h), never from the
// first alone: Firebird 3 sends a row another transaction holds as
// "deadlock" (335544336), then "update conflict".
class EIBInterBaseError : public EIBError {
public:
  EIBInterBaseError(QString message, int ibErrorCode, int sqlCode, QString constraintName, QList<int> errorCodes,
                    QList<int> systemErrors = {});

  // The first code of the status vector.
  int IBErrorCode() const { return ibErrorCode_; }
  int SQLCode() const { return sqlCode_; }
  // Name of the violated constraint or index, of the refused column (as the
  // server quotes it, "TABLE"."COLUMN"), or of the raised exception; empty
  // otherwise.
  const QString& ConstraintName() const { return constraintName_; }
  // Names the object when the server's status did not: the statement's
  // parameter whose text was too long (TIBQuery).
  void SetConstraintName(QString name) { constraintName_ = std::move(name); }
  // Every error code of the status vector, in order.
  const QList<int>& ErrorCodes() const { return errorCodes_; }
  // Whether the code is the significant one or anywhere in the status vector.
  bool HasCode(int code) const { return ibErrorCode_ == code || errorCodes_.contains(code); }
  // The operating system's error numbers (errno) behind a failed file
  // operation of the server or the embedded engine: given as numbers by the
  // engine of this process, recovered from the server's text of them
  // ("No space left on device") from a remote server.
  const QList<int>& SystemErrors() const { return systemErrors_; }
  // Whether the error stopped work that only read (in a read-only
  // transaction), so that nothing was being written; the unit-of-work runner
  // says so.
  bool DuringRead() const { return duringRead_; }
  void SetDuringRead(bool duringRead) { duringRead_ = duringRead; }
  // Whether the error refused an attach (a database or the service
  // manager), so that no connection was made and no work begun; the attach
  // says so (FbClient::TStatus::CheckAttach).
  bool DuringAttach() const { return duringAttach_; }
  void SetDuringAttach(bool duringAttach) { duringAttach_ = duringAttach; }
  // Whether the error ended a commit, which the server may have made before
  // the connection went (TIBTransaction says so).
  bool DuringCommit() const { return duringCommit_; }
  void SetDuringCommit(bool duringCommit) { duringCommit_ = duringCommit; }
  // Whether the connection was ended from this side: the user stopped a call
  // the server did not answer, not even its stop (db/ServerCalls.h).
  bool EndedHere() const { return endedHere_; }
  void SetEndedHere(bool endedHere) { endedHere_ = endedHere; }

private:
  int ibErrorCode_;
  int sqlCode_;
  QString constraintName_;
  QList<int> errorCodes_;
  QList<int> systemErrors_;
  bool duringRead_ = false;
  bool duringAttach_ = false;
  bool duringCommit_ = false;
  bool endedHere_ = false;
};

// Server error codes the program names: the numbered messages of the
// server's errors are named by them. What an error means is
// ServerErrorClass's to say (DatabaseErrorCause.h).
namespace IBErrorCodes {
constexpr int IoError = 335544344;
constexpr int LockConflict = 335544345;
constexpr int ObjectInUse = 335544351;
constexpr int Login = 335544472;
constexpr int DynamicSql = 335544569;
// An error the engine words itself, without a code of its own; among them
// "request size limit exceeded", a statement compiled past the engine's
// limit of a request's size (a condition of very many terms).
constexpr int WordedByEngine = 335544382;
// The validation service found damage: "Summary of validation errors", then the counts.
constexpr int ValidationErrors = 335740952;
} // namespace IBErrorCodes
