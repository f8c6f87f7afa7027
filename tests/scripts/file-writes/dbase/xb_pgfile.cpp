// dBASE files are written in place: their open is declared, a rename is not.
#include <QtCore/QFile>

bool OpenTable(QFile& file, bool writable) {
  return file.open((writable ? QIODevice::ReadWrite : QIODevice::ReadOnly) | QIODevice::Unbuffered);
}

#ifdef WRITES_PLANTED
bool Pack(const QString& path) {
  return QFile::rename(path + QStringLiteral(".new"), path); // found
}
#endif
