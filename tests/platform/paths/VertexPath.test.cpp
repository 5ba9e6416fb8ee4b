/*
 * Tests BezierPath, the editable curve of anchors and control points, and VertexPath, the polyline
 * sampled from it and queried by distance. The Bezier tests cover point layout, flattening to z =
 * 0 and the version that grows with edits. The VertexPath tests cover spacing, the end rules,
 * closed loops and paths without length. Two tests demand exact floats: SampleEvery and LastSample
 * against single lookups, and the sampler against the plain scalar version in SampledOneByOne.
 */
#include "platform/paths/VertexPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "platform/paths/BezierPath.h"

namespace platform {
namespace {

std::vector<Vector3> Square() { return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}; }

void ExpectPointNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(BezierPath, PointCountsForOpenAndClosedPaths) {
  auto anchors = Square();
  // An open path has 3 points per segment plus the final anchor: 4 anchors give 3 segments and 3 *
  // 3 + 1 = 10 points. Closing adds a segment back to the start, whose end anchor is already
  // stored, so 4 * 3 = 12.
  BezierPath open(std::span<const Vector3>(anchors), false);
  BezierPath closed(std::span<const Vector3>(anchors), true);
  EXPECT_EQ(open.NumPoints(), 10);
  EXPECT_EQ(open.NumSegments(), 3);
  EXPECT_EQ(closed.NumPoints(), 12);
  EXPECT_EQ(closed.NumSegments(), 4);
  EXPECT_EQ(closed.NumAnchorPoints(), 4);
  std::vector<Vector3> five(5);
  // FromPoints takes the raw list of anchors and controls, so an open path needs 3n + 1 points.
  // Five do not fit and throw; the four corners of the square make a single segment.
  EXPECT_THROW(BezierPath::FromPoints(std::span<const Vector3>(five), false), std::invalid_argument);
  EXPECT_EQ(BezierPath::FromPoints(std::span<const Vector3>(anchors), false).NumSegments(), 1);
}

TEST(BezierPath, PathLiesInTheXyPlane) {
  std::vector<Vector3> anchors{{0, 0, 5}, {2, 1, -3}};
  BezierPath path(std::span<const Vector3>(anchors), false, 0.3f);
  for (int i = 0; i < path.NumPoints(); ++i) EXPECT_EQ(path.GetPoint(i).z, 0.f);
}

TEST(BezierPath, ZeroAutoControlLengthGivesStraightSegments) {
  std::vector<Vector3> anchors{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
  BezierPath path(std::span<const Vector3>(anchors), false, 0.f);
  // Segment 0 runs from (0, 0) to (2, 0), so with straight segments y stays 0 at any t, even
  // though the path turns upwards at the next anchor.
  for (float t : {0.1f, 0.5f, 0.9f}) EXPECT_NEAR(path.Evaluate(0, t).y, 0.f, 1e-6f);
  VertexPath v(path, 0.1f);
  EXPECT_NEAR(v.length(), 4.f, 1e-4f);
  // A curved path through the same anchors is longer.
  BezierPath curved(std::span<const Vector3>(anchors), false, 0.5f);
  EXPECT_GT(VertexPath(curved, 0.1f).length(), 4.01f);
}

TEST(BezierPath, VersionChangesOnEveryEdit) {
  auto anchors = Square();
  BezierPath path(std::span<const Vector3>(anchors), false);
  auto v0 = path.Version();
  // Point 3 is anchor 1, as each anchor is followed by two control points.
  path.MovePoint(3, {2, 0, 0});
  EXPECT_GT(path.Version(), v0);
  EXPECT_EQ(path.GetAnchor(1), (Vector3{2, 0, 0}));
  auto v1 = path.Version();
  path.SetClosed(true);
  EXPECT_GT(path.Version(), v1);
  EXPECT_EQ(path.NumSegments(), 4);
}

TEST(VertexPath, KeepsEveryAnchorAsAVertexAndSpacesEvenly) {
  std::vector<Vector3> anchors{{0, 0, 0}, {1, 0, 0}, {1, 0.37f, 0}};
  BezierPath path(std::span<const Vector3>(anchors), false, 0.f);
  VertexPath v(path, 0.1f);
  auto& pts = v.localPoints();
  for (auto a : anchors)
    EXPECT_TRUE(std::any_of(pts.begin(), pts.end(), [&](Vector3 p) { return (p - a).magnitude() < 1e-5f; }))
        << a.x << "," << a.y;
  EXPECT_EQ(v.NumPoints(), 10 + 4 + 1);  // 10 pieces, then 0.37 / 0.1 rounded to 4, then the end anchor
  // Checks the first edge only, where 1 / 0.1 gives 10 even pieces. The second edge has 4 pieces
  // of 0.37 / 4 = 0.0925, since spacing is adjusted per segment to end on its anchor.
  for (int i = 1; i < 10; ++i) EXPECT_NEAR((pts[i] - pts[i - 1]).magnitude(), 0.1f, 1e-4f);
}

TEST(VertexPath, ClosedSquareHasItsCornersAndClosingEdge) {
  auto anchors = Square();
  BezierPath path(std::span<const Vector3>(anchors), true, 0.f);
  VertexPath v(path, 0.25f);
  EXPECT_TRUE(v.isClosedLoop());
  // Each side of length 1 gives 1 / 0.25 = 4 pieces, so corners sit at vertices 0, 4, 8 and 12.
  // The start is not repeated at the end, yet the length below still counts the closing edge.
  EXPECT_EQ(v.NumPoints(), 16);
  EXPECT_NEAR(v.length(), 4.f, 1e-4f);
  ExpectPointNear(v.GetPoint(0), {0, 0, 0});
  ExpectPointNear(v.GetPoint(4), {1, 0, 0});
  ExpectPointNear(v.GetPoint(8), {1, 1, 0});
}

TEST(VertexPath, DistanceRulesAtTheEnds) {
  // The path is 2 long. Stop clamps the distance to 0..2, while Loop wraps it by the length: 2.5
  // becomes 0.5, -0.5 becomes 1.5, and 4 lands on 0.
  VertexPath v(std::vector<Vector3>{{0, 0, 0}, {2, 0, 0}}, false);
  struct Case {
    float d;
    EndOfPathRule rule;
    float x;
  } cases[] = {
      {0.5f, EndOfPathRule::Stop, 0.5f}, {2.5f, EndOfPathRule::Stop, 2.f},   {-1.f, EndOfPathRule::Stop, 0.f},
      {2.5f, EndOfPathRule::Loop, 0.5f}, {-0.5f, EndOfPathRule::Loop, 1.5f}, {4.f, EndOfPathRule::Loop, 0.f},
  };
  for (auto& c : cases) EXPECT_NEAR(v.GetPointAtDistance(c.d, c.rule).x, c.x, 1e-5f) << c.d;
  ExpectPointNear(v.GetDirectionAtDistance(1.f, EndOfPathRule::Stop), {1, 0, 0});
}

TEST(VertexPath, ClosedLoopWrapsOverTheClosingEdge) {
  VertexPath v(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
  // The perimeter is 4 and the closing edge covers distances 3 to 4, from (0, 1) down to (0, 0).
  // So 3.5 is its middle, and 4.5 wraps to 0.5 on the first edge.
  ExpectPointNear(v.GetPointAtDistance(3.5f), {0, 0.5f, 0});
  ExpectPointNear(v.GetPointAtDistance(4.5f), {0.5f, 0, 0});
  ExpectPointNear(v.GetDirectionAtDistance(3.5f), {0, -1, 0});
}

TEST(VertexPath, DirectionIsAUnitVector) {
  std::vector<Vector3> anchors{{0, 0, 0}, {1, 2, 0}, {3, -1, 0}, {4, 4, 0}};
  BezierPath path(std::span<const Vector3>(anchors), false, 0.4f);
  VertexPath v(path, 0.05f);
  for (float d = 0; d < v.length(); d += 0.13f)
    EXPECT_NEAR(v.GetDirectionAtDistance(d, EndOfPathRule::Stop).magnitude(), 1.f, 1e-4f);
}

TEST(VertexPath, SamplingInOneWalkGivesExactlyThePerDistanceLookups) {
  std::vector<Vector3> anchors{{0, 0, 0}, {1, 2, 0}, {3, -1, 0}, {4, 4, 0}};
  const BezierPath path(std::span<const Vector3>(anchors), false, 0.4f);
  const VertexPath open(path, 0.05f);
  // The doubled vertex makes an edge of zero length, which both ways of sampling must step over
  // alike.
  const VertexPath loop(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
  const VertexPath point(std::vector<Vector3>{{1, 2, 0}}, false);
  struct Case {
    const char* name;
    const VertexPath* path;
    float from, to, step;
    EndOfPathRule rule;
  } cases[] = {
      {"open, whole", &open, 0, open.length(), 0.02f, EndOfPathRule::Stop},
      {"open, a middle stretch", &open, 0.3f * open.length(), 0.8f * open.length(), 0.013f, EndOfPathRule::Stop},
      {"open, past both ends", &open, -1, open.length() + 1, 0.25f, EndOfPathRule::Stop},
      {"loop with a repeated vertex", &loop, 0, loop.length(), 0.01f, EndOfPathRule::Loop},
      {"loop, wrapping round twice", &loop, 2.5f, 2.5f + 2 * loop.length(), 0.07f, EndOfPathRule::Loop},
      {"one point", &point, 0, 1, 0.1f, EndOfPathRule::Loop},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<Vector3, Vector3>> walked;
    c.path->SampleEvery(c.from, c.to, c.step, c.rule, walked);
    std::vector<std::pair<Vector3, Vector3>> looked;
    // Advances by repeated addition, because the walk must visit the same rounded distances.
    // Computing from + i * step would round differently and could change the samples or their
    // number.
    for (float d = c.from; d < c.to; d += c.step)
      looked.emplace_back(c.path->GetPointAtDistance(d, c.rule), c.path->GetDirectionAtDistance(d, c.rule));
    ASSERT_EQ(walked.size(), looked.size()) << c.name;
    for (std::size_t i = 0; i < walked.size(); ++i) {
      ASSERT_EQ(walked[i].first, looked[i].first) << c.name << " sample " << i;
      ASSERT_EQ(walked[i].second, looked[i].second) << c.name << " sample " << i;
    }
    // The last sample alone (a wrong line starts there) is the walk's last one, bit for bit.
    const auto last = c.path->LastSample(c.from, c.to, c.step, c.rule);
    ASSERT_EQ(last.has_value(), !walked.empty()) << c.name;
    if (last) {
      EXPECT_EQ(last->first, walked.back().first) << c.name;
      EXPECT_EQ(last->second, walked.back().second) << c.name;
    }
  }
  EXPECT_FALSE(open.LastSample(1, 1, 0.1f, EndOfPathRule::Stop));  // an empty stretch
  EXPECT_FALSE(open.LastSample(0, 1, 0, EndOfPathRule::Stop));
  std::vector<std::pair<Vector3, Vector3>> none;
  // A step of 0 would never reach the end, so it must add no samples; the count checked below
  // includes this call.
  open.SampleEvery(0, 1, 0, EndOfPathRule::Stop, none);
  // Near 1e6 neighbouring floats are 0.0625 apart, so adding 0.001 gives the same distance back.
  // The walk has to notice this and stop, or it would never end.
  open.SampleEvery(1e6f, 1e6f + 1, 1e-3f, EndOfPathRule::Loop, none);  // the step is lost: one sample
  EXPECT_EQ(none.size(), 1u);
}

TEST(VertexPath, PathsWithoutLengthDoNotDivideByZero) {
  std::vector<Vector3> one{{1, 2, 0}};
  BezierPath path(std::span<const Vector3>(one), false);
  // A single anchor leaves nothing to divide by, whatever the spacing. Distance lookups must
  // return that anchor, and directions the zero vector.
  for (float spacing : {0.f, -1.f, 0.05f}) {
    VertexPath v(path, spacing);
    EXPECT_EQ(v.length(), 0.f);
    ExpectPointNear(v.GetPointAtDistance(3.f, EndOfPathRule::Loop), {1, 2, 0});
    EXPECT_EQ(v.GetDirectionAtDistance(3.f, EndOfPathRule::Loop), (Vector3{}));
  }
  VertexPath empty(std::vector<Vector3>{}, false);
  EXPECT_EQ(empty.GetPointAtDistance(1.f), (Vector3{}));
  // Spacing 0 on a real path: one piece per segment, the anchors only.
  std::vector<Vector3> two{{0, 0, 0}, {3, 0, 0}};
  VertexPath coarse(BezierPath(std::span<const Vector3>(two), false, 0.f), 0.f);
  EXPECT_EQ(coarse.NumPoints(), 2);
}

// The vertices as sampled one point at a time: the sampler works four at a time and must give these to the
// bit, or every raster stored with a shipped picture goes stale.
std::vector<Vector3> SampledOneByOne(const BezierPath& path, float spacing) {
  // Works segment by segment: samples the curve finely, sums the chords into arc lengths, picks a
  // whole number of pieces, then finds the curve parameter at each even step of length. The order
  // of the float operations is part of the expected result, so rearranging the arithmetic, even
  // into an algebraically equal form, can break the bit comparison.
  std::vector<Vector3> points;
  std::vector<float> arc;
  std::vector<Vector3> fine;
  for (int s = 0; s < path.NumSegments(); ++s) {
    Vector3 q[4];
    path.GetSegment(s, q);
    // A first pass of 32 steps is enough to estimate the length and so choose the number of
    // pieces.
    int samples = 32;
    auto sample = [&](int count) {
      fine.resize(static_cast<std::size_t>(count) + 1);
      arc.resize(fine.size());
      for (int j = 0; j <= count; ++j)
        fine[static_cast<std::size_t>(j)] =
            BezierPath::EvaluateSegment(q, static_cast<float>(j) / static_cast<float>(count));
      arc[0] = 0;
      for (std::size_t j = 1; j < fine.size(); ++j) arc[j] = arc[j - 1] + (fine[j] - fine[j - 1]).magnitude();
    };
    sample(samples);
    float segLen = arc.back();
    // Stays 1 for a zero or negative spacing and for a segment without length, which then
    // contributes its start point only.
    int pieces = 1;
    if (spacing > 0 && segLen > 0)
      pieces = static_cast<int>(std::clamp(std::round(static_cast<double>(segLen) / spacing), 1.0, 65536.0));
    // Wants at least 16 fine steps per piece, so 3 pieces or more trigger a second pass. A segment
    // of length 1 at spacing 0.1 has 10 pieces and is sampled again with 160 steps. The length is
    // then measured anew, but the piece count from the first pass is kept.
    if (pieces * 16 > samples) {
      samples = std::min(pieces * 16, 65536 * 16);
      sample(samples);
      segLen = arc.back();
    }
    // Adds only the start of each segment; its end is the start of the next, so shared anchors are
    // not doubled.
    points.push_back(fine.front());
    // Never reset between pieces: targets only grow, so one forward walk through the arc table
    // serves the whole segment.
    std::size_t k = 0;
    for (int j = 1; j < pieces; ++j) {
      float target = segLen * static_cast<float>(j) / static_cast<float>(pieces);
      while (k + 1 < arc.size() && arc[k + 1] < target) ++k;
      // Zero when two fine samples coincide; the check on the next line then avoids a division by
      // zero.
      float span = arc[k + 1] - arc[k];
      float f = span > 0 ? (target - arc[k]) / span : 0.f;
      // Turns the place in the table back into a curve parameter and evaluates the curve there, so
      // the vertex lies on the curve and not on the chord between two fine samples. With k = 40, f
      // = 0.5 and 160 samples, t is 40.5 / 160.
      points.push_back(BezierPath::EvaluateSegment(q, (static_cast<float>(k) + f) / static_cast<float>(samples)));
    }
  }
  // An open path still lacks its last anchor. A closed one ends where it began, so nothing is
  // added.
  if (!path.IsClosed()) {
    Vector3 q[4];
    path.GetSegment(std::max(0, path.NumSegments() - 1), q);
    points.push_back(q[3]);
  }
  return points;
}

TEST(VertexPath, SamplesToTheBitAsOnePointAtATime) {
  // The fixed seed repeats the same paths on each run, so a reported round can be reproduced.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-4.f, 4.f);
  // Spacings give sample counts of every remainder by four, from the 32 first samples to thousands.
  const float spacings[] = {0.f, 0.0137f, 0.05f, 0.1f, 0.33f, 1.7f};
  for (int round = 0; round < 24; ++round) {
    // Odd rounds are closed and even ones open, with 3 to 7 anchors and control lengths from 0.2
    // to 0.5.
    const bool closed = round % 2 == 1;
    std::vector<Vector3> anchors;
    for (int a = 0; a < 3 + round % 5; ++a) anchors.push_back({coord(rng), coord(rng), 0});
    const BezierPath path(std::span<const Vector3>(anchors), closed, 0.2f + 0.05f * static_cast<float>(round % 7));
    for (float spacing : spacings) {
      const VertexPath sampled(path, spacing);
      const auto expected = SampledOneByOne(path, spacing);
      // Must stop the test on a mismatch, as the loop below indexes `expected` by the sampled
      // count.
      ASSERT_EQ(sampled.NumPoints(), static_cast<int>(expected.size())) << "round " << round << ", spacing " << spacing;
      for (int i = 0; i < sampled.NumPoints(); ++i) {
        const Vector3 p = sampled.GetPoint(i), e = expected[static_cast<std::size_t>(i)];
        // Compares bit patterns because == would treat 0 and -0 as equal.
        ASSERT_TRUE(std::bit_cast<std::uint32_t>(p.x) == std::bit_cast<std::uint32_t>(e.x) &&
                    std::bit_cast<std::uint32_t>(p.y) == std::bit_cast<std::uint32_t>(e.y) &&
                    std::bit_cast<std::uint32_t>(p.z) == std::bit_cast<std::uint32_t>(e.z))
            << "round " << round << ", spacing " << spacing << ", vertex " << i;
      }
    }
  }
}

}  // namespace
}  // namespace platform
