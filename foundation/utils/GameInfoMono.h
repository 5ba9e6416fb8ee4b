#pragma once
/// The version label.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"

namespace foundation {

/// Writes the version text into the UI text label on its own object, then hides the object.
class GameInfoMono : public platform::Behaviour {
 public:
  platform::Ref<platform::Text> gameInfoText;

 protected:
  void Start() override;
};

}  // namespace foundation
