// Opens the log's file through the pointer, a virtual call and nothing else.
#include "registers/Log.h"
#include <QtCore/QFile>

bool TLog::Start() {
  return file_->open(QIODevice::Append); // found
}
