#pragma once
/// The gameplay layer's start-up registrations: one call for its types, one for its component types.

#include "foundation/signals/SignalBus.h"
#include "gameplay/common/GameSignals.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/ComponentRegistry.h"

namespace gameplay {

/// The game's six signals: registered with the layer's types, declared by the main scene's scope.
using GameplaySignals = foundation::SignalList<ChangeBrushSignal, TapToStartSignal, ChangeStatusColorPickerSignal,
                                               EnterVoidStateSignal, GalleryStartedSignal, UndoSignal>;

/// The gameplay layer's one start-up call: the layers below (`featurescreens::UseFeatureScreens()`, which
/// brings the player data, and the analytics layer), then the gameplay's types and component types in the global
/// registries. Idempotent.
void UseGameplay();

/// Registers every gameplay type, module "gameplay". Call after the layers below. Runs once.
void RegisterGameplayModuleTypes(platform::TypeRegistry& registry);

/// Registers the gameplay component types. Runs once per component registry (again after `Clear`).
void RegisterGameplayModuleComponents(platform::ComponentRegistry& registry);

}  // namespace gameplay
