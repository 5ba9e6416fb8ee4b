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
