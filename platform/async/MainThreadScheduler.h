#pragma once
/// Resumes coroutines and runs timers on the main thread, from the frame loop's hooks.
///
/// The engine calls MainThreadScheduler::Install() at start and after every reset of FrameHooks; it adds
/// one hook at every FramePoint (order kHookOrder, after the entry points registered at order 0).
/// At each point the scheduler first runs what other threads posted, then resumes the waits of that point;
/// timers (CancelAfter, Observable::Interval) are checked at the Update point.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/async/Cancellation.h"
#include "platform/core/FrameLoop.h"

namespace platform {

/// Which clock a delay counts: the scaled frame time, the unscaled frame time, or real time since start-up.
enum class DelayType { Scaled, Unscaled, Realtime };

namespace detail {

/// A suspended coroutine waiting at a frame point. Lives inside the waiting coroutine's frame.
struct FrameWait {
  FramePoint point = FramePoint::Update;
  /// When set, the wait is not checked in the frame it was registered in (first check on the next frame).
  bool skipRegistrationFrame = true;
  std::int64_t registeredFrame = 0;
  CancellationToken token;
  std::coroutine_handle<> handle;
  bool canceled = false;
  std::exception_ptr error;

  virtual ~FrameWait() = default;
  /// Main thread, at `point`: true when the wait is over. May throw; the error goes to the awaiter.
  virtual bool Ready() = 0;
  /// For await_resume.
  void Finish() const {
    if (canceled) throw OperationCanceledException();
    if (error) std::rethrow_exception(error);
  }
};

}  // namespace detail

class MainThreadScheduler {
 public:
  static constexpr int kHookOrder = 1000;
  using TimerId = std::uint64_t;

  static MainThreadScheduler& Instance();

  /// Registers the frame hooks (again, if FrameHooks was cleared) and makes the calling thread the main
  /// thread. Idempotent.
  static void Install();
  static bool IsMainThread();

  /// Destroys every pending wait, posted resume and timer. Suspended coroutines are destroyed without
  /// resuming (their locals are destructed; their tasks read as cancelled). Call it between frames (engine
  /// reset, test tear-down), never from inside a frame point.
  void Reset();

  /// Thread-safe: runs `action` on the main thread at the next frame point.
  void Post(std::function<void()> action);
  /// Thread-safe: resumes `handle` on the main thread at the next frame point.
  void PostResume(std::coroutine_handle<> handle);
  /// Thread-safe: registers a wait; it is checked at `wait->point` on the main thread.
  void AddWait(detail::FrameWait* wait);

  /// Calls `callback` on the main thread at the Update point once `seconds` have passed on `type`'s clock;
  /// with `repeat`, again every `seconds` (at most once per frame). Thread-safe.
  TimerId AddTimer(float seconds, DelayType type, bool repeat, std::function<void()> callback);
  void RemoveTimer(TimerId id);

  /// Runs one frame point; the installed hooks call this.
  void RunPoint(FramePoint point);

  /// Number of waits, posted items and timers still pending.
  std::size_t PendingCount() const;

  /// Current reading of the clock a delay of `type` counts.
  static double ClockSeconds(DelayType type);

 private:
  MainThreadScheduler() = default;
  struct Posted {
    std::function<void()> action;
    std::coroutine_handle<> handle;
  };
  struct Timer {
    TimerId id;
    float seconds;
    DelayType type;
    bool repeat;
    bool fired;
    double deadline;
    std::int64_t registeredFrame;
    std::shared_ptr<std::function<void()>> callback;
  };
  void RunPosted();
  void RunTimers();

  mutable std::mutex mutex_;
  std::vector<Posted> posted_;
  std::vector<detail::FrameWait*> waits_[static_cast<int>(FramePoint::Count)];
  std::vector<Timer> timers_;
  TimerId nextTimer_ = 0;
  std::vector<FrameHooks::Id> hookIds_;
};

}  // namespace platform
