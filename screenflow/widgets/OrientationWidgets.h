#pragma once
/// Components views carry to follow the device: the orientation watcher and the objects that turn with it,
/// and the camera-stack bookkeeping of a scene's cameras.

#include <memory>
#include <string>
#include <vector>

#include "platform/async/Reactive.h"
#include "platform/async/Task.h"
#include "platform/core/Disposable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Device.h"
#include "platform/engine/Ref.h"
#include "platform/graphics/Camera.h"
#include "platform/tween/Tween.h"

namespace platform {
class ComponentRegistry;
}

namespace screenflow {

/// Polls the device orientation every 0.1 s of game time and publishes it in `state`.
class DetectRotateOrientation : public platform::Behaviour {
 public:
  std::shared_ptr<platform::ReactiveProperty<platform::DeviceOrientation>> state =
      std::make_shared<platform::ReactiveProperty<platform::DeviceOrientation>>();
  bool isAlive = false;

  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Awake() override;
  void OnDestroy() override { isAlive = false; }

 private:
  platform::Task<void> Poll();
};

/// Turns the listed objects to face the device's orientation (0.5 s, the shortest way).
class RotateUIFollowOrientation : public platform::Behaviour {
 public:
  std::vector<platform::Ref<platform::GameObject>> listObjects;
  platform::Ref<DetectRotateOrientation> detectRotateOrientation;

  /// Sets the watcher's state; its next poll puts back the device's own orientation when they differ.
  void RotateScreen(platform::DeviceOrientation orientation);
  /// The z angle for an orientation: 180 upside down, -90 landscape left, 90 landscape right, else 0.
  static float TargetAngle(platform::DeviceOrientation orientation);

  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Rotate(platform::DeviceOrientation orientation);
  platform::DisposablePtr subscription_;
  std::vector<platform::TweenPtr> tweens_;
};

/// Records which cameras stack on the scene's base camera, ordered by `orderInCameraStack`. Records only:
/// no camera's rendering changes.
class CameraStacker : public platform::Behaviour {
 public:
  platform::Ref<platform::Camera> curCamera;
  bool isBaseCameraStack = false;
  int orderInCameraStack = 0;

  /// The registered base stacker, or null.
  static CameraStacker* baseCamera();
  /// The base's stack (made on first use).
  static std::vector<platform::Ref<CameraStacker>>& CameraStackers();

  /// Base only: rebuilds the stack from every other stacker in the scene that has a camera.
  void UpdateCameraStack();
  /// Base only: appends `stacker` when it is not listed yet.
  void AddToCameraStack(CameraStacker* stacker);

  static void Register(platform::ComponentRegistry& registry);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void RequireBase() const;
};

}  // namespace screenflow
