/*
 * UseAdContracts brings in player data first, then registers the ad signal types with the shared
 * registry as one module.
 */
#include "ads/contracts/AdContractsModule.h"

#include "ads/contracts/AdSignals.h"
#include "playerdata/module/PlayerDataModule.h"

namespace ads {

void RegisterAdContractsModuleTypes(platform::TypeRegistry& registry) {
  registry.RegisterModule("adcontracts", RegisterAdSignalTypes);
}

void UseAdContracts() {
  playerdata::UsePlayerData();
  RegisterAdContractsModuleTypes(platform::TypeRegistry::Instance());
}

}  // namespace ads
