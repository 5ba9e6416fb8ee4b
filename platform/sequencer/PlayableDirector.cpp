/*
 * Turns a sequence asset into live playables and runs them along the director's time. Play and
 * Evaluate lead to Build, which makes a mixer for each unmuted track and an input for each clip.
 * Update moves the time, applies the wrap mode and passes the result to EvaluateAt, which switches
 * clips on and off and runs their behaviours; TearDown undoes the build. Behaviours may call back
 * into the director, so while evaluating_ is set Stop is postponed and Play(asset) and
 * RebuildGraph are refused. BuiltTrack::active remembers which clips were told to play, so that
 * the pause step reaches just those.
 */
#include "platform/sequencer/PlayableDirector.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/Console.h"
#include "platform/core/Time.h"
#include "platform/engine/ObjectTemplate.h"

namespace platform {

// An index outside the inputs weighs 0 instead of failing, in line with the null that GetInput
// returns for it.
float Playable::GetInputWeight(int index) const {
  if (index < 0 || index >= GetInputCount()) return 0;
  return inputs_[index]->weight_;
}

const Playable* Playable::GetInput(int index) const {
  if (index < 0 || index >= GetInputCount()) return nullptr;
  return inputs_[index].get();
}

Playable* Playable::GetInput(int index) {
  if (index < 0 || index >= GetInputCount()) return nullptr;
  return inputs_[index].get();
}

namespace {

// A faulty behaviour must not leave the sequence half evaluated: log it and go on with the others.
template <class F>
void Guarded(const PlayableDirector& director, const char* step, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Console::LogException(std::string(step) + " in the sequence of '" + director.name() + "': " + e.what());
  } catch (...) {
    Console::LogException(std::string(step) + " in the sequence of '" + director.name() + "': unknown exception");
  }
}

}  // namespace

// Frees the graph without calling any behaviour; the pause and graph stop callbacks come from the
// Stop in OnDisable and OnDestroy.
PlayableDirector::~PlayableDirector() = default;

double PlayableDirector::duration() const { return playableAsset ? playableAsset->duration() : 0; }

void PlayableDirector::Build() {
  if (!playableAsset) return;
  // Assembled in a local and stored only when complete. The graph shares ownership of the asset
  // because its tracks are kept as raw pointers into it.
  auto graph = std::make_unique<Graph>();
  graph->asset = playableAsset;
  for (auto& track : playableAsset->tracks) {
    if (!track || track->muted) continue;
    // Clips, mixer inputs and active flags are parallel arrays: index i means the same clip in all
    // three.
    BuiltTrack bt{track.get(), std::make_unique<Playable>(), std::vector<char>(track->clips.size(), 0)};
    bt.mixer->behaviour_ = track->CreateTrackMixer(static_cast<int>(track->clips.size()));
    bt.mixer->duration_ = playableAsset->duration();
    bt.mixer->weight_ = 1;
    for (auto& clip : track->clips) {
      auto p = std::make_unique<Playable>();
      // A clip without an asset still gets an input, only without a behaviour; skipping it would
      // shift the indices of the clips after it.
      if (clip.asset) p->behaviour_ = clip.asset->CreatePlayable();
      p->duration_ = clip.duration;
      bt.mixer->inputs_.push_back(std::move(p));
    }
    graph->tracks.push_back(std::move(bt));
  }
  // Stored before the start callbacks, so a behaviour that calls GetTrackPlayable from
  // OnGraphStart already finds the whole sequence.
  graph_ = std::move(graph);
  for (auto& bt : graph_->tracks) {
    // Within a track the mixer starts before its inputs; TearDown stops them in the opposite
    // order.
    if (auto* b = bt.mixer->GetBehaviour()) Guarded(*this, "OnGraphStart", [&] { b->OnGraphStart(*bt.mixer); });
    for (auto& in : bt.mixer->inputs_)
      if (auto* b = in->GetBehaviour()) Guarded(*this, "OnGraphStart", [&] { b->OnGraphStart(*in); });
  }
}

void PlayableDirector::EvaluateAt(double t) {
  if (evaluating_) return;  // a behaviour asked for an evaluation inside one
  if (!graph_) Build();
  if (!graph_) return;
  // Guarded swallows what the callbacks throw, so a failing behaviour cannot leave this flag set
  // and block later evaluations.
  evaluating_ = true;
  const float dt = Time::deltaTime();
  for (auto& bt : graph_->tracks) {
    Playable& mixer = *bt.mixer;
    mixer.time_ = t;
    for (std::size_t i = 0; i < bt.track->clips.size(); ++i) {
      const SequenceClip& clip = bt.track->clips[i];
      Playable& in = *mixer.inputs_[i];
      const bool now = clip.Contains(t);
      // Clip-local time, held inside the clip. For a clip with start 2 and duration 3, t = 1 gives
      // 0, t = 2.5 gives 0.5 and t = 6 gives 3.
      in.time_ = std::clamp(t - clip.start, 0.0, clip.duration);
      in.weight_ = now ? 1.f : 0.f;
      // Only a change of activity triggers a callback. A clip on [1, 1.1) is passed over silently
      // when the time steps from 0.9 to 1.2.
      if (now == static_cast<bool>(bt.active[i])) continue;
      // Recorded before the callback, so that a Pause called from OnBehaviourPlay finds this clip
      // active and gives it its pause step.
      bt.active[i] = now;
      PlayableBehaviour* b = in.GetBehaviour();
      if (!b) continue;
      const FrameData fd{dt, in.weight_};
      if (now)
        Guarded(*this, "OnBehaviourPlay", [&] { b->OnBehaviourPlay(in, fd); });
      else
        Guarded(*this, "OnBehaviourPause", [&] { b->OnBehaviourPause(in, fd); });
    }
    // A second pass, so that every clip of the track has its new time, weight and play or pause
    // step before the first ProcessFrame runs.
    for (std::size_t i = 0; i < bt.track->clips.size(); ++i) {
      if (!bt.active[i]) continue;  // also when a behaviour paused the director during this frame
      Playable& in = *mixer.inputs_[i];
      PlayableBehaviour* b = in.GetBehaviour();
      if (!b) continue;
      // Curves overwrite the behaviour's fields just before ProcessFrame, which therefore sees
      // this frame's values. A field the behaviour does not expose is skipped.
      for (auto& [field, curve] : bt.track->clips[i].curves)
        if (float* f = b->AnimatedFloat(field)) *f = curve.Evaluate(in.time_);
      const FrameData fd{dt, 1.f};
      Guarded(*this, "ProcessFrame", [&] { b->ProcessFrame(in, fd, GetGenericBinding(bt.track->name)); });
    }
    // The mixer runs even when no clip is active; its input weights are then all 0.
    if (PlayableBehaviour* b = mixer.GetBehaviour()) {
      const FrameData fd{dt, 1.f};
      Guarded(*this, "ProcessFrame", [&] { b->ProcessFrame(mixer, fd, GetGenericBinding(bt.track->name)); });
    }
  }
  // Cleared before the postponed Stop, which would otherwise only postpone itself again.
  evaluating_ = false;
  if (stopAfterEvaluate_) {
    stopAfterEvaluate_ = false;
    Stop();
  }
}

void PlayableDirector::PauseActiveClips() {
  if (!graph_) return;
  const float dt = Time::deltaTime();
  for (auto& bt : graph_->tracks) {
    for (std::size_t i = 0; i < bt.active.size(); ++i) {
      if (!bt.active[i]) continue;
      // Cleared before the callback, so a nested call from OnBehaviourPause does not pause the
      // same clip twice.
      bt.active[i] = 0;
      Playable& in = *bt.mixer->inputs_[i];
      in.weight_ = 0;
      if (PlayableBehaviour* b = in.GetBehaviour()) {
        const FrameData fd{dt, 0.f};
        Guarded(*this, "OnBehaviourPause", [&] { b->OnBehaviourPause(in, fd); });
      }
    }
  }
}

void PlayableDirector::TearDown() {
  if (!graph_) return;
  // Active clips get their pause step first, while the whole graph still exists; OnGraphStop
  // follows, and only then are the playables freed.
  PauseActiveClips();
  for (auto& bt : graph_->tracks) {
    for (auto& in : bt.mixer->inputs_)
      if (auto* b = in->GetBehaviour()) Guarded(*this, "OnGraphStop", [&] { b->OnGraphStop(*in); });
    if (auto* b = bt.mixer->GetBehaviour()) Guarded(*this, "OnGraphStop", [&] { b->OnGraphStop(*bt.mixer); });
  }
  graph_.reset();
}

void PlayableDirector::Play() {
  if (!playableAsset || state_ == PlayState::Playing) return;
  // Tearing the sequence down under a running behaviour is not safe; a changed asset is picked up later.
  if (graph_ && graph_->asset != playableAsset && !evaluating_) TearDown();
  // A graph that is still there means continuing: the time is kept and the next Update advances it
  // at once. A fresh graph spends its first Update at the current time.
  if (!graph_) {
    Build();
    firstFrame_ = true;
  } else {
    firstFrame_ = false;
  }
  state_ = PlayState::Playing;
  played_.Invoke();
}

void PlayableDirector::Play(SequenceAssetPtr asset) {
  if (evaluating_) {
    Console::LogError("PlayableDirector '" + name() + "': Play(asset) is refused while its sequence is evaluated");
    return;
  }
  // Stops before the asset is replaced, so listeners of stopped_ still see the old asset, and the
  // time is back at initialTime for the new one.
  Stop();
  playableAsset = std::move(asset);
  Play();
}

void PlayableDirector::Pause() {
  if (state_ != PlayState::Playing) return;
  // The state changes before the callbacks, so behaviours see a paused director. The graph stays,
  // which is what Resume looks for.
  state_ = PlayState::Paused;
  PauseActiveClips();
  paused_.Invoke();
}

void PlayableDirector::Resume() {
  // Stop also leaves the state at Paused, but without a graph, so Resume does nothing after a
  // Stop.
  if (state_ == PlayState::Paused && graph_) Play();
}

void PlayableDirector::Stop() {
  if (evaluating_) {
    stopAfterEvaluate_ = true;
    return;
  }
  // Read before TearDown drops the graph. A paused director still counts as running, while a
  // repeated Stop, as from OnDisable and then OnDestroy, raises no second event.
  const bool wasRunning = graph_ != nullptr || state_ == PlayState::Playing;
  TearDown();
  state_ = PlayState::Paused;
  time_ = initialTime;
  firstFrame_ = false;
  if (wasRunning) stopped_.Invoke();
}

void PlayableDirector::Evaluate() {
  if (evaluating_) return;
  // EvaluateAt builds only when there is no graph, so one made from another asset has to go first.
  if (graph_ && graph_->asset != playableAsset) TearDown();
  EvaluateAt(time_);
}

void PlayableDirector::RebuildGraph() {
  if (evaluating_) {
    Console::LogError("PlayableDirector '" + name() + "': RebuildGraph is refused while its sequence is evaluated");
    return;
  }
  if (!graph_) return;
  TearDown();
  // The new active flags start at 0, so clips under the current time get OnBehaviourPlay again at
  // the next evaluation.
  Build();
}

void PlayableDirector::SetGenericBinding(std::string_view trackName, Object* value) {
  // Each track name has at most one binding, so a second call replaces the object.
  auto it = std::find_if(bindings_.begin(), bindings_.end(), [&](const Binding& b) { return b.track == trackName; });
  if (!value) {
    if (it != bindings_.end()) bindings_.erase(it);
    return;
  }
  if (it != bindings_.end())
    it->object = Ref<Object>(value);
  else
    bindings_.push_back(Binding{std::string(trackName), Ref<Object>(value)});
}

Object* PlayableDirector::GetGenericBinding(std::string_view trackName) const {
  for (auto& b : bindings_)
    if (b.track == trackName) return b.object.get();
  return nullptr;
}

Playable* PlayableDirector::GetTrackPlayable(std::string_view trackName) const {
  if (!graph_) return nullptr;
  for (auto& bt : graph_->tracks)
    if (bt.track->name == trackName) return bt.mixer.get();
  return nullptr;
}

void PlayableDirector::Awake() { time_ = initialTime; }

void PlayableDirector::OnEnable() {
  if (playOnAwake && playableAsset) Play();
}

// A disabled director must not leave its clips' effects (a slowed game, a running animation) switched on.
void PlayableDirector::OnDisable() { Stop(); }

void PlayableDirector::OnDestroy() { Stop(); }

void PlayableDirector::Update() {
  if (state_ != PlayState::Playing || timeUpdateMode == DirectorUpdateMode::Manual) return;
  // Skips one advance, so content at the very start is evaluated even if the first frame is long.
  if (firstFrame_) {
    firstFrame_ = false;
  } else {
    time_ += timeUpdateMode == DirectorUpdateMode::GameTime ? Time::deltaTime() : Time::unscaledDeltaTime();
  }
  const double d = duration();
  if (time_ >= d) {
    switch (extrapolationMode) {
      case DirectorWrapMode::None:
        // Stop rewinds the time and pauses the active clips, so no evaluation takes place at the
        // end itself.
        Stop();
        return;
      case DirectorWrapMode::Hold:
        // The state stays Playing, so the sequence is evaluated at d again on each later frame.
        time_ = d;
        break;
      case DirectorWrapMode::Loop:
        // Keeps the overshoot: with d = 3, a time of 3.2 continues at about 0.2. A clip active
        // both before and after the jump gets no new play step. An empty sequence stays at 0, as
        // fmod by 0 gives NaN.
        time_ = d > 0 ? std::fmod(time_, d) : 0;
        break;
    }
  }
  EvaluateAt(time_);
}

void PlayableDirector::Register(ComponentRegistry& registry) {
  registry.Register<PlayableDirector>()
      .Field("playableAsset", &PlayableDirector::playableAsset)
      .Field("playOnAwake", &PlayableDirector::playOnAwake)
      .Field("timeUpdateMode", &PlayableDirector::timeUpdateMode)
      .Field("extrapolationMode", &PlayableDirector::extrapolationMode)
      .Field("initialTime", &PlayableDirector::initialTime)
      .Field(
          "bindings",
          [](PlayableDirector& d, const nlohmann::json& v, const FieldContext& ctx) {
            if (!v.is_array()) return false;
            // One bad entry makes the field report failure, but the remaining entries are still
            // applied.
            bool ok = true;
            for (auto& item : v) {
              if (!item.is_object() || !item.contains("track") || !item["track"].is_string()) {
                ctx.Error("a binding must be {\"track\": \"<name>\", \"object\": {\"$ref\": ...}}");
                ok = false;
                continue;
              }
              // Stays null when the entry has no "object", and SetGenericBinding then removes any
              // binding of that track.
              Ref<Object> target;
              if (item.contains("object") && !FieldTraits<Ref<Object>>::Read(item["object"], target, ctx)) {
                ok = false;
                continue;
              }
              d.SetGenericBinding(item["track"].get<std::string>(), target.get());
            }
            return ok;
          },
          [](const PlayableDirector& s, PlayableDirector& d) { d.bindings_ = s.bindings_; },
          [](PlayableDirector& d, const ObjectRemap& map) {
            // The copied bindings still hold the source's references, so each is passed through
            // the map.
            for (auto& b : d.bindings_) b.object = map.Remap(b.object);
          });
}

}  // namespace platform
