// Programs started: each may write any file.
#include <QtCore/QProcess>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

void Copy(const QString& from, const QString& to) {
  QProcess copy;                                // found
  copy.start(QStringLiteral("cp"), {from, to}); // found
  copy.waitForFinished();
  QProcess::startDetached(QStringLiteral("tee"), {to}); // found
}

int CopyInC(const char* command, char* const* arguments) {
  pid_t child = 0;
  const int started = posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments, environ); // found
  FILE* pipe = popen(command, "w");                                                             // found
  pclose(pipe);
  if (fork() == 0) execve(arguments[0], arguments, environ); // found
  return started + system(command);                          // found
}
