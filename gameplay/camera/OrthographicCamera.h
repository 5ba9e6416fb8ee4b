#pragma once
/// The gameplay's orthographic camera: half the view height in world units, centred on the object, over
/// the whole screen. It converts screen and viewport points to world points for the brush and the input.

#include "platform/core/Math.h"
#include "platform/engine/Component.h"

namespace gameplay {

class OrthographicCamera : public platform::Behaviour {
 public:
  /// Half the view's height in world units.
  float orthographicSize = 5;

  /// Screen width over height.
  static float aspect();
  /// Screen pixels (origin bottom-left) to world; z is the distance in front of the camera.
  platform::Vector3 ScreenToWorldPoint(platform::Vector3 screen) const;
  /// Viewport (0 to 1 over the screen) to world; z is the distance in front of the camera.
  platform::Vector3 ViewportToWorldPoint(platform::Vector3 viewport) const;
  platform::Vector3 WorldToViewportPoint(platform::Vector3 world) const;
  platform::Vector3 WorldToScreenPoint(platform::Vector3 world) const;

  /// The first live camera in the scene, or null.
  static OrthographicCamera* main();
};

}  // namespace gameplay
