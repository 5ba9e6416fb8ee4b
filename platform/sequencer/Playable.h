#pragma once
/// The pieces of a built sequence that code plugs into: playables (one per track mixer and per clip), their
/// behaviours with the per-frame and pause steps, and what one frame hands to them.

#include <memory>
#include <string_view>
#include <vector>

namespace platform {

class Object;
class PlayableBehaviour;

/// What the director hands to a behaviour in one evaluation.
struct FrameData {
  /// The engine's scaled frame time in seconds (Time::deltaTime of the current frame).
  float deltaTime = 0;
  /// The playable's weight: 1 while its clip is active, 0 otherwise; 1 for a track mixer.
  float weight = 1;
};

/// One node of a built sequence: a track's mixer (whose inputs are the track's clips, in clip order) or a clip.
/// Owned by the director's built sequence; behaviours get it by reference for the current call only.
class Playable {
 public:
  /// Local time in seconds: time into the clip for a clip, the sequence time for a mixer.
  double GetTime() const { return time_; }
  double GetDuration() const { return duration_; }
  int GetInputCount() const { return static_cast<int>(inputs_.size()); }
  /// The input's weight; 0 for an index out of range.
  float GetInputWeight(int index) const;
  /// The input playable, or null for an index out of range.
  const Playable* GetInput(int index) const;
  Playable* GetInput(int index);

  PlayableBehaviour* GetBehaviour() const { return behaviour_.get(); }
  /// The behaviour as T, or null when it is of another kind.
  template <class T>
  T* GetBehaviour() const {
    return dynamic_cast<T*>(behaviour_.get());
  }

 private:
  friend class PlayableDirector;
  std::unique_ptr<PlayableBehaviour> behaviour_;
  std::vector<std::unique_ptr<Playable>> inputs_;
  double time_ = 0;
  double duration_ = 0;
  float weight_ = 0;
};

/// Code run by a built sequence. Each clip's behaviour gets ProcessFrame every frame while its clip is active
/// and OnBehaviourPause when the clip stops playing (the sequence leaves it, is paused or stopped); a track's
/// mixer gets ProcessFrame every evaluation. `playerData` is the object bound to the track, or null.
class PlayableBehaviour {
 public:
  virtual ~PlayableBehaviour() = default;

  /// The sequence was built / is being torn down.
  virtual void OnGraphStart(Playable&) {}
  virtual void OnGraphStop(Playable&) {}
  /// The clip became active.
  virtual void OnBehaviourPlay(Playable&, const FrameData&) {}
  /// The clip stopped playing.
  virtual void OnBehaviourPause(Playable&, const FrameData&) {}
  virtual void ProcessFrame(Playable&, const FrameData&, Object* /*playerData*/) {}

  /// The float field that a clip curve named `field` animates, or null when there is none.
  virtual float* AnimatedFloat(std::string_view /*field*/) { return nullptr; }
};

}  // namespace platform
