#include "datatables/module/DataTablesModule.h"

#include "datatables/loading/BlueprintsInstaller.h"

namespace datatables {

void RegisterDataTablesModuleTypes(platform::TypeRegistry& registry) {
  registry.RegisterModule("datatables", RegisterDataTablesTypes);
}

}  // namespace datatables
