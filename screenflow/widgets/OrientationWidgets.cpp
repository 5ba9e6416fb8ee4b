/*
 * Holds two independent mechanisms. For orientation, DetectRotateOrientation polls the device and
 * writes changes into its `state`; RotateUIFollowOrientation subscribes to that and turns its
 * listed objects with tweens. For cameras, the enabled base CameraStacker occupies one
 * process-wide slot, and the list of the other stackers is edited through it. The base builds that
 * list from the scene when enabled, stackers enabled afterwards join through it, and disabling the
 * base empties both.
 */
#include "screenflow/widgets/OrientationWidgets.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/async/Awaiters.h"
#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Screen.h"
#include "platform/tween/TweenTargets.h"

namespace screenflow {

namespace {

const char* ScreenOrientationName(platform::ScreenOrientation o) {
  switch (o) {
    case platform::ScreenOrientation::Portrait:
      return "Portrait";
    case platform::ScreenOrientation::PortraitUpsideDown:
      return "PortraitUpsideDown";
    case platform::ScreenOrientation::LandscapeLeft:
      return "LandscapeLeft";
    case platform::ScreenOrientation::LandscapeRight:
      return "LandscapeRight";
    case platform::ScreenOrientation::AutoRotation:
      return "AutoRotation";
  }
  return "Unknown";
}

/// 0 <= angle < 360.
float Positive(float angle) {
  // fmod keeps the sign of its input: -450 gives -90, which becomes 270.
  float a = std::fmod(angle, 360.f);
  return a < 0 ? a + 360.f : a;
}

platform::Ref<CameraStacker>& BaseSlot() {
  static platform::Ref<CameraStacker> base;
  return base;
}

}  // namespace

void DetectRotateOrientation::Awake() {
  isAlive = true;
  state->SetValue(platform::Device::orientation());
  Poll().Forget();
}

platform::Task<void> DetectRotateOrientation::Poll() {
  // The component may be destroyed during the wait, so the loop tests this reference before it
  // touches a member again.
  platform::Ref<DetectRotateOrientation> self(this);
  platform::Console::Log("Start Detect Orientation");
  while (self && self->isAlive) {
    platform::DeviceOrientation now = platform::Device::orientation();
    // Compared with the shared state, not with the last reading, so a value set through
    // RotateScreen lasts until a check finds the device reporting another.
    if (self->state->Value() != now) {
      self->state->SetValue(now);
      platform::Console::Log(std::string("Change Device Orientation = ") + platform::DeviceOrientationName(now) +
                             " Screen Orientation = " + ScreenOrientationName(platform::Screen::orientation()));
    }
    auto wait = platform::Delay(0.1f);
    co_await wait;
  }
}

void DetectRotateOrientation::Register(platform::ComponentRegistry& registry) {
  registry.Register<DetectRotateOrientation>();
}

// The two landscape readings turn in opposite directions; a reading not listed counts as upright.
float RotateUIFollowOrientation::TargetAngle(platform::DeviceOrientation orientation) {
  switch (orientation) {
    case platform::DeviceOrientation::PortraitUpsideDown:
      return 180;
    case platform::DeviceOrientation::LandscapeLeft:
      return -90;
    case platform::DeviceOrientation::LandscapeRight:
      return 90;
    default:
      return 0;
  }
}

void RotateUIFollowOrientation::Awake() {
  // A watcher set on the component wins; the scene is searched only without one.
  if (!detectRotateOrientation)
    detectRotateOrientation =
        platform::Ref<DetectRotateOrientation>(platform::Object::FindObjectOfType<DetectRotateOrientation>());
}

void RotateUIFollowOrientation::Start() {
  DetectRotateOrientation* watcher = detectRotateOrientation.get();
  if (!watcher) {
    platform::Console::LogWarning("RotateUIFollowOrientation: no DetectRotateOrientation in the scene");
    return;
  }
  // The handler holds a reference instead of `this`, so a value arriving after destruction is
  // ignored.
  platform::Ref<RotateUIFollowOrientation> self(this);
  subscription_ = watcher->state->Subscribe([self](const platform::DeviceOrientation& o) {
    if (auto* me = self.get()) me->Rotate(o);
  });
}

void RotateUIFollowOrientation::OnDestroy() {
  // Unsubscribed first, so no new value can start tweens while the old ones are killed.
  if (subscription_) subscription_->Dispose();
  for (auto& t : tweens_)
    if (t) t->Kill();
  tweens_.clear();
}

void RotateUIFollowOrientation::RotateScreen(platform::DeviceOrientation orientation) {
  if (auto* watcher = detectRotateOrientation.get()) watcher->state->SetValue(orientation);
}

void RotateUIFollowOrientation::Rotate(platform::DeviceOrientation orientation) {
  // Earlier tweens are stopped first, or two would pull the same object to different angles.
  for (auto& t : tweens_)
    if (t) t->Kill();
  tweens_.clear();
  const float target = TargetAngle(orientation);
  for (auto& ref : listObjects) {
    platform::GameObject* go = ref.get();
    if (!go) continue;
    platform::Transform* t = go->transform();
    platform::Vector3 now = t->localEulerAngles();
    // The shortest way: the end angle within 180 degrees of the current one.
    float from = Positive(now.z);
    // From 350 to target 0 the difference wraps to 10 and the end angle is 360; from 0 to -90 it
    // wraps to 270, becomes -90 and ends at -90. Exactly 180 stays positive.
    float delta = Positive(target - from);
    if (delta > 180) delta -= 360;
    tweens_.push_back(platform::Tweens::LocalRotate(t, {Positive(now.x), Positive(now.y), from + delta}, 0.5f));
  }
}

void RotateUIFollowOrientation::Register(platform::ComponentRegistry& registry) {
  registry.Register<RotateUIFollowOrientation>()
      .Field("listObjects", &RotateUIFollowOrientation::listObjects)
      .Field("detectRotateOrientation", &RotateUIFollowOrientation::detectRotateOrientation);
}

CameraStacker* CameraStacker::baseCamera() { return BaseSlot().get(); }

std::vector<platform::Ref<CameraStacker>>& CameraStacker::CameraStackers() {
  static std::vector<platform::Ref<CameraStacker>> stackers;
  return stackers;
}

// Only the base that currently holds the slot passes; one displaced by a later base throws here.
void CameraStacker::RequireBase() const {
  if (!isBaseCameraStack || baseCamera() != this)
    throw std::logic_error("Camera stack should be updated by the base camera!");
}

void CameraStacker::OnEnable() {
  // Needed before joining, because UpdateCameraStack leaves out stackers without a camera.
  if (!curCamera) curCamera = platform::Ref<platform::Camera>(GetComponent<platform::Camera>());
  if (isBaseCameraStack) {
    CameraStacker* other = baseCamera();
    if (other && other != this) platform::Console::LogWarning("Have 2 camera base on scene");
    // The slot is filled before the update, which throws unless this object holds it. With two
    // bases the later one takes over.
    BaseSlot() = platform::Ref<CameraStacker>(this);
    UpdateCameraStack();
  } else if (CameraStacker* base = baseCamera()) {
    base->AddToCameraStack(this);
  }
}

void CameraStacker::OnDisable() {
  // A displaced base must not clear what its successor now holds.
  if (isBaseCameraStack && baseCamera() == this) {
    BaseSlot() = nullptr;
    CameraStackers().clear();
  }
}

void CameraStacker::UpdateCameraStack() {
  RequireBase();
  std::vector<platform::Ref<CameraStacker>> next;
  for (CameraStacker* s : platform::Object::FindObjectsOfType<CameraStacker>())
    if (s != this && s->curCamera) next.push_back(platform::Ref<CameraStacker>(s));
  // Lower orders come first; equal ones keep the order in which they were found.
  std::stable_sort(next.begin(), next.end(),
                   [](const auto& a, const auto& b) { return a->orderInCameraStack < b->orderInCameraStack; });
  auto& list = CameraStackers();
  if (next != list) list = std::move(next);
}

void CameraStacker::AddToCameraStack(CameraStacker* stacker) {
  RequireBase();
  auto& list = CameraStackers();
  // An entry stays when its stacker is disabled, so enabling it again must not add it twice.
  for (auto& s : list)
    if (s.get() == stacker) return;
  list.push_back(platform::Ref<CameraStacker>(stacker));
}

void CameraStacker::Register(platform::ComponentRegistry& registry) {
  registry.Register<CameraStacker>()
      .Field("curCamera", &CameraStacker::curCamera)
      .Field("isBaseCameraStack", &CameraStacker::isBaseCameraStack)
      .Field("orderInCameraStack", &CameraStacker::orderInCameraStack);
}

}  // namespace screenflow
