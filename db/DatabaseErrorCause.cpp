#include "db/DatabaseErrorCause.h"
#include "db/IBError.h"
#include <algorithm>
#include <cerrno>
#include <ibase.h>
#include <iberror.h>
#include <initializer_list>

namespace {

using Cause = TDatabaseErrorCause;

bool HasAny(const EIBInterBaseError& error, std::initializer_list<ISC_STATUS> codes) {
  return std::any_of(codes.begin(), codes.end(), [&](ISC_STATUS code) { return error.HasCode(int(code)); });
}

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

Cause ServerErrorCause(const EIBInterBaseError& error) {
  for (const int number : error.SystemErrors())
    if (const Cause cause = SystemErrorCause(number); cause != Cause::Other) return cause;
  if (IsConnectionLost(error)) return Cause::ServerGone;
  if (HasAny(error, {isc_login})) return Cause::LoginRefused;
  if (HasAny(error, {isc_lock_conflict, isc_deadlock, isc_update_conflict, isc_lock_timeout, isc_no_meta_update,
                     isc_obj_in_use, isc_already_opened, isc_gbak_db_in_use, isc_shutfail}))
    return Cause::InUse;
  if (HasAny(error, {isc_shutdown, isc_shutinprog})) return Cause::ShutDown;
  if (error.HasCode(IBErrorCodes::ValidationErrors)) return Cause::ValidationFound;
  if (BackupProgramError(error)) return Cause::BackupUnreadable;
  if (HasAny(error, {isc_bug_check, isc_db_corrupt, isc_bad_checksum, isc_bad_db_format})) return Cause::Damaged;
  if (HasAny(error, {isc_io_error, isc_io_open_err})) return Cause::FileMissing;
  return Cause::Other;
}

} // namespace

bool IsConnectionLost(const EIBInterBaseError& error) {
  return HasAny(error, {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection, isc_conn_lost,
                        isc_att_shutdown, isc_net_server_shutdown});
}

TDatabaseErrorCause DatabaseErrorCause(const std::exception& error) {
  if (const auto* serverError = dynamic_cast<const EIBInterBaseError*>(&error)) return ServerErrorCause(*serverError);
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

QString SystemErrorText(int systemError) {
  switch (systemError) {
  case ENOSPC:
    return QStringLiteral("na disku nie je voľné miesto");
  case EDQUOT:
    return QStringLiteral("na disku je vyčerpaná kvóta užívateľa");
  case EFBIG:
    return QStringLiteral("súbor prekročil najväčšiu dovolenú veľkosť");
  case EACCES:
  case EPERM:
    return QStringLiteral("chýba oprávnenie k súboru alebo priečinku");
  case EROFS:
    return QStringLiteral("disk je určený len na čítanie");
  case ENOENT:
  case ENOTDIR:
    return QStringLiteral("priečinok alebo súbor neexistuje");
  case EIO:
    return QStringLiteral("chyba zariadenia pri čítaní alebo zápise");
  default:
    return QStringLiteral("systémová chyba %1").arg(systemError);
  }
}
