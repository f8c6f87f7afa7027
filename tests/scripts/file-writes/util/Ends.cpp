// Ends of the process past the program's one way to end: a thread still
// waiting on a drive would keep the program's descriptors.
#include <cstdlib>
#include <unistd.h>

void EndNow(int code) {
  if (code > 2) std::_Exit(code);      // found
  if (code > 1) ::_exit(code);         // found
  if (code > 0) std::quick_exit(code); // found
  std::exit(code);                     // found
}

// Reached through its address.
auto Ender() { return &std::_Exit; } // found
