/*
 * Checks quaternion rotation, rounding of halves and growth of a bounding box against small
 * hand-worked values.
 */
#include "platform/core/Math.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Math, QuaternionRotatesAndInverts) {
  Quaternion q = Quaternion::Euler(0, 0, 90);
  Vector3 v = q * Vector3{1, 0, 0};
  EXPECT_NEAR(v.x, 0, 1e-5);
  EXPECT_NEAR(v.y, 1, 1e-5);
  Vector3 back = q.Inverse() * v;
  EXPECT_NEAR(back.x, 1, 1e-5);
  EXPECT_NEAR(q.eulerAngles().z, 90, 1e-3);
}

TEST(Math, RoundToIntUsesBankersRounding) {
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
  EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
}

TEST(Math, BoundsEncapsulate) {
  // The box starts as a single point, so it must stretch down to y -1 and up to x 2.
  Bounds b{{0, 0, 0}, {0, 0, 0}};
  b.Encapsulate({2, -1, 0});
  EXPECT_EQ(b.min(), (Vector3{0, -1, 0}));
  EXPECT_EQ(b.max(), (Vector3{2, 0, 0}));
}
