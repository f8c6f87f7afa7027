// Opens the log's file through the pointer, a virtual call and nothing else,
// by a macro of the log's header.
#include "registers/Log.h"
#include <QtCore/QFile>

bool TLog::Start() {
  return LOG_START(file_); // found
}
