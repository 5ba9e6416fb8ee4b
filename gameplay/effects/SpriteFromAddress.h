#pragma once
/// Gives the sprite renderer on its object the sprite at an asset address, when the object wakes: how
/// authored pictures, marks and highlights name their sprites in templates.

#include <string>

#include "platform/engine/Component.h"

namespace gameplay {

class SpriteFromAddress : public platform::Behaviour {
 public:
  std::string address;
  /// The renderer's sorting order when not negative.
  int sortingOrder = -1;
  /// Loads the sprite through the current scene's asset library; false, with an error line naming the
  /// address, when there is no library or no such sprite.
  bool Apply();

 protected:
  void Awake() override { Apply(); }
};

}  // namespace gameplay
