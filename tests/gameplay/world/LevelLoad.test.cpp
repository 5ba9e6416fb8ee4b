// What a level load leaves for later (the regions, made on the worker pool from the first frame of play;
// the strokes' samples until they are drawn) is there, unchanged, whenever the game first asks for it.

#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/level/Level.h"
#include "platform/async/WorkerPool.h"
#include "platform/core/Console.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/Texture2D.h"
#include "tests/gameplay/world/WorldScene.h"

namespace gameplay {
namespace {

class LevelLoad : public testkit::WorldFixture {
 protected:
  // Built and, unless asked not to, one frame run: the first frame of play starts the regions on the workers.
  Level* Load(const std::string& address, bool firstFrame = true) {
    auto tpl = assets->ForceLoadAsset<platform::ObjectTemplate>(address);
    EXPECT_NE(tpl, nullptr) << address;
    auto* level = tpl ? platform::Object::Instantiate(*tpl)->GetComponent<Level>() : nullptr;
    if (firstFrame) Frames(1);
    return level;
  }
  // The region the part would get with nothing stored and nothing made ahead.
  static PaintingRegion::Prepared MadeNow(LevelPart& part) {
    return PaintingRegion::Prepare(part.CorrectLine->PathSource()->path(), part.RegionExcludes());
  }
  static void ExpectRegionIs(LevelPart& part, const PaintingRegion::Prepared& expected) {
    const std::string name = part.gameObject()->name();
    ASSERT_TRUE(part.PaintingRegion) << name;
    auto texture = part.PaintingRegion->SpriteRenderer()->sprite()->texture();
    auto got = texture->GetPixelData(), want = expected.raster.texture->GetPixelData();
    EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end())) << name;
    std::vector<platform::Vector2> world;
    for (auto e : expected.raster.points) world.push_back(e / PaintingRegion::kPixelsPerUnit + expected.min);
    EXPECT_EQ(part.PaintingRegion->LocalRequiredPoints, world) << name;
    EXPECT_EQ(part.RequiredPoints, world) << name;
  }
};

TEST_F(LevelLoad, RegionsAskedForRightAfterTheLoadAreComplete) {
  for (const char* address : {"Level_3", "Level_6"}) {
    auto* level = Load(address);
    ASSERT_NE(level, nullptr);
    std::vector<PaintingRegion::Prepared> expected;
    for (auto& part : level->LevelParts) {
      EXPECT_EQ(part->HasPendingRegion(), part->CreatePaintRegion) << part->gameObject()->name();
      expected.push_back(part->CreatePaintRegion ? MadeNow(*part) : PaintingRegion::Prepared{});
    }
    // The painting phase asks at once; whether or not a worker got to a region, it is whole.
    level->CreatePaintingRegions();
    for (std::size_t i = 0; i < level->LevelParts.size(); ++i) {
      auto& part = *level->LevelParts[i];
      EXPECT_FALSE(part.HasPendingRegion());
      if (part.CreatePaintRegion) {
        ExpectRegionIs(part, expected[i]);
      }
    }
    platform::Object::DestroyImmediate(level->gameObject());
  }
}

TEST_F(LevelLoad, TheRegionsStartOnTheFirstFrameNotDuringTheLoad) {
  auto* level = Load("Level_5", false);
  ASSERT_NE(level, nullptr);
  for (auto& part : level->LevelParts) EXPECT_FALSE(part->HasPendingRegion()) << part->gameObject()->name();
  Frames(1);
  for (auto& part : level->LevelParts)
    EXPECT_EQ(part->HasPendingRegion(), part->CreatePaintRegion) << part->gameObject()->name();
  platform::Object::DestroyImmediate(level->gameObject());
}

TEST_F(LevelLoad, PartsTakenAgainstTheWorkersOrderGetWholeRegions) {
  // One worker makes a level's regions in part order; the painting phase may reach any part first.
  auto* level = Load("Level_8");
  ASSERT_NE(level, nullptr);
  std::vector<PaintingRegion::Prepared> expected;
  for (auto& part : level->LevelParts)
    expected.push_back(part->CreatePaintRegion ? MadeNow(*part) : PaintingRegion::Prepared{});
  for (std::size_t i = level->LevelParts.size(); i-- > 0;) {
    auto& part = *level->LevelParts[i];
    if (!part.CreatePaintRegion) continue;
    part.CreatePaintingRegion();
    EXPECT_FALSE(part.HasPendingRegion());
    ExpectRegionIs(part, expected[i]);
  }
  platform::Object::DestroyImmediate(level->gameObject());
}

TEST_F(LevelLoad, AnOutlineEditedAfterTheLoadGetsItsOwnRegion) {
  platform::ConsoleCapture console;
  auto* level = Load("Level_1");
  ASSERT_NE(level, nullptr);
  auto& part = *level->LevelParts.front();
  ASSERT_TRUE(part.HasPendingRegion());
  auto bezier = part.CorrectLine->PathSource()->bezierPath();
  bezier->MovePoint(0, bezier->GetPoint(0) + platform::Vector3{-0.3f, 0.2f, 0});
  const auto expected = MadeNow(part);
  part.CreatePaintingRegion();
  ExpectRegionIs(part, expected);
  // Neither the raster made at load nor the stored one fits any more; the author hears of the latter.
  EXPECT_EQ(console.Count(platform::ConsoleLevel::Warning, "stored raster is not used (made for other geometry)"), 1);
  platform::Object::DestroyImmediate(level->gameObject());
}

TEST_F(LevelLoad, ALevelGoneBeforeItsRegionsAreMadeLeavesTheWorkersHarmless) {
  for (int i = 0; i < 5; ++i) platform::Object::DestroyImmediate(Load("Level_" + std::to_string(i + 1))->gameObject());
  // Every queued region is made (or dropped) on copies of its inputs; wait for the workers to drain.
  platform::WorkerPool::Shared().ParallelFor(0, 64, 1, [](int) {});
  auto* level = Load("Level_2");
  ASSERT_NE(level, nullptr);
  level->CreatePaintingRegions();
  for (auto& part : level->LevelParts)
    if (part->CreatePaintRegion) {
      EXPECT_FALSE(part->PaintingRegion->LocalRequiredPoints.empty());
    }
  platform::Object::DestroyImmediate(level->gameObject());
}

TEST_F(LevelLoad, StrokesSampleWhenFirstDrawnAndTheWrongLineStartsAtTheLastSample) {
  auto* level = Load("Level_3", false);
  ASSERT_NE(level, nullptr);
  for (auto& part : level->LevelParts) {
    const std::string name = part->gameObject()->name();
    auto* line = part->CorrectLine.get();
    EXPECT_TRUE(line->isCacheDirty) << name << ": sampled at load";
    // The wrong line was laid from the last sample found alone; it is the full cache's last one.
    const auto samples = line->CachedPoints();
    ASSERT_FALSE(samples.empty()) << name;
    const auto& wrong = part->WrongLine->PathSource()->path();
    EXPECT_EQ(wrong.GetPoint(0).x, samples.back().first.x) << name;
    EXPECT_EQ(wrong.GetPoint(0).y, samples.back().first.y) << name;
    const platform::Vector3 end =
        samples.back().first + samples.back().second * (0.5f * line->PathSource()->path().length());
    EXPECT_NEAR(wrong.GetPoint(wrong.NumPoints() - 1).x, end.x, 1e-4f) << name;
    EXPECT_NEAR(wrong.GetPoint(wrong.NumPoints() - 1).y, end.y, 1e-4f) << name;
  }
  // Traced past its end, the first part's wrong line draws from there.
  auto& first = *level->LevelParts.front();
  first.ResetDrawing();
  first.CorrectLine->setPercent(1);
  first.WrongLine->setPercent(0.5f);
  Frames(1);
  EXPECT_GT(first.WrongLine->MeshFilter()->sharedMesh()->vertexCount(), 0);
  EXPECT_FALSE(first.WrongLine->CachedPoints().empty());
  platform::Object::DestroyImmediate(level->gameObject());
}

}  // namespace
}  // namespace gameplay
