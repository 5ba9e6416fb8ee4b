/*
 * Checks the compile definition, linked library, environment variable and working directory a
 * fixture test gets.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int FixtureValue();

namespace {
int Local() { return 1; }
}  // namespace

TEST(AlphaOne, SeesItsDefinitionAndTheTestEnvironment) {
  EXPECT_STREQ(FIXTURE_WHERE, "one");
  // 1 from Local plus 42 from FixtureValue.
  EXPECT_EQ(Local() + FixtureValue(), 43);
  ASSERT_NE(std::getenv("TINTORA_ASSETS"), nullptr);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::current_path() / "cmake" / "Helpers.cmake"));
}
