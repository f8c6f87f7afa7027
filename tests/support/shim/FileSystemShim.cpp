// Preloaded into a test's helper process, this library makes the file
// system behave as one the machine may not have: one that refuses a file's
// mode (a FAT stick through FUSE: VIMEK_SHIM_REFUSE_MODE names the error,
// "EPERM", "ENOSYS" or "EOPNOTSUPP"), and it notes every folder the process
// puts on the disk (VIMEK_SHIM_FSYNC_LOG names the file that gets one path a
// line). Only the calls of the process itself pass through it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int ModeRefusal() {
  const char* name = std::getenv("VIMEK_SHIM_REFUSE_MODE");
  if (!name) return 0;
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
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length <= 0) return;
  path[length] = '\n';
  const int out = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (out < 0) return;
  if (write(out, path, size_t(length) + 1) != length + 1) std::perror("the shim's log");
  close(out);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int chmod(const char* path, mode_t mode) {
  if (const int refusal = ModeRefusal()) {
    errno = refusal;
    return -1;
  }
  return Next<int (*)(const char*, mode_t)>("chmod")(path, mode);
}

__attribute__((visibility("default"))) int fchmod(int descriptor, mode_t mode) {
  if (const int refusal = ModeRefusal()) {
    errno = refusal;
    return -1;
  }
  return Next<int (*)(int, mode_t)>("fchmod")(descriptor, mode);
}

__attribute__((visibility("default"))) int fchmodat(int folder, const char* path, mode_t mode, int flags) {
  if (const int refusal = ModeRefusal()) {
    errno = refusal;
    return -1;
  }
  return Next<int (*)(int, const char*, mode_t, int)>("fchmodat")(folder, path, mode, flags);
}

__attribute__((visibility("default"))) int fsync(int descriptor) {
  NoteSyncedFolder(descriptor);
  return Next<int (*)(int)>("fsync")(descriptor);
}

} // extern "C"
