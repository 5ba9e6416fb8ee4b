#pragma once
/// A countdown in whole seconds that ticks coarsely while far from its end (days, hours, minutes) and every
/// second near it, and takes the time spent in the background from the resume signal.

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/signals/SignalBus.h"
#include "platform/core/Disposable.h"

namespace foundation {
struct UpdateTimeAfterFocusSignal;
}

namespace screenflow {

class AutoCooldownTimer : public platform::IDisposable, public std::enable_shared_from_this<AutoCooldownTimer> {
 public:
  using CycleCallback = std::function<void(std::int64_t)>;
  using CompleteCallback = std::function<void()>;

  explicit AutoCooldownTimer(std::shared_ptr<foundation::SignalBus> signalBus);
  ~AutoCooldownTimer() override;
  AutoCooldownTimer(const AutoCooldownTimer&) = delete;
  AutoCooldownTimer& operator=(const AutoCooldownTimer&) = delete;

  /// Starts (or restarts) the countdown; answers the timer itself as the handle that stops it.
  AutoCooldownTimer& CountDown(std::int64_t cooldownTime, CycleCallback onEveryCycle, CompleteCallback onComplete);
  void Dispose() override;

  /// Seconds between ticks for `seconds` left: a day beyond 30 days, an hour beyond a day, a minute beyond an hour.
  static std::int64_t CycleFor(std::int64_t seconds);

  std::int64_t CurrentCooldownTime() const { return currentCooldownTime; }
  bool IsRunning() const { return observableTimer != nullptr; }

 private:
  void OnTick();
  void OnUpdateTimeAfterFocus(const foundation::UpdateTimeAfterFocusSignal& signal);
  void StopTimer();

  std::int64_t currentCooldownTime = 0;
  platform::DisposablePtr observableTimer;
  CycleCallback onEveryCycle;
  CompleteCallback onComplete;

  std::shared_ptr<foundation::SignalBus> signalBus_;
  foundation::SubscriptionToken focusToken_;
  std::int64_t cycle_ = 1;
};

}  // namespace screenflow
