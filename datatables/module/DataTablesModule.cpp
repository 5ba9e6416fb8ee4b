/*
 * Start-up sets up the screenflow layer first, then adds the data table types to the shared
 * registry as one named module.
 */
#include "datatables/module/DataTablesModule.h"

#include "datatables/loading/BlueprintsInstaller.h"
#include "screenflow/module/ScreenflowModule.h"

namespace datatables {

void RegisterDataTablesModuleTypes(platform::TypeRegistry& registry) {
  registry.RegisterModule("datatables", RegisterDataTablesTypes);
}

void UseDataTables() {
  screenflow::UseScreenflow();
  RegisterDataTablesModuleTypes(platform::TypeRegistry::Instance());
}

}  // namespace datatables
