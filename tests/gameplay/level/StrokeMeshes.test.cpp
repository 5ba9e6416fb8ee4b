/*
 * Checks the meshes that strokes and dotted guides build along a path, by counting vertices and
 * indices and by reading positions. MakeStroke and MakeDots set up the objects and Frame runs one
 * engine step, after which the tests read the cached samples and the mesh. Setters store a clamped
 * value and raise dirty flags, so a changed value reaches the mesh only with a later step. DotTest
 * extends StrokeTest because a guide is configured from a stroke and then shares its path object.
 */
#include <gtest/gtest.h>

#include "gameplay/level/DotFromPath.h"
#include "gameplay/level/MeshFromPath.h"
#include "platform/core/Console.h"
#include "platform/engine/Engine.h"
#include "tests/support/EngineFixture.h"

namespace gameplay {
namespace {

using platform::Vector3;

// The span views a local vector and is valid only during this call. Points between the anchors are
// added by the path, so the end of a one-segment line is point 3, not point 1.
std::shared_ptr<platform::BezierPath> Straight(std::vector<Vector3> anchors, bool closed = false) {
  return std::make_shared<platform::BezierPath>(std::span<const Vector3>(anchors), closed, 0.f);
}

class StrokeTest : public testsupport::EngineFixture {
 protected:
  // A stroke on a straight line of length 1 (one vertex piece, so the length is exactly 1).
  MeshFromPath* MakeStroke(std::shared_ptr<platform::BezierPath> path = Straight({{0, 0, 0}, {1, 0, 0}})) {
    auto* obj = platform::GameObject::Create("Stroke");
    auto* stroke = obj->AddComponent<MeshFromPath>();
    stroke->PathSource()->setVertexSpacing(100.f);
    stroke->PathSource()->setBezierPath(std::move(path));
    stroke->MarkDirty(true);
    return stroke;
  }
  void Frame() { platform::Engine::Step(1.f / 60.f); }
  // Needs an enabled stroke that has been through a Frame: disabling one leaves sharedMesh null,
  // and this would dereference it.
  static const platform::Mesh& MeshOf(MeshFromPath* s) { return *s->MeshFilter()->sharedMesh(); }
};

// Delta and the two limits move the samples, so they invalidate the cache as well. Percent and
// width only change how existing samples are drawn, so for them the cache has to stay valid.
TEST_F(StrokeTest, SettersClampAndMarkForRebuild) {
  auto* s = MakeStroke();
  Frame();
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<float()> get;
    float want;
    bool marksCache;
  } cases[] = {
      {"Delta", [&] { s->setDelta(0.5f); }, [&] { return s->Delta(); }, 0.1f, true},
      {"Delta", [&] { s->setDelta(-1.f); }, [&] { return s->Delta(); }, 0.f, true},
      {"Percent", [&] { s->setPercent(-1.f); }, [&] { return s->Percent(); }, 0.f, false},
      {"Percent", [&] { s->setPercent(3.f); }, [&] { return s->Percent(); }, 1.f, false},
      {"Width", [&] { s->setWidth(-1.f); }, [&] { return s->Width(); }, 0.f, false},
      {"LowLimit", [&] { s->setLowLimit(-0.5f); }, [&] { return s->LowLimit(); }, 0.f, true},
      {"HighLimit", [&] { s->setHighLimit(2.f); }, [&] { return s->HighLimit(); }, 1.f, true},
  };
  for (auto& c : cases) {
    // Cleared before each case, otherwise a flag raised by the previous setter would hide one that
    // fails to raise it.
    s->isDirty = s->isCacheDirty = false;
    c.set();
    EXPECT_FLOAT_EQ(c.get(), c.want) << c.name;
    EXPECT_TRUE(s->isDirty) << c.name;
    EXPECT_EQ(s->isCacheDirty, c.marksCache) << c.name;
  }
}

TEST_F(StrokeTest, PercentZeroGivesAnEmptyMeshWithoutCaps) {
  auto* s = MakeStroke();
  s->setPercent(0);
  Frame();
  EXPECT_EQ(MeshOf(s).vertexCount(), 0);
  EXPECT_TRUE(MeshOf(s).triangles().empty());
}

TEST_F(StrokeTest, FractionalSampleCountUsesTheNextWholeSample) {
  auto* s = MakeStroke();
  s->setRoundedCap(false);
  s->setPercent(0.053f);  // n = 1 * 0.053 / 0.01 = 5.3
  Frame();
  // The cache covers the whole line whatever the percent is: 1 / 0.01 gives about 100 samples,
  // although only six are drawn here.
  ASSERT_GE(s->CachedPoints().size(), 100u);
  EXPECT_EQ(MeshOf(s).vertexCount(), 12);             // samples 0 to 5
  EXPECT_EQ(MeshOf(s).triangles().size(), 5u * 12u);  // quads from the second sample on, both windings
  auto& t = MeshOf(s).triangles();
  std::vector<int> firstQuad(t.begin(), t.begin() + 12);
  // Even indices lie on the left edge and odd ones on the right. The last six indices repeat the
  // two triangles in reverse order, so the quad shows from both sides.
  EXPECT_EQ(firstQuad, (std::vector<int>{0, 1, 2, 2, 1, 3, 2, 1, 0, 3, 1, 2}));
  EXPECT_NEAR(MeshOf(s).vertices()[0].y, 0.1f, 1e-6f);  // left edge at width 0.1
  EXPECT_NEAR(MeshOf(s).vertices()[1].y, -0.1f, 1e-6f);
}

// Rounded ends add 2 caps and smoothing adds one for each of the ten samples. With both on that is
// 12 caps: 20 + 16 * 12 = 212 vertices and 108 + 84 * 12 = 1116 indices.
TEST_F(StrokeTest, CapsAddSixteenVerticesAndEightyFourIndicesEach) {
  struct Case {
    bool rounded, smooth;
    int caps;
  } cases[] = {{true, false, 2}, {false, false, 0}, {true, true, 12}, {false, true, 10}};
  for (auto& c : cases) {
    auto* s = MakeStroke();
    s->setDelta(0.1f);  // ten samples, all used at percent 1
    s->setRoundedCap(c.rounded);
    s->setSmoothRounded(c.smooth);
    Frame();
    EXPECT_EQ(MeshOf(s).vertexCount(), 20 + 16 * c.caps) << c.rounded << c.smooth;
    EXPECT_EQ(static_cast<int>(MeshOf(s).triangles().size()), 9 * 12 + 84 * c.caps) << c.rounded << c.smooth;
  }
}

TEST_F(StrokeTest, ClosedPathsLoopAndOpenPathsStop) {
  auto* open = MakeStroke(Straight({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  auto* closed = MakeStroke(Straight({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true));
  struct Case {
    MeshFromPath* s;
    float d;
    Vector3 want;
  } cases[] = {
      {open, 2.5f, {1, 1, 0}}, {open, -1.f, {0, 0, 0}}, {closed, 4.5f, {0.5f, 0, 0}}, {closed, -0.5f, {0, 0.5f, 0}}};
  for (auto& c : cases) {
    Vector3 p = c.s->GetPoint(c.d);
    EXPECT_NEAR(p.x, c.want.x, 1e-5f) << c.d;
    EXPECT_NEAR(p.y, c.want.y, 1e-5f) << c.d;
  }
}

// The used stretch runs from 0.25 to 0.75. Percent 0.5 of it lies at 0.25 + 0.5 * 0.5 = 0.5, which
// leaves 0.25 to go.
TEST_F(StrokeTest, PercentIsAShareOfTheUsedStretch) {
  auto* s = MakeStroke();
  s->setLowLimit(0.25f);
  s->setHighLimit(0.75f);
  s->setPercent(0.5f);
  EXPECT_NEAR(s->LimitedLength(), 0.5f, 1e-6f);
  EXPECT_NEAR(s->GetPointAtPercent().x, 0.5f, 1e-6f);
  EXPECT_NEAR(s->GetPointAtPercent(1.f).x, 0.75f, 1e-6f);
  EXPECT_NEAR(s->RemainingDistance(), 0.25f, 1e-6f);
  Frame();
  EXPECT_NEAR(s->CachedPoints().front().first.x, 0.25f, 1e-6f);
  // The high limit itself is not sampled; the last sample falls short of it.
  EXPECT_LT(s->CachedPoints().back().first.x, 0.75f);
}

TEST_F(StrokeTest, ZeroStepOrZeroLengthDrawsNothingAndDoesNotHang) {
  auto* zeroStep = MakeStroke();
  zeroStep->setDelta(0);
  // Both anchors coincide, so the length is 0 while the step keeps its default.
  auto* zeroLength = MakeStroke(Straight({{2, 2, 0}, {2, 2, 0}}));
  Frame();
  for (auto* s : {zeroStep, zeroLength}) {
    EXPECT_TRUE(s->CachedPoints().empty());
    EXPECT_EQ(MeshOf(s).vertexCount(), 0);
  }
}

TEST_F(StrokeTest, TinyStepIsFlooredAndZeroStepIsLoggedOnce) {
  platform::ConsoleCapture console;
  auto* tiny = MakeStroke();
  tiny->setDelta(1e-6f);
  auto* zero = MakeStroke();
  zero->setDelta(0);
  Frame();
  // A second frame would raise the counts below if the warnings were repeated on every frame.
  Frame();
  EXPECT_LE(tiny->CachedPoints().size(), static_cast<std::size_t>(1.f / MeshFromPath::kMinDelta) + 2);
  // The lower bound shows that the step was raised only to the floor, not to the default 0.01,
  // which would give about 100 samples.
  EXPECT_GT(tiny->CachedPoints().size(), 900u);
  EXPECT_EQ(console.Count(platform::ConsoleLevel::Warning, "sampling step"), 2);
  EXPECT_EQ(console.Count(platform::ConsoleLevel::Warning, "draws nothing"), 1);
}

TEST_F(StrokeTest, ReplacedPathIsSampledAgainAndDisableDropsTheMesh) {
  auto* s = MakeStroke();
  Frame();
  // No MarkDirty here: swapping the path on the source has to be enough to trigger new sampling.
  s->PathSource()->setBezierPath(Straight({{0, 0, 0}, {0, 2, 0}}));
  Frame();
  EXPECT_GT(s->CachedPoints().back().first.y, 1.98f);  // sampled along the new, longer outline
  s->setEnabled(false);
  // Read without another Frame, so disabling has to drop the mesh at once.
  EXPECT_EQ(s->MeshFilter()->sharedMesh(), nullptr);
}

class DotTest : public StrokeTest {
 protected:
  // The dot is a single triangle, so a guide's vertex count is three times its number of dots. The
  // tests set the stroke's limits before this call, because Configure takes them over.
  DotFromPath* MakeDots(MeshFromPath* stroke) {
    auto* obj = platform::GameObject::Create("DotLine", stroke->transform());
    auto* dots = obj->AddComponent<DotFromPath>();
    dots->PathSource()->setVertexSpacing(100.f);
    auto dot = platform::Mesh::Create();
    dot->SetVertices({{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}});
    dot->SetTriangles({0, 1, 2});
    dot->SetUVs({{0, 0}, {1, 0}, {0, 1}});
    dot->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    dots->Configure(*stroke, dot, platform::Material::Create("Dots"));
    return dots;
  }
};

TEST_F(DotTest, ExactMultipleOfTheSpacingHasNoDotAtTheFarEnd) {
  auto* dots = MakeDots(MakeStroke());
  dots->setSpacing(0.25f);
  Frame();
  auto& mesh = *dots->MeshFilter()->sharedMesh();
  ASSERT_EQ(mesh.vertexCount(), 4 * 3);  // at 0, 0.25, 0.5, 0.75
  EXPECT_NEAR(mesh.vertices().back().x, 0.75f, 1e-6f);
  EXPECT_EQ(mesh.uv().size(), 12u);
  EXPECT_EQ(mesh.normals().size(), 12u);
  std::vector<int> firstTwo(mesh.triangles().begin(), mesh.triangles().begin() + 12);
  // Each dot holds its triangle in both windings, and the second dot's indices are shifted by the
  // three vertices of the first.
  EXPECT_EQ(firstTwo, (std::vector<int>{0, 1, 2, 2, 1, 0, 3, 4, 5, 5, 4, 3}));
  EXPECT_EQ(dots->MeshRenderer()->sharedMaterial()->name, "Dots");
}

TEST_F(DotTest, SharesTheStrokesPathAndTakesItsLimits) {
  auto* stroke = MakeStroke();
  stroke->setLowLimit(0.5f);
  auto* dots = MakeDots(stroke);
  EXPECT_EQ(dots->PathSource()->bezierPath(), stroke->PathSource()->bezierPath());
  EXPECT_FLOAT_EQ(dots->LowLimit(), 0.5f);
  dots->setSpacing(0.25f);
  Frame();
  EXPECT_EQ(dots->MeshFilter()->sharedMesh()->vertexCount(), 2 * 3);
  // An edit of the shared outline shows in the guide at the next frame.
  stroke->PathSource()->bezierPath()->MovePoint(3, {2, 0, 0});
  Frame();
  // The line is now 2 long and the low limit 0.5 starts it at x = 1, so dots fall at 1, 1.25, 1.5
  // and 1.75.
  EXPECT_EQ(dots->MeshFilter()->sharedMesh()->vertexCount(), 4 * 3);
}

TEST_F(DotTest, WithoutADotMeshTheGuideStaysAsItWasAndSpacingZeroGivesNoDots) {
  auto* stroke = MakeStroke();
  auto* obj = platform::GameObject::Create("Bare");
  auto* bare = obj->AddComponent<DotFromPath>();
  Frame();
  EXPECT_EQ(bare->MeshFilter()->sharedMesh(), nullptr);
  auto* dots = MakeDots(stroke);
  dots->setSpacing(-3.f);
  EXPECT_FLOAT_EQ(dots->Spacing(), 0.f);
  Frame();
  // A configured guide without dots has an empty mesh, whereas the unconfigured one above has none
  // at all.
  EXPECT_EQ(dots->MeshFilter()->sharedMesh()->vertexCount(), 0);
}

}  // namespace
}  // namespace gameplay
