#include "db/IBError.h"

EIBInterBaseError::EIBInterBaseError(QString message, int ibErrorCode, int sqlCode, QString constraintName,
                                     QList<int> errorCodes)
    : EIBError(std::move(message)), ibErrorCode_(ibErrorCode), sqlCode_(sqlCode),
      constraintName_(std::move(constraintName)), errorCodes_(std::move(errorCodes)) {}

bool IsConnectionLost(const EIBInterBaseError& error) {
  // network request failed, reading or writing the connection failed,
  // connection lost (to the database, to the pipe server), connection shut
  // down (ended by the server or another user)
  static const int kCodes[] = {335544721, 335544726, 335544727, 335544741, 335544648, 335544856};
  for (const int code : kCodes)
    if (error.HasCode(code)) return true;
  return false;
}
