/*
 * Turns a normalised time into eased progress, and turns curve names into enum values.
 * EaseEvaluate clamps the time once and then picks a formula; the bounce and elastic families
 * share helpers, with their in and in-out forms built by mirroring or halving the out form. The
 * name table is tied to the enum by position alone. Nothing here keeps changing state, so calls
 * don't depend on each other.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Math.h"

namespace platform {
namespace {

// Four parabolas meet at height 1 and dip less each time. At t = 0.5 the second applies: 0.5 -
// 1.5/2.75 is about -0.0455, whose square times 7.5625 is 0.0156, giving 0.7656.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float Elastic(float t, float amplitude, float period, bool out) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // Amplitudes below 1 are raised to 1, because asin(1 / a) has no real result for them.
  float a = amplitude < 1 ? 1 : amplitude;
  // This phase shift makes the out curve start at 0, since the sine term there equals -1 and
  // cancels the + 1. With a = 1 and period 0.3, s is 0.075.
  float s = period / (2 * kPi) * std::asin(1 / a);
  if (out) return a * std::pow(2.f, -10 * t) * std::sin((t - s) * (2 * kPi) / period) + 1;
  float u = t - 1;
  return -(a * std::pow(2.f, 10 * u) * std::sin((u - s) * (2 * kPi) / period));
}

// The order must match the Ease enum, because TryParseEase casts the index found here straight to
// an enum value.
constexpr std::array<std::string_view, 28> kNames = {
    "Linear",    "InSine",    "OutSine",    "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",  "InOutCubic", "InQuart",      "OutQuart",  "InOutQuart", "InExpo",
    "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",      "InOutCirc", "InBack",     "OutBack",
    "InOutBack", "InElastic", "OutElastic", "InOutElastic", "InBounce",  "OutBounce",  "InOutBounce"};

}  // namespace

float EaseEvaluate(Ease ease, float t, float overshoot, float period) {
  // The clamp also keeps the square roots of the circular curves from receiving negative numbers.
  t = std::clamp(t, 0.f, 1.f);
  const float s = overshoot;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1 - std::pow(1 - t, 4.f);
    case Ease::InOutQuart:
      return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.f) / 2;
    case Ease::InExpo:
      // The power alone would give 2^-10, about 0.001, at t = 0, so the start is pinned to exactly
      // 0.
      return t <= 0 ? 0 : std::pow(2.f, 10 * t - 10);
    case Ease::OutExpo:
      return t >= 1 ? 1 : 1 - std::pow(2.f, -10 * t);
    case Ease::InOutExpo:
      if (t <= 0 || t >= 1) return t;
      return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.f)) + 1) / 2;
    case Ease::InBack:
      // Dips below 0 before rising: with s = 1.70158 and t = 0.5 the result is 0.25 * (1.35079 -
      // 1.70158), about -0.088.
      return t * t * ((s + 1) * t - s);
    case Ease::OutBack: {
      float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InOutBack: {
      float s2 = s * 1.525f;
      if (t < 0.5f) return (std::pow(2 * t, 2.f) * ((s2 + 1) * 2 * t - s2)) / 2;
      float u = 2 * t - 2;
      return (u * u * ((s2 + 1) * u + s2) + 2) / 2;
    }
    case Ease::InElastic:
      // A period of 0 or less is replaced before the call, since Elastic divides by it.
      return Elastic(t, overshoot, period > 0 ? period : 0.3f, false);
    case Ease::OutElastic:
      return Elastic(t, overshoot, period > 0 ? period : 0.3f, true);
    case Ease::InOutElastic: {
      float p = period > 0 ? period : 0.45f;
      if (t < 0.5f) return Elastic(2 * t, overshoot, p, false) / 2;
      return 0.5f + Elastic(2 * t - 1, overshoot, p, true) / 2;
    }
    case Ease::InBounce:
      // Runs the out curve backwards and upside down, so the small bounces come first.
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only for a value outside the enumerators, which then behaves as linear.
  return t;
}

bool TryParseEase(std::string_view name, Ease& out) {
  // The match is exact and case-sensitive.
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) {
      out = static_cast<Ease>(i);
      return true;
    }
  return false;
}

}  // namespace platform
