#include "core/ProgramThread.h"
#include <csignal>
#include <gtest/gtest.h>
#include <latch>
#include <pthread.h>
#include <stdexcept>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// What a program thread finds about itself while it runs.
struct TSeenOnThread {
  TThreadStack recorded, alternate;
  quintptr local = 0;
  bool alternateEnabled = false;
  quintptr alternateBase = 0;
  std::size_t stackSize = 0;
  char name[16] = {};
  bool program = false;
};

TSeenOnThread LookAround() {
  TSeenOnThread seen;
  int local = 0;
  seen.local = quintptr(&local);
  seen.recorded = CurrentThreadStack();
  seen.alternate = CurrentAlternateStack();
  stack_t stack = {};
  sigaltstack(nullptr, &stack);
  seen.alternateEnabled = !(stack.ss_flags & SS_DISABLE);
  seen.alternateBase = quintptr(stack.ss_sp);
  pthread_attr_t attributes;
  pthread_getattr_np(pthread_self(), &attributes);
  pthread_attr_getstacksize(&attributes, &seen.stackSize);
  pthread_attr_destroy(&attributes);
  pthread_getname_np(pthread_self(), seen.name, sizeof seen.name);
  seen.program = IsProgramThread();
  return seen;
}

// Each thread has its own alternate signal stack and its own recorded
// stack, deep enough for the engine, and is named.
TEST(ProgramThreadTest, EveryThreadHasItsOwnAlternateStackAndADeepStack) {
  std::vector<TSeenOnThread> seen(3);
  // All of them look while all of them run.
  std::latch together(std::ptrdiff_t(seen.size()));
  std::vector<TProgramThread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back("vimek-test", [&seen, &together, i] {
      seen[i] = LookAround();
      together.arrive_and_wait();
    });
  for (TProgramThread& thread : threads)
    thread.Join();
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const TSeenOnThread& s = seen[i];
    EXPECT_GE(s.stackSize, TProgramThread::kStackSize);
    EXPECT_GE(threads[i].StackSize(), TProgramThread::kStackSize);
    EXPECT_TRUE(s.local >= s.recorded.Low && s.local < s.recorded.High);
    EXPECT_GE(s.recorded.High - s.recorded.Low, TProgramThread::kStackSize);
    EXPECT_TRUE(s.alternateEnabled);
    EXPECT_EQ(s.alternateBase, s.alternate.Low);
    EXPECT_FALSE(s.alternate.IsEmpty());
    EXPECT_STREQ(s.name, "vimek-test");
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_NE(s.alternate.Low, seen[j].alternate.Low) << "threads " << i << " and " << j << " share one";
  }
}

// A thread a library starts from a program thread (as the database engine
// does during an attach) carries the program thread's name on, yet it is
// not the program's.
TEST(ProgramThreadTest, AThreadStartedFromAProgramThreadIsNotTheProgramsThoughItHasItsName) {
  TSeenOnThread own, started;
  TProgramThread thread("vimek-attach", [&] {
    own = LookAround();
    std::thread library([&] { started = LookAround(); });
    library.join();
  });
  thread.Join();
  EXPECT_TRUE(own.program);
  EXPECT_STREQ(started.name, "vimek-attach");
  EXPECT_FALSE(started.program);
  EXPECT_TRUE(started.recorded.IsEmpty());
}

// A thread the program did not start (here: this one, which never prepared
// itself) has nothing recorded; preparing it gives it its own.
TEST(ProgramThreadTest, OnlyAPreparedThreadHasItsStackRecorded) {
  TSeenOnThread before, after;
  std::thread plain([&] {
    before = LookAround();
    PrepareThreadForFaults();
    after = LookAround();
  });
  plain.join();
  EXPECT_TRUE(before.recorded.IsEmpty());
  EXPECT_TRUE(before.alternate.IsEmpty());
  EXPECT_TRUE(after.local >= after.recorded.Low && after.local < after.recorded.High);
  EXPECT_TRUE(after.alternateEnabled);
  EXPECT_EQ(after.alternateBase, after.alternate.Low);
}

// Recursion far past the system's usual 8 MiB thread stack, as the engine's
// compiler does for a statement of many terms.
// Counts the levels it went through.
__attribute__((noinline)) int Recurse(int depth) {
  volatile char frame[1024];
  frame[0] = 1;
  return depth == 0 ? frame[0] : Recurse(depth - 1) + frame[0];
}

TEST(ProgramThreadTest, AThreadRecursesPastTheUsualStack) {
  constexpr int kDepth = 32 * 1024; // over 32 MiB of frames
  int levels = 0;
  TProgramThread thread("vimek-test", [&levels] { levels = Recurse(kDepth); });
  thread.Join();
  EXPECT_EQ(levels, kDepth + 1);
}

// Pages of `stack` the system holds in memory.
std::size_t ResidentPages(const TThreadStack& stack) {
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  const quintptr low = (stack.Low + page - 1) & ~quintptr(page - 1);
  std::vector<unsigned char> resident((stack.High - low + page - 1) / page);
  if (mincore(reinterpret_cast<void*>(low), stack.High - low, resident.data()) != 0) return 0;
  std::size_t count = 0;
  for (const unsigned char pageState : resident)
    count += pageState & 1;
  return count;
}

// A thread kept for more work gives back the stack its deepest work took:
// its own frames stay, and it goes as deep again.
TEST(ProgramThreadTest, AKeptThreadGivesBackTheStackItsDeepWorkTook) {
  constexpr int kDepth = 32 * 1024; // over 32 MiB of frames
  std::size_t before = 0, deep = 0, released = 0;
  int levels = 0;
  TProgramThread thread("vimek-test", [&] {
    const int kept = 7;
    const TThreadStack stack = CurrentThreadStack();
    before = ResidentPages(stack);
    levels = Recurse(kDepth);
    deep = ResidentPages(stack);
    ReleaseUnusedStack();
    released = ResidentPages(stack);
    levels += Recurse(kDepth) + kept;
  });
  thread.Join();
  EXPECT_GT(deep, before + 4096); // 16 MiB more at the least
  EXPECT_LT(released, before + 128);
  EXPECT_EQ(levels, 2 * (kDepth + 1) + 7);
}

// What the work lets out is raised by Join, once.
TEST(ProgramThreadTest, JoinRaisesWhatTheWorkLetOut) {
  TProgramThread thread("vimek-test", [] { throw std::runtime_error("z vlákna"); });
  try {
    thread.Join();
    ADD_FAILURE() << "Join raised nothing";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "z vlákna");
  }
  EXPECT_FALSE(thread.Joinable());
  EXPECT_NO_THROW(thread.Join());
}

} // namespace
