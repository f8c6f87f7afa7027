// Programs started: each may write any file.
#include <QtCore/QLibrary>
#include <QtCore/QProcess>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <unistd.h>

// Declared here so the spawned and exec'd children inherit this process's environment.
extern char** environ;

void Copy(const QString& from, const QString& to) {
  QProcess copy;                                // found
  copy.start(QStringLiteral("cp"), {from, to}); // found
  // Blocks until cp ends or QProcess's default timeout passes; the detached tee started next is
  // never waited on.
  copy.waitForFinished();
  QProcess::startDetached(QStringLiteral("tee"), {to}); // found
}

int CopyInC(const char* command, char* const* arguments) {
  pid_t child = 0;
  // posix_spawnp searches PATH for arguments[0], so arguments must hold at least that entry; an
  // error comes back as the return value, not through errno.
  const int started = posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments, environ); // found
  FILE* pipe = popen(command, "w");                                                             // found
  pclose(pipe);
  if (fork() == 0) execve(arguments[0], arguments, environ); // found
  return started + system(command);                          // found
}

// A library's function resolved by its name.
QFunctionPointer Resolved(QLibrary& library, const char* name) {
  const QFunctionPointer open = library.resolve("fopen");                            // found
  const QFunctionPointer any = library.resolve(name);                                // found
  const QFunctionPointer copying = QLibrary::resolve(QStringLiteral("c"), "rename"); // found
  const QFunctionPointer reading = library.resolve("getpid");
  // Hands back the symbol for name only when fopen, the "c" library's rename and getpid all
  // resolved; otherwise it returns null, even if name itself resolved.
  return open && copying && reading ? any : nullptr;
}
