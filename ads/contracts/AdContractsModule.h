#pragma once
/// The ad contracts' start-up registration.

#include "platform/di/TypeRegistry.h"

namespace ads {

/// Registers the ad contract types as module "adcontracts". Runs once.
void RegisterAdContractsModuleTypes(platform::TypeRegistry& registry);

/// The ad contracts' one start-up call: `playerdata::UsePlayerData()`, then their types in
/// `TypeRegistry::Instance()`. Idempotent.
void UseAdContracts();

}  // namespace ads
