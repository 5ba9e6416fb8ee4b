// The game's root and main-scene scopes built as the executable builds them: the real registrations, the
// shipped scenes and content, the simulated outside services, a stepped clock and no drawing. One start-up
// per process, as the game has (ctest runs each case in its own).

#include "app/scopes/GameScopes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "analytics/connectivity/InternetService.h"
#include "analytics/handler/ScaffaAnalyticHandler.h"
#include "analytics/module/AnalyticsModule.h"
#include "analytics/trackers/EventCustomization.h"
#include "app/main/Profile.h"
#include "datatables/loading/BlueprintReaderManager.h"
#include "featureservices/feedback/Feedback.h"
#include "foundation/assets/IGameAssets.h"
#include "foundation/audio/AudioService.h"
#include "foundation/audio/SoundSetting.h"
#include "foundation/di/ContainerAdapter.h"
#include "foundation/log/LogService.h"
#include "foundation/signals/SignalBus.h"
#include "gameplay/brush/Brush.h"
#include "gameplay/camera/CameraManager.h"
#include "gameplay/common/GameSignals.h"
#include "gameplay/common/UserLocalData.h"
#include "gameplay/level/Level.h"
#include "gameplay/manager/GameManager.h"
#include "gameplay/states/GameFlowScreens.h"
#include "gameplay/states/GameStates.h"
#include "gamescreens/home/HomeScreen.h"
#include "platform/assets/AddressLoader.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/core/Console.h"
#include "platform/data/PreferenceStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/RenderBackend.h"
#include "platform/sdk/ads/AdSimulator.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerInput.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "playerdata/data/UserDataManager.h"
#include "screenflow/queue/GameQueueAction.h"
#include "screenflow/screens/ScreenManager.h"
#include "tests/support/EngineFixture.h"

namespace app {
namespace {
namespace fs = std::filesystem;

class GameScopesTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    profile = fs::temp_directory_path() /
              ("tintora-scopes-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(profile);
    fs::create_directories(profile);
    UseProfileFolder(profile);
    UseScopes();
    GameLifeTimeScope::PreferencesFile = profile / "preferences.sqlite";
    analytics::UseSdkFilesIn(profile);
    platform::sdk::AdSimSettings ads;
    ads.seed = 3;
    platform::sdk::AdSimulator::Install(ads);
    platform::Screen::SetResolution(540, 960);
    platform::Engine::SetRenderBackend(std::make_shared<platform::NullRenderBackend>());
    platform::MainThreadScheduler::Install();
    platform::PointerInput::Install();
    sink = platform::Console::AddSink([this](const platform::ConsoleLine& line) {
      if (line.level == platform::ConsoleLevel::Exception) exceptions.push_back(line.text);
    });
  }
  void TearDown() override {
    platform::Console::RemoveSink(sink);
    EngineFixture::TearDown();
    std::error_code ec;
    fs::remove_all(profile, ec);
  }

  /// The root scope on its own kept object, built, as the executable makes it.
  platform::LifetimeScope* BuildRoot() {
    auto* go = platform::GameObject::Create("GameLifeTimeScope");
    auto* scope = go->AddComponent<GameLifeTimeScope>();
    platform::Object::DontDestroyOnLoad(go);
    scope->Build();
    return scope;
  }

  /// The root, then the loading scene, which loads the main scene; returns the main scene's scope once the
  /// first level waits for the tap.
  platform::LifetimeScope* StartToTheFirstLevel() {
    root = BuildRoot();
    platform::AddressLoader::Instance().LoadSceneAsync("0.LoadingScene", platform::LoadSceneMode::Single, true, 0);
    platform::LifetimeScope* main = nullptr;
    const bool waiting = FramesUntil(
        [&] {
          for (auto* s : platform::Object::FindObjectsOfType<platform::LifetimeScope>())
            if (dynamic_cast<MainSceneScope*>(s)) main = s;
          if (!main) return false;
          std::shared_ptr<gameplay::GameStateMachine> machine;
          if (!main->GetContainer()->TryResolve(machine) || !machine) return false;
          return dynamic_cast<gameplay::GameWaitingStateState*>(machine->CurrentState().get()) != nullptr;
        },
        60 * 180);
    EXPECT_TRUE(waiting) << "the first level never waited for its tap";
    // A few frames more: the home presenter takes its view once the view says it is ready.
    Frames(10);
    return main;
  }

  fs::path profile;
  int sink = -1;
  std::vector<std::string> exceptions;
  platform::LifetimeScope* root = nullptr;
};

template <class T>
std::function<bool(platform::Container&)> Resolves() {
  return [](platform::Container& c) {
    std::shared_ptr<T> found;
    return c.TryResolve(found) && found != nullptr;
  };
}

TEST_F(GameScopesTest, TheRootHoldsEveryServiceTheGameUses) {
  auto* scope = BuildRoot();
  auto container = scope->GetContainer();
  ASSERT_TRUE(container);
  struct Case {
    const char* name;
    std::function<bool(platform::Container&)> resolves;
  } cases[] = {
      {"signal bus", Resolves<foundation::SignalBus>()},
      {"log", Resolves<foundation::ILogService>()},
      {"game assets", Resolves<foundation::IGameAssets>()},
      {"audio", Resolves<foundation::IAudioService>()},
      {"sound setting", Resolves<foundation::SoundSetting>()},
      {"preference store", Resolves<platform::IPreferenceStore>()},
      {"screen manager", Resolves<screenflow::IScreenManager>()},
      {"screen queue", Resolves<screenflow::GameQueueActionContext>()},
      {"user data manager", Resolves<playerdata::UserDataManager>()},
      {"table loader", Resolves<datatables::BlueprintReaderManager>()},
      {"level table", Resolves<playerdata::ScaffaLevelBlueprint>()},
      {"item table", Resolves<playerdata::ScaffaItemBlueprint>()},
      {"level data", Resolves<playerdata::ScaffaLevelDataController>()},
      {"inventory", Resolves<playerdata::ScaffaInventoryDataController>()},
      {"ads", Resolves<ads::ScaffaAdServiceWrapper>()},
      {"analytics", Resolves<analytics::ScaffaAnalyticHandler>()},
      {"internet", Resolves<analytics::IInternetService>()},
      {"vibration", Resolves<featureservices::IVibrationService>()},
      {"game's local data", Resolves<gameplay::UserLocalData>()},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.resolves(*container)) << c.name;

  // The three renamings for the Adjust tracker, under their own type.
  std::shared_ptr<analytics::AnalyticsEventCustomizationConfig> renaming;
  ASSERT_TRUE(container->TryResolve(renaming) && renaming);
  EXPECT_EQ(renaming->CustomEventKeys.size(), 3u);
  EXPECT_EQ(renaming->CustomEventKeys.at("LevelStart"), "level_start");
  EXPECT_EQ(renaming->CustomEventKeys.at("LevelPassed"), "level_complete");
  EXPECT_EQ(renaming->CustomEventKeys.at("LevelFailed"), "level_failed");

  // The UI event system is made with the container, under the root's own object.
  auto* events = platform::EventSystem::current();
  ASSERT_NE(events, nullptr);
  EXPECT_TRUE(events->transform()->IsChildOf(scope->transform()));
  EXPECT_TRUE(exceptions.empty()) << exceptions.front();
}

TEST_F(GameScopesTest, TheMainSceneScopeBuildsOnTheRootWithTheSceneItsGameplayAndItsHomeScreen) {
  auto* main = StartToTheFirstLevel();
  ASSERT_NE(main, nullptr);
  auto scene = main->GetContainer();
  auto rootContainer = root->GetContainer();

  // Exactly the seven states, in their order.
  auto machine = scene->Resolve<gameplay::GameStateMachine>();
  std::vector<std::string> states;
  for (const auto& s : machine->States()) states.push_back(screenflow::RuntimeTypeName(*s));
  EXPECT_EQ(states,
            (std::vector<std::string>{"GameVoidState", "GameWaitingStateState", "GameDrawingState", "GamePaintingState",
                                      "GameLevelCompletedState", "GameGalleryModeState", "GameGalleryCompletedState"}));

  // One adapter drives the scene's lifecycle services, so the machine loaded the first level once and it is
  // alone on the board.
  int adapters = 0;
  for (const auto& entry : scene->ResolveScopeLocal<platform::IStartEntryPoint>())
    adapters += dynamic_cast<foundation::ContainerAdapter*>(entry.get()) != nullptr;
  EXPECT_EQ(adapters, 1);
  EXPECT_EQ(platform::Object::FindObjectsOfType<gameplay::Level>().size(), 1u);

  // The scene's own objects, found and not made.
  EXPECT_EQ(scene->Resolve<gameplay::GameManager>().get(), platform::Object::FindObjectOfType<gameplay::GameManager>());
  EXPECT_EQ(scene->Resolve<gameplay::Brush>().get(), platform::Object::FindObjectOfType<gameplay::Brush>());
  EXPECT_EQ(scene->Resolve<gameplay::CameraManager>().get(),
            platform::Object::FindObjectOfType<gameplay::CameraManager>());
  EXPECT_TRUE(Resolves<gameplay::IGameplayScreens>()(*scene));
  EXPECT_TRUE(Resolves<gameplay::IGameFlowScreens>()(*scene));
  EXPECT_TRUE(Resolves<gameplay::IGameVibration>()(*scene));

  // The root's services are the scene's too; the gameplay is the scene's alone.
  EXPECT_EQ(scene->Resolve<screenflow::IScreenManager>(), rootContainer->Resolve<screenflow::IScreenManager>());
  std::shared_ptr<gameplay::GameStateMachine> inRoot;
  EXPECT_FALSE(rootContainer->TryResolve(inRoot) && inRoot);

  // The six signals are declared in the scene's scope: the scene's bus publishes them, the root's does not.
  auto sceneBus = scene->Resolve<foundation::SignalBus>();
  auto rootBus = rootContainer->Resolve<foundation::SignalBus>();
  auto declared = [](foundation::SignalBus& bus, auto* tag) {
    try {
      (void)bus.Publisher<std::remove_pointer_t<decltype(tag)>>();
      return true;
    } catch (const foundation::SignalNotDeclaredError&) {
      return false;
    }
  };
  EXPECT_TRUE(declared(*sceneBus, static_cast<gameplay::UndoSignal*>(nullptr)));
  EXPECT_TRUE(declared(*sceneBus, static_cast<gameplay::TapToStartSignal*>(nullptr)));
  EXPECT_TRUE(declared(*sceneBus, static_cast<gameplay::GalleryStartedSignal*>(nullptr)));
  EXPECT_TRUE(declared(*sceneBus, static_cast<gameplay::ChangeBrushSignal*>(nullptr)));
  EXPECT_TRUE(declared(*sceneBus, static_cast<gameplay::EnterVoidStateSignal*>(nullptr)));
  EXPECT_TRUE(declared(*sceneBus, static_cast<gameplay::ChangeStatusColorPickerSignal*>(nullptr)));
  EXPECT_FALSE(declared(*rootBus, static_cast<gameplay::UndoSignal*>(nullptr)));
  EXPECT_FALSE(declared(*rootBus, static_cast<gameplay::TapToStartSignal*>(nullptr)));

  // The home screen asked of the screen manager is the one set up by hand on the scene's own view: its
  // colour buttons are the ones a player sees.
  auto screens = scene->Resolve<screenflow::IScreenManager>();
  auto getting = screens->GetScreen<gamescreens::HomeScreenPresenter>();
  ASSERT_TRUE(getting.IsCompleted()) << "the home screen must be known without a load";
  auto home = getting.Result();
  ASSERT_TRUE(home);
  ASSERT_NE(home->View(), nullptr);
  auto* sceneView = platform::GameObject::Find("HomeScreenView");
  ASSERT_NE(sceneView, nullptr);
  EXPECT_EQ(home->View()->gameObject(), sceneView);
  EXPECT_EQ(home->View()->gameObject()->scene().name(), "1.MainScene");
  for (auto* button : home->BtnColors()) {
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->gameObject()->transform()->IsChildOf(sceneView->transform()));
  }
  auto* manager = dynamic_cast<screenflow::ScreenManager*>(screens.get());
  ASSERT_NE(manager, nullptr);
  int homes = 0;
  for (const auto& p : manager->ActiveScreens())
    homes += dynamic_cast<gamescreens::HomeScreenPresenter*>(p.get()) != nullptr;
  EXPECT_EQ(homes, 1) << "one home presenter on the stack";
  EXPECT_TRUE(exceptions.empty()) << exceptions.front();
}

TEST_F(GameScopesTest, TheSceneGoesBeforeTheRootAndItsViewsStillReachTheRootsScreenManager) {
  auto* main = StartToTheFirstLevel();
  ASSERT_NE(main, nullptr);
  auto scene = main->GetContainer();
  auto rootContainer = root->GetContainer();
  auto* manager = dynamic_cast<screenflow::ScreenManager*>(rootContainer->Resolve<screenflow::IScreenManager>().get());
  ASSERT_NE(manager, nullptr);
  ASSERT_FALSE(manager->ActiveScreens().empty());

  // Unloading the main scene ends its scope; the destroyed home view's signal reaches the root's screen
  // manager, which lets its presenter go.
  int destroyedScreens = 0;
  rootContainer->Resolve<foundation::SignalBus>()->Subscribe<screenflow::ScreenSelfDestroyedSignal>(
      [&](const screenflow::ScreenSelfDestroyedSignal&) { ++destroyedScreens; });
  platform::Ref<platform::GameObject> homeView(platform::GameObject::Find("HomeScreenView"));
  ASSERT_TRUE(homeView);
  ASSERT_TRUE(platform::SceneManager::UnloadScene("1.MainScene"));
  EXPECT_FALSE(homeView);
  EXPECT_GE(destroyedScreens, 1);
  Frames(2);
  EXPECT_TRUE(scene->IsDisposed());
  EXPECT_FALSE(rootContainer->IsDisposed());
  for (const auto& p : manager->ActiveScreens())
    EXPECT_EQ(dynamic_cast<gamescreens::HomeScreenPresenter*>(p.get()), nullptr) << "the home presenter stayed";
  EXPECT_TRUE(exceptions.empty()) << exceptions.front();

  // The app's end: the kept root goes last, and nothing fails on the way.
  platform::Engine::Shutdown();
  EXPECT_TRUE(rootContainer->IsDisposed());
  EXPECT_TRUE(exceptions.empty()) << exceptions.front();
}

TEST_F(GameScopesTest, AtTheAppsEndTheMainSceneGoesFirstWithoutALostSignal) {
  auto* main = StartToTheFirstLevel();
  ASSERT_NE(main, nullptr);
  auto scene = main->GetContainer();
  auto rootContainer = root->GetContainer();
  platform::Engine::Shutdown();
  EXPECT_TRUE(scene->IsDisposed());
  EXPECT_TRUE(rootContainer->IsDisposed());
  EXPECT_TRUE(exceptions.empty()) << "OnDestroy at the end: " << exceptions.front();
}

}  // namespace
}  // namespace app
