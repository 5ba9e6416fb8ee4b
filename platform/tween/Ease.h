#pragma once
/// Easing curves: map a normalised time in [0, 1] to an eased progress (0 at 0, 1 at 1; back and elastic overshoot).

#include <cstdint>
#include <string_view>

namespace platform {

enum class Ease : std::uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

/// The overshoot of the back eases when none is given.
inline constexpr float kDefaultBackOvershoot = 1.70158f;

/// `t` is clamped to [0, 1]. `overshoot` shapes the back eases and is the amplitude of the elastic ones;
/// `period` is the elastic period (0 picks the usual 0.3, or 0.45 for in-out).
float EaseEvaluate(Ease ease, float t, float overshoot = kDefaultBackOvershoot, float period = 0);

/// "Linear", "OutBack", ...: for templates and settings; unknown names give false and leave `out` alone.
[[nodiscard]] bool TryParseEase(std::string_view name, Ease& out);

}  // namespace platform
