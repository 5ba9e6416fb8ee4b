/*
 * Counts down on an interval subscription whose period depends on the time left. CountDown stores
 * the callbacks and subscribes; OnTick reports the remaining seconds, then finishes, subtracts one
 * period, or restarts with a finer period. The focus signal takes off the time away and either
 * restarts or completes. A non-null `observableTimer` marks the countdown as running, and both
 * OnTick and the focus handler test it.
 */
#include "screenflow/widgets/AutoCooldownTimer.h"

#include "foundation/installers/FoundationInstallers.h"
#include "platform/async/Reactive.h"

namespace screenflow {

AutoCooldownTimer::AutoCooldownTimer(std::shared_ptr<foundation::SignalBus> signalBus)
    : signalBus_(std::move(signalBus)) {
  focusToken_ = signalBus_->Subscribe<foundation::UpdateTimeAfterFocusSignal>(
      [this](const foundation::UpdateTimeAfterFocusSignal& s) { OnUpdateTimeAfterFocus(s); });
}

AutoCooldownTimer::~AutoCooldownTimer() {
  StopTimer();
  // The bus outlives transient timers; leaving the handler behind would call into a dead object.
  try {
    // An exception leaving a destructor would end the program, hence the catch-all around this
    // call.
    signalBus_->Unsubscribe<foundation::UpdateTimeAfterFocusSignal>(focusToken_);
  } catch (...) {
  }
}

std::int64_t AutoCooldownTimer::CycleFor(std::int64_t seconds) {
  if (seconds > 30LL * 86400) return 86400;
  if (seconds > 86400) return 3600;
  if (seconds > 3600) return 60;
  return 1;
}

AutoCooldownTimer& AutoCooldownTimer::CountDown(std::int64_t cooldownTime, CycleCallback everyCycle,
                                                CompleteCallback complete) {
  // The old subscription must go first, or both would tick into the same counter.
  StopTimer();
  currentCooldownTime = cooldownTime;
  onEveryCycle = std::move(everyCycle);
  onComplete = std::move(complete);
  cycle_ = CycleFor(cooldownTime);
  observableTimer =
      platform::Observable::Interval(static_cast<float>(cycle_)).Subscribe([this](const std::int64_t&) { OnTick(); });
  return *this;
}

void AutoCooldownTimer::OnTick() {
  if (onEveryCycle) {
    // Called through a copy: the callback may call Dispose, which empties `onEveryCycle` while it
    // would still be running.
    auto cb = onEveryCycle;
    cb(currentCooldownTime);
  }
  if (!observableTimer) return;  // the cycle callback stopped us
  if (currentCooldownTime <= 0) {
    auto done = onComplete;
    if (done) done();
    Dispose();
    return;
  }
  if (cycle_ == 1) {
    currentCooldownTime -= 1;
    return;
  }
  // Starting at 3605 the period is 60: one tick reports 3605 and leaves 3545, the next reports
  // 3545, finds period 1 and restarts.
  if (CycleFor(currentCooldownTime) != cycle_) {
    auto every = onEveryCycle;
    auto done = onComplete;
    CountDown(currentCooldownTime, std::move(every), std::move(done));
    return;
  }
  currentCooldownTime -= cycle_;
}

void AutoCooldownTimer::OnUpdateTimeAfterFocus(const foundation::UpdateTimeAfterFocusSignal& signal) {
  // A timer never started or already disposed has nothing to resume: a later resume must not revive it.
  if (!observableTimer) return;
  currentCooldownTime -= static_cast<std::int64_t>(signal.MinimizeTime);
  if (currentCooldownTime > 0) {
    auto every = onEveryCycle;
    auto done = onComplete;
    CountDown(currentCooldownTime, std::move(every), std::move(done));
    return;
  }
  auto done = onComplete;
  if (done) done();
  Dispose();
}

void AutoCooldownTimer::StopTimer() {
  if (auto timer = std::move(observableTimer)) timer->Dispose();
  observableTimer = nullptr;
}

void AutoCooldownTimer::Dispose() {
  onEveryCycle = nullptr;
  onComplete = nullptr;
  StopTimer();
}

}  // namespace screenflow
