// Preloaded into the program by the tests: where VIMEK_TEST_THROW names a
// FIFO, a thread started before main waits until the test writes to it and
// then lets an exception out of its function, as a library's thread may. The
// variable and the preload go from the environment, so the programs this one
// starts (its report run, a shell) neither load the library nor start such a
// thread (a sanitized build's library could not be loaded into a shell).
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

void* WaitAndThrow(void* fifo) {
  // No signal of the program's is taken here: it blocks its termination
  // signals on every thread it starts.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  const std::string path(static_cast<const char*>(fifo));
  const int request = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  char byte = 0;
  if (request >= 0 && read(request, &byte, 1) == 1)
    throw std::runtime_error("Vlákno knižnice skončilo výnimkou, ktorú nič nezachytilo");
  return nullptr;
}

__attribute__((constructor)) void StartThrowingThread() {
  const char* fifo = std::getenv("VIMEK_TEST_THROW");
  if (!fifo) return;
  static std::string path = fifo;
  unsetenv("VIMEK_TEST_THROW");
  unsetenv("LD_PRELOAD");
  pthread_t thread;
  if (pthread_create(&thread, nullptr, WaitAndThrow, path.data()) == 0) pthread_detach(thread);
}

} // namespace
