#pragma once
/// Object templates, the component registry and the field traits together (and so the whole JSON header).
/// Engine headers include only the part they need: Template.h, ComponentRegistry.h or FieldTraits.h.

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/FieldTraits.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"
