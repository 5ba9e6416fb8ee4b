/*
 * Converts points between screen pixels, viewport fractions and world units for an unrotated
 * orthographic view. The screen conversions only scale by the screen size and go through the
 * viewport ones, which read the current position, size and aspect on each call.
 */
#include "gameplay/camera/OrthographicCamera.h"

#include "platform/engine/Object.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"

namespace gameplay {

using platform::Vector3;

float OrthographicCamera::aspect() {
  return static_cast<float>(platform::Screen::width()) / static_cast<float>(platform::Screen::height());
}

// Maps 0..1 to -1..1 and scales by the half extents: at the origin with size 5 and aspect 2,
// viewport (0.85, 0.12) becomes x 7, y -3.8.
Vector3 OrthographicCamera::ViewportToWorldPoint(Vector3 viewport) const {
  const Vector3 p = transform()->position();
  const float halfH = orthographicSize, halfW = orthographicSize * aspect();
  // The camera looks along +z; its view is axis-aligned.
  return {p.x + (viewport.x * 2 - 1) * halfW, p.y + (viewport.y * 2 - 1) * halfH, p.z + viewport.z};
}

Vector3 OrthographicCamera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint({screen.x / static_cast<float>(platform::Screen::width()),
                               screen.y / static_cast<float>(platform::Screen::height()), screen.z});
}

// Exact inverse of ViewportToWorldPoint. It divides by the half extents, so orthographicSize must
// not be zero.
Vector3 OrthographicCamera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 p = transform()->position();
  const float halfH = orthographicSize, halfW = orthographicSize * aspect();
  return {((world.x - p.x) / halfW + 1) / 2, ((world.y - p.y) / halfH + 1) / 2, world.z - p.z};
}

Vector3 OrthographicCamera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(platform::Screen::width()), v.y * static_cast<float>(platform::Screen::height()),
          v.z};
}

OrthographicCamera* OrthographicCamera::main() { return platform::Object::FindObjectOfType<OrthographicCamera>(); }

}  // namespace gameplay
