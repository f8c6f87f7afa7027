/*
 * Stores a server error's message, first status code, SQL code, named object, every status code
 * and system error numbers; all four flags start false.
 */
#include "db/IBError.h"

EIBInterBaseError::EIBInterBaseError(QString message, int ibErrorCode, int sqlCode, QString constraintName,
                                     QList<int> errorCodes, QList<int> systemErrors)
    : EIBError(std::move(message)), ibErrorCode_(ibErrorCode), sqlCode_(sqlCode),
      constraintName_(std::move(constraintName)), errorCodes_(std::move(errorCodes)),
      systemErrors_(std::move(systemErrors)) {}
