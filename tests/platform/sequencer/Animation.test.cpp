/*
 * Drives the Animation component through fixed-size engine frames and checks which states play, at
 * what time and with what weight. Make builds a component whose clips write every pose into a
 * shared map, so a test picks states by name, starts them, steps the engine and reads the outcome
 * back. The template test builds its component from JSON instead.
 */
#include "platform/sequencer/Animation.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "tests/support/EngineFixture.h"

using namespace platform;

namespace {

class AnimationTest : public ::testsupport::EngineFixture {
 protected:
  /// An animation component with 1-second clips "Walk" and "Jump" that record the time they were posed at.
  Animation* Make() {
    auto* go = GameObject::Create("Hero");
    AwakeBatch batch;
    auto* anim = go->AddComponent<Animation>();
    anim->playAutomatically = false;
    for (const char* name : {"Walk", "Jump"}) {
      auto clip = std::make_shared<AnimationClip>();
      clip->name = name;
      clip->length = 1;
      // The callback keeps its own copy of the name but points back at the fixture, so the clips
      // must not be sampled after the test object is gone.
      clip->sample = [this, n = std::string(name)](GameObject&, float t, float w) { posed[n] = {t, w}; };
      anim->clips.push_back(clip);
    }
    return anim;
  }
  std::map<std::string, std::pair<float, float>> posed;  // state -> (time, weight)
};

TEST_F(AnimationTest, WrapModesDecideWhatHappensAtTheEnd) {
  struct Case {
    WrapMode mode;
    float speed;
    bool playingAfter;
    float posedAt;  // the sampled time of the last frame
  };
  // Six frames of 0.25 s over a 1 s clip: 1.5 s at speed 1.
  const Case cases[] = {
      {WrapMode::Once, 1, false, 1},  // ended on the fourth frame at its last pose
      {WrapMode::Loop, 1, true, 0.5},       {WrapMode::PingPong, 1, true, 0.5},
      {WrapMode::ClampForever, 1, true, 1}, {WrapMode::Default, 1, false, 1},  // the component's Default is Once
      {WrapMode::Loop, 0.5f, true, 0.75},
  };
  for (const auto& c : cases) {
    ::testsupport::ResetEngine();
    // Drops the previous case's pose; a clip that was never sampled then reads as 0, which matches
    // no expected time.
    posed.clear();
    auto* anim = Make();
    auto* walk = anim->GetState("Walk");
    ASSERT_NE(nullptr, walk);
    walk->wrapMode = c.mode;
    walk->speed = c.speed;
    ASSERT_TRUE(anim->Play("Walk"));
    Engine::StepFrames(6, 0.25f);
    EXPECT_EQ(c.playingAfter, anim->IsPlaying("Walk")) << static_cast<int>(c.mode);
    EXPECT_FLOAT_EQ(c.posedAt, posed["Walk"].first) << static_cast<int>(c.mode);
  }
}

TEST_F(AnimationTest, PlayStopsOthersAndKeepsTheTimeItWasGiven) {
  auto* anim = Make();
  anim->Play("Walk");
  Engine::Step(0.25f);
  anim->GetState("Jump")->time = 0.5f;
  EXPECT_TRUE(anim->Play("Jump"));
  EXPECT_FALSE(anim->IsPlaying("Walk"));
  EXPECT_FLOAT_EQ(0, anim->GetState("Walk")->time);  // stopping rewinds
  EXPECT_FLOAT_EQ(0.5f, anim->GetState("Jump")->time);
  // An unknown name is refused and leaves the current state playing.
  EXPECT_FALSE(anim->Play("Run"));
  EXPECT_TRUE(anim->IsPlaying("Jump"));
}

TEST_F(AnimationTest, CrossFadeMovesWeightsAndStopsTheFadedOutState) {
  auto* anim = Make();
  // With both clips looping, only the fade can stop Walk.
  anim->GetState("Walk")->wrapMode = WrapMode::Loop;
  anim->GetState("Jump")->wrapMode = WrapMode::Loop;
  anim->Play("Walk");
  anim->CrossFade("Jump", 0.5f);
  EXPECT_TRUE(anim->IsPlaying("Walk"));
  EXPECT_FLOAT_EQ(0, anim->GetState("Jump")->weight);
  // Half of the 0.5 s fade has passed, so both weights meet at 0.25 / 0.5 = 0.5.
  Engine::Step(0.25f);
  EXPECT_FLOAT_EQ(0.5f, anim->GetState("Walk")->weight);
  EXPECT_FLOAT_EQ(0.5f, anim->GetState("Jump")->weight);
  Engine::Step(0.25f);
  EXPECT_FALSE(anim->IsPlaying("Walk"));
  EXPECT_TRUE(anim->IsPlaying("Jump"));
  EXPECT_FLOAT_EQ(1, anim->GetState("Jump")->weight);
}

TEST_F(AnimationTest, PlaysItsDefaultClipWhenEnabledAndReadsClipsFromTemplates) {
  Animation::Register(ComponentRegistry::Instance());
  auto tpl = ObjectTemplate::Parse(R"({"components": [{"type": "Animation", "fields": {
      "clip": {"name": "Idle", "length": 2, "wrapMode": 2},
      "clips": [{"name": "Wave", "length": 0.5}]}}]})");
  auto* anim = Object::Instantiate(*tpl)->GetComponent<Animation>();
  ASSERT_NE(nullptr, anim);
  // The default clip counts along with the one in the list.
  EXPECT_EQ(2, anim->GetClipCount());
  EXPECT_TRUE(anim->IsPlaying("Idle"));
  EXPECT_EQ(WrapMode::Loop, anim->GetState("Idle")->wrapMode);
  EXPECT_FLOAT_EQ(0.5f, anim->GetState("Wave")->length());
}

}  // namespace
