/*
 * Builds a complete small game around the stock screens for one test at a time. SetUp registers
 * the types and components, launches the player data, fills the asset library, and then activates
 * a root scope whose container hands the screens the same objects the fixture holds. Tests change
 * those objects, open a screen with Open, move time with Seconds and read the results back. The
 * order inside SetUp matters, as each stage uses the one before it, and TearDown clears the
 * singletons for the next test.
 */
#pragma once
// The stock screens on the real screen kit: the screen-kit test world's canvas, scopes and asset
// library serving the shipped view templates from assets/Feature/, over a player-data run for the
// controllers and tables, with recording doubles for ads, connectivity, store rating and clicks.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analytics/connectivity/InternetService.h"
#include "featurescreens/config/FeatureSettings.h"
#include "featurescreens/dailyreward/ScaffaDailyRewardPopup.h"
#include "featurescreens/module/FeatureScreensModule.h"
#include "featurescreens/presenters/ScaffaBasePresenters.h"
#include "featurescreens/stock/ScaffaStockPopups.h"
#include "featurescreens/stock/ScaffaStockScreens.h"
#include "featureservices/feedback/Feedback.h"
#include "featureservices/flags/CountryFlags.h"
#include "featureservices/storerating/StoreRating.h"
#include "platform/assets/PngImage.h"
#include "platform/core/Time.h"
#include "platform/di/ComponentRegistration.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/Texture2D.h"
#include "screenflow/module/ScreenflowModule.h"
#include "tests/featurescreens/support/FakeAds.h"
#include "tests/featurescreens/support/FeatureTestKit.h"
#include "tests/playerdata/support/World.h"
#include "tests/screenflow/support/ScreenCanvas.h"
#include "tests/screenflow/support/ScreenTestKit.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/UiKit.h"

namespace featurescreens::testkit {

// Offline until the test sets `online` or a time in `onlineFrom`. It notes the time of every
// connectivity check, so a test can verify how often and when a screen asks.
class FakeInternet : public analytics::IInternetService {
 public:
  bool IsInternetAvailable() const override {
    ++checks;
    checkTimes.push_back(platform::Time::realtimeSinceStartup());
    // A negative `onlineFrom` means no planned return. The comparison is inclusive: with 12.0, a
    // check at exactly 12.0 s finds the connection back.
    return online || (onlineFrom >= 0 && platform::Time::realtimeSinceStartup() >= onlineFrom);
  }
  bool IsDifferentDay(std::chrono::system_clock::time_point a, std::chrono::system_clock::time_point b) const override {
    // Exactly 24 hours counts as another day; a `b` earlier than `a` gives a negative span and so
    // does not.
    return b - a >= std::chrono::hours(24);
  }
  bool online = false;
  float onlineFrom = -1;
  // Mutable because the availability check is const and still has to record itself.
  mutable int checks = 0;
  mutable std::vector<float> checkTimes;
};

/// The store flow behind the real rating handler.
class FakeRating : public featureservices::IStoreRatingService {
 public:
  platform::Task<void> LaunchStoreRating() override {
    ++launches;
    co_return;
  }
  int launches = 0;
};

/// Records the sounds the screens ask for.
class RecordingSounds : public featureservices::ScaffaSoundServices {
 public:
  void PlaySoundWin() override { played.push_back(KeySoundWin()); }
  void PlaySoundLose() override { played.push_back(KeySoundLose()); }
  std::vector<std::string> played;
};

// Folder of the shipped view templates, with their sprites in a subfolder.
inline std::filesystem::path FeatureAssets() { return playerdata::testkit::AssetsFolder() / "Feature"; }

/// The screen kit's fake asset library that also serves a sprite for any key it is given with `AddSprite`.
class StockAssets : public screenflow::testkit::FakeGameAssets {
 public:
  // Makes an opaque white 4 by 4 sprite, enough for tests that need a picture to be present but
  // not what it shows. An existing sprite under the key is replaced.
  void AddSprite(const std::string& key) {
    auto texture = std::make_shared<platform::Texture2D>(4, 4);
    for (auto& p : texture->GetPixelData()) p = platform::Color32{255, 255, 255, 255};
    sprites[key] = platform::Sprite::Create(texture, platform::Rect{0, 0, 4, 4}, {0.5f, 0.5f});
  }
  // A key with a sprite is answered here, ahead of the base library, which handles the rest. The
  // operation is finished before its handle is returned, so a sprite is ready without waiting for
  // a frame.
  platform::AsyncOperationHandle<> LoadAssetAsync(const std::string& key, const platform::AssetRequest& request,
                                                  bool autoUnload, const std::string& scene) override {
    auto it = sprites.find(key);
    if (it == sprites.end()) return FakeGameAssets::LoadAssetAsync(key, request, autoUnload, scene);
    // Counts the load as well, since the base method is bypassed for sprites.
    ++loads[key];
    auto state = std::make_shared<platform::detail::AsyncOperationState>();
    state->key = key;
    state->type = request.type;
    auto sprite = it->second;
    // The closure holds its own shared pointer, so the loaded sprite survives a later replacement
    // of the map entry.
    state->work = [sprite]() -> std::shared_ptr<void> { return sprite; };
    state->Finish();
    return platform::AsyncOperationHandle<>(state);
  }
  /// Serves a shipped PNG under `key`.
  void AddSpriteFile(const std::string& key, const std::filesystem::path& file) {
    std::string error;
    auto texture = platform::LoadPngFile(file, &error);
    // On a failed load this returns from AddSpriteFile alone: the test is marked failed, the key
    // keeps what it had, and the caller carries on.
    ASSERT_TRUE(texture) << file << ": " << error;
    sprites[key] = platform::Sprite::Create(
        texture, platform::Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
        {0.5f, 0.5f});
  }
  std::map<std::string, std::shared_ptr<platform::Sprite>> sprites;
};

// A root scope whose registrations are completed by a callback, so the fixture can register its
// own members without a scope class for each set of tests.
class StockRootScope : public screenflow::testkit::TestRootScope {
 public:
  // Has to be assigned while the scope's object is still inactive, because Configure reads it when
  // the container is built.
  std::function<void(platform::ContainerBuilder&)> extra;

 protected:
  void Configure(platform::ContainerBuilder& b) override {
    TestRootScope::Configure(b);
    if (extra) extra(b);
  }
};

class StockWorld : public ::testsupport::EngineFixture {
 protected:
  // Before the fixture is made: its tables are read through the registered record types.
  static void SetUpTestSuite() { playerdata::UsePlayerData(); }
  // Prepares the singletons first, then the data and assets, then the container, and last the
  // canvas and scene scope that rely on it.
  void SetUp() override {
    EngineFixture::SetUp();
    platform::MainThreadScheduler::Install();
    // The tween manager is a singleton, so tweens left by an earlier test would otherwise run on
    // in this one.
    platform::TweenManager::Instance().Reset();
    auto& types = platform::TypeRegistry::Instance();
    types.RegisterModule("featurescreens.settings", GameFeaturesSetting::Register);
    types.RegisterModule("featurescreens.stock", [](platform::TypeRegistry& r) {
      RegisterStockPopupTypes(r);
      RegisterStockScreenTypes(r);
    });
    auto& components = platform::ComponentRegistry::Instance();
    // Starts from an empty registry, so the components known here are the ones registered below,
    // whichever tests ran before.
    components.Clear();
    platform::RegisterUiComponents(components);
    screenflow::RegisterScreenflowModuleComponents(components);
    RegisterFeatureScreensModuleComponents(components);
    featureservices::CountryFlags::Register(components);

    // Preferences are kept in memory, so each test starts without saved progress and leaves none
    // on disk.
    data = std::make_unique<playerdata::testkit::World>(std::make_shared<platform::InMemoryPreferenceStore>(), tables);
    data->Launch();

    // A fixed portrait size; the gallery's pixel probes are written for 540 by 960.
    platform::Screen::SetResolution(540, 960);
    eventSystem = platform::GameObject::Create("EventSystem")->AddComponent<platform::EventSystem>();
    log = std::make_shared<screenflow::testkit::CapturingLog>();
    assets = std::make_shared<StockAssets>();
    // Every item gets a placeholder under its image address, so a screen can show any of them
    // without the real picture.
    for (const auto* item : tables.items->Values()) assets->AddSprite(item->ImageAddress);
    assets->AddSprite("None_Texture");
    // The key is the file name without its extension: a file coin.png would be served as "coin". A
    // later file with the same stem replaces the earlier one.
    for (const auto& entry : std::filesystem::directory_iterator(FeatureAssets() / "Sprites"))
      if (entry.path().extension() == ".png") assets->AddSpriteFile(entry.path().stem().string(), entry.path());
    // The leaderboard's flags come from the feature services' flag library, addressed by country code.
    for (const auto& entry :
         std::filesystem::directory_iterator(FeatureAssets().parent_path() / "FeatureServices" / "Flags"))
      if (entry.path().extension() == ".png") assets->AddSpriteFile(entry.path().stem().string(), entry.path());
    // View templates are also delivered without a delay, which keeps the timings in the tests down
    // to the screens' own.
    assets->latencyFrames = 0;
    // Adds each template under its file stem and leaves out the catalog, which is not a view.
    for (const auto& entry : std::filesystem::directory_iterator(FeatureAssets()))
      if (entry.path().extension() == ".json" && entry.path().stem() != "catalog")
        assets->Add(entry.path().stem().string(), platform::ObjectTemplate::LoadFile(entry.path().string()));

    platform::GameObject* rootObj = platform::GameObject::Create("Root");
    // Kept inactive while the scope gets its log, assets and callback, so that it cannot configure
    // itself before they are set.
    rootObj->SetActive(false);
    auto* root = rootObj->AddComponent<StockRootScope>();
    root->log = log;
    root->assets = assets;
    root->extra = [this](platform::ContainerBuilder& b) {
      playerdata::testkit::DeclareSignals(b);
      // The screens receive the very controllers that `data` returns, so a test reads through
      // `data` what a screen has changed.
      b.RegisterInstance(data->Inventory());
      b.RegisterInstance(data->Settings());
      b.RegisterInstance(data->Levels());
      b.RegisterInstance<featureservices::ScaffaSoundServices>(sounds);
      b.RegisterInstance(tables.items);
      b.RegisterInstance(tables.shop);
      // Taken from the player data's own scope, so the screens and the inventory controller work
      // on one set of saved data and not on two copies.
      b.RegisterInstance(data->scope->Resolve<playerdata::ScaffaInventoryData>());
      // The UI event system, as the game's root scope registers it: screens switch touch input with it.
      platform::RegisterComponent(b, eventSystem);
      b.RegisterInstance<ads::ScaffaAdServiceWrapper>(adsService);
      b.RegisterInstance<analytics::IInternetService>(internet);
      b.RegisterInstance(std::make_shared<featureservices::ScaffaStoreRatingHandler>(
          rating, std::make_shared<platform::InMemoryPreferenceStore>()));
      b.RegisterInstance(featureSettings);
      // The daily reward popup's services over the shipped table; tests set `dailySaved` statuses.
      dailyRewards = std::make_shared<ScaffaDailyRewardController>(std::make_shared<DayCheck>(), dailySaved, dailyDays,
                                                                   data->Inventory());
      b.RegisterInstance(dailyDays);
      b.RegisterInstance(dailyRewards);
      b.RegisterInstance(std::make_shared<DailyRewardAnimationHelper>());
      b.RegisterInstance(std::make_shared<ScaffaDailyRewardPackViewHelper>(assets, dailyRewards));
      b.RegisterInstance(std::make_shared<ScaffaDailyRewardItemViewHelper>(assets, dailyRewards));
      // Runs last, after the standard services, and is skipped when a fixture has set none.
      if (moreServices) moreServices(b);
    };
    // Activation starts the scope and builds the container, so everything the callback uses must
    // exist by now.
    rootObj->SetActive(true);

    canvasObj = screenflow::testkit::ScreenCanvas::Make().object;
    platform::GameObject::Create("SceneScope")->AddComponent<screenflow::testkit::TestSceneScope>();

    auto container = root->GetContainer();
    // Possible only after the activation above, since the container does not exist before it.
    bus = container->Resolve<foundation::SignalBus>();
    manager = container->Resolve<screenflow::IScreenManager>();
    // The presenters reach these utilities through a static instance and not through the
    // container, so the recorders are installed there.
    ScaffaBaseScreenUtils::Instance() = std::make_shared<ScaffaBaseScreenUtils>(analyticsRecorder, clicks);
  }
  // Releases the static utilities first, then the engine's objects, and only then the registry and
  // player data those objects were using. The static instance would otherwise carry this test's
  // recorders into the next one.
  void TearDown() override {
    ScaffaBaseScreenUtils::Instance().reset();
    EngineFixture::TearDown();
    platform::TweenManager::Instance().Reset();
    platform::ComponentRegistry::Instance().Clear();
    data.reset();
    platform::MainThreadScheduler::Instance().Reset();
  }

  // Adds a child stretched over the canvas, for tests that need a parent for their own views.
  platform::Transform* Root(const std::string& name) {
    return testsupport::StretchedChild(name, canvasObj->transform());
  }

  // Rounds to the nearest whole frame: 0.5 s at 0.02 s is 25 frames, even if the division comes
  // out slightly below 25. A span under half a frame steps nothing.
  static void Seconds(float s, float dt = 0.02f) { platform::Engine::StepFrames(static_cast<int>(s / dt + 0.5f), dt); }

  // Steps frames of 0.02 s until the task is done, up to `limit` of them; the default of 200
  // allows 4 s of game time.
  template <class T>
  static T Await(const platform::Task<T>& task, int limit = 200) {
    return testsupport::AwaitTask(task, limit, 0.02f);
  }

  /// Opens `P`, with its model when one is given, and waits until it is shown.
  template <class P, class... M>
  std::shared_ptr<P> Open(std::shared_ptr<M>... model) {
    // The model type is deduced from the argument. With no argument the pack is empty and the
    // manager's form without a model is called.
    return Await(manager->OpenScreen<P, M...>(std::move(model)...));
  }

  // A derived fixture may replace single tables here, but only before SetUp passes them on.
  playerdata::testkit::Tables tables;
  std::unique_ptr<playerdata::testkit::World> data;
  // This and the other doubles are made with the fixture, so a test or derived fixture can adjust
  // them before SetUp registers them. Afterwards change the object and not the pointer, because
  // the container has the original.
  std::shared_ptr<FakeAds> adsService = std::make_shared<FakeAds>();
  std::shared_ptr<FakeInternet> internet = std::make_shared<FakeInternet>();
  std::shared_ptr<FakeRating> rating = std::make_shared<FakeRating>();
  std::shared_ptr<RecordingSounds> sounds = std::make_shared<RecordingSounds>();
  std::shared_ptr<GameFeaturesSetting> featureSettings = std::make_shared<GameFeaturesSetting>();
  std::shared_ptr<playerdata::ScaffaDailyRewardBlueprint> dailyDays =
      playerdata::testkit::ShippedTable<playerdata::ScaffaDailyRewardBlueprint>("ScaffaDailyReward");
  std::shared_ptr<playerdata::ScaffaDailyRewardData> dailySaved = std::make_shared<playerdata::ScaffaDailyRewardData>();
  // Filled while the root container is being built, so it is null until then.
  std::shared_ptr<ScaffaDailyRewardController> dailyRewards;
  /// More registrations of the root scope; set before SetUp.
  std::function<void(platform::ContainerBuilder&)> moreServices;
  std::shared_ptr<RecordingAnalytics> analyticsRecorder = std::make_shared<RecordingAnalytics>();
  std::shared_ptr<RecordingClickSound> clicks = std::make_shared<RecordingClickSound>();
  std::shared_ptr<screenflow::testkit::CapturingLog> log;
  std::shared_ptr<StockAssets> assets;
  // Plain pointers to objects that live in the engine; the fixture does not delete them, and they
  // must not be used after TearDown.
  platform::GameObject* canvasObj = nullptr;
  platform::EventSystem* eventSystem = nullptr;
  std::shared_ptr<foundation::SignalBus> bus;
  std::shared_ptr<screenflow::IScreenManager> manager;
};

}  // namespace featurescreens::testkit
