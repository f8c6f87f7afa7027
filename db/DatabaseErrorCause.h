#pragma once
#include <QtCore/QString>
#include <exception>

class EIBInterBaseError;

// The one place that decides by the server's error codes and the system's
// error numbers. One table of codes gives the class of a server's status
// vector (TServerErrorClass); the causes below, behind the reports of a
// failed service and of a refused connection, the register messages
// (DatabaseErrorMessage.h) and every decision of db/ on an error (an attach
// tried again, a stop answered, a mode already set) are all read from that
// class, so no error is judged two ways. They only word it for their task.
// The same table says which codes name the object an error is about
// (CodeNamesObject), which FbClient reads when it makes the error.

// What a status vector of the server says, told by the codes it holds.
enum class TServerErrorClass {
  None,              // no code at all
  DiskFull,          // by the system's error number behind a failed file operation:
  NoAccess,          //   no room, no rights,
  FileMissing,       //   no such file or folder
  ConnectionLost,    // network failure, the server stopped, the attachment ended: a connection lost during work
  Unreachable,       // the same on an attach: the server not running, refusing or not answering in time
  LoginRefused,      // user name or password not accepted
  NotPermitted,      // the login has no right to an object of the database: not granted to it
  ObjectInUse,       // an object another attachment uses: a table or index a metadata change needs, the database
  DatabaseInUse,     // the database file held by another program, attachments in the way of a service
  RowConflict,       // a row another transaction holds or changed: lock or update conflict, deadlock, lock time-out
  ShutDown,          // the database is shut down
  ValidationFound,   // the validation service's summary of what it found
  BackupUnreadable,  // the backup program could not read its input
  Damaged,           // the database's own pages are damaged
  FileError,         // the database file could not be opened, read or written; no system reason given
  RequestTooLarge,   // a statement past the size of request the engine compiles
  ReferenceMissing,  // a row refers to a record that does not exist (deleted meanwhile)
  ForeignKey,        // a record that rows of another table refer to
  UniqueKey,         // a unique or primary key violated
  UniqueIndex,       // a duplicate in a unique index
  CheckConstraint,   // a row a CHECK constraint refused
  MissingValue,      // a NOT NULL column left empty
  InvalidValue,      // a column's value its domain's check refused
  TextTooLong,       // a text longer than its column or variable takes
  DatabaseException, // an exception that a trigger or procedure raised
  InvalidStatement,  // a statement the server does not understand (dynamic SQL error)
  Cancelled,         // the statement was stopped (TIBDatabase::CancelOperation)
  ModeAlreadySet,    // the database is already in the shutdown or online mode asked for
  Other,             // none of the above
};

// The class of the server's error: the system's error numbers first, then
// the first class, in the order above, one of whose codes the status vector
// holds anywhere. So a lost connection outranks the file error it comes with,
// and an object in use the lock conflict or time-out its change met. The
// codes of a lost connection on an attach (EIBInterBaseError::DuringAttach)
// are a server that could not be reached: no connection was there to lose.
TServerErrorClass ServerErrorClass(const EIBInterBaseError& error);

// What stands behind an error of the database layer, in terms the user can
// act on.
enum class TDatabaseErrorCause {
  None,              // not an error of the database layer
  ServerGone,        // the server stopped or ended the connection during work
  ServerUnreachable, // an attach did not reach the server: not running, refusing, not answering in time
  LoginRefused,      // user name or password not accepted
  NotPermitted,      // the login has no right to what it did in the database
  ShutDown,          // the database is shut down: being restored, or closed for maintenance
  InUse,             // another user holds what was needed: a row, an object, the database itself
  DiskFull,          // no room on a disk (the server's or this computer's)
  NoAccess,          // no rights to a file or folder, or a disk only for reading
  FileMissing,       // the database file or a folder of it does not exist
  BackupUnreadable,  // the backup program could not read its input: a cut or damaged backup file
                     // (restore), a database it cannot read through (backup)
  Damaged,           // the database's own pages are damaged
  ValidationFound,   // the validation service's summary of what it found
  Other,             // any other error of the server or the database layer
};

// The cause of `error`: of a server's error, the cause of its class; of a
// file of this computer, of its system error number.
TDatabaseErrorCause DatabaseErrorCause(const std::exception& error);
TDatabaseErrorCause CauseOfClass(TServerErrorClass errorClass);

// Whether the first text argument at or after `code` in a status vector
// names the object the error is about: the constraint, index or column
// refused, the exception raised.
bool CodeNamesObject(int code);

// The cause of a failed file operation by the system's error number (errno):
// DiskFull, NoAccess, FileMissing, or Other.
TDatabaseErrorCause SystemErrorCause(int systemError);

// The system's reason for a failed file operation in Slovak ("na disku nie
// je voľné miesto", FileErrorReason); the number itself for one the program
// has no words for.
QString SystemErrorText(int systemError);
