#pragma once
/// The camera: an orthographic view of the world (a perspective one converts points too), its clear
/// colour and the part of the screen it covers. Screen points are pixels with the origin at the bottom
/// left; viewport points run from 0 to 1 over the camera's rect; z is the distance along the camera's view.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/engine/Component.h"

namespace platform {

class ComponentRegistry;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera final : public Behaviour {
 public:
  /// The first enabled camera tagged "MainCamera", else null.
  static Camera* main();
  /// Every enabled camera, lowest `depth` first (drawn first).
  static std::vector<Camera*> allCameras();

  bool orthographic = true;
  /// Half the view's height in world units.
  float orthographicSize = 5;
  /// Vertical field of view in degrees, for a perspective camera.
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0};
  /// Normalised screen rectangle the camera draws into.
  Rect rect{0, 0, 1, 1};
  /// Bit n set: objects on layer n are drawn.
  std::uint32_t cullingMask = 0xFFFFFFFFu;
  /// Cameras draw in increasing depth.
  float depth = 0;

  /// The camera's rect in screen pixels.
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  /// Width over height of the pixel rect.
  float aspect() const;

  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;

  /// Column-major 4x4 matrices for a renderer: world to camera space (looking along -z), and camera space
  /// to clip space.
  void worldToCameraMatrix(float out[16]) const;
  void projectionMatrix(float out[16]) const;

  static void Register(ComponentRegistry& registry);
};

}  // namespace platform
