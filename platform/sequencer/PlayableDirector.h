#pragma once
/// The director: a component that plays a sequence asset, binding each track to an object of the scene.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/sequencer/SequenceAsset.h"

namespace platform {

class ComponentRegistry;

/// Which clock advances a playing director.
enum class DirectorUpdateMode : std::uint8_t {
  GameTime,          ///< scaled frame time
  UnscaledGameTime,  ///< real frame time
  Manual,            ///< not advanced by the engine: set `time` and call Evaluate
};

/// What a director does when its time reaches the sequence's end.
enum class DirectorWrapMode : std::uint8_t { Hold, Loop, None };

enum class PlayState : std::uint8_t { Paused, Playing };

/// Plays `playableAsset`. While playing (and not in manual update) it advances its time each frame and
/// evaluates: for every unmuted track in order, the clip behaviours of the track's active clips get
/// ProcessFrame in clip order, then the track's mixer; a clip that stops being active, or every active clip
/// when the director pauses or stops, gets OnBehaviourPause. An exception from a behaviour is logged and the
/// others still run.
class PlayableDirector : public Behaviour {
 public:
  SequenceAssetPtr playableAsset;
  /// Starts playing when the component is enabled.
  bool playOnAwake = true;
  DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
  DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
  /// Where Play starts and Stop rewinds to.
  double initialTime = 0;

  ~PlayableDirector() override;

  double time() const { return time_; }
  /// Takes effect with the next evaluation.
  void setTime(double t) { time_ = t; }
  /// The asset's duration; 0 without an asset.
  double duration() const;
  PlayState state() const { return state_; }

  /// From `initialTime` when stopped; resumes when paused; nothing while playing or without an asset.
  /// The first frame after Play evaluates at the start time without advancing it.
  void Play();
  /// Plays another asset from the start (stopping the current one first).
  void Play(SequenceAssetPtr asset);
  /// Keeps the time; active clips get their pause step.
  void Pause();
  void Resume();
  /// Active clips get their pause step, the built sequence is torn down and the time rewinds to `initialTime`.
  void Stop();
  /// Evaluates the sequence at `time` now (building it first when needed), whatever the state.
  void Evaluate();
  /// Rebuilds the sequence (after the asset's tracks or clips changed), keeping time and state.
  void RebuildGraph();
  bool isGraphBuilt() const { return graph_ != nullptr; }

  /// Binds the track named `trackName`; null unbinds. The object is held by a handle (empty once destroyed).
  void SetGenericBinding(std::string_view trackName, Object* value);
  /// The bound object, or null.
  Object* GetGenericBinding(std::string_view trackName) const;

  /// The mixer playable of the track named `trackName` in the built sequence, or null.
  Playable* GetTrackPlayable(std::string_view trackName) const;

  Event<>& played() { return played_; }
  Event<>& paused() { return paused_; }
  Event<>& stopped() { return stopped_; }

  /// Registers "PlayableDirector" (fields "playableAsset", "playOnAwake", "timeUpdateMode",
  /// "extrapolationMode", "initialTime", "bindings": [{"track": "<name>", "object": {"$ref": ..}}]).
  static void Register(ComponentRegistry& registry);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  struct BuiltTrack {
    const TrackAsset* track;
    std::unique_ptr<Playable> mixer;
    std::vector<char> active;  // per clip
  };
  struct Graph {
    SequenceAssetPtr asset;  // keeps the tracks alive
    std::vector<BuiltTrack> tracks;
  };
  struct Binding {
    std::string track;
    Ref<Object> object;
  };

  void Build();
  void EvaluateAt(double t);
  void PauseActiveClips();
  void TearDown();

  std::vector<Binding> bindings_;
  std::unique_ptr<Graph> graph_;
  double time_ = 0;
  PlayState state_ = PlayState::Paused;
  bool firstFrame_ = false;
  bool evaluating_ = false;
  bool stopAfterEvaluate_ = false;
  Event<> played_, paused_, stopped_;
};

}  // namespace platform
