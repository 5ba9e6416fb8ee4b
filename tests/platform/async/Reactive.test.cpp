/*
 * Checks when observers are called and when a subscription stops them. Properties and subjects
 * deliver inside the call that sets or sends a value, so those tests need no frames. Intervals and
 * timers tick from the scheduler, so their tests step frames and count ticks. Throughout,
 * disposing the returned handle is what ends a subscription.
 */
#include "platform/async/Reactive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameStepper.h"

namespace platform {
namespace {

using testkit::FrameTest;

TEST(ReactiveProperty, NotifiesOnlyOnARealChangeAfterTheCurrentValue) {
  ReactiveProperty<int> p(5);
  std::vector<int> seen;
  auto sub = p.Subscribe([&](const int& v) { seen.push_back(v); });
  // Subscribing has already delivered 5. Setting 5 again, the second 6 and the last 5 equal the
  // value held at that moment and are skipped, which leaves 5, 6, 7, 5.
  for (int v : {5, 6, 6, 7, 5, 5}) p.SetValue(v);
  EXPECT_EQ(seen, (std::vector<int>{5, 6, 7, 5}));
  p.SetValueAndForceNotify(5);
  EXPECT_EQ(seen.back(), 5);
  EXPECT_EQ(seen.size(), 5u);
  sub->Dispose();
  p.SetValue(9);
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(p.Value(), 9);
}

TEST(ReactiveProperty, SubscribeChangesSkipsTheCurrentValue) {
  ReactiveProperty<std::string> p("a");
  std::vector<std::string> seen;
  auto sub = p.SubscribeChanges([&](const std::string& v) { seen.push_back(v); });
  p = std::string("a");
  p = std::string("b");
  EXPECT_EQ(seen, (std::vector<std::string>{"b"}));
}

TEST(ReactiveProperty, ObserverMayDisposeItselfOrALaterOneDuringDelivery) {
  ReactiveProperty<int> p(0);
  std::vector<std::string> seen;
  DisposablePtr first, second;
  // SubscribeChanges does not call back at once, so both handles are assigned before the lambda
  // reads them. `second` is disposed before its turn in the same delivery and must be passed over,
  // though it was subscribed when the value changed.
  first = p.SubscribeChanges([&](const int&) {
    seen.push_back("first");
    first->Dispose();
    second->Dispose();
  });
  second = p.SubscribeChanges([&](const int&) { seen.push_back("second"); });
  p.SetValue(1);
  p.SetValue(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"first"}));
  EXPECT_EQ(p.ObserverCount(), 0u);
}

TEST(ReactiveProperty, SubscriptionMayOutliveTheProperty) {
  DisposablePtr sub;
  {
    ReactiveProperty<int> p(1);
    sub = p.Subscribe([](const int&) {});
  }
  EXPECT_NO_THROW(sub->Dispose());
}

// Members are disposed in the order they were added. Once the group is disposed it keeps nothing:
// a late Add disposes its argument on the spot.
TEST(Disposables, CompositeDisposesEverythingOnceAndLateAddsAtOnce) {
  std::vector<int> order;
  auto one = Disposable::Create([&] { order.push_back(1); });
  {
    CompositeDisposable group;
    group.Add(one);
    AddTo(Disposable::Create([&] { order.push_back(2); }), group);
    EXPECT_EQ(group.Count(), 2u);
    group.Dispose();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    group.Add(Disposable::Create([&] { order.push_back(3); }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    one->Dispose();  // a second dispose does nothing
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// A subject does not replay: the 1 sent before the subscription is lost, and the 3 comes after the
// dispose.
TEST(Subject, DeliversToCurrentObservers) {
  Subject<int> s;
  std::vector<int> seen;
  s.OnNext(1);
  auto sub = s.AsObservable().Subscribe([&](const int& v) { seen.push_back(v); });
  s.OnNext(2);
  sub->Dispose();
  s.OnNext(3);
  EXPECT_EQ(seen, (std::vector<int>{2}));
}

class IntervalTest : public FrameTest {};

TEST_F(IntervalTest, TicksOnUnscaledTimeUntilDisposed) {
  Time::setTimeScale(0);
  std::vector<std::pair<std::int64_t, std::int64_t>> ticks;  // (value, frame)
  auto sub =
      Observable::Interval(1.0f).Subscribe([&](const std::int64_t& n) { ticks.emplace_back(n, Time::frameCount()); });
  // Ten frames of 0.1 s make one interval, so 30 frames give values 0, 1, 2 on frames 10, 20 and
  // 30.
  Steps(30);
  EXPECT_EQ(ticks, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 10}, {1, 20}, {2, 30}}));
  sub->Dispose();
  Steps(20);
  EXPECT_EQ(ticks.size(), 3u);
  EXPECT_EQ(MainThreadScheduler::Instance().PendingCount(), 0u);
}

TEST_F(IntervalTest, LongFrameGivesOneTickNotABurst) {
  int ticks = 0;
  auto sub = Observable::Interval(0.5f).Subscribe([&](const std::int64_t&) { ++ticks; });
  // This frame spans ten intervals but gives one tick, and the missed ones are not made up later:
  // the next tick takes another full 0.5 s.
  Step(5.0f);
  EXPECT_EQ(ticks, 1);
  Step(0.5f);
  EXPECT_EQ(ticks, 2);
  sub->Dispose();
}

TEST_F(IntervalTest, TimerFiresOnceAndMayDisposeItself) {
  std::vector<std::int64_t> seen;
  DisposablePtr sub;
  // The first tick comes from a stepped frame, so `sub` is already assigned when the callback
  // disposes it.
  sub = Observable::Timer(0.3f).Subscribe([&](const std::int64_t& n) {
    seen.push_back(n);
    sub->Dispose();
  });
  Steps(10);
  EXPECT_EQ(seen, (std::vector<std::int64_t>{0}));
}

}  // namespace
}  // namespace platform
