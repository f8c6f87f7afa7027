#pragma once
#include <exception>

// The form side of the database-error handling every database action calls
// after rolling back: shows the messages db/DatabaseErrorMessage.h maps the
// error to and returns what it reports (a message number, the server's error
// code, or -1 for a refused login). 0 means nothing was shown and the caller
// raises the exception again, so that each error reaches the user exactly
// once.
int HandleDatabaseError(const std::exception& error);
