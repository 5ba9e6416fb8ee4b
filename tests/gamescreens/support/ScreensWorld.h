/*
 * Builds a fresh dependency container for each test and surrounds it with doubles that record what
 * the screens ask of them. SetUp makes the event system and the game manager, calls the Configure
 * hook, then activates a root scope whose callback runs Register; the canvas and scene scope
 * follow, and the controllers are resolved last. The fixture and the container hold the same
 * doubles through shared pointers, so a test can script an answer or read a record while the
 * screens use the object. Tables, data and extra registrations must be changed in Configure or
 * earlier, because Register reads them once, when the scope is built.
 */
#pragma once
// A main scene for the game screens' tests: a root scope with the screen module over the shipped views and
// tables, the player's controllers over fresh data, an ad wrapper whose answers the test scripts, the
// analytics handler over a recording service, and the canvas with its three roots.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/contracts/AdServices.h"
#include "ads/native/NativeAdsView.h"
#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "analytics/connectivity/InternetService.h"
#include "analytics/core/Event.h"
#include "analytics/events/AnalyticEventFactory.h"
#include "analytics/handler/ScaffaAnalyticHandler.h"
#include "featurescreens/presenters/FeatureAnalytics.h"
#include "featurescreens/presenters/ScaffaBasePresenters.h"
#include "foundation/assets/GameAssets.h"
#include "foundation/audio/SoundSetting.h"
#include "foundation/di/ContainerAdapter.h"
#include "foundation/di/DIExtensions.h"
#include "foundation/di/SceneScope.h"
#include "gameplay/common/GameSignals.h"
#include "gameplay/common/UserLocalData.h"
#include "gameplay/gallery/Gallery.h"
#include "gameplay/manager/GameManager.h"
#include "gameplay/module/GameplayModule.h"
#include "gameplay/screens/IGameplayScreens.h"
#include "gamescreens/common/GameScreenKit.h"
#include "gamescreens/module/GameScreensModule.h"
#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/AssetPaths.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/core/Time.h"
#include "platform/di/ComponentRegistration.h"
#include "platform/di/LifetimeScope.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Screen.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "playerdata/controllers/ScaffaSmallControllers.h"
#include "screenflow/screens/RootUICanvas.h"
#include "screenflow/screens/ScreenManager.h"
#include "tests/playerdata/support/PlayerDataTestSupport.h"
#include "tests/screenflow/support/ScreenCanvas.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/UiKit.h"

namespace gamescreens::testkit {

/// One ad request as the screens made it.
struct AdCall {
  std::string kind;  // "inter", "rewarded"
  std::string place;
};

/// The ad wrapper with scripted answers: interstitials call back at once (or when released), rewarded ads
/// complete when `rewardedCompletes`.
class ScriptedAds : public ads::ScaffaAdServiceWrapper {
 public:
  explicit ScriptedAds(Dependencies d) : ScaffaAdServiceWrapper(std::move(d)) {}
  void ShowBannerAd(int, int, bool force) override { banners.push_back(force); }
  void HideBannerAd() override { ++bannerHides; }
  // The request is logged before the outcome is decided, so a held call shows up in Places as
  // well. Without a hold the callback runs before this returns, and gets the same value as the
  // return: with the default interstitialShown of false, the caller still gets its callback, with
  // false.
  bool ShowInterstitialAd(const std::string& place, InterstitialCallback cb, bool) override {
    calls.push_back({"inter", place});
    if (holdInterstitials) {
      held.push_back(std::move(cb));
      return false;
    }
    if (cb) cb(interstitialShown);
    return interstitialShown;
  }
  // At most one of the two callbacks runs, and it runs before this returns. When rewardedCompletes
  // is true and onComplete is empty, nothing is called; onFail is not a fallback.
  void ShowRewardedAd(const std::string& place, std::function<void()> onComplete,
                      std::function<void()> onFail) override {
    calls.push_back({"rewarded", place});
    if (rewardedCompletes) {
      if (onComplete) onComplete();
    } else if (onFail) {
      onFail();
    }
  }
  /// Calls back every held interstitial.
  void Release() {
    // The list is moved out first, because a callback may request another interstitial. While the
    // hold is on, that request is pushed to `held`, which would invalidate the loop if it ran over
    // the member itself.
    auto pending = std::move(held);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before callbacks
    // can add to it.
    held.clear();
    // Held callbacks are answered with false whatever interstitialShown says.
    for (auto& cb : pending)
      if (cb) cb(false);
  }
  // Filters the log by kind and keeps the order: after inter A, rewarded B, inter C the default
  // call gives A, C, and "rewarded" gives B.
  std::vector<std::string> Places(const std::string& kind = "inter") const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.kind == kind) out.push_back(c.place);
    return out;
  }
  std::vector<AdCall> calls;
  // One entry for each ShowBannerAd call, holding its `force` argument; the two integers are
  // dropped.
  std::vector<bool> banners;
  int bannerHides = 0;
  bool interstitialShown = false;
  bool holdInterstitials = false;
  bool rewardedCompletes = true;
  std::vector<InterstitialCallback> held;
};

// Keeps each tracked event in arrival order and sends nothing on. Custom picks out the custom
// events by a dynamic cast, so events of other types stay in `events` but never appear in its
// result.
class RecordingAnalytics : public analytics::IAnalyticServices {
 public:
  analytics::UserProperties& UserProperties() override { return properties; }
  void Start() override {}
  void Track(std::shared_ptr<const analytics::IEvent> e) override { events.push_back(std::move(e)); }
  /// The custom events named `name`, in order.
  std::vector<analytics::ParamMap> Custom(const std::string& name) const {
    std::vector<analytics::ParamMap> out;
    for (const auto& e : events)
      if (auto c = std::dynamic_pointer_cast<const analytics::CustomEvent>(e); c && c->EventName == name)
        out.push_back(c->EventProperties.value_or(analytics::ParamMap{}));
    return out;
  }
  std::vector<std::shared_ptr<const analytics::IEvent>> events;
  analytics::UserProperties properties{nullptr};
};

class RecordingAudio : public foundation::IAudioService {
 public:
  // Only the name is recorded; the other arguments are ignored.
  void PlaySound(const std::string& name, bool = false, float = 1, float = 1, bool = false) override {
    sounds.push_back(name);
  }
  void PauseEverything() override {}
  void ResumeEverything() override {}
  std::vector<std::string> sounds;
};

class FakeInternet : public analytics::IInternetService {
 public:
  bool IsInternetAvailable() const override { return online.load(); }
  // Compares elapsed time and not calendar dates: from 23:00 to 01:00 the next morning is two
  // hours and gives false, while exactly 24 hours gives true. If `b` is earlier than `a` the
  // result is false.
  bool IsDifferentDay(std::chrono::system_clock::time_point a, std::chrono::system_clock::time_point b) const override {
    return b - a >= std::chrono::hours(24);
  }
  // Starts offline. It is atomic so that a test can switch it while another thread reads it.
  std::atomic<bool> online{false};
};

// Counts every preset played but remembers only the latest one.
class RecordingHaptics : public featureservices::IVibrationService {
 public:
  void PlayPresetType(featureservices::VibrationPresetType preset) override {
    ++played;
    last = preset;
  }
  int played = 0;
  featureservices::VibrationPresetType last = featureservices::VibrationPresetType::None;
};

class CountingNativeAds : public ads::INativeAdsService {
 public:
  /// With `fill`, a draw writes the ad into the slot as a network does: its texts, and its icon shown, once
  /// per slot.
  void DrawNativeAds(ads::NativeAdsView& view) override {
    // Counted before the checks below, so repeated draws and draws with `fill` off are included.
    ++draws;
    // The order of the two conditions matters: while `fill` is off the slot is not entered in
    // `drawn`, so switching `fill` on later still fills it at its next draw. A slot already
    // entered is left untouched.
    if (!fill || !drawn.insert(&view).second) return;
    if (view.headlineText) view.headlineText->text = "Colour more pictures";
    if (view.advertiserText) view.advertiserText->text = "Test advertiser";
    if (view.callToActionText) view.callToActionText->text = "Install";
    if (view.iconImage) view.iconImage->gameObject()->SetActive(true);
    if (view.adChoicesImage) view.adChoicesImage->gameObject()->SetActive(true);
  }
  int draws = 0;
  bool fill = false;
  // The addresses serve only as identities here; they are not dereferenced or owned.
  std::set<const ads::NativeAdsView*> drawn;
};

class CountingClicks : public featureservices::ScaffaSoundServices {
 public:
  void PlaySoundClick() override { ++clicks; }
  int clicks = 0;
};

// Builds the table through its own CSV reader. A count of 2 with unlockAt 5 gives the rows
// "1,G1,5" and "2,G2,5"; without unlockAt the last cell is empty, and a count of 0 leaves only the
// header.
inline std::shared_ptr<gameplay::GalleryBlueprint> GalleryTable(int count, std::optional<int> unlockAt = std::nullopt) {
  std::string csv = "Id,Image,UnlockAtLevel\n";
  for (int i = 1; i <= count; ++i)
    csv += std::to_string(i) + ",G" + std::to_string(i) + "," + (unlockAt ? std::to_string(*unlockAt) : "") + "\n";
  auto t = std::make_shared<gameplay::GalleryBlueprint>();
  t->DeserializeFromCsv(csv);
  return t;
}

// The tables and player data behind one test. Every member is a shared pointer, so copying the
// struct copies the pointers and both copies work on the same objects. The tables are read by the
// member initialisers, when the struct is constructed, not in SetUp.
struct WorldData {
  std::shared_ptr<playerdata::ScaffaLevelBlueprint> levels =
      playerdata::testkit::ShippedTable<playerdata::ScaffaLevelBlueprint>("ScaffaLevel");
  std::shared_ptr<playerdata::ScaffaItemBlueprint> items =
      playerdata::testkit::ShippedTable<playerdata::ScaffaItemBlueprint>("ScaffaItem");
  std::shared_ptr<playerdata::ScaffaShopBlueprint> shop =
      playerdata::testkit::ShippedTable<playerdata::ScaffaShopBlueprint>("ScaffaShop");
  std::shared_ptr<playerdata::ScaffaCurrencyBlueprint> currencies =
      playerdata::testkit::ShippedTable<playerdata::ScaffaCurrencyBlueprint>("ScaffaCurrency");
  std::shared_ptr<gameplay::GalleryBlueprint> galleries =
      playerdata::testkit::ShippedTable<gameplay::GalleryBlueprint>("Gallery");
  std::shared_ptr<playerdata::ScaffaUserLevelData> levelData = std::make_shared<playerdata::ScaffaUserLevelData>();
  std::shared_ptr<playerdata::ScaffaInventoryData> inventoryData = std::make_shared<playerdata::ScaffaInventoryData>();
  std::shared_ptr<playerdata::ScaffaUserSettingData> settingData =
      std::make_shared<playerdata::ScaffaUserSettingData>();
  std::shared_ptr<foundation::SoundSetting> soundSetting = std::make_shared<foundation::SoundSetting>();
  std::shared_ptr<gameplay::UserLocalData> localData = std::make_shared<gameplay::UserLocalData>();
};

class TestSceneScope : public foundation::SceneScope {};

// A root scope whose registrations come from outside. `configure` must be set before the scope
// builds, since calling an empty std::function throws.
class ScreensScope : public platform::LifetimeScope {
 public:
  bool IsRoot() const override { return true; }
  std::function<void(platform::ContainerBuilder&)> configure;

 protected:
  void Configure(platform::ContainerBuilder& b) override { configure(b); }
};

/// The layers' types, registered before the tables below are read.
struct UsesGameScreens {
  UsesGameScreens() { UseGameScreens(); }
};

// The order of the bases carries meaning: C++ constructs EngineFixture, then UsesGameScreens, and
// only then the members, so the types are registered by the time the initialisers of `data` read
// the shipped tables. Turning UsesGameScreens into a member declared after `data` would break
// that.
class ScreensWorld : public ::testsupport::EngineFixture, private UsesGameScreens {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    platform::MainThreadScheduler::Install();
    // The tween manager, the clock, the scene context and the screen utilities are process-wide
    // and outlive a test, so what an earlier test left in them is cleared here.
    platform::TweenManager::Instance().Reset();
    platform::Time::Reset();
    foundation::DIExtensions::CurrentSceneContext().Reset();
    featurescreens::ScaffaBaseScreenUtils::Instance().reset();
    UseGameScreens();
    platform::Screen::SetResolution(540, 960);
    events = platform::GameObject::Create("EventSystem")->AddComponent<platform::EventSystem>();
    managerObject = platform::GameObject::Create("GameManager");
    // Must exist before the scope is activated, because Register hands this component to the
    // container.
    gameManager = managerObject->AddComponent<gameplay::GameManager>();
    // The last point at which a derived fixture can replace a table or set `extra`: Register reads
    // both when the root is activated below.
    Configure();
    platform::GameObject* rootObj = platform::GameObject::Create("Root");
    // The root stays inactive while the scope component is added, which leaves time to set
    // `configure` before activation starts the scope.
    rootObj->SetActive(false);
    scope = rootObj->AddComponent<ScreensScope>();
    // Captures the fixture itself, so Register sees the members as they are when the scope is
    // built, including whatever Configure changed.
    scope->configure = [this](platform::ContainerBuilder& b) { Register(b); };
    rootObj->SetActive(true);
    const auto canvas = screenflow::testkit::ScreenCanvas::Make();
    canvasObj = canvas.object;
    show = canvas.show;
    closed = canvas.closed;
    overlay = canvas.overlay;
    platform::GameObject::Create("SceneScope")->AddComponent<TestSceneScope>();
    // The members filled from here on are the container's own singletons, so what a test changes
    // through them is what the screens see.
    container = scope->GetContainer();
    bus = container->Resolve<foundation::SignalBus>();
    manager = container->Resolve<screenflow::IScreenManager>();
    levels = container->Resolve<playerdata::ScaffaLevelDataController>();
    inventory = container->Resolve<playerdata::ScaffaInventoryDataController>();
    settings = container->Resolve<playerdata::ScaffaSettingDataController>();
    // Made on first use: resolved here so that a test can script it before any screen asks for it.
    [[maybe_unused]] auto ads = container->Resolve<ads::ScaffaAdServiceWrapper>();
    // The game manager was created by hand before there was a container, so its assets are handed
    // over here.
    gameManager->GameAssets = container->Resolve<foundation::IGameAssets>();
  }
  void TearDown() override {
    // The fixture gives up its hold on the container before the engine is torn down.
    container.reset();
    featurescreens::ScaffaBaseScreenUtils::Instance().reset();
    EngineFixture::TearDown();
    platform::TweenManager::Instance().Reset();
    // A test may leave the game paused or slowed, and the time scale is global.
    platform::Time::setTimeScale(1);
    foundation::DIExtensions::CurrentSceneContext().Reset();
  }

  /// For fixtures that change the tables or data before the scope is built.
  virtual void Configure() {}

  // Runs while the scope is being built. Doubles and tables go in as ready instances, which keeps
  // them reachable from the test; the controllers and the ad wrapper go in as factories, because
  // their constructors need services that can only be resolved once the container exists.
  void Register(platform::ContainerBuilder& b) {
    using platform::Container;
    using platform::Lifetime;
    playerdata::testkit::DeclareSignals(b);
    b.Register<foundation::ContainerAdapter>(Lifetime::Scoped).AsImplementedInterfaces();
    gameplay::GameplaySignals::Declare(b);
    foundation::SignalBusInstaller::DeclareSignal<analytics::AdRevenueSignal>(b);
    b.RegisterInstance<foundation::ILogService>(log);
    // Made once outside the factory and captured by shared pointer, so the assets service keeps it
    // alive after Register returns.
    auto loader = std::make_shared<platform::AddressLoader>(platform::AssetCatalogue::Build(platform::AssetsRoot()));
    b.Register<foundation::IGameAssets>(
        std::function<std::shared_ptr<foundation::IGameAssets>(Container&)>(
            [loader](Container&) { return std::make_shared<foundation::GameAssets>(loader); }),
        Lifetime::Singleton);
    screenflow::ScreenManagerInstaller::RegisterScreenManager(b);
    b.RegisterInstance<foundation::IAudioService>(audio);
    b.RegisterInstance<featureservices::IVibrationService>(haptics);
    b.RegisterInstance<analytics::IInternetService>(internet);
    b.RegisterInstance<analytics::IAnalyticServices>(analyticsService);
    // Built over the same recording service as the handler below, so a test has one place to look
    // for events from either.
    b.RegisterInstance<featurescreens::IFeatureAnalytics>(
        std::make_shared<featurescreens::AnalyticsFeatureTracking>(analyticsService));
    b.RegisterInstance<featureservices::ScaffaSoundServices>(clickSounds);
    b.RegisterInstance<ads::INativeAdsService>(nativeAds);
    // The pointers are handed over as they stand now. Pointing `data` at another table after this
    // has no effect on the container, whereas changes inside a registered table are shared.
    b.RegisterInstance(data.levels);
    b.RegisterInstance(data.items);
    b.RegisterInstance(data.shop);
    b.RegisterInstance(data.currencies);
    b.RegisterInstance(data.galleries);
    b.RegisterInstance(data.localData);
    b.RegisterInstance(platform::detail::ShareComponent(gameManager));
    // The factories capture this copy by value and so do not depend on the fixture. It still
    // points to the same player data, so a test can inspect `data.levelData` after the controller
    // has changed it.
    auto d = data;
    b.Register<playerdata::ScaffaLevelDataController>(
        std::function<std::shared_ptr<playerdata::ScaffaLevelDataController>(Container&)>([d](Container& c) {
          return std::make_shared<playerdata::ScaffaLevelDataController>(d.levels, d.levelData,
                                                                         c.Resolve<foundation::SignalBus>(), nullptr);
        }),
        Lifetime::Singleton);
    // Resolving the inventory also resolves the signal bus, the screen manager and the audio
    // service, so none of those may depend on the inventory in its own constructor.
    b.Register<playerdata::ScaffaInventoryDataController>(
        std::function<std::shared_ptr<playerdata::ScaffaInventoryDataController>(Container&)>([d](Container& c) {
          return std::make_shared<playerdata::ScaffaInventoryDataController>(
              d.inventoryData, nullptr, d.currencies, d.shop, c.Resolve<foundation::SignalBus>(), d.items,
              c.Resolve<screenflow::IScreenManager>(), c.Resolve<foundation::IAudioService>());
        }),
        Lifetime::Singleton);
    b.Register<playerdata::ScaffaSettingDataController>(
        std::function<std::shared_ptr<playerdata::ScaffaSettingDataController>(Container&)>([d](Container&) {
          return std::make_shared<playerdata::ScaffaSettingDataController>(d.settingData, d.soundSetting);
        }),
        Lifetime::Singleton);
    auto log_ = log;
    // Registered under the base type, so code asking for the real wrapper receives the scripted
    // one. The factory captures `this` to store the concrete double in adsWrapper, which is why
    // that member stays null until the first resolve. Only the log and the signal bus are filled
    // in; the other dependencies keep their defaults.
    b.Register<ads::ScaffaAdServiceWrapper>(
        std::function<std::shared_ptr<ads::ScaffaAdServiceWrapper>(Container&)>([this, log_](Container& c) {
          ads::ScaffaAdServiceWrapper::Dependencies deps;
          deps.log = log_;
          deps.signalBus = c.Resolve<foundation::SignalBus>();
          adsWrapper = std::make_shared<ScriptedAds>(std::move(deps));
          return std::static_pointer_cast<ads::ScaffaAdServiceWrapper>(adsWrapper);
        }),
        Lifetime::Singleton);
    auto analyticsService_ = analyticsService;
    // The event factory and the handler must get the same bus and the same recording service, or a
    // signal fired by a test would not lead to an event it can read. The handler is made on its
    // first resolve, and SetUp does not ask for it directly.
    b.Register<analytics::ScaffaAnalyticHandler>(
        std::function<std::shared_ptr<analytics::ScaffaAnalyticHandler>(Container&)>([analyticsService_](Container& c) {
          auto bus_ = c.Resolve<foundation::SignalBus>();
          auto factory = std::make_shared<analytics::BaseAnalyticEventFactory>(bus_, analyticsService_);
          return std::make_shared<analytics::ScaffaAnalyticHandler>(
              bus_, analyticsService_, factory, c.Resolve<playerdata::ScaffaLevelDataController>(),
              c.Resolve<playerdata::ScaffaInventoryDataController>(), nullptr, nullptr, nullptr);
        }),
        Lifetime::Singleton);
    // Runs after all the registrations above; by default it is empty and skipped.
    if (extra) extra(b);
  }

  // Needs canvasObj, so it can be used only once SetUp has made the canvas.
  platform::Transform* Root(const std::string& name) {
    return testsupport::StretchedChild(name, canvasObj->transform());
  }

  static void Frames(int n = 1, float dt = 0.05f) {
    for (int i = 0; i < n; ++i) platform::Engine::Step(dt);
  }
  /// Steps `seconds` in frames of `dt`.
  static void Run(float seconds, float dt = 0.05f) { Frames(static_cast<int>(seconds / dt + 0.5f), dt); }
  template <class T>
  static T Await(const platform::Task<T>& task, int limit = 100) {
    return testsupport::AwaitTask(task, limit, 0.05f);
  }
  /// Opens `P`, with its model when one is given, and waits until it is shown.
  template <class P, class... M>
  std::shared_ptr<P> Open(std::shared_ptr<M>... model) {
    // The model type is deduced from the static type of the pointer passed, and it becomes part of
    // the OpenScreen call; a pointer to a base class therefore selects a different instantiation.
    // Without a model the pack is empty and the call is OpenScreen<P>().
    return Await(manager->OpenScreen<P, M...>(std::move(model)...));
  }
  template <class P>
  std::shared_ptr<P> Get() {
    return Await(manager->GetScreen<P>());
  }

  // The test framework constructs a new fixture object for each test, so changes to this data do
  // not carry over.
  WorldData data;
  // Additional registrations for one fixture. Setting it in a test body is too late, as the scope
  // has been built by then.
  std::function<void(platform::ContainerBuilder&)> extra;
  std::shared_ptr<playerdata::testkit::RecordingLog> log = std::make_shared<playerdata::testkit::RecordingLog>();
  std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
  std::shared_ptr<RecordingHaptics> haptics = std::make_shared<RecordingHaptics>();
  std::shared_ptr<FakeInternet> internet = std::make_shared<FakeInternet>();
  std::shared_ptr<RecordingAnalytics> analyticsService = std::make_shared<RecordingAnalytics>();
  std::shared_ptr<ScriptedAds> adsWrapper;
  std::shared_ptr<CountingNativeAds> nativeAds = std::make_shared<CountingNativeAds>();
  std::shared_ptr<CountingClicks> clickSounds = std::make_shared<CountingClicks>();
  // The raw pointers here and below only observe engine objects; the fixture never deletes them.
  platform::EventSystem* events = nullptr;
  platform::GameObject* managerObject = nullptr;
  gameplay::GameManager* gameManager = nullptr;
  ScreensScope* scope = nullptr;
  platform::GameObject* canvasObj = nullptr;
  platform::Transform *show = nullptr, *closed = nullptr, *overlay = nullptr;
  std::shared_ptr<platform::Container> container;
  std::shared_ptr<foundation::SignalBus> bus;
  std::shared_ptr<screenflow::IScreenManager> manager;
  std::shared_ptr<playerdata::ScaffaLevelDataController> levels;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory;
  std::shared_ptr<playerdata::ScaffaSettingDataController> settings;
};

// Gives -999 both for a missing key and for a value of another type, so a comparison fails with a
// visible number instead of an exception. The text "5" also gives -999, because nothing is
// converted.
inline int IntOf(const analytics::ParamMap& m, const char* key) {
  const auto* v = m.Find(key);
  return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : -999;
}

}  // namespace gamescreens::testkit
