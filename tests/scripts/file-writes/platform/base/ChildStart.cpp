// The one routine that starts a program: its starts, and the standard output
// it hands on, pass.
#include "platform/base/ChildStart.h"
#include <cerrno>
#include <unistd.h>

extern char** environ;

int StartChild(const char* program, char* const* arguments, pid_t* awaited) {
  const pid_t child = _Fork();
  if (child == 0) {
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    ::close_range(3, ~0U, 0);
    ::execve(program, arguments, environ);
    ::_exit(127);
  }
  if (awaited) *awaited = child;
  return child < 0 ? errno : 0;
}
