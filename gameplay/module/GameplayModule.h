#pragma once
/// The gameplay layer's start-up registrations: one call for its types, one for its component types.

#include "platform/di/TypeRegistry.h"
#include "platform/engine/ObjectTemplate.h"

namespace gameplay {

/// The gameplay layer's one start-up call: the layer below (`playerdata::UsePlayerData()` until the layers
/// between exist), then the gameplay's types and component types in the global registries. Idempotent.
void UseGameplay();

/// Registers every gameplay type, module "gameplay". Call after the layers below. Runs once.
void RegisterGameplayModuleTypes(platform::TypeRegistry& registry);

/// Registers the gameplay component types. Runs once per component registry (again after `Clear`).
void RegisterGameplayModuleComponents(platform::ComponentRegistry& registry);

}  // namespace gameplay
