/*
 * Keeps an atomic connectivity flag current from one polling loop, which Initialize starts and the
 * destructor cancels.
 */
#include "analytics/connectivity/InternetService.h"

#include "platform/async/Awaiters.h"
#include "platform/sdk/reachability/Reachability.h"

namespace analytics {

InternetService::InternetService(std::shared_ptr<foundation::ILogService>) {}

InternetService::~InternetService() { cancel_.Cancel(); }

bool InternetService::IsDifferentDay(std::chrono::system_clock::time_point timeCompare,
                                     std::chrono::system_clock::time_point newTime) const {
  // Counts elapsed time, not calendar dates: 23:00 to 01:00 the next day is two hours, so false.
  return newTime - timeCompare >= std::chrono::hours(24);
}

void InternetService::Initialize() {
  // A second call would otherwise start another loop.
  if (started_) return;
  started_ = true;
  Poll(cancel_.Token()).Forget();
}

platform::Task<void> InternetService::Poll(platform::CancellationToken token) {
  while (!token.IsCancellationRequested()) {
    isInternetAvailable.store(platform::sdk::Reachability::Current() !=
                              platform::sdk::NetworkReachability::NotReachable);
    // Waiting after the reading lets the first one happen without a two-second delay.
    co_await platform::Delay(kPollSeconds, platform::DelayType::Unscaled, token);
  }
}

}  // namespace analytics
