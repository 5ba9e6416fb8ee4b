#pragma once
/// Whether the device has a network connection (polled every 2 s of unscaled time from the frame loop; nothing
/// is sent), and whether two moments lie at least a day apart.

#include <atomic>
#include <chrono>
#include <memory>

#include "foundation/di/Lifecycle.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"

namespace foundation {
class ILogService;
}

namespace analytics {

class IInternetService {
 public:
  virtual ~IInternetService() = default;
  /// The last polled state; safe to read from any thread.
  [[nodiscard]] virtual bool IsInternetAvailable() const = 0;
  /// True when `newTime - timeCompare` is at least 24 hours.
  [[nodiscard]] virtual bool IsDifferentDay(std::chrono::system_clock::time_point timeCompare,
                                            std::chrono::system_clock::time_point newTime) const = 0;
};

class InternetService : public IInternetService, public foundation::IInitializable {
 public:
  static constexpr float kPollSeconds = 2.0f;

  explicit InternetService(std::shared_ptr<foundation::ILogService> logService = nullptr);
  ~InternetService() override;

  [[nodiscard]] bool IsInternetAvailable() const override { return isInternetAvailable.load(); }
  [[nodiscard]] bool IsDifferentDay(std::chrono::system_clock::time_point timeCompare,
                                    std::chrono::system_clock::time_point newTime) const override;
  /// Starts the poll.
  void Initialize() override;

 private:
  platform::Task<void> Poll(platform::CancellationToken token);

  std::atomic<bool> isInternetAvailable{true};
  platform::CancellationTokenSource cancel_;
  bool started_ = false;
};

}  // namespace analytics
