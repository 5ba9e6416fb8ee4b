/*
 * Assembles a dependency-injection scope for player-data tests and drives it through start-up. The
 * constructor wires a recording log, the local user-data service, the given tables and an
 * inventory without UI collaborators into one container. Launch then initializes the controllers,
 * loads the saved data and announces the tables, in either order of the last two. The accessors
 * resolve controllers from that scope on request, and the log, store and signal bus stay public so
 * that tests can inspect what the controllers did.
 */
#pragma once
// One run of the game's player data: a root scope built through the local-data installer over a
// preference store that outlives it, so a second World on the same store is the next launch.

#include <gtest/gtest.h>

#include "platform/async/MainThreadScheduler.h"
#include "platform/engine/Engine.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "playerdata/controllers/ScaffaSmallControllers.h"
#include "playerdata/data/UserDataManager.h"
#include "tests/playerdata/support/PlayerDataTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace playerdata::testkit {

// The default member initializers read the shipped tables when a Tables object is built. Passing
// one object to several worlds gives them the same table instances.
struct Tables {
  std::shared_ptr<ScaffaLevelBlueprint> levels = ShippedTable<ScaffaLevelBlueprint>("ScaffaLevel");
  std::shared_ptr<ScaffaItemBlueprint> items = ShippedTable<ScaffaItemBlueprint>("ScaffaItem");
  std::shared_ptr<ScaffaShopBlueprint> shop = ShippedTable<ScaffaShopBlueprint>("ScaffaShop");
  std::shared_ptr<ScaffaCurrencyBlueprint> currencies = ShippedTable<ScaffaCurrencyBlueprint>("ScaffaCurrency");
};

/// The inventory of runs without screens: no screen manager, sound or flights.
inline void RegisterScreenlessInventory(
    platform::ContainerBuilder& b, std::shared_ptr<ScaffaCurrencyBlueprint> currencies,
    std::shared_ptr<ScaffaShopBlueprint> shop, std::shared_ptr<ScaffaItemBlueprint> items,
    std::function<bool()> itemTableRead = [] { return true; }) {
  // The factory captures its shared pointers by value, so it stays valid after this function has
  // returned.
  b.Register<ScaffaInventoryDataController>(
       std::function<std::shared_ptr<ScaffaInventoryDataController>(platform::Container&)>(
           [currencies, shop, items, itemTableRead](platform::Container& c) {
             return std::make_shared<ScaffaInventoryDataController>(
                 c.Resolve<ScaffaInventoryData>(), nullptr, currencies, shop, c.Resolve<foundation::SignalBus>(), items,
                 nullptr, nullptr, itemTableRead);
           }),
       platform::Lifetime::Singleton)
      .AsSelf()
      .As<IScaffaControllerData>();
}

class World {
 public:
  // The tables are read only during construction, but the container keeps their shared pointers,
  // so the Tables object itself may go away before the World does.
  World(
      std::shared_ptr<platform::InMemoryPreferenceStore> preferences, const Tables& tables,
      std::function<bool()> itemTableRead = [] { return true; })
      : preferences_(std::move(preferences)) {
    // Order matters here: the log goes into the store, and both go into the container.
    log = std::make_shared<RecordingLog>();
    store = std::make_shared<foundation::HandleLocalUserDataServices>(log, preferences_);
    scope = platform::Container::CreateRoot([&](platform::ContainerBuilder& b) {
      DeclareSignals(b);
      b.RegisterInstance<foundation::ILogService>(log);
      // One store instance answers to both its own class and the interface, so the public member
      // is the object the container hands out.
      b.RegisterInstance(store).AsSelf().As<foundation::IHandleUserDataServices>();
      b.RegisterInstance(tables.levels);
      b.RegisterInstance(tables.items);
      b.RegisterInstance(tables.shop);
      b.RegisterInstance(tables.currencies);
      ScaffaLocalDataInstaller::RegisterScaffaLocalData(b);
      RegisterScreenlessInventory(b, tables.currencies, tables.shop, tables.items, itemTableRead);
    });
    bus = scope->Resolve<foundation::SignalBus>();
  }
  // Disposal runs in the destructor body, while the log, store, bus and preferences are still
  // alive for whatever the scope's objects do on the way out.
  ~World() { scope->Dispose(); }

  /// Start-up as the game runs it: controllers started, saved data loaded, tables announced. The two loads
  /// run side by side in the game, so either may end first (`tablesFirst`).
  void Launch(bool tablesFirst = false) {
    // Initializing comes before any signal is fired, so subscriptions made there are in place for
    // both loads.
    Session()->Initialize();
    Inventory()->Initialize();
    // Each call to Launch adds another counting subscription, so a second call on the same World
    // would count one signal twice.
    bus->Subscribe<foundation::UserDataLoadedSignal>([this] { ++loadedSignals; });
    if (tablesFirst) bus->Fire(datatables::LoadBlueprintDataSucceedSignal{});
    auto task = scope->Resolve<UserDataManager>()->LoadUserData();
    // Loading gets at most five frames. If it needs more, the assertion below returns from Launch
    // only, not from the calling test, and with tablesFirst false the tables are then never
    // announced.
    for (int i = 0; i < 5 && !task.IsCompleted(); ++i) platform::Engine::Step(1.0f / 60);
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    task.Result();
    if (!tablesFirst) bus->Fire(datatables::LoadBlueprintDataSucceedSignal{});
  }

  std::shared_ptr<ScaffaLevelDataController> Levels() { return scope->Resolve<ScaffaLevelDataController>(); }
  std::shared_ptr<ScaffaInventoryDataController> Inventory() { return scope->Resolve<ScaffaInventoryDataController>(); }
  std::shared_ptr<ScaffaGameSessionDataController> Session() {
    return scope->Resolve<ScaffaGameSessionDataController>();
  }
  std::shared_ptr<ScaffaAdsController> Ads() { return scope->Resolve<ScaffaAdsController>(); }
  std::shared_ptr<ScaffaSettingDataController> Settings() { return scope->Resolve<ScaffaSettingDataController>(); }

  std::shared_ptr<RecordingLog> log;
  std::shared_ptr<foundation::HandleLocalUserDataServices> store;
  std::shared_ptr<platform::Container> scope;
  std::shared_ptr<foundation::SignalBus> bus;
  int loadedSignals = 0;

 private:
  std::shared_ptr<platform::InMemoryPreferenceStore> preferences_;
};

/// Engine and scheduler for tests that step frames.
class FrameFixture : public ::testsupport::SchedulerFixture {
 protected:
  // Runs once per test suite, before its first test.
  static void SetUpTestSuite() { RegisterModules(); }
};

}  // namespace playerdata::testkit
