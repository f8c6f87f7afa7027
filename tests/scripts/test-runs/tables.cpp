// The tests of a program whose long tables run in entries of their own, as
// the export tests' stick tables do (CMakeLists.txt). With TEST_RUNS_PLANTED,
// each test the check must name as running in no entry or in two ends in
// "// found".
#include <gtest/gtest.h>

TEST(Plain, One) {}
TEST(Plain, Two) {}
TEST(Plain, Three) {}
TEST(Plain, Four) {}

class Rows : public testing::TestWithParam<int> {};
TEST_P(Rows, Row) {}
INSTANTIATE_TEST_SUITE_P(Some, Rows, testing::Values(1, 2, 3));

TEST(Tables, TheKillTableOnExt4) {}
TEST(Tables, TheKillTableOnFat) {}
TEST(Tables, TheKillTableOnExfat) {}

// A helper the program's own tests start, which no entry runs.
TEST(Tables, DISABLED_Helper) {}

#ifdef TEST_RUNS_PLANTED
// Added as the file adds its tables, but no entry of its own was added for
// it (one runs it again).
TEST(Tables, TheKillTableOnNtfs) {} // found
// In a shard and in an entry of its own.
TEST(Plain, Twice) {} // found
// Two of its three shares have an entry.
TEST(Tables, TheKillTableOnXfs) {} // found
// Its first share in two entries.
TEST(Tables, TheKillTableOnBtrfs) {} // found
#endif
