/*
 * Checks that Two, declared here and defined elsewhere, equals 1 + 1.
 */
#include <gtest/gtest.h>

int Two();

TEST(Probe, AddsUp) { EXPECT_EQ(1 + 1, Two()); }
