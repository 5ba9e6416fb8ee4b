#pragma once
/// Custom sequencer tracks: text counters (UI and world), global time scale, sliders, markers and legacy
/// animations. Each kind is a track (makes the mixer), a clip (copies its behaviour template into the built
/// sequence), the clip behaviour and the mixer behaviour. They are chosen in sequence files; no code names them.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Event.h"
#include "platform/sequencer/Animation.h"
#include "platform/sequencer/SequenceAsset.h"

namespace platform {
class ComponentRegistry;
}

namespace foundation {

/// Where a clip's progress comes from.
enum class TrackCurve : std::uint8_t {
  Linear = 0,  ///< the clip's local time over its duration
  Custom = 1,  ///< the behaviour's `curve` field, animated by the sequence
};

/// Raised by the UI text counter with the shown value. Shared by the template and its copies, so listeners
/// added to a clip's template hear every built sequence.
class TextCounterEvent : public platform::Event<float> {};

// ---- UI text counter -------------------------------------------------------------------------------------

class UITextCounterBehaviour : public platform::PlayableBehaviour {
 public:
  float startValue = 0;
  float endValue = 0;
  TrackCurve curveType = TrackCurve::Linear;
  float curve = 0;
  /// Composite format with one argument, the value.
  std::string format = "{0}";
  /// May be absent.
  std::shared_ptr<TextCounterEvent> onUpdate;

  /// `format` filled with `value`.
  std::string GetText(float value) const;
  /// Writes the counted value into the bound UI text label.
  void ProcessFrame(platform::Playable& playable, const platform::FrameData& info,
                    platform::Object* playerData) override;
  float* AnimatedFloat(std::string_view field) override { return field == "curve" ? &curve : nullptr; }
};

class UITextCounterMixerBehaviour : public platform::PlayableBehaviour {};

class UITextCounterClip : public platform::PlayableAsset {
 public:
  /// `template` in sequence files.
  UITextCounterBehaviour template_;
  std::unique_ptr<platform::PlayableBehaviour> CreatePlayable() const override;
};

class UITextCounterTrack : public platform::TrackAsset {
 public:
  std::unique_ptr<platform::PlayableBehaviour> CreateTrackMixer(int inputCount) const override;
};

// ---- World text counter ----------------------------------------------------------------------------------

class WorldTextCounterBehaviour : public platform::PlayableBehaviour {
 public:
  std::int32_t startValue = 0;
  std::int32_t endValue = 0;
  TrackCurve curveType = TrackCurve::Linear;
  float curve = 0;
  /// Composite format with one argument, the whole-number value.
  std::string format = "{0}";

  /// `format` filled with `value` rounded to the nearest whole number, halves to even.
  std::string GetText(float value) const;
  /// Writes the counted value into the bound world text.
  void ProcessFrame(platform::Playable& playable, const platform::FrameData& info,
                    platform::Object* playerData) override;
  float* AnimatedFloat(std::string_view field) override { return field == "curve" ? &curve : nullptr; }
};

class WorldTextCounterMixerBehaviour : public platform::PlayableBehaviour {};

class WorldTextCounterClip : public platform::PlayableAsset {
 public:
  WorldTextCounterBehaviour template_;
  std::unique_ptr<platform::PlayableBehaviour> CreatePlayable() const override;
};

class WorldTextCounterTrack : public platform::TrackAsset {
 public:
  std::unique_ptr<platform::PlayableBehaviour> CreateTrackMixer(int inputCount) const override;
};

// ---- Time scale ------------------------------------------------------------------------------------------

class TimeScaleBehaviour : public platform::PlayableBehaviour {
 public:
  float timeScale = 1;

  /// Holds the global time scale at `timeScale`.
  void ProcessFrame(platform::Playable& playable, const platform::FrameData& info,
                    platform::Object* playerData) override;
  /// Back to 1 (not to what it was before the clip).
  void OnBehaviourPause(platform::Playable& playable, const platform::FrameData& info) override;
};

class TimeScaleMixerBehaviour : public platform::PlayableBehaviour {};

class TimeScaleClip : public platform::PlayableAsset {
 public:
  TimeScaleBehaviour template_;
  std::unique_ptr<platform::PlayableBehaviour> CreatePlayable() const override;
};

class TimeScaleTrack : public platform::TrackAsset {
 public:
  std::unique_ptr<platform::PlayableBehaviour> CreateTrackMixer(int inputCount) const override;
};

// ---- Slider ----------------------------------------------------------------------------------------------

class SliderBehaviour : public platform::PlayableBehaviour {
 public:
  float startValue = 0;
  float endValue = 0;
  TrackCurve curveType = TrackCurve::Linear;
  float curve = 0;

  /// Moves the bound slider; the slider applies its own range.
  void ProcessFrame(platform::Playable& playable, const platform::FrameData& info,
                    platform::Object* playerData) override;
  float* AnimatedFloat(std::string_view field) override { return field == "curve" ? &curve : nullptr; }
};

class SliderMixerBehaviour : public platform::PlayableBehaviour {};

class SliderClip : public platform::PlayableAsset {
 public:
  SliderBehaviour template_;
  std::unique_ptr<platform::PlayableBehaviour> CreatePlayable() const override;
};

class SliderTrack : public platform::TrackAsset {
 public:
  std::unique_ptr<platform::PlayableBehaviour> CreateTrackMixer(int inputCount) const override;
};

// ---- Marker ----------------------------------------------------------------------------------------------

/// Its clips only mark spans of the sequence.
class MarkerBehaviour : public platform::PlayableBehaviour {};

class MarkerMixerBehaviour : public platform::PlayableBehaviour {};

class MarkerClip : public platform::PlayableAsset {
 public:
  MarkerBehaviour template_;
  std::unique_ptr<platform::PlayableBehaviour> CreatePlayable() const override;
};

class MarkerTrack : public platform::TrackAsset {
 public:
  std::unique_ptr<platform::PlayableBehaviour> CreateTrackMixer(int inputCount) const override;
};

// ---- Custom animation ------------------------------------------------------------------------------------

class CustomAnimationBehaviour : public platform::PlayableBehaviour {
 public:
  std::string animationName;
  float startTime = 0;
  platform::WrapMode wrapMode = platform::WrapMode::Default;
  /// Fade in over 0.5 s instead of starting at once.
  bool crossFade = false;
  float speed = 1;
};

/// Starts the named animation of the bound legacy animation component once per activation of each clip.
class CustomAnimationMixerBehaviour : public platform::PlayableBehaviour {
 public:
  static constexpr float kCrossFadeSeconds = 0.5f;
  void ProcessFrame(platform::Playable& playable, const platform::FrameData& info,
                    platform::Object* playerData) override;
};

class CustomAnimationClip : public platform::PlayableAsset {
 public:
  CustomAnimationBehaviour template_;
  std::unique_ptr<platform::PlayableBehaviour> CreatePlayable() const override;
};

class CustomAnimationTrack : public platform::TrackAsset {
 public:
  std::unique_ptr<platform::PlayableBehaviour> CreateTrackMixer(int inputCount) const override;
};

/// Registers the six track kinds and their clips (with their template fields) for sequence files.
void RegisterSequencerTracks(platform::SequenceTypeRegistry& registry);

}  // namespace foundation
