#pragma once
#include <chrono>
#include <time.h>

// The processor time the calling thread has used: what a call costs in
// work, which other processes on a loaded machine do not stretch as they
// stretch its wall time. A test that a call does not loop over a billion
// items bounds this, not the time on the clock.
inline std::chrono::milliseconds ThreadCpuTime() {
  timespec used{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(used.tv_sec) +
                                                               std::chrono::nanoseconds(used.tv_nsec));
}
