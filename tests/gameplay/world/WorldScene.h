/*
 * Builds a fresh game scene before each gameplay test and takes it down afterwards. The fixture
 * puts the local data in a static slot, creates the scope component, and then resolves from its
 * container the services the tests use. Configure reads that slot, so the test, the container and
 * the slot share one data object. A test adds registrations of its own through the scope's static
 * hook, which must be filled before the fixture's SetUp runs.
 */
#pragma once
/// A game scene for gameplay tests: its scope holds the asset library over the shipped catalogue, the
/// pools, the game's local data and a signal bus with the game's and the framework's signals declared.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "foundation/assets/GameAssets.h"
#include "foundation/di/ContainerWrapper.h"
#include "foundation/di/DIExtensions.h"
#include "foundation/di/FoundationDiTypes.h"
#include "foundation/di/SceneScope.h"
#include "foundation/pools/ObjectPoolManager.h"
#include "foundation/signals/SignalBus.h"
#include "gameplay/common/GameGlobalConfiguration.h"
#include "gameplay/common/GameSignals.h"
#include "gameplay/common/UserLocalData.h"
#include "gameplay/module/GameplayModule.h"
#include "platform/all/PlatformComponents.h"
#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/AssetPaths.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/engine/Engine.h"
#include "playerdata/signals/ScaffaSignals.h"
#include "screenflow/screens/ScreenSignals.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ShippedAssets.h"

namespace gameplay::testkit {

struct WorldSceneScope : foundation::SceneScope {
  // Static because AddComponent creates the scope by type alone, with no argument to carry it.
  // TearDown clears it, so one test's registrations don't reach the next.
  static inline std::function<void(platform::ContainerBuilder&)> extra;
  static inline std::shared_ptr<UserLocalData> localData;
  void Configure(platform::ContainerBuilder& b) override {
    using platform::Container;
    using platform::Lifetime;
    b.Register<foundation::ContainerWrapper>(Lifetime::Scoped).AsImplementedInterfaces();
    testsupport::RegisterGameAssets(b);
    testsupport::RegisterObjectPools(b);
    b.RegisterInstance(localData);
    foundation::SignalBusInstaller::RegisterSignalBus(b);
    using foundation::SignalBusInstaller;
    GameplaySignals::Declare(b);
    SignalBusInstaller::DeclareSignal<playerdata::LevelStartedSignal>(b);
    SignalBusInstaller::DeclareSignal<playerdata::LevelEndedSignal>(b);
    SignalBusInstaller::DeclareSignal<screenflow::ScreenCloseSignal>(b);
    // Runs after the standard registrations. The check is needed because calling an empty
    // std::function throws.
    if (extra) extra(b);
  }
};

class WorldFixture : public ::testsupport::EngineFixture {
 protected:
  void SetUp() override {
    UseGameplay();
    Reset();
    // Set before the scope is created, because Configure registers whichever pointer the slot
    // holds at that moment.
    WorldSceneScope::localData = std::make_shared<UserLocalData>();
    scope = platform::GameObject::Create("SceneScope")->AddComponent<WorldSceneScope>();
    container = scope->GetContainer();
    assets = container->Resolve<foundation::IGameAssets>();
    bus = container->Resolve<foundation::SignalBus>();
    pools = container->Resolve<foundation::ObjectPoolManager>();
    localData = WorldSceneScope::localData;
  }
  void TearDown() override {
    // The fixture's own references go before the engine is reset, so that they don't hold the
    // services and the container past it.
    pools.reset();
    bus.reset();
    assets.reset();
    container.reset();
    Reset();
    WorldSceneScope::extra = nullptr;
    WorldSceneScope::localData.reset();
  }
  static void Reset() {
    ::testsupport::ResetEngine();
    platform::MainThreadScheduler::Install();
    foundation::DIExtensions::CurrentSceneContext().Reset();
  }
  // Steps the engine n times. At the default step, Frames(30) is half a second of engine time.
  static void Frames(int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n; ++i) platform::Engine::Step(dt);
  }

  WorldSceneScope* scope = nullptr;
  std::shared_ptr<platform::Container> container;
  std::shared_ptr<foundation::IGameAssets> assets;
  std::shared_ptr<foundation::SignalBus> bus;
  std::shared_ptr<foundation::ObjectPoolManager> pools;
  std::shared_ptr<UserLocalData> localData;
};

}  // namespace gameplay::testkit
