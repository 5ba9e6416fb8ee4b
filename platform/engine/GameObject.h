#pragma once
/// Scene objects: name, active state, tag and layer, a transform, components and a place in a scene.
/// Declared in detail/GameObjectDef.h.

#include "platform/engine/SceneObjects.h"
