/*
 * Checks the easing functions at their end points, at known values, with a changed overshoot and
 * by name lookup. EaseEvaluate maps a time to a progress value, which the back curves let leave
 * the range 0 to 1 in between.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Written out by hand: an Ease added to the enum is not covered until it is listed here.
constexpr Ease kAll[] = {Ease::Linear,    Ease::InSine,    Ease::OutSine,    Ease::InOutSine,  Ease::InQuad,
                         Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,   Ease::InOutCubic,
                         Ease::InQuart,   Ease::OutQuart,  Ease::InOutQuart, Ease::InExpo,     Ease::OutExpo,
                         Ease::InOutExpo, Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,  Ease::InBack,
                         Ease::OutBack,   Ease::InOutBack, Ease::InElastic,  Ease::OutElastic, Ease::InOutElastic,
                         Ease::InBounce,  Ease::OutBounce, Ease::InOutBounce};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (Ease e : kAll) {
    EXPECT_NEAR(EaseEvaluate(e, 0), 0, 1e-4) << static_cast<int>(e);
    EXPECT_NEAR(EaseEvaluate(e, 1), 1, 1e-4) << static_cast<int>(e);
    // Outside [0, 1] the time is clamped.
    EXPECT_NEAR(EaseEvaluate(e, -2), 0, 1e-4) << static_cast<int>(e);
    EXPECT_NEAR(EaseEvaluate(e, 3), 1, 1e-4) << static_cast<int>(e);
  }
}

TEST(Ease, KnownValues) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // The out curves mirror the in curves: OutQuad is 1 - 0.5 * 0.5 = 0.75, and OutBack is 1 -
  // InBack = 1 + 0.0876975.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},           {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InQuad, 0.5f, 0.25f},          {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InBack, 0.5f, -0.0876975f},  // pulls back first
      {Ease::OutBack, 0.5f, 1.0876975f},                                        // overshoots
      {Ease::OutBounce, 0.5f, 0.765625f},   {Ease::OutCubic, 0.5f, 0.875f},
  };
  for (const auto& c : cases) EXPECT_NEAR(EaseEvaluate(c.ease, c.t), c.expected, 1e-4) << static_cast<int>(c.ease);
}

TEST(Ease, BackOvershootIsAdjustable) {
  // Without overshoot the back curve becomes the cubic one, 1 - 0.5^3 = 0.875 for both.
  EXPECT_NEAR(EaseEvaluate(Ease::OutBack, 0.5f, 0), EaseEvaluate(Ease::OutCubic, 0.5f), 1e-5);
  EXPECT_GT(EaseEvaluate(Ease::OutBack, 0.5f, 3), EaseEvaluate(Ease::OutBack, 0.5f));
}

TEST(Ease, ParsesNames) {
  Ease e = Ease::Linear;
  EXPECT_TRUE(TryParseEase("OutBack", e));
  EXPECT_EQ(e, Ease::OutBack);
  EXPECT_TRUE(TryParseEase("InOutBounce", e));
  EXPECT_EQ(e, Ease::InOutBounce);
  // Names are case-sensitive, and a failed parse leaves the output as it was.
  EXPECT_FALSE(TryParseEase("outback", e));
  EXPECT_EQ(e, Ease::InOutBounce);
}

}  // namespace
}  // namespace platform
