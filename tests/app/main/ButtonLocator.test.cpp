/*
 * Checks how FindPressableButton picks a button by name, and optionally by the view above it, from
 * a live UI tree. Each test builds its objects under the fixture's canvas, calls FitToScreen once
 * the tree is complete, and only then searches. Buttons that must not be found sit beside ones
 * that must, so a search by name alone would fail.
 */
#include "app/main/ButtonLocator.h"

#include <gtest/gtest.h>

#include "platform/all/PlatformComponents.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "tests/support/EngineFixture.h"

namespace app {
namespace {

class ButtonLocatorTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    platform::Screen::SetResolution(540, 960);
    canvas = platform::GameObject::Create("Canvas");
    canvas->AddComponent<platform::Canvas>();
  }
  // Both anchors sit on the parent's (0, 0) corner, so `at` is an offset from that corner and the
  // size stays 100 by 50 whatever the parent's size.
  platform::Button* Make(const std::string& name, platform::GameObject* parent, platform::Vector2 at) {
    auto* obj = platform::GameObject::Create(name, parent->transform());
    auto* rect = obj->AddComponent<platform::RectTransform>();
    rect->setAnchorMin({0, 0});
    rect->setAnchorMax({0, 0});
    rect->setSizeDelta({100, 50});
    rect->setAnchoredPosition(at);
    return obj->AddComponent<platform::Button>();
  }
  platform::GameObject* canvas = nullptr;
};

// Three buttons share one name and differ in position, so the returned point tells which was
// chosen. The inactive one at (100, 100) and the one under a fully transparent group at (200, 200)
// are created first, so taking the first match would give the wrong point.
TEST_F(ButtonLocatorTest, OnlyAButtonAPlayerCouldPressIsFound) {
  auto* view = platform::GameObject::Create("HomeScreenView", canvas->transform());
  auto* viewRect = view->AddComponent<platform::RectTransform>();
  // Anchors from 0 to 1 with no size delta stretch the view over the whole canvas, so its child's
  // (300, 400) is also the canvas's.
  viewRect->setAnchorMin({0, 0});
  viewRect->setAnchorMax({1, 1});
  viewRect->setSizeDelta({0, 0});
  auto* hidden = Make("BtnComplete", canvas, {100, 100});
  hidden->gameObject()->SetActive(false);
  auto* faded = platform::GameObject::Create("Faded", canvas->transform());
  faded->AddComponent<platform::RectTransform>();
  faded->AddComponent<platform::CanvasGroup>()->alpha = 0;
  Make("BtnComplete", faded, {200, 200});
  Make("BtnComplete", view, {300, 400});
  platform::Canvas* c = canvas->GetComponent<platform::Canvas>();
  c->FitToScreen();

  auto found = FindPressableButton("BtnComplete");
  ASSERT_TRUE(found);
  EXPECT_NEAR(found->x, 300, 1);
  EXPECT_NEAR(found->y, 400, 1);
  EXPECT_TRUE(FindPressableButton("BtnComplete", "HomeScreenView"));
  EXPECT_FALSE(FindPressableButton("BtnComplete", "LevelCompleteScreenView"));
  EXPECT_FALSE(FindPressableButton("BtnNextLevel"));
}

// The view's name matches with a `(Clone)` suffix but not as a mere prefix:
// `LevelCompleteScreenViewOld` must not count as `LevelCompleteScreenView`.
TEST_F(ButtonLocatorTest, AViewLoadedFromItsTemplateIsFoundUnderItsCloneName) {
  auto* view = platform::GameObject::Create("LevelCompleteScreenView(Clone)", canvas->transform());
  view->AddComponent<platform::RectTransform>();
  Make("BtnNextLevel", view, {120, 80});
  auto* other = platform::GameObject::Create("LevelCompleteScreenViewOld", canvas->transform());
  other->AddComponent<platform::RectTransform>();
  Make("BtnReplayLevel", other, {120, 80});
  canvas->GetComponent<platform::Canvas>()->FitToScreen();

  EXPECT_TRUE(FindPressableButton("BtnNextLevel", "LevelCompleteScreenView"));
  EXPECT_FALSE(FindPressableButton("BtnReplayLevel", "LevelCompleteScreenView"));
}

}  // namespace
}  // namespace app
