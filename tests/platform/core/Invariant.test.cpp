/*
 * Checks number parsing, number printing and case mapping that must not depend on the machine's
 * locale. Tables fix what the parsers accept and how values are printed, and a round trip ties the
 * two together. The last test repeats a selection under a locale with a decimal comma, where code
 * built on the C library's formatting would give different text.
 */
#include "platform/core/Invariant.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <locale>
#include <optional>
#include <string>

#include "platform/core/Format.h"
#include "tests/support/ScopedLocale.h"

// glibc keeps the LOCPATH search list it parses in setlocale for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace platform {
namespace {

// An empty expected value means that the text must be refused.
struct IntCase {
  const char* text;
  std::optional<int> expected;
};

TEST(Invariant, ParsesIntegersStrictly) {
  // Blanks around the number are accepted, but not between sign and digits. The two limits of int
  // parse, and the values one beyond them are refused rather than wrapped.
  const IntCase cases[] = {
      {"42", 42},
      {" 42 ", 42},
      {"+7", 7},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int>::min()},
      {"2147483648", {}},
      {"-2147483649", {}},
      {"", {}},
      {" ", {}},
      {"12a", {}},
      {"1.0", {}},
      {"+-1", {}},
      {"- 1", {}},
      {"0x10", {}},
      {"1,000", {}},
  };
  for (const auto& c : cases) {
    // No row expects -99, so a parser that reports success without writing the result is caught.
    int v = -99;
    bool ok = TryParseInt(c.text, v);
    EXPECT_EQ(ok, c.expected.has_value()) << '"' << c.text << '"';
    // Both conditions are needed: after a wrong success there is no expected value to dereference,
    // and the check above has already reported it.
    if (ok && c.expected) {
      EXPECT_EQ(v, *c.expected) << c.text;
    }
  }
  std::int64_t big = 0;
  EXPECT_TRUE(TryParseLong("-9223372036854775808", big));
  EXPECT_EQ(big, std::numeric_limits<std::int64_t>::min());
  EXPECT_FALSE(TryParseLong("9223372036854775808", big));
  // The Parse functions report bad text by throwing, where the TryParse ones return false.
  EXPECT_THROW(ParseInt("seven"), std::invalid_argument);
}

struct RealCase {
  const char* text;
  std::optional<double> expected;
};

TEST(Invariant, ParsesRealsStrictly) {
  const double inf = std::numeric_limits<double>::infinity();
  // Range and syntax are treated differently: 1e400 overflows to infinity and 1e-400 underflows to
  // 0, and both count as parsed. The forms inf and 0x10, which strtod would take, are refused.
  const RealCase cases[] = {
      {"1.5", 1.5},     {" -2.25 ", -2.25}, {"+3", 3},         {"1e3", 1000},       {"2.5E-1", 0.25},
      {".5", 0.5},      {"5.", 5},          {"Infinity", inf}, {"-infinity", -inf}, {"1e400", inf},
      {"-1e400", -inf}, {"1e-400", 0},      {"1,5", {}},       {"1.5.2", {}},       {"", {}},
      {"abc", {}},      {"inf", {}},        {"0x10", {}},      {"1e", {}},          {".", {}},
      {"1.5f", {}},     {"--1", {}},
  };
  for (const auto& c : cases) {
    double v = -99;
    bool ok = TryParseDouble(c.text, v);
    EXPECT_EQ(ok, c.expected.has_value()) << '"' << c.text << '"';
    if (ok && c.expected) {
      EXPECT_EQ(v, *c.expected) << c.text;
    }
  }
  double nan = 0;
  // NaN differs from itself, so it cannot be a row in a table compared with EXPECT_EQ.
  EXPECT_TRUE(TryParseDouble("NaN", nan));
  EXPECT_TRUE(std::isnan(nan));
  float f = 0;
  EXPECT_TRUE(TryParseFloat("0.1", f));
  EXPECT_EQ(f, 0.1f);
  // 3.5e39 fits a double but exceeds the float maximum of about 3.4e38, so it becomes infinity and
  // still counts as parsed.
  EXPECT_TRUE(TryParseFloat("3.5e39", f));
  EXPECT_TRUE(std::isinf(f));
  EXPECT_THROW(ParseDouble("1,5"), std::invalid_argument);
}

TEST(Invariant, PrintsNumbersTheDotNetWay) {
  // Prints the shortest digits that identify the value in its own type, so 0.1f is 0.1 and not its
  // longer double expansion. Scientific form starts at 1e15 for double and 1e7 for float, and
  // below 0.0001 for small values.
  const std::pair<std::string, std::string> cases[] = {
      {ToString(0.1), "0.1"},
      {ToString(1.0), "1"},
      {ToString(-0.0), "-0"},
      {ToString(0.1f), "0.1"},
      {ToString(1.0f / 3.0f), "0.33333334"},
      {ToString(100.0), "100"},
      {ToString(1e14), "100000000000000"},
      {ToString(1e15), "1E+15"},
      {ToString(1.2345e-7), "1.2345E-07"},
      {ToString(0.0001), "0.0001"},
      {ToString(0.00001), "1E-05"},
      {ToString(1e7f), "1E+07"},
      {ToString(1234567.0f), "1234567"},
      {ToString(std::numeric_limits<double>::infinity()), "Infinity"},
      {ToString(-42), "-42"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
  // Every printed double reads back to itself.
  for (double d : {0.1, 1.0 / 3.0, 2.718281828459045, 1e-300, 123456789.123, -5e22}) {
    double back = 0;
    ASSERT_TRUE(TryParseDouble(ToString(d), back));
    // Exact equality is intended: the printed text must lead back to the very same double.
    EXPECT_EQ(back, d);
  }
}

TEST(Invariant, CaseMappingIsAsciiOnly) {
  EXPECT_EQ(ToLower("LevelId"), "levelid");
  // Under Turkish rules a small i would become a dotted capital, so this word shows that the
  // language is ignored.
  EXPECT_EQ(ToUpper("istanbul"), "ISTANBUL");
  EXPECT_EQ(ToLower("\xC3\x84Z"), "\xC3\x84z");  // "ÄZ": the UTF-8 bytes stay as they are
  EXPECT_TRUE(EqualsIgnoreCase("Title", "tITLE"));
  EXPECT_FALSE(EqualsIgnoreCase("Title", "Titles"));
}

TEST(Invariant, IgnoresTheGlobalLocale) {
  // Tries several locale names because installed sets differ between machines; with none available
  // the test is skipped.
  testsupport::ScopedLocale locale({"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}, "de_DE");
  if (!locale.Active()) GTEST_SKIP() << "no locale with a decimal comma is available";
  // The locale really is active: the C library now writes a comma.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", 1.5);
  ASSERT_STREQ(buf, "1,5");

  double d = 0;
  EXPECT_TRUE(TryParseDouble("1.5", d));
  EXPECT_EQ(d, 1.5);
  // The comma must be refused even while the active locale uses it as its decimal sign.
  EXPECT_FALSE(TryParseDouble("1,5", d));
  float f = 0;
  EXPECT_TRUE(TryParseFloat("-2.75e1", f));
  EXPECT_EQ(f, -27.5f);
  EXPECT_EQ(ToString(1.5), "1.5");
  EXPECT_EQ(ToString(0.25f), "0.25");
  // The N1 part matters most: German text would swap both separators and give 1.234,5 instead of
  // 1,234.5.
  EXPECT_EQ(Format("{0:0.00} {1:N1} {2} {3:E1}", 1.5, 1234.5, 0.1, 1500.0), "1.50 1,234.5 0.1 1.5E+003");
  EXPECT_EQ(ToLower("LEVELID"), "levelid");
}

}  // namespace
}  // namespace platform
