/*
 * Checks that SIGTERM, SIGINT and SIGHUP each reach the registered callback later through the Qt
 * event loop, not inside the signal handler itself. Registering nullptr at the end removes the
 * callback.
 */
#include "platform/base/TerminationSignals.h"
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

TEST(TerminationSignalsTest, EachSignalReachesTheHandlerThroughTheEventLoop) {
  QList<int> calls;
  int current = 0;
  OnTerminationSignal([&] { calls << current; });
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    current = number;
    ASSERT_EQ(raise(number), 0);
    // Right after raise returns, the callback must not yet have recorded this signal.
    EXPECT_TRUE(calls.isEmpty() || calls.last() != number) << "handled inside the signal handler";
    // qWaitFor runs the event loop for up to 30 seconds until this signal is recorded.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !calls.isEmpty() && calls.last() == number; }, 30000)) << number;
  }
  EXPECT_EQ(calls, (QList<int>{SIGTERM, SIGINT, SIGHUP}));
  OnTerminationSignal(nullptr);
}

} // namespace
