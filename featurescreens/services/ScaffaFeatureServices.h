#pragma once
/// The feature services that read the game's feature settings or open the stock popups: the automatic
/// connection watcher, the rate-us prompt and the button feedback of every screen.

#include <memory>
#include <string>
#include <unordered_set>

#include "featurescreens/config/FeatureSettings.h"
#include "featureservices/feedback/Feedback.h"
#include "featureservices/storerating/StoreRating.h"
#include "foundation/audio/AudioService.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/signals/SignalBus.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Disposable.h"
#include "playerdata/controllers/ScaffaSmallControllers.h"
#include "screenflow/screens/ScreenManager.h"
#include "screenflow/screens/ScreenSignals.h"

namespace platform {
class TypeRegistry;
class ContainerBuilder;
}  // namespace platform

namespace featurescreens {

/// The simple class name of a presenter, as the registry (or, for an unregistered class, the compiler) names it.
[[nodiscard]] std::string PresenterClassName(const screenflow::IScreenPresenter& presenter);

/// Opens the presenter class `type` through the screen manager; null when it could not be made.
platform::Task<screenflow::ScreenPresenterPtr> OpenScreenOfType(screenflow::IScreenManager& screenManager,
                                                                platform::TypeId type);

/// Opens a popup by its registered name: "Namespace.Name", or a simple name that exactly one class has. Null,
/// with an error line, when no class or several have that name (two namespaces may share a simple name, and
/// picking one of them would open the wrong screen).
platform::Task<screenflow::ScreenPresenterPtr> OpenScreenByName(screenflow::IScreenManager& screenManager,
                                                                const std::string& presenterName);

/// After some consecutive failed reachability checks opens the connection-lost popup, from a given session
/// on, some time after start and only while a suitable screen is current.
class ScaffaNoInternetService : public foundation::IInitializable, public platform::IDisposable {
 public:
  static constexpr const char* kPopupName = "ScaffaConnectErrorPresenter";

  ScaffaNoInternetService(std::shared_ptr<foundation::SignalBus> signalBus,
                          std::shared_ptr<GameFeaturesSetting> gameFeaturesSetting,
                          std::shared_ptr<screenflow::IScreenManager> screenManager,
                          std::shared_ptr<playerdata::ScaffaGameSessionDataController> gameSessionDataController);
  ~ScaffaNoInternetService() override;
  void Initialize() override;
  /// Ends the check loop (the scope that owns the service is going away).
  void Dispose() override;

  [[nodiscard]] int ContinuousNoInternetChecked() const { return continuousNoInternetChecked; }
  [[nodiscard]] bool IsScreenValid() const { return isScreenValid; }

 private:
  void OnScreenShow(const screenflow::ScreenShowSignal& signal);
  platform::Task<void> CheckLoop(platform::CancellationToken token);

  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<GameFeaturesSetting> gameFeaturesSetting;
  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<playerdata::ScaffaGameSessionDataController> gameSessionDataController;
  bool isScreenValid = false;
  int continuousNoInternetChecked = 0;
  foundation::SubscriptionToken screenShow_;
  platform::CancellationTokenSource cts_;
};

/// Opens the rate-game popup at most once per run, on a screen show, when enough sessions and time have
/// passed and the player has not rated yet.
class ScaffaRateUsService : public foundation::IInitializable, public platform::IDisposable {
 public:
  ScaffaRateUsService(std::shared_ptr<foundation::SignalBus> signalBus,
                      std::shared_ptr<GameFeaturesSetting> gameFeaturesSetting,
                      std::shared_ptr<playerdata::ScaffaGameSessionDataController> gameSessionDataController,
                      std::shared_ptr<screenflow::IScreenManager> screenManager,
                      std::shared_ptr<featureservices::ScaffaStoreRatingHandler> storeRatingHandler);
  ~ScaffaRateUsService() override;
  void Initialize() override;
  void Dispose() override;
  [[nodiscard]] bool IsScreenCanShowRateUs(const screenflow::IScreenPresenter* presenter) const;
  [[nodiscard]] bool IsShownInCurrentSession() const { return isShownInCurrentSession; }

 private:
  void OnScreenShow(const screenflow::ScreenShowSignal& signal);
  platform::Task<void> Show(std::shared_ptr<bool> alive);

  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<GameFeaturesSetting> gameFeaturesSetting;
  std::shared_ptr<playerdata::ScaffaGameSessionDataController> gameSessionDataController;
  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<featureservices::ScaffaStoreRatingHandler> storeRatingHandler;
  bool isShownInCurrentSession = false;
  // The popup's own show arrives while it is still opening; the prompt must not open a second one.
  bool isOpening_ = false;
  foundation::SubscriptionToken screenShow_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// Gives every button of a presenter, on the presenter's first show, a haptic tick, a click sound and a
/// press animation.
class ScaffaButtonExperienceHelper : public foundation::IInitializable, public platform::IDisposable {
 public:
  ScaffaButtonExperienceHelper(std::shared_ptr<foundation::SignalBus> signalBus,
                               std::shared_ptr<featureservices::IVibrationService> vibrationService,
                               std::shared_ptr<foundation::IAudioService> audioService,
                               std::shared_ptr<GameFeaturesSetting> gameFeaturesSetting);
  ~ScaffaButtonExperienceHelper() override;
  void Initialize() override;
  void Dispose() override;
  void OnScreenShowHandler(const screenflow::ScreenShowSignal& signal);

 private:
  void OnClick();

  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<featureservices::IVibrationService> vibrationService;
  std::shared_ptr<foundation::IAudioService> audioService;
  std::shared_ptr<GameFeaturesSetting> gameFeaturesSetting;
  /// Presenters handled, compared by identity; kept alive so that an address is never reused for another.
  std::unordered_set<screenflow::ScreenPresenterPtr> openedScreenList;
  foundation::SubscriptionToken screenShow_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// The default registrations of the services installer's feedback slots.
class FeatureServiceRegistrations {
 public:
  /// `ScaffaSoundServices` under its own type (the base presenters' click sound).
  static void RegisterSoundServices(platform::ContainerBuilder& builder);
  static void RegisterVibrationService(platform::ContainerBuilder& builder);
  static void RegisterVFXSpawnService(platform::ContainerBuilder& builder);
  static void RegisterButtonExperienceHelper(platform::ContainerBuilder& builder);
  static void RegisterAnimationHelper(platform::ContainerBuilder& builder);
};

void RegisterFeatureServiceTypes(platform::TypeRegistry& registry);

}  // namespace featurescreens
