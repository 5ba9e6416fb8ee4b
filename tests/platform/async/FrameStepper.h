#pragma once
// Steps frames the way the engine does: advance time, then every frame point's hooks in order.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/async/MainThreadScheduler.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"
#include "platform/core/TimeStep.h"

namespace platform::testkit {

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    FrameHooks::Instance().Clear();
    MainThreadScheduler::Install();
  }
  void TearDown() override {
    MainThreadScheduler::Instance().Reset();
    FrameHooks::Instance().Clear();
    Time::Reset();
  }
  static void Step(float dt = 0.1f) {
    AdvanceFrameTime(dt);
    for (int p = 0; p < static_cast<int>(FramePoint::Count); ++p)
      FrameHooks::Instance().Run(static_cast<FramePoint>(p));
  }
  static void Steps(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) Step(dt);
  }
  /// Steps until `done` or `maxFrames`; true when done.
  template <class F>
  static bool StepUntil(F done, int maxFrames = 1000, float dt = 0.1f) {
    for (int i = 0; i < maxFrames && !done(); ++i) Step(dt);
    return done();
  }
  /// Steps zero-length frames until `done`, for work that hops to the worker pool and back: bounded by wall
  /// time, not by frames, since a busy machine may leave a worker unscheduled for many quick frames.
  template <class F>
  static bool StepUntilWorkersDone(F done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < until) {
      Step(0.0f);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return done();
  }
};

}  // namespace platform::testkit
