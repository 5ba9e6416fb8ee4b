/*
 * Checks that frame hooks run by ascending order value, not by registration, and that a hook
 * removed during a run is skipped.
 */
#include "platform/core/FrameLoop.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(FrameHooks, RunInOrderAndSurviveRemovalDuringRun) {
  FrameHooks hooks;
  std::vector<int> calls;
  // Captured by reference, so the removing hook sees the id assigned after its own registration.
  FrameHooks::Id second = 0;
  hooks.Add(
      FramePoint::Update, [&] { calls.push_back(2); }, 5);
  hooks.Add(
      FramePoint::Update,
      [&] {
        calls.push_back(1);
        hooks.Remove(second);
      },
      0);
  second = hooks.Add(
      FramePoint::Update, [&] { calls.push_back(3); }, 5);
  hooks.Run(FramePoint::Update);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  hooks.Run(FramePoint::Render);  // no hooks there: nothing happens
  EXPECT_EQ(calls.size(), 2u);
}
