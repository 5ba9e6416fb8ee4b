/*
 * Checks that a file-local function gives this file's own 2.
 */
#include <gtest/gtest.h>

namespace {
int Local() { return 2; }
}  // namespace

TEST(AlphaTwo, KeepsItsOwnLocal) { EXPECT_EQ(Local(), 2); }
