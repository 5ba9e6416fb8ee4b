#pragma once
/// The platform's component types, registered at start-up before any layer's registrations.

#include "platform/engine/ComponentRegistry.h"

namespace platform {

/// Registers every component type of the platform (graphics, paths, audio, sequencer, UI) in `registry`,
/// in that order. Runs once per registry (again after `Clear`), so it may be called any number of times.
void RegisterPlatformComponents(ComponentRegistry& registry);

}  // namespace platform
