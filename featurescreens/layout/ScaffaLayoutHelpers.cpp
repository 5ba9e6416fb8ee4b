/*
 * Keeps scene and view objects matched to the screen and to their layout by polling once a frame.
 * The camera takes its authored size at Awake, derives each fit from that size and, on request,
 * traces the visible edges into an edge collider. The choice slider lets an endless tween move its
 * value and turns that value into a child index, which it reports when it changes. The box
 * collider copies size and pivot from its rectangle whenever either differs from the last copy.
 */
#include "featurescreens/layout/ScaffaLayoutHelpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/BoxCollider.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Collider2D.h"
#include "platform/tween/TweenTargets.h"
#include "platform/ui/RectTransform.h"

namespace featurescreens {

// An orthographic size is half the visible height, so the visible width is 2 * size * aspect. With
// design size 5 and aspect 0.5, the result is 0.5625 / 0.5 * 5 = 5.625, and the width 2 * 5.625 *
// 0.5 = 5.625 equals that of size 5 at 9:16. An aspect of zero or less returns the design size and
// avoids the division.
float ResponsiveCamera::FittedSize(float designSize, float aspect) {
  if (aspect <= 0) return designSize;
  return std::max(designSize, 0.5625f / aspect * designSize);
}

void ResponsiveCamera::UpdateCamSize(float designSize) {
  if (!cam) return;
  cam->orthographicSize = FittedSize(designSize, cam->aspect());
}

void ResponsiveCamera::Awake() {
  cam = GetComponent<platform::Camera>();
  _lastScreenWidth = platform::Screen::width();
  _lastScreenHeight = platform::Screen::height();
  if (!cam) return;
  // Must be read before the first fit, which overwrites orthographicSize.
  designSize_ = cam->orthographicSize;
  UpdateCamSize(designSize_);
  if (_autoAddCameraEdgeCollider) {
    // The collider is looked up only here, so the flag has to be set before Awake for the edges to
    // be built.
    _edgeCollider2D = GetComponent<platform::EdgeCollider2D>();
    BuildEdgeCollider();
  }
}

void ResponsiveCamera::Update() {
  if (platform::Screen::width() == _lastScreenWidth && platform::Screen::height() == _lastScreenHeight) return;
  _lastScreenWidth = platform::Screen::width();
  _lastScreenHeight = platform::Screen::height();
  // From the scene's size, not the last fitted one: going back and forth must not keep growing it.
  UpdateCamSize(designSize_);
  if (_autoAddCameraEdgeCollider) BuildEdgeCollider();
}

// Relies on the stored screen size and the fitted camera size, so callers update both first; the
// corners would otherwise map to the old view.
void ResponsiveCamera::BuildEdgeCollider() {
  if (!cam || !_edgeCollider2D) return;
  const auto w = static_cast<float>(_lastScreenWidth), h = static_cast<float>(_lastScreenHeight);
  std::vector<platform::Vector2> points;
  // The first corner is repeated as a fifth point to close the outline, since an edge collider is
  // an open line.
  for (platform::Vector3 screen : {platform::Vector3{0, 0, 0}, platform::Vector3{w, 0, 0}, platform::Vector3{w, h, 0},
                                   platform::Vector3{0, h, 0}, platform::Vector3{0, 0, 0}}) {
    platform::Vector3 world = cam->ScreenToWorldPoint(screen);
    // The collider's points are local to its object; the corners are wanted in the world.
    platform::Vector3 local = _edgeCollider2D->transform()->InverseTransformPoint({world.x, world.y, 0});
    points.push_back({local.x, local.y});
  }
  _edgeCollider2D->SetPoints(std::move(points));
}

void ResponsiveCamera::Register(platform::ComponentRegistry& registry) {
  registry.Register<ResponsiveCamera>().Field("_autoAddCameraEdgeCollider",
                                              &ResponsiveCamera::_autoAddCameraEdgeCollider);
}

// ---- choice slider ---------------------------------------------------------------------------------

void ScaffaChoiceSlider::Start() {
  if (!slider) return;
  // The speed field is passed as the duration, so a larger value gives a slower sweep.
  tween = platform::Tweens::SliderValue(slider.get(), 1.f, speed);
  tween->SetEase(platform::Ease::Linear).SetLoops(-1, platform::LoopType::Yoyo);
}

void ScaffaChoiceSlider::StartSlider() {
  if (tween) tween->Play();
}
void ScaffaChoiceSlider::StopSlider() {
  if (tween) tween->Pause();
}
void ScaffaChoiceSlider::RestartSlider() {
  if (tween) tween->Restart();
}

void ScaffaChoiceSlider::OnDestroy() {
  if (tween) tween->Kill();
}

// Walks the row until the summed widths reach the value's share of the row. Three children of
// width 100 with spacing 10 give a total of 330; at value 0.5 the threshold is (330 - 10) * 0.5 =
// 160, the sums run 110, 220, and the result is 1. The gap after a child counts as part of that
// child.
int ScaffaChoiceSlider::ChoiceIndex() const {
  if (!layoutGroup || !slider) return -1;
  const std::vector<platform::RectTransform*> children = layoutGroup->LaidOutChildren();
  const float spacing = layoutGroup->spacing;
  float total = 0;
  for (platform::RectTransform* child : children) total += child->rect().width + std::trunc(spacing);
  if (children.empty() || total == 0) return -1;
  const float threshold = (total - spacing) * slider->value();
  float sum = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    sum += children[i]->rect().width + spacing;
    if (sum >= threshold) return static_cast<int>(i);
  }
  return -1;
}

void ScaffaChoiceSlider::LateUpdate() {
  if (!OnChoiceChanged) return;
  const int index = ChoiceIndex();
  if (index == lastChoiceIndex) return;
  // Stored before the call, so a handler that reads lastChoiceIndex sees the new index.
  lastChoiceIndex = index;
  OnChoiceChanged(index);
}

void ScaffaChoiceSlider::Register(platform::ComponentRegistry& registry) {
  registry.Register<ScaffaChoiceSlider>()
      .Field("slider", &ScaffaChoiceSlider::slider)
      .Field("layoutGroup", &ScaffaChoiceSlider::layoutGroup)
      .Field("speed", &ScaffaChoiceSlider::speed);
}

// ---- box collider ----------------------------------------------------------------------------------

void AdjustSizeBoxCollider3DWithRectTransform::Awake() {
  if (!rectTransform) rectTransform = platform::Ref<platform::RectTransform>(GetComponent<platform::RectTransform>());
  if (!boxCollider) boxCollider = platform::Ref<platform::BoxCollider>(GetComponent<platform::BoxCollider>());
  Fit();
}

void AdjustSizeBoxCollider3DWithRectTransform::LateUpdate() {
  if (!rectTransform) return;
  const platform::Rect r = rectTransform->rect();
  // The pivot is compared too, because moving it shifts the centre while the size stays the same.
  if (platform::Vector2{r.width, r.height} != lastSize_ || rectTransform->pivot() != lastPivot_) Fit();
}

void AdjustSizeBoxCollider3DWithRectTransform::Fit() {
  if (!rectTransform || !boxCollider) return;
  const platform::Rect r = rectTransform->rect();
  const platform::Vector2 pivot = rectTransform->pivot();
  lastSize_ = {r.width, r.height};
  lastPivot_ = pivot;
  boxCollider->size = {r.width, r.height, 1};
  // The rectangle's middle relative to its pivot: 200 by 100 with pivot (0, 1) gives (200 * 0.5,
  // 100 * -0.5) = (100, -50).
  boxCollider->center = {r.width * (0.5f - pivot.x), r.height * (0.5f - pivot.y), 0};
}

void AdjustSizeBoxCollider3DWithRectTransform::Register(platform::ComponentRegistry& registry) {
  registry.Register<AdjustSizeBoxCollider3DWithRectTransform>()
      .Field("rectTransform", &AdjustSizeBoxCollider3DWithRectTransform::rectTransform)
      .Field("boxCollider", &AdjustSizeBoxCollider3DWithRectTransform::boxCollider);
}

}  // namespace featurescreens
