/*
 * Opens screens by type or by name and runs three services that react to screens being shown.
 * `ScreenShowSignal` drives them: the no-internet service notes whether the current screen allows
 * its popup, the rate-us service decides whether to prompt, and the button helper wires the
 * screen's buttons. Only the no-internet service also polls, in a loop that reads the flag its
 * signal handler sets. Each service subscribes in `Initialize` and lets go in `Dispose`, which its
 * destructor calls too. The registrations at the end tell the container how to build them.
 */
#include "featurescreens/services/ScaffaFeatureServices.h"

#include <algorithm>

#include "featurescreens/stock/ScaffaStockPopups.h"
#include "foundation/di/IDependencyContainer.h"
#include "platform/async/Awaiters.h"
#include "platform/core/Console.h"
#include "platform/core/Time.h"
#include "platform/di/Container.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/sdk/reachability/Reachability.h"
#include "platform/ui/Selectable.h"
#include "screenflow/screens/SceneDirector.h"
#include "screenflow/widgets/AnimationButton.h"

namespace featurescreens {

// The registered name wins, and the name derived from the C++ type is the fallback for
// unregistered presenters. The result is compared with the `screenTriggerIds` in the settings, so
// those must hold the same spelling.
std::string PresenterClassName(const screenflow::IScreenPresenter& presenter) {
  if (const platform::TypeInfo* info = platform::TypeRegistry::Instance().Find(platform::TypeId(typeid(presenter))))
    return info->name;
  return screenflow::SimpleTypeName(typeid(presenter));
}

// The coroutine keeps a reference to the manager, which must outlive the task. The result is null
// when the manager yields no presenter; otherwise it arrives after the view has opened.
platform::Task<screenflow::ScreenPresenterPtr> OpenScreenOfType(screenflow::IScreenManager& screenManager,
                                                                platform::TypeId type) {
  screenflow::IScreenManager::PresenterFactory make =
      [type](foundation::IDependencyContainer& c) -> screenflow::ScreenPresenterPtr {
    // The cast is unchecked, so `type` must be a class that derives from `IScreenPresenter`.
    return std::static_pointer_cast<screenflow::IScreenPresenter>(c.Instantiate(type, {}));
  };
  platform::Task<screenflow::ScreenPresenterPtr> getting = screenManager.GetScreen(type, std::move(make));
  screenflow::ScreenPresenterPtr presenter = co_await getting;
  if (!presenter) co_return nullptr;
  platform::Task<void> opening = presenter->OpenViewAsync();
  co_await opening;
  co_return presenter;
}

// Accepts a simple or a namespace-qualified name and opens the screen only when exactly one class
// matches. Failure to find one is logged and gives null rather than an exception, so callers must
// test the result.
platform::Task<screenflow::ScreenPresenterPtr> OpenScreenByName(screenflow::IScreenManager& screenManager,
                                                                const std::string& presenterName) {
  const platform::TypeRegistry& registry = platform::TypeRegistry::Instance();
  std::vector<const platform::TypeInfo*> classes;
  // A dot marks a full name, which is looked up directly. `ShopPresenter` is searched among simple
  // names and may match several types, while `game.ShopPresenter` can match one at most.
  if (presenterName.find('.') != std::string::npos) {
    if (const platform::TypeInfo* t = registry.FindByFullName(presenterName); t && t->IsClass()) classes.push_back(t);
  } else {
    for (const platform::TypeInfo* t : registry.FindByName(presenterName))
      if (t->IsClass()) classes.push_back(t);
  }
  if (classes.empty()) {
    platform::Console::LogError("The " + presenterName + " screen does not exist");
    co_return nullptr;
  }
  if (classes.size() > 1) {
    std::string names;
    for (const platform::TypeInfo* t : classes) names += (names.empty() ? "" : ", ") + t->FullName();
    platform::Console::LogError("The " + presenterName + " screen is ambiguous (" + names +
                                "): name it with its namespace");
    co_return nullptr;
  }
  platform::Task<screenflow::ScreenPresenterPtr> opening = OpenScreenOfType(screenManager, classes.front()->id);
  co_return co_await opening;
}

namespace {
// Asks the platform for its current network state and sends no request, so true means that a route
// is reported, not that a server answered.
bool AnyReachability() {
  return platform::sdk::Reachability::Current() != platform::sdk::NetworkReachability::NotReachable;
}
}  // namespace

// ---- no-internet popup service ----

ScaffaNoInternetService::ScaffaNoInternetService(std::shared_ptr<foundation::SignalBus> bus,
                                                 std::shared_ptr<GameFeaturesSetting> settings,
                                                 std::shared_ptr<screenflow::IScreenManager> screens,
                                                 std::shared_ptr<playerdata::ScaffaGameSessionDataController> sessions)
    : signalBus(std::move(bus)),
      gameFeaturesSetting(std::move(settings)),
      screenManager(std::move(screens)),
      gameSessionDataController(std::move(sessions)) {}

// The subscription captures a bare `this`, so it has to end before the object does. Calling
// `Dispose` earlier by hand is fine: the token is reset there and the second pass finds id 0.
ScaffaNoInternetService::~ScaffaNoInternetService() { Dispose(); }

void ScaffaNoInternetService::Initialize() {
  screenShow_ = signalBus->Subscribe<screenflow::ScreenShowSignal>(
      [this](const screenflow::ScreenShowSignal& s) { OnScreenShow(s); });
  CheckLoop(cts_.Token()).Forget();
}

void ScaffaNoInternetService::Dispose() {
  cts_.Cancel();
  if (screenShow_.id != 0) signalBus->TryUnsubscribe<screenflow::ScreenShowSignal>(screenShow_);
  screenShow_ = {};
}

// A signal without a presenter leaves the last verdict standing. With custom triggers only the
// listed screens allow the popup; without them every screen does except the popup itself, which
// must not call for another one.
void ScaffaNoInternetService::OnScreenShow(const screenflow::ScreenShowSignal& signal) {
  if (!signal.ScreenPresenter) return;
  const std::string name = PresenterClassName(*signal.ScreenPresenter);
  const NoInternetConfig& config = gameFeaturesSetting->NoInternetConfig();
  if (config.isCustomScreenTrigger)
    isScreenValid = std::find(config.screenTriggerIds.begin(), config.screenTriggerIds.end(), name) !=
                    config.screenTriggerIds.end();
  else
    isScreenValid = name != kPopupName;
}

platform::Task<void> ScaffaNoInternetService::CheckLoop(platform::CancellationToken token) {
  // One loop for the service's life, on unscaled time; cancelled with the service.
  while (!token.IsCancellationRequested()) {
    // Fetched again on each pass, so changed settings take effect at the next check and no
    // reference is kept across the wait.
    const NoInternetConfig& config = gameFeaturesSetting->NoInternetConfig();
    // The session limit is inclusive and the delay is not: with `SessionToShow` 2 and
    // `DelayToCheck` 10, session 2 qualifies, but only after more than 10 seconds of run time. A
    // pass that may not check leaves the failure count as it was.
    const bool mayCheck = gameSessionDataController->OpenTime() >= config.SessionToShow &&
                          platform::Time::realtimeSinceStartup() > config.DelayToCheck && isScreenValid;
    if (mayCheck) {
      if (AnyReachability()) {
        continuousNoInternetChecked = 0;
      } else if (++continuousNoInternetChecked >= config.ContinuesFailToShow) {
        continuousNoInternetChecked = 0;
        // Not awaited, so the loop goes on to its next wait while the popup is still opening.
        OpenScreenOfType(*screenManager, platform::TypeId::Of<ScaffaConnectErrorPresenter>()).Forget();
      }
    }
    co_await platform::Delay(config.CheckInterval, platform::DelayType::Unscaled, token);
  }
}

// ---- rate-us prompt ----

ScaffaRateUsService::ScaffaRateUsService(std::shared_ptr<foundation::SignalBus> bus,
                                         std::shared_ptr<GameFeaturesSetting> settings,
                                         std::shared_ptr<playerdata::ScaffaGameSessionDataController> sessions,
                                         std::shared_ptr<screenflow::IScreenManager> screens,
                                         std::shared_ptr<featureservices::ScaffaStoreRatingHandler> rating)
    : signalBus(std::move(bus)),
      gameFeaturesSetting(std::move(settings)),
      gameSessionDataController(std::move(sessions)),
      screenManager(std::move(screens)),
      storeRatingHandler(std::move(rating)) {}

ScaffaRateUsService::~ScaffaRateUsService() { Dispose(); }

void ScaffaRateUsService::Initialize() {
  screenShow_ = signalBus->Subscribe<screenflow::ScreenShowSignal>(
      [this](const screenflow::ScreenShowSignal& s) { OnScreenShow(s); });
  isShownInCurrentSession = false;
}

// `Show` may still be suspended at this point. Clearing the shared flag tells it not to touch the
// members when it resumes.
void ScaffaRateUsService::Dispose() {
  *alive_ = false;
  if (screenShow_.id != 0) signalBus->TryUnsubscribe<screenflow::ScreenShowSignal>(screenShow_);
  screenShow_ = {};
}

// Every condition must hold, and the checks on this object's own flags come first. `isOpening_`
// covers the time between the decision and the popup being there, when `isShownInCurrentSession`
// is not yet set. A null presenter passes only when custom triggers are off, since otherwise there
// is no name to look up.
bool ScaffaRateUsService::IsScreenCanShowRateUs(const screenflow::IScreenPresenter* presenter) const {
  const RateUsConfig& config = gameFeaturesSetting->RateUsConfig();
  if (isShownInCurrentSession || isOpening_) return false;
  if (platform::Time::realtimeSinceStartup() < static_cast<float>(config.DelayInSecondsTillShow)) return false;
  if (!config.isUsingCommonLogic) return false;
  if (storeRatingHandler->IsRated()) return false;
  if (gameSessionDataController->OpenTime() < config.SessionToShow) return false;
  if (!config.isCustomScreenTrigger) return true;
  if (!presenter) return false;
  const std::string name = PresenterClassName(*presenter);
  return std::find(config.screenTriggerIds.begin(), config.screenTriggerIds.end(), name) !=
         config.screenTriggerIds.end();
}

void ScaffaRateUsService::OnScreenShow(const screenflow::ScreenShowSignal& signal) {
  if (!IsScreenCanShowRateUs(signal.ScreenPresenter.get())) return;
  Show(alive_).Forget();
}

// Takes the flag by value so that the coroutine's own copy keeps it readable even after the
// service is destroyed.
platform::Task<void> ScaffaRateUsService::Show(std::shared_ptr<bool> alive) {
  // Set before the first wait, so screens shown while the popup is opening, the popup included,
  // cannot start a second one.
  isOpening_ = true;
  screenflow::ScreenPresenterPtr popup;
  try {
    platform::Task<screenflow::ScreenPresenterPtr> opening =
        OpenScreenOfType(*screenManager, platform::TypeId::Of<ScaffaRateGamePopupPresenter>());
    popup = co_await opening;
  } catch (...) {
    // Lets a later screen try again after a failed opening; the exception still goes on to the
    // task.
    if (*alive) isOpening_ = false;
    throw;
  }
  // From here on the members are used again, which is allowed only while the service has not been
  // disposed.
  if (!*alive) co_return;
  isOpening_ = false;
  // A popup that could not be made leaves the session unmarked, as a failed opening does.
  if (popup) isShownInCurrentSession = true;
}

// ---- button feedback ----

ScaffaButtonExperienceHelper::ScaffaButtonExperienceHelper(
    std::shared_ptr<foundation::SignalBus> bus, std::shared_ptr<featureservices::IVibrationService> vibration,
    std::shared_ptr<foundation::IAudioService> audio, std::shared_ptr<GameFeaturesSetting> settings)
    : signalBus(std::move(bus)),
      vibrationService(std::move(vibration)),
      audioService(std::move(audio)),
      gameFeaturesSetting(std::move(settings)) {}

ScaffaButtonExperienceHelper::~ScaffaButtonExperienceHelper() { Dispose(); }

void ScaffaButtonExperienceHelper::Initialize() {
  screenShow_ = signalBus->Subscribe<screenflow::ScreenShowSignal>(
      [this](const screenflow::ScreenShowSignal& s) { OnScreenShowHandler(s); });
}

void ScaffaButtonExperienceHelper::Dispose() {
  *alive_ = false;
  if (screenShow_.id != 0) signalBus->TryUnsubscribe<screenflow::ScreenShowSignal>(screenShow_);
  screenShow_ = {};
}

void ScaffaButtonExperienceHelper::OnScreenShowHandler(const screenflow::ScreenShowSignal& signal) {
  if (!signal.ScreenPresenter) return;
  // A presenter can be shown many times but is wired once; a second listener would make one click
  // vibrate and sound twice.
  if (!openedScreenList.insert(signal.ScreenPresenter).second) return;
  platform::Transform* root = signal.ScreenPresenter->CurrentTransform();
  if (!root) return;
  // Passing true includes inactive buttons, so those revealed later on the same screen respond as
  // well. Buttons created after this first show are not picked up.
  for (platform::Button* button : root->GetComponentsInChildren<platform::Button>(true)) {
    // The buttons can outlive this helper. The listener checks the shared flag before it uses
    // `this`, and holds it weakly so that a destroyed helper reads as gone.
    std::weak_ptr<bool> alive = alive_;
    button->onClick().Add([this, alive] {
      if (auto a = alive.lock(); a && *a) OnClick();
    });
    // Skips buttons that already carry the animation, so a view's own setup is kept and the
    // component is not doubled. The setting is read when the screen is wired, not at the click.
    if (gameFeaturesSetting->enableScaleAnimationOnCLicked &&
        !button->gameObject()->GetComponent<screenflow::AnimationButton>())
      button->gameObject()->AddComponent<screenflow::AnimationButton>();
  }
}

// Reads the settings at each click. An empty sound name means vibration only.
void ScaffaButtonExperienceHelper::OnClick() {
  vibrationService->PlayPresetType(gameFeaturesSetting->vibrationPresetType);
  const std::string& sound = gameFeaturesSetting->clickButtonSound;
  if (!sound.empty()) audioService->PlaySound(sound, false, 1.0f, 1.0f, false);
}

// Registered under its own class, which is how `ScaffaBaseScreenUtils` resolves it.
void FeatureServiceRegistrations::RegisterSoundServices(platform::ContainerBuilder& builder) {
  builder.Register<featureservices::ScaffaSoundServices>(platform::Lifetime::Singleton);
}
void FeatureServiceRegistrations::RegisterVibrationService(platform::ContainerBuilder& builder) {
  builder.Register<featureservices::ScaffaVibrationService>(platform::Lifetime::Singleton).AsImplementedInterfaces();
}
void FeatureServiceRegistrations::RegisterVFXSpawnService(platform::ContainerBuilder& builder) {
  builder.Register<featureservices::ScaffaVFXSpawnService>(platform::Lifetime::Singleton);
}
void FeatureServiceRegistrations::RegisterButtonExperienceHelper(platform::ContainerBuilder& builder) {
  // Exposed through its interfaces rather than its class, so code that resolves
  // `ScaffaButtonExperienceHelper` by name will not find it through this registration.
  builder.Register<ScaffaButtonExperienceHelper>(platform::Lifetime::Singleton).AsImplementedInterfaces();
}
void FeatureServiceRegistrations::RegisterAnimationHelper(platform::ContainerBuilder& builder) {
  builder.Register<featureservices::ScaffaAnimationHelper>(platform::Lifetime::Singleton);
}

// The argument order follows each constructor and differs between services: the no-internet
// service takes the screen manager before the session data, the rate-us service the other way
// round.
void RegisterFeatureServiceTypes(platform::TypeRegistry& r) {
  using foundation::SignalBus;
  r.Register<ScaffaNoInternetService>()
      .Constructor<SignalBus, GameFeaturesSetting, screenflow::IScreenManager,
                   playerdata::ScaffaGameSessionDataController>();
  r.Register<ScaffaRateUsService>()
      .Constructor<SignalBus, GameFeaturesSetting, playerdata::ScaffaGameSessionDataController,
                   screenflow::IScreenManager, featureservices::ScaffaStoreRatingHandler>();
  r.Register<ScaffaButtonExperienceHelper>()
      .Constructor<SignalBus, featureservices::IVibrationService, foundation::IAudioService, GameFeaturesSetting>();
}

}  // namespace featurescreens
