#include "db/DatabaseErrorCause.h"
#include "db/IBError.h"
#include "platform/base/DurableFile.h"
#include <algorithm>
#include <cerrno>
#include <ibase.h>
#include <iberror.h>
#include <iterator>

namespace {

using Class = TServerErrorClass;
using Cause = TDatabaseErrorCause;

// The backup program's codes of its own facility; the few it adds to any
// failure ("Exiting before completion", "failed to create database") say
// nothing of the file.
bool BackupProgramError(const EIBInterBaseError& error) {
  const ISC_STATUS first = isc_gbak_unknown_switch - 1, last = first + 1023;
  constexpr int kExiting = 336330835; // "Exiting before completion due to errors"
  return std::any_of(error.ErrorCodes().begin(), error.ErrorCodes().end(), [&](int code) {
    return code >= first && code <= last && code != kExiting && code != int(isc_gbak_db_create_failed);
  });
}

// The engine words some errors itself under one code; its limit of a
// request's size is one ("request size limit exceeded", a condition of
// 100,000 or more terms).
bool RequestSizeLimit(const EIBInterBaseError& error) {
  return error.IBErrorCode() == isc_random && error.Message().contains(QLatin1String("request size limit exceeded"));
}

// A NOT NULL column left empty; the engine words the missing value so.
// Without it the column's domain refused the value given.
bool NullRefused(const EIBInterBaseError& error) {
  return error.HasCode(int(isc_not_valid)) && error.Message().contains(QLatin1String("\"*** null ***\""));
}

bool ValueRefused(const EIBInterBaseError& error) { return error.HasCode(int(isc_not_valid)) && !NullRefused(error); }

struct TClassRule {
  Class Of;
  ISC_STATUS Codes[8]; // ended by 0
  bool (*Matches)(const EIBInterBaseError&) = nullptr;
};

// The one table of codes, in order of precedence (TServerErrorClass).
// Firebird 3 sends each conflict over a row (held, changed meanwhile,
// deadlock, a lock time-out) as deadlock, update conflict, concurrent
// transaction; whichever conflict code comes first, it is one. A metadata
// change of an object in use fails with the lock conflict (no wait) or the
// lock time-out (a wait with a time-out) first, then "unsuccessful metadata
// update" and "object ... is in use": an object in use. "Unsuccessful
// metadata update" alone says nothing of what stood in the way. A server
// that does not answer an attach within its connect time-out (a stopped
// process) is rejected by the client: "connection rejected by remote
// interface"; like every code of this first rule on an attach, it is a
// server not reached (ServerErrorClass).
constexpr TClassRule kClassRules[] = {
    {Class::ConnectionLost,
     {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection, isc_conn_lost, isc_att_shutdown,
      isc_net_server_shutdown, isc_connect_reject}},
    {Class::LoginRefused, {isc_login}},
    {Class::NotPermitted, {isc_no_priv}},
    {Class::ObjectInUse, {isc_obj_in_use}},
    {Class::DatabaseInUse, {isc_already_opened, isc_gbak_db_in_use, isc_shutfail}},
    {Class::RowConflict, {isc_lock_conflict, isc_deadlock, isc_update_conflict, isc_lock_timeout, isc_read_conflict}},
    {Class::ShutDown, {isc_shutdown, isc_shutinprog}},
    {Class::ValidationFound, {IBErrorCodes::ValidationErrors}},
    {Class::BackupUnreadable, {}, BackupProgramError},
    {Class::Damaged, {isc_bug_check, isc_db_corrupt, isc_bad_checksum, isc_bad_db_format}},
    {Class::FileError, {isc_io_error, isc_io_open_err}},
    {Class::RequestTooLarge, {}, RequestSizeLimit},
    {Class::ReferenceMissing, {isc_foreign_key_target_doesnt_exist}},
    {Class::ForeignKey, {isc_foreign_key}},
    {Class::UniqueKey, {isc_unique_key_violation}},
    {Class::UniqueIndex, {isc_no_dup}},
    {Class::CheckConstraint, {isc_check_constraint}},
    {Class::MissingValue, {}, NullRefused},
    {Class::InvalidValue, {}, ValueRefused},
    // "Arithmetic exception" alone is a number out of range.
    {Class::TextTooLong, {isc_string_truncation, isc_trunc_limits}},
    {Class::DatabaseException, {isc_except}},
    {Class::InvalidStatement, {isc_dsql_error}},
    {Class::Cancelled, {isc_cancelled}},
    // "Target shutdown mode is invalid": asked for the mode it is in.
    {Class::ModeAlreadySet, {isc_bad_shutdown_mode}},
};

// The codes whose first text argument, or the first after them, names the
// object: the constraint (then its table), the index, the column (then its
// value), or the exception (its number first, its name in the next code).
constexpr ISC_STATUS kNamingCodes[] = {
    isc_foreign_key, isc_unique_key_violation, isc_no_dup, isc_check_constraint, isc_not_valid, isc_except, isc_except2,
};

bool RuleMatches(const TClassRule& rule, const EIBInterBaseError& error) {
  for (const ISC_STATUS code : rule.Codes)
    if (code != 0 && error.HasCode(int(code))) return true;
  return rule.Matches && rule.Matches(error);
}

} // namespace

TServerErrorClass ServerErrorClass(const EIBInterBaseError& error) {
  for (const int number : error.SystemErrors())
    switch (SystemErrorCause(number)) {
    case Cause::DiskFull:
      return Class::DiskFull;
    case Cause::NoAccess:
      return Class::NoAccess;
    case Cause::FileMissing:
      return Class::FileMissing;
    default:
      break;
    }
  for (const TClassRule& rule : kClassRules)
    if (RuleMatches(rule, error))
      return rule.Of == Class::ConnectionLost && error.DuringAttach() ? Class::Unreachable : rule.Of;
  return error.IBErrorCode() == 0 && error.ErrorCodes().isEmpty() ? Class::None : Class::Other;
}

TDatabaseErrorCause CauseOfClass(TServerErrorClass errorClass) {
  switch (errorClass) {
  case Class::None:
  case Class::Other:
  case Class::RequestTooLarge:
  case Class::ReferenceMissing:
  case Class::ForeignKey:
  case Class::UniqueKey:
  case Class::UniqueIndex:
  case Class::CheckConstraint:
  case Class::MissingValue:
  case Class::InvalidValue:
  case Class::TextTooLong:
  case Class::DatabaseException:
  case Class::InvalidStatement:
  case Class::Cancelled:
  case Class::ModeAlreadySet:
    return Cause::Other;
  case Class::DiskFull:
    return Cause::DiskFull;
  case Class::NoAccess:
    return Cause::NoAccess;
  case Class::FileMissing:
  case Class::FileError:
    return Cause::FileMissing;
  case Class::ConnectionLost:
    return Cause::ServerGone;
  case Class::Unreachable:
    return Cause::ServerUnreachable;
  case Class::LoginRefused:
    return Cause::LoginRefused;
  case Class::NotPermitted:
    return Cause::NotPermitted;
  case Class::ObjectInUse:
  case Class::DatabaseInUse:
  case Class::RowConflict:
    return Cause::InUse;
  case Class::ShutDown:
    return Cause::ShutDown;
  case Class::ValidationFound:
    return Cause::ValidationFound;
  case Class::BackupUnreadable:
    return Cause::BackupUnreadable;
  case Class::Damaged:
    return Cause::Damaged;
  }
  return Cause::Other;
}

bool CodeNamesObject(int code) {
  return std::any_of(std::begin(kNamingCodes), std::end(kNamingCodes),
                     [code](ISC_STATUS naming) { return int(naming) == code; });
}

TDatabaseErrorCause DatabaseErrorCause(const std::exception& error) {
  if (const auto* serverError = dynamic_cast<const EIBInterBaseError*>(&error))
    return CauseOfClass(ServerErrorClass(*serverError));
  if (dynamic_cast<const EDatabaseNotOnline*>(&error)) return Cause::ShutDown;
  if (dynamic_cast<const EDatabaseFileHeld*>(&error)) return Cause::InUse;
  if (const auto* fileError = dynamic_cast<const EServiceFileError*>(&error))
    return SystemErrorCause(fileError->SystemError());
  return dynamic_cast<const EIBError*>(&error) ? Cause::Other : Cause::None;
}

TDatabaseErrorCause SystemErrorCause(int systemError) {
  switch (systemError) {
  case ENOSPC:
  case EDQUOT:
  case EFBIG:
    return Cause::DiskFull;
  case EACCES:
  case EPERM:
  case EROFS:
    return Cause::NoAccess;
  case ENOENT:
  case ENOTDIR:
    return Cause::FileMissing;
  default:
    return Cause::Other;
  }
}

QString SystemErrorText(int systemError) { return FileErrorReason(systemError); }
