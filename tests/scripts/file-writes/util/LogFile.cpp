// Opens a file that another folder writes.
#include <QtCore/QFile>

bool OpenLog(QFile& file) {
  return file.open(QIODevice::WriteOnly | QIODevice::Append); // found
}
