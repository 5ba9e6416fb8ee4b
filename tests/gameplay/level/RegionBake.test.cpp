/*
 * Checks that a region's geometry can be stored as text and restored to exactly the raster that
 * direct generation gives. ComputeSpans reduces an outline and its holes to runs per row, Encode
 * writes them with a key made from the geometry, Decode gives them back only for a matching key,
 * and FromSpans fills the texture and points. Results are compared with the serial per-pixel
 * reference, and damaged texts or unfitting runs must be refused.
 */
#include "gameplay/level/RegionBake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

#include "tests/gameplay/level/PaintingRegionReference.h"

namespace gameplay {
namespace {

using platform::Vector2;
using Polygon = std::vector<Vector2>;

struct Shape {
  const char* name;
  Polygon outline;
  std::vector<Polygon> holes;
};

// Wavy outlines (several runs per row), holes, a one-pixel slit, rows with nothing inside.
std::vector<Shape> Shapes() {
  std::vector<Shape> out;
  out.push_back({"square", {{2, 2}, {102, 2}, {102, 102}, {2, 102}}, {}});
  Polygon star;
  // Eighteen vertices 0.349 radians apart make about one full turn; alternating radii of 140 and
  // 40 give nine spikes, so a row can cross several of them.
  for (int i = 0; i < 18; ++i) {
    const float a = static_cast<float>(i) * 0.349f, r = i % 2 ? 40.f : 140.f;
    star.push_back({150 + r * std::cos(a), 150 + r * std::sin(a)});
  }
  out.push_back({"star with two holes",
                 star,
                 {{{120, 120}, {160, 118}, {150, 170}}, {{170, 140}, {200, 150}, {180, 190}, {165, 160}}}});
  // With the origin at 2, only the sample x = 31 falls between 30.5 and 31.5, which leaves column
  // 29 transparent. Such a one-pixel gap between opaque neighbours also counts as a required
  // point.
  out.push_back({"slit", {{2, 2}, {60, 2}, {60, 60}, {31.5f, 60}, {31.5f, 20}, {30.5f, 20}, {30.5f, 60}, {2, 60}}, {}});
  out.push_back({"two lobes with empty rows between",
                 {{2, 2},
                  {80, 2},
                  {80, 30},
                  {41, 30},
                  {41, 70},
                  {80, 70},
                  {80, 100},
                  {2, 100},
                  {2, 70},
                  {40, 70},
                  {40, 30},
                  {2, 30}},
                 {{{2, 30}, {80, 30}, {80, 70}, {2, 70}}}});
  // A fixed seed repeats the same outline from run to run, so a failure can be reproduced.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(2, 300);
  Polygon random;
  for (int i = 0; i < 40; ++i) random.push_back({coord(rng), coord(rng)});
  out.push_back({"self-crossing random", random, {}});
  return out;
}

bool SameRaster(const PaintingRegionRaster& a, const PaintingRegionRaster& b) {
  auto pa = a.texture->GetPixelData(), pb = b.texture->GetPixelData();
  // The four-iterator std::equal compares lengths too, so it never reads past the shorter pixel
  // range.
  return a.texture->width() == b.texture->width() && a.texture->height() == b.texture->height() &&
         std::equal(pa.begin(), pa.end(), pb.begin(), pb.end()) && a.points == b.points;
}

TEST(RegionBake, StoredRunsGiveExactlyTheRasterisedRegion) {
  for (const auto& shape : Shapes()) {
    const auto spans = GeneratePaintingRegionJob::ComputeSpans(shape.outline, shape.holes);
    ASSERT_TRUE(spans.Valid()) << shape.name;
    const auto key = RegionBake::Key(shape.outline, shape.holes);
    const std::string text = RegionBake::Encode(spans, key);
    std::string why;
    const auto decoded = RegionBake::Decode(text, key, &why);
    ASSERT_TRUE(decoded) << shape.name << ": " << why;
    // Comparing the runs before the pixels separates a fault in the text format from one in the
    // fill.
    EXPECT_EQ(*decoded, spans) << shape.name;
    // FromSpans gets no holes; they have to be contained in the runs already.
    const auto stored = GeneratePaintingRegionJob::FromSpans(shape.outline, *decoded);
    EXPECT_TRUE(SameRaster(stored, testkit::GenerateReference(shape.outline, shape.holes))) << shape.name;
  }
}

TEST(RegionBake, AnyChangeOfTheGeometryChangesTheKey) {
  const auto shapes = Shapes();
  const auto& star = shapes[1];
  const auto key = RegionBake::Key(star.outline, star.holes);
  auto nudged = star.outline;
  // Moves one coordinate by the smallest possible float step, so a key made from rounded values
  // would miss it.
  nudged[3].x = std::nextafter(nudged[3].x, 1e9f);
  auto fewerHoles = star.holes;
  fewerHoles.pop_back();
  // Holds the same points in the same order but with the outline moved among the holes, so the key
  // must also depend on where each polygon begins and which role it has.
  auto holeAsOutline = star.holes;
  holeAsOutline.insert(holeAsOutline.begin(), star.outline);
  EXPECT_NE(RegionBake::Key(nudged, star.holes), key);
  EXPECT_NE(RegionBake::Key(star.outline, fewerHoles), key);
  EXPECT_NE(RegionBake::Key({}, holeAsOutline), key);
  EXPECT_EQ(RegionBake::Key(star.outline, star.holes), key);

  const std::string text = RegionBake::Encode(GeneratePaintingRegionJob::ComputeSpans(star.outline, star.holes), key);
  std::string why;
  EXPECT_FALSE(RegionBake::Decode(text, RegionBake::Key(nudged, star.holes), &why));
  EXPECT_EQ(why, "made for other geometry");
}

TEST(RegionBake, BrokenTextsAreRefusedWithAReason) {
  const auto shapes = Shapes();
  const auto& square = shapes[0];
  const auto key = RegionBake::Key(square.outline, square.holes);
  const std::string good = RegionBake::Encode(GeneratePaintingRegionJob::ComputeSpans(square.outline, {}), key);
  // "r1:" takes 3 characters, the key 16 and the second colon 1, which makes 20.
  const std::string head = good.substr(0, 20);  // "r1:<key>:"
  const std::string payload = good.substr(20);
  // The "truncated" text is cut to a multiple of four characters, for instance 52 / 2 / 4 * 4 =
  // 24, so it remains whole base64 groups and must be refused for its missing rows instead.
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"another version", "r9:" + good.substr(3)},
      {"key not hex", "r1:zz" + good.substr(5)},
      {"no payload separator", good.substr(0, 19) + "-" + payload},
      {"not base64", head + "@@@@"},
      {"truncated", head + payload.substr(0, payload.size() / 2 / 4 * 4)},
      {"bytes after the last row", head + payload.substr(0, payload.size() - 4) + "AAAA"},
      {"a huge size", head + "/////w=="},
      {"padding inside", head + "QQ==" + payload},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(RegionBake::Decode(c.text, key, &why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
  // Runs that are not those of the outline's size are refused by the fill.
  auto spans = *RegionBake::Decode(good, key);
  // The runs now claim 101 columns while the outline gives 100.
  spans.width += 1;
  EXPECT_THROW((void)GeneratePaintingRegionJob::FromSpans(square.outline, spans), std::invalid_argument);
  // The width is put back so that the next refusal can come only from the altered run.
  spans.width -= 1;
  // Places a run boundary at 105, beyond the row's 100 columns; filling from it would write
  // outside the row.
  spans.runs[1] = spans.width + 5;
  EXPECT_FALSE(spans.Valid());
  EXPECT_THROW((void)GeneratePaintingRegionJob::FromSpans(square.outline, spans), std::invalid_argument);
}

}  // namespace
}  // namespace gameplay
