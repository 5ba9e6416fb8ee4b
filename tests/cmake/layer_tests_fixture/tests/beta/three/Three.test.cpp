/*
 * Checks from the beta directory that FixtureValue links and returns 42.
 */
#include <gtest/gtest.h>

int FixtureValue();

TEST(BetaThree, RunsInItsOwnLayer) { EXPECT_EQ(FixtureValue(), 42); }
