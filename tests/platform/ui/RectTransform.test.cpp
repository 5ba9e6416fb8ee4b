/*
 * Checks how anchors, pivot, size and anchored position become a world rect, and how a place set
 * through the plain Transform finds its way back into the anchored position. The shared canvas is
 * 1000 by 2000, so its centre, (500, 1000), is the point that centre-anchored children are
 * measured from. Where a parent, a place or the screen changes, a rebuild, a fit or an engine step
 * carries the change through. The last test builds scaled canvases of its own.
 */
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

class RectTransformTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Screen::SetResolution(1000, 2000);
    GameObject* root = GameObject::Create("Canvas");
    canvas = root->AddComponent<Canvas>();
  }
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
  // The test runs no frame after the resolution change, so it asks the canvas to fit again itself.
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
  // Size is the anchor span times the parent's size plus sizeDelta, and the pivot sits at the
  // anchor point plus anchoredPosition. In the third case the width is 1000 - 20 = 980 and the
  // left edge 500 - 0.5 * 980 = 10. In the fourth the pivot is on the top edge at 2000, so the
  // bottom is at 1700.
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
  // Each offset measures one corner from its anchor, so setting the second must leave the first
  // alone. The rect runs from 10 to 970 and from 20 to 1960.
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
  // The new parent's centre is at (600, 1000) and the child is at (300, 1300), which makes (-300,
  // 300) between them.
  EXPECT_EQ(b->anchoredPosition(), (Vector2{-300, 300}));
  // A layout rebuild keeps it where it is.
  LayoutRebuilder::ForceRebuildLayoutImmediate(canvas->rectTransform());
  // Layout places a rect from its anchored position, so an old (-200, 300) left there would now
  // move the child to (400, 1300).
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
  // The panel grows around its centre from 300..700 to 100..900. The fill takes the left half, so
  // its width goes from 200 to 400 and its left edge to 100.
  LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  EXPECT_NEAR(fill->worldRect().width, 400, 1e-3);
  EXPECT_NEAR(fill->worldRect().x, 100, 1e-3);
}

// New UI copies are often placed straight through their Transform (pools, flying rewards) before anything
// reads their rect: that place must hold through the first layout and show in the anchored position.
class FreshCopyPlacementTest : public RectTransformTest {
 protected:
  void SetUp() override {
    RectTransformTest::SetUp();
    // Templates name their components by type, so the type has to be registered before a template
    // that lists it is instantiated.
    RectTransform::Register(ComponentRegistry::Instance());
  }
  // The canvas is centred on the 1000 x 2000 screen: a centre-anchored child's anchored position is its offset
  // from (500, 1000); a corner-anchored one's is its offset from the screen's lower-left corner.
  static ObjectTemplatePtr Badge(Vector2 anchor, Vector2 anchored) {
    // One value serves as both anchors and the pivot, so the transform's position is the anchor
    // point plus the anchored position and the size of 80 has no effect on it.
    nlohmann::json rect = {{"anchorMin", {anchor.x, anchor.y}},
                           {"anchorMax", {anchor.x, anchor.y}},
                           {"pivot", {anchor.x, anchor.y}},
                           {"sizeDelta", {80, 80}},
                           {"anchoredPosition", {anchored.x, anchored.y}}};
    return ObjectTemplate::FromJson(
        {{"name", "Badge"}, {"components", nlohmann::json::array({{{"type", "RectTransform"}, {"fields", rect}}})}},
        "Badge");
  }
};

TEST_F(FreshCopyPlacementTest, AMoveBeforeTheFirstLayoutHoldsAndShowsInTheAnchoredPosition) {
  enum class Copy { FromTemplate, FromLiveObject };
  enum class Move { None, World, Local };
  struct Case {
    const char* name;
    Copy copy;
    Vector2 anchor;
    Move move;
    Vector3 to;
    Vector3 world;
    Vector2 anchored;
  };
  using enum Copy;
  using enum Move;
  const Vector2 centre{0.5f, 0.5f}, corner{0, 0};
  // A world move to (300, 400) reads as (300 - 500, 400 - 1000) = (-200, -600) from the centre. A
  // local move counts from the canvas's centre whatever the anchors are, so (30, 40) lands on
  // (530, 1040), which for a corner anchor is the anchored position as well.
  const Case cases[] = {
      {"template, untouched, keeps its own place", FromTemplate, centre, None, {}, {510, 1020, 0}, {10, 20}},
      {"template, world move", FromTemplate, centre, World, {300, 400, 0}, {300, 400, 0}, {-200, -600}},
      {"template, local move", FromTemplate, centre, Local, {30, 40, 0}, {530, 1040, 0}, {30, 40}},
      {"template, corner, world move", FromTemplate, corner, World, {300, 400, 0}, {300, 400, 0}, {300, 400}},
      {"live copy, untouched", FromLiveObject, centre, None, {}, {510, 1020, 0}, {10, 20}},
      {"live copy, world move", FromLiveObject, centre, World, {300, 400, 0}, {300, 400, 0}, {-200, -600}},
      {"live copy, corner, local move", FromLiveObject, corner, Local, {30, 40, 0}, {530, 1040, 0}, {530, 1040}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectTemplatePtr tpl = Badge(c.anchor, {10, 20});
    GameObject* copy = nullptr;
    if (c.copy == FromTemplate) {
      copy = Object::Instantiate(*tpl, canvas->transform());
    } else {
      GameObject* original = Object::Instantiate(*tpl, canvas->transform());
      // The original's rect is read before the copy is made, but the copy's stays unread until
      // after the step, since an early read could settle its place and hide the case under test.
      ASSERT_EQ(original->GetComponent<RectTransform>()->anchoredPosition(), (Vector2{10, 20}));
      copy = Object::Instantiate(original, canvas->transform());
    }
    ASSERT_NE(copy, nullptr);
    if (c.move == World) copy->transform()->setPosition(c.to);
    if (c.move == Local) copy->transform()->setLocalPosition(c.to);
    Engine::Step(1 / 60.f);

    auto* rect = copy->GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    Vector3 world = copy->transform()->position();
    EXPECT_NEAR(world.x, c.world.x, 1e-3);
    EXPECT_NEAR(world.y, c.world.y, 1e-3);
    Vector2 anchored = rect->anchoredPosition();
    EXPECT_NEAR(anchored.x, c.anchored.x, 1e-3);
    EXPECT_NEAR(anchored.y, c.anchored.y, 1e-3);
    // A later layout keeps it there.
    LayoutRebuilder::ForceRebuildLayoutImmediate(canvas->rectTransform());
    EXPECT_NEAR(copy->transform()->position().x, c.world.x, 1e-3);
    EXPECT_NEAR(copy->transform()->position().y, c.world.y, 1e-3);
  }
}

TEST_F(FreshCopyPlacementTest, ARectNobodyPlacedYetTakesTheTransformsPlace) {
  Image::Register(ComponentRegistry::Instance());
  // Added in code, and added as what an image needs by a template that lists no rect transform.
  auto added = [this] { return GameObject::Create("Added", canvas->transform()); };
  auto required = [this] {
    auto tpl = ObjectTemplate::Parse(R"({"name": "Icon", "components": [{"type": "Image"}]})", "Icon");
    return Object::Instantiate(*tpl, canvas->transform());
  };
  for (bool fromTemplate : {false, true}) {
    SCOPED_TRACE(fromTemplate ? "required by a template's image" : "added in code");
    GameObject* go = fromTemplate ? required() : added();
    auto* rect = fromTemplate ? go->GetComponent<RectTransform>() : go->AddComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    go->transform()->setPosition({250, 300, 0});
    // Nothing has set an anchored position on these rects, so layout must take over the
    // transform's place and not pull it back to the anchors: (250 - 500, 300 - 1000) gives (-250,
    // -700).
    Engine::Step(1 / 60.f);
    EXPECT_EQ(go->transform()->position(), (Vector3{250, 300, 0}));
    EXPECT_EQ(rect->anchoredPosition(), (Vector2{-250, -700}));
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST_F(RectTransformTest, ACanvasScalerKeepsTheReferenceUnitsOnItsMatchedAxisAndCoversTheScreen) {
  struct Case {
    int w, h;
    float match;
    Vector2 size;
  } cases[] = {
      {1080, 1920, 0, {540, 960}},   // twice the reference
      {1080, 2400, 0, {540, 1200}},  // taller phone, width matched
      {1080, 2400, 1, {432, 960}},   // height matched
      {540, 960, 0.5f, {540, 960}},
  };
  // With match 0 the scale is the width over 540, with match 1 the height over 960. For 1080 by
  // 2400 that is 2, which gives 540 by 1200, or 2.5, which gives 432 by 960. In the last case both
  // ratios are 1, so an even mix is too.
  for (const auto& c : cases) {
    Screen::SetResolution(c.w, c.h);
    GameObject* go = GameObject::Create("Scaled");
    // Inactive while the scaler is configured, so that activation finds the reference size and the
    // match already set.
    go->SetActive(false);
    auto* cv = go->AddComponent<Canvas>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {540, 960};
    scaler->matchWidthOrHeight = c.match;
    go->SetActive(true);
    cv->FitToScreen();
    EXPECT_NEAR(cv->rectTransform()->rect().width, c.size.x, 0.5) << c.w << "x" << c.h;
    EXPECT_NEAR(cv->rectTransform()->rect().height, c.size.y, 0.5);
    // The local rect is in reference units and the world rect in pixels, so in the first case the
    // same canvas is 540 wide in one and 1080 in the other.
    Rect world = cv->rectTransform()->worldRect();
    EXPECT_NEAR(world.width, static_cast<float>(c.w), 0.5);
    EXPECT_NEAR(world.height, static_cast<float>(c.h), 0.5);
    EXPECT_NEAR(world.x, 0, 0.5);
  }
}

}  // namespace
}  // namespace platform
