// The program's one way to end passes.
#include <cstdlib>

int EndProgram(int exitCode, bool left) {
  if (left) std::_Exit(exitCode);
  return exitCode;
}
