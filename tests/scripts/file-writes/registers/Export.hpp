// Writes an export beside the durable writer, from a header of its own.
#pragma once
#include <QtCore/QSaveFile>

inline bool PutExport(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path); // found
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit(); // found
}
