/*
 * Checks the coroutine task type: when a body starts, on which frame and thread it resumes, and
 * where its result, failure or cancellation ends up. Small helper coroutines wait some frames and
 * then return, throw or set a flag; the tests step frames by hand and look at the task between
 * steps. Console capture shows which failures are reported because nobody read them. Guard counts
 * destroyed coroutine frames, which tells a coroutine that was freed from one that was resumed.
 * The fixture resets the scheduler after each test, so waits still parked do not leak into the
 * next.
 */
#include "platform/async/Task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "FrameStepper.h"
#include "platform/async/Awaiters.h"
#include "platform/core/Console.h"

namespace platform {
namespace {

using testkit::FrameTest;

// Coroutines take pointers to test-owned state: a coroutine's reference parameters would dangle.

Task<void> DelayThenMark(float seconds, DelayType type, bool* done, CancellationToken token = {}) {
  // Cancellation throws here, so the flag is set when the delay ran out and stays false when it
  // was cancelled.
  co_await Delay(seconds, type, token);
  *done = true;
}

Task<int> Value(int v, int frames) {
  co_await DelayFrame(frames);
  co_return v;
}

// With `frames` at 0 the body throws before the call returns, yet the caller gets a task: the
// exception is kept there until it is read.
Task<void> Throws(std::string message, int frames) {
  if (frames > 0) co_await DelayFrame(frames);
  throw std::runtime_error(message);
}

// Ends in cancellation without any token being involved, as a body that throws the exception
// itself would.
Task<void> CancelledAfter(int frames) {
  co_await DelayFrame(frames);
  throw OperationCanceledException();
}

class TaskTest : public FrameTest {};

// The call runs the body up to its first co_await, so "before" is logged ahead of "returned"; the
// rest waits for a frame.
TEST_F(TaskTest, StartsEagerlyUpToTheFirstSuspension) {
  std::vector<std::string> log;
  auto body = [](std::vector<std::string>* lines) -> Task<void> {
    lines->push_back("before");
    co_await NextFrame();
    lines->push_back("after");
  };
  auto task = body(&log);
  log.push_back("returned");
  EXPECT_EQ(log, (std::vector<std::string>{"before", "returned"}));
  EXPECT_FALSE(task.IsCompleted());
  Step();
  EXPECT_EQ(log.back(), "after");
  EXPECT_TRUE(task.IsCompletedSuccessfully());
}

struct DelayCase {
  DelayType type;
  float timeScale;
  int framesToComplete;  // of 0.1 s each; -1 = never within 100 frames
};

class DelayTest : public FrameTest, public ::testing::WithParamInterface<DelayCase> {};

// At scale 0.5 a 0.1 s frame adds 0.05 s of scaled time, so a 1 s delay takes 20 frames; at scale
// 0 it does not end. The unscaled and realtime cases ignore the scale and take 10 frames.
TEST_P(DelayTest, CompletesOnTheFrameItsClockReachesTheDelay) {
  const auto c = GetParam();
  Time::setTimeScale(c.timeScale);
  bool done = false;
  auto task = DelayThenMark(1.0f, c.type, &done);
  int frames = 0;
  // The cap of 100 frames ends the loop for the case that is expected not to complete.
  while (!done && frames < 100) {
    Step(0.1f);
    ++frames;
  }
  if (c.framesToComplete < 0) {
    EXPECT_FALSE(done);
    EXPECT_FALSE(task.IsCompleted());
  } else {
    EXPECT_TRUE(done);
    EXPECT_EQ(frames, c.framesToComplete);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, DelayTest,
    ::testing::Values(DelayCase{DelayType::Scaled, 1.0f, 10}, DelayCase{DelayType::Scaled, 0.0f, -1},
                      DelayCase{DelayType::Scaled, 0.5f, 20}, DelayCase{DelayType::Unscaled, 0.0f, 10},
                      DelayCase{DelayType::Realtime, 0.0f, 10}, DelayCase{DelayType::Unscaled, 3.0f, 10}));

// A zero delay still suspends, so the flag is false when the call returns. DelayFrame(3) started
// on frame 0 resumes on frame 3.
TEST_F(TaskTest, ZeroDelayAndFrameWaitsStillWaitForTheNextFrame) {
  bool delayDone = false;
  auto d = DelayThenMark(0.0f, DelayType::Scaled, &delayDone);
  auto frames = [](std::int64_t* at) -> Task<void> {
    co_await DelayFrame(3);
    *at = Time::frameCount();
  };
  std::int64_t at = 0;
  auto f = frames(&at);
  EXPECT_FALSE(delayDone);
  Step();
  EXPECT_TRUE(delayDone);
  Steps(2);
  EXPECT_EQ(at, 3);
}

TEST_F(TaskTest, WaitUntilFirstChecksOnTheNextFrame) {
  auto wait = [](int* checks) -> Task<void> {
    co_await WaitUntil([checks] {
      ++*checks;
      return true;
    });
  };
  // Started between frames.
  int checks = 0;
  auto task = wait(&checks);
  EXPECT_EQ(checks, 0);
  EXPECT_FALSE(task.IsCompleted());
  Step();
  EXPECT_EQ(checks, 1);
  EXPECT_TRUE(task.IsCompletedSuccessfully());

  // Started from an Update entry point, before the scheduler's hook of the same frame: still the next frame.
  int inFrameChecks = 0;
  Task<void> inFrame;
  auto id = FrameHooks::Instance().Add(FramePoint::Update, [&] {
    // The hook runs on each stepped frame until it is removed; a default task is not valid, so
    // this guard starts the coroutine just once.
    if (!inFrame.IsValid()) inFrame = wait(&inFrameChecks);
  });
  Step();
  EXPECT_EQ(inFrameChecks, 0);
  FrameHooks::Instance().Remove(id);
  Step();
  EXPECT_EQ(inFrameChecks, 1);
  EXPECT_TRUE(inFrame.IsCompleted());
}

TEST_F(TaskTest, WaitWhileEndsWhenThePredicateTurnsFalse) {
  bool busy = true;
  auto wait = [](bool* flag) -> Task<void> { co_await WaitWhile([flag] { return *flag; }); };
  auto task = wait(&busy);
  Steps(5);
  EXPECT_FALSE(task.IsCompleted());
  busy = false;
  Step();
  EXPECT_TRUE(task.IsCompleted());
}

// The predicate is run from the frame step, but its exception must not escape Step; it travels
// into the waiting coroutine and is stored in its task.
TEST_F(TaskTest, ThrowingPredicateFailsTheWait) {
  auto wait = []() -> Task<void> { co_await WaitUntil([]() -> bool { throw std::runtime_error("bad predicate"); }); };
  auto task = wait();
  Step();
  ASSERT_TRUE(task.IsFaulted());
  EXPECT_THROW(task.Result(), std::runtime_error);
}

// The body starts in frame 1's Update, so PostLateUpdate is still ahead in that frame. Update has
// then passed and comes round on frame 2, while EndOfFrame is again still ahead in frame 2.
TEST_F(TaskTest, YieldResumesAtTheNamedPointOfThisFrameOrTheNext) {
  std::vector<std::pair<std::int64_t, std::string>> log;
  Task<void> task;
  // Started from an Update entry point (order 0, before the scheduler's hook).
  auto id = FrameHooks::Instance().Add(FramePoint::Update, [&] {
    // Three frames are stepped while the hook is installed; without this check each of them would
    // start another body.
    if (Time::frameCount() != 1) return;
    auto body = [](std::vector<std::pair<std::int64_t, std::string>>* lines) -> Task<void> {
      co_await Yield(FramePoint::PostLateUpdate);
      lines->emplace_back(Time::frameCount(), "late");
      co_await Yield(FramePoint::Update);
      lines->emplace_back(Time::frameCount(), "update");
      co_await Yield(FramePoint::EndOfFrame);
      lines->emplace_back(Time::frameCount(), "end");
    };
    task = body(&log);
  });
  Steps(3);
  FrameHooks::Instance().Remove(id);
  EXPECT_EQ(log, (std::vector<std::pair<std::int64_t, std::string>>{{1, "late"}, {2, "update"}, {2, "end"}}));
}

TEST_F(TaskTest, AwaitedTaskGivesItsResultAndRethrowsItsFailure) {
  // The second Value is created after the first has ended, so the waits add up to 1 + 2 frames.
  // Four steps cover that.
  auto sum = []() -> Task<int> {
    int a = co_await Value(2, 1);
    int b = co_await Value(3, 2);
    co_return a + b;
  };
  auto caught = []() -> Task<std::string> {
    try {
      co_await Throws("inner failed", 1);
    } catch (const std::runtime_error& e) {
      co_return std::string(e.what());
    }
    co_return std::string("no exception");
  };
  auto s = sum();
  auto c = caught();
  Steps(4);
  EXPECT_EQ(s.Result(), 5);
  EXPECT_EQ(c.Result(), "inner failed");
}

TEST_F(TaskTest, ResultOfAPendingTaskIsAnError) {
  auto t = Value(1, 5);
  EXPECT_THROW(t.Result(), std::logic_error);
  Task<int> empty;
  // An empty task has nothing to wait for, so awaiting it throws inside the coroutine, and the
  // error comes out of that coroutine's own Result.
  auto awaitEmpty = [](Task<int> task) -> Task<void> { (void)co_await task; };
  EXPECT_THROW(awaitEmpty(empty).Result(), std::logic_error);
}

TEST_F(TaskTest, WhenAllOfThreeTasksGivesEveryResultInArgumentOrder) {
  auto all = []() -> Task<std::tuple<int, int, int>> {
    // The three tasks are all started before the wait, so it lasts as long as the longest, 3
    // frames and not 6. Results follow the argument order, though the second task ends first.
    co_return co_await WhenAll(Value(1, 3), Value(2, 1), Value(3, 2));
  };
  auto t = all();
  Steps(2);
  EXPECT_FALSE(t.IsCompleted());
  Step();
  ASSERT_TRUE(t.IsCompletedSuccessfully());
  EXPECT_EQ(t.Result(), std::make_tuple(1, 2, 3));

  std::vector<Task<int>> tasks{Value(7, 2), Value(8, 0), Value(9, 1)};
  auto v = WhenAll(tasks);
  Steps(2);
  ASSERT_TRUE(v.IsCompleted());
  EXPECT_EQ(v.Result(), (std::vector<int>{7, 8, 9}));
}

TEST_F(TaskTest, WhenAllWaitsForAllThenRethrowsTheFirstFailureInOrder) {
  ConsoleCapture capture;
  auto slow = Value(1, 5);
  // "first" fails on frame 1 and "second" on frame 3. WhenAll keeps waiting after the early
  // failure, then picks by argument position, so "second" is the one rethrown.
  auto all = WhenAll(Throws("second", 3), Throws("first", 1), Task<void>::CompletedTask());
  Steps(2);
  EXPECT_FALSE(all.IsCompleted());
  Steps(2);
  ASSERT_TRUE(all.IsFaulted());
  try {
    all.Result();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "second");
  }
  // The failures were observed through WhenAll: none is reported as unobserved.
  all = {};
  EXPECT_EQ(capture.Count(ConsoleLevel::Exception), 0);
  Steps(5);
}

// The index counts from 0: the task at index 1 needs 2 frames, the fewest. The others are not
// stopped, and the last steps let them finish.
TEST_F(TaskTest, WhenAnyGivesTheIndexOfTheFirstToComplete) {
  std::vector<Task<int>> tasks{Value(1, 4), Value(2, 2), Value(3, 3)};
  auto any = WhenAny(tasks);
  Steps(2);
  ASSERT_TRUE(any.IsCompleted());
  EXPECT_EQ(any.Result(), 1);
  EXPECT_EQ(tasks[1].Result(), 2);
  Steps(3);
}

TEST_F(TaskTest, CancelledDelayThrowsOperationCanceledToItsAwaiterOnTheNextFrame) {
  CancellationTokenSource cts;
  std::string outcome = "pending";
  // The exception is caught inside the body, which then ends normally; that is why the task counts
  // as successful and not as cancelled.
  auto body = [](CancellationToken token, std::string* result) -> Task<void> {
    try {
      co_await Delay(10.0f, DelayType::Scaled, token);
      *result = "completed";
    } catch (const OperationCanceledException&) {
      *result = "canceled";
    }
  };
  auto task = body(cts.Token(), &outcome);
  Steps(3);
  cts.Cancel();
  EXPECT_EQ(outcome, "pending");  // not resumed inside Cancel
  Step();
  EXPECT_EQ(outcome, "canceled");
  EXPECT_TRUE(task.IsCompletedSuccessfully());
}

// No frame is stepped here: each wait has to throw while its coroutine is being started. The token
// is passed as a parameter because the parameter is copied into the coroutine frame, while a
// capture would go away with the temporary lambda.
TEST_F(TaskTest, EveryWaitEndsAtOnceWithCancellationWhenTheTokenIsAlreadyCancelled) {
  CancellationTokenSource cts;
  cts.Cancel();
  auto token = cts.Token();
  std::vector<Task<void>> tasks;
  tasks.push_back([](CancellationToken t) -> Task<void> { co_await NextFrame(t); }(token));
  tasks.push_back([](CancellationToken t) -> Task<void> { co_await DelayFrame(5, t); }(token));
  tasks.push_back([](CancellationToken t) -> Task<void> { co_await Delay(1.0f, t); }(token));
  tasks.push_back([](CancellationToken t) -> Task<void> { co_await WaitUntil([] { return false; }, t); }(token));
  tasks.push_back([](CancellationToken t) -> Task<void> { co_await Yield(FramePoint::Update, t); }(token));
  for (auto& t : tasks) {
    EXPECT_TRUE(t.IsCanceled());
    EXPECT_THROW(t.Result(), OperationCanceledException);
  }
}

TEST_F(TaskTest, ExceptionInADetachedTaskIsOneExceptionLineAndFramesGoOn) {
  ConsoleCapture capture;
  int frames = 0;
  auto counter = [](int* count) -> Task<void> {
    // This loop does not end by itself. The Reset in TearDown frees the parked coroutine without
    // resuming it, so `count` is not written after the test's local is gone.
    for (;;) {
      co_await NextFrame();
      ++*count;
    }
  };
  counter(&frames).Forget();
  Throws("boom in a detached task", 2).Forget();
  // A failure that passes through an awaiting task is still one line.
  [](/*no captures*/) -> Task<void> { co_await Throws("boom through an awaiter", 1); }().Forget();
  Steps(5);
  EXPECT_EQ(capture.Count(ConsoleLevel::Exception), 2);
  EXPECT_EQ(capture.Count(ConsoleLevel::Exception, "boom in a detached task"), 1);
  EXPECT_EQ(capture.Count(ConsoleLevel::Exception, "boom through an awaiter"), 1);
  EXPECT_EQ(frames, 5);
}

// Covers both ways a cancellation can escape: thrown by the body itself, and thrown by a wait
// whose token is cancelled. The two steps after Cancel give the waiting coroutine the frame it
// needs to resume and end.
TEST_F(TaskTest, CancellationEscapingADetachedTaskIsNotAnError) {
  ConsoleCapture capture;
  CancelledAfter(1).Forget();
  CancellationTokenSource cts;
  bool done = false;
  DelayThenMark(5, DelayType::Scaled, &done, cts.Token()).Forget();
  Step();
  cts.Cancel();
  Steps(2);
  EXPECT_EQ(capture.Count(ConsoleLevel::Exception), 0);
  EXPECT_EQ(capture.Count(ConsoleLevel::Error), 0);
}

// The handle is gone before the failure happens on frame 1, so nobody can read it and it is
// logged. The second task fails at once and is read before it is dropped, so it stays silent.
TEST_F(TaskTest, UnobservedFailureOfADroppedTaskIsReportedOnce) {
  ConsoleCapture capture;
  { auto dropped = Throws("nobody looked", 1); }
  Steps(2);
  EXPECT_EQ(capture.Count(ConsoleLevel::Exception, "nobody looked"), 1);
  // Reading the failure counts as observing it.
  {
    auto seen = Throws("looked at", 0);
    EXPECT_THROW(seen.Result(), std::runtime_error);
  }
  EXPECT_EQ(capture.Count(ConsoleLevel::Exception, "looked at"), 0);
}

// Lives as a local in a coroutine body, so its destructor runs both when the body finishes and
// when a suspended frame is destroyed.
struct Guard {
  int* destroyed;
  ~Guard() { ++*destroyed; }
};

// Dropping the handle does not stop the body, which finishes on frame 2 and brings the count to 1.
// The outer and inner coroutines then stay parked until Reset frees both, giving 3.
TEST_F(TaskTest, DroppedTaskKeepsRunningAndResetFreesParkedCoroutines) {
  int destroyed = 0;
  bool finished = false;
  auto body = [](int* destroyedCount, bool* finishedFlag, int frames) -> Task<void> {
    Guard g{destroyedCount};
    co_await DelayFrame(frames);
    *finishedFlag = true;
  };
  { auto t = body(&destroyed, &finished, 2); }  // dropped while suspended
  Steps(2);
  EXPECT_TRUE(finished);
  EXPECT_EQ(destroyed, 1);

  // Parked forever; awaited by another parked coroutine through a task only they hold.
  bool resumed = false;
  auto outer = [](int* destroyedCount, bool* resumedFlag) -> Task<void> {
    Guard g{destroyedCount};
    co_await [](int* count) -> Task<void> {
      Guard inner{count};
      co_await WaitUntil([] { return false; });
    }(destroyedCount);
    *resumedFlag = true;
  };
  outer(&destroyed, &resumed).Forget();
  Steps(3);
  EXPECT_EQ(destroyed, 1);
  MainThreadScheduler::Instance().Reset();
  EXPECT_EQ(destroyed, 3);  // both frames freed, neither resumed
  EXPECT_FALSE(resumed);
  EXPECT_EQ(MainThreadScheduler::Instance().PendingCount(), 0u);
}

// An owner whose coroutine touches it; it cancels its token when destroyed.
class Owner {
 public:
  explicit Owner(std::vector<std::string>* log) : log_(log) {}
  // Cancel does not resume the coroutine here; it queues the resumption for the next frame, when
  // this object no longer exists.
  ~Owner() { cts_.Cancel(); }
  // The coroutine frame holds a plain `this`. A cancelled wait throws out of co_await before
  // `log_` or `name_` is read, so code after the wait may use members without checking that the
  // owner is alive.
  Task<void> Run() {
    co_await Delay(1.0f, DelayType::Scaled, cts_.Token());
    log_->push_back("continued with " + name_);
  }

 private:
  std::vector<std::string>* log_;
  std::string name_ = "owner";
  CancellationTokenSource cts_;
};

TEST_F(TaskTest, DestroyedOwnersCoroutineNeverRunsItsContinuation) {
  ConsoleCapture capture;
  std::vector<std::string> log;
  auto owner = std::make_unique<Owner>(&log);
  auto task = owner->Run();
  Steps(3);
  // Only 0.3 s of the 1 s delay has passed. The 20 further frames go well beyond it, so a
  // continuation that was not cancelled would have shown up in the log.
  owner.reset();
  Steps(20);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(task.IsCanceled());
  EXPECT_EQ(capture.Count(ConsoleLevel::Exception), 0);

  auto live = std::make_unique<Owner>(&log);
  auto ok = live->Run();
  Steps(10);
  EXPECT_EQ(log, (std::vector<std::string>{"continued with owner"}));
}

// Both thread ids are written before the task completes and read after it is seen as completed.
// Frames must keep stepping meanwhile, because the hop back to the main thread is done by the
// scheduler.
TEST_F(TaskTest, SwitchToThreadPoolAndBackLandsOnTheMainThread) {
  const auto mainId = std::this_thread::get_id();
  struct Seen {
    std::thread::id pool, back;
  } seen;
  auto body = [](Seen* record) -> Task<int> {
    co_await SwitchToThreadPool();
    record->pool = std::this_thread::get_id();
    co_await SwitchToMainThread();
    record->back = std::this_thread::get_id();
    co_return 42;
  };
  auto task = body(&seen);
  ASSERT_TRUE(StepUntilWorkersDone([&] { return task.IsCompleted(); }));
  EXPECT_EQ(task.Result(), 42);
  EXPECT_NE(seen.pool, mainId);
  EXPECT_EQ(seen.back, mainId);

  auto pooled = RunOnThreadPool([] { return WorkerPool::IsWorkerThread() ? 1 : 0; });
  ASSERT_TRUE(StepUntilWorkersDone([&] { return pooled.IsCompleted(); }));
  EXPECT_EQ(pooled.Result(), 1);
}

// The awaiter does not switch threads itself: having started on the main thread, it must come back
// there even though the inner task completed on a worker.
TEST_F(TaskTest, TaskFinishedOnAWorkerResumesItsAwaiterOnTheMainThread) {
  const auto mainId = std::this_thread::get_id();
  auto onWorker = []() -> Task<int> {
    co_await SwitchToThreadPool();
    co_return 5;  // completes on the worker
  };
  std::thread::id resumedOn;
  auto awaiter = [](Task<int> inner, std::thread::id* on) -> Task<int> {
    int v = co_await inner;
    *on = std::this_thread::get_id();
    co_return v;
  };
  auto inner = onWorker();
  auto outer = awaiter(inner, &resumedOn);
  ASSERT_TRUE(StepUntilWorkersDone([&] { return outer.IsCompleted(); }));
  EXPECT_EQ(outer.Result(), 5);
  EXPECT_EQ(resumedOn, mainId);
}

// No frame is stepped: callbacks and awaiters run inside TrySetResult, in the order they were
// attached. The first result wins, and a later one returns false and changes nothing.
TEST_F(TaskTest, CompletionSourceFeedsAwaitersAndContinuations) {
  TaskCompletionSource<std::string> tcs;
  std::vector<std::string> log;
  tcs.GetTask().ContinueWith([&](const Task<std::string>& t) { log.push_back("callback " + t.Result()); });
  auto awaiter = [](Task<std::string> t, std::vector<std::string>* lines) -> Task<void> {
    lines->push_back("awaited " + co_await t);
  };
  auto a = awaiter(tcs.GetTask(), &log);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(tcs.TrySetResult("yes"));
  EXPECT_FALSE(tcs.TrySetResult("again"));
  EXPECT_EQ(log, (std::vector<std::string>{"callback yes", "awaited yes"}));
  // Attached after completion: runs at once.
  tcs.GetTask().ContinueWith([&](const Task<std::string>&) { log.push_back("late"); });
  EXPECT_EQ(log.back(), "late");
}

// The coroutine's own frame holds a copy of the task it waits for, so neither would go away by
// itself. Dropping the source unfinished has to break that circle and destroy the frame, with no
// Step or Reset.
TEST_F(TaskTest, DroppedCompletionSourceDestroysItsAwaitersWithoutResuming) {
  int destroyed = 0;
  bool resumed = false;
  {
    TaskCompletionSource<int> tcs;
    [](Task<int> t, int* destroyedCount, bool* resumedFlag) -> Task<void> {
      Guard g{destroyedCount};
      (void)co_await t;
      *resumedFlag = true;
    }(tcs.GetTask(), &destroyed, &resumed)
                                                                   .Forget();
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(resumed);
}

TEST_F(TaskTest, InstallIsIdempotentAndSurvivesClearedHooks) {
  int resumed = 0;
  auto body = [](int* n) -> Task<void> {
    co_await NextFrame();
    ++*n;
    co_await NextFrame();
    ++*n;
  };
  auto t = body(&resumed);
  MainThreadScheduler::Install();
  MainThreadScheduler::Install();
  Step();
  EXPECT_EQ(resumed, 1);  // one hook per point, not three
  // Clearing removes the scheduler's hooks but not its parked waits: the next step resumes
  // nothing, and after a new Install the same wait goes on, giving 2.
  FrameHooks::Instance().Clear();
  Step();
  EXPECT_EQ(resumed, 1);
  MainThreadScheduler::Install();
  Step();
  EXPECT_EQ(resumed, 2);
}

}  // namespace
}  // namespace platform
