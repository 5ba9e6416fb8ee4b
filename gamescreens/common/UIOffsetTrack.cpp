/*
 * Offsets and scales a rect while a sequence clip plays, then puts it back. Each frame is computed
 * from the stored rest pose, not from the rect's current one, so offsets never accumulate.
 * Pausing, or a change of bound rect, restores the old target first.
 */
#include "gamescreens/common/UIOffsetTrack.h"

namespace gamescreens {

// The pointer leads into this behaviour and is valid only while it lives; an unknown name gives
// null.
float* UIOffsetBehaviour::AnimatedFloat(std::string_view field) {
  if (field == "x") return &x;
  if (field == "y") return &y;
  if (field == "scale") return &scale;
  return nullptr;
}

void UIOffsetBehaviour::ProcessFrame(platform::Playable&, const platform::FrameData&, platform::Object* playerData) {
  auto* rect = dynamic_cast<platform::RectTransform*>(playerData);
  if (!rect) return;
  if (target_.get() != rect) {
    Restore();
    // Where the rect stands when the clip starts is its rest pose.
    target_ = platform::Ref<platform::RectTransform>(rect);
    basePosition_ = rect->anchoredPosition();
    baseScale_ = rect->transform()->localScale();
  }
  rect->setAnchoredPosition({basePosition_.x + x, basePosition_.y + y});
  rect->transform()->setLocalScale({baseScale_.x * scale, baseScale_.y * scale, baseScale_.z});
}

void UIOffsetBehaviour::OnBehaviourPause(platform::Playable&, const platform::FrameData&) { Restore(); }

void UIOffsetBehaviour::Restore() {
  if (platform::RectTransform* rect = target_.get()) {
    rect->setAnchoredPosition(basePosition_);
    rect->transform()->setLocalScale(baseScale_);
  }
  // Clearing the target makes a repeated Restore harmless and has the next frame capture a fresh
  // rest pose.
  target_ = {};
}

std::unique_ptr<platform::PlayableBehaviour> UIOffsetClip::CreatePlayable() const {
  // Each playable gets its own copy, so animating its values leaves the clip's template unchanged.
  return std::make_unique<UIOffsetBehaviour>(template_);
}

void RegisterUIOffsetTrack(platform::SequenceTypeRegistry& registry) {
  registry.RegisterTrack<UIOffsetTrack>("UIOffsetTrack");
  registry.RegisterClip("UIOffsetClip", &UIOffsetClip::template_)
      .Field("x", &UIOffsetBehaviour::x)
      .Field("y", &UIOffsetBehaviour::y)
      .Field("scale", &UIOffsetBehaviour::scale);
}

}  // namespace gamescreens
