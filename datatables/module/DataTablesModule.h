#pragma once
/// The data tables' start-up registration (the layer has no component types).

#include "platform/di/TypeRegistry.h"

namespace datatables {

/// The data tables' one start-up call: `screenflow::UseScreenflow()`, then the data tables' types in
/// `TypeRegistry::Instance()`. Idempotent.
void UseDataTables();

/// Registers the data tables' types as module "datatables" (`RegisterDataTablesTypes`). Call after
/// `screenflow::RegisterScreenflowModuleTypes`. Runs once; later calls do nothing.
void RegisterDataTablesModuleTypes(platform::TypeRegistry& registry);

}  // namespace datatables
