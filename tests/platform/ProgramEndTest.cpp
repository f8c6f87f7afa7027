#include "platform/base/ProgramEnd.h"
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// What the routines below did, in the death test's own process.
int settledCalls = 0;

bool Settled() {
  ++settledCalls;
  return true;
}

bool StillWaiting() {
  std::fputs("still waiting\n", stderr);
  return false;
}

bool SaysItRan() {
  std::fputs("ran after the waiting one\n", stderr);
  return true;
}

// Each case runs in a process of its own (the program's end is once per
// process, and the tests of this executable register routines of their own).
class ProgramEndTest : public testing::Test {
protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// With nothing left, the end returns the program's exit code for main() to
// return, once every routine has run; a routine registered twice runs once.
TEST_F(ProgramEndTest, WithNothingLeftItReturnsTheExitCodeForMain) {
  EXPECT_EXIT(
      {
        const int nothingRegistered = EndProgram(5);
        MayWaitAtProgramEnd(Settled);
        MayWaitAtProgramEnd(Settled);
        const int settled = EndProgram(7);
        std::exit(nothingRegistered == 5 && settled == 7 && settledCalls == 1 ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

// Work left waiting ends the process with the program's exit code, and every
// routine runs first, those registered after the one left too.
TEST_F(ProgramEndTest, WorkLeftEndsTheProcessWithTheExitCodeAfterEveryRoutine) {
  EXPECT_EXIT(
      {
        MayWaitAtProgramEnd(StillWaiting);
        MayWaitAtProgramEnd(SaysItRan);
        EndProgram(7);
        std::exit(0);
      },
      testing::ExitedWithCode(7), "still waiting\nran after the waiting one");
}

} // namespace
