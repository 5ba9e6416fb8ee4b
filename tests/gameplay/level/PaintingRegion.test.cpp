#include "gameplay/level/PaintingRegion.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

namespace gameplay {
namespace {

using platform::Vector2;
using platform::Vector3;

class PaintingRegionTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::Engine::Reset(); }
  void TearDown() override {
    PaintingRegion::SetPaintingPointSpawner(nullptr);
    platform::Engine::Reset();
  }
  PaintingRegion* MakeRegion() {
    auto* obj = platform::GameObject::Create("PaintingRegion");
    obj->transform()->setPosition({0, 0, 500});
    return obj->AddComponent<PaintingRegion>();
  }
  static platform::VertexPath Square(Vector2 min, float size) {
    return platform::VertexPath(
        std::vector<Vector3>{
            {min.x, min.y, 0}, {min.x + size, min.y, 0}, {min.x + size, min.y + size, 0}, {min.x, min.y + size, 0}},
        true);
  }
};

TEST_F(PaintingRegionTest, InitCentresTheRegionAndMapsTheGridBackToWorld) {
  auto* region = MakeRegion();
  auto path = Square({3, 4}, 1);
  region->Init(5, path, {});
  EXPECT_EQ(region->transform()->position(), (Vector3{3.5f, 4.5f, 500}));
  auto* renderer = region->SpriteRenderer();
  EXPECT_FALSE(renderer->enabled());
  EXPECT_EQ(renderer->sortingOrder(), 5);
  ASSERT_NE(renderer->sprite(), nullptr);
  EXPECT_EQ(renderer->sprite()->texture()->width(), 100);
  EXPECT_FLOAT_EQ(renderer->sprite()->pixelsPerUnit(), 100);
  EXPECT_EQ(renderer->sprite()->normalizedPivot(), (Vector2{0.5f, 0.5f}));
  EXPECT_EQ(region->SpriteMask()->sprite(), renderer->sprite());
  ASSERT_EQ(region->LocalRequiredPoints.size(), 25u);
  EXPECT_NEAR(region->LocalRequiredPoints.front().x, 3.18f, 1e-5f);
  EXPECT_NEAR(region->LocalRequiredPoints.front().y, 4.18f, 1e-5f);
  EXPECT_NEAR(region->LocalRequiredPoints.back().x, 3.98f, 1e-5f);
  EXPECT_NEAR(region->LocalRequiredPoints.back().y, 4.98f, 1e-5f);
}

TEST_F(PaintingRegionTest, ExcludedShapesBecomeHoles) {
  auto* region = MakeRegion();
  auto outline = Square({0, 0}, 1);
  auto hole = Square({0.1f, 0.1f}, 0.3f);  // covers the grid points at 0.18 and 0.38
  region->Init(1, outline, {&hole});
  EXPECT_EQ(region->LocalRequiredPoints.size(), 25u - 4u);
}

TEST_F(PaintingRegionTest, PaintPointIsMadeOnceInactiveAndMaskedAboveTheRegion) {
  int spawned = 0;
  PaintingRegion::SetPaintingPointSpawner([&](platform::Transform* parent) {
    ++spawned;
    auto* obj = platform::GameObject::Create("PaintingPoint", parent);
    return obj->AddComponent<PaintingPoint>();
  });
  auto* region = MakeRegion();
  auto path = Square({0, 0}, 1);
  region->SpriteRenderer()->setSortingLayerName("Regions");
  region->Init(7, path, {});
  auto* point = region->GetOrCreatePaintingPoint(false);
  EXPECT_EQ(spawned, 1);
  EXPECT_FALSE(point->gameObject()->activeSelf());
  EXPECT_FALSE(point->EnableEmitter());
  EXPECT_EQ(point->transform()->parent(), region->transform());
  EXPECT_EQ(point->EmitterRenderer()->sortingOrder(), 7);
  EXPECT_EQ(point->EmitterRenderer()->sortingLayerID(), region->SpriteRenderer()->sortingLayerID());
  auto* mask = region->SpriteMask();
  EXPECT_TRUE(mask->isCustomRangeActive);
  EXPECT_EQ(mask->frontSortingOrder, 8);
  EXPECT_EQ(mask->backSortingOrder, 7);
  EXPECT_EQ(point->EmitterRenderer()->maskInteraction, platform::SpriteMaskInteraction::VisibleInsideMask);
  EXPECT_EQ(region->paintingPoint(), point);
  EXPECT_TRUE(point->gameObject()->activeSelf());
  EXPECT_EQ(spawned, 1);
}

TEST_F(PaintingRegionTest, PaintPointEmitsOnlyWhileEnabledAndClears) {
  auto* region = MakeRegion();
  auto path = Square({0, 0}, 1);
  region->Init(1, path, {});
  auto* point = region->paintingPoint();
  point->setColor(platform::Color::red());
  point->setRadius(50);
  platform::Engine::Step(1.f / 60.f);
  EXPECT_EQ(point->Emitter()->particleCount(), 0);
  point->setEnableEmitter(true);
  platform::Engine::Step(1.f / 60.f);
  ASSERT_GT(point->Emitter()->particleCount(), 0);
  EXPECT_EQ(point->Emitter()->particles().front().color, platform::Color::red());
  EXPECT_FLOAT_EQ(point->Emitter()->particles().front().size, 50);
  point->Clear();
  EXPECT_EQ(point->Emitter()->particleCount(), 0);
}

}  // namespace
}  // namespace gameplay
