// Removals whose result nothing looks at, and ones that are looked at.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

void ClearAll(const QString& name, const QString& folder) {
  QFile::remove(name); // found
  QFile file(name);
  file.remove();          // found
  (void)::unlink("plan"); // found
  for (const QString& leaf : QDir(folder).entryList())
    QDir(folder).remove(leaf); // found
  if (name.isEmpty())
    QDir(folder).removeRecursively(); // found
  else
    ::unlinkat(AT_FDCWD, "old", 0); // found
  do
    std::remove("scratch"); // found
  while (false);
  const auto clear = [](const QString& path) { QDir().rmdir(path); }; // found
  clear(folder);
}

bool ClearChecked(const QString& name, const QString& folder) {
  if (!QFile::remove(name) && QFile::exists(name)) return false;
  const bool gone = QDir(folder).rmdir(name);
  while (::unlink("plan") != 0) {
  }
  if (const int error = ::unlinkat(AT_FDCWD, "old", 0); error != 0) return false;
  return gone && std::remove("scratch") == 0;
}
