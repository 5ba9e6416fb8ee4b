#include "gameplay/level/GeneratePaintingRegionJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

#include "platform/paths/BezierPath.h"
#include "platform/paths/VertexPath.h"
#include "tests/gameplay/level/PaintingRegionReference.h"

namespace gameplay {
namespace {

using platform::Color32;
using platform::Vector2;
using Polygon = std::vector<Vector2>;

// The world outline mapped into pixel space the way a painting region maps it.
Polygon ToPixels(const Polygon& world, Vector2 min) {
  Polygon out;
  for (auto p : world) out.push_back((p - min) * 100.f + Vector2{2, 2});
  return out;
}

bool Same(const PaintingRegionRaster& a, const PaintingRegionRaster& b) {
  if (a.texture->width() != b.texture->width() || a.texture->height() != b.texture->height()) return false;
  auto pa = a.texture->GetPixelData(), pb = b.texture->GetPixelData();
  return std::equal(pa.begin(), pa.end(), pb.begin()) && a.points == b.points;
}

// Runs the tasks in reverse on two threads, so any dependence on order or on shared scratch shows.
void ReverseOnTwoThreads(int begin, int end, int, const std::function<void(int)>& body) {
  std::thread t([&] {
    for (int i = end - 1; i >= begin; i -= 2) body(i);
  });
  for (int i = end - 2; i >= begin; i -= 2) body(i);
  t.join();
}

TEST(GeneratePaintingRegionJob, UnitSquareGivesTextureOfHundredPixelsAndTwentyFiveGridPoints) {
  Polygon square = ToPixels({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 0});
  auto r = GeneratePaintingRegionJob::Generate(square, {});
  ASSERT_EQ(r.texture->width(), 100);
  ASSERT_EQ(r.texture->height(), 100);
  EXPECT_TRUE(r.texture->mipChain());
  EXPECT_EQ(r.texture->uploadCount(), 1);
  std::vector<Vector2> expected;
  for (int y : {18, 38, 58, 78, 98})
    for (int x : {18, 38, 58, 78, 98}) expected.push_back({float(x), float(y)});
  EXPECT_EQ(r.points, expected);
  // Every pixel of the square is inside; the marks turned into points are restored.
  for (auto p : r.texture->GetPixelData()) ASSERT_EQ(p, (Color32{255, 255, 255, 255}));
}

TEST(GeneratePaintingRegionJob, SquareFromAClosedStraightPathGivesTheSameGrid) {
  std::vector<platform::Vector3> corners{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  platform::BezierPath bezier(std::span<const platform::Vector3>(corners), true, 0.f);
  platform::VertexPath path(bezier, 0.05f);
  Polygon world;
  for (auto& p : path.localPoints()) world.push_back({p.x, p.y});
  auto r = GeneratePaintingRegionJob::Generate(ToPixels(world, {0, 0}), {});
  EXPECT_EQ(r.texture->width(), 100);
  EXPECT_EQ(r.points.size(), 25u);
}

TEST(GeneratePaintingRegionJob, MarkNextToTheBorderStaysAGap) {
  // Origin (0, 0): the mark at pixel (0, 0) has no left neighbour inside the index range.
  Polygon rect{{0, 0}, {41, 0}, {41, 41}, {0, 41}};
  auto r = GeneratePaintingRegionJob::Generate(rect, {});
  EXPECT_EQ(r.texture->GetPixel(0, 0).a, 0);
  EXPECT_EQ(r.texture->GetPixel(20, 0).a, 255);
  EXPECT_EQ(r.texture->GetPixel(39, 40).a, 255);
  EXPECT_EQ(r.texture->GetPixel(40, 40).a, 0);  // the last index has no right neighbour
  // (0, 20) and (0, 40) look across the row end to the previous row's last pixel, which is inside.
  std::vector<Vector2> expected{{20, 0}, {40, 0}, {0, 20}, {20, 20}, {40, 20}, {0, 40}, {20, 40}};
  EXPECT_EQ(r.points, expected);
}

TEST(GeneratePaintingRegionJob, SinglePixelHoleAtARowStartLooksAcrossTheRowEnd) {
  Polygon rect{{1, 1}, {4, 1}, {4, 4}, {1, 4}};                          // 3 x 3 pixels sampling (1..3, 1..3)
  Polygon hole{{0.5f, 1.5f}, {1.5f, 1.5f}, {1.5f, 2.5f}, {0.5f, 2.5f}};  // covers pixel (0, 1)
  auto r = GeneratePaintingRegionJob::Generate(rect, {hole});
  ASSERT_EQ(r.texture->width(), 3);
  std::vector<Vector2> expected{{0, 1}};
  EXPECT_EQ(r.points, expected);
  EXPECT_EQ(r.texture->GetPixel(0, 1), (Color32{255, 255, 255, 255}));
  EXPECT_TRUE(Same(r, testkit::GenerateReference(rect, {hole})));
}

TEST(GeneratePaintingRegionJob, HoleWithFewerThanThreePointsCutsNothing) {
  Polygon rect = ToPixels({{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}}, {0, 0});
  auto plain = GeneratePaintingRegionJob::Generate(rect, {});
  for (const Polygon& hole : {Polygon{}, Polygon{{10, 10}}, Polygon{{5, 5}, {40, 40}}}) {
    auto cut = GeneratePaintingRegionJob::Generate(rect, {hole});
    EXPECT_TRUE(Same(plain, cut)) << hole.size() << " hole points";
    Polygon copy = hole;
    EXPECT_FALSE(GeneratePaintingRegionJob::IsPointInPolygon({10, 10}, MyNativeArray<Vector2>(copy)));
  }
}

TEST(GeneratePaintingRegionJob, PointInsideTwoOverlappingHolesIsOutside) {
  Polygon rect{{0, 0}, {60, 0}, {60, 60}, {0, 60}};
  Polygon a{{10, 10}, {40, 10}, {40, 40}, {10, 40}};
  Polygon b{{20, 20}, {50, 20}, {50, 50}, {20, 50}};
  auto r = GeneratePaintingRegionJob::Generate(rect, {a, b});
  EXPECT_EQ(r.texture->GetPixel(30, 30).a, 0);  // in both holes
  EXPECT_EQ(r.texture->GetPixel(15, 15).a, 0);  // in the first only
  EXPECT_EQ(r.texture->GetPixel(45, 45).a, 0);  // in the second only
  EXPECT_EQ(r.texture->GetPixel(5, 55).a, 255);
  // (20, 20) lies in the holes: no required point there.
  EXPECT_EQ(std::count(r.points.begin(), r.points.end(), Vector2{20, 20}), 0);
  EXPECT_TRUE(Same(r, testkit::GenerateReference(rect, {a, b})));
}

TEST(GeneratePaintingRegionJob, EvenOddTestOnConcaveAndSelfCrossingOutlines) {
  Polygon bowtie{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  Polygon u{{0, 0}, {9, 0}, {9, 9}, {6, 9}, {6, 3}, {3, 3}, {3, 9}, {0, 9}};
  struct Case {
    Polygon* poly;
    Vector2 p;
    bool inside;
  } cases[] = {
      {&bowtie, {2, 5}, true}, {&bowtie, {5, 2}, false}, {&bowtie, {8, 5}, true}, {&u, {1, 5}, true},
      {&u, {4.5f, 6}, false},  {&u, {4.5f, 1}, true},    {&u, {-1, 1}, false},
  };
  for (auto& c : cases)
    EXPECT_EQ(GeneratePaintingRegionJob::IsPointInPolygon(c.p, MyNativeArray<Vector2>(*c.poly)), c.inside)
        << c.p.x << "," << c.p.y;
}

TEST(GeneratePaintingRegionJob, EmptyOrFlatOutlineGivesAnEmptyTexture) {
  for (const Polygon& p : {Polygon{}, Polygon{{3, 3}}, Polygon{{0, 0}, {50, 0}, {25, 0}}}) {
    auto r = GeneratePaintingRegionJob::Generate(p, {});
    EXPECT_EQ(r.texture->width() * r.texture->height(), 0);
    EXPECT_TRUE(r.points.empty());
  }
}

// Random outlines: concave stars, outlines with horizontal runs, self-touching ones, vertices on pixel
// centres and off them, with holes; each must match the per-pixel definition exactly.
Polygon RandomPolygon(std::mt19937& rng, Vector2 centre, float radius, bool onPixelCentres) {
  std::uniform_int_distribution<int> countDist(3, 24), kind(0, 3);
  std::uniform_real_distribution<float> unit(0.f, 1.f);
  int n = countDist(rng);
  Polygon out;
  int k = kind(rng);
  for (int i = 0; i < n; ++i) {
    float angle = 6.2831853f * (static_cast<float>(i) + (k == 0 ? unit(rng) * 0.9f : 0.f)) / static_cast<float>(n);
    float r = radius * (k == 1 ? (i % 2 ? 0.35f : 1.f) : 0.2f + 0.8f * unit(rng));
    Vector2 p{centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)};
    if (onPixelCentres) p = {std::round(p.x), std::round(p.y)};
    out.push_back(p);
    if (k == 2 && i % 3 == 0) out.push_back({p.x + radius * 0.3f, p.y});  // horizontal edge
  }
  if (k == 3 && out.size() > 4) out[out.size() / 2] = out[0];  // touches itself
  return out;
}

TEST(GeneratePaintingRegionJob, MatchesThePerPixelDefinitionOnRandomPolygonsWithHoles) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<float> size(6.f, 45.f), unit(0.f, 1.f);
  for (int c = 0; c < 300; ++c) {
    bool onCentres = c % 2 == 0;
    float radius = size(rng);
    Vector2 centre{2 + radius, 2 + radius};
    if (!onCentres) centre = centre + Vector2{unit(rng), unit(rng)};
    Polygon outline = RandomPolygon(rng, centre, radius, onCentres);
    std::vector<Polygon> holes;
    int holeCount = c % 4;
    for (int h = 0; h < holeCount; ++h)
      holes.push_back(RandomPolygon(rng, centre + Vector2{(unit(rng) - 0.5f) * radius, (unit(rng) - 0.5f) * radius},
                                    radius * 0.4f, onCentres));
    auto expected = testkit::GenerateReference(outline, holes);
    auto serial = GeneratePaintingRegionJob::Generate(outline, holes);
    auto parallel = GeneratePaintingRegionJob::Generate(outline, holes, ReverseOnTwoThreads);
    ASSERT_TRUE(Same(serial, expected)) << "case " << c;
    ASSERT_TRUE(Same(parallel, expected)) << "case " << c;
  }
}

// Large enough for the worker pool and for tasks of several row bands; the holes overlap each other
// and one crosses the outline.
TEST(GeneratePaintingRegionJob, LargeRegionOnTheWorkersMatchesThePerPixelDefinition) {
  auto wavy = [](Vector2 c, float radius, int n, int lobes) {
    Polygon v;
    for (int i = 0; i < n; ++i) {
      float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n),
            r = radius * (0.85f + 0.15f * std::cos(static_cast<float>(lobes) * a));
      v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return v;
  };
  Polygon outline = wavy({402.3f, 391.7f}, 400, 48, 7);
  std::vector<Polygon> holes{wavy({240, 390}, 110, 12, 5), wavy({320, 420}, 90, 12, 3), wavy({750, 160}, 80, 10, 4)};
  // Placed as a region places it: the outline's minimum at (2, 2), so the grid marks fall on pixels.
  Vector2 mn = outline.front();
  for (auto p : outline) mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
  for (Polygon* poly : {&outline, &holes[0], &holes[1], &holes[2]})
    for (auto& p : *poly) p = p - mn + Vector2{2, 2};
  auto expected = testkit::GenerateReference(outline, holes);
  ASSERT_GE(expected.texture->width() * expected.texture->height(), 1 << 19);
  ASSERT_GT(expected.points.size(), 100u);
  EXPECT_TRUE(Same(GeneratePaintingRegionJob::Generate(outline, holes), expected));
  EXPECT_TRUE(Same(GeneratePaintingRegionJob::Generate(outline, holes, ReverseOnTwoThreads), expected));
}

}  // namespace
}  // namespace gameplay
