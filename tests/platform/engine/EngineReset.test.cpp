/*
 * Checks what survives an engine reset and what does not. Reset listeners are kept across resets
 * and called after the frame hooks are cleared, while the members of the reset table clear their
 * own state and can report what is left of it. The listener fixture notes each id and collects
 * results in a list that the listeners append to.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/Awaiters.h"
#include "platform/async/Task.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/ResetTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

/// Listeners added through `Listen` are removed after the test: they outlive resets by design.
class ResetListenerTest : public testsupport::EngineFixture {
 protected:
  void TearDown() override {
    // The listeners hold references to locals of a finished test, so they go before the base
    // TearDown can touch the engine again. One id may already have been removed by its test, and
    // the call must tolerate that.
    for (auto id : ids) Engine::RemoveResetListener(id);
    EngineFixture::TearDown();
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
  // Each reset drops the old hook and the listener adds one new hook: 3 runs, then 2 more, make 5.
  // A surviving first hook would give 7.
  EXPECT_EQ(hookRuns, 3);
  Engine::Reset();  // drops the first hook, the listener adds a second one
  Engine::StepFrames(2, 0.1f);
  EXPECT_EQ(hookRuns, 5);
}

TEST_F(ResetListenerTest, ChangesToTheListDuringAResetTakeEffectAtOnceForRemovalsAndNextTimeForAdditions) {
  // Captured by reference because the first listener is created before the second has an id.
  Engine::ResetListenerId second = 0;
  bool added = false;
  Listen([&] {
    calls.push_back("first");
    Engine::RemoveResetListener(second);
    // Without this guard the first listener would add another late one at each reset.
    if (!added) {
      added = true;
      Listen([&] { calls.push_back("late"); });
    }
  });
  second = Listen([&] { calls.push_back("second"); });
  Engine::Reset();
  // The first listener removed the second before its turn, and the one it added waits for the next
  // reset.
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
  // Runs in the middle of a frame, where Reset logs an error and leaves the listeners uncalled.
  FrameHooks::Instance().Add(FramePoint::Update, [] { Engine::Reset(); });
  Engine::Step(0.1f);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(console.Count(ConsoleLevel::Error, "inside a frame"), 1);
}

Task<> WaitSeconds(float seconds) { co_await Delay(seconds); }

std::string Describe(const std::vector<ResetTable::Residue>& residues) {
  std::string text;
  for (const auto& r : residues) text += r.member + ": " + r.what + "\n";
  return text;
}

class ResetTableTest : public testsupport::EngineFixture {};

// Each kind of run state is made, seen by its member, and gone after one reset.
TEST_F(ResetTableTest, AfterAResetEveryMemberReportsEmpty) {
  GameObject::Create("Leftover");
  InputEvents::Instance().Enqueue(PointerEvent{});
  auto waiting = WaitSeconds(5.f);
  Frames(2);
  // The two frames consume the first event, so a new one is queued to leave the input state
  // filled.
  InputEvents::Instance().Enqueue(PointerEvent{});
  Application::quitting().Add([] {});

  auto& table = ResetTable::Instance();
  auto before = table.Residues();
  std::vector<std::string> dirty;
  for (const auto& r : before) dirty.push_back(r.member);
  for (const char* member : {"engine", "main-thread scheduler", "input events", "time"})
    EXPECT_NE(std::find(dirty.begin(), dirty.end(), member), dirty.end()) << member << " did not see its state";

  Engine::Reset();
  EXPECT_TRUE(table.Residues().empty()) << Describe(table.Residues());
  auto members = table.Members();
  for (const char* member : {"engine", "main-thread scheduler", "input events", "time"})
    EXPECT_NE(std::find(members.begin(), members.end(), member), members.end()) << member;
}

TEST_F(ResetTableTest, AMemberThatThrowsIsLoggedAndTheOthersStillReset) {
  ConsoleCapture capture;
  auto& table = ResetTable::Instance();
  std::vector<std::string> calls;
  // Joined without a report function, so it adds no residue; the good member's report is constant
  // and is the one entry expected below.
  auto bad = table.Join("broken member", [] { throw std::runtime_error("boom"); });
  auto good = table.Join(
      "good member", [&] { calls.push_back("good"); }, [] { return std::string("still full"); });
  table.ResetAll();
  EXPECT_EQ(calls, std::vector<std::string>{"good"});
  EXPECT_EQ(capture.Count(ConsoleLevel::Exception, "broken member: boom"), 1);
  auto residues = table.Residues();
  ASSERT_EQ(residues.size(), 1u);
  EXPECT_EQ(residues[0].member, "good member");
  // Both must leave before the test ends, as the good member's callback refers to the local calls.
  table.Leave(bad);
  table.Leave(good);
  table.ResetAll();
  EXPECT_EQ(calls.size(), 1u) << "a member that left is not reset";
}

TEST_F(ResetTableTest, StepUntilStopsWhenTheConditionHolds) {
  int frames = 0;
  auto id = FrameHooks::Instance().Add(FramePoint::Update, [&] { ++frames; });
  EXPECT_TRUE(FramesUntil([&] { return frames >= 3; }));
  EXPECT_EQ(frames, 3);
  // The limit is 5 frames, so an unmet condition returns false and the count goes from 3 to 8.
  EXPECT_FALSE(FramesUntil([] { return false; }, 5));
  EXPECT_EQ(frames, 8);
  FrameHooks::Instance().Remove(id);
}

}  // namespace
}  // namespace platform
