// The C library's and the system's own calls.
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zlib.h>

// A database library's opens, declared as its header declares them.
extern "C" {
struct sqlite3;
int sqlite3_open(const char* name, sqlite3** database);
int sqlite3_open16(const void* name, sqlite3** database);
int sqlite3_open_v2(const char* name, sqlite3** database, int flags, const char* vfs);
}

void PutC(const char* path) {
  FILE* added = fopen(path, "ab");          // found
  FILE* large = fopen64(path, "w");         // found
  FILE* again = freopen(path, "w", stdout); // found
  FILE* read = fopen(path, "re");
  fclose(added);
  fclose(large);
  fclose(again);
  fclose(read);
}

int PutSystem(const char* path, int folder) {
  int flags = O_WRONLY;
  const int made = ::open(path, O_WRONLY | O_CREAT, 0644); // found
  const int later = ::open(path, flags);                   // found
  const int beside = openat(folder, "name", O_RDWR);       // found
  const int created = creat(path, 0644);                   // found
  const int read = ::open(path, O_RDONLY | O_CLOEXEC);
  const int empty = ::open(path, O_RDONLY | O_CREAT, 0600); // found
  char name[] = "/tmp/xXXXXXX";
  const int scratch = mkstemp(name); // found
  return made + later + beside + created + read + empty + scratch;
}

bool Swap(const char* from, const char* to) {
  return rename(from, to) == 0; // found
}

// Names taken, linked, cut and copied between descriptors; scratch files.
int Relink(const char* from, const char* to, int folder, int in, int out) {
  int done = renameat(folder, from, folder, to);            // found
  done += renameat2(folder, from, folder, to, 0);           // found
  done += link(from, to);                                   // found
  done += linkat(folder, from, folder, to, 0);              // found
  done += symlink(from, to);                                // found
  done += symlinkat(from, folder, to);                      // found
  done += truncate(to, 0);                                  // found
  done += copy_file_range(in, nullptr, out, nullptr, 1, 0); // found
  char name[] = "/tmp/xXXXXX";
  done += mkostemp(name, O_CLOEXEC); // found
  FILE* scratch = tmpfile();         // found
  fclose(scratch);
  gzFile packed = gzopen(to, "wb"); // found
  gzFile read = gzopen(from, "rbe");
  gzclose(packed);
  gzclose(read);
  return done;
}

// A call the syntax tree does not show as one: only the object takes it.
void CommitUnseen() { asm volatile("call _ZN9QSaveFile6commitEv"); } // found

// The system's calls by number, past the C library's names.
long PutRaw(const char* path, long number) {
  long done = syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT, 0644); // found
  done += syscall(SYS_open, path, O_RDWR);                                   // found
  done += syscall(SYS_renameat2, AT_FDCWD, path, AT_FDCWD, "b", 0);          // found
  done += syscall(number, path, O_RDONLY);                                   // found
  done += syscall(SYS_openat, AT_FDCWD, path, O_RDONLY | O_CLOEXEC);
  done += syscall(SYS_getpid);
  return done;
}

// Descriptors every process the program starts would inherit, and the
// same closed at its exec.
int Inherited(const char* path, int folder, int kind) {
  int done = ::open(path, O_RDONLY);                          // found
  done += openat(folder, "name", O_RDONLY | O_NOFOLLOW);      // found
  done += int(syscall(SYS_openat, AT_FDCWD, path, O_RDONLY)); // found
  FILE* read = fopen(path, "rb");                             // found
  FILE* closed = fopen(path, "rbe");
  fclose(read);
  fclose(closed);
  int ends[2] = {};
  done += pipe(ends);              // found
  done += pipe2(ends, O_NONBLOCK); // found
  done += pipe2(ends, O_CLOEXEC | O_NONBLOCK);
  done += dup(ends[0]); // found
  done += dup3(ends[0], ends[1], O_CLOEXEC);
  done += socket(AF_UNIX, SOCK_STREAM, 0); // found
  done += socket(AF_UNIX, kind | SOCK_CLOEXEC, 0);
  done += fcntl(ends[0], F_DUPFD, 3); // found
  done += fcntl(ends[0], F_DUPFD_CLOEXEC, 3);
  done += openat(folder, "name", O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  return done;
}

// A database file opened by its name.
int OpenDatabase(const char* path, int flags) {
  sqlite3* database = nullptr;
  int done = sqlite3_open(path, &database);                     // found
  done += sqlite3_open16(path, &database);                      // found
  done += sqlite3_open_v2(path, &database, 0x2 | 0x4, nullptr); // found
  done += sqlite3_open_v2(path, &database, flags, nullptr);     // found
  done += sqlite3_open_v2(path, &database, 0x1, nullptr);
  return done;
}

// A file opened by its handle, past its name.
int PutByHandle(int mount, file_handle* handle) {
  int done = open_by_handle_at(mount, handle, O_WRONLY); // found
  done += open_by_handle_at(mount, handle, O_RDONLY | O_CLOEXEC);
  return done;
}

// Calls reached by their names while the program runs.
using TOpen = FILE* (*)(const char*, const char*);
FILE* PutLookedUp(const char* path, const char* name) {
  auto open = reinterpret_cast<TOpen>(dlsym(RTLD_DEFAULT, "fopen"));          // found
  void* any = dlsym(RTLD_DEFAULT, name);                                      // found
  void* renaming = dlvsym(RTLD_NEXT, "rename", "GLIBC_2.2.5");                // found
  void* committing = dlsym(RTLD_DEFAULT, "_ZN9QSaveFile6commitEv");           // found
  void* inFolder = dlsym(RTLD_DEFAULT, "_ZNK7TFolder8OpenFileERK7QStringij"); // found
  void* (*const find)(void*, const char*) = &dlsym;                           // found
  const bool known = dlsym(RTLD_DEFAULT, "getpid") != nullptr && find != nullptr;
  return known && any && renaming && committing && inFolder ? open(path, "r") : nullptr;
}
