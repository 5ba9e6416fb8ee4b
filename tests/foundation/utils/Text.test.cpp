/*
 * Checks the country lookup by language name, the snake-case conversion and the millisecond clock,
 * mostly through tables of input and expected output. The snake-case table is shared by two tests,
 * one under the default locale and one under a Turkish one, so both must give identical names. The
 * language source and the global locale are process-wide state, which is why the tests that change
 * them also put them back.
 */
#include "foundation/utils/Text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

#include "tests/support/ScopedLocale.h"

namespace {

using foundation::RegionHelper;
using foundation::StringExtension;

TEST(RegionHelperTest, CountryCodeFromLanguageName) {
  struct Case {
    const char* lang;
    const char* country;
  };
  // Letter case does not matter: "serbocroatian" and "SerboCroatian" both give "hr". A name with
  // no country of its own, be it "polish", "xyzzy" or empty text, falls back to "us".
  const Case cases[] = {
      {"english", "us"},           {"french", "fr"},    {"greek", "gr"},    {"hindi", "in"},   {"catalan", "es"},
      {"serbocroatian", "hr"},     {"hungarian", "us"}, {"polish", "us"},   {"latvian", "us"}, {"norwegian", "us"},
      {"chinesesimplified", "us"}, {"Unknown", "us"},   {"", "us"},         {"English", "us"}, {"ENGLISH", "us"},
      {"SerboCroatian", "hr"},     {"Turkish", "tr"},   {"Japanese", "jp"}, {"xyzzy", "us"},
  };
  for (const auto& c : cases) EXPECT_EQ(RegionHelper::GetCountryCodeByLang(c.lang), c.country) << c.lang;
}

TEST(RegionHelperTest, TablesHaveTheirFixedSizes) {
  EXPECT_EQ(RegionHelper::ListCountryCode().size(), 104u);
  EXPECT_EQ(RegionHelper::ListLang().size(), 182u);
  EXPECT_EQ(RegionHelper::ListLangCode().size(), 182u);
  EXPECT_EQ(RegionHelper::ListEUCountryCode().size(), 27u);
  EXPECT_EQ(RegionHelper::ListEEACountryCode().size(), 3u);
}

TEST(RegionHelperTest, DeviceLanguageFeedsTheLookupUnchanged) {
  struct Case {
    const char* language;
    const char* country;
  };
  for (const auto& c : {Case{"French", "fr"}, Case{"SerboCroatian", "hr"}, Case{"ChineseSimplified", "us"}}) {
    // The lambda refers to the loop variable, so it is valid for this pass alone and is replaced
    // in the next.
    RegionHelper::SetSystemLanguageSource([&] { return std::string(c.language); });
    EXPECT_EQ(RegionHelper::GetCountryCodeByDeviceLang(), c.country) << c.language;
  }
  // Drops the last lambda, whose reference has dangled since the loop ended.
  RegionHelper::SetSystemLanguageSource(nullptr);
}

// A capital gets an underscore in front unless it comes first, so "ABTest" becomes "a_b_test". An
// underscore already there is kept, hence the double one in "level__start".
const struct SnakeCase {
  const char* in;
  const char* out;
} kSnakeCases[] = {
    {"LevelStart", "level_start"},
    {"ABTest", "a_b_test"},
    {"Level2Start", "level2_start"},
    {"Level_Start", "level__start"},
    {"already_lower", "already_lower"},
    {"", ""},
    {"I", "i"},
    {"LevelId", "level_id"},
    {"levelIndex", "level_index"},
};

TEST(StringExtensionTest, SnakeCase) {
  for (const auto& c : kSnakeCases) EXPECT_EQ(StringExtension::ToSnakeCase(c.in), c.out) << c.in;
}

// A Turkish global locale maps 'I' to a dotless i under culture rules; names must not change with it.
TEST(StringExtensionTest, SnakeCaseIgnoresATurkishGlobalLocale) {
  testsupport::ScopedLocale turkish({"tr_TR.UTF-8", "tr_TR.utf8", "tr_TR"}, "tr_TR");
  if (!turkish.Active()) GTEST_SKIP() << "no Turkish locale could be set";
  // Without this check the test could pass under a locale that is Turkish in name but has ordinary
  // case rules.
  ASSERT_EQ(std::toupper(L'i', std::locale()), L'\u0130') << "the Turkish case rules are in force";
  for (const auto& c : kSnakeCases) EXPECT_EQ(StringExtension::ToSnakeCase(c.in), c.out) << c.in;
  EXPECT_EQ(RegionHelper::GetCountryCodeByLang("ITALIAN"), "it");
}

TEST(TimeUtilsTest, MillisecondsSinceTheEpochAreUtcAndNeverGoBack) {
  double first = foundation::TimeUtils::LocalMilliSeconds();
  double second = foundation::TimeUtils::LocalMilliSeconds();
  // Equality is allowed because both reads can fall within the same millisecond.
  EXPECT_GE(second, first);
  EXPECT_GT(first, 1.7e12);  // after late 2023
  const double expected = static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
  // The second of slack covers a slow run, yet a clock shifted by even a one-hour zone would be
  // off by 3,600,000.
  EXPECT_NEAR(foundation::TimeUtils::LocalMilliSeconds(), expected, 1000.0);
}

}  // namespace
