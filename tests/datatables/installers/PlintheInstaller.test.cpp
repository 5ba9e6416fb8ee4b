/*
 * Tests how the application's root scope is wired and how the layers register their types.
 * RootScope hands its store, clock and default configuration to PlintheInstaller, and Build brings
 * the scope up on a game object and keeps its container and signal bus. The fixture's tests
 * resolve services from that container, or send pause and quit notices through the platform and
 * watch the signals and the save count. The LayerRegistration tests need no scope and check the
 * shared type and component registries.
 */
#include "datatables/installers/PlintheInstaller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "datatables/module/DataTablesModule.h"
#include "foundation/assets/GameAssets.h"
#include "foundation/assets/LoadImageHelper.h"
#include "foundation/audio/AudioService.h"
#include "foundation/audio/SoundSetting.h"
#include "foundation/config/VantorConfig.h"
#include "foundation/di/IDependencyContainer.h"
#include "foundation/installers/FoundationInstallers.h"
#include "foundation/log/LogService.h"
#include "foundation/pools/ObjectPoolManager.h"
#include "foundation/signals/FoundationSignals.h"
#include "foundation/utils/Fps.h"
#include "platform/data/PreferenceStore.h"
#include "platform/di/LifetimeScope.h"
#include "platform/engine/Engine.h"
#include "platform/sequencer/SequenceAsset.h"
#include "screenflow/queue/GameQueueAction.h"
#include "screenflow/screens/ScreenManager.h"
#include "tests/support/EngineFixture.h"

namespace foundation {
namespace {

// Also brings in the layers below, foundation and screenflow. A repeated call adds no types, so
// every SetUp can make it.
void RegisterTypesOnce() { datatables::UseDataTables(); }

// Takes the place of loading the configuration, so these tests need no asset for it.
std::shared_ptr<VantorConfig> DefaultConfig() { return std::make_shared<VantorConfig>(); }

/// The application's scope as the game builds it, with an in-memory store and a hand-moved clock.
class RootScope : public platform::LifetimeScope {
 public:
  bool IsRoot() const override { return true; }
  // The store and the clock are public so that a test can read the save count and move the time
  // after the container is built.
  std::shared_ptr<platform::InMemoryPreferenceStore> store = std::make_shared<platform::InMemoryPreferenceStore>();
  std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();

 protected:
  void Configure(platform::ContainerBuilder& b) override {
    b.RegisterInstance<platform::IPreferenceStore>(store);
    b.RegisterInstance<platform::IClock>(clock);
    // AudioService takes a SoundSetting in its constructor, and this instance supplies it.
    b.RegisterInstance(std::make_shared<SoundSetting>());
    // The scope's transform becomes the parent of the objects that services such as Fps and
    // MinimizeAppService live on.
    PlintheInstaller::RegisterPlinthe(b, transform(), DefaultConfig);
  }
};

class InstallerTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first, before any types or game objects are made on top of it.
    EngineFixture::SetUp();
    RegisterTypesOnce();
  }
  // Adds the scope while its object is inactive and reads the container only after activation.
  // Call it before using container or bus, which are null until then.
  RootScope* Build() {
    platform::GameObject* go = platform::GameObject::Create("GameLifeTimeScope");
    go->SetActive(false);
    auto* scope = go->AddComponent<RootScope>();
    go->SetActive(true);
    container = scope->GetContainer();
    bus = container->Resolve<SignalBus>();
    return scope;
  }
  std::shared_ptr<platform::Container> container;
  std::shared_ptr<SignalBus> bus;
};

TEST_F(InstallerTest, RootScopeResolvesEveryRegisteredService) {
  RootScope* scope = Build();
  // A key can be registered and still fail to build, for instance when a constructor parameter is
  // missing, so both are checked. The name tells which service failed.
  auto has = [&](platform::TypeId key, const char* name) {
    EXPECT_TRUE(container->IsRegistered(key)) << name;
    EXPECT_NE(container->TryResolve(key), nullptr) << name;
  };
  has(platform::TypeId::Of<IDependencyContainer>(), "IDependencyContainer");
  has(platform::TypeId::Of<SignalBus>(), "SignalBus");
  has(platform::TypeId::Of<screenflow::IScreenManager>(), "IScreenManager");
  has(platform::TypeId::Of<screenflow::SceneDirector>(), "SceneDirector");
  has(platform::TypeId::Of<MinimizeAppService>(), "MinimizeAppService");
  has(platform::TypeId::Of<screenflow::GameQueueActionServices>(), "GameQueueActionServices");
  has(platform::TypeId::Of<screenflow::GameQueueActionContext>(), "GameQueueActionContext");
  has(platform::TypeId::Of<VantorConfig>(), "VantorConfig");
  has(platform::TypeId::Of<IGameAssets>(), "IGameAssets");
  has(platform::TypeId::Of<ObjectPoolManager>(), "ObjectPoolManager");
  has(platform::TypeId::Of<IAudioService>(), "IAudioService");
  has(platform::TypeId::Of<ILogService>(), "ILogService");
  has(platform::TypeId::Of<IHandleUserDataServices>(), "IHandleUserDataServices");
  has(platform::TypeId::Of<LoadImageHelper>(), "LoadImageHelper");
  has(platform::TypeId::Of<Fps>(), "Fps");
  // Interfaces only: the implementations are not keys of their own.
  EXPECT_FALSE(container->IsRegistered(platform::TypeId::Of<GameAssets>()));
  EXPECT_FALSE(container->IsRegistered(platform::TypeId::Of<screenflow::ScreenManager>()));
  EXPECT_FALSE(container->IsRegistered(platform::TypeId::Of<LogService>()));

  // The overlay exists without being asked for, and the services' objects sit under the root.
  Fps* fps = platform::Object::FindObjectOfType<Fps>(true);
  ASSERT_NE(fps, nullptr);
  EXPECT_EQ(fps->transform()->parent(), scope->transform());
  auto service = container->Resolve<MinimizeAppService>();
  EXPECT_EQ(service->transform()->parent(), scope->transform());
  // The service has been given the same bus and data service that the container hands out, not
  // copies of its own.
  EXPECT_EQ(service->signalBus, bus);
  EXPECT_EQ(service->handleUserDataServices, container->Resolve<IHandleUserDataServices>());

  // Firing must work for each of these signals even though this test has subscribed to none of
  // them.
  EXPECT_NO_THROW(bus->Fire(UserDataLoadedSignal{}));
  EXPECT_NO_THROW(bus->Fire(ApplicationPauseSignal{}));
  EXPECT_NO_THROW(bus->Fire(ApplicationQuitSignal{}));
  EXPECT_NO_THROW(bus->Fire(UpdateTimeAfterFocusSignal{}));
  EXPECT_NO_THROW(bus->Fire(screenflow::StartLoadingNewSceneSignal{}));
}

// Pausing fires its signal and then saves; resuming fires its signal and then reports the time
// away. The resume handler already sees one save more than the pause handler did, and the final
// count is the same, so resuming saves nothing.
TEST_F(InstallerTest, PauseAwayAndResumeGiveTwoSignalsTheTimeAndOneSave) {
  RootScope* scope = Build();
  std::vector<std::string> events;
  std::vector<const ApplicationPauseSignal*> objects;
  bus->Subscribe<ApplicationPauseSignal>([&](const ApplicationPauseSignal& s) {
    events.push_back(s.PauseStatus ? "pause" : "resume");
    // Only the address is kept, to be compared at the end; it is not read through later.
    objects.push_back(&s);
    // Subscribers run before anything is saved.
    events.push_back("saves " + std::to_string(scope->store->SaveCount()));
  });
  bus->Subscribe<UpdateTimeAfterFocusSignal>(
      [&](const UpdateTimeAfterFocusSignal& s) { events.push_back("away " + std::to_string(s.MinimizeTime)); });
  int before = scope->store->SaveCount();
  platform::Application::NotifyPause(true);
  scope->clock->Advance(std::chrono::milliseconds(90'500));
  platform::Application::NotifyPause(false);
  // 90,500 milliseconds are 90.5 seconds, and std::to_string prints a double with six decimals.
  EXPECT_EQ(events, (std::vector<std::string>{"pause", "saves " + std::to_string(before), "resume",
                                              "saves " + std::to_string(before + 1), "away 90.500000"}));
  EXPECT_EQ(scope->store->SaveCount(), before + 1);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0], objects[1]);  // one signal object, reused
}

// Two hours back would give -7200 seconds; the reported time stops at zero instead.
TEST_F(InstallerTest, ClockSetBackWhileAwayGivesNoNegativeTime) {
  RootScope* scope = Build();
  std::vector<double> away;
  bus->Subscribe<UpdateTimeAfterFocusSignal>(
      [&](const UpdateTimeAfterFocusSignal& s) { away.push_back(s.MinimizeTime); });
  platform::Application::NotifyPause(true);
  scope->clock->Advance(std::chrono::hours(-2));
  platform::Application::NotifyPause(false);
  EXPECT_EQ(away, std::vector<double>{0.0});
}

TEST_F(InstallerTest, QuitFiresOnceAndWritesOnce) {
  RootScope* scope = Build();
  // The -1 cannot be mistaken for a save count, so a handler that did not run would show.
  int quits = 0, savesAtQuit = -1;
  bus->Subscribe<ApplicationQuitSignal>([&] {
    ++quits;
    savesAtQuit = scope->store->SaveCount();
  });
  int before = scope->store->SaveCount();
  platform::Application::NotifyQuit();
  platform::Application::NotifyQuit();  // the engine reports quit once per run
  EXPECT_EQ(quits, 1);
  // The handler still sees the old count, so subscribers can change data before the one save on
  // quitting.
  EXPECT_EQ(savesAtQuit, before);
  EXPECT_EQ(scope->store->SaveCount(), before + 1);
}

// A loader may throw or return null. Both must fail inside RegisterPlinthe and not at a later
// resolve. A null result carries no text, so in the second case the message has to come from the
// installer.
TEST_F(InstallerTest, MissingKitConfigurationIsASetUpError) {
  const std::vector<std::pair<PlintheInstaller::ConfigLoader, std::string>> cases = {
      {[]() -> std::shared_ptr<VantorConfig> { throw std::runtime_error("GameConfigs/VantorConfig not found"); },
       "GameConfigs/VantorConfig not found"},
      {[]() -> std::shared_ptr<VantorConfig> { return nullptr; }, "GameConfigs/VantorConfig not found"},
  };
  for (const auto& [loader, message] : cases) {
    platform::ContainerBuilder builder;
    try {
      PlintheInstaller::RegisterPlinthe(builder, nullptr, loader);
      ADD_FAILURE() << "no error for " << message;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST(LayerRegistration, TypesRegisterOnceInLayerOrderWithTheInjectedConstructors) {
  auto& types = platform::TypeRegistry::Instance();
  RegisterTypesOnce();
  // Counted after the first call, since an earlier test in the same process may already have
  // registered the types.
  const std::size_t count = types.Types().size();
  EXPECT_NO_THROW(RegisterTypesOnce());  // a second run would register every type twice, which throws
  EXPECT_EQ(types.Types().size(), count);

  std::vector<std::string> modules;
  for (const auto& m : types.Modules()) modules.push_back(m.name);
  // Lower layers come first. The whole list is compared, so a module registered by any other test
  // in the same process would fail this check.
  EXPECT_EQ(modules, (std::vector<std::string>{"foundation", "screenflow", "datatables"}));

  // A type and the parameter types its registered constructor must have, in order.
  struct Case {
    platform::TypeId type;
    std::vector<platform::TypeId> parameters;
  };
  using platform::TypeId;
  // GameAssets has an empty list but must still have a registered constructor.
  const std::vector<Case> cases = {
      {TypeId::Of<ObjectPoolManager>(), {TypeId::Of<IGameAssets>()}},
      {TypeId::Of<AudioService>(),
       {TypeId::Of<SignalBus>(), TypeId::Of<SoundSetting>(), TypeId::Of<IGameAssets>(), TypeId::Of<ObjectPoolManager>(),
        TypeId::Of<ILogService>()}},
      {TypeId::Of<LoadImageHelper>(),
       {TypeId::Of<IGameAssets>(), TypeId::Of<ILogService>(), TypeId::Of<ObjectPoolManager>()}},
      {TypeId::Of<GameAssets>(), {}},
  };
  for (const auto& c : cases) {
    const platform::TypeInfo& info = types.Get(c.type);
    // All the types above belong to the foundation layer. A type stores its module as an index, so
    // the name is looked up first.
    EXPECT_EQ(info.module, *types.ModuleIndex("foundation")) << info.name;
    // Stops here if there is no constructor, because the next line dereferences it.
    ASSERT_TRUE(info.constructor) << info.name;
    EXPECT_EQ(info.constructor->parameters, c.parameters) << info.name;
  }
  // The inner parentheses keep the comma between the template arguments from splitting the macro's
  // argument.
  EXPECT_TRUE((types.IsAssignable<GameAssets, IGameAssets>()));
  EXPECT_TRUE((types.IsAssignable<AudioService, IAudioService>()));
  EXPECT_TRUE((types.IsAssignable<AudioService, platform::IDisposable>()));
}

// Components can be cleared from their registry, so registering has to work in two situations:
// repeated on a full registry it changes nothing, and after Clear it restores the same names.
TEST(LayerRegistration, ComponentsRegisterOncePerRegistryAndAgainAfterClear) {
  auto& components = platform::ComponentRegistry::Instance();
  auto registerAll = [] { datatables::UseDataTables(); };
  // One type from each layer and from each platform library.
  const std::vector<std::string> expected = {
      "SpriteRenderer", "PathComponent",          "AudioSource",  "PlayableDirector", "Button", "StartupPool",
      "GameInfoMono",   "PlayableDirectorHelper", "RootUICanvas", "BaseView"};
  // Returns the absent names and not just a flag, so that a failure prints which component is
  // missing.
  auto missing = [&] {
    std::vector<std::string> out;
    for (const auto& name : expected)
      if (!components.Find(name)) out.push_back(name);
    return out;
  };
  registerAll();
  EXPECT_EQ(missing(), std::vector<std::string>{});
  const auto names = components.names();
  EXPECT_NO_THROW(registerAll());
  EXPECT_EQ(components.names(), names);

  // The types are still registered at this point. Components must therefore be added again even
  // though the type registration has nothing left to do.
  components.Clear();
  registerAll();
  EXPECT_EQ(missing(), std::vector<std::string>{});
  EXPECT_EQ(components.names(), names);
  // Clips are held in a registry of their own, so the component names say nothing about them.
  EXPECT_NE(platform::SequenceTypeRegistry::Instance().FindClip("UITextCounterClip"), nullptr);
}

}  // namespace
}  // namespace foundation
