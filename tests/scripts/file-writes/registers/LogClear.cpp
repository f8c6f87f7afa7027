// Cuts a log's file through a pointer: a virtual call, and no open spelled.
#include <QtCore/QFile>

bool ClearLog(QFile* file) {
  return file->resize(0); // found
}
