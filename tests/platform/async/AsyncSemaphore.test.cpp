/*
 * Checks that a semaphore's slot passes between coroutines one at a time, on frames the test steps
 * by hand. Critical logs on entry and exit around a short wait, so overlapping holders or a wrong
 * order show up in the log. The tests also compare the free and waiting counts around a release or
 * a cancel.
 */
#include "platform/async/AsyncSemaphore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameStepper.h"
#include "platform/async/Awaiters.h"

namespace platform {
namespace {

using testkit::FrameTest;

// A cancelled wait throws out of the first co_await, so Release is not reached and a slot that was
// not taken is not given back.
Task<void> Critical(AsyncSemaphore* sem, std::vector<std::string>* log, std::string name, int frames,
                    CancellationToken token = {}) {
  co_await sem->WaitAsync(token);
  log->push_back(name + " in");
  co_await DelayFrame(frames);
  log->push_back(name + " out");
  sem->Release();
}

class AsyncSemaphoreTest : public FrameTest {};

TEST_F(AsyncSemaphoreTest, OneSlotRunsHoldersOneAtATimeInArrivalOrder) {
  AsyncSemaphore sem;
  std::vector<std::string> log;
  // This call takes the slot before it returns; b and c then park in WaitAsync, hence count 0 and
  // two waiters.
  auto a = Critical(&sem, &log, "a", 2);
  auto b = Critical(&sem, &log, "b", 1);
  auto c = Critical(&sem, &log, "c", 1);
  EXPECT_EQ(sem.CurrentCount(), 0);
  EXPECT_EQ(sem.WaitingCount(), 2);
  ASSERT_TRUE(StepUntil([&] { return a.IsCompleted() && b.IsCompleted() && c.IsCompleted(); }, 20));
  EXPECT_EQ(log, (std::vector<std::string>{"a in", "a out", "b in", "b out", "c in", "c out"}));
  EXPECT_EQ(sem.CurrentCount(), 1);
}

TEST_F(AsyncSemaphoreTest, CancelledWaiterThrowsAndDoesNotTakeTheSlot) {
  AsyncSemaphore sem;
  ASSERT_TRUE(sem.TryWait());
  EXPECT_FALSE(sem.TryWait());
  CancellationTokenSource cts;
  std::vector<std::string> log;
  auto waiting = Critical(&sem, &log, "w", 1, cts.Token());
  cts.Cancel();
  EXPECT_FALSE(waiting.IsCompleted());  // resumes on the frame loop, not inside Cancel
  Step();
  EXPECT_TRUE(waiting.IsCanceled());
  EXPECT_EQ(sem.WaitingCount(), 0);
  sem.Release();
  EXPECT_EQ(sem.CurrentCount(), 1);
  EXPECT_TRUE(log.empty());
}

TEST_F(AsyncSemaphoreTest, ReleasedSlotIsHandedOverOnTheNextFramePoint) {
  AsyncSemaphore sem(0, 1);
  bool entered = false;
  auto waiter = [](AsyncSemaphore* s, bool* flag) -> Task<void> {
    co_await s->WaitAsync();
    *flag = true;
  }(&sem, &entered);
  sem.Release();
  EXPECT_FALSE(entered);
  EXPECT_EQ(sem.CurrentCount(), 0);  // the slot went to the waiter, not back to the pool
  Step();
  EXPECT_TRUE(entered);
}

TEST_F(AsyncSemaphoreTest, ReleasePastTheMaximumIsAnError) {
  AsyncSemaphore sem;
  // A new semaphore already holds its single slot, so one more would exceed the maximum.
  EXPECT_THROW(sem.Release(), std::logic_error);
  EXPECT_THROW(AsyncSemaphore(2, 1), std::invalid_argument);
}

}  // namespace
}  // namespace platform
