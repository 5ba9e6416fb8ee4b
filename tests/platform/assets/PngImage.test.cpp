#include "platform/assets/PngImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/assets/AssetPaths.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PngImage, RoundTripKeepsPixelsAndTheBottomRowFirstOrder) {
  Texture2D src(3, 2);
  // Bottom row red, top row blue, one odd pixel to catch a mirrored x.
  for (int x = 0; x < 3; ++x) {
    src.SetPixel(x, 0, {255, 0, 0, 255});
    src.SetPixel(x, 1, {0, 0, 255, 128});
  }
  src.SetPixel(2, 1, {0, 255, 0, 255});
  auto file = fs::temp_directory_path() / ("tintora_png_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(SavePngFile(src, file));

  // The file itself is top row first: its first pixel is the top-left one (blue).
  auto bytes = ReadAll(file);
  auto tex = DecodePng(bytes);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 3);
  EXPECT_EQ(tex->height(), 2);
  EXPECT_EQ(tex->GetPixel(0, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(tex->GetPixel(0, 1), (Color32{0, 0, 255, 128}));
  EXPECT_EQ(tex->GetPixel(2, 1), (Color32{0, 255, 0, 255}));
  fs::remove(file);
}

TEST(PngImage, ShippedFallbackIsAFourByFourChecker) {
  auto tex = LoadPngFile(AssetsRoot() / "Common" / "None_Texture.png");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 4);
  // The file's first row is the top one and starts magenta; the bottom-left pixel is black.
  EXPECT_EQ(tex->GetPixel(0, 3), (Color32{255, 0, 255, 255}));
  EXPECT_EQ(tex->GetPixel(0, 0), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(tex->GetPixel(1, 0), (Color32{255, 0, 255, 255}));
}

TEST(PngImage, BrokenInputGivesNullAndAReason) {
  auto good = ReadAll(AssetsRoot() / "Common" / "None_Texture.png");
  std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<std::uint8_t> notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  // A header claiming 100000 x 1 pixels.
  std::vector<std::uint8_t> huge = good;
  huge[16] = 0;
  huge[17] = 1;
  huge[18] = 0x86;
  huge[19] = 0xA0;
  for (const auto* input : {&truncated, &notPng, &huge}) {
    std::string error;
    EXPECT_EQ(DecodePng(*input, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  EXPECT_EQ(LoadPngFile("/nonexistent/file.png", &error), nullptr);
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

/// A PNG signature and an IHDR chunk (8-bit RGBA) claiming `width` x `height`, then a tiny IDAT and IEND.
std::vector<std::uint8_t> LyingHeader(std::uint32_t width, std::uint32_t height) {
  auto crc = [](const std::uint8_t* data, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
      c ^= data[i];
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto be32 = [&out](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  auto chunk = [&](const char* type, std::vector<std::uint8_t> body) {
    be32(static_cast<std::uint32_t>(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    be32(crc(out.data() + start, out.size() - start));
  };
  std::vector<std::uint8_t> ihdr;
  for (std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(static_cast<std::uint8_t>(v >> shift));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  chunk("IHDR", ihdr);
  chunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  chunk("IEND", {});
  return out;
}

TEST(PngImage, HeadersClaimingMoreThanTheBudgetOrTheFileAreRefusedBeforeAllocating) {
  const struct {
    std::uint32_t width, height;
    const char* reason;
  } cases[] = {{16384, 16384, "over the budget"}, {8192, 4096, "cannot be held in"}, {3000, 3000, "cannot be held in"}};
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> file = LyingHeader(c.width, c.height);
    std::string error;
    EXPECT_EQ(DecodePng(file, &error), nullptr) << c.width << "x" << c.height;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // A small honest header still gets to the pixel data (which is broken here).
  std::string error;
  EXPECT_EQ(DecodePng(LyingHeader(4, 4), &error), nullptr);
  EXPECT_NE(error.find("corrupt PNG"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
