#pragma once
/// The quests layer's start-up registrations.

#include "platform/di/TypeRegistry.h"
#include "platform/engine/ComponentRegistry.h"

namespace quests {

/// The layer's one start-up call: the feature screens below, then the layer's types and components. Idempotent.
void UseQuests();

/// Registers every type of the layer, module "quests". Call after the layers below. Runs once.
void RegisterQuestsModuleTypes(platform::TypeRegistry& registry);

/// Registers the layer's component types (the quest and racing views). Runs once per component registry.
void RegisterQuestsModuleComponents(platform::ComponentRegistry& registry);

}  // namespace quests
