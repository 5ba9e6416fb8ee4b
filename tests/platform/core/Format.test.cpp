/*
 * Pins Format and FormatValue to .NET's composite formatting through tables of expected text.
 * Valid formats cover integers, reals, custom patterns and alignment; malformed formats, missing
 * arguments and specifiers that do not suit the value must throw FormatException. Text is also
 * checked to pass through without being read as a format.
 */
#include "platform/core/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace platform {
namespace {

// Format runs while the table is being built, so the loop over it only compares strings.
struct FormatCase {
  std::string expected;
  std::string actual;
};

// Each row renders through the public entry point; the table lists .NET's output for the same call.
TEST(Format, RendersDotNetCompositeFormats) {
  // Some rows look odd but are intended. Hex of -1 follows the argument's width: 8 digits for int,
  // 2 for int8_t. Halves round away from zero, so 2.5 with F0 gives 3. The pattern 0.00 turns
  // 1.005 into 1.01 although the stored double is slightly smaller. -0.001 rounds to 0.00 and
  // loses its sign, and # prints nothing for zero, which leaves that row's trailing space.
  // Alignment pads but does not cut: ab stays whole in a width of 1.
  const FormatCase cases[] = {
      {"3 of 10", Format("{0} of {1}", 3, 10)},
      {"b a b", Format("{1} {0} {1}", "a", "b")},
      {"{0} 1 }", Format("{{0}} {0} }}", 1)},
      {"True False", Format("{0} {1}", true, false)},
      {"c text", Format("{0} {1}", 'c', std::string("text"))},
      // hexadecimal and decimal integers
      {"FF 0A ff", Format("{0:X2} {1:X2} {0:x}", 255, 10)},
      {"FFFFFFFF FF", Format("{0:X} {1:X}", -1, static_cast<std::int8_t>(-1))},
      {"05 -05 123", Format("{0:D2} {1:D2} {2:D}", 5, -5, 123)},
      {"-9223372036854775808", Format("{0:D}", std::numeric_limits<std::int64_t>::min())},
      // default real text: shortest round trip
      {"0.1 1 0.1 -0.5", Format("{0} {1} {2} {3}", 0.1, 1.0, 0.1f, -0.5)},
      {"0.3333333333333333 123456.789", Format("{0} {1}", 1.0 / 3.0, 123456.789)},
      {"1E+15 100000000000000 1.5E-05 0.0001", Format("{0} {1} {2} {3}", 1e15, 1e14, 1.5e-5, 0.0001)},
      {"16777216 1E+07 NaN -Infinity",
       Format("{0} {1} {2} {3}", 16777216.0f, 1e7f, std::numeric_limits<double>::quiet_NaN(),
              -std::numeric_limits<double>::infinity())},
      // fixed and grouped
      {"2.5 0.33 3 2.00", Format("{0:F1} {1:F2} {2:F0} {3:F2}", 2.45, 1.0 / 3.0, 2.5, 2)},
      {"1,234,567 1,235 1,234.50", Format("{0:N0} {1:N0} {1:N2}", 1234567, 1234.5)},
      {"50.00 % 25 %", Format("{0:P} {1:P0}", 0.5, 0.25)},
      {"1.23E+004 1.23E+04", Format("{0:E2} {0:G3}", 12345.678)},
      // custom patterns
      {"1.3 0.1 10.0 1.01", Format("{0:0.0} {1:0.0} {2:0.0} {3:0.00}", 1.25, 0.05, 9.96, 1.005)},
      {"3.14 2.00 -1.50 0.00", Format("{0:0.00} {1:0.00} {2:0.00} {3:0.00}", 3.14159, 2, -1.5, -0.001)},
      {"3.14 .5 5 ", Format("{0:#.##} {1:#.##} {2:#.##} {3:#}", 3.14159, 0.5, 5, 0)},
      {"1,234,567 1,000 1,234,567.89", Format("{0:#,##0} {1:#,0} {2:#,##0.00}", 1234567, 1000, 1234567.891)},
      {"07 -03.14 2 2.3", Format("{0:00} {1:00.00} {2:0.#} {3:0.#}", 7, -3.14159, 2.0, 2.25)},
      {"25% 5 pts (5) 5", Format("{0:0%} {1:0' pts'} {2:0;(0)} {3:0;(0)}", 0.25, 5, -5, 5)},
      {"12 345", Format("{0:0 000}", 12345)},
      // alignment
      {"[   42][42   ][ab]", Format("[{0,5}][{0,-5}][{1,1}]", 42, "ab")},
      {"[ 1.50]", Format("[{0,5:0.00}]", 1.5)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Format, MalformedFormatsAndBadIndicesThrow) {
  const char* bad[] = {"{1}", "{0", "{0:0.0", "}", "a } b", "{x}", "{}", "{-1}", "{0,}", "{0,x}", "{0:X{}"};
  // Each format gets one argument, so {1} fails on its index and the others on their syntax.
  for (const char* f : bad) EXPECT_THROW(Format(f, 1), FormatException) << f;
  EXPECT_THROW(Format("{0}"), FormatException);
  // X and D apply to integers only, and Q is not a known specifier.
  EXPECT_THROW(Format("{0:X2}", 1.5), FormatException);
  EXPECT_THROW(Format("{0:D}", 1.5), FormatException);
  EXPECT_THROW(Format("{0:Q}", 1), FormatException);
}

TEST(Format, ContentTextIsNeverAPrintfFormat) {
  // The inserted text is not scanned again, and percent signs have no meaning on either side.
  EXPECT_EQ(Format("%s %d %n {0}", "%s%s%s"), "%s %d %n %s%s%s");
  EXPECT_EQ(Format("no items"), "no items");
}

TEST(Format, SingleValuesFormatLikeToString) {
  EXPECT_EQ(FormatValue(0.5, "0.0"), "0.5");
  // 255 is FF in hex, padded with zeros to the 4 digits asked for.
  EXPECT_EQ(FormatValue(255, "X4"), "00FF");
  EXPECT_EQ(FormatValue(3.0f), "3");
  EXPECT_EQ(FormatValue("text", "0.00"), "text");  // a spec on text is ignored
}

}  // namespace
}  // namespace platform
