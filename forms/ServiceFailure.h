#pragma once
#include <QtCore/QString>
#include <exception>

// The server's services the program runs.
enum class TServiceTask { Backup, Restore, Validation, Sweep, Statistics, Properties };

// The Slovak report of a failed service: `whatHappened` (what failed and in
// which state it left the database, or empty for the task's own sentence),
// the likely cause with what to do about it, and the server's own text as a
// detail, so that no failure reaches the user as a bare error number.
QString ServiceFailureText(TServiceTask task, const std::exception& error, const QString& whatHappened = {});
QString ServiceFailureText(TServiceTask task, const std::exception_ptr& error, const QString& whatHappened = {});

// The detail that closes such a report: the server's text (or the program's
// own for a file of this computer) below an empty line.
QString ServiceFailureDetail(const std::exception_ptr& error);
