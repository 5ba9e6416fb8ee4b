#pragma once
// The player data of the feature tests' root scopes: the log, the saved-data store, the shipped level,
// currency, shop and item tables, the local data, the screenless inventory and a connectivity check.

#include <memory>

#include "tests/featurescreens/support/FeatureTestKit.h"
#include "tests/playerdata/support/World.h"

namespace featurescreens::testkit {

inline void RegisterShippedPlayerData(platform::ContainerBuilder& b, std::shared_ptr<foundation::ILogService> log,
                                      std::shared_ptr<foundation::HandleLocalUserDataServices> store) {
  using namespace playerdata;
  const playerdata::testkit::Tables tables;
  b.RegisterInstance<foundation::ILogService>(std::move(log));
  b.RegisterInstance(std::move(store)).AsSelf().As<foundation::IHandleUserDataServices>();
  b.RegisterInstance(tables.levels);
  b.RegisterInstance(tables.currencies);
  b.RegisterInstance(tables.shop);
  b.RegisterInstance(tables.items);
  b.RegisterInstance<analytics::IInternetService>(std::make_shared<DayCheck>());
  ScaffaLocalDataInstaller::RegisterScaffaLocalData(b);
  playerdata::testkit::RegisterScreenlessInventory(b, tables.currencies, tables.shop, tables.items);
}

}  // namespace featurescreens::testkit
