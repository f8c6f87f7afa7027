// The durable writer of the tree: its own writes are declared, a process is
// not.
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int OpenAside(const char* path) { return ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0600); }

bool TakeName(const char* aside, const char* path) { return std::rename(aside, path) == 0; }

bool OpenDevice(QFile& file) { return file.open(QIODevice::WriteOnly); }

#ifdef WRITES_PLANTED
int Copy(const QString& from, const QString& to) {
  return QProcess::execute(QStringLiteral("cp"), {from, to}); // found
}
#endif

// A leftover goes with a later write: the writer's own, declared.
void DropAside(const char* aside) { ::unlink(aside); }
