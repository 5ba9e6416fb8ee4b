#pragma once
/// Components: `Component` (data on a scene object) and `Behaviour` (a component with engine callbacks).
/// Declared in detail/ComponentDef.h together with GameObject and Transform.

#include "platform/engine/SceneObjects.h"
