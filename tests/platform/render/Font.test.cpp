#include "platform/render/Font.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/assets/AssetPaths.h"
#include "platform/core/Console.h"
#include "tests/support/EngineFixture.h"

namespace platform::render {
namespace {

std::string FontFile() { return (AssetsRoot() / "Fonts" / "DejaVuSans.ttf").string(); }

/// The coverage of a quad's atlas rectangle.
std::vector<std::uint8_t> Coverage(const Font& font, const GlyphQuad& q) {
  const Texture2D& atlas = *font.atlas();
  const auto w = static_cast<float>(atlas.width()), h = static_cast<float>(atlas.height());
  const int x0 = static_cast<int>(std::lround(q.uv.x * w)), y0 = static_cast<int>(std::lround(q.uv.y * h));
  const int x1 = static_cast<int>(std::lround(q.uv.xMax() * w)), y1 = static_cast<int>(std::lround(q.uv.yMax() * h));
  std::vector<std::uint8_t> out;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) out.push_back(atlas.GetPixel(x, y).a);
  return out;
}

using Place = std::tuple<float, float, float, float>;
Place PlaceOf(const GlyphQuad& q) { return {q.position.x, q.position.y, q.position.width, q.position.height}; }

class FontAtlasTest : public ::testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    std::string error;
    // A small atlas (three pages of 128 x 64) fills within a few sizes; the reference never evicts.
    small = Font::Load(FontFile(), &error, {128, 64, 3});
    reference = Font::Load(FontFile(), &error, {2048, 2048, 1});
    ASSERT_TRUE(small && reference) << error;
  }
  /// Lays out the texts in one frame of each font and checks every quad of the small font shows the same
  /// coverage as the reference's quad at the same place. Returns how many quads the small font drew.
  std::size_t FrameMatches(const std::vector<std::pair<std::string, float>>& texts) {
    small->BeginFrame();
    reference->BeginFrame();
    std::vector<GlyphQuad> got, want;
    for (const auto& [text, size] : texts) {
      small->Layout({text, size, 400, 200, 0, 1, true}, got);
      reference->Layout({text, size, 400, 200, 0, 1, true}, want);
    }
    std::map<Place, std::vector<std::uint8_t>> expected;
    for (const auto& q : want) expected[PlaceOf(q)] = Coverage(*reference, q);
    for (const auto& q : got) {
      auto it = expected.find(PlaceOf(q));
      EXPECT_TRUE(it != expected.end()) << "a quad at a place the text has no glyph";
      if (it != expected.end()) {
        EXPECT_EQ(Coverage(*small, q), it->second) << "a wrong glyph in the atlas";
      }
    }
    return got.size();
  }
  std::unique_ptr<Font> small, reference;
};

TEST_F(FontAtlasTest, ManySizesOverALongRunEvictPagesAndNeverShowAWrongGlyph) {
  const int width = 128, height = 192;
  for (int frame = 0; frame < 60; ++frame) {
    const float size = 10.f + static_cast<float>((frame * 7) % 23);
    const std::string text = "Level " + std::to_string(frame * 37) + " of Gallery";
    // Each frame's own glyphs fit; together the sizes need many times the atlas.
    FrameMatches({{text, size}, {"Colour 3", size + 2}});
    ASSERT_TRUE(small->atlas());
    ASSERT_EQ(small->atlas()->width(), width);
    ASSERT_EQ(small->atlas()->height(), height) << "the atlas stays at its size";
  }
  EXPECT_GT(small->evictions(), 3);
  EXPECT_EQ(reference->evictions(), 0);
  // A glyph laid out again after its page went is drawn right (the check above), from a fresh rasterisation.
  EXPECT_GT(FrameMatches({{"Level 0 of Gallery", 10}}), 10u);
}

TEST_F(FontAtlasTest, AFrameNeedingMoreThanTheAtlasLeavesTheRestUndrawnAndLogsOnce) {
  ConsoleCapture log;
  std::string all;
  for (char c = '!'; c <= '~'; ++c) all += c;
  // At 30 px the printable ASCII set needs about twice this atlas: some glyphs are left out, none wrong.
  const std::size_t drawn = FrameMatches({{all, 30}});
  std::vector<GlyphQuad> ref;
  reference->Layout({all, 30, 400, 200, 0, 1, true}, ref);
  EXPECT_GT(drawn, 10u);
  EXPECT_LT(drawn, ref.size());
  (void)FrameMatches({{all, 30}});
  EXPECT_EQ(log.Texts(ConsoleLevel::Error).size(), 1u);
  // The next frames with less text draw everything again.
  EXPECT_EQ(FrameMatches({{"abc", 30}}), 3u);
}

TEST_F(FontAtlasTest, MeasuringRasterisesNothingAndTheCacheStaysBounded) {
  for (int i = 0; i < 400; ++i) (void)small->Measure("Size " + std::to_string(i), 8.f + static_cast<float>(i), 0);
  EXPECT_FALSE(small->atlas()) << "measuring needs advances only";
  // 24000 different glyph and size pairs: the entries without an atlas place are dropped past a limit.
  for (int i = 0; i < 24000; ++i)
    (void)small->Measure(std::string(1, static_cast<char>(33 + (i / 400) % 90)), 8.f + static_cast<float>(i % 400), 0);
  EXPECT_LE(small->cachedGlyphs(), 16384u);
}

TEST(FontRasterSize, DrawnSizeInWholePixelsThenInSmallSteps) {
  struct Case {
    int layout;
    float drawn;
    int want;
  } cases[] = {
      {36, 36.f, 36},     // 1:1
      {36, 36.3f, 36},    // a hair off 1:1 keeps the layout's bitmaps
      {45, 45.f, 45},     // 1:1 above 32 is not stepped either
      {40, 20.f, 20},     // a half-scale canvas
      {40, 13.4f, 13},    // whole pixels below 64
      {48, 0.2f, 1},      // nearly gone
      {100, 97.f, 96},    // steps of 3 px at about 100
      {100, 150.f, 152},  // and of 4 px at about 150
      {100, 400.f, 160},  // a glyph must fit a page
      {300, 600.f, 300},  // unless the layout size is already larger
  };
  for (const auto& c : cases)
    EXPECT_EQ(Font::RasterSize(c.layout, c.drawn), c.want) << c.layout << " drawn at " << c.drawn;
  // Bitmaps meet pixels where the drawn size is whole; between whole sizes they are scaled a little.
  EXPECT_FLOAT_EQ(Font::TexelScale(40, 0.5f), 1.f);
  EXPECT_FLOAT_EQ(Font::TexelScale(36.2f, 1.f), 1.f);
  EXPECT_FLOAT_EQ(Font::TexelScale(45, 0.5f), 22.5f / 23.f);
}

TEST_F(FontAtlasTest, ARasterScaleChangesTheBitmapsButNotTheLayout) {
  const std::string text = "Brushes and Galleries, level 12 of 40";
  std::vector<GlyphQuad> plain;
  reference->Layout({text, 40, 300, 200, 0.5f, 0.5f, true}, plain);
  ASSERT_GT(plain.size(), 20u);
  for (float scale : {0.5f, 0.75f, 2.f}) {
    std::vector<GlyphQuad> scaled;
    TextLayoutRequest request{text, 40, 300, 200, 0.5f, 0.5f, true};
    request.rasterScale = scale;
    reference->Layout(request, scaled);
    ASSERT_EQ(scaled.size(), plain.size()) << "the same glyphs on the same lines at " << scale;
    const auto atlasWidth = static_cast<float>(reference->atlas()->width());
    for (std::size_t i = 0; i < plain.size(); ++i) {
      // Within the bearing a raster pixel can move at that scale.
      const float slack = 1.f / scale + 1.f;
      EXPECT_NEAR(scaled[i].position.x, plain[i].position.x, slack) << i << " at " << scale;
      EXPECT_NEAR(scaled[i].position.yMax(), plain[i].position.yMax(), slack) << i << " at " << scale;
      // The bitmap has about `scale` texels per text unit.
      EXPECT_NEAR(scaled[i].uv.width * atlasWidth, scaled[i].position.width * scale, 0.05f * scaled[i].position.width)
          << i << " at " << scale;
    }
  }
}

TEST_F(FontAtlasTest, KerningPairsSitCloserAndMeasuringAgreesWithTheLayout) {
  // Pairs the font kerns: the pair is narrower than its two letters apart, measured and laid out alike.
  for (const char* pair : {"To", "AV", "LT", "Yo"}) {
    const std::string both = pair, left(1, pair[0]), right(1, pair[1]);
    const float apart = reference->Measure(left, 36, 0).x + reference->Measure(right, 36, 0).x;
    const float together = reference->Measure(both, 36, 0).x;
    EXPECT_LT(together, apart - 1) << pair;
    std::vector<GlyphQuad> alone, kerned;
    reference->Layout({left, 36, 400, 100, 0, 0.5f, false}, alone);
    reference->Layout({both, 36, 400, 100, 0, 0.5f, false}, kerned);
    ASSERT_EQ(kerned.size(), 2u) << pair;
    // The second letter starts where the first's advance plus the kerning puts it.
    std::vector<GlyphQuad> second;
    reference->Layout({right, 36, 400, 100, 0, 0.5f, false}, second);
    EXPECT_NEAR(kerned[1].position.x - second[0].position.x, together - reference->Measure(right, 36, 0).x, 0.01f)
        << pair;
    EXPECT_NEAR(kerned[0].position.x, alone[0].position.x, 0.01f) << pair;
  }
}

TEST_F(FontAtlasTest, ControlCharactersAreLineBreaksSpacesOrNothingNeverAMissingGlyphBox) {
  struct Case {
    const char* text;
    const char* same;
  } cases[] = {
      {"Line one\r\nLine two", "Line one\nLine two"},
      {"Line one\rLine two", "Line one\nLine two"},
      {"Coins:\t340", "Coins: 340"},
      {"Le\x01vel\x7f 3", "Level 3"},
  };
  for (const auto& c : cases) {
    std::vector<GlyphQuad> got, want;
    reference->Layout({c.text, 24, 300, 100, 0.5f, 0.5f, true}, got);
    reference->Layout({c.same, 24, 300, 100, 0.5f, 0.5f, true}, want);
    ASSERT_EQ(got.size(), want.size()) << c.same;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(PlaceOf(got[i]), PlaceOf(want[i])) << c.same << " " << i;
    EXPECT_EQ(reference->Measure(c.text, 24, 300), reference->Measure(c.same, 24, 300)) << c.same;
  }
}

}  // namespace
}  // namespace platform::render
