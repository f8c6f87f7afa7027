// Preloaded into a test's helper process, this library makes the file
// system behave as one the machine may not have. Below the folder
// VIMEK_SHIM_STICK it refuses a file's mode (as a FAT stick mounted through
// FUSE does; VIMEK_SHIM_REFUSE_MODE names the error, "EPERM", "ENOSYS" or
// "EOPNOTSUPP"). With VIMEK_SHIM_STICK_NUMBERS the stick is a FAT file
// system through FUSE in full: it makes no second names of a file (EPERM),
// cannot refuse to replace in a rename (EINVAL), says it is a FUSE mount,
// and numbers its files in the order they are first looked at in this
// mount, as the table file that variable names holds them (one record of
// device and inode per number from 2 on, shared by every process of the
// mount; a new table is a new mount). With VIMEK_SHIM_STICK_GONE, once that
// file exists every call below the stick fails with ENOTCONN, as a stick
// pulled out whose driver ended. A directory put on the disk below
// VIMEK_SHIM_FAIL_SYNC fails with EIO, and every folder the process puts on
// the disk is noted (VIMEK_SHIM_FSYNC_LOG names the file that gets one path
// a line). Below VIMEK_SHIM_STEPS every step that changes a file (a write,
// a cut, a sync, a rename, a removal, a creation) is counted: each is noted
// in the file VIMEK_SHIM_STEP_LOG names, the process kills itself (SIGKILL)
// just before step VIMEK_SHIM_KILL_AT, and from write VIMEK_SHIM_FULL_AT on
// every write fails with ENOSPC, as on a full disk. Below the folder
// VIMEK_SHIM_SLOW every call on a file (looking, opening, naming, syncing,
// locking) first waits VIMEK_SHIM_SLOW_MS milliseconds, as on slow storage.
// Only the calls of the process itself pass through it. Its entry
// points are weak definitions: they stand in for the C library's in the
// process that preloads it (the first definition the loader finds is taken,
// weak or not), and for nothing the project links.
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

template <class Function> Function Next(const char* name) { return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name)); }

// Whether the path lies at or below the folder the variable names.
bool Below(const char* variable, const char* path) {
  const char* folder = std::getenv(variable);
  const size_t length = folder ? std::strlen(folder) : 0;
  return length > 0 && path && std::strncmp(path, folder, length) == 0 && (path[length] == '/' || path[length] == 0);
}

bool OnTheStick(const char* path) { return Below("VIMEK_SHIM_STICK", path); }

// The path of an open descriptor of the calling thread (a thread may have
// a table of descriptors of its own: the program's settling of dead exports).
bool PathOf(int descriptor, char (&path)[4096]) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/thread-self/fd/%d", descriptor);
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length <= 0) return false;
  path[length] = 0;
  return true;
}

// The path `name` names relative to the folder `at` (AT_FDCWD: the current
// one); false when it cannot be told.
bool PathAt(int at, const char* name, char (&path)[4096]) {
  if (!name) return false;
  if (name[0] == '/') return std::snprintf(path, sizeof path, "%s", name) > 0;
  char folder[4096];
  if (at == AT_FDCWD) {
    if (!getcwd(folder, sizeof folder)) return false;
  } else if (!PathOf(at, folder)) {
    return false;
  }
  if (name[0] == 0) return std::snprintf(path, sizeof path, "%s", folder) > 0;
  return std::snprintf(path, sizeof path, "%s/%s", folder, name) > 0;
}

bool StickAt(int at, const char* name) {
  char path[4096];
  return PathAt(at, name, path) && OnTheStick(path);
}

bool StickOf(int descriptor) {
  char path[4096];
  return PathOf(descriptor, path) && OnTheStick(path);
}

// The stick is a FAT file system through FUSE.
bool Fat() { return std::getenv("VIMEK_SHIM_STICK_NUMBERS") != nullptr; }

// Each call on a file below VIMEK_SHIM_SLOW waits first, as slow storage does.
void Wait() {
  const char* milliseconds = std::getenv("VIMEK_SHIM_SLOW_MS");
  const long wait = milliseconds ? std::atol(milliseconds) : 0;
  if (wait <= 0) return;
  timespec left{wait / 1000, (wait % 1000) * 1000000};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void SlowAt(int at, const char* name) {
  char path[4096];
  if (std::getenv("VIMEK_SHIM_SLOW") && PathAt(at, name, path) && Below("VIMEK_SHIM_SLOW", path)) Wait();
}

void SlowOf(int descriptor) {
  char path[4096];
  if (std::getenv("VIMEK_SHIM_SLOW") && PathOf(descriptor, path) && Below("VIMEK_SHIM_SLOW", path)) Wait();
}

// The stick was pulled out.
bool Gone() {
  const char* marker = std::getenv("VIMEK_SHIM_STICK_GONE");
  struct stat status {};
  return marker && Next<int (*)(const char*, struct stat*)>("stat")(marker, &status) == 0;
}

// The error a call on the path meets when the stick is gone; every call on
// a file asks it first, so it is where a slow one waits too.
bool GoneAt(int at, const char* name) {
  SlowAt(at, name);
  return Gone() && StickAt(at, name);
}
bool GoneOf(int descriptor) {
  SlowOf(descriptor);
  return Gone() && StickOf(descriptor);
}

int Refuse(int error) {
  errno = error;
  return -1;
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

// The number the mount gives the file: its place in the table, taken at its
// first look.
struct TRecord {
  uint64_t Device, Inode;
};

template <class Status> void Renumber(Status& status) {
  const int table = open(std::getenv("VIMEK_SHIM_STICK_NUMBERS"), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (table < 0) return;
  flock(table, LOCK_EX);
  const TRecord wanted{uint64_t(status.st_dev), uint64_t(status.st_ino)};
  TRecord record{};
  uint64_t number = 2;
  for (; read(table, &record, sizeof record) == ssize_t(sizeof record); ++number)
    if (record.Device == wanted.Device && record.Inode == wanted.Inode) break;
  if (record.Device != wanted.Device || record.Inode != wanted.Inode) {
    lseek(table, off_t((number - 2) * sizeof record), SEEK_SET);
    if (write(table, &wanted, sizeof wanted) != ssize_t(sizeof wanted)) std::perror("the shim's numbers");
  }
  flock(table, LOCK_UN);
  close(table);
  status.st_ino = ino_t(number);
}

// What a stat call below the stick answers.
template <class Status> int Seen(int result, Status* status, bool onTheStick) {
  if (result == 0 && onTheStick && Fat()) Renumber(*status);
  return result;
}

template <class Status> int Statfs(int result, Status* status, bool onTheStick) {
  if (result == 0 && onTheStick && Fat()) status->f_type = FUSE_SUPER_MAGIC;
  return result;
}

// Adds the folder the descriptor holds open to the log.
void NoteSyncedFolder(int descriptor) {
  const char* log = std::getenv("VIMEK_SHIM_FSYNC_LOG");
  struct stat status {};
  if (!log || Next<int (*)(int, struct stat*)>("fstat")(descriptor, &status) != 0 || !S_ISDIR(status.st_mode)) return;
  char path[4096];
  if (!PathOf(descriptor, path)) return;
  const size_t length = std::strlen(path);
  path[length] = '\n';
  const int out = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (out < 0) return;
  if (write(out, path, length + 1) != ssize_t(length + 1)) std::perror("the shim's log");
  close(out);
}

// A directory below VIMEK_SHIM_FAIL_SYNC cannot be put on the disk.
bool SyncFails(int descriptor) {
  char path[4096];
  struct stat status {};
  return Next<int (*)(int, struct stat*)>("fstat")(descriptor, &status) == 0 && S_ISDIR(status.st_mode) &&
         PathOf(descriptor, path) && Below("VIMEK_SHIM_FAIL_SYNC", path);
}

// ---------------------------------------------------------------- counted steps

long NumberFrom(const char* variable) {
  const char* text = std::getenv(variable);
  return text ? std::atol(text) : 0;
}

bool Counted(const char* path) { return Below("VIMEK_SHIM_STEPS", path); }

bool CountedAt(int at, const char* name) {
  char path[4096];
  return std::getenv("VIMEK_SHIM_STEPS") && PathAt(at, name, path) && Counted(path);
}

bool CountedOf(int descriptor) {
  char path[4096];
  return std::getenv("VIMEK_SHIM_STEPS") && PathOf(descriptor, path) && Counted(path);
}

// Notes a step below the counted folder and kills the process before the
// one it was told to die at. Returns whether the step is a write the full
// disk refuses.
bool Step(const char* kind, bool write) {
  static long steps = 0, writes = 0;
  ++steps;
  if (write) ++writes;
  if (const char* log = std::getenv("VIMEK_SHIM_STEP_LOG")) {
    const int out = Next<int (*)(const char*, int, ...)>("open")(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (out >= 0) {
      char line[64];
      const int length = std::snprintf(line, sizeof line, "%ld %s%s\n", steps, kind, write ? " write" : "");
      if (Next<ssize_t (*)(int, const void*, size_t)>("write")(out, line, size_t(length)) != length)
        std::perror("the shim's step log");
      close(out);
    }
  }
  if (steps == NumberFrom("VIMEK_SHIM_KILL_AT")) raise(SIGKILL);
  const long full = NumberFrom("VIMEK_SHIM_FULL_AT");
  return write && full > 0 && writes >= full;
}

// A write-like call on a counted descriptor: true when the full disk refuses it.
bool DiskFullFor(int descriptor, const char* kind) { return CountedOf(descriptor) && Step(kind, true); }

} // namespace

#define SHIM extern "C" __attribute__((weak, visibility("default")))

SHIM int chmod(const char* path, mode_t mode) {
  char absolute[4096];
  if (GoneAt(AT_FDCWD, path)) return Refuse(ENOTCONN);
  if (const int refusal = ModeRefusal(realpath(path, absolute) ? absolute : path)) return Refuse(refusal);
  return Next<int (*)(const char*, mode_t)>("chmod")(path, mode);
}

SHIM int fchmod(int descriptor, mode_t mode) {
  char path[4096];
  if (GoneOf(descriptor)) return Refuse(ENOTCONN);
  if (const int refusal = PathOf(descriptor, path) ? ModeRefusal(path) : 0) return Refuse(refusal);
  return Next<int (*)(int, mode_t)>("fchmod")(descriptor, mode);
}

SHIM int fchmodat(int folder, const char* path, mode_t mode, int flags) {
  char at[4096];
  if (GoneAt(folder, path)) return Refuse(ENOTCONN);
  if (const int refusal = PathAt(folder, path, at) ? ModeRefusal(at) : 0) return Refuse(refusal);
  return Next<int (*)(int, const char*, mode_t, int)>("fchmodat")(folder, path, mode, flags);
}

SHIM int fsync(int descriptor) {
  if (GoneOf(descriptor)) return Refuse(ENOTCONN);
  if (CountedOf(descriptor)) Step("fsync", false);
  NoteSyncedFolder(descriptor);
  if (SyncFails(descriptor)) return Refuse(EIO);
  return Next<int (*)(int)>("fsync")(descriptor);
}

SHIM int fdatasync(int descriptor) {
  if (GoneOf(descriptor)) return Refuse(ENOTCONN);
  if (CountedOf(descriptor)) Step("fdatasync", false);
  return Next<int (*)(int)>("fdatasync")(descriptor);
}

// ---------------------------------------------------------------- looking at files

#define STAT_AT(name, type)                                                                                            \
  SHIM int name(int folder, const char* path, type* status, int flags) {                                               \
    if (GoneAt(folder, path)) return Refuse(ENOTCONN);                                                                 \
    return Seen(Next<int (*)(int, const char*, type*, int)>(#name)(folder, path, status, flags), status,               \
                Fat() && StickAt(folder, path));                                                                       \
  }
STAT_AT(fstatat, struct stat)
STAT_AT(fstatat64, struct stat64)

#define STAT_PATH(name, type)                                                                                          \
  SHIM int name(const char* path, type* status) {                                                                      \
    if (GoneAt(AT_FDCWD, path)) return Refuse(ENOTCONN);                                                               \
    return Seen(Next<int (*)(const char*, type*)>(#name)(path, status), status, Fat() && StickAt(AT_FDCWD, path));     \
  }
STAT_PATH(stat, struct stat)
STAT_PATH(stat64, struct stat64)
STAT_PATH(lstat, struct stat)
STAT_PATH(lstat64, struct stat64)

#define STAT_DESCRIPTOR(name, type)                                                                                    \
  SHIM int name(int descriptor, type* status) {                                                                        \
    if (GoneOf(descriptor)) return Refuse(ENOTCONN);                                                                   \
    return Seen(Next<int (*)(int, type*)>(#name)(descriptor, status), status, Fat() && StickOf(descriptor));           \
  }
STAT_DESCRIPTOR(fstat, struct stat)
STAT_DESCRIPTOR(fstat64, struct stat64)

SHIM int statx(int folder, const char* path, int flags, unsigned int mask, struct statx* status) {
  if (GoneAt(folder, path)) return Refuse(ENOTCONN);
  const int result =
      Next<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx")(folder, path, flags, mask, status);
  if (result != 0 || !Fat()) return result;
  // Relative to a descriptor alone (AT_EMPTY_PATH) or to a folder.
  if (!(path[0] != 0 ? StickAt(folder, path) : StickOf(folder))) return result;
  struct stat seen {};
  seen.st_dev = makedev(status->stx_dev_major, status->stx_dev_minor);
  seen.st_ino = ino_t(status->stx_ino);
  Renumber(seen);
  status->stx_ino = uint64_t(seen.st_ino);
  return result;
}

#define STATFS_PATH(name, type)                                                                                        \
  SHIM int name(const char* path, type* status) {                                                                      \
    if (GoneAt(AT_FDCWD, path)) return Refuse(ENOTCONN);                                                               \
    return Statfs(Next<int (*)(const char*, type*)>(#name)(path, status), status, Fat() && StickAt(AT_FDCWD, path));   \
  }
STATFS_PATH(statfs, struct statfs)
STATFS_PATH(statfs64, struct statfs64)

#define STATFS_DESCRIPTOR(name, type)                                                                                  \
  SHIM int name(int descriptor, type* status) {                                                                        \
    if (GoneOf(descriptor)) return Refuse(ENOTCONN);                                                                   \
    return Statfs(Next<int (*)(int, type*)>(#name)(descriptor, status), status, Fat() && StickOf(descriptor));         \
  }
STATFS_DESCRIPTOR(fstatfs, struct statfs)
STATFS_DESCRIPTOR(fstatfs64, struct statfs64)

// ---------------------------------------------------------------- changing names

#define OPEN_AT(name)                                                                                                  \
  SHIM int name(int folder, const char* path, int flags, ...) {                                                        \
    va_list more;                                                                                                      \
    va_start(more, flags);                                                                                             \
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(more, int)) : 0;         \
    va_end(more);                                                                                                      \
    if (GoneAt(folder, path)) return Refuse(ENOTCONN);                                                                 \
    if ((flags & (O_CREAT | O_TRUNC)) && CountedAt(folder, path) && Step(#name, (flags & O_TRUNC) != 0))               \
      return Refuse(ENOSPC);                                                                                           \
    return Next<int (*)(int, const char*, int, ...)>(#name)(folder, path, flags, mode);                                \
  }
OPEN_AT(openat)
OPEN_AT(openat64)

#define OPEN_PATH(name)                                                                                                \
  SHIM int name(const char* path, int flags, ...) {                                                                    \
    va_list more;                                                                                                      \
    va_start(more, flags);                                                                                             \
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(more, int)) : 0;         \
    va_end(more);                                                                                                      \
    if (GoneAt(AT_FDCWD, path)) return Refuse(ENOTCONN);                                                               \
    if ((flags & (O_CREAT | O_TRUNC)) && CountedAt(AT_FDCWD, path) && Step(#name, (flags & O_TRUNC) != 0))             \
      return Refuse(ENOSPC);                                                                                           \
    return Next<int (*)(const char*, int, ...)>(#name)(path, flags, mode);                                             \
  }
OPEN_PATH(open)
OPEN_PATH(open64)

SHIM int renameat2(int fromAt, const char* from, int toAt, const char* to, unsigned int flags) {
  if (GoneAt(fromAt, from) || GoneAt(toAt, to)) return Refuse(ENOTCONN);
  if (CountedAt(toAt, to)) Step("renameat2", false);
  if (Fat() && (flags & RENAME_NOREPLACE) && StickAt(toAt, to)) {
    // The system itself refuses a name that is there; the driver cannot be
    // told not to replace one.
    struct stat taken {};
    return Refuse(
        Next<int (*)(int, const char*, struct stat*, int)>("fstatat")(toAt, to, &taken, AT_SYMLINK_NOFOLLOW) == 0
            ? EEXIST
            : EINVAL);
  }
  return Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(fromAt, from, toAt, to, flags);
}

SHIM int renameat(int fromAt, const char* from, int toAt, const char* to) {
  if (GoneAt(fromAt, from) || GoneAt(toAt, to)) return Refuse(ENOTCONN);
  if (CountedAt(toAt, to)) Step("renameat", false);
  return Next<int (*)(int, const char*, int, const char*)>("renameat")(fromAt, from, toAt, to);
}

SHIM int rename(const char* from, const char* to) {
  if (GoneAt(AT_FDCWD, from) || GoneAt(AT_FDCWD, to)) return Refuse(ENOTCONN);
  if (CountedAt(AT_FDCWD, to)) Step("rename", false);
  return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

SHIM int linkat(int fromAt, const char* from, int toAt, const char* to, int flags) {
  if (GoneAt(fromAt, from) || GoneAt(toAt, to)) return Refuse(ENOTCONN);
  if (Fat() && StickAt(toAt, to)) return Refuse(EPERM);
  return Next<int (*)(int, const char*, int, const char*, int)>("linkat")(fromAt, from, toAt, to, flags);
}

SHIM int link(const char* from, const char* to) {
  if (GoneAt(AT_FDCWD, from) || GoneAt(AT_FDCWD, to)) return Refuse(ENOTCONN);
  if (Fat() && StickAt(AT_FDCWD, to)) return Refuse(EPERM);
  return Next<int (*)(const char*, const char*)>("link")(from, to);
}

SHIM int unlinkat(int folder, const char* path, int flags) {
  if (GoneAt(folder, path)) return Refuse(ENOTCONN);
  if (CountedAt(folder, path)) Step("unlinkat", false);
  return Next<int (*)(int, const char*, int)>("unlinkat")(folder, path, flags);
}

SHIM int unlink(const char* path) {
  if (GoneAt(AT_FDCWD, path)) return Refuse(ENOTCONN);
  if (CountedAt(AT_FDCWD, path)) Step("unlink", false);
  return Next<int (*)(const char*)>("unlink")(path);
}

SHIM int mkdirat(int folder, const char* path, mode_t mode) {
  if (GoneAt(folder, path)) return Refuse(ENOTCONN);
  return Next<int (*)(int, const char*, mode_t)>("mkdirat")(folder, path, mode);
}

SHIM int mkdir(const char* path, mode_t mode) {
  if (GoneAt(AT_FDCWD, path)) return Refuse(ENOTCONN);
  return Next<int (*)(const char*, mode_t)>("mkdir")(path, mode);
}

// ---------------------------------------------------------------- writing

SHIM ssize_t write(int descriptor, const void* bytes, size_t length) {
  if (DiskFullFor(descriptor, "write")) return Refuse(ENOSPC);
  return Next<ssize_t (*)(int, const void*, size_t)>("write")(descriptor, bytes, length);
}

SHIM ssize_t pwrite(int descriptor, const void* bytes, size_t length, off_t offset) {
  if (DiskFullFor(descriptor, "pwrite")) return Refuse(ENOSPC);
  return Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(descriptor, bytes, length, offset);
}

SHIM ssize_t pwrite64(int descriptor, const void* bytes, size_t length, off64_t offset) {
  if (DiskFullFor(descriptor, "pwrite64")) return Refuse(ENOSPC);
  return Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64")(descriptor, bytes, length, offset);
}

SHIM ssize_t writev(int descriptor, const struct iovec* pieces, int count) {
  if (DiskFullFor(descriptor, "writev")) return Refuse(ENOSPC);
  return Next<ssize_t (*)(int, const struct iovec*, int)>("writev")(descriptor, pieces, count);
}

SHIM int ftruncate(int descriptor, off_t length) {
  if (DiskFullFor(descriptor, "ftruncate")) return Refuse(ENOSPC);
  return Next<int (*)(int, off_t)>("ftruncate")(descriptor, length);
}

SHIM int ftruncate64(int descriptor, off64_t length) {
  if (DiskFullFor(descriptor, "ftruncate64")) return Refuse(ENOSPC);
  return Next<int (*)(int, off64_t)>("ftruncate64")(descriptor, length);
}

SHIM int fallocate(int descriptor, int mode, off_t offset, off_t length) {
  if (DiskFullFor(descriptor, "fallocate")) return Refuse(ENOSPC);
  return Next<int (*)(int, int, off_t, off_t)>("fallocate")(descriptor, mode, offset, length);
}

// ---------------------------------------------------------------- locks

SHIM int flock(int descriptor, int operation) {
  if (GoneOf(descriptor)) return Refuse(ENOTCONN);
  return Next<int (*)(int, int)>("flock")(descriptor, operation);
}

// A lock's commands pass through the slow storage too; the others go on at once.
static bool LockCommand(int command) {
  return command == F_SETLK || command == F_SETLKW || command == F_GETLK || command == F_OFD_SETLK ||
         command == F_OFD_SETLKW || command == F_OFD_GETLK;
}

#define FCNTL(name)                                                                                                    \
  SHIM int name(int descriptor, int command, ...) {                                                                    \
    va_list more;                                                                                                      \
    va_start(more, command);                                                                                           \
    void* argument = va_arg(more, void*);                                                                              \
    va_end(more);                                                                                                      \
    if (LockCommand(command) && GoneOf(descriptor)) return Refuse(ENOTCONN);                                           \
    return Next<int (*)(int, int, ...)>(#name)(descriptor, command, argument);                                         \
  }
FCNTL(fcntl)
FCNTL(fcntl64)
