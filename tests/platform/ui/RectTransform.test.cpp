#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"

namespace platform {
namespace {

class RectTransformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Screen::SetResolution(1000, 2000);
    GameObject* root = GameObject::Create("Canvas");
    canvas = root->AddComponent<Canvas>();
  }
  void TearDown() override { Engine::Reset(); }
  RectTransform* Child(Transform* parent) {
    GameObject* go = GameObject::Create("Child", parent);
    return go->AddComponent<RectTransform>();
  }
  Canvas* canvas = nullptr;
};

TEST_F(RectTransformTest, RootCanvasCoversTheScreen) {
  Rect r = canvas->rectTransform()->worldRect();
  EXPECT_EQ(r, (Rect{0, 0, 1000, 2000}));
  Screen::SetResolution(500, 800);
  canvas->FitToScreen();
  EXPECT_EQ(canvas->rectTransform()->worldRect(), (Rect{0, 0, 500, 800}));
}

TEST_F(RectTransformTest, AnchorsPivotAndSizeGiveTheWorldRect) {
  struct Case {
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect world;
  };
  const Case cases[] = {
      // centred, fixed size
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {400, 950, 200, 100}},
      // bottom-left corner, pivot at its own corner, offset
      {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {10, 20, 100, 50}},
      // stretched over the parent with a 10 px margin
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {10, 10, 980, 1980}},
      // stretched horizontally along the top, 300 high, pivot top
      {{0, 1}, {1, 1}, {0.5f, 1}, {0, 300}, {0, 0}, {0, 1700, 1000, 300}},
  };
  for (const auto& c : cases) {
    RectTransform* rt = Child(canvas->transform());
    rt->setAnchorMin(c.anchorMin);
    rt->setAnchorMax(c.anchorMax);
    rt->setPivot(c.pivot);
    rt->setSizeDelta(c.sizeDelta);
    rt->setAnchoredPosition(c.anchoredPosition);
    Rect r = rt->worldRect();
    EXPECT_NEAR(r.x, c.world.x, 1e-3);
    EXPECT_NEAR(r.y, c.world.y, 1e-3);
    EXPECT_NEAR(r.width, c.world.width, 1e-3);
    EXPECT_NEAR(r.height, c.world.height, 1e-3);
  }
}

TEST_F(RectTransformTest, OffsetsAdjustSizeAndPosition) {
  RectTransform* rt = Child(canvas->transform());
  rt->setAnchorMin({0, 0});
  rt->setAnchorMax({1, 1});
  rt->setSizeDelta({0, 0});
  rt->setOffsetMin({10, 20});
  rt->setOffsetMax({-30, -40});
  EXPECT_EQ(rt->offsetMin(), (Vector2{10, 20}));
  EXPECT_EQ(rt->offsetMax(), (Vector2{-30, -40}));
  EXPECT_EQ(rt->worldRect(), (Rect{10, 20, 960, 1940}));
}

TEST_F(RectTransformTest, ReparentKeepsWorldPlaceAndTheAnchoredPositionFollows) {
  RectTransform* a = Child(canvas->transform());
  a->setAnchoredPosition({100, 0});
  RectTransform* b = Child(canvas->transform());
  b->setAnchoredPosition({-200, 300});
  Vector3 world = b->transform()->position();
  b->transform()->SetParent(a->transform(), true);
  EXPECT_EQ(b->transform()->position(), world);
  EXPECT_EQ(b->anchoredPosition(), (Vector2{-300, 300}));
  // A layout rebuild keeps it where it is.
  LayoutRebuilder::ForceRebuildLayoutImmediate(canvas->rectTransform());
  EXPECT_EQ(b->transform()->position(), world);
}

TEST_F(RectTransformTest, StretchedChildFollowsItsParentsSizeOnRebuild) {
  RectTransform* panel = Child(canvas->transform());
  panel->setSizeDelta({400, 400});
  RectTransform* fill = Child(panel->transform());
  fill->setAnchorMin({0, 0});
  fill->setAnchorMax({0.5f, 1});
  fill->setSizeDelta({0, 0});
  fill->setPivot({0, 0.5f});
  EXPECT_NEAR(fill->worldRect().width, 200, 1e-3);
  panel->setSizeDelta({800, 400});
  LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  EXPECT_NEAR(fill->worldRect().width, 400, 1e-3);
  EXPECT_NEAR(fill->worldRect().x, 100, 1e-3);
}

}  // namespace
}  // namespace platform
