#pragma once
#include <QtCore/QString>
#include <exception>

class EIBInterBaseError;

// What stands behind an error of the database layer, in terms the user can
// act on. The one place that reads the server's error codes and the system's
// error numbers: the register messages (DatabaseErrorMessage.h), the reports
// of a failed service and of a refused connection all start from it and only
// word it for their task.
enum class TDatabaseErrorCause {
  None,             // not an error of the database layer
  ServerGone,       // the server stopped, cannot be reached, or ended the connection
  LoginRefused,     // user name or password not accepted
  ShutDown,         // the database is shut down: being restored, or closed for maintenance
  InUse,            // another user holds what was needed: a row, an object, the database itself
  DiskFull,         // no room on a disk (the server's or this computer's)
  NoAccess,         // no rights to a file or folder, or a disk only for reading
  FileMissing,      // the database file or a folder of it does not exist
  BackupUnreadable, // the backup program could not read its input: a cut or damaged backup file
                    // (restore), a database it cannot read through (backup)
  Damaged,          // the database's own pages are damaged
  ValidationFound,  // the validation service's summary of what it found
  Other,            // any other error of the server or the database layer
};

// The cause of `error`, checked in this order: the system's error (full
// disk, rights, missing file), a lost connection, a refused login, a
// database in use, a database shut down, the backup program's own errors,
// damage.
TDatabaseErrorCause DatabaseErrorCause(const std::exception& error);

// Whether the connection to the server is gone (network failure, server
// stopped, the attachment ended by the server or another user): nothing more
// can be done on it.
bool IsConnectionLost(const EIBInterBaseError& error);

// The cause of a failed file operation by the system's error number (errno):
// DiskFull, NoAccess, FileMissing, or Other.
TDatabaseErrorCause SystemErrorCause(int systemError);

// The system's reason for a failed file operation in Slovak ("na disku nie
// je voľné miesto"); the number itself for one the program has no words for.
QString SystemErrorText(int systemError);
