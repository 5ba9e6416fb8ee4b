/*
 * Drives bound objects from sequence clips: label texts, the global time scale, slider positions
 * and legacy animations. Each clip copies its template behaviour into the built sequence, and that
 * copy, not the template, handles the frames. Counters and sliders turn local time or an animated
 * curve value into a progress fraction, then interpolate from start to end and write the result to
 * the object passed as playerData. Custom animation is split differently: its clip behaviours only
 * hold settings, and the track's mixer reads them from its inputs.
 */
#include "foundation/sequencer/SequencerTracks.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <typeinfo>

#include "platform/core/Format.h"
#include "platform/core/Time.h"
#include "platform/sequencer/WorldText.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace foundation {

namespace {

// A clip made in code may have no length; it then reads as finished instead of dividing by zero.
double Fraction(double numerator, double duration) { return duration > 0 ? numerator / duration : 1.0; }

/// Counters look half a frame ahead so the shown number matches the middle of the frame.
float CounterProgress(TrackCurve curveType, float curve, const platform::Playable& playable,
                      const platform::FrameData& info) {
  // Used as it stands, with neither look-ahead nor clamping: 0.25 is a quarter of the way, and 1.5
  // goes past the end value.
  if (curveType == TrackCurve::Custom) return curve;
  // At time 0.5 with a 0.1 s frame and a duration of 2, this gives 0.55 / 2 = 0.275. The result is
  // not clamped, so near the clip's end it can exceed 1 by up to half a frame's share.
  return static_cast<float>(Fraction(playable.GetTime() + 0.5 * info.deltaTime, playable.GetDuration()));
}

// Unlike the counters there is no look-ahead, so a linear slider stands exactly at its start value
// at local time 0.
float SliderProgress(TrackCurve curveType, float curve, const platform::Playable& playable) {
  if (curveType == TrackCurve::Custom) return curve;
  return static_cast<float>(Fraction(playable.GetTime(), playable.GetDuration()));
}

/// Three decimals, halves to even, computed in double as the value is widened before rounding.
float RoundToThousandths(float value) {
  // For example 1.23456 becomes 1234.56, then 1235, then 1.235.
  return static_cast<float>(std::nearbyint(static_cast<double>(value) * 1000.0) / 1000.0);
}

/// Nearest whole number, halves to even, held inside the 32-bit range (NaN shows 0).
std::int32_t RoundToInt32(float value) {
  // NaN compares false against both limits below, so without this test it would reach the cast,
  // which is undefined for it.
  if (std::isnan(value)) return 0;
  const double r = std::nearbyint(static_cast<double>(value));
  // The limits are compared as doubles, which hold both exactly, because casting an out-of-range
  // value is undefined. 3e9 therefore shows 2147483647.
  if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

}  // namespace

// ---- UI text counter -------------------------------------------------------------------------------------

std::string UITextCounterBehaviour::GetText(float value) const { return platform::Format(format, value); }

void UITextCounterBehaviour::ProcessFrame(platform::Playable& playable, const platform::FrameData& info,
                                          platform::Object* playerData) {
  // The cast also yields null for a null playerData, so an unbound track is skipped, and its
  // listeners are not called either.
  auto* label = dynamic_cast<platform::Text*>(playerData);
  if (!label) return;
  const float progress = CounterProgress(curveType, curve, playable, info);
  // Rounded once, before both uses, so listeners receive the same number that the label is given.
  const float value = RoundToThousandths(startValue + (endValue - startValue) * progress);
  label->text = GetText(value);
  // Runs after the label is written, so a listener that reads the label finds the new text. It is
  // raised on each processed frame, even when the value has not changed.
  if (onUpdate) onUpdate->Invoke(value);
}

// The copy has its own curve value, so animating it leaves the template alone. The event pointer
// is copied as it is now; an event object assigned to the template later does not reach this copy.
std::unique_ptr<platform::PlayableBehaviour> UITextCounterClip::CreatePlayable() const {
  return std::make_unique<UITextCounterBehaviour>(template_);
}

std::unique_ptr<platform::PlayableBehaviour> UITextCounterTrack::CreateTrackMixer(int) const {
  return std::make_unique<UITextCounterMixerBehaviour>();
}

// ---- World text counter ----------------------------------------------------------------------------------

std::string WorldTextCounterBehaviour::GetText(float value) const {
  // The format receives an integer argument, not a float, so it should be written for whole
  // numbers.
  return platform::Format(format, RoundToInt32(value));
}

void WorldTextCounterBehaviour::ProcessFrame(platform::Playable& playable, const platform::FrameData& info,
                                             platform::Object* playerData) {
  auto* text = dynamic_cast<platform::WorldText*>(playerData);
  if (!text) return;
  const float progress = CounterProgress(curveType, curve, playable, info);
  // Widened so that counters spanning most of the 32-bit range do not overflow.
  const auto span = static_cast<std::int64_t>(endValue) - static_cast<std::int64_t>(startValue);
  // From 10 to 20 at progress 0.25 this gives 2.5, so the value is 12.5 and the text shows 12, as
  // halves go to even.
  const float difference = static_cast<float>(span) * progress;
  const float value = difference + static_cast<float>(startValue);
  text->text = GetText(value);
}

std::unique_ptr<platform::PlayableBehaviour> WorldTextCounterClip::CreatePlayable() const {
  return std::make_unique<WorldTextCounterBehaviour>(template_);
}

std::unique_ptr<platform::PlayableBehaviour> WorldTextCounterTrack::CreateTrackMixer(int) const {
  return std::make_unique<WorldTextCounterMixerBehaviour>();
}

// ---- Time scale ------------------------------------------------------------------------------------------

void TimeScaleBehaviour::ProcessFrame(platform::Playable&, const platform::FrameData&, platform::Object*) {
  // Written again on each processed frame, so a value set elsewhere lasts only until this clip's
  // next frame. No bound object is needed.
  platform::Time::setTimeScale(timeScale);
}

void TimeScaleBehaviour::OnBehaviourPause(platform::Playable&, const platform::FrameData&) {
  // The scale is global, so pausing one clip also resets what an overlapping one set, until that
  // one processes its next frame.
  platform::Time::setTimeScale(1);
}

std::unique_ptr<platform::PlayableBehaviour> TimeScaleClip::CreatePlayable() const {
  return std::make_unique<TimeScaleBehaviour>(template_);
}

std::unique_ptr<platform::PlayableBehaviour> TimeScaleTrack::CreateTrackMixer(int) const {
  return std::make_unique<TimeScaleMixerBehaviour>();
}

// ---- Slider ----------------------------------------------------------------------------------------------

void SliderBehaviour::ProcessFrame(platform::Playable& playable, const platform::FrameData&,
                                   platform::Object* playerData) {
  auto* slider = dynamic_cast<platform::Slider*>(playerData);
  if (!slider) return;
  const float progress = SliderProgress(curveType, curve, playable);
  // Progress outside 0 to 1 extrapolates: from 0 to 10, a custom curve of 1.5 passes 15 to the
  // slider.
  slider->setValue(startValue + (endValue - startValue) * progress);
}

std::unique_ptr<platform::PlayableBehaviour> SliderClip::CreatePlayable() const {
  return std::make_unique<SliderBehaviour>(template_);
}

std::unique_ptr<platform::PlayableBehaviour> SliderTrack::CreateTrackMixer(int) const {
  return std::make_unique<SliderMixerBehaviour>();
}

// ---- Marker ----------------------------------------------------------------------------------------------

std::unique_ptr<platform::PlayableBehaviour> MarkerClip::CreatePlayable() const {
  return std::make_unique<MarkerBehaviour>(template_);
}

std::unique_ptr<platform::PlayableBehaviour> MarkerTrack::CreateTrackMixer(int) const {
  return std::make_unique<MarkerMixerBehaviour>();
}

// ---- Custom animation ------------------------------------------------------------------------------------

void CustomAnimationMixerBehaviour::ProcessFrame(platform::Playable& playable, const platform::FrameData&,
                                                 platform::Object* playerData) {
  // Only the legacy animation component itself; a subclass is a different kind of binding.
  if (!playerData || typeid(*playerData) != typeid(platform::Animation)) return;
  // The exact type match above makes this unchecked cast valid.
  auto* animation = static_cast<platform::Animation*>(playerData);
  for (int i = 0; i < playable.GetInputCount(); ++i) {
    // Written as a negated comparison so that a NaN weight is skipped along with zero and negative
    // ones.
    if (!(playable.GetInputWeight(i) > 0)) continue;
    // Happens before the clip or its animation name is checked, so an active input enables the
    // component even if nothing is then started.
    animation->setEnabled(true);
    const auto* clip = playable.GetInput(i)->GetBehaviour<CustomAnimationBehaviour>();
    if (!clip) continue;
    for (platform::AnimationState* state : animation->states()) {
      if (state->name() != clip->animationName) continue;
      // The settings are applied only when the animation is not already playing. Without this test
      // the time would be put back to startTime each frame and the animation would never advance.
      if (!animation->IsPlaying(clip->animationName)) {
        state->time = clip->startTime;
        state->wrapMode = clip->wrapMode;
        if (clip->crossFade)
          animation->CrossFade(clip->animationName, kCrossFadeSeconds);
        else
          animation->Play(clip->animationName);
        state->speed = clip->speed;
      }
      // Ends only the search through the states; later active inputs are still handled, in input
      // order.
      break;
    }
  }
}

std::unique_ptr<platform::PlayableBehaviour> CustomAnimationClip::CreatePlayable() const {
  return std::make_unique<CustomAnimationBehaviour>(template_);
}

std::unique_ptr<platform::PlayableBehaviour> CustomAnimationTrack::CreateTrackMixer(int) const {
  return std::make_unique<CustomAnimationMixerBehaviour>();
}

// ---- Registration ----------------------------------------------------------------------------------------

void RegisterSequencerTracks(platform::SequenceTypeRegistry& registry) {
  // These strings are the names sequence files use, so renaming one stops existing files from
  // matching. The counter's onUpdate event is not among the fields and has to be attached in code.
  registry.RegisterTrack<UITextCounterTrack>("UITextCounterTrack");
  registry.RegisterClip("UITextCounterClip", &UITextCounterClip::template_)
      .Field("startValue", &UITextCounterBehaviour::startValue)
      .Field("endValue", &UITextCounterBehaviour::endValue)
      .Field("curveType", &UITextCounterBehaviour::curveType)
      .Field("curve", &UITextCounterBehaviour::curve)
      .Field("format", &UITextCounterBehaviour::format);

  registry.RegisterTrack<WorldTextCounterTrack>("WorldTextCounterTrack");
  registry.RegisterClip("WorldTextCounterClip", &WorldTextCounterClip::template_)
      .Field("startValue", &WorldTextCounterBehaviour::startValue)
      .Field("endValue", &WorldTextCounterBehaviour::endValue)
      .Field("curveType", &WorldTextCounterBehaviour::curveType)
      .Field("curve", &WorldTextCounterBehaviour::curve)
      .Field("format", &WorldTextCounterBehaviour::format);

  registry.RegisterTrack<TimeScaleTrack>("TimeScaleTrack");
  registry.RegisterClip("TimeScaleClip", &TimeScaleClip::template_).Field("timeScale", &TimeScaleBehaviour::timeScale);

  registry.RegisterTrack<SliderTrack>("SliderTrack");
  registry.RegisterClip("SliderClip", &SliderClip::template_)
      .Field("startValue", &SliderBehaviour::startValue)
      .Field("endValue", &SliderBehaviour::endValue)
      .Field("curveType", &SliderBehaviour::curveType)
      .Field("curve", &SliderBehaviour::curve);

  registry.RegisterTrack<MarkerTrack>("MarkerTrack");
  // Registered by type alone, as the marker template has no fields to fill.
  registry.RegisterClip<MarkerClip>("MarkerClip");

  registry.RegisterTrack<CustomAnimationTrack>("CustomAnimationTrack");
  registry.RegisterClip("CustomAnimationClip", &CustomAnimationClip::template_)
      .Field("animationName", &CustomAnimationBehaviour::animationName)
      .Field("startTime", &CustomAnimationBehaviour::startTime)
      .Field("wrapMode", &CustomAnimationBehaviour::wrapMode)
      .Field("crossFade", &CustomAnimationBehaviour::crossFade)
      .Field("speed", &CustomAnimationBehaviour::speed);
}

}  // namespace foundation
