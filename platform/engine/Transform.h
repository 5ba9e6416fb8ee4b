#pragma once
/// Placement of a scene object and its place in the hierarchy. Declared in detail/TransformDef.h.

#include "platform/engine/SceneObjects.h"
