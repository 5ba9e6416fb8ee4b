/*
 * Sizes the component's own rectangle during the layout passes. Enabling decides `isValid` and
 * requests a rebuild; the horizontal and vertical methods then read a preferred size, bound it
 * with Clamp and apply it through DriveSize. `m_Tracker` is shared by both axes: the horizontal
 * method clears it and the vertical one only adds, so the horizontal pass has to come first. Size
 * changes come back through SetDirty, which postpones its request while a rebuild is running.
 */
#include "screenflow/widgets/LayoutElements.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/async/Awaiters.h"
#include "platform/async/Task.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace screenflow {

using platform::DrivenTransformProperties;

platform::RectTransform* LayoutSelfControllerBase::rectTransform() {
  if (!m_Rect) m_Rect = platform::Ref<platform::RectTransform>(GetComponent<platform::RectTransform>());
  return m_Rect.get();
}

void LayoutSelfControllerBase::OnEnable() {
  // These classes compute validity only here, so a reference assigned while enabled counts from
  // the next enable on.
  isValid = ComputeValid();
  SetDirty();
}

void LayoutSelfControllerBase::OnDisable() {
  m_Tracker.Clear();
  if (auto* rt = rectTransform()) platform::LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void LayoutSelfControllerBase::SetDirty() {
  if (!isActiveAndEnabled() || !rectTransform()) return;
  if (!platform::LayoutRebuilder::IsRebuildingLayout()) {
    platform::LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
    return;
  }
  // A size set by the running pass: mark once the frame is over, so the pass does not feed itself.
  if (waitingForEndOfFrame_) return;
  // One pending wait serves all calls made until it ends.
  waitingForEndOfFrame_ = true;
  // The reference is a parameter because parameters are copied into the coroutine's frame; a
  // capture would die with the temporary lambda while the coroutine still waits.
  [](platform::Ref<LayoutSelfControllerBase> self) -> platform::Task<void> {
    auto wait = platform::Yield(platform::FramePoint::EndOfFrame);
    co_await wait;
    if (auto* s = self.get()) {
      // Cleared even when the component is now disabled, or later requests would be dropped.
      s->waitingForEndOfFrame_ = false;
      if (s->isActiveAndEnabled() && s->rectTransform())
        platform::LayoutRebuilder::MarkLayoutForRebuild(s->rectTransform());
    }
  }(platform::Ref<LayoutSelfControllerBase>(this))
                                                          .Forget();
}

float LayoutSelfControllerBase::Clamp(float v, int axis) const {
  const float lower = axis == 0 ? minValue.x : minValue.y;
  const float upperSetting = axis == 0 ? maxValue.x : maxValue.y;
  // With no upper bound the value is its own limit: for a minimum of 20, 50 stays 50, while a
  // maximum of 40 makes it 40.
  const float upper = upperSetting > 0 ? upperSetting : v;
  if (v < lower) return lower;
  if (v > upper) return upper;
  return v;
}

bool LayoutSelfControllerBase::Approximately(float a, float b) {
  // The tolerance is a millionth of the larger magnitude (0.0002 at 200), with a tiny floor so
  // that two zeros compare equal.
  return std::fabs(a - b) <
         std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), 8 * std::numeric_limits<float>::denorm_min());
}

// Axis 0 is the width, any other the height. The rectangle is not checked here; callers return
// early unless `isValid`, which ComputeValid ties to having one.
void LayoutSelfControllerBase::DriveSize(int axis, float size) {
  auto* rt = rectTransform();
  m_Tracker.Add(this, rt, axis == 0 ? DrivenTransformProperties::SizeDeltaX : DrivenTransformProperties::SizeDeltaY);
  rt->SetSizeWithCurrentAnchors(axis == 0, size);
}

// ---- text ---------------------------------------------------------------------------------------------

bool TextLayoutElement::ComputeValid() { return text && rectTransform(); }

void TextLayoutElement::SetLayoutHorizontal() {
  m_Tracker.Clear();
  if (!isValid || !fitWidth || !text) return;
  const float w = platform::PreferredWidth(*text);
  if (Approximately(w, rectTransform()->sizeDelta().x)) return;
  DriveSize(0, Clamp(w, 0));
}

void TextLayoutElement::SetLayoutVertical() {
  if (!isValid || !fitHeight || !text) return;
  DriveSize(1, Clamp(platform::PreferredHeight(*text), 1));
}

// ---- follow a group -----------------------------------------------------------------------------------

bool FollowLayoutElementPreferredSize::ComputeValid() { return target && rectTransform(); }

void FollowLayoutElementPreferredSize::LateUpdate() {
  auto* group = target.get();
  // -1 stands for no group and for not yet counted; the first count is only recorded, as enabling
  // has already requested a rebuild.
  const int count = group ? group->transform()->childCount() : -1;
  if (count != lastChildCount_) {
    const bool first = lastChildCount_ < 0;
    lastChildCount_ = count;
    if (!first) SetDirty();
  }
}

void FollowLayoutElementPreferredSize::SetLayoutHorizontal() {
  m_Tracker.Clear();
  if (!isValid || !fitWidth || !target) return;
  const float current = targetRectTransform ? targetRectTransform->rect().width : 0;
  // Keeps the margin between the own and the measured rectangle: 300 own, 200 measured and 260
  // preferred give 360. Once the measured width equals the preferred one, the result is the
  // present width and nothing is set.
  const float w = rectTransform()->sizeDelta().x + target->preferredWidth() - current;
  // Compared before clamping, unlike the vertical pass.
  if (Approximately(w, rectTransform()->sizeDelta().x)) return;
  DriveSize(0, Clamp(w, 0));
}

void FollowLayoutElementPreferredSize::SetLayoutVertical() {
  if (!isValid || !fitHeight || !target) return;
  const float current = targetRectTransform ? targetRectTransform->rect().height : 0;
  const float h = Clamp(rectTransform()->sizeDelta().y + target->preferredHeight() - current, 1);
  if (Approximately(h, rectTransform()->sizeDelta().y)) return;
  DriveSize(1, h);
}

// ---- registration -------------------------------------------------------------------------------------

void TextLayoutElement::Register(platform::ComponentRegistry& r) {
  r.Register<TextLayoutElement>()
      .Field("text", &TextLayoutElement::text)
      .Field("fitWidth", &TextLayoutElement::fitWidth)
      .Field("fitHeight", &TextLayoutElement::fitHeight)
      .Field("maxValue", &TextLayoutElement::maxValue)
      .Field("minValue", &TextLayoutElement::minValue);
}

void FollowLayoutElementPreferredSize::Register(platform::ComponentRegistry& r) {
  r.Register<FollowLayoutElementPreferredSize>()
      .Field("target", &FollowLayoutElementPreferredSize::target)
      .Field("targetRectTransform", &FollowLayoutElementPreferredSize::targetRectTransform)
      .Field("fitWidth", &FollowLayoutElementPreferredSize::fitWidth)
      .Field("fitHeight", &FollowLayoutElementPreferredSize::fitHeight)
      .Field("maxValue", &FollowLayoutElementPreferredSize::maxValue)
      .Field("minValue", &FollowLayoutElementPreferredSize::minValue);
}

}  // namespace screenflow
