/*
 * Checks how a cancel travels from a source through its tokens to registered callbacks and linked
 * sources. The plain tests call Cancel directly and look at the result at once, because callbacks
 * run without any frame being stepped. The CancelAfter tests need the frame fixture, since that
 * delay is counted by the scheduler as frames advance.
 */
#include "platform/async/Cancellation.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "FrameStepper.h"
#include "platform/core/Console.h"

namespace platform {
namespace {

using testkit::FrameTest;

TEST(Cancellation, NoneTokenIsNeverCancelled) {
  CancellationToken none = CancellationToken::None();
  EXPECT_FALSE(none.CanBeCanceled());
  EXPECT_FALSE(none.IsCancellationRequested());
  EXPECT_NO_THROW(none.ThrowIfCancellationRequested());
  bool called = false;
  auto reg = none.Register([&] { called = true; });
  reg.Dispose();
  EXPECT_FALSE(called);
}

// Disposing r2 before the cancel removes it and leaves the order of the others, giving 1, 3. The
// second Cancel adds nothing.
TEST(Cancellation, CallbacksRunOnceInOrderAndDisposedOnesNot) {
  CancellationTokenSource cts;
  std::vector<int> calls;
  auto token = cts.Token();
  auto r1 = token.Register([&] { calls.push_back(1); });
  auto r2 = token.Register([&] { calls.push_back(2); });
  auto r3 = token.Register([&] { calls.push_back(3); });
  r2.Dispose();
  cts.Cancel();
  cts.Cancel();
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  EXPECT_TRUE(token.IsCancellationRequested());
  EXPECT_THROW(token.ThrowIfCancellationRequested(), OperationCanceledException);
  // Registered after the cancellation: runs at once.
  auto late = token.Register([&] { calls.push_back(4); });
  EXPECT_EQ(calls.back(), 4);
}

TEST(Cancellation, ThrowingCallbackIsLoggedAndTheOthersStillRun) {
  ConsoleCapture capture;
  CancellationTokenSource cts;
  bool second = false;
  auto r1 = cts.Token().Register([] { throw std::runtime_error("callback failed"); });
  auto r2 = cts.Token().Register([&] { second = true; });
  EXPECT_NO_THROW(cts.Cancel());
  EXPECT_TRUE(second);
  EXPECT_EQ(capture.Count(ConsoleLevel::Exception, "callback failed"), 1);
}

// The callback captures `reg` by reference, and `reg` is assigned before Cancel runs. A Dispose
// that waited for the running callback to end would hang here.
TEST(Cancellation, CallbackMayDisposeItsOwnRegistration) {
  CancellationTokenSource cts;
  CancellationTokenRegistration reg;
  int calls = 0;
  reg = cts.Token().Register([&] {
    ++calls;
    reg.Dispose();
  });
  cts.Cancel();
  EXPECT_EQ(calls, 1);
}

// One cancelled parent is enough, and the cancel does not spread to the other parent or upwards
// from a child. A parent that is already cancelled makes the new source start out cancelled; a
// None token among the parents is accepted.
TEST(Cancellation, LinkedSourceFollowsItsParentsButNotTheOtherWay) {
  CancellationTokenSource a, b;
  auto linked = CancellationTokenSource::CreateLinkedTokenSource({a.Token(), b.Token()});
  EXPECT_FALSE(linked.IsCancellationRequested());
  b.Cancel();
  EXPECT_TRUE(linked.IsCancellationRequested());
  EXPECT_FALSE(a.IsCancellationRequested());

  CancellationTokenSource parent;
  auto child = CancellationTokenSource::CreateLinkedTokenSource({parent.Token()});
  child.Cancel();
  EXPECT_FALSE(parent.IsCancellationRequested());

  CancellationTokenSource done;
  done.Cancel();
  auto already = CancellationTokenSource::CreateLinkedTokenSource({CancellationToken::None(), done.Token()});
  EXPECT_TRUE(already.IsCancellationRequested());
}

TEST(Cancellation, DisposedLinkedSourceNoLongerFollowsAndDisposedSourceIgnoresCancel) {
  CancellationTokenSource parent;
  auto child = CancellationTokenSource::CreateLinkedTokenSource({parent.Token()});
  auto childToken = child.Token();
  // Disposing has to come before the parent's cancel, because it is what cuts the link; the token
  // stays readable afterwards.
  child.Dispose();
  parent.Cancel();
  EXPECT_FALSE(childToken.IsCancellationRequested());

  CancellationTokenSource cts;
  bool called = false;
  auto reg = cts.Token().Register([&] { called = true; });
  cts.Dispose();
  cts.Cancel();
  EXPECT_FALSE(called);
  EXPECT_FALSE(cts.IsCancellationRequested());
}

TEST(Cancellation, LinkedSourceMayOutliveItsParent) {
  CancellationTokenSource child;
  {
    // The parent dies at the end of this block without being cancelled, so the child must stay
    // uncancelled and still work alone.
    CancellationTokenSource parent;
    child = CancellationTokenSource::CreateLinkedTokenSource({parent.Token()});
  }
  EXPECT_FALSE(child.IsCancellationRequested());
  child.Cancel();
  EXPECT_TRUE(child.IsCancellationRequested());
}

TEST(Cancellation, ConcurrentCancelRunsCallbacksExactlyOnce) {
  // Many rounds give the four threads different chances to collide. Joining them first keeps `cts`
  // and `calls` alive for as long as a thread may use them.
  for (int round = 0; round < 50; ++round) {
    CancellationTokenSource cts;
    std::atomic<int> calls{0};
    auto reg = cts.Token().Register([&] { ++calls; });
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([&] { cts.Cancel(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(calls.load(), 1);
  }
}

class CancelAfterTest : public FrameTest {};

TEST_F(CancelAfterTest, CountsUnscaledTime) {
  Time::setTimeScale(0);
  CancellationTokenSource cts;
  cts.CancelAfter(0.5f);
  // Four frames of 0.1 s make 0.4 s; the fifth reaches 0.5 s although scaled time stands still.
  Steps(4);
  EXPECT_FALSE(cts.IsCancellationRequested());
  Step();
  EXPECT_TRUE(cts.IsCancellationRequested());
}

TEST_F(CancelAfterTest, DisposeStopsThePendingCancel) {
  // The source is destroyed when the lambda returns, so just the token is left. Five frames make
  // 0.5 s, well past the 0.2 s delay.
  auto token = [] {
    CancellationTokenSource cts;
    cts.CancelAfter(0.2f);
    return cts.Token();
  }();
  Steps(5);
  EXPECT_FALSE(token.IsCancellationRequested());
  EXPECT_EQ(MainThreadScheduler::Instance().PendingCount(), 0u);
}

}  // namespace
}  // namespace platform
