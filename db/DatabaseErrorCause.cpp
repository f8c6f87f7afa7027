#include "db/DatabaseErrorCause.h"
#include "db/IBError.h"
#include "platform/base/DurableFile.h"
#include <algorithm>
#include <cerrno>
#include <ibase.h>
#include <iberror.h>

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
// metadata update" alone says nothing of what stood in the way.
constexpr TClassRule kClassRules[] = {
    {Class::ConnectionLost,
     {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection, isc_conn_lost, isc_att_shutdown,
      isc_net_server_shutdown}},
    {Class::LoginRefused, {isc_login}},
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
    {Class::DatabaseException, {isc_except}},
    {Class::InvalidStatement, {isc_dsql_error}},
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
    if (RuleMatches(rule, error)) return rule.Of;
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
  case Class::DatabaseException:
  case Class::InvalidStatement:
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
  case Class::LoginRefused:
    return Cause::LoginRefused;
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

bool IsConnectionLost(const EIBInterBaseError& error) {
  for (const TClassRule& rule : kClassRules)
    if (rule.Of == Class::ConnectionLost) return RuleMatches(rule, error);
  return false;
}

TDatabaseErrorCause DatabaseErrorCause(const std::exception& error) {
  if (const auto* serverError = dynamic_cast<const EIBInterBaseError*>(&error))
    return CauseOfClass(ServerErrorClass(*serverError));
  if (dynamic_cast<const EDatabaseNotOnline*>(&error)) return Cause::ShutDown;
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
