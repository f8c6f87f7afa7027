#include <gtest/gtest.h>

int Two() { return 2; }

// A helper the tests would start in a process of its own, as the build's
// support library holds them: disabled, it runs in no entry on purpose.
TEST(SupportHelper, DISABLED_Helps) { FAIL() << "the helper ran in an entry"; }
