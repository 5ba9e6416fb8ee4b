#pragma once
/// The player-data layer's start-up registration (the layer has no component types).

#include "platform/di/TypeRegistry.h"

namespace playerdata {

/// Registers the player-data types as module "playerdata" (`RegisterPlayerDataTypes`). Runs once.
void RegisterPlayerDataModuleTypes(platform::TypeRegistry& registry);

/// The player data's one start-up call: `datatables::UseDataTables()`, then the player-data types in
/// `TypeRegistry::Instance()`. Idempotent.
void UsePlayerData();

}  // namespace playerdata
