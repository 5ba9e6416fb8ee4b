#pragma once
/// The legacy animation component: named animation states, each with a time, wrap mode and speed, played at
/// once or cross-faded. Clips carry a length and an optional sampling step that poses the object.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace platform {

class ComponentRegistry;
class GameObject;

/// How an animation behaves at its end.
enum class WrapMode : std::uint8_t {
  Default = 0,       ///< the component's wrap mode (Once when that is Default too)
  Once = 1,          ///< stops at the end and rewinds
  Loop = 2,          ///< starts over
  PingPong = 3,      ///< runs back and forth
  ClampForever = 4,  ///< holds the last pose and keeps playing
};

class AnimationClip {
 public:
  std::string name;
  /// Seconds.
  float length = 1;
  WrapMode wrapMode = WrapMode::Default;
  /// Poses `target` at `time` (seconds into the clip) with blend weight `weight`; may be empty.
  std::function<void(GameObject& target, float time, float weight)> sample;
};

/// One named animation of a component. Reached through Animation::GetState for immediate use.
class AnimationState {
 public:
  const std::string& name() const { return name_; }
  const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
  float length() const { return clip_ ? clip_->length : 0; }

  /// Seconds since it started (not wrapped).
  float time = 0;
  WrapMode wrapMode = WrapMode::Default;
  float speed = 1;
  /// Blend weight; a cross-fade moves it.
  float weight = 0;
  /// Playing.
  bool enabled = false;

  /// time / length.
  float normalizedTime() const { return length() > 0 ? time / length() : 0; }

 private:
  friend class Animation;
  std::string name_;
  std::shared_ptr<AnimationClip> clip_;
  float fadeTarget_ = 1;
  float fadeSpeed_ = 0;  // weight per second; 0 when not fading
};

class Animation : public Behaviour {
 public:
  /// Played by Play() and, with `playAutomatically`, when the component is enabled.
  std::shared_ptr<AnimationClip> clip;
  /// One state per clip, named like the clip, made when the component wakes.
  std::vector<std::shared_ptr<AnimationClip>> clips;
  bool playAutomatically = true;
  WrapMode wrapMode = WrapMode::Default;

  /// Adds (or replaces) the state `stateName` playing `animationClip`.
  void AddClip(std::shared_ptr<AnimationClip> animationClip, std::string stateName);
  /// Null when there is none.
  AnimationState* GetState(std::string_view stateName);
  /// In the order they were added.
  std::vector<AnimationState*> states();
  int GetClipCount() const { return static_cast<int>(states_.size()); }

  /// Plays `clip`; false when there is none.
  bool Play();
  /// Plays the state at once from its current time and stops every other state; false when there is none.
  bool Play(std::string_view stateName);
  /// Fades the state in over `fadeLength` seconds from its current time and every other state out.
  void CrossFade(std::string_view stateName, float fadeLength = 0.3f);
  /// Stops and rewinds every state.
  void Stop();
  void Stop(std::string_view stateName);
  bool IsPlaying(std::string_view stateName) const;
  bool isPlaying() const;
  /// Poses the object from the playing states at their current times.
  void Sample();

  /// Registers "Animation" (fields "clip", "clips" as {"name", "length", "wrapMode"} objects,
  /// "playAutomatically", "wrapMode").
  static void Register(ComponentRegistry& registry);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void EnsureStates();
  WrapMode Effective(const AnimationState& s) const;
  float SampleTime(const AnimationState& s) const;
  static void Rewind(AnimationState& s);
  std::vector<std::unique_ptr<AnimationState>> states_;
  bool statesMade_ = false;
};

}  // namespace platform
