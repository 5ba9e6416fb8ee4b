/*
 * Checks that FixtureValue, defined in another file, links and returns 42.
 */
#include <gtest/gtest.h>

int FixtureValue();

TEST(AlphaTwo, LinksTheLibrary) { EXPECT_EQ(FixtureValue(), 42); }
