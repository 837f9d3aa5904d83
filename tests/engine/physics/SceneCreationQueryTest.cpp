// Queries made while a scene is being created see the whole scene as it is at
// load, whatever the order its objects are declared in.
#include <gtest/gtest.h>

#include <optional>

#include "PhysicsFixture.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace {

// Casts straight down from its object in Awake and OnEnable, as a guide line
// drawn at creation does, and keeps the heights it hit.
class RayAtCreationProbe : public engine::Component {
 public:
  std::optional<float> awakeHit;
  std::optional<float> enableHit;

 protected:
  void Awake() override { awakeHit = Cast(); }
  void OnEnable() override { enableHit = Cast(); }

 private:
  std::optional<float> Cast() const {
    auto hit = engine::Physics::Raycast(transform().position(), {0, -1, 0}, 100.f);
    if (!hit) return std::nullopt;
    return hit->point.y;
  }
};

// Switches another object off as it wakes.
class SwitchOffAtCreation : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> target;

 protected:
  void Awake() override { target->SetActive(false); }
};

}  // namespace

ENGINE_COMPONENT(RayAtCreationProbe, "RayAtCreationProbe", engine::Component) {}
ENGINE_COMPONENT(SwitchOffAtCreation, "SwitchOffAtCreation", engine::Component) {
  t.Field("target", &SwitchOffAtCreation::target, "the object it switches off as it wakes");
}

namespace {

using physics_test::PhysicsTest;

TEST_F(PhysicsTest, CreationHooksSeeTheCollidersDeclaredLater) {
  engine::RegisterComponent<RayAtCreationProbe>();
  Load("PhysicsAtCreation");
  auto& probe = *Object("Probe").GetComponent<RayAtCreationProbe>();
  ASSERT_TRUE(probe.awakeHit.has_value());
  ASSERT_TRUE(probe.enableHit.has_value());
  EXPECT_NEAR(*probe.awakeHit, 0.f, 1e-4f);  // the floor's top, not the hidden shelves
  EXPECT_NEAR(*probe.enableHit, 0.f, 1e-4f);
  EXPECT_EQ(world().colliderCount(), 1);
}

// Colliders under inactive objects come in when they are switched on, and
// go out again with them, as before.
TEST_F(PhysicsTest, CollidersOfInactiveObjectsWaitUntilSwitchedOn) {
  engine::RegisterComponent<RayAtCreationProbe>();
  Load("PhysicsAtCreation");
  auto down = [] { return engine::Physics::Raycast({0, 5, 0}, {0, -1, 0}, 100.f)->point.y; };
  Object("Hidden").SetActive(true);
  EXPECT_NEAR(down(), 2.1f, 1e-4f);
  Object("Hidden").SetActive(false);
  Object("Off").GetComponent<engine::Collider>()->SetEnabled(true);
  EXPECT_NEAR(down(), 1.1f, 1e-4f);
  EXPECT_EQ(world().colliderCount(), 2);
}

// A collider whose object an earlier creation hook switches off never joins.
TEST_F(PhysicsTest, AColliderSwitchedOffDuringCreationStaysOut) {
  engine::RegisterComponent<SwitchOffAtCreation>();
  Load("PhysicsSwitchedOffAtCreation");
  EXPECT_FALSE(engine::Physics::Raycast({0, 5, 0}, {0, -1, 0}, 100.f).has_value());
  EXPECT_EQ(world().colliderCount(), 0);
}

}  // namespace
