// The C library's and the system's own calls.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

void PutC(const char* path) {
  FILE* added = fopen(path, "ab");          // found
  FILE* large = fopen64(path, "w");         // found
  FILE* again = freopen(path, "w", stdout); // found
  FILE* read = fopen(path, "r");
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

// A call the syntax tree does not show as one: only the object takes it.
void CommitUnseen() { asm volatile("call _ZN9QSaveFile6commitEv"); } // found
