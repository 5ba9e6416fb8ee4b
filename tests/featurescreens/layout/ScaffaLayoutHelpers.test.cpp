/*
 * Checks layout components by building small object trees, stepping the engine with a fixed frame
 * time and comparing the resulting geometry with hand-worked numbers. Objects are built inactive,
 * configured and then activated, so the component under test starts from its final settings. A
 * later change to the screen or to a rectangle is followed by a step before the result is read
 * again. The screen resolution is shared engine state, so the tests that depend on it set it
 * before they build a camera.
 */
#include "featurescreens/layout/ScaffaLayoutHelpers.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/graphics/BoxCollider.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Collider2D.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "tests/support/EngineFixture.h"

namespace featurescreens::testkit {
namespace {

class Layout : public ::testsupport::EngineFixture {
 protected:
  // The size and the edge flag are set before activation, so ResponsiveCamera starts from `size`
  // and not from a default.
  static platform::Camera* CameraOfSize(float size, bool edges = false) {
    auto* go = platform::GameObject::Create("Main Camera");
    go->SetActive(false);
    auto* cam = go->AddComponent<platform::Camera>();
    cam->orthographicSize = size;
    if (edges) go->AddComponent<platform::EdgeCollider2D>();
    go->AddComponent<ResponsiveCamera>()->_autoAddCameraEdgeCollider = edges;
    go->SetActive(true);
    return cam;
  }
};

TEST_F(Layout, CameraFitsNarrowScreensFromTheDesignSize) {
  struct Case {
    int w, h;
    float size;
  };
  // The design aspect is 1080 / 1920 = 0.5625. At 1080x2400 the aspect is 0.45, so the size
  // becomes 10 * 0.5625 / 0.45 = 12.5, which keeps the same width in view; 1440x1920 is wider, at
  // 0.75, and keeps 10.
  for (Case c : {Case{1080, 2400, 12.5f}, Case{1440, 1920, 10.f}, Case{1080, 1920, 10.f}}) {
    ::testsupport::ResetEngine();
    platform::Screen::SetResolution(c.w, c.h);
    EXPECT_NEAR(CameraOfSize(10)->orthographicSize, c.size, 1e-4f) << c.w << "x" << c.h;
  }
  // Back and forth between two narrow screens: the size follows the screen and does not grow.
  platform::Screen::SetResolution(1080, 2400);
  auto* cam = CameraOfSize(10);
  for (int i = 0; i < 3; ++i) {
    // 900x2000 also has aspect 0.45, so both expectations are 12.5. Scaling the current size
    // instead of the starting one would give 12.5 * 1.25 = 15.625 on a second fit.
    platform::Screen::SetResolution(900, 2000);
    platform::Engine::Step(0.02f);
    EXPECT_NEAR(cam->orthographicSize, 0.5625f / 0.45f * 10, 1e-4f);
    platform::Screen::SetResolution(1080, 2400);
    platform::Engine::Step(0.02f);
    EXPECT_NEAR(cam->orthographicSize, 12.5f, 1e-4f);
  }
}

TEST_F(Layout, EdgeColliderRunsAlongTheScreenBorder) {
  platform::Screen::SetResolution(1080, 1920);
  auto* cam = CameraOfSize(8, true);
  auto* edge = cam->GetComponent<platform::EdgeCollider2D>();
  // Five points make a closed rectangle, with points 0 and 2 at opposite corners. An orthographic
  // size is half the view height, so size 8 gives a height of 16 and a width of 16 * 1080 / 1920 =
  // 9.
  ASSERT_EQ(edge->points.size(), 5u);
  EXPECT_EQ(edge->points.front(), edge->points.back());
  EXPECT_NEAR(edge->points[2].y - edge->points[0].y, 16.f, 1e-3f);
  EXPECT_NEAR(edge->points[2].x - edge->points[0].x, 16.f * 1080 / 1920, 1e-3f);
}

TEST_F(Layout, BoxColliderFollowsItsRectangle) {
  auto* go = platform::GameObject::Create("Target");
  go->SetActive(false);
  auto* rect = go->AddComponent<platform::RectTransform>();
  rect->setSizeDelta({200, 100});
  rect->setPivot({0, 0});
  auto* box = go->AddComponent<platform::BoxCollider>();
  go->AddComponent<AdjustSizeBoxCollider3DWithRectTransform>();
  go->SetActive(true);
  // The centre is (0.5 - pivot) * size: pivot 0 on a 200x100 rectangle gives (100, 50), and the
  // later pivot of 0.5 gives zero.
  EXPECT_EQ(box->size, (platform::Vector3{200, 100, 1}));
  EXPECT_EQ(box->center, (platform::Vector3{100, 50, 0}));
  rect->setSizeDelta({50, 40});
  rect->setPivot({0.5f, 0.5f});
  platform::Engine::Step(0.02f);
  EXPECT_EQ(box->size, (platform::Vector3{50, 40, 1}));
  EXPECT_EQ(box->center, (platform::Vector3{0, 0, 0}));
}

/// Three 100-wide choices, 10 apart, under a swinging slider.
struct ChoiceRow {
  explicit ChoiceRow(int children, float spacing = 10) {
    auto* go = platform::GameObject::Create("Choice");
    go->SetActive(false);
    platform::GameObject* row = platform::GameObject::Create("Row", go->transform());
    row->AddComponent<platform::RectTransform>();
    group = row->AddComponent<platform::HorizontalLayoutGroup>();
    group->spacing = spacing;
    for (int i = 0; i < children; ++i) {
      platform::GameObject* child = platform::GameObject::Create("Choice" + std::to_string(i), row->transform());
      child->AddComponent<platform::RectTransform>()->setSizeDelta({100, 40});
    }
    platform::GameObject* bar = platform::GameObject::Create("Bar", go->transform());
    bar->AddComponent<platform::RectTransform>();
    slider = bar->AddComponent<platform::Slider>();
    // The component gets both references while the root is still inactive, so they are in place
    // when it starts.
    choice = go->AddComponent<ScaffaChoiceSlider>();
    choice->slider = platform::Ref<platform::Slider>(slider);
    choice->layoutGroup = platform::Ref<platform::HorizontalLayoutGroup>(group);
    go->SetActive(true);
  }
  platform::HorizontalLayoutGroup* group;
  platform::Slider* slider;
  ScaffaChoiceSlider* choice;
};

TEST_F(Layout, ChoiceSliderIndexByValue) {
  ChoiceRow row(3);
  // Three widths and two gaps span 320, so 0.34 lies at 108.8, in the gap between 100 and 110, and
  // still counts as choice 0. Splitting the slider into equal thirds would give 1.
  for (auto [value, index] : {std::pair{0.5f, 1}, std::pair{0.f, 0}, std::pair{1.f, 2}, std::pair{0.34f, 0}}) {
    row.slider->SetValueWithoutNotify(value);
    EXPECT_EQ(row.choice->ChoiceIndex(), index) << value;
  }
  // An ignored child is not a choice.
  row.group->transform()->children()[0]->gameObject()->AddComponent<platform::LayoutElement>()->ignoreLayout = true;
  // Two choices are left, so the slider's end now means index 1 instead of 2.
  row.slider->SetValueWithoutNotify(1.f);
  EXPECT_EQ(row.choice->ChoiceIndex(), 1);

  ChoiceRow empty(0);
  EXPECT_EQ(empty.choice->ChoiceIndex(), -1);
}

TEST_F(Layout, ChoiceSliderSwingsAndReportsEachChange) {
  ChoiceRow row(3);
  std::vector<int> reported;
  row.choice->OnChoiceChanged = [&](int i) { reported.push_back(i); };
  // 50 frames of 0.02 s make one second, the length of a sweep from 0 to 1. The starting choice is
  // reported too, and choice 2 is reported once although the slider turns round inside it.
  platform::Engine::StepFrames(50, 0.02f);  // one sweep up
  EXPECT_NEAR(row.slider->value(), 1.f, 0.03f);
  platform::Engine::StepFrames(50, 0.02f);  // and back
  EXPECT_NEAR(row.slider->value(), 0.f, 0.03f);
  EXPECT_EQ(reported, (std::vector<int>{0, 1, 2, 1, 0}));
  row.choice->StopSlider();
  const float held = row.slider->value();
  platform::Engine::StepFrames(10, 0.02f);
  EXPECT_EQ(row.slider->value(), held);
  row.choice->RestartSlider();
  row.choice->StartSlider();
  // 25 frames are 0.5 s, half a sweep, so a run restarted from 0 stands near 0.5.
  platform::Engine::StepFrames(25, 0.02f);
  EXPECT_NEAR(row.slider->value(), 0.5f, 0.03f);
}

}  // namespace
}  // namespace featurescreens::testkit
