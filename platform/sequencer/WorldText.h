#pragma once
/// A text drawn in the world (not on a canvas), such as a number floating over the scene.

#include <string>

#include "platform/core/Math.h"
#include "platform/engine/Component.h"

namespace platform {

class ComponentRegistry;

class WorldText : public Behaviour {
 public:
  std::string text;
  float fontSize = 36;
  Color color = Color::white();

  /// Registers "WorldText" (fields "text", "fontSize", "color").
  static void Register(ComponentRegistry& registry);
};

/// Registers the director, the animation component and the world text with the template registry.
void RegisterSequencerComponents(ComponentRegistry& registry);

}  // namespace platform
