/*
 * Checks the UTF-8 helpers in two ways. A parameterised table compares FindInvalidUtf8 with an
 * expected offset and IsValidUtf8 with the absence of one, while separate tests cover the text of
 * the description and the replacement of bad bytes by U+FFFD.
 */
#include "platform/core/Utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace platform {
namespace {

struct Utf8Case {
  const char* name;
  // Held as std::string so that a case can contain a NUL byte; that case passes its length, 3,
  // explicitly.
  std::string text;
  // Byte offset of the first bad sequence, or nullopt for well-formed text. For a cut sequence it
  // is the offset of the lead byte: "ab" followed by E2 82 gives 2, not the end of the text.
  std::optional<std::size_t> firstBad;
};

class Utf8Check : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Check, FindsTheFirstByteThatIsNotWellFormed) {
  const Utf8Case& c = GetParam();
  EXPECT_EQ(FindInvalidUtf8(c.text), c.firstBad);
  EXPECT_EQ(IsValidUtf8(c.text), !c.firstBad.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Check,
    ::testing::Values(Utf8Case{"Empty", "", std::nullopt}, Utf8Case{"Ascii", "Brush 1, \"red\"", std::nullopt},
                      Utf8Case{"TwoThreeFourBytes", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xA8", std::nullopt},
                      Utf8Case{"LargestCodePoint", "\xF4\x8F\xBF\xBF", std::nullopt},
                      Utf8Case{"Latin1Byte", "caf\xE9!", 3}, Utf8Case{"StrayContinuation", "a\x80", 1},
                      Utf8Case{"OverlongTwoBytes", "\xC0\xAF", 0}, Utf8Case{"OverlongThreeBytes", "x\xE0\x80\xAF", 1},
                      Utf8Case{"OverlongFourBytes", "\xF0\x80\x80\xAF", 0}, Utf8Case{"Surrogate", "ok\xED\xA0\x80", 2},
                      Utf8Case{"AboveLargestCodePoint", "\xF4\x90\x80\x80", 0},
                      Utf8Case{"LeadF5", "\xF5\x80\x80\x80", 0}, Utf8Case{"CutAtTheEnd", "ab\xE2\x82", 2},
                      Utf8Case{"CutByAscii", "\xE2\x82z", 0},
                      Utf8Case{"NulIsWellFormed", std::string("a\0b", 3), std::nullopt}),
    [](const ::testing::TestParamInfo<Utf8Case>& testInfo) { return std::string(testInfo.param.name); });

TEST(Utf8Check, DescriptionNamesTheByteAndItsOffset) {
  EXPECT_EQ(DescribeInvalidUtf8("caf\xE9"), "byte 0xE9 at offset 3");
  EXPECT_EQ(DescribeInvalidUtf8("caf\xC3\xA9"), "");
}

TEST(Utf8Check, ReplacingKeepsWellFormedTextAndMarksEachBadByte) {
  EXPECT_EQ(ReplaceInvalidUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
  // The literal is split because the hex escape would otherwise take the following b as another
  // digit.
  EXPECT_EQ(ReplaceInvalidUtf8("a\xE9"
                               "b\xFF\xFE"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_TRUE(IsValidUtf8(ReplaceInvalidUtf8("\xE2\x82")));
}

}  // namespace
}  // namespace platform
