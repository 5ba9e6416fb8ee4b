/*
 * Builds observables on MainThreadScheduler timers: each Subscribe adds a separate unscaled timer,
 * and disposing the returned subscription removes it. A value is the number of earlier calls, so
 * it starts at 0.
 */
#include "platform/async/Reactive.h"

#include "platform/async/MainThreadScheduler.h"

namespace platform {
namespace {

IObservable<std::int64_t> TimerObservable(float seconds, bool repeat) {
  return IObservable<std::int64_t>([seconds, repeat](std::function<void(const std::int64_t&)> observer) {
    // Held by pointer: the lambda's captures are const, but the pointed-to count can still step
    // through 0, 1, 2.
    auto count = std::make_shared<std::int64_t>(0);
    auto id = MainThreadScheduler::Instance().AddTimer(seconds, DelayType::Unscaled, repeat,
                                                       [observer = std::move(observer), count] {
                                                         std::int64_t n = (*count)++;
                                                         observer(n);
                                                       });
    return Disposable::Create([id] { MainThreadScheduler::Instance().RemoveTimer(id); });
  });
}

}  // namespace

IObservable<std::int64_t> Observable::Interval(float seconds) { return TimerObservable(seconds, true); }
IObservable<std::int64_t> Observable::Timer(float seconds) { return TimerObservable(seconds, false); }

}  // namespace platform
