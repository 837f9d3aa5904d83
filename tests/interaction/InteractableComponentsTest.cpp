/*
 * Loads the House fixture scene and checks that the door and baby components hold the expected
 * values and references, and that an obstacle turns with game time. The first two tests read
 * fields right after the load, with no frame run; the third advances the clock and compares
 * rotations.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "interaction/BabyComponents.h"
#include "interaction/DoorHandler.h"
#include "interaction/moveObstacle.h"
#include "tests/support/EngineFixture.h"

namespace {

class HouseTest : public testing::Test {
 protected:
  std::unique_ptr<engine::Engine> e = testsupport::MakeEngine("fixtures");

  void SetUp() override { ASSERT_EQ(e->scenes().LoadNow("House"), ""); }
  engine::SceneObject& Object(const char* path) { return *e->scenes().active().Find(path); }
};

TEST_F(HouseTest, DoorsTakeTheirStateFromTheScene) {
  auto& door = *Object("Door").GetComponent<hushaby::DoorHandler>();
  EXPECT_TRUE(door.isOpen);
  EXPECT_EQ(door.openRot, engine::Vec3(0, 90, 0));
  EXPECT_EQ(door.closeRot, engine::Vec3(0, 0, 0));

  auto& back = *Object("BackDoor").GetComponent<hushaby::DoorHandler>();
  EXPECT_FALSE(back.isOpen) << "closed unless the scene says otherwise";
}

TEST_F(HouseTest, BabyNamesItsProps) {
  auto& baby = *Object("Baby").GetComponent<hushaby::BabyComponents>();
  EXPECT_EQ(baby.pamerWearParticle.get(), &Object("Baby/PamperWear"));
  EXPECT_EQ(baby.hud.get(), &Object("Hud"));
  EXPECT_EQ(baby.dirtyPamperParticle.get(), &Object("Baby/DirtyPamper"));
  EXPECT_EQ(baby.feeeder.get(), &Object("Baby/Feeder"));
  EXPECT_EQ(baby.cryParticles.get(), &Object("Baby/Cry"));
}

// A tilted obstacle turns about its own up axis, by speed degrees per second
// of game time.
TEST_F(HouseTest, ObstacleTurnsAboutItsOwnVerticalAxis) {
  engine::Transform& fan = Object("Fan").transform();
  const engine::Vec3 tiltedUp = fan.up();
  const engine::Quat before = fan.localRotation();
  e->Advance(1.0);
  // 90 degrees per second for 1 s. Multiplying on the right turns about the object's own axis; on
  // the left it would be the parent's.
  const engine::Quat expected = before * glm::angleAxis(glm::radians(90.f), engine::kUp);
  // q and -q are the same rotation, hence the absolute value; the dot product is the cosine of
  // half the angle between them.
  EXPECT_NEAR(glm::abs(glm::dot(fan.localRotation(), expected)), 1.f, 1e-4f);
  EXPECT_NEAR(glm::distance(fan.up(), tiltedUp), 0.f, 1e-4f) << "its own up axis stays put";

  const engine::Quat paused = fan.localRotation();
  engine::Time::SetTimeScale(0.f);
  e->Advance(1.0);
  EXPECT_NEAR(glm::abs(glm::dot(fan.localRotation(), paused)), 1.f, 1e-6f);
  // The scale is set through a static call and HouseTest has no TearDown, so it is put back here.
  engine::Time::SetTimeScale(1.f);

  EXPECT_FLOAT_EQ(Object("SlowFan").GetComponent<hushaby::moveObstacle>()->speed, 5.f);
}

}  // namespace
