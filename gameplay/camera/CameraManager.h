#pragma once
/// Keeps the gameplay camera framed on the part in play (close) or the whole picture (wide), easing
/// toward the target every frame.

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Renderers.h"

namespace gameplay {

struct CameraData {
  platform::Vector3 position;
  float orthographicSize = 5;
};

class CameraManager : public platform::Behaviour {
 public:
  platform::Ref<platform::Camera> GameplayCamera;

  /// Close framing: fitted size + 1.5.
  void Focus(const std::vector<platform::Renderer*>& targetRenderers, float duration);
  /// Wide framing: 2 × fitted size + 3.
  void Review(const std::vector<platform::Renderer*>& targetRenderers, float duration);
  /// An empty list keeps the current target.
  void ZoomToInternal(const std::vector<platform::Renderer*>& targetRenderers, float duration,
                      const std::function<float(float)>& orthographicSizeModifier = {});
  /// Back at once to where the camera was when the manager woke; the target stays.
  void ResetGameplayCamera();

  /// The larger half-extent of the box, turned into a size that fits the screen's aspect.
  static float FittedSize(const platform::Bounds& box, float aspect);

  const CameraData& OriginalData() const { return originalGameplayCameraData; }
  const CameraData& TargetData() const { return targetGameplayCameraData.first; }
  float TargetDuration() const { return targetGameplayCameraData.second; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Capture();
  CameraData originalGameplayCameraData;
  std::pair<CameraData, float> targetGameplayCameraData;
  bool captured_ = false;
};

}  // namespace gameplay
