// Programs started past the one routine: each child inherits every
// descriptor the program holds without close-on-exec. One started through
// the routine where nothing declares what it runs is a process of its own.
#include "platform/base/ChildStart.h"
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <sys/syscall.h>
#include <unistd.h>

extern char** environ;

bool OpenPage(const QUrl& page) { return QDesktopServices::openUrl(page); } // found

long Started(char* const* arguments) {
  long done = syscall(SYS_execve, arguments[0], arguments, environ); // found
  done += _Fork();                                                   // found
  done += vfork();                                                   // found
  done += syscall(SYS_getpid);
  return done + StartChild("cp", arguments, nullptr); // found
}

// Reached through its address.
auto Starter() { return &execv; } // found
