/*
 * Pins the command line's contract: ParseOptions turns an argument list into one result, which
 * holds the options and an error text, and ok() must be asserted before the options mean anything.
 * The same result shows defaults, values that one option implies for another, and refusals. Help
 * and the finished-level line are compared as text, so a change of wording there fails here too.
 */
#include "app/main/AppOptions.h"

#include <gtest/gtest.h>

#include "app/main/GameRunner.h"

namespace app {
namespace {

TEST(AppOptionsTest, EveryOptionIsReadInBothForms) {
  auto p = ParseOptions({"--headless", "--auto", "--levels", "3", "--seed=42", "--screenshot", "shots",
                         "--size=720x1280", "--profile", "/tmp/p", "--reset-profile", "--ads", "fill=0.8,latency=0.5",
                         "--deeplink=tintora://level/4"});
  ASSERT_TRUE(p.ok()) << p.error;
  const auto& o = p.options;
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.autoPlay);
  EXPECT_EQ(o.levels, 3);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.screenshotDir, std::filesystem::path("shots"));
  EXPECT_EQ(o.width, 720);
  EXPECT_EQ(o.height, 1280);
  EXPECT_EQ(o.profile, std::filesystem::path("/tmp/p"));
  EXPECT_TRUE(o.resetProfile);
  // Both ad settings are dereferenced, so they must have been set by the `--ads` list. One
  // comma-separated value fills the two of them: fill is compared as a double, latency as a float.
  EXPECT_DOUBLE_EQ(*o.ads.fill, 0.8);
  EXPECT_FLOAT_EQ(*o.ads.latency, 0.5f);
  EXPECT_EQ(o.deeplink, "tintora://level/4");
  EXPECT_FALSE(o.help);
}

TEST(AppOptionsTest, DefaultsAreAWindowOfTheDesignSizeThatRunsUntilQuit) {
  auto p = ParseOptions({});
  ASSERT_TRUE(p.ok());
  EXPECT_FALSE(p.options.headless);
  // `--levels 0` is refused as input, so a 0 here can only mean that no count was given.
  EXPECT_EQ(p.options.levels, 0);
  EXPECT_EQ(p.options.width, 540);
  EXPECT_EQ(p.options.height, 960);
  EXPECT_FALSE(p.options.profile);
  EXPECT_TRUE(ParseOptions({"-h"}).options.help);
}

// Each case expects a fragment of the message, not all of it. Several inputs look valid at first:
// `10x10` is well formed but still refused as a size, and `fill=0.5,fill=0.6` fails on the
// repeated key though both numbers are in range. `nan` needs its own case because it compares
// false with both bounds.
TEST(AppOptionsTest, BadLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--levels"}, "--levels needs a value"},
      {{"--levels", "0"}, "--levels needs a count"},
      {{"--levels", "3x"}, "--levels needs a count"},
      {{"--seed", "-1"}, "--seed needs"},
      {{"--size", "540"}, "--size needs WxH"},
      {{"--size", "10x10"}, "--size needs WxH"},
      {{"--size", "540x960x3"}, "--size needs WxH"},
      {{"--ads", "fill=1.5"}, "fill must be"},
      {{"--ads", "fill=0.5,fill=0.6"}, "fill must be"},
      {{"--ads", "latency=-1"}, "latency must be"},
      {{"--ads", "color=red"}, "unknown key 'color'"},
      {{"--ads", "fill"}, "is not key=value"},
      {{"--ads", "fill=nan"}, "fill must be"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--deeplink", "level4"}, "--deeplink needs a URL"},
      {{"--profile="}, "--profile needs a folder"},
  };
  for (const auto& c : cases) {
    auto p = ParseOptions(c.args);
    EXPECT_FALSE(p.ok()) << c.args[0];
    EXPECT_NE(p.error.find(c.says), std::string::npos) << p.error;
  }
}

// The tour only fills gaps: without a count it gives 3 levels, while an explicit `--levels 2`
// stays 2. The implication runs one way, so `--auto` alone leaves the tour off.
TEST(AppOptionsTest, TheTourBringsThePlayerAndThreeLevelsUnlessToldOtherwise) {
  auto bare = ParseOptions({"--headless", "--tour"});
  ASSERT_TRUE(bare.ok()) << bare.error;
  EXPECT_TRUE(bare.options.autoPlay);
  EXPECT_EQ(bare.options.levels, 3);
  auto two = ParseOptions({"--headless", "--tour", "--levels", "2"});
  ASSERT_TRUE(two.ok()) << two.error;
  EXPECT_EQ(two.options.levels, 2);
  EXPECT_FALSE(ParseOptions({"--auto"}).options.tour);
}

TEST(AppOptionsTest, HelpListsEveryOption) {
  std::string help = HelpText("tintora");
  // This list is kept by hand; an option added to the parser is checked for help text only once it
  // is named here.
  for (const char* option : {"--headless", "--auto", "--levels", "--tour", "--seed", "--screenshot", "--size",
                             "--profile", "--reset-profile", "--ads", "--deeplink", "--help"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(AppOptionsTest, ALevelLineReadsAsThePlayerSeesIt) {
  EXPECT_EQ(FormatLevelLine({3, 41.24, 340, "Soft"}), "level 3 complete in 41.2 s of game time, coins 340, brush Soft");
  // 9.96 rounds up to 10.0 at one decimal, and an empty brush name prints as None.
  EXPECT_EQ(FormatLevelLine({1, 9.96, 0, ""}), "level 1 complete in 10.0 s of game time, coins 0, brush None");
}

}  // namespace
}  // namespace app
