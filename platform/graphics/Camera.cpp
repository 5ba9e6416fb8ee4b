/*
 * Converts points between screen, viewport and world space, and builds the matrices a renderer
 * needs from the same fields. Viewport space is the hub: screen-to-world conversions and their
 * inverses are chained through it, using the pixel rect on one side and the view's half extents on
 * the other. Everything is computed from the current screen size and transform at each call, so
 * there is no cached state to refresh.
 */
#include "platform/graphics/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"

namespace platform {

Camera* Camera::main() {
  for (Camera* c : Object::FindObjectsOfType<Camera>())
    if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Object::FindObjectsOfType<Camera>())
    if (c->isActiveAndEnabled()) out.push_back(c);
  // A stable sort keeps cameras of equal depth in the order they were found.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

Rect Camera::pixelRect() const {
  auto w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // The edges are clamped, not the size: x -0.25 with width 0.75 covers 0 to 0.5, which is 540
  // pixels on a 1080 wide screen. A rect wholly off screen ends up with zero size.
  float x0 = std::clamp(rect.x, 0.f, 1.f), y0 = std::clamp(rect.y, 0.f, 1.f);
  float x1 = std::clamp(rect.x + rect.width, 0.f, 1.f), y1 = std::clamp(rect.y + rect.height, 0.f, 1.f);
  return {x0 * w, y0 * h, std::max(0.f, x1 - x0) * w, std::max(0.f, y1 - y0) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
  Rect r = pixelRect();
  // An empty rect gives 1, which keeps the divisions by aspect finite.
  return r.height > 0 ? r.width / r.height : 1.f;
}

namespace {
// Half extents of the view at distance z (z ignored for an orthographic camera).
Vector2 HalfView(const Camera& c, float z) {
  // With size 5 on 1080 x 1920 the half extents are 2.8125 by 5. A 60 degree perspective view has
  // a half height of about 5.77 at z 10.
  float halfH = c.orthographic ? c.orthographicSize : std::tan(c.fieldOfView * kDeg2Rad * 0.5f) * z;
  return {halfH * c.aspect(), halfH};
}
}  // namespace

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  const Transform* t = transform();
  Vector2 half = HalfView(*this, v.z);
  // Maps 0..1 to -1..1, so 0.5 is the view's centre. In perspective, z 0 has no extent and every
  // point falls on the camera itself.
  Vector3 local{(v.x * 2 - 1) * half.x, (v.y * 2 - 1) * half.y, v.z};
  return t->position() + t->rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Transform* t = transform();
  Vector3 local = t->rotation().Inverse() * (world - t->position());
  Vector2 half = HalfView(*this, local.z);
  // Where the view has no extent, the point is put at the centre, 0.5. The returned z keeps its
  // sign and is negative behind the camera.
  float vx = half.x != 0 ? local.x / half.x : 0, vy = half.y != 0 ? local.y / half.y : 0;
  return {(vx + 1) * 0.5f, (vy + 1) * 0.5f, local.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  Rect r = pixelRect();
  // With a rect starting at x 540 and 540 wide, screen x 810 gives 0.5.
  return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }
Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

void Camera::worldToCameraMatrix(float m[16]) const {
  // Inverse of the camera's rotation and translation, with z flipped: GL looks down -z, the camera down +z.
  const Transform* t = transform();
  Quaternion inv = t->rotation().Inverse();
  Vector3 ax = inv * Vector3{1, 0, 0}, ay = inv * Vector3{0, 1, 0}, az = inv * Vector3{0, 0, 1};
  // For an unrotated camera at (0, 0, -10) this is (0, 0, 10), and the flip stores -10: the world
  // origin lies ten units ahead along GL's -z.
  Vector3 p = inv * (-t->position());
  // Columns are the images of the world axes.
  m[0] = ax.x, m[1] = ax.y, m[2] = -ax.z, m[3] = 0;
  m[4] = ay.x, m[5] = ay.y, m[6] = -ay.z, m[7] = 0;
  m[8] = az.x, m[9] = az.y, m[10] = -az.z, m[11] = 0;
  m[12] = p.x, m[13] = p.y, m[14] = -p.z, m[15] = 1;
}

void Camera::projectionMatrix(float m[16]) const {
  std::fill(m, m + 16, 0.f);
  float n = nearClipPlane, f = farClipPlane;
  // Equal planes would divide by zero below, so the far one is moved one unit past the near one.
  if (f - n == 0) f = n + 1;
  if (orthographic) {
    float h = orthographicSize != 0 ? orthographicSize : 1, w = h * aspect();
    m[0] = 1 / w;
    m[5] = 1 / h;
    // Together with `m[14]` this maps the near plane to -1 and the far plane to 1.
    m[10] = -2 / (f - n);
    m[14] = -(f + n) / (f - n);
    m[15] = 1;
  } else {
    float c = 1 / std::tan(fieldOfView * kDeg2Rad * 0.5f);
    m[0] = c / aspect();
    m[5] = c;
    m[10] = -(f + n) / (f - n);
    // Copies -z, the distance ahead, into w, so the later divide shrinks far objects.
    m[11] = -1;
    m[14] = -2 * f * n / (f - n);
  }
}

void Camera::Register(ComponentRegistry& registry) {
  registry.Register<Camera>()
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("rect", &Camera::rect)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("depth", &Camera::depth);
}

}  // namespace platform
