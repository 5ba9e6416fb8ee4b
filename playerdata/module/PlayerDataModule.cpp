/*
 * Ties the layer's type registration to a module name, after the data tables it builds on have
 * been set up.
 */
#include "playerdata/module/PlayerDataModule.h"

#include "datatables/module/DataTablesModule.h"
#include "playerdata/installers/PlayerDataInstaller.h"

namespace playerdata {

void RegisterPlayerDataModuleTypes(platform::TypeRegistry& registry) {
  registry.RegisterModule("playerdata", RegisterPlayerDataTypes);
}

void UsePlayerData() {
  datatables::UseDataTables();
  RegisterPlayerDataModuleTypes(platform::TypeRegistry::Instance());
}

}  // namespace playerdata
