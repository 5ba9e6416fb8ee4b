/*
 * Eases the camera toward a stored target of position, size and duration. Focus and Review compute
 * that target from the renderers' joint bounds through ZoomToInternal, and Update moves the camera
 * a little closer each frame. Capture must have stored the starting view before a target is set.
 */
#include "gameplay/camera/CameraManager.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"

namespace gameplay {

using platform::Bounds;
using platform::Vector3;

void CameraManager::Awake() { Capture(); }

// Runs once, as soon as a camera is present. It makes the starting view the target too, so Update
// holds still until a zoom is requested; running after a zoom, it would overwrite that target.
void CameraManager::Capture() {
  if (captured_ || !GameplayCamera) return;
  originalGameplayCameraData = {GameplayCamera->transform()->position(), GameplayCamera->orthographicSize};
  targetGameplayCameraData = {originalGameplayCameraData, 0.f};
  captured_ = true;
}

// Extents (2, 3) give 3 on a wide screen. At aspect 0.5 they give 3 / 0.5 = 6, whose half width is
// again 3.
float CameraManager::FittedSize(const Bounds& box, float aspect) {
  const float half = std::max(box.extents.x, box.extents.y);
  return aspect > 1 ? half : half / aspect;
}

void CameraManager::Focus(const std::vector<platform::Renderer*>& targetRenderers, float duration) {
  ZoomToInternal(targetRenderers, duration, [](float size) { return size + 1.5f; });
}

void CameraManager::Review(const std::vector<platform::Renderer*>& targetRenderers, float duration) {
  ZoomToInternal(targetRenderers, duration, [](float size) { return 2 * size + 3; });
}

void CameraManager::ZoomToInternal(const std::vector<platform::Renderer*>& targetRenderers, float duration,
                                   const std::function<float(float)>& orthographicSizeModifier) {
  Capture();
  // Starts from the first real bounds, because an empty default box would pull the origin into the
  // frame.
  std::optional<Bounds> box;
  for (auto* r : targetRenderers) {
    if (!r) continue;
    Bounds b = r->bounds();
    if (!box) {
      box = b;
      continue;
    }
    box->Encapsulate(b.min());
    box->Encapsulate(b.max());
  }
  if (!box || !GameplayCamera) return;
  const float aspect = static_cast<float>(platform::Screen::width()) / static_cast<float>(platform::Screen::height());
  float size = FittedSize(*box, aspect);
  if (orthographicSizeModifier) size = orthographicSizeModifier(size);
  const float z = GameplayCamera->transform()->position().z;
  targetGameplayCameraData = {CameraData{{box->center.x, box->center.y, z}, size}, duration};
}

void CameraManager::ResetGameplayCamera() {
  if (!GameplayCamera) return;
  GameplayCamera->transform()->setPosition(originalGameplayCameraData.position);
  GameplayCamera->orthographicSize = originalGameplayCameraData.orthographicSize;
}

void CameraManager::Update() {
  Capture();
  if (!GameplayCamera) return;
  const auto& [target, duration] = targetGameplayCameraData;
  // The duration sets a rate, not an end time: dt 0.02 with duration 0.5 covers about 4% of the
  // remaining distance. The tiny addend avoids dividing by zero, so duration 0 jumps to the target
  // on the next frame with a positive dt.
  const float t = platform::Mathf::Clamp01(platform::Time::deltaTime() / (duration + 0.000001f));
  auto* cam = GameplayCamera->transform();
  Vector3 p = cam->position();
  Vector3 next = Vector3::Lerp(p, target.position, t);
  cam->setPosition({next.x, next.y, p.z});
  GameplayCamera->orthographicSize =
      platform::Mathf::Lerp(GameplayCamera->orthographicSize, target.orthographicSize, t);
}

}  // namespace gameplay
