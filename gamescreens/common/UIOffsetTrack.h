#pragma once
/// A sequencer track that moves and scales a bound UI rect around where it stands: the clip's animated
/// `x` and `y` are added to the rect's anchored position and its `scale` multiplies the rect's scale. The
/// rect is put back when the clip stops. The pointing hand of the colour picker bobs on it.

#include <string_view>

#include "platform/core/Math.h"
#include "platform/engine/Ref.h"
#include "platform/sequencer/Playable.h"
#include "platform/sequencer/SequenceAsset.h"
#include "platform/ui/RectTransform.h"

namespace gamescreens {

class UIOffsetBehaviour : public platform::PlayableBehaviour {
 public:
  float x = 0;
  float y = 0;
  float scale = 1;

  void OnBehaviourPause(platform::Playable& playable, const platform::FrameData& info) override;
  void ProcessFrame(platform::Playable& playable, const platform::FrameData& info,
                    platform::Object* playerData) override;
  float* AnimatedFloat(std::string_view field) override;

 private:
  void Restore();
  platform::Ref<platform::RectTransform> target_;
  platform::Vector2 basePosition_{};
  platform::Vector3 baseScale_{1, 1, 1};
};

class UIOffsetClip : public platform::PlayableAsset {
 public:
  UIOffsetBehaviour template_;
  std::unique_ptr<platform::PlayableBehaviour> CreatePlayable() const override;
};

class UIOffsetTrack : public platform::TrackAsset {};

/// Registers "UIOffsetTrack" and "UIOffsetClip" (fields and curves `x`, `y`, `scale`).
void RegisterUIOffsetTrack(platform::SequenceTypeRegistry& registry);

}  // namespace gamescreens
