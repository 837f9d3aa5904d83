/*
 * Checks capsule sweeps and overlap queries in a scene of walls, a floor, a trigger and the
 * player, and then how long debug lines last. Filter builds the query's mask and trigger choice
 * and leaves the player out, since the test capsule starts where the player's own stands. A sweep
 * reports the first contact along its path; CapsulePenetrations fills the caller's vector with
 * contacts and the way out of each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/DebugLines.h"
#include "engine/physics/Physics.h"
#include "PhysicsFixture.h"

namespace {
using engine::CapsuleShape;
using engine::LayerMask;
using engine::Penetration;
using engine::QueryFilter;
using engine::TriggerQuery;
using engine::Vec3;
using engine::Physics::CapsulePenetrations;
using engine::Physics::SweepCapsule;
using physics_test::PhysicsTest;

// The player's own capsule: radius 0.5, height 2, centred at (0, 1.5, 0).
const CapsuleShape kCapsule{0.5f, 2.f};
const Vec3 kStart{0, 1.5f, 0};

class CapsuleQueryTest : public PhysicsTest {
 protected:
  void SetUp() override { Load("PhysicsWalls"); }
  QueryFilter Filter(LayerMask mask = LayerMask::Everything(), TriggerQuery triggers = TriggerQuery::Ignore) {
    return {mask, &Object("Player"), triggers};
  }
};

TEST_F(CapsuleQueryTest, SweepStopsAtTheNearestWallItMayHit) {
  struct Case {
    const char* what;
    Vec3 to;
    LayerMask mask;
    TriggerQuery triggers;
    const char* hit;
    // Share of the path from kStart, not a distance. The paths are 10 long, so the box wall gives
    // 4.4 / 10 = 0.44. The drop gives 0.05 because the capsule's bottom starts at 1.5 - 1 = 0.5
    // above the floor.
    float fraction;
    Vec3 normal;
  } cases[] = {
      // The box wall's face is at z = 4.9; the capsule's front reaches it at z = 4.4.
      {"box wall ahead", {0, 1.5f, 10}, LayerMask::Everything(), TriggerQuery::Ignore, "Wall", 0.44f, {0, 0, -1}},
      {"a trigger on the way counts when asked", {0, 1.5f, 10}, LayerMask::Everything(), TriggerQuery::Collide,
       "Curtain", 0.24f, {0, 0, -1}},
      {"mesh wall to the side", {10, 1.5f, 0}, LayerMask::Everything(), TriggerQuery::Ignore, "MeshWall", 0.45f,
       {-1, 0, 0}},
      {"walls outside the mask", {0, 1.5f, 10}, LayerMask::FromNames({"Ground"}), TriggerQuery::Ignore, "(none)", 0,
       {}},
      {"moving away", {0, 1.5f, -10}, LayerMask::Everything(), TriggerQuery::Ignore, "(none)", 0, {}},
      {"down onto the floor", {0, -8.5f, 0}, LayerMask::Everything(), TriggerQuery::Ignore, "Floor", 0.05f,
       {0, 1, 0}},
  };
  for (const Case& c : cases) {
    auto hit = SweepCapsule(kCapsule, kStart, c.to, Filter(c.mask, c.triggers));
    EXPECT_EQ(hit ? hit->object->name() : "(none)", c.hit) << c.what;
    if (!hit) continue;
    EXPECT_NEAR(hit->fraction, c.fraction, 1e-3f) << c.what;
    EXPECT_NEAR(hit->distance, c.fraction * glm::length(c.to - kStart), 1e-2f) << c.what;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(hit->normal[i], c.normal[i], 1e-3f) << c.what;
    EXPECT_EQ(hit->collider.get(), hit->object->GetComponent<engine::Collider>()) << c.what;
  }
}

TEST_F(CapsuleQueryTest, SweepHitPointLiesOnTheWall) {
  auto hit = SweepCapsule(kCapsule, kStart, {0, 1.5f, 10}, Filter());
  ASSERT_TRUE(hit);
  // The point is on the wall's face at 4.9, not at the capsule's centre, which stops at 4.4. Its
  // height has no single right value, as the capsule's straight side meets the flat wall along a
  // line.
  EXPECT_NEAR(hit->point.z, 4.9f, 1e-3f);
  EXPECT_NEAR(hit->point.x, 0.f, 1e-2f);
}

// From behind the player, through its capsule, to the wall.
TEST_F(CapsuleQueryTest, SweepMeetsTheMoversOwnCapsuleUnlessItIgnoresIt) {
  const Vec3 behind{0, 1.5f, -3}, ahead{0, 1.5f, 10};
  auto own = SweepCapsule(kCapsule, behind, ahead, {LayerMask::Everything(), nullptr, TriggerQuery::Ignore});
  ASSERT_TRUE(own);
  EXPECT_EQ(own->object->name(), "Player");
  // Two capsules of radius 0.5 touch when their centres are 1 apart, so the mover stops at z = -1,
  // after 2 of the 13 units.
  EXPECT_NEAR(own->fraction, 2.f / 13.f, 1e-3f);
  EXPECT_EQ(SweepCapsule(kCapsule, behind, ahead, Filter())->object->name(), "Wall");
}

TEST_F(CapsuleQueryTest, SweepStartingInsideAWallHitsAtOnceOnlyWhenMovingIn) {
  const Vec3 touching{0, 1.5f, 4.5f};  // 0.1 into the box wall
  auto in = SweepCapsule(kCapsule, touching, {0, 1.5f, 6}, Filter());
  ASSERT_TRUE(in);
  EXPECT_FLOAT_EQ(in->fraction, 0.f);
  // The capsule overlaps the wall but heads out of it, so a mover that has sunk in a little can
  // still back away.
  EXPECT_FALSE(SweepCapsule(kCapsule, touching, {0, 1.5f, 2}, Filter()));
  EXPECT_FALSE(SweepCapsule(kCapsule, touching, touching, Filter())) << "a sweep that goes nowhere";
}

TEST_F(CapsuleQueryTest, PenetrationsGiveTheWayOutAndHowFar) {
  struct Case {
    const char* what;
    Vec3 center;
    const char* collider;  // "(none)": no contact
    // Points out of the collider towards the capsule. Moving the centre by normal times depth ends
    // the overlap: in the first row 4.5 - 0.1 = 4.4, where the front just touches the face.
    Vec3 normal;
    float depth;
  } cases[] = {
      {"0.1 into the box wall", {0, 1.5f, 4.5f}, "Wall", {0, 0, -1}, 0.1f},
      {"0.3 into the mesh wall", {4.8f, 1.5f, 0}, "MeshWall", {-1, 0, 0}, 0.3f},
      {"0.25 into the floor", {0, 0.75f, 0}, "Floor", {0, 1, 0}, 0.25f},
      {"standing clear", {0, 1.5f, 2}, "(none)", {}, 0},
      {"in a trigger only", {0, 1.5f, 3}, "(none)", {}, 0},
  };
  // One vector serves every row. The clear rows follow rows with contacts, so an empty result
  // there shows that a call replaces the old contents.
  std::vector<Penetration> out;
  for (const Case& c : cases) {
    int n = CapsulePenetrations(kCapsule, c.center, Filter(), out);
    EXPECT_EQ(n, static_cast<int>(out.size())) << c.what;
    if (std::string(c.collider) == "(none)") {
      EXPECT_TRUE(out.empty()) << c.what << ": " << (out.empty() ? "" : out[0].collider->object().name());
      continue;
    }
    ASSERT_FALSE(out.empty()) << c.what;
    // The list may hold several contacts with one collider, and their order is not relied on, so
    // the greatest depth is searched for.
    const Penetration* deepest = &out[0];
    for (const Penetration& p : out) {
      EXPECT_EQ(p.collider->object().name(), c.collider) << c.what;
      if (p.depth > deepest->depth) deepest = &p;
    }
    EXPECT_NEAR(deepest->depth, c.depth, 1e-2f) << c.what;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(deepest->normal[i], c.normal[i], 1e-2f) << c.what;
  }
}

TEST_F(CapsuleQueryTest, PenetrationsSkipTheMoverAndLayersOutsideTheMask) {
  std::vector<Penetration> out;
  EXPECT_EQ(CapsulePenetrations(kCapsule, {0, 1.5f, 4.5f}, Filter(LayerMask::FromNames({"Ground"})), out), 0);
  // The only overlap at kStart is with the player's own capsule: 0 when it is ignored, 1 in the
  // next call, which ignores nothing.
  EXPECT_EQ(CapsulePenetrations(kCapsule, kStart, Filter(), out), 0);
  EXPECT_EQ(CapsulePenetrations(kCapsule, kStart, {LayerMask::Everything(), nullptr, TriggerQuery::Ignore}, out), 1);
  EXPECT_EQ(out[0].collider->object().name(), "Player");
}

TEST_F(CapsuleQueryTest, DebugLinesLastUntilTheNextFrame) {
  engine::DebugLines::Ray({0, 1, 0}, {0, 0, 100}, {1, 0, 0, 1});
  engine::DebugLines::Line({0, 0, 0}, {1, 0, 0}, {0, 1, 0, 1}, 0.05f);
  ASSERT_EQ(engine::DebugLines::Current().size(), 2u);
  EXPECT_EQ(engine::DebugLines::Current()[0].to, Vec3(0, 1, 100));
  // A frame is 0.02 s. The ray was given no duration and goes after one frame; the line's 0.05 s
  // outlasts that but not the 0.08 s of four.
  engine_->Frames(1);
  EXPECT_EQ(engine::DebugLines::Current().size(), 1u);
  engine_->Frames(3);
  EXPECT_TRUE(engine::DebugLines::Current().empty());
}

}  // namespace
