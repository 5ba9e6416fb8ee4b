#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/Engine.h"

namespace platform {
namespace {

/// Listeners added through `Listen` are removed after the test: they outlive resets by design.
class ResetListenerTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override {
    for (auto id : ids) Engine::RemoveResetListener(id);
    Engine::Reset();
  }
  Engine::ResetListenerId Listen(std::function<void()> fn) {
    ids.push_back(Engine::AddResetListener(std::move(fn)));
    return ids.back();
  }
  std::vector<Engine::ResetListenerId> ids;
  std::vector<std::string> calls;
};

TEST_F(ResetListenerTest, EachListenerRunsOncePerResetInRegistrationOrderAndIsKept) {
  Listen([&] { calls.push_back("a"); });
  Listen([&] { calls.push_back("b"); });
  EXPECT_TRUE(calls.empty());
  for (int i = 0; i < 3; ++i) {
    Engine::Step(0.1f);
    Engine::Reset();
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a", "b", "a", "b"}));
}

TEST_F(ResetListenerTest, ListenersRunAfterTheFrameHooksAreCleared) {
  int hookRuns = 0;
  // What a singleton on the frame loop does: hook again once the reset is over.
  Listen([&] { FrameHooks::Instance().Add(FramePoint::Update, [&] { ++hookRuns; }); });
  Engine::Reset();
  Engine::StepFrames(3, 0.1f);
  EXPECT_EQ(hookRuns, 3);
  Engine::Reset();  // drops the first hook, the listener adds a second one
  Engine::StepFrames(2, 0.1f);
  EXPECT_EQ(hookRuns, 5);
}

TEST_F(ResetListenerTest, ChangesToTheListDuringAResetTakeEffectAtOnceForRemovalsAndNextTimeForAdditions) {
  Engine::ResetListenerId second = 0;
  bool added = false;
  Listen([&] {
    calls.push_back("first");
    Engine::RemoveResetListener(second);
    if (!added) {
      added = true;
      Listen([&] { calls.push_back("late"); });
    }
  });
  second = Listen([&] { calls.push_back("second"); });
  Engine::Reset();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  Engine::Reset();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "late"}));
}

TEST_F(ResetListenerTest, AThrowingListenerIsLoggedAndTheOthersStillRun) {
  ConsoleCapture console;
  Listen([] { throw std::runtime_error("listener broke"); });
  Listen([&] { calls.push_back("after"); });
  Engine::Reset();
  EXPECT_EQ(calls, std::vector<std::string>{"after"});
  EXPECT_EQ(console.Count(ConsoleLevel::Exception, "listener broke"), 1);
}

TEST_F(ResetListenerTest, AResetRefusedInsideAFrameCallsNoListener) {
  Listen([&] { calls.push_back("reset"); });
  ConsoleCapture console;
  FrameHooks::Instance().Add(FramePoint::Update, [] { Engine::Reset(); });
  Engine::Step(0.1f);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(console.Count(ConsoleLevel::Error, "inside a frame"), 1);
}

}  // namespace
}  // namespace platform
