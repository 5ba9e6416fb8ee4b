/*
 * Publishes session events through `analyticServices` and measures time with reusable stopwatches.
 * Without the objects from `Construct`, `StartSession` still makes an id but sends no start event.
 * A return of focus either continues the session or goes through `StartSession` again. The
 * stopwatch manager lends watches in `StartNew` and takes them back in `Stop`; a watch sums its
 * finished stretches and adds the running one when read.
 */
#include "analytics/session/SessionController.h"

#include <algorithm>

#include "analytics/core/AnalyticServices.h"
#include "analytics/events/AnalyticEvents.h"
#include "platform/async/Awaiters.h"

namespace analytics {

// The heartbeat loop has no exit of its own and uses members of this object, so its token is
// cancelled here.
SessionController::~SessionController() { cancel_.Cancel(); }

void SessionController::Construct(std::shared_ptr<IAnalyticServices> services, std::shared_ptr<DeviceInfo> info) {
  analyticServices = std::move(services);
  deviceInfo = std::move(info);
}

double SessionController::NowMilliseconds() const {
  using namespace std::chrono;
  return static_cast<double>(duration_cast<milliseconds>(clock_->UtcNow().time_since_epoch()).count());
}

void SessionController::StartSession() {
  sessionId = NewGuid(false);
  if (analyticServices && deviceInfo) {
    auto started = std::make_shared<SessionStarted>();
    started->InstallId = deviceInfo->InstallId();
    started->FirstLaunch = deviceInfo->IsFirstLaunch();
    analyticServices->Track(std::move(started));
  }
  // One heartbeat for the run: a new session must not add a second loop.
  if (!heartbeatRunning) {
    heartbeatRunning = true;
    Heartbeat(cancel_.Token()).Forget();
  }
}

platform::Task<void> SessionController::Heartbeat(platform::CancellationToken token) {
  for (;;) {
    co_await platform::Delay(HeartbeatInterval, platform::DelayType::Unscaled, token);
    // The qualified name is needed: inside the class, plain `Heartbeat` means this method.
    if (analyticServices) analyticServices->Track(std::make_shared<analytics::Heartbeat>());
  }
}

void SessionController::OnApplicationFocus(bool focused) {
  const double now = NowMilliseconds();
  if (!focused) {
    focusOutTime = now;
    if (analyticServices) analyticServices->Track(std::make_shared<FocusOut>());
    return;
  }
  // NaN means that no focus loss is on record, as at launch, so this gain is ignored.
  if (std::isnan(focusOutTime)) return;
  const double away = now - focusOutTime;
  focusOutTime = std::nan("");
  // The wall clock can be set back, so a negative absence also starts a session. At exactly 600000
  // ms the old session goes on; at 600001 ms a new one starts.
  if (away > SessionTimeout || away < 0) {
    StartSession();
  } else if (analyticServices) {
    analyticServices->Track(std::make_shared<FocusIn>());
  }
}

// ---- stopwatches ----

void UnScaleInGameStopWatch::Reset() {
  elapsed_ = {};
  startedAt_ = clock_->Monotonic();
  isPaused = false;
}

void UnScaleInGameStopWatch::Pause() {
  if (isPaused) return;
  // Banks the stretch that ends here. With 400 ms before a pause and 250 ms after `Resume`,
  // `GetTime` gives 650, because `Resume` moves `startedAt_` past the gap.
  elapsed_ += clock_->Monotonic() - startedAt_;
  isPaused = true;
}

void UnScaleInGameStopWatch::Resume() {
  if (!isPaused) return;
  startedAt_ = clock_->Monotonic();
  isPaused = false;
}

long long UnScaleInGameStopWatch::GetTime() const {
  auto total = elapsed_;
  if (!isPaused) total += clock_->Monotonic() - startedAt_;
  return std::chrono::duration_cast<std::chrono::milliseconds>(total).count();
}

std::shared_ptr<UnScaleInGameStopWatch> UnScaleInGameStopWatchManager::StartNew() {
  std::shared_ptr<UnScaleInGameStopWatch> watch;
  if (pool.empty()) {
    watch = std::make_shared<UnScaleInGameStopWatch>(*clock_);
  } else {
    watch = pool.back();
    pool.pop_back();
  }
  // A pooled watch is paused and still holds its last total, so it must be reset before it is
  // handed out.
  watch->Reset();
  activeTimers.push_back(watch);
  return watch;
}

long long UnScaleInGameStopWatchManager::Stop(const std::shared_ptr<UnScaleInGameStopWatch>& stopWatch) {
  if (!stopWatch) return 0;
  stopWatch->Pause();
  auto it = std::find(activeTimers.begin(), activeTimers.end(), stopWatch);
  // A watch no longer in the active list is not pooled again, so a repeated `Stop` cannot give one
  // watch to two later callers.
  if (it != activeTimers.end()) {
    activeTimers.erase(it);
    pool.push_back(stopWatch);
  }
  return stopWatch->GetTime();
}

void UnScaleInGameStopWatchManager::OnApplicationPause(bool paused) {
  for (const auto& watch : activeTimers) {
    if (paused)
      watch->Pause();
    else
      watch->Resume();
  }
}

}  // namespace analytics
