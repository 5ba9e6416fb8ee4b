/*
 * Plays a screen animation either as a single tween on a target object or through a sequence
 * director, and reports its end through `stopped_`. Play with nothing to animate invokes that
 * event before returning, so a caller has to subscribe before it calls Play. Callbacks handed to
 * tweens and directors hold a Ref to the component and do nothing once it is gone.
 */
#include "screenflow/screens/ScreenAnimation.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/sequencer/PlayableDirector.h"
#include "platform/tween/TweenTargets.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace screenflow {

platform::GameObject* TweenScreenAnimation::TargetObject() const {
  platform::GameObject* t = target.get();
  return t ? t : gameObject();
}

void TweenScreenAnimation::Start() {
  // Read in Start, so a SetPlayOnAwake(false) made before then still takes effect.
  if (playOnAwake) Play();
}

void TweenScreenAnimation::Play() {
  // Ends the earlier run and empties `tween_`, so the test after the switch sees only a tween made
  // by this call.
  Stop();
  if (!HasAsset()) {
    stopped_.Invoke();
    return;
  }
  platform::GameObject* obj = TargetObject();
  switch (kind) {
    case Kind::Fade: {
      auto* group = obj->GetComponent<platform::CanvasGroup>();
      if (!group) break;
      // The tween receives only its end value, so the start value is written beforehand. Only x is
      // used: the defaults fade from 0 to 1.
      group->alpha = from.x;
      tween_ = platform::Tweens::Fade(group, to.x, duration);
      break;
    }
    case Kind::Scale:
      // One number serves all axes: a `from` of {0.8, 0} starts at scale 0.8 in x, y and z.
      obj->transform()->setLocalScale({from.x, from.x, from.x});
      tween_ = platform::Tweens::Scale(obj->transform(), to.x, duration);
      break;
    case Kind::Slide: {
      auto* rt = obj->GetComponent<platform::RectTransform>();
      if (!rt) break;
      rt->setAnchoredPosition(from);
      tween_ = platform::Tweens::AnchorPos(rt, to, duration);
      break;
    }
    case Kind::None:
      break;
  }
  if (!tween_) {
    // Nothing to move on this object: the animation is over at once.
    stopped_.Invoke();
    return;
  }
  // GameTime alone passes false; the default UnscaledGameTime and Manual both pass true.
  tween_->SetEase(ease).SetUpdate(mode_ != DirectorUpdateMode::GameTime);
  platform::Ref<TweenScreenAnimation> self(this);
  // One handler serves both a natural end and an early Stop.
  tween_->OnKill([self] {
    if (TweenScreenAnimation* a = self.get()) a->stopped_.Invoke();
  });
}

void TweenScreenAnimation::Stop() {
  // Moved out before the kill, so a `stopped` listener that calls Play or Stop meets an empty
  // `tween_`, not the one being killed.
  if (auto t = std::move(tween_)) t->Kill(true);
}

void TweenScreenAnimation::OnDestroy() {
  if (auto t = std::move(tween_)) t->Kill(false);
}

void TweenScreenAnimation::Register(platform::ComponentRegistry& registry) {
  registry.Register<TweenScreenAnimation>()
      .Field("kind", &TweenScreenAnimation::kind)
      .Field("duration", &TweenScreenAnimation::duration)
      .Field(
          "ease",
          [](TweenScreenAnimation& a, const nlohmann::json& v, const platform::FieldContext&) {
            // A value that is not a string is refused before parsing and leaves the ease as it
            // was.
            return v.is_string() && platform::TryParseEase(v.get<std::string>(), a.ease);
          },
          [](const TweenScreenAnimation& s, TweenScreenAnimation& d) { d.ease = s.ease; })
      .Field("from", &TweenScreenAnimation::from)
      .Field("to", &TweenScreenAnimation::to)
      .Field("playOnAwake", &TweenScreenAnimation::playOnAwake)
      .Field("target", &TweenScreenAnimation::target);
}

platform::PlayableDirector* DirectorScreenAnimation::Director() const { return director.get(); }

void DirectorScreenAnimation::Awake() {
  if (!director) director = platform::Ref<platform::PlayableDirector>(GetComponent<platform::PlayableDirector>());
  if (platform::PlayableDirector* d = Director()) {
    platform::Ref<DirectorScreenAnimation> self(this);
    // The id is kept for OnDestroy: the director may sit on another object and outlive this
    // component.
    listener_ = d->stopped().Add([self] {
      if (DirectorScreenAnimation* a = self.get()) a->stopped_.Invoke();
    });
  }
}

void DirectorScreenAnimation::OnDestroy() {
  if (platform::PlayableDirector* d = Director()) d->stopped().Remove(listener_);
}

bool DirectorScreenAnimation::HasAsset() const {
  platform::PlayableDirector* d = Director();
  return d && d->playableAsset != nullptr;
}

void DirectorScreenAnimation::SetPlayOnAwake(bool playOnAwake) {
  if (platform::PlayableDirector* d = Director()) d->playOnAwake = playOnAwake;
}

void DirectorScreenAnimation::SetTimeUpdateMode(DirectorUpdateMode mode) {
  platform::PlayableDirector* d = Director();
  if (!d) return;
  // Two separate enums share this name. Mapping case by case avoids relying on equal numeric
  // values.
  switch (mode) {
    case DirectorUpdateMode::GameTime:
      d->timeUpdateMode = platform::DirectorUpdateMode::GameTime;
      break;
    case DirectorUpdateMode::UnscaledGameTime:
      d->timeUpdateMode = platform::DirectorUpdateMode::UnscaledGameTime;
      break;
    case DirectorUpdateMode::Manual:
      d->timeUpdateMode = platform::DirectorUpdateMode::Manual;
      break;
  }
}

void DirectorScreenAnimation::Play() {
  platform::PlayableDirector* d = Director();
  if (!d || !d->playableAsset) {
    // Nothing to play counts as finished, which releases a caller waiting on the event.
    stopped_.Invoke();
    return;
  }
  // An animation must end: a holding or looping director would leave the UI without input.
  d->extrapolationMode = platform::DirectorWrapMode::None;
  d->Play();
}

void DirectorScreenAnimation::Stop() {
  // Invokes no event itself; `stopped_` follows from the director's own event through the listener
  // added in Awake.
  if (platform::PlayableDirector* d = Director()) d->Stop();
}

bool DirectorScreenAnimation::IsPlaying() const {
  platform::PlayableDirector* d = Director();
  return d && d->state() == platform::PlayState::Playing;
}

void DirectorScreenAnimation::Register(platform::ComponentRegistry& registry) {
  registry.Register<DirectorScreenAnimation>().Field("director", &DirectorScreenAnimation::director);
}

}  // namespace screenflow
