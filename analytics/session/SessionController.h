#pragma once
/// Analytics sessions (a start event at launch and after a long absence, focus events, a heartbeat every 30 s
/// of real time) and pooled real-time stopwatches that stand still while the application is paused.

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Clock.h"
#include "platform/engine/Engine.h"

namespace analytics {

class IAnalyticServices;
class DeviceInfo;

class SessionController : public platform::Behaviour {
 public:
  static constexpr float HeartbeatInterval = 30.0f;
  static constexpr double SessionTimeout = 600000.0;

  ~SessionController() override;

  void Construct(std::shared_ptr<IAnalyticServices> analyticServices, std::shared_ptr<DeviceInfo> deviceInfo);
  /// The wall clock focus times are read from (UTC).
  void SetClock(const platform::IClock& clock) { clock_ = &clock; }

  const std::string& SessionId() const { return sessionId; }
  /// The session start step: a new id, `SessionStarted`, and the heartbeat (one loop for the whole run).
  void StartSession();
  void OnApplicationFocus(bool focused) override;

 protected:
  void Start() override { StartSession(); }

 private:
  platform::Task<void> Heartbeat(platform::CancellationToken token);
  double NowMilliseconds() const;

  std::shared_ptr<IAnalyticServices> analyticServices;
  std::shared_ptr<DeviceInfo> deviceInfo;
  const platform::IClock* clock_ = &platform::SystemClock::Instance();
  std::string sessionId;
  double focusOutTime = std::nan("");
  bool heartbeatRunning = false;
  platform::CancellationTokenSource cancel_;
};

class UnScaleInGameStopWatch {
 public:
  explicit UnScaleInGameStopWatch(const platform::IClock& clock) : clock_(&clock) {}
  void Reset();
  void Pause();
  void Resume();
  /// Elapsed milliseconds while running.
  [[nodiscard]] long long GetTime() const;
  [[nodiscard]] bool IsPaused() const { return isPaused; }

 private:
  const platform::IClock* clock_;
  std::chrono::steady_clock::duration elapsed_{};
  platform::IClock::MonotonicPoint startedAt_{};
  bool isPaused = true;
};

class UnScaleInGameStopWatchManager : public platform::Behaviour {
 public:
  void SetClock(const platform::IClock& clock) { clock_ = &clock; }
  /// A stopwatch reading zero and running (reused from the pool when one is idle).
  std::shared_ptr<UnScaleInGameStopWatch> StartNew();
  /// Elapsed milliseconds; the stopwatch goes back to the pool.
  long long Stop(const std::shared_ptr<UnScaleInGameStopWatch>& stopWatch);
  void OnApplicationPause(bool paused) override;
  std::size_t ActiveCount() const { return activeTimers.size(); }

 private:
  const platform::IClock* clock_ = &platform::SystemClock::Instance();
  std::vector<std::shared_ptr<UnScaleInGameStopWatch>> pool;
  std::vector<std::shared_ptr<UnScaleInGameStopWatch>> activeTimers;
};

}  // namespace analytics
