/*
 * Drives a transform's scale from pointer events through one tween handle. Awake records the
 * resting scale, and enabling or disabling puts it back. A press starts a single tween and a
 * release a three-step sequence; each first kills what `current_` holds, so no two animations
 * fight over the same scale.
 */
#include "screenflow/widgets/AnimationButton.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/tween/TweenTargets.h"
#include "platform/ui/Selectable.h"

namespace screenflow {

void AnimationButton::Awake() {
  initialScale = transform()->localScale();
  button = gameObject()->GetComponent<platform::Button>();
}

void AnimationButton::OnEnable() { transform()->setLocalScale(initialScale); }

void AnimationButton::OnDisable() {
  // Killed before the scale is restored; a tween still running would overwrite the restored value.
  KillTweens();
  transform()->setLocalScale(initialScale);
}

void AnimationButton::OnDestroy() { KillTweens(); }

// Without a Button component only the flag decides.
bool AnimationButton::IgnoreAnimate() const { return ignoreAnimate || (button && !button->interactable()); }

void AnimationButton::KillTweens() {
  // The field is emptied before Kill runs, so nothing reached from Kill finds the old tween there.
  if (auto t = std::move(current_)) t->Kill();
  current_ = nullptr;
}

void AnimationButton::OnPointerDown(platform::PointerEventData&) {
  if (IgnoreAnimate()) return;
  KillTweens();
  auto shrink = platform::Tweens::Scale(transform(), minSize, duration);
  shrink->SetEase(platform::Ease::Linear).SetUpdate(true);
  current_ = shrink;
}

void AnimationButton::OnPointerUp(platform::PointerEventData&) {
  if (IgnoreAnimate()) return;
  KillTweens();
  auto seq = platform::Tweens::NewSequence();
  for (float target : {maxSize, minSize, 1.0f}) {
    auto step = platform::Tweens::Scale(transform(), target, duration);
    step->SetEase(platform::Ease::Linear).SetUpdate(true);
    seq->Append(step);
  }
  seq->SetUpdate(true);
  current_ = seq;
}

void AnimationButton::Register(platform::ComponentRegistry& registry) {
  registry.Register<AnimationButton>()
      .Field("maxSize", &AnimationButton::maxSize)
      .Field("minSize", &AnimationButton::minSize)
      .Field("duration", &AnimationButton::duration)
      .Field("ignoreAnimate", &AnimationButton::ignoreAnimate);
}

}  // namespace screenflow
