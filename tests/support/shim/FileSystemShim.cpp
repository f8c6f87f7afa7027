// Preloaded into a test's helper process, this library makes the file
// system behave as one the machine may not have: below the folder
// VIMEK_SHIM_STICK it refuses a file's mode (as a FAT stick mounted through
// FUSE does; VIMEK_SHIM_REFUSE_MODE names the error, "EPERM", "ENOSYS" or
// "EOPNOTSUPP"), and it notes every folder the process puts on the disk
// (VIMEK_SHIM_FSYNC_LOG names the file that gets one path a line). Only the
// calls of the process itself pass through it. Its entry points are weak
// definitions: they stand in for the C library's in the process that
// preloads it (the first definition the loader finds is taken, weak or
// not), and for nothing the project links.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the path lies below the stick.
bool OnTheStick(const char* path) {
  const char* stick = std::getenv("VIMEK_SHIM_STICK");
  const size_t length = stick ? std::strlen(stick) : 0;
  return length > 0 && path && std::strncmp(path, stick, length) == 0 && (path[length] == '/' || path[length] == 0);
}

// The path of an open descriptor.
bool PathOf(int descriptor, char (&path)[4096]) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length <= 0) return false;
  path[length] = 0;
  return true;
}

// The error a change of mode of the file meets: none off the stick.
int ModeRefusal(const char* path) {
  const char* name = std::getenv("VIMEK_SHIM_REFUSE_MODE");
  if (!name || !OnTheStick(path)) return 0;
  if (std::strcmp(name, "EPERM") == 0) return EPERM;
  if (std::strcmp(name, "ENOSYS") == 0) return ENOSYS;
  if (std::strcmp(name, "EOPNOTSUPP") == 0) return EOPNOTSUPP;
  return 0;
}

template <class Function> Function Next(const char* name) { return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name)); }

// Adds the folder the descriptor holds open to the log.
void NoteSyncedFolder(int descriptor) {
  const char* log = std::getenv("VIMEK_SHIM_FSYNC_LOG");
  struct stat status {};
  if (!log || fstat(descriptor, &status) != 0 || !S_ISDIR(status.st_mode)) return;
  char path[4096];
  if (!PathOf(descriptor, path)) return;
  const size_t length = std::strlen(path);
  path[length] = '\n';
  const int out = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (out < 0) return;
  if (write(out, path, length + 1) != ssize_t(length + 1)) std::perror("the shim's log");
  close(out);
}

} // namespace

extern "C" {

__attribute__((weak, visibility("default"))) int chmod(const char* path, mode_t mode) {
  char absolute[4096];
  if (const int refusal = ModeRefusal(realpath(path, absolute) ? absolute : path)) {
    errno = refusal;
    return -1;
  }
  return Next<int (*)(const char*, mode_t)>("chmod")(path, mode);
}

__attribute__((weak, visibility("default"))) int fchmod(int descriptor, mode_t mode) {
  char path[4096];
  if (const int refusal = PathOf(descriptor, path) ? ModeRefusal(path) : 0) {
    errno = refusal;
    return -1;
  }
  return Next<int (*)(int, mode_t)>("fchmod")(descriptor, mode);
}

__attribute__((weak, visibility("default"))) int fchmodat(int folder, const char* path, mode_t mode, int flags) {
  char at[4096];
  const bool known = path[0] == '/' ? std::snprintf(at, sizeof at, "%s", path) > 0 : PathOf(folder, at);
  if (const int refusal = known ? ModeRefusal(at) : 0) {
    errno = refusal;
    return -1;
  }
  return Next<int (*)(int, const char*, mode_t, int)>("fchmodat")(folder, path, mode, flags);
}

__attribute__((weak, visibility("default"))) int fsync(int descriptor) {
  NoteSyncedFolder(descriptor);
  return Next<int (*)(int)>("fsync")(descriptor);
}

} // extern "C"
