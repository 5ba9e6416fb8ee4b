#pragma once
/// The shared engine set-up of tests: a clean engine before and after each test, and frame stepping.
/// Every process-wide run state (scenes, frame hooks, parked coroutines, input, tweens, ...) is a member
/// of `platform::ResetTable`, so the one `Engine::Reset()` here is all a test needs.

#include <gtest/gtest.h>

#include <functional>

#include "platform/async/MainThreadScheduler.h"
#include "platform/engine/Engine.h"

namespace testsupport {

/// Sixty frames a second, the step the tests use unless they say otherwise.
inline constexpr float kFrame = 1.f / 60.f;

/// A clean engine, as the fixture makes before and after each test. Call it yourself only between the cases of
/// a table inside one test, or where one test builds a second world after the first.
inline void ResetEngine() { platform::Engine::Reset(); }

/// Steps `count` frames of `dt` seconds.
inline void StepFrames(int count = 1, float dt = kFrame) { platform::Engine::StepFrames(count, dt); }

/// Steps frames until `done` holds (checked before each frame), at most `maxFrames`; returns `done()`.
inline bool StepUntil(const std::function<bool()>& done, int maxFrames = 600, float dt = kFrame) {
  for (int i = 0; i < maxFrames && !done(); ++i) platform::Engine::Step(dt);
  return done();
}

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngine(); }
  void TearDown() override { ResetEngine(); }

  static void Frames(int count = 1, float dt = kFrame) { StepFrames(count, dt); }
  static bool FramesUntil(const std::function<bool()>& done, int maxFrames = 600, float dt = kFrame) {
    return StepUntil(done, maxFrames, dt);
  }
};

/// A clean engine with the main-thread scheduler installed, for tests whose coroutines resume on frames.
class SchedulerFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    platform::MainThreadScheduler::Install();
  }
  void TearDown() override {
    platform::MainThreadScheduler::Instance().Reset();
    EngineFixture::TearDown();
  }
};

}  // namespace testsupport
