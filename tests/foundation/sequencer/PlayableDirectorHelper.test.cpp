/*
 * Checks a component that shares a game object with a director, passes the director's time to
 * subscribers on an engine step and, at time scales away from one, advances the director itself.
 * The fixture builds a fresh pair with a 10 s sequence, and a test then sets a scale or
 * subscribes, steps the engine and compares the director's time, its update mode or the calls
 * received.
 */
#include "foundation/sequencer/PlayableDirectorHelper.h"

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "tests/support/EngineFixture.h"

using namespace foundation;
using platform::DirectorUpdateMode;

namespace {

class HelperTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    auto* go = platform::GameObject::Create("Cutscene");
    director = go->AddComponent<platform::PlayableDirector>();
    director->playableAsset = platform::SequenceAsset::Parse(R"({"duration": 10})");
    // The helper is never handed the director; the first test relies on it finding the one added
    // to this object beforehand.
    helper = go->AddComponent<PlayableDirectorHelper>();
  }
  platform::PlayableDirector* director = nullptr;
  PlayableDirectorHelper* helper = nullptr;
};

TEST_F(HelperTest, StartsWithItsDirectorAndATimeScaleOfOne) {
  EXPECT_EQ(director, helper->PlayableDirector());
  EXPECT_FLOAT_EQ(1, helper->TimeScale());
  EXPECT_TRUE(helper->RegisteredActions().empty());
  EXPECT_EQ(DirectorUpdateMode::GameTime, director->timeUpdateMode);
}

TEST_F(HelperTest, TimeScaleSwitchesToManualOnlyBeyondATolerance) {
  struct Case {
    float scale;
    DirectorUpdateMode mode;
  };
  // Being 0.0005 away from one keeps game time and being 0.01 away does not, so the tolerance lies
  // somewhere between them.
  const Case cases[] = {
      {1.0005f, DirectorUpdateMode::GameTime}, {0.9995f, DirectorUpdateMode::GameTime},
      {1.01f, DirectorUpdateMode::Manual},     {0.5f, DirectorUpdateMode::Manual},
      {0, DirectorUpdateMode::Manual},
  };
  for (auto c : cases) {
    // Without this reset the mode left by the 1.01 case would let the later manual cases pass even
    // if they switched nothing.
    director->timeUpdateMode = DirectorUpdateMode::GameTime;
    helper->SetTimeScale(c.scale);
    EXPECT_FLOAT_EQ(c.scale, helper->TimeScale());
    EXPECT_EQ(c.mode, director->timeUpdateMode) << c.scale;
  }
  helper->SetTimeScale(1);  // back to 1 leaves it manual
  EXPECT_EQ(DirectorUpdateMode::Manual, director->timeUpdateMode);
}

TEST_F(HelperTest, ManualUpdateAdvancesByScaledDeltaTimesTheTimeScale) {
  struct Case {
    float helperScale;
    float gameScale;
  };
  const Case cases[] = {{1.01f, 1}, {2, 0.5f}, {0.25f, 1}};
  for (auto c : cases) {
    // The expected time restarts at zero for each case, so the director has to be rewound too.
    director->Stop();
    platform::Time::setTimeScale(c.gameScale);
    helper->SetTimeScale(c.helperScale);
    director->Play();
    double expected = 0;
    for (int i = 0; i < 4; ++i) {
      platform::Engine::Step(0.1f);
      // With helper scale 2 and game scale 0.5, a 0.1 s step gives a delta of 0.05 and an advance
      // of 0.1, so 0.4 after four frames. The product is taken in float and only then widened,
      // because the comparison is tight enough to notice a product taken in double.
      expected += static_cast<double>(platform::Time::deltaTime() * c.helperScale);
      EXPECT_DOUBLE_EQ(expected, director->time()) << c.helperScale << " frame " << i;
    }
  }
}

TEST_F(HelperTest, OnUpdateCallsSubscribersWithTheDirectorsTimeAndRemovesOneOccurrence) {
  std::vector<double> seen;
  auto cb = PlayableDirectorHelper::MakeCallback([&](double t) { seen.push_back(t); });
  helper->OnUpdate() += cb;
  helper->OnUpdate() += cb;
  EXPECT_EQ(2u, helper->RegisteredActions().size());
  // The director is not playing, so its time is still 3 when the step notifies both occurrences.
  director->setTime(3);
  platform::Engine::Step(0.1f);
  EXPECT_EQ((std::vector<double>{3, 3}), seen);

  helper->OnUpdate() -= cb;
  EXPECT_EQ(1u, helper->RegisteredActions().size());
  EXPECT_EQ(1u, helper->onUpdate.size());
  seen.clear();
  platform::Engine::Step(0.1f);
  EXPECT_EQ(1u, seen.size());

  helper->OnUpdate() -= cb;
  helper->OnUpdate() -= cb;  // not subscribed any more: nothing happens
  EXPECT_TRUE(helper->RegisteredActions().empty());
  seen.clear();
  platform::Engine::Step(0.1f);
  EXPECT_TRUE(seen.empty());
}

TEST_F(HelperTest, ASubscriberMayUnsubscribeItselfAndTheRestStillRunThisFrame) {
  int calls = 0;
  // Declared before it is assigned because the lambda captures it by reference and needs the
  // finished callback when it runs.
  PlayableDirectorHelper::Callback self;
  self = PlayableDirectorHelper::MakeCallback([&](double) {
    ++calls;
    helper->OnUpdate() -= self;
  });
  auto other = PlayableDirectorHelper::MakeCallback([&](double) { ++calls; });
  helper->OnUpdate() += self;
  helper->OnUpdate() += other;
  platform::Engine::StepFrames(2, 0.1f);
  // Frame one calls both subscribers and frame two only the second, 2 + 1 = 3; a total of 2 would
  // mean the removal made the loop skip its neighbour.
  EXPECT_EQ(3, calls);
}

TEST_F(HelperTest, DoesNothingOnceTheDirectorIsGone) {
  // A scale of 2 selects manual mode, so the step after the destruction covers the advancing path
  // as well as the notifying one.
  helper->SetTimeScale(2);
  int calls = 0;
  helper->OnUpdate() += PlayableDirectorHelper::MakeCallback([&](double) { ++calls; });
  platform::Object::DestroyImmediate(director);
  platform::Engine::Step(0.1f);
  EXPECT_EQ(nullptr, helper->PlayableDirector());
  EXPECT_EQ(0, calls);
}

}  // namespace
