#include <gtest/gtest.h>

// A test written in a new subfolder: it fails wherever it runs.
TEST(Planted, Fails) { FAIL() << "the planted test ran"; }
