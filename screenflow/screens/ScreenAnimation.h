#pragma once
/// What a screen transition plays: an animation component with an optional asset, played once to its end.
///
/// `DirectorScreenAnimation` plays a sequence director (the views' timelines); `TweenScreenAnimation` is a
/// fade, scale or slide of the view without a sequence asset. An animation without an asset (`HasAsset()`
/// false) plays nothing.

#include <cstdint>
#include <string>

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Tween.h"

namespace platform {
class ComponentRegistry;
class PlayableDirector;
}  // namespace platform

namespace screenflow {

/// The clock an animation runs on.
enum class DirectorUpdateMode : std::uint8_t { GameTime, UnscaledGameTime, Manual };

class IScreenAnimation {
 public:
  virtual ~IScreenAnimation() = default;
  /// False when there is nothing to play.
  virtual bool HasAsset() const = 0;
  virtual void SetPlayOnAwake(bool playOnAwake) = 0;
  virtual void SetTimeUpdateMode(DirectorUpdateMode mode) = 0;
  /// Starts from the beginning; `stopped` fires when it reaches its end (or is stopped).
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
  virtual platform::Event<>& stopped() = 0;
};

class TweenScreenAnimation : public platform::Behaviour, public IScreenAnimation {
 public:
  enum class Kind : std::uint8_t { None, Fade, Scale, Slide };

  /// What it animates on `target` (its own object when unset).
  Kind kind = Kind::Fade;
  float duration = 0.25f;
  platform::Ease ease = platform::Ease::OutQuad;
  /// Fade: alpha of the target's canvas group; Scale: uniform scale; Slide: anchored x and y.
  platform::Vector2 from{0, 0};
  platform::Vector2 to{1, 1};
  bool playOnAwake = false;
  platform::Ref<platform::GameObject> target;

  bool HasAsset() const override { return kind != Kind::None && duration > 0; }
  void SetPlayOnAwake(bool v) override { playOnAwake = v; }
  void SetTimeUpdateMode(DirectorUpdateMode mode) override { mode_ = mode; }
  void Play() override;
  void Stop() override;
  bool IsPlaying() const override { return tween_ && tween_->IsActive(); }
  platform::Event<>& stopped() override { return stopped_; }

  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  platform::GameObject* TargetObject() const;
  DirectorUpdateMode mode_ = DirectorUpdateMode::UnscaledGameTime;
  platform::TweenPtr tween_;
  platform::Event<> stopped_;
};

/// A sequence director as a screen animation: the director on its own object unless `director` is set.
class DirectorScreenAnimation : public platform::Behaviour, public IScreenAnimation {
 public:
  platform::Ref<platform::PlayableDirector> director;

  bool HasAsset() const override;
  void SetPlayOnAwake(bool playOnAwake) override;
  void SetTimeUpdateMode(DirectorUpdateMode mode) override;
  void Play() override;
  void Stop() override;
  bool IsPlaying() const override;
  platform::Event<>& stopped() override { return stopped_; }

  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  platform::PlayableDirector* Director() const;
  platform::Event<> stopped_;
  std::uint64_t listener_ = 0;
};

}  // namespace screenflow
