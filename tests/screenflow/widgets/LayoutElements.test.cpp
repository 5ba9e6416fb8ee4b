#include "screenflow/widgets/LayoutElements.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace screenflow {
namespace {

using platform::DrivenRectTransformTracker;
using platform::DrivenTransformProperties;
using platform::RectTransform;

class LayoutElementsTest : public ::testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    platform::TextMetrics::SetMeasurer({});
    platform::Screen::SetResolution(1000, 1000);
    canvas = platform::GameObject::Create("Canvas");
    canvas->AddComponent<platform::Canvas>();
  }
  void TearDown() override { EngineFixture::TearDown(); }
  RectTransform* Box(const std::string& name, platform::Vector2 size, platform::Transform* parent) {
    auto* go = platform::GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->setSizeDelta(size);
    return rt;
  }
  /// A label with a text element set up inactive, so its fields are in place when it wakes.
  TextLayoutElement* Label(const std::string& value, platform::Vector2 maxValue) {
    RectTransform* rt = Box("Label", {10, 10}, canvas->transform());
    rt->gameObject()->SetActive(false);
    text = rt->gameObject()->AddComponent<platform::Text>();
    text->text = value;
    text->fontSize = 20;  // 11 units a character, 24 a line, by the estimate
    auto* element = rt->gameObject()->AddComponent<TextLayoutElement>();
    element->text = platform::Ref<platform::Text>(text);
    element->fitWidth = element->fitHeight = true;
    element->maxValue = maxValue;
    rt->gameObject()->SetActive(true);
    return element;
  }
  static void Frame() { platform::Engine::Step(1.0f / 60); }
  platform::GameObject* canvas = nullptr;
  platform::Text* text = nullptr;
};

TEST_F(LayoutElementsTest, ATextElementGrowsWithItsTextUpToItsMaximum) {
  struct Case {
    platform::Vector2 maxValue;
    int characters;
    float width, height;
  } cases[] = {
      {{0, 0}, 10, 110, 24},    // no bound
      {{0, 0}, 60, 660, 24},    // still no bound
      {{300, 0}, 60, 300, 72},  // width stops at 300; the text wraps to three lines
      {{300, 30}, 60, 300, 30},
  };
  for (const auto& c : cases) {
    auto* element = Label(std::string(static_cast<std::size_t>(c.characters), 'a'), c.maxValue);
    Frame();
    Frame();  // the height set inside the pass follows the width set in it
    EXPECT_FLOAT_EQ(element->rectTransform()->rect().width, c.width) << c.characters;
    EXPECT_FLOAT_EQ(element->rectTransform()->rect().height, c.height) << c.characters;
    platform::Object::Destroy(element->gameObject());
    Frame();
  }
}

TEST_F(LayoutElementsTest, ADisabledControllerReleasesItsDrivenSizeAndAsksForARebuild) {
  auto* element = Label("hello", {0, 0});
  Frame();
  RectTransform* rt = element->rectTransform();
  EXPECT_TRUE(
      platform::HasAny(DrivenRectTransformTracker::DrivenProperties(rt), DrivenTransformProperties::SizeDeltaX));
  element->setEnabled(false);
  EXPECT_EQ(DrivenRectTransformTracker::DrivenProperties(rt), DrivenTransformProperties::None);
  EXPECT_EQ(platform::LayoutRebuilder::PendingCount(), 1u);
  // A text change while enabled is picked up through the size change it causes elsewhere; here, directly.
  element->setEnabled(true);
  text->text = "a much longer greeting";
  element->SetDirty();
  Frame();
  EXPECT_FLOAT_EQ(rt->rect().width, 22 * 11.0f);
}

TEST_F(LayoutElementsTest, FollowingAGroupAddsItsPreferredSizeLessTheInnerRectangle) {
  // A frame around a column: the frame is the column's preferred size plus its own border of 40 x 60.
  RectTransform* frame = Box("Frame", {140, 160}, canvas->transform());
  RectTransform* column = Box("Column", {-40, -60}, frame->transform());  // stretched inside the border
  column->setAnchorMin({0, 0});
  column->setAnchorMax({1, 1});
  auto* group = column->gameObject()->AddComponent<platform::VerticalLayoutGroup>();
  Box("A", {80, 50}, column->transform());
  Box("B", {120, 70}, column->transform());
  frame->gameObject()->SetActive(false);
  auto* follow = frame->gameObject()->AddComponent<FollowLayoutElementPreferredSize>();
  follow->target = platform::Ref<platform::LayoutGroup>(group);
  follow->targetRectTransform = platform::Ref<RectTransform>(column);
  follow->fitWidth = follow->fitHeight = true;
  follow->minValue = {0, 0};
  follow->maxValue = {0, 250};
  frame->gameObject()->SetActive(true);
  Frame();
  // Width: 140 + 120 - 100; height 160 + 120 - 100 = 180.
  EXPECT_FLOAT_EQ(frame->rect().width, 160);
  EXPECT_FLOAT_EQ(frame->rect().height, 180);
  EXPECT_FLOAT_EQ(column->rect().height, 120);
  Frame();
  EXPECT_FLOAT_EQ(frame->rect().height, 180);  // settled: the column now is the group's size
  // A third child: the next frame sees it and grows the frame, the height up to its maximum.
  Box("C", {60, 200}, column->transform());
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(frame->rect().height, 250);
  EXPECT_FLOAT_EQ(frame->rect().width, 160);
}

TEST_F(LayoutElementsTest, ClampAndApproximateEqualityFollowTheirRules) {
  auto* element = Label("x", {300, 0});
  element->minValue = {20, 5};
  EXPECT_FLOAT_EQ(element->Clamp(10, 0), 20);
  EXPECT_FLOAT_EQ(element->Clamp(500, 0), 300);
  EXPECT_FLOAT_EQ(element->Clamp(500, 1), 500);  // 0: no upper bound
  EXPECT_TRUE(LayoutSelfControllerBase::Approximately(100000.0f, 100000.05f));
  EXPECT_FALSE(LayoutSelfControllerBase::Approximately(100.0f, 100.01f));
  EXPECT_TRUE(LayoutSelfControllerBase::Approximately(0, 0));
}

}  // namespace
}  // namespace screenflow
