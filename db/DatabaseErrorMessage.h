#pragma once
#include <QtCore/QList>
#include <QtCore/QString>
#include <exception>

// What the program makes of an error a database action ran into: the kind
// of trouble, the Slovak messages the user is shown (in order) and what the
// form edge reports. Pure: the showing is the form edge's (forms/).

enum class TDatabaseErrorKind {
  NotReported,         // not the server's, or a server error without a code: raised again
  WrongPath,           // the database file cannot be read or written
  DiskFull,            // no room on the database's disk
  ObjectInUse,         // a metadata change of an object in use
  DatabaseInUse,       // the database held by another program, or other attachments in the way
  DatabaseShutDown,    // the database is shut down for maintenance or a restore
  DatabaseDamaged,     // the database's pages are damaged
  LockConflict,        // a row another workstation holds or changed meanwhile
  ConnectionLost,      // the server went away or ended the connection during work, or the user ended it
  Stopped,             // the user stopped a call the server was slow to answer; it was rolled back
  ServerBusy,          // refused before it was sent: another call still waits for the server
  ServerUnreachable,   // an attach did not reach the server: nothing was begun
  LoginRefused,        // user name or password not accepted
  NotPermitted,        // the login has no right to what it did: granted to it by no one
  DuplicateKey,        // a unique key or index: numbered for the keys the program knows, else named
  RecordReferred,      // a record that rows of another register refer to
  ReferenceMissing,    // a row referring to a record deleted meanwhile
  RecordFromPermits,   // a record made by the permits register, refused by the database's own exception
  CheckRefused,        // a row a CHECK constraint refused: the constraint named
  ValueMissing,        // a required column left empty: the column named
  ValueRefused,        // a value its column's domain refused: the column named
  TextTooLong,         // a text longer than its column takes: the column named when known
  InvalidStatement,    // a statement the server does not understand
  StatementTooComplex, // a statement past the size the engine compiles
  Other,               // any other server error: its code and the server's text
};

// One message box: its text and whether it is a warning (else an error).
struct TDatabaseErrorNotice {
  QString Text;
  bool Warning = false;
  bool operator==(const TDatabaseErrorNotice&) const = default;
};

// What the form edge reports for a call refused while another call of the
// window's thread waits for the server (EIBServerBusy).
inline constexpr int kServerBusyReported = -2;

struct TDatabaseErrorMessage {
  TDatabaseErrorKind Kind = TDatabaseErrorKind::NotReported;
  // The messages shown, in order; none for NotReported.
  QList<TDatabaseErrorNotice> Notices;
  // What the form edge returns once they are shown: the numbered message,
  // the server's error code, -1 for a refused login, kServerBusyReported
  // for a call refused while another waits; 0 for NotReported,
  // which the caller raises again, so every error reaches the user once.
  int Reported = 0;
};

// The message of a database error, by the class of its status vector
// (ServerErrorClass, DatabaseErrorCause.h). Every refusal of the server is
// told in words: a record that other rows refer to names the register they are in
// (ReferenceRefusal.h); a unique key or index without a numbered message, a
// CHECK constraint, a column left empty, refused or given too long a text,
// and an exception of the database's own are named, the server's text below.
TDatabaseErrorMessage DatabaseErrorMessage(const std::exception& error);
