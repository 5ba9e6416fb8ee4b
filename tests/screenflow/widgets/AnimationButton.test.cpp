/*
 * Feeds pointer events to an AnimationButton that sits beside a Button on one game object, and
 * reads the x scale as the engine moves on. Step runs a frame of 0.1 seconds, so a press or
 * release must be followed by a step before its effect can be read. The tween manager is a
 * singleton, so the fixture resets it on both sides of a test to keep tweens from leaking into the
 * next.
 */
#include "screenflow/widgets/AnimationButton.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "tests/support/EngineFixture.h"

namespace screenflow {
namespace {

class AnimationButtonTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    platform::TweenManager::Instance().Reset();
    go = platform::GameObject::Create("btn");
    go->AddComponent<platform::RectTransform>();
    button = go->AddComponent<platform::Button>();
    anim = go->AddComponent<AnimationButton>();
  }
  void TearDown() override {
    platform::TweenManager::Instance().Reset();
    EngineFixture::TearDown();
  }
  float Scale() const { return go->transform()->localScale().x; }
  void Step() { platform::Engine::Step(0.1f); }

  platform::GameObject* go = nullptr;
  platform::Button* button = nullptr;
  AnimationButton* anim = nullptr;
  platform::PointerEventData data;
};

TEST_F(AnimationButtonTest, PressShrinksAndReleasePopsThroughTheSequence) {
  anim->OnPointerDown(data);
  Step();
  EXPECT_NEAR(Scale(), 0.92f, 1e-3);
  anim->OnPointerUp(data);
  std::vector<float> seen;
  // Each step lands on the end of one stage: up past normal size to 1.08, down to the pressed
  // 0.92, then to rest at 1.
  for (int i = 0; i < 3; ++i) {
    Step();
    seen.push_back(Scale());
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen[0], 1.08f, 1e-3);
  EXPECT_NEAR(seen[1], 0.92f, 1e-3);
  EXPECT_NEAR(seen[2], 1.0f, 1e-3);
}

TEST_F(AnimationButtonTest, RunsOnUnscaledTime) {
  platform::Time::setTimeScale(0);
  anim->OnPointerDown(data);
  Step();
  EXPECT_NEAR(Scale(), 0.92f, 1e-3);
  platform::Time::setTimeScale(1);
}

TEST_F(AnimationButtonTest, NonInteractableOrIgnoredButtonNeitherShrinksNorPops) {
  // Each pass leaves a single reason to stay still: with false the button is not interactable,
  // with true it is interactable but ignoreAnimate is set.
  for (bool ignore : {false, true}) {
    button->setInteractable(ignore);
    anim->ignoreAnimate = ignore;
    EXPECT_TRUE(anim->IgnoreAnimate());
    anim->OnPointerDown(data);
    Step();
    anim->OnPointerUp(data);
    for (int i = 0; i < 4; ++i) Step();
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
  }
}

TEST_F(AnimationButtonTest, DisableRestoresTheInitialScale) {
  go->SetActive(false);
  go->transform()->setLocalScale({2, 2, 2});
  auto* other = platform::GameObject::Create("big");
  // Scaled before the component is added, so 2 and not 1 is the size that disabling must bring
  // back.
  other->transform()->setLocalScale({2, 2, 2});
  auto* a = other->AddComponent<AnimationButton>();
  a->OnPointerDown(data);
  Step();
  other->SetActive(false);
  EXPECT_FLOAT_EQ(other->transform()->localScale().x, 2.0f);
}

}  // namespace
}  // namespace screenflow
