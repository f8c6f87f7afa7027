// In one batch with the durable writer, and not the writer.
#include <QtCore/QFile>

bool MoveAside(const QString& path) {
  return QFile::rename(path, path + QStringLiteral(".old")); // found
}
