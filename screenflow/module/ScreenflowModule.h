#pragma once
/// The screen flow's start-up registrations: one call for its types, one for its component types.

#include "platform/di/TypeRegistry.h"
#include "platform/engine/ComponentRegistry.h"

namespace screenflow {

/// The screen flow's one start-up call: `foundation::UseFoundation()`, then the screen flow's types and
/// component types in the global registries. Idempotent.
void UseScreenflow();

/// Registers every screen-flow type, module "screenflow": the screen manager and scene director, then the
/// queue of deferred screen actions. Call after `foundation::RegisterFoundationTypes`. Runs once.
void RegisterScreenflowModuleTypes(platform::TypeRegistry& registry);

/// Registers the screen flow's component types (root canvas, base view, transition, screen animations).
/// Runs once per component registry (again after `Clear`).
void RegisterScreenflowModuleComponents(platform::ComponentRegistry& registry);

}  // namespace screenflow
