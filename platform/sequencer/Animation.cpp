/*
 * Keeps a list of named states and advances the enabled ones each frame. States are made once from
 * the clip fields, on waking or at the first lookup. Play and CrossFade only set flags, weights
 * and fade targets; Update then moves weights and times, poses the object through Sample, and
 * finally rewinds what has ended. A state's time runs on unwrapped, and the wrap mode is applied
 * only when a pose is taken.
 */
#include "platform/sequencer/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/engine/ObjectTemplate.h"

namespace platform {

// Clips in templates: {"name": "Idle", "length": 1.5, "wrapMode": 2}; only this file reads them.
template <>
struct FieldTraits<std::shared_ptr<AnimationClip>> {
  // Null clears the clip and counts as success. A malformed value returns false with `out`
  // untouched; a missing length or wrap mode keeps the clip's default.
  static bool Read(const nlohmann::json& v, std::shared_ptr<AnimationClip>& out, const FieldContext&) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    if (!v.is_object() || !v.contains("name") || !v["name"].is_string()) return false;
    auto c = std::make_shared<AnimationClip>();
    c->name = v["name"].get<std::string>();
    if (v.contains("length")) {
      if (!v["length"].is_number() || v["length"].get<double>() < 0) return false;
      c->length = v["length"].get<float>();
    }
    if (v.contains("wrapMode")) {
      if (!v["wrapMode"].is_number_integer()) return false;
      c->wrapMode = static_cast<WrapMode>(v["wrapMode"].get<int>());
    }
    out = std::move(c);
    return true;
  }
};

void Animation::AddClip(std::shared_ptr<AnimationClip> animationClip, std::string stateName) {
  if (!animationClip) return;
  for (auto& s : states_)
    if (s->name_ == stateName) {
      // Only the clip is swapped: the state keeps its time, weight, speed and wrap mode, so a
      // playing state carries on with the new clip.
      s->clip_ = std::move(animationClip);
      return;
    }
  auto s = std::make_unique<AnimationState>();
  s->name_ = std::move(stateName);
  s->wrapMode = animationClip->wrapMode;
  s->clip_ = std::move(animationClip);
  // States are allocated one by one, so pointers handed out by GetState stay valid when the vector
  // grows.
  states_.push_back(std::move(s));
}

void Animation::EnsureStates() {
  if (statesMade_) return;
  // Set before the loop because GetState calls back into this method; set later, the two would
  // recurse without end.
  statesMade_ = true;
  for (auto& c : clips)
    if (c && !GetState(c->name)) AddClip(c, c->name);
  if (clip && !GetState(clip->name)) AddClip(clip, clip->name);
}

AnimationState* Animation::GetState(std::string_view stateName) {
  EnsureStates();
  for (auto& s : states_)
    if (s->name_ == stateName) return s.get();
  return nullptr;
}

std::vector<AnimationState*> Animation::states() {
  EnsureStates();
  std::vector<AnimationState*> out;
  out.reserve(states_.size());
  for (auto& s : states_) out.push_back(s.get());
  return out;
}

void Animation::Rewind(AnimationState& s) {
  s.enabled = false;
  s.time = 0;
  s.weight = 0;
  s.fadeSpeed_ = 0;
  s.fadeTarget_ = 1;
}

bool Animation::Play() {
  EnsureStates();
  return clip && Play(clip->name);
}

bool Animation::Play(std::string_view stateName) {
  AnimationState* target = GetState(stateName);
  if (!target) return false;
  for (auto& s : states_)
    if (s.get() != target && s->enabled) Rewind(*s);
  // The time is left as it is, so playing a state that already runs doesn't restart it.
  target->enabled = true;
  target->weight = 1;
  target->fadeSpeed_ = 0;
  target->fadeTarget_ = 1;
  return true;
}

void Animation::CrossFade(std::string_view stateName, float fadeLength) {
  AnimationState* target = GetState(stateName);
  if (!target) return;
  if (fadeLength <= 0) {
    Play(stateName);
    return;
  }
  // Weight per second for a full fade: 0.5 seconds gives 2. A state at weight 0.5 therefore gets
  // there in half the time.
  const float speed = 1 / fadeLength;
  for (auto& s : states_) {
    if (s.get() == target || !s->enabled) continue;
    s->fadeTarget_ = 0;
    s->fadeSpeed_ = speed;
  }
  // A state that is already playing fades on from its present weight, which avoids a jump.
  if (!target->enabled) target->weight = 0;
  target->enabled = true;
  target->fadeTarget_ = 1;
  target->fadeSpeed_ = speed;
}

void Animation::Stop() {
  for (auto& s : states_) Rewind(*s);
}

void Animation::Stop(std::string_view stateName) {
  if (AnimationState* s = GetState(stateName)) Rewind(*s);
}

bool Animation::IsPlaying(std::string_view stateName) const {
  for (auto& s : states_)
    if (s->name_ == stateName) return s->enabled;
  return false;
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s->enabled; });
}

WrapMode Animation::Effective(const AnimationState& s) const {
  if (s.wrapMode != WrapMode::Default) return s.wrapMode;
  if (wrapMode != WrapMode::Default) return wrapMode;
  return WrapMode::Once;
}

float Animation::SampleTime(const AnimationState& s) const {
  const float len = s.length();
  if (len <= 0) return 0;
  switch (Effective(s)) {
    case WrapMode::Loop: {
      // fmod keeps the sign of the time, so reverse play needs the shift: with length 1.5, time 4
      // gives 1, and time -0.5 gives -0.5, then 1.
      float t = std::fmod(s.time, len);
      return t < 0 ? t + len : t;
    }
    case WrapMode::PingPong: {
      // One full cycle is there and back. With length 2, time 3 lies on the way back and gives 4 -
      // 3 = 1.
      float t = std::fmod(s.time, 2 * len);
      if (t < 0) t += 2 * len;
      return t > len ? 2 * len - t : t;
    }
    default:
      return std::clamp(s.time, 0.f, len);
  }
}

void Animation::Sample() {
  GameObject* target = gameObject();
  if (!target) return;
  // Weights are passed on as they are, not scaled to add up to 1.
  for (auto& s : states_)
    if (s->enabled && s->clip_ && s->clip_->sample) s->clip_->sample(*target, SampleTime(*s), s->weight);
}

void Animation::Awake() { EnsureStates(); }

void Animation::OnEnable() {
  if (playAutomatically && clip) Play();
}

void Animation::Update() {
  const float dt = Time::deltaTime();
  std::vector<AnimationState*> ended;
  for (auto& sp : states_) {
    AnimationState& s = *sp;
    if (!s.enabled) continue;
    if (s.fadeSpeed_ > 0) {
      const float step = s.fadeSpeed_ * dt;
      if (s.weight < s.fadeTarget_)
        s.weight = std::min(s.fadeTarget_, s.weight + step);
      else
        s.weight = std::max(s.fadeTarget_, s.weight - step);
      // Exact comparison works because min and max above stop the weight right on the target.
      if (s.weight == s.fadeTarget_) {
        s.fadeSpeed_ = 0;
        if (s.fadeTarget_ == 0) {
          Rewind(s);
          // A state that has faded out skips the time step and is not sampled in this frame.
          continue;
        }
      }
    }
    s.time += dt * s.speed;
    if (Effective(s) == WrapMode::Once) {
      const float len = s.length();
      // Reverse play ends at the start of the clip, so a state with negative speed needs its time
      // set above 0 first, or it ends in its first update.
      if (s.speed >= 0 ? s.time >= len : s.time <= 0) ended.push_back(&s);
    }
  }
  Sample();  // the ended ones show their last pose before they stop
  for (AnimationState* s : ended) Rewind(*s);
}

void Animation::Register(ComponentRegistry& registry) {
  registry.Register<Animation>()
      .Field("clip", &Animation::clip)
      .Field("clips", &Animation::clips)
      .Field("playAutomatically", &Animation::playAutomatically)
      .Field("wrapMode", &Animation::wrapMode);
}

}  // namespace platform
