#pragma once
/// Layout helpers that scenes and view templates attach: a camera that keeps a 9:16 portrait layout in
/// view on narrower screens, and a 3D box collider that follows its UI rectangle.

#include <functional>

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectable.h"

namespace platform {
class BoxCollider;
class Camera;
class ComponentRegistry;
class EdgeCollider2D;
class RectTransform;
}  // namespace platform

namespace featurescreens {

class ResponsiveCamera : public platform::Behaviour {
 public:
  bool _autoAddCameraEdgeCollider = false;

  void Awake() override;
  void Update() override;
  /// The size for `designSize` on this camera's screen: wider than 9:16 keeps it, narrower grows it so
  /// the visible width is that of a 9:16 screen.
  [[nodiscard]] static float FittedSize(float designSize, float aspect);
  void UpdateCamSize(float designSize);
  /// The scene's size before any fit; every fit starts from it.
  [[nodiscard]] float DesignSize() const { return designSize_; }

  static void Register(platform::ComponentRegistry& registry);

 private:
  void BuildEdgeCollider();
  platform::Camera* cam = nullptr;
  platform::EdgeCollider2D* _edgeCollider2D = nullptr;
  int _lastScreenWidth = 0, _lastScreenHeight = 0;
  float designSize_ = 0;
};

/// A slider whose value swings 0..1 and back, reporting which child of a horizontal row lies under it.
class ScaffaChoiceSlider : public platform::Behaviour {
 public:
  platform::Ref<platform::Slider> slider;
  platform::Ref<platform::HorizontalLayoutGroup> layoutGroup;
  /// Seconds per sweep.
  float speed = 1;
  int lastChoiceIndex = -1;
  std::function<void(int)> OnChoiceChanged;

  void StartSlider();
  void StopSlider();
  void RestartSlider();
  /// The child under the value, or −1 when the row has no counted child.
  [[nodiscard]] int ChoiceIndex() const;
  [[nodiscard]] const platform::TweenPtr& Tween() const { return tween; }

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  static void Register(platform::ComponentRegistry& registry);

 private:
  platform::TweenPtr tween;
};

class AdjustSizeBoxCollider3DWithRectTransform : public platform::Behaviour {
 public:
  platform::Ref<platform::RectTransform> rectTransform;
  platform::Ref<platform::BoxCollider> boxCollider;

  void Awake() override;
  /// Polls the rectangle: the engine has no size-change callback.
  void LateUpdate() override;
  void Fit();

  static void Register(platform::ComponentRegistry& registry);

 private:
  platform::Vector2 lastSize_{-1, -1}, lastPivot_{-1, -1};
};

}  // namespace featurescreens
