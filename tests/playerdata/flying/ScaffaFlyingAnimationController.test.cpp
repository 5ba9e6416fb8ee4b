#include "playerdata/flying/ScaffaFlyingAnimationController.h"

#include <gtest/gtest.h>

#include "platform/ui/RectTransform.h"
#include "tests/playerdata/support/World.h"

namespace playerdata {
namespace {

class ScaffaFlyingAnimationControllerTest : public testkit::FrameFixture {};

TEST_F(ScaffaFlyingAnimationControllerTest, NoTargetOnScreenLoadsAndSpawnsNothing) {
  // No screen manager and no asset service: reaching either would fail the task.
  ScaffaFlyingAnimationController flying(nullptr, nullptr);
  auto* start = platform::GameObject::Create("Start")->AddComponent<platform::RectTransform>();
  auto task = flying.PlayAnimation<ScaffaFlyingAnimationView>(platform::Ref<platform::RectTransform>(start));
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_TRUE(task.IsCompletedSuccessfully());

  // A target but no start: the same.
  auto* target = platform::GameObject::Create("Target")->AddComponent<platform::RectTransform>();
  auto noStart =
      flying.PlayAnimation<ScaffaFlyingAnimationView>({}, 6, 10, 1.0f, platform::Ref<platform::RectTransform>(target));
  EXPECT_TRUE(noStart.IsCompletedSuccessfully());

  // A start and a target but no root canvas to fly over: finished at once, nothing loaded or spawned.
  auto noCanvas = flying.PlayAnimation<ScaffaFlyingAnimationView>(platform::Ref<platform::RectTransform>(start), 6, 10,
                                                                  1.0f, platform::Ref<platform::RectTransform>(target));
  ASSERT_TRUE(noCanvas.IsCompleted());
  EXPECT_TRUE(noCanvas.IsCompletedSuccessfully());
}

}  // namespace
}  // namespace playerdata
