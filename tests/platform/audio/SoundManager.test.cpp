/*
 * Drives SoundManager through engine frames and observes it from two sides: the state of the
 * AudioSource components, and the silent backend's journal and voice count in AudioSystem. Both
 * managers are singletons whose state would carry over between tests, so the fixture resets them
 * before and after each one. Time moves by explicit steps, which lets clip ends and fades be
 * checked at exact moments.
 */
#include "platform/audio/SoundManager.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

// Supplies a 0.5 s clip for one-shots and a 1 s clip for loops; the step counts in the tests rest
// on these lengths.
class SoundManagerTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    AudioSystem::Instance().SetBackend(nullptr);
    AudioSystem::Instance().StopAll();
    AudioSystem::Instance().SetPaused(false);
    SoundManager::Instance().Reset();
    clip = AudioClip::CreateSilent("beep", 0.5f);
    loopClip = AudioClip::CreateSilent("hum", 1.f);
  }
  // Sound state is cleared while the engine fixture is still up, the reverse of the order in
  // SetUp.
  void TearDown() override {
    SoundManager::Instance().Reset();
    AudioSystem::Instance().StopAll();
    EngineFixture::TearDown();
  }
  AudioSource* NewSource(const char* name) { return GameObject::Create(name)->AddComponent<AudioSource>(); }
  // Dereferences silent() without a check, so it may be called only while the silent backend is
  // the active one.
  SilentAudioBackend& journal() { return *AudioSystem::Instance().silent(); }
  std::shared_ptr<AudioClip> clip, loopClip;
};

TEST_F(SoundManagerTest, OneShotPlaysForItsLengthInRealTimeAndIsJournalled) {
  auto* src = NewSource("a");
  SoundManager::Instance().SetGlobalSoundVolume(0.5f);
  SoundManager::Instance().PlaySound(clip, src, 0.8f);
  ASSERT_EQ(journal().Played().size(), 1u);
  EXPECT_EQ(journal().Played()[0].clip, "beep");
  // The global volume multiplies the volume of the call: 0.5 * 0.8 = 0.4.
  EXPECT_FLOAT_EQ(journal().Played()[0].volume, 0.4f);
  EXPECT_FALSE(journal().Played()[0].loop);
  Time::setTimeScale(0);  // sound runs on real time, not game time
  // Four steps reach 0.4 s, short of the 0.5 s clip; two more reach 0.6 s and pass its end.
  Engine::StepFrames(4, 0.1f);
  EXPECT_TRUE(src->isPlaying());
  Engine::StepFrames(2, 0.1f);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(SoundManager::Instance().ActiveSoundCount(), 0);
  // The time scale is global, so it is put back for the code that runs next.
  Time::setTimeScale(1);
}

TEST_F(SoundManagerTest, LoopsFadeInAndFollowTheGlobalVolumes) {
  auto* sfx = NewSource("sfx");
  auto* music = NewSource("music");
  sfx->clip = loopClip;
  music->clip = loopClip;
  SoundManager::Instance().PlayLoopingSound(sfx, 0.5f, 1.f);
  SoundManager::Instance().PlayLoopingMusic(music, 1.f, 0.f);
  EXPECT_FLOAT_EQ(sfx->volume(), 0.f);
  Engine::Step(0.5f);
  // Half of the 1 s fade has passed, so the volume is half of its 0.5 target.
  EXPECT_NEAR(sfx->volume(), 0.25f, 1e-4);
  // Brings the total to 2 s, beyond both the fade and the 1 s clip: the volume must stop at 0.5
  // and the loop must still be running.
  Engine::StepFrames(3, 0.5f);
  EXPECT_FLOAT_EQ(sfx->volume(), 0.5f);
  EXPECT_TRUE(sfx->isPlaying()) << "a loop outlives its clip";
  SoundManager::Instance().SetGlobalSoundVolume(0.2f);
  SoundManager::Instance().SetGlobalMusicVolume(2.f);
  // A new global volume reaches loops that are already playing: 0.5 * 0.2 = 0.1.
  EXPECT_FLOAT_EQ(sfx->volume(), 0.1f);
  EXPECT_FLOAT_EQ(music->volume(), 1.f) << "volumes are clamped to 0..1";
  SoundManager::Instance().StopAllLoopingSounds();
  EXPECT_FALSE(sfx->isPlaying());
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(SoundManagerTest, PauseHoldsPositionsUntilResume) {
  auto* src = NewSource("a");
  SoundManager::Instance().PlaySound(clip, src);
  Engine::Step(0.2f);
  SoundManager::Instance().PauseAll();
  // The paused second is longer than the whole clip, so a position that kept moving would end the
  // sound. After the resume, 0.2 s + 0.4 s passes the 0.5 s end.
  Engine::StepFrames(10, 0.1f);
  EXPECT_TRUE(src->isPaused());
  SoundManager::Instance().ResumeAll();
  EXPECT_TRUE(src->isPlaying());
  Engine::StepFrames(4, 0.1f);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(SoundManagerTest, ADestroyedSourceIsDroppedAndItsVoiceStops) {
  auto* src = NewSource("a");
  src->clip = loopClip;
  SoundManager::Instance().PlayLoopingSound(src);
  EXPECT_EQ(AudioSystem::Instance().VoiceCount(), 1u);
  Object::Destroy(src->gameObject());
  // The checks wait for two frames, so the cleanup need not happen inside Destroy itself. The src
  // pointer must not be used from here on.
  Engine::Step(0.1f);
  Engine::Step(0.1f);
  EXPECT_EQ(SoundManager::Instance().ActiveSoundCount(), 0);
  EXPECT_EQ(AudioSystem::Instance().VoiceCount(), 0u);
  SoundManager::Instance().SetGlobalSoundVolume(0.3f);  // must not touch the dead source
}

}  // namespace
}  // namespace platform
