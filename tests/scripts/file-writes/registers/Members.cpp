// Files renamed, copied and linked by Qt, and a log opened in util.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTextStream>

bool OpenLog(QFile& file);

void AddToLog(const QString& path, const QString& line) {
  QFile log(path);
  if (OpenLog(log)) QTextStream(&log) << line;
}

bool Settle(const QString& from, const QString& to) {
  QFile source(from);
  bool done = QFile::rename(from, to);        // found
  done = source.rename(to) && done;           // found
  done = QDir(from).rename(from, to) && done; // found
  done = QFile::copy(from, to) && done;       // found
  done = source.copy(to) && done;             // found
  done = QFile::link(from, to) && done;       // found
  done = QFile::moveToTrash(from) && done;    // found
  done = QFile::resize(to, 0) && done;        // found
  return source.resize(0) && done;            // found
}

bool KeepAside(const QString& path) {
  bool (QFile::*rename)(const QString&) = &QFile::rename; // found
  return (QFile(path).*rename)(path + QStringLiteral(".old"));
}
