#pragma once
/// Registration of the container layer's own types (call in the foundation's module, before its services).

#include "platform/di/TypeRegistry.h"

namespace foundation {

/// Registers the lifecycle interfaces, `IDependencyContainer`, `ContainerWrapper` and `ContainerAdapter`.
void RegisterDiTypes(platform::TypeRegistry& registry);

}  // namespace foundation
