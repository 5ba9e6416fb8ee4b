#pragma once
/// The foundation's start-up registrations: one call for its types, one for its component types.

#include "platform/di/TypeRegistry.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/sequencer/SequenceAsset.h"

namespace foundation {

/// The foundation layer's one start-up call: the platform's component types, then the foundation's types
/// (`TypeRegistry::Instance()`) and component types (`ComponentRegistry::Instance()`). Idempotent; it runs
/// the component part again after `ComponentRegistry::Clear()`.
void UseFoundation();

/// Registers every foundation type, module "foundation": container layer, signals, log and kit
/// configuration, saved user data, sound settings, installers, then the root-scope services the installer
/// registers (assets, pools, audio, image loading). Runs once; later calls do nothing.
void RegisterFoundationTypes(platform::TypeRegistry& registry);

/// Registers the foundation's component types (pools, director helper, overlays) in `components` and its
/// sequencer tracks and clips in `sequences`. Runs once per component registry (again after `Clear`).
void RegisterFoundationComponents(
    platform::ComponentRegistry& components,
    platform::SequenceTypeRegistry& sequences = platform::SequenceTypeRegistry::Instance());

}  // namespace foundation
