#pragma once
/// Frame-loop waits and task combinators, for use with co_await inside a Task coroutine.
///
///   co_await NextFrame();                                  // the Update point of the next frame
///   co_await DelayFrame(3);                                // three frames later, at Update
///   co_await Delay(1.5f, DelayType::Unscaled, token);      // seconds of unscaled frame time
///   co_await WaitUntil([&] { return ready; }, token);     // checked at Update, first on the next frame
///   co_await Yield(FramePoint::PostLateUpdate);            // the next run of that point (maybe this frame)
///   co_await SwitchToThreadPool(); ... co_await SwitchToMainThread();
///   auto [a, b] = co_await WhenAll(LoadA(), LoadB());
///
/// Every wait takes an optional token: when it is cancelled the wait ends at its next check with
/// OperationCanceledException (at once, without suspending, when already cancelled at the co_await).
/// Waits resume on the main thread from MainThreadScheduler's hooks, so the scheduler must be installed.
/// Start frame waits on the main thread (after SwitchToThreadPool, SwitchToMainThread first).

#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/async/MainThreadScheduler.h"
#include "platform/async/Task.h"
#include "platform/async/WorkerPool.h"
#include "platform/core/Time.h"

namespace platform {

namespace detail {

/// Common part of the frame waits: registration, cancellation at the co_await, result.
struct FrameAwaiterBase : FrameWait {
  bool await_ready() {
    if (token.IsCancellationRequested()) {
      canceled = true;
      return true;
    }
    return ReadyNow();
  }
  void await_suspend(std::coroutine_handle<> h) {
    handle = h;
    registeredFrame = Time::frameCount();
    Start();
    MainThreadScheduler::Instance().AddWait(this);
  }
  void await_resume() const { Finish(); }

  /// True to skip suspension entirely.
  virtual bool ReadyNow() { return false; }
  /// Called when the wait is registered.
  virtual void Start() {}
};

struct YieldAwaiter final : FrameAwaiterBase {
  YieldAwaiter(FramePoint p, CancellationToken t, bool nextFrame) {
    point = p;
    token = std::move(t);
    skipRegistrationFrame = nextFrame;
  }
  bool Ready() override { return true; }
};

struct DelayFrameAwaiter final : FrameAwaiterBase {
  DelayFrameAwaiter(int frames, FramePoint p, CancellationToken t) : frames_(frames < 1 ? 1 : frames) {
    point = p;
    token = std::move(t);
  }
  bool Ready() override { return Time::frameCount() >= registeredFrame + frames_; }

 private:
  int frames_;
};

struct DelayAwaiter final : FrameAwaiterBase {
  DelayAwaiter(float seconds, DelayType type, FramePoint p, CancellationToken t) : seconds_(seconds), type_(type) {
    point = p;
    token = std::move(t);
  }
  void Start() override { start_ = MainThreadScheduler::ClockSeconds(type_); }
  bool Ready() override;

 private:
  float seconds_;
  DelayType type_;
  double start_ = 0;
};

struct WaitUntilAwaiter final : FrameAwaiterBase {
  WaitUntilAwaiter(std::function<bool()> pred, bool expected, FramePoint p, CancellationToken t)
      : pred_(std::move(pred)), expected_(expected) {
    point = p;
    token = std::move(t);
  }
  bool Ready() override { return pred_() == expected_; }

 private:
  std::function<bool()> pred_;
  bool expected_;
};

struct SwitchToThreadPoolAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) { WorkerPool::Shared().PostResume(h); }
  void await_resume() const noexcept {}
};

struct SwitchToMainThreadAwaiter {
  bool await_ready() const { return MainThreadScheduler::IsMainThread(); }
  void await_suspend(std::coroutine_handle<> h) { MainThreadScheduler::Instance().PostResume(h); }
  void await_resume() const noexcept {}
};

/// Completes when every state has completed; then rethrows the first failure in argument order.
Task<void> WhenAllStates(std::vector<std::shared_ptr<TaskStateBase>> states);
/// Completes with the index of the first state to complete; rethrows that one's failure.
Task<int> WhenAnyState(std::vector<std::shared_ptr<TaskStateBase>> states);

}  // namespace detail

/// The Update point (or `point`) of the next frame.
inline detail::YieldAwaiter NextFrame(CancellationToken token = {}) {
  return {FramePoint::Update, std::move(token), true};
}
inline detail::YieldAwaiter NextFrame(FramePoint point, CancellationToken token = {}) {
  return {point, std::move(token), true};
}
/// The next run of `point`: later in this frame when the loop has not passed it yet.
inline detail::YieldAwaiter Yield(FramePoint point = FramePoint::Update, CancellationToken token = {}) {
  return {point, std::move(token), false};
}
/// `frames` frames later (at least one), at Update.
inline detail::DelayFrameAwaiter DelayFrame(int frames, CancellationToken token = {}) {
  return {frames, FramePoint::Update, std::move(token)};
}
/// Ends at the first Update, from the next frame on, at which `seconds` have passed on `type`'s clock.
/// Scaled time stands still at timeScale 0; Unscaled and Realtime do not.
inline detail::DelayAwaiter Delay(float seconds, DelayType type = DelayType::Scaled, CancellationToken token = {}) {
  return {seconds, type, FramePoint::Update, std::move(token)};
}
inline detail::DelayAwaiter Delay(float seconds, CancellationToken token) {
  return {seconds, DelayType::Scaled, FramePoint::Update, std::move(token)};
}
/// Checks `pred` once per frame at `point`, first on the next frame; ends when it is true. A throwing
/// predicate ends the wait with its exception.
inline detail::WaitUntilAwaiter WaitUntil(std::function<bool()> pred, CancellationToken token = {},
                                          FramePoint point = FramePoint::Update) {
  return {std::move(pred), true, point, std::move(token)};
}
/// As WaitUntil, ending when `pred` is false.
inline detail::WaitUntilAwaiter WaitWhile(std::function<bool()> pred, CancellationToken token = {},
                                          FramePoint point = FramePoint::Update) {
  return {std::move(pred), false, point, std::move(token)};
}
/// Continues on a worker thread of WorkerPool::Shared().
inline detail::SwitchToThreadPoolAwaiter SwitchToThreadPool() { return {}; }
/// Continues on the main thread (at the next frame point); no suspension when already there.
inline detail::SwitchToMainThreadAwaiter SwitchToMainThread() { return {}; }

/// Waits for every task, then rethrows the first failure in argument order. Results keep the task order.
template <class T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) requires(!std::is_void_v<T>) {
  std::vector<std::shared_ptr<detail::TaskStateBase>> states;
  for (auto& t : tasks) states.push_back(t.StateBase());
  co_await detail::WhenAllStates(std::move(states));
  std::vector<T> results;
  results.reserve(tasks.size());
  for (auto& t : tasks) results.push_back(t.Result());
  co_return results;
}
inline Task<void> WhenAll(const std::vector<Task<void>>& tasks) {
  std::vector<std::shared_ptr<detail::TaskStateBase>> states;
  for (auto& t : tasks) states.push_back(t.StateBase());
  return detail::WhenAllStates(std::move(states));
}
template <class... Ts>
requires(sizeof...(Ts) > 0 && (std::is_void_v<Ts> && ...)) Task<void> WhenAll(Task<Ts>... tasks) {
  return detail::WhenAllStates({tasks.StateBase()...});
}
namespace detail {
template <class... Ts>
Task<std::tuple<Ts...>> WhenAllTuple(std::tuple<Task<Ts>...> tasks) {
  std::vector<std::shared_ptr<TaskStateBase>> states;
  std::apply([&states](auto&... t) { (states.push_back(t.StateBase()), ...); }, tasks);
  co_await WhenAllStates(std::move(states));
  co_return std::apply([](auto&... t) { return std::tuple<Ts...>(t.Result()...); }, tasks);
}
}  // namespace detail

template <class... Ts>
requires(sizeof...(Ts) > 0 && (!std::is_void_v<Ts> && ...)) Task<std::tuple<Ts...>> WhenAll(Task<Ts>... tasks) {
  return detail::WhenAllTuple<Ts...>(std::make_tuple(std::move(tasks)...));
}

/// Index of the first task to complete (the others go on); rethrows that task's failure.
template <class T>
Task<int> WhenAny(const std::vector<Task<T>>& tasks) {
  std::vector<std::shared_ptr<detail::TaskStateBase>> states;
  for (auto& t : tasks) states.push_back(t.StateBase());
  return detail::WhenAnyState(std::move(states));
}
template <class... Ts>
requires(sizeof...(Ts) > 0) Task<int> WhenAny(const Task<Ts>&... tasks) {
  return detail::WhenAnyState({tasks.StateBase()...});
}

/// Runs `fn` on a worker thread and completes on the main thread with its result.
template <class Fn>
auto RunOnThreadPool(Fn fn) -> Task<std::invoke_result_t<Fn&>> {
  using R = std::invoke_result_t<Fn&>;
  co_await SwitchToThreadPool();
  if constexpr (std::is_void_v<R>) {
    std::exception_ptr error;
    try {
      fn();
    } catch (...) {
      error = std::current_exception();
    }
    co_await SwitchToMainThread();
    if (error) std::rethrow_exception(error);
  } else {
    std::optional<R> result;
    std::exception_ptr error;
    try {
      result.emplace(fn());
    } catch (...) {
      error = std::current_exception();
    }
    co_await SwitchToMainThread();
    if (error) std::rethrow_exception(error);
    co_return std::move(*result);
  }
}

}  // namespace platform
