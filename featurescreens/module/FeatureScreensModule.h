#pragma once
/// The feature screens layer's start-up registrations.

#include "platform/di/TypeRegistry.h"
#include "platform/engine/ComponentRegistry.h"

namespace featurescreens {

/// The layer's one start-up call: the layers below (`playerdata::UsePlayerData()` and the analytics types, until
/// the ad, analytics and feature-service layers have entries of their own), then the layer's types. Idempotent.
void UseFeatureScreens();

/// Registers every type of the layer, module "featurescreens". Call after the layers below. Runs once.
void RegisterFeatureScreensModuleTypes(platform::TypeRegistry& registry);

/// Registers the layer's component types (the loading screen's view). Runs once per component registry.
void RegisterFeatureScreensModuleComponents(platform::ComponentRegistry& registry);

}  // namespace featurescreens
