#pragma once
/// The gameplay's registrations in the main scene's scope: the state machine over every concrete state,
/// the scene's manager, brush and camera components, the effect services, and the build step that hands
/// the components their services before the machine's start loads the first level.

#include "platform/di/Container.h"
#include "platform/engine/Scene.h"

namespace gameplay {

/// The scope must also hold the signal bus, the game's signals, the player data, the assets and the
/// gameplay screens these resolve.
void InstallGameScene(platform::ContainerBuilder& builder, platform::Scene scene);

}  // namespace gameplay
