#pragma once
/// The feature screens layer's start-up registration: one call for its types.

#include "platform/di/TypeRegistry.h"

namespace featurescreens {

/// Registers every type of the layer, module "featurescreens". Call after the layers below. Runs once.
void RegisterFeatureScreensModuleTypes(platform::TypeRegistry& registry);

}  // namespace featurescreens
