#pragma once
/// The gameplay layer's start-up registrations: one call for its types, one for its component types.

#include "platform/di/TypeRegistry.h"
#include "platform/engine/ObjectTemplate.h"

namespace gameplay {

/// Registers every gameplay type, module "gameplay". Call after the layers below. Runs once.
void RegisterGameplayModuleTypes(platform::TypeRegistry& registry);

/// Registers the gameplay component types. Runs once per component registry (again after `Clear`).
void RegisterGameplayModuleComponents(platform::ComponentRegistry& registry);

}  // namespace gameplay
