/*
 * Checks the angle helpers, the wrapping addition and the random ranges against values worked out
 * by hand. Rotations are compared by the absolute value of their dot product, because q and -q are
 * the same rotation.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/math/Math.h"
#include "engine/math/Random.h"

namespace {
using engine::Vec3;

// The result lies above -180 and goes up to 180 inclusive: a half turn is +180, one degree more is
// -179. Full turns drop out, so 720 to 90 is 90.
TEST(Angles, DeltaAngleTakesTheShortWay) {
  struct Case {
    float from, to, delta;
  } cases[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 181, -179}, {720, 90, 90}, {-90, 90, 180}};
  for (auto c : cases) EXPECT_FLOAT_EQ(engine::DeltaAngle(c.from, c.to), c.delta) << c.from << " -> " << c.to;
}

TEST(Angles, EulerRoundTrips) {
  const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 90, 5}, {45, 270, 0}, {300, 10, 200}, {0, 359, 0}};
  for (Vec3 e : cases) {
    // The angles may come back as another triple for the same rotation, so the rotations are
    // compared, not the angles.
    Vec3 back = engine::QuatToEuler(engine::EulerToQuat(e));
    engine::Quat a = engine::EulerToQuat(e), b = engine::EulerToQuat(back);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.f);
      EXPECT_LT(back[i], 360.f);
    }
  }
}

TEST(Angles, TheConventionOfTheHeader) {
  // Yaw +90 turns forward (+Z) to the right (+X); pitch +90 turns it down (-Y).
  Vec3 f = engine::EulerToQuat({0, 90, 0}) * engine::kForward;
  EXPECT_NEAR(f.x, 1.f, 1e-6f);
  Vec3 d = engine::EulerToQuat({90, 0, 0}) * engine::kForward;
  EXPECT_NEAR(d.y, -1.f, 1e-6f);
  // Roll first, then pitch, then yaw.
  engine::Quat q = engine::EulerToQuat({30, 40, 50});
  // The rightmost factor acts first on a vector.
  engine::Quat manual = glm::angleAxis(glm::radians(40.f), engine::kUp) *
                        glm::angleAxis(glm::radians(30.f), engine::kRight) *
                        glm::angleAxis(glm::radians(50.f), engine::kForward);
  EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1.f, 1e-6f);
}

TEST(Angles, SlerpGoesTheShortWay) {
  engine::Quat a = engine::EulerToQuat({0, 350, 0});
  engine::Quat b = engine::EulerToQuat({0, 10, 0});
  EXPECT_NEAR(engine::QuatToEuler(engine::Slerp(a, b, 0.5f)).y, 0.f, 1e-3f);
  // A quarter of the 20 degrees from 350 to 10 is 5, hence 355; the long way round would give 265.
  EXPECT_NEAR(engine::QuatToEuler(engine::Slerp(a, b, 0.25f)).y, 355.f, 1e-3f);
}

TEST(WrappingAdd, WrapsAtTheLimitsInsteadOfOverflowing) {
  // Plain signed addition would be undefined behaviour here.
  EXPECT_EQ(engine::WrappingAdd(INT_MAX, 1), INT_MIN);
  EXPECT_EQ(engine::WrappingAdd(INT_MIN, -1), INT_MAX);
  EXPECT_EQ(engine::WrappingAdd(-5, 3), -2);
}

TEST(Random, RangesHoldTheirEnds) {
  engine::Random r(7);
  bool sawLow = false, sawHigh = false;
  // Whole numbers leave out the upper end, floats may reach it. With three values and 2000 draws,
  // missing 0 or 2 is practically impossible, and the fixed seed repeats the run.
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    float f = r.Range(1.f, 5.f);
    ASSERT_GE(f, 1.f);
    ASSERT_LE(f, 5.f);
    sawLow |= v == 0;
    sawHigh |= v == 2;
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(r.Range(4, 4), 4);
  EXPECT_EQ(r.Range(2.f, 2.f), 2.f);
  // Equal seeds give equal sequences.
  engine::Random a(99), b(99);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

}  // namespace
