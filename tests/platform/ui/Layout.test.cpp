/*
 * Builds small trees of rects under a 1000 by 1000 canvas and checks how groups, layout elements,
 * rebuild marks and text measurement turn into sizes and places. Preferred sizes are read straight
 * from the components, while places are compared as world rects after LayoutRebuilder has run. The
 * text measurer is installed through a static call, so setup clears it before each test.
 */
#include "platform/ui/Layout.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

/// A fixed preferred size, and a log of its layout calls.
class Sized : public Behaviour, public ILayoutElement, public ILayoutSelfController {
 public:
  Vector2 size{10, 10};
  // Null means no logging. The vector belongs to the test, and components can share it, which lets
  // a test check the order between objects.
  std::vector<std::string>* calls = nullptr;
  float preferredWidth() const override { return size.x; }
  float preferredHeight() const override { return size.y; }
  void SetLayoutHorizontal() override {
    if (calls) calls->push_back(gameObject()->name() + " h");
  }
  void SetLayoutVertical() override {
    if (calls) calls->push_back(gameObject()->name() + " v");
  }
};

class LayoutTest : public ::testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    TextMetrics::SetMeasurer({});
    Screen::SetResolution(1000, 1000);
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
  }
  void TearDown() override { EngineFixture::TearDown(); }
  RectTransform* Box(const std::string& name, Vector2 size, Transform* parent) {
    auto* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->setSizeDelta(size);
    return rt;
  }
  GameObject* canvas = nullptr;
};

TEST_F(LayoutTest, AVerticalGroupStacksItsActiveChildrenFromTheTopAndReportsTheirSum) {
  RectTransform* column = Box("Column", {300, 400}, canvas->transform());
  auto* group = column->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->padding = {5, 7, 10, 20};
  group->spacing = 4;
  RectTransform* a = Box("A", {100, 30}, column->transform());
  RectTransform* b = Box("B", {250, 50}, column->transform());
  RectTransform* hidden = Box("Hidden", {999, 999}, column->transform());
  hidden->gameObject()->SetActive(false);
  b->gameObject()->AddComponent<Sized>()->size = {200, 60};  // a layout element wins over the rect

  // The hidden child adds neither height nor a gap, so the sum is 124 with one spacing of 4.
  // Across the column the widest child counts instead of a sum: B's 200 wins over A's 100, and
  // with left 5 and right 7 that makes 212.
  EXPECT_FLOAT_EQ(group->preferredHeight(), 10 + 30 + 4 + 60 + 20);
  EXPECT_FLOAT_EQ(group->preferredWidth(), 5 + 200 + 7);

  LayoutRebuilder::RebuildLayout(column);
  // Top-left placement inside the padding; B keeps its own size (the group does not control sizes).
  EXPECT_FLOAT_EQ(a->rect().height, 30);
  const Rect column_ = column->worldRect(), ra = a->worldRect(), rb = b->worldRect();
  EXPECT_NEAR(ra.yMax(), column_.yMax() - 10, 0.01);
  EXPECT_NEAR(ra.xMin(), column_.xMin() + 5, 0.01);
  EXPECT_NEAR(rb.yMax(), ra.yMin() - 4, 0.01);
  // B reported 60 to the group but keeps its rect's 50: a preferred size feeds the sums and is not
  // written to the child until the group controls that axis.
  EXPECT_FLOAT_EQ(rb.height, 50);

  group->childControlHeight = true;
  LayoutRebuilder::RebuildLayout(column);
  EXPECT_FLOAT_EQ(b->rect().height, 60);
  EXPECT_TRUE(HasAny(DrivenRectTransformTracker::DrivenProperties(b), DrivenTransformProperties::SizeDeltaY));
  // Disabling the group must also release the child, or its height would stay marked as driven.
  group->setEnabled(false);
  EXPECT_EQ(DrivenRectTransformTracker::DrivenProperties(b), DrivenTransformProperties::None);
}

TEST_F(LayoutTest, AHorizontalGroupPlacesItsBlockByItsAlignment) {
  struct Case {
    TextAnchor alignment;
    float firstLeft, firstTop;  // from the group's left and top edges
  } cases[] = {{TextAnchor::UpperLeft, 0, 0}, {TextAnchor::MiddleCenter, 40, 10}, {TextAnchor::LowerRight, 80, 20}};
  // The block is 620 + 20 + 130 + 20 + 130 = 920 wide and 130 high in a row of 1000 by 150, which
  // leaves 80 by 20 free. Upper left puts none of that before the block, the middle half of it and
  // lower right all of it.
  for (const auto& c : cases) {
    RectTransform* row = Box("Row", {1000, 150}, canvas->transform());
    auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->spacing = 20;
    group->childAlignment = c.alignment;
    RectTransform* first = Box("Text", {620, 130}, row->transform());
    Box("Icon", {130, 130}, row->transform());
    RectTransform* last = Box("Emoji", {130, 130}, row->transform());
    LayoutRebuilder::RebuildLayout(row);
    const Rect area = row->worldRect(), a = first->worldRect(), z = last->worldRect();
    EXPECT_NEAR(a.xMin() - area.xMin(), c.firstLeft, 0.01) << static_cast<int>(c.alignment);
    EXPECT_NEAR(area.yMax() - a.yMax(), c.firstTop, 0.01) << static_cast<int>(c.alignment);
    EXPECT_NEAR(z.xMax() - a.xMin(), 920, 0.01);
    Object::DestroyImmediate(row->gameObject());
  }
}

TEST_F(LayoutTest, ALayoutElementCanKeepItsChildOutOfTheGroupOrGiveItsPreferredSize) {
  RectTransform* row = Box("Row", {1000, 100}, canvas->transform());
  auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  group->spacing = 10;
  RectTransform* a = Box("A", {100, 40}, row->transform());
  RectTransform* badge = Box("Badge", {30, 30}, row->transform());
  RectTransform* b = Box("B", {100, 40}, row->transform());
  badge->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
  auto* wide = b->gameObject()->AddComponent<LayoutElement>();
  wide->minPreferredWidth = 150;

  // B reports 150 in place of its rect's 100, and leaving the badge out also removes its gap, so
  // the width is 260 with a single spacing.
  EXPECT_EQ(group->LaidOutChildren(), (std::vector<RectTransform*>{a, b}));
  EXPECT_FLOAT_EQ(group->preferredWidth(), 100 + 10 + 150);
  const Vector2 badgeAt = badge->anchoredPosition();
  LayoutRebuilder::RebuildLayout(row);
  EXPECT_NEAR(b->worldRect().xMin() - a->worldRect().xMax(), 10, 0.01) << "the ignored badge takes no room";
  EXPECT_EQ(badge->anchoredPosition(), badgeAt);
  wide->minPreferredWidth = -1;  // back to the rectangle's own
  EXPECT_FLOAT_EQ(wide->preferredWidth(), 100);
}

TEST_F(LayoutTest, MarkedLayoutsRebuildOnceAfterTheLateUpdatesOwnRectFirstParentsBeforeChildren) {
  std::vector<std::string> calls;
  RectTransform* root = Box("Root", {100, 100}, canvas->transform());
  RectTransform* child = Box("Child", {10, 10}, root->transform());
  root->gameObject()->AddComponent<Sized>()->calls = &calls;
  child->gameObject()->AddComponent<Sized>()->calls = &calls;
  LayoutRebuilder::MarkLayoutForRebuild(root);
  LayoutRebuilder::MarkLayoutForRebuild(root);
  EXPECT_EQ(LayoutRebuilder::PendingCount(), 1u);
  EXPECT_TRUE(calls.empty());
  Engine::Step(1.0f / 60);
  // The horizontal pass covers the whole tree before the vertical one starts, so a height can
  // depend on widths that are already settled. Within each pass the parent comes first.
  EXPECT_EQ(calls, (std::vector<std::string>{"Root h", "Child h", "Root v", "Child v"}));
  EXPECT_EQ(LayoutRebuilder::PendingCount(), 0u);
  calls.clear();
  Engine::Step(1.0f / 60);
  EXPECT_TRUE(calls.empty());
}

TEST_F(LayoutTest, TextSizeComesFromTheInstalledMeasureElseFromTheEstimate) {
  RectTransform* box = Box("Label", {110, 50}, canvas->transform());
  auto* text = box->gameObject()->AddComponent<Text>();
  text->text = "abcd efgh";
  text->fontSize = 20;
  // The estimate takes 0.55 of the font size per character and 1.2 per line. At size 20 that is 11
  // and 24, and the space counts as a character.
  EXPECT_FLOAT_EQ(PreferredWidth(*text), 9 * 11.0f);
  EXPECT_FLOAT_EQ(PreferredHeight(*text), 24);  // 99 fits in 110: one line
  box->setSizeDelta({50, 50});
  EXPECT_FLOAT_EQ(PreferredHeight(*text), 2 * 24);  // 99 over 50 wide: two lines
  EXPECT_EQ(TextMetrics::Estimate("ab\ncde", 10, 0), (Vector2{16.5f, 24}));
  text->text = "<b>abcd</b> efgh";  // tags take no room
  EXPECT_FLOAT_EQ(PreferredWidth(*text), 9 * 11.0f);
  text->text = "abcd efgh";
  float askedWrap = -1;
  TextMetrics::SetMeasurer([&](std::string_view, float size, float wrap) {
    askedWrap = wrap;
    return Vector2{size * 2, size * 3};
  });
  EXPECT_FLOAT_EQ(PreferredWidth(*text), 40);
  // Width is asked for without a wrap limit, but height with the rect's current width of 50,
  // because the number of lines depends on it.
  EXPECT_FLOAT_EQ(askedWrap, 0);
  EXPECT_FLOAT_EQ(PreferredHeight(*text), 60);
  EXPECT_FLOAT_EQ(askedWrap, 50);
  // The measurer refers to a local variable, so it has to be removed before the test returns.
  TextMetrics::SetMeasurer({});
}

TEST_F(LayoutTest, ASizeChangeTellsTheObjectsListenersOnlyWhenTheSizeMoves) {
  struct Listener : Behaviour, IRectTransformDimensionsListener {
    int calls = 0;
    void OnRectTransformDimensionsChange() override { ++calls; }
  };
  RectTransform* box = Box("Box", {100, 100}, canvas->transform());
  auto* listener = box->gameObject()->AddComponent<Listener>();
  // The listener was added after Box had set the size, and this sets the same one again, so the
  // count is still zero.
  box->setSizeDelta({100, 100});
  EXPECT_EQ(listener->calls, 0);
  box->setSizeDelta({120, 100});
  box->SetSizeWithCurrentAnchors(false, 80);
  EXPECT_EQ(listener->calls, 2);
}

}  // namespace
}  // namespace platform
