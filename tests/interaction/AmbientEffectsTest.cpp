// The ambient effects against their formulas at known game times, and
// standing still while the game is paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSettings.h"
#include "interaction/BlinkingLightEffect.h"
#include "tests/support/EngineFixture.h"

namespace {
using engine::Vec3;

class AmbientEffectsTest : public testing::Test {
 protected:
  std::unique_ptr<engine::Engine> e = testsupport::MakeEngine("fixtures");

  void SetUp() override {
    e->SetFrameSeconds(0.02);
    ASSERT_EQ(e->scenes().LoadNow("Ambient"), "");
    e->Frames(1);
  }
  void TearDown() override { engine::Time::SetTimeScale(1.f); }
  engine::SceneObject& Object(const std::string& path) { return *e->scenes().active().Find(path); }
  Vec3 Position(const std::string& path) { return Object(path).transform().position(); }
  Vec3 Euler(const std::string& path) { return Object(path).transform().eulerAngles(); }
};

// Minimum 0 and maximum 1 above a start of 2 m: the bob stays within 2..3 m,
// reaches both ends (its angular rate is 2 rad/s, a period of about 3.1 s),
// keeps x and z, and stands still while paused.
TEST_F(AmbientEffectsTest, HoverBobsBetweenItsLimits) {
  float low = 10.f, high = -10.f;
  for (int i = 0; i < 200; ++i) {
    e->Frames(1);
    const Vec3 p = Position("Bob");
    low = std::min(low, p.y);
    high = std::max(high, p.y);
    ASSERT_FLOAT_EQ(p.x, 1.f);
    ASSERT_FLOAT_EQ(p.z, 3.f);
  }
  EXPECT_NEAR(low, 2.f, 1e-3f);
  EXPECT_NEAR(high, 3.f, 1e-3f);
  engine::Time::SetTimeScale(0.f);
  const float y = Position("Bob").y;
  e->Frames(20);
  EXPECT_FLOAT_EQ(Position("Bob").y, y);
}

// The ambient colour is start + (dim - start) * (sin(t * speed) + 1) / 2 at
// game time t; switched off, and while paused, it keeps its last value.
TEST_F(AmbientEffectsTest, BlinkingFollowsGameTime) {
  auto& pulse = *Object("Pulse").GetComponent<hushaby::BlinkingLightEffect>();
  pulse.SetEnabled(true);
  for (int i = 0; i < 3; ++i) {
    e->Frames(17);
    const float t = static_cast<float>(engine::Time::time());
    const float a = (std::sin(t * 2.f) + 1.f) / 2.f;
    const engine::Color c = engine::RenderSettings::ambientLight();
    SCOPED_TRACE(t);
    EXPECT_NEAR(c.r, 1.f - a, 1e-5f);
    EXPECT_NEAR(c.g, 0.8f - 0.8f * a, 1e-5f);
    EXPECT_NEAR(c.b, 0.6f - 0.4f * a, 1e-5f);
    EXPECT_NEAR(c.a, 1.f - 0.5f * a, 1e-5f);
  }
  const engine::Color last = engine::RenderSettings::ambientLight();
  engine::Time::SetTimeScale(0.f);
  e->Frames(10);
  EXPECT_EQ(engine::RenderSettings::ambientLight(), last);
  engine::Time::SetTimeScale(1.f);
  pulse.SetEnabled(false);
  e->Frames(10);
  EXPECT_EQ(engine::RenderSettings::ambientLight(), last);
}

// With no angle (game time 0, or here a rate of 0) the pulse is halfway
// between its colours.
TEST_F(AmbientEffectsTest, BlinkingWithoutAnAngleIsHalfway) {
  auto& pulse = *Object("Pulse").GetComponent<hushaby::BlinkingLightEffect>();
  pulse.blinkSpeed = 0.f;
  pulse.SetEnabled(true);
  e->Frames(3);
  const engine::Color c = engine::RenderSettings::ambientLight();
  EXPECT_NEAR(c.r, 0.5f, 1e-6f);
  EXPECT_NEAR(c.g, 0.4f, 1e-6f);
  EXPECT_NEAR(c.b, 0.4f, 1e-6f);
  EXPECT_NEAR(c.a, 0.75f, 1e-6f);
}

// The tilt is atan2(dy, dz) in world axes, kept within -30..30 degrees,
// whatever way the object faces; its own y and z angles stay.
TEST_F(AmbientEffectsTest, LookAtTiltsWithinItsLimits) {
  struct Case {
    const char* what;
    Vec3 target;
    float tilt;
  };
  const Case cases[] = {
      {"ahead", {0, 0, 5}, 0.f},
      {"above: 90, limited", {0, 5, 0}, 30.f},
      {"below: -90, limited", {0, -5, 0}, -30.f},
      {"up at 20 degrees", {0, 5 * std::sin(glm::radians(20.f)), 5 * std::cos(glm::radians(20.f))}, 20.f},
      {"on top of it", {0, 0, 0}, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Object("Target").transform().SetPosition(c.target);
    e->Frames(300);
    const float x = Euler("Tilter").x;
    EXPECT_NEAR(x > 180.f ? x - 360.f : x, c.tilt, 0.01f);
    EXPECT_NEAR(Euler("Tilter").y, 40.f, 0.01f);
  }
}

// 90 degrees per second about its own Y: a quarter turn each second of game
// time, none while paused.
TEST_F(AmbientEffectsTest, RotateTurnsAtItsRates) {
  const float start = Euler("Spinner").y;
  e->Advance(1);
  EXPECT_NEAR(Euler("Spinner").y, start + 90.f, 0.01f);
  engine::Time::SetTimeScale(0.f);
  e->Advance(1);
  EXPECT_NEAR(Euler("Spinner").y, start + 90.f, 0.01f);
}

}  // namespace
