#pragma once
/// Picks the canvas scaler's match by the screen's aspect at creation: screens wider (in their own
/// orientation) than the standard ratio match height, narrower ones match width. Not re-evaluated later.

#include "platform/engine/Component.h"

namespace platform {
class ComponentRegistry;
}

namespace screenflow {

class ScaleScreenRatio : public platform::Behaviour {
 public:
  static constexpr float PortraitStandardScreenRatio = 0.56f;
  static constexpr float LandscapeStandardScreenRatio = 1.8f;

  /// 1 (match height) when width / height is at least the orientation's standard ratio, else 0.
  static float MatchFor(int width, int height);
  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Awake() override;
};

}  // namespace screenflow
