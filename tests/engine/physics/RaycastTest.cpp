/*
 * Checks what a ray reports and when changes to the scene become visible to it. The rays run
 * mainly along lanes of one fixture scene, each lane an x position with its own objects, and Lane
 * and NameOf turn a cast into a name that tables can compare. Switching a collider or changing its
 * layer counts at once, while a move waits for a fixed step or an explicit sync. Later tests build
 * their own objects, or a whole engine per row where the project setting matters.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "PhysicsFixture.h"

namespace {
using engine::LayerMask;
using engine::Physics::kInfinity;
using engine::Physics::Raycast;
using engine::TriggerQuery;
using engine::Vec3;
using physics_test::PhysicsTest;

// Leaves out the wall's layer, so a ray with this mask passes the wall at 1.9 and reaches the baby
// at 4.5.
LayerMask Interactable() { return LayerMask::FromNames({"Baby", "Interactable"}); }

// A ray down lane x of the fixture, from z = 0 along +Z.
std::optional<engine::RaycastHit> Lane(float x, float maxDistance, LayerMask mask,
                                       TriggerQuery triggers = TriggerQuery::Default) {
  // Starting at z = 0 with a unit direction makes a hit's distance equal to the z of its point,
  // which the first test checks.
  return Raycast({x, 1, 0}, {0, 0, 1}, maxDistance, mask, triggers);
}

std::string NameOf(const std::optional<engine::RaycastHit>& hit) { return hit ? hit->object->name() : "(none)"; }

class RaycastTest : public PhysicsTest {
 protected:
  void SetUp() override { Load("PhysicsRays"); }
};

TEST_F(RaycastTest, NearestHitWithinMaskAndDistance) {
  struct Case {
    const char* what;
    float x;
    float maxDistance;
    LayerMask mask;
    const char* hit;
    // Not looked at when a miss is expected. The baby's front is at 4.5, so limits of 4.4 and 4.6
    // fall just short of it and just past it.
    float distance;
  } cases[] = {
      {"a wall outside the mask does not block", 0, 100, Interactable(), "Baby", 4.5f},
      {"with every layer the wall is nearest", 0, 100, LayerMask::Everything(), "Wall", 1.9f},
      {"short of the baby", 0, 4.4f, Interactable(), "(none)", 0},
      {"just reaching the baby", 0, 4.6f, Interactable(), "Baby", 4.5f},
      {"unlimited", 0, kInfinity, Interactable(), "Baby", 4.5f},
      {"an empty mask sees nothing", 0, kInfinity, LayerMask{}, "(none)", 0},
      {"starting inside a box does not hit it", 40, 100, Interactable(), "Beyond", 5.5f},
  };
  for (const Case& c : cases) {
    auto hit = Lane(c.x, c.maxDistance, c.mask);
    EXPECT_EQ(NameOf(hit), c.hit) << c.what;
    if (hit) {
      EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.what;
      EXPECT_NEAR(hit->point.z, c.distance, 1e-3f) << c.what;
      EXPECT_NEAR(hit->normal.z, -1.f, 1e-3f) << c.what;
    }
  }
}

TEST_F(RaycastTest, HitReportsColliderObjectAndBodyObject) {
  struct Case {
    float x;
    const char* object;
    // The object of the body that the collider belongs to. It differs from the collider's own
    // object for Handle, which is part of Cart, and is the same for Crate.
    const char* body;
  } cases[] = {{10, "Handle", "Cart"}, {20, "Crate", "Crate"}};
  for (const Case& c : cases) {
    auto hit = Lane(c.x, 100, Interactable());
    ASSERT_TRUE(hit) << c.object;
    EXPECT_EQ(hit->object->name(), c.object);
    EXPECT_EQ(hit->body->name(), c.body);
    EXPECT_EQ(hit->collider.get(), hit->object->GetComponent<engine::Collider>());
  }
}

TEST_F(RaycastTest, DownwardRayFindsTheGroundBodyWhoseOriginLiesBelowTheSurface) {
  // Falling 50 from y = 50 puts the surface at y = 0, while the body's origin is at -0.5, so the
  // hit has to come from the collider's shape and not from the object's position.
  auto hit = Raycast({3, 50, 7}, {0, -1, 0}, kInfinity, LayerMask::FromNames({"Ground"}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Floor");
  EXPECT_EQ(hit->body->name(), "House");
  EXPECT_NEAR(hit->distance, 50.f, 1e-3f);
  EXPECT_NEAR(hit->normal.y, 1.f, 1e-3f);
  EXPECT_FLOAT_EQ(hit->body->transform().position().y, -0.5f);
}

TEST_F(RaycastTest, DisabledOrSwitchedOffColliderIsInvisibleUntilBack) {
  auto& baby = Object("Baby");
  auto* collider = baby.GetComponent<engine::Collider>();
  // No frame runs between the switches and the casts, so each change has to reach the queries at
  // once, unlike a move.
  collider->SetEnabled(false);
  EXPECT_EQ(NameOf(Lane(0, 100, Interactable())), "(none)");
  collider->SetEnabled(true);
  EXPECT_EQ(NameOf(Lane(0, 100, Interactable())), "Baby");
  baby.SetActive(false);
  EXPECT_EQ(NameOf(Lane(0, 100, Interactable())), "(none)");
  baby.SetActive(true);
  EXPECT_EQ(NameOf(Lane(0, 100, Interactable())), "Baby");
}

TEST_F(RaycastTest, LayerChangeCountsForTheNextQuery) {
  auto& baby = Object("Baby");
  baby.SetLayer(0);
  EXPECT_EQ(NameOf(Lane(0, 100, Interactable())), "(none)");
  baby.SetLayer(engine::Layers::NameToLayer("Interactable"));
  EXPECT_EQ(NameOf(Lane(0, 100, Interactable())), "Baby");
}

TEST_F(RaycastTest, CollidersFollowTheirObjectAtTheNextFixedStep) {
  // The baby's front is 0.5 before its centre, so z = 8 gives 7.5 and z = 6 gives 5.5.
  // SyncTransforms carries the second move over without a frame.
  Object("Baby").transform().SetPosition({0, 1, 8});
  EXPECT_NEAR(Lane(0, 100, Interactable())->distance, 4.5f, 1e-3f);  // not stepped yet
  engine_->Frames(1);
  EXPECT_NEAR(Lane(0, 100, Interactable())->distance, 7.5f, 1e-3f);
  Object("Baby").transform().SetPosition({0, 1, 6});
  world().SyncTransforms();
  EXPECT_NEAR(Lane(0, 100, Interactable())->distance, 5.5f, 1e-3f);
}

TEST_F(RaycastTest, HitsEndWithTheirSceneAndTheNextSceneStartsEmpty) {
  auto hit = Lane(0, 100, Interactable());
  ASSERT_TRUE(hit);
  Load("PhysicsEmpty");
  // The hit outlives the scene and its references turn null rather than dangle, so a hit kept
  // across a scene change must be checked again before use.
  EXPECT_EQ(hit->collider.get(), nullptr);
  EXPECT_EQ(hit->object.get(), nullptr);
  EXPECT_EQ(world().colliderCount(), 0);
  EXPECT_FALSE(Lane(0, kInfinity, LayerMask::Everything()));
  engine_->Frames(2);
}

// Each bad ray would reach the baby but for one value: a zero direction, a zero, negative or NaN
// distance, or a NaN origin. The last ray still reports 4.5 with a direction of length 7, so
// distance is in world units and not in multiples of the direction.
TEST_F(RaycastTest, BadRaysFindNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(Raycast({0, 1, 0}, {0, 0, 0}, 100, Interactable()));
  EXPECT_FALSE(Raycast({0, 1, 0}, {0, 0, 1}, 0, Interactable()));
  EXPECT_FALSE(Raycast({0, 1, 0}, {0, 0, 1}, -5, Interactable()));
  EXPECT_FALSE(Raycast({0, 1, 0}, {0, 0, 1}, nan, Interactable()));
  EXPECT_FALSE(Raycast({nan, 1, 0}, {0, 0, 1}, 100, Interactable()));
  // A direction need not be of unit length.
  EXPECT_NEAR(Raycast({0, 1, 0}, {0, 0, 7}, 100, Interactable())->distance, 4.5f, 1e-3f);
}

// Each shape's size, centre and the object's scale, seen by a ray along +Z
// from the origin of an object placed at z = 10.
TEST_F(RaycastTest, ShapesTakeTheirFieldsAndTheObjectScale) {
  struct Case {
    const char* what;
    Vec3 scale;
    // The object's z of 10 less the shape's reach towards the ray. Plain box: 10 - 1 = 9. Scaled
    // box: centre at 10 + 3, half depth 3, so its front is at 10. Sphere: radius 1 times the
    // largest scale, 2, gives 8 although z is not scaled. Capsule along z: 10 - 1.5 = 8.5; along y
    // just the default radius of 0.5 counts.
    float expected;  // distance to the first surface
    void (*add)(engine::SceneObject&);
  } cases[] = {
      {"box size", {1, 1, 1}, 9.f,
       [](engine::SceneObject& o) { o.AddComponent<engine::BoxCollider>().size = {2, 2, 2}; }},
      {"box centre and scale", {1, 1, 3}, 10.f,
       [](engine::SceneObject& o) {
         auto& b = o.AddComponent<engine::BoxCollider>();
         b.center = {0, 0, 1};  // 3 units along z after scale
         b.size = {1, 1, 2};    // 6 units deep after scale
       }},
      {"sphere radius by the largest axis", {1, 2, 1}, 8.f,
       [](engine::SceneObject& o) { o.AddComponent<engine::SphereCollider>().radius = 1.f; }},
      {"capsule along z: half its height", {1, 1, 1}, 8.5f,
       [](engine::SceneObject& o) {
         auto& c = o.AddComponent<engine::CapsuleCollider>();
         c.height = 3.f;
         c.direction = engine::CapsuleDirection::Z;
       }},
      {"capsule along y: its radius", {1, 1, 1}, 9.5f,
       [](engine::SceneObject& o) { o.AddComponent<engine::CapsuleCollider>().height = 3.f; }},
  };
  for (const Case& c : cases) {
    auto& scene = engine_->scenes().active();
    auto& o = scene.CreateObject(c.what);
    o.transform().SetPosition({60, 1, 10});
    o.transform().SetLocalScale(c.scale);
    c.add(o);
    engine_->Frames(1);  // fields set after enabling are taken at the step
    auto hit = Raycast({60, 1, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit) << c.what;
    EXPECT_EQ(hit->object.get(), &o) << c.what;
    EXPECT_NEAR(hit->distance, c.expected, 2e-3f) << c.what;
    engine::Destroy(o);
  }
}

// A missing mesh, or one whose index runs past its positions, is one error
// line and a collider that collides with nothing.
TEST_F(RaycastTest, MeshColliderWithoutUsableMeshIsAnErrorNotACrash) {
  auto broken = std::make_shared<engine::Mesh>();
  broken->positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  // Three positions make 0 to 2 the valid indices, so 3 is one past the end.
  broken->indices = {0, 1, 3};
  using MeshPtr = std::shared_ptr<const engine::Mesh>;
  for (const MeshPtr& mesh : {MeshPtr(), MeshPtr(broken)}) {
    engine::LogCapture log;
    auto& o = engine_->scenes().active().CreateObject("Hollow");
    // Inactive until the mesh is set, so the collider first comes on with its final mesh and each
    // pass expects exactly one error.
    o.SetActive(false);
    o.transform().SetPosition({0, 1, 1});
    o.AddComponent<engine::MeshCollider>().mesh = mesh;
    o.SetActive(true);
    engine_->Frames(1);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              std::vector<std::string>{"MeshCollider on 'Hollow' has no usable triangles; it collides with nothing"});
    // Hollow sits at z = 1, in front of the wall at 1.9, so reaching the wall proves that it
    // blocks nothing.
    EXPECT_EQ(NameOf(Raycast({0, 1, 0}, {0, 0, 1}, 100)), "Wall");
    engine::Destroy(o);
  }
}

// The bottle is a trigger in front of a solid box; what a ray sees of it
// follows the project setting unless the query says.
TEST(RaycastTriggers, FollowTheProjectSettingUnlessAsked) {
  struct Case {
    const char* content;  // fixture content folder; empty: the project's own
    TriggerQuery query;
    const char* hit;
    size_t errors;
  } cases[] = {
      {"", TriggerQuery::Default, "Bottle", 0},
      {"", TriggerQuery::Ignore, "Behind", 0},
      {"NoTriggerRays", TriggerQuery::Default, "Behind", 0},
      {"NoTriggerRays", TriggerQuery::Collide, "Bottle", 0},
      {"BadSetting", TriggerQuery::Default, "Bottle", 1},
  };
  for (const Case& c : cases) {
    // Made before the engine, so that errors logged while the engine is built or the scene loads
    // are counted too. The BadSetting row expects one, and triggers still seen.
    engine::LogCapture log;
    // The setting belongs to the content folder, so each row needs an engine of its own instead of
    // the shared fixture's.
    auto e = physics_test::MakeEngine(*c.content ? physics_test::kFixtures / c.content : std::filesystem::path());
    ASSERT_EQ(e->scenes().LoadNow("PhysicsRays"), "");
    EXPECT_EQ(NameOf(Lane(30, 100, Interactable(), c.query)), c.hit) << c.content;
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), c.errors) << c.content;
  }
}

}  // namespace
