#pragma once
/// Scene objects, components and transforms, declared together because their templates need each other.

#include "platform/engine/detail/ComponentDef.h"
#include "platform/engine/detail/GameObjectDef.h"
#include "platform/engine/detail/SceneObjectTemplates.h"
#include "platform/engine/detail/TransformDef.h"
