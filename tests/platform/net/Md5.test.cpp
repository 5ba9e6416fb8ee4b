/*
 * Checks the MD5 helpers for text and files, and the comparison of hex digests. Known digests pin
 * down the text function, which then serves as the reference for the file function.
 */
#include "platform/net/Md5.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/net/TestZip.h"

namespace platform {
namespace {

TEST(Md5, MatchesTheReferenceDigests) {
  struct Case {
    std::string text;
    const char* hex;
  };
  const Case cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
      {std::string("a\0b", 3), "70350F6027BCE3713F6B76473084309B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Md5Hex(c.text), c.hex) << c.text;
  }
  EXPECT_EQ(Md5Hex("abc", HexCase::Lower), "9098b617171e5464c43a69093fed6963");
}

TEST(Md5, FileDigestEqualsDigestOfItsBytesAcrossChunks) {
  const auto path = std::filesystem::temp_directory_path() / "tintora-md5-test.bin";
  std::string bytes;
  // The 200000 bytes do not repeat in step with powers of two, so a chunk read twice or skipped
  // would change the digest.
  for (int i = 0; i < 200'000; ++i) bytes.push_back(static_cast<char>(i * 31 % 251));
  testing_net::WriteFileBytes(path, bytes);
  EXPECT_EQ(Md5FileHex(path), Md5Hex(bytes));
  std::filesystem::remove(path);
  EXPECT_EQ(Md5FileHex(path), std::nullopt) << "a missing file has no digest";
  EXPECT_EQ(Md5FileHex(std::filesystem::temp_directory_path()), std::nullopt) << "a folder has no digest";
}

TEST(Md5, EqualIgnoresLetterCaseOnly) {
  EXPECT_TRUE(Md5Equal("900150983CD24FB0D6963F7D28E17F72", "9098b617171e5464c43a69093fed6963"));
  EXPECT_FALSE(Md5Equal("900150983CD24FB0D6963F7D28E17F72", "909A3ED58D18259457CFC1C430BC66DD"));
  EXPECT_FALSE(Md5Equal("", "")) << "an empty digest never matches";
  // A matching prefix is not enough; the lengths must agree.
  EXPECT_FALSE(Md5Equal("ABC", "ABCD"));
}

}  // namespace
}  // namespace platform
