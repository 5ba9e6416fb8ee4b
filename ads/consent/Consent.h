#pragma once
/// What the user allows, settled beside the ads: the consent information and form, the app-tracking
/// authorisation (no prompt on Android: complete at once), and the first scene's gate that starts the game.

#include <memory>

#include "ads/config/AdConfig.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/log/LogService.h"
#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"

namespace ads {

class AttHelper {
 public:
  /// True on Android, which has no tracking prompt.
  static bool IsRequestTrackingComplete() { return true; }
};

/// Asks the consent platform for the current consent information at start and shows the form when needed.
class UmpConsentInformation : public foundation::IInitializable {
 public:
  explicit UmpConsentInformation(std::shared_ptr<foundation::ILogService> log) : log(std::move(log)) {}
  void Initialize() override { Request(); }
  void Request();

 private:
  std::shared_ptr<foundation::ILogService> log;
};

class DummyConsentInformation {
 public:
  explicit DummyConsentInformation(std::shared_ptr<foundation::ILogService> log) : log(std::move(log)) {}

 private:
  std::shared_ptr<foundation::ILogService> log;
};

class AppTrackingServices : public foundation::IInitializable {
 public:
  explicit AppTrackingServices(std::shared_ptr<ThirdPartiesConfig> thirdPartiesConfig)
      : thirdPartiesConfig(std::move(thirdPartiesConfig)) {}
  ~AppTrackingServices() override;
  void Initialize() override;
  /// Completes at once on Android.
  platform::Task<void> RequestTracking();
  virtual int DelayRequestTrackingMillisecond() const { return 100; }
  int Requests() const { return requests_; }

 private:
  platform::Task<void> DelayedRequest(platform::CancellationToken token);
  std::shared_ptr<ThirdPartiesConfig> thirdPartiesConfig;
  platform::CancellationTokenSource lifetime_;
  int requests_ = 0;
};

/// The first scene's gate: once tracking is settled it loads "0.LoadingScene".
class AppTrackingController : public platform::Behaviour {
 public:
  static constexpr const char* LoadingScene = "0.LoadingScene";
  platform::Ref<platform::GameObject> attView;
  platform::Ref<platform::Button> btnRequestTracking;

  void Start() override;

 private:
  void CheckTracking();
  void OnClick();
  bool loaded_ = false;
};

}  // namespace ads
