#include "platform/base/ChildStart.h"
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Where PATH names none.
constexpr char kDefaultPath[] = "/usr/local/bin:/usr/bin:/bin";

// The first executable file `name` in the folders of PATH, as a shell finds
// it; false when there is none.
bool FindInPath(const char* name, char (&path)[PATH_MAX]) {
  const char* folders = std::getenv("PATH");
  if (!folders || !*folders) folders = kDefaultPath;
  const size_t nameLength = std::strlen(name);
  for (const char* folder = folders;; ++folder) {
    const char* end = ::strchrnul(folder, ':');
    // An empty entry is the current folder.
    const size_t length = end == folder ? 1 : size_t(end - folder);
    if (length + 1 + nameLength < sizeof path) {
      std::memcpy(path, end == folder ? "." : folder, length);
      path[length] = '/';
      std::memcpy(path + length + 1, name, nameLength + 1);
      struct stat status {};
      if (::stat(path, &status) == 0 && S_ISREG(status.st_mode) && ::access(path, X_OK) == 0) return true;
    }
    if (!*end) return false;
    folder = end;
  }
}

// Closes the descriptors first..last, those open or not.
void CloseRange(unsigned first, unsigned last) {
  if (first > last || ::close_range(first, last, 0) == 0) return;
  // A kernel before close_range: each one up to the limit.
  struct rlimit limit {};
  const unsigned top = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                           ? unsigned(std::min<rlim_t>(limit.rlim_cur, UINT_MAX))
                           : 65536U;
  for (unsigned descriptor = first; descriptor <= last && descriptor < top; ++descriptor)
    ::close(int(descriptor));
}

// In the child: makes `given` its descriptor `standard` (none given keeps
// the program's); 0 or the error.
int TakeAs(int given, int standard) {
  if (given < 0) return 0;
  if (given == standard) return ::fcntl(standard, F_SETFD, 0) == 0 ? 0 : errno;
  return ::dup2(given, standard) < 0 ? errno : 0;
}

// In the child: becomes the program, holding nothing of the parent's but
// the standard three; where the exec fails, its error goes to `report`
// (which closes at the exec).
[[noreturn]] void BecomeProgram(const TChildStart& start, const char* path, int report) {
  if (!start.KeepBlockedSignals) {
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
  }
  struct sigaction standard = {};
  standard.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &standard, nullptr);
  int error = TakeAs(start.Input, STDIN_FILENO);
  if (error == 0) error = TakeAs(start.Output, STDOUT_FILENO);
  CloseRange(3, unsigned(report) - 1);
  CloseRange(unsigned(report) + 1, UINT_MAX);
  if (error == 0) {
    ::execve(path, start.Arguments, start.Environment);
    error = errno;
  }
  while (::write(report, &error, sizeof error) < 0 && errno == EINTR) {
  }
  ::_exit(127);
}

// Waits for the child `child` to end; its wait status.
int Reap(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// In a child: ends, telling the error that kept the program from running,
// if any, through `report`.
[[noreturn]] void ExitTelling(int error, int report) {
  if (error != 0)
    while (::write(report, &error, sizeof error) < 0 && errno == EINTR) {
    }
  ::_exit(0);
}

// In the watcher, a fork of the program: lets go of everything of the
// program's but `report` (its database among them), waits for `program`
// and tells its end there. The end of the session ends it, as it ends any
// program (the program blocks the termination signals on every thread).
[[noreturn]] void WatchProgram(pid_t program, int report) {
  if (report > 0) CloseRange(0, unsigned(report) - 1);
  CloseRange(unsigned(report) + 1, UINT_MAX);
  struct sigaction standard = {};
  standard.sa_handler = SIG_DFL;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP})
    ::sigaction(signal, &standard, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  const int status = Reap(program);
  while (::write(report, &status, sizeof status) < 0 && errno == EINTR) {
  }
  ::_exit(0);
}

} // namespace

int StartChild(const TChildStart& start, pid_t* awaited) {
  if (!start.Program || !start.Arguments || !start.Environment) return EINVAL;
  char found[PATH_MAX];
  const char* path = start.Program;
  if (!std::strchr(path, '/')) {
    if (!FindInPath(path, found)) return ENOENT;
    path = found;
  }
  // The child's word on its exec: its error, or the end of the pipe once
  // the exec closed it. Above the standard three, which the child keeps.
  int ends[2] = {};
  if (::pipe2(ends, O_CLOEXEC) != 0) return errno;
  for (int& end : ends)
    if (end <= STDERR_FILENO) {
      const int above = ::fcntl(end, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
      ::close(end);
      end = above;
    }
  if (ends[0] < 0 || ends[1] < 0) {
    const int error = errno;
    for (const int end : ends)
      if (end >= 0) ::close(end);
    return error;
  }
  // _Fork: no fork handlers run, so a fault handler may call it too.
  const pid_t child = ::_Fork();
  if (child == 0) {
    ::close(ends[0]);
    if (awaited) BecomeProgram(start, path, ends[1]);
    // Apart: the program runs as the child of a child that ends at once,
    // in a session of its own; one whose end is told, as the child of a
    // watcher that is such a child's child.
    ::setsid();
    if (start.EndReport >= 0) {
      const pid_t watcher = ::_Fork();
      if (watcher != 0) ExitTelling(watcher < 0 ? errno : 0, ends[1]);
    }
    const pid_t program = ::_Fork();
    if (program == 0) BecomeProgram(start, path, ends[1]);
    if (program > 0 && start.EndReport >= 0) WatchProgram(program, start.EndReport);
    ExitTelling(program < 0 ? errno : 0, ends[1]);
  }
  const int forkError = child < 0 ? errno : 0;
  ::close(ends[1]);
  int error = forkError;
  if (child > 0) {
    ssize_t got = 0;
    while ((got = ::read(ends[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    if (got != ssize_t(sizeof error)) error = 0; // closed by the exec: the program runs
  }
  ::close(ends[0]);
  if (child > 0 && (!awaited || error != 0)) Reap(child);
  if (child > 0 && awaited && error == 0) *awaited = child;
  return error;
}
