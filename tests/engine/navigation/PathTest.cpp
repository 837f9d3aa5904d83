/*
 * Asks for routes over the navigation meshes of small fixture scenes and checks the corners,
 * status and end that come back. The fixtures load a scene in SetUp; a test then calls Route,
 * which leaves its result in the shared path_ object, so the checks after it read the latest
 * query. A Complete route carries corners, while Partial and Invalid ones leave the list empty,
 * even when path_ held a good route before.
 */
#include <gtest/gtest.h>

#include <recastnavigation/DetourAlloc.h>

#include <cstdlib>

#include "NavFixture.h"

namespace {
using engine::NavMeshPathStatus;
using navigation_test::Describe;
using navigation_test::FirstCrossing;
using navigation_test::Footprint;
using navigation_test::NavigationTest;
using navigation_test::PlanDistance;
using engine::Vec3;

// NavRooms.json: the divider and the closet, on the floor plan.
constexpr Footprint kDivider{-0.1f, 0.1f, -6.f, 4.f};
constexpr Footprint kCloset{5.f, 9.f, -5.f, -1.f};
// kLeft and kRight lie on opposite sides of the divider. The straight line between them crosses x
// = 0 at z = 1, within the wall's span of z -6 to 4, so a valid route has to bend. kInCloset is
// the middle of the closet, 2 m from each side.
const Vec3 kLeft{-5, 0, 0}, kRight{5, 0, 2}, kInCloset{7, 0, -3};

class RoomsTest : public NavigationTest {
 protected:
  void SetUp() override { Load("NavRooms"); }
};

TEST_F(RoomsTest, RouteGoesRoundTheWallThroughTheGap) {
  ASSERT_TRUE(Route(kLeft, kRight)) << Describe(path_);
  const auto& corners = path_.corners();
  ASSERT_GE(corners.size(), 3u) << Describe(path_);
  EXPECT_EQ(path_.status(), NavMeshPathStatus::Complete);
  EXPECT_LT(PlanDistance(corners.front(), kLeft), 0.01f);
  EXPECT_LT(PlanDistance(corners.back(), kRight), 0.01f);
  EXPECT_EQ(path_.end(), corners.back());
  // Clear of the wall by most of the agent's 0.3 m (Recast simplifies
  // outlines by about a cell).
  EXPECT_EQ(FirstCrossing(corners, kDivider.Grown(0.15f)), -1) << Describe(path_);
  for (const Vec3& c : corners) {
    EXPECT_NEAR(c.y, 0.f, 0.15f) << "corners lie on the floor: " << Describe(path_);
    // Corners this near x = 0 are the turns at the divider, which ends at z = 4, so they must lie
    // beyond that.
    if (std::abs(c.x) < 1.f) {
      EXPECT_GT(c.z, 4.f) << "the way across is the gap: " << Describe(path_);
    }
  }
}

TEST_F(RoomsTest, ClosedRoomIsUnreachableEitherWay) {
  EXPECT_FALSE(Route(kLeft, kInCloset));
  // Partial, not Invalid: both ends are on walkable floor but nothing joins them. The corners stay
  // empty even so, and end() tells how far the route could get.
  EXPECT_EQ(path_.status(), NavMeshPathStatus::Partial) << Describe(path_);
  EXPECT_TRUE(path_.corners().empty());
  // The partial route's end is clamped to the reachable floor nearest the goal.
  EXPECT_FALSE(kCloset.Contains(path_.end()));
  // The goal is 2 m from the closet's sides and the clearance outside the wall adds a few tenths,
  // so 3 m admits the nearest reachable floor but not a distant spot.
  EXPECT_LT(PlanDistance(path_.end(), kInCloset), 3.f);

  EXPECT_FALSE(Route(kInCloset, kLeft));
  EXPECT_EQ(path_.status(), NavMeshPathStatus::Partial);
  EXPECT_TRUE(path_.corners().empty());

  // Inside the closet itself there is floor to walk.
  EXPECT_TRUE(Route(kInCloset, kInCloset + Vec3(1, 0, 1)));
}

TEST_F(RoomsTest, EndsOffTheMeshSnapWithinTheSearchBoxOrFindNothing) {
  struct Case {
    const char* what;
    Vec3 from, to;
    bool found;
    Vec3 snapped;  // where the goal lands, when found
    // The divider row needs 0.6 because either side may win: half the wall, 0.1, plus the agent's
    // 0.3 puts the end about 0.4 from the centre line.
    float within = 0.15f;
  };
  const Case cases[] = {
      {"goal inside the divider: either side", kLeft, {0.05f, 0, 0}, true, {0, 0, 0}, 0.6f},
      {"goal just past the floor's edge", kLeft, {10.5f, 0, 2}, true, {9.7f, 0, 2}},
      {"goal high above", kLeft, {5, 10, 2}, false, {}},
      {"goal far below", kLeft, {5, -3, 2}, false, {}},
      {"goal far past the edge", kLeft, {14, 0, 2}, false, {}},
      {"start high above", {-5, 10, 0}, kRight, false, {}},
      {"goal not a number", kLeft, {std::nanf(""), 0, 2}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Route(c.from, c.to), c.found) << Describe(path_);
    if (!c.found) {
      EXPECT_EQ(path_.status(), NavMeshPathStatus::Invalid);
      // Earlier rows left corners in path_, so this also shows that a failed query clears them.
      EXPECT_TRUE(path_.corners().empty());
      continue;
    }
    ASSERT_FALSE(path_.corners().empty());
    const Vec3 end = path_.corners().back();
    EXPECT_LT(PlanDistance(end, c.snapped), c.within) << Describe(path_);
    EXPECT_NEAR(end.y, c.snapped.y, 0.15f);
    EXPECT_FALSE(kDivider.Grown(0.15f).Contains(end)) << Describe(path_);
  }
}

// An end right over or under the floor is the query's own point, height and
// all (ends beside the floor snap, above); the corners between lie on the floor.
TEST_F(RoomsTest, EndsOverTheMeshKeepTheirOwnHeight) {
  struct Case {
    const char* what;
    Vec3 from, to;
  };
  const Case cases[] = {
      {"both at the floor object's origin, 0.5 m under its top", {-5, -0.5f, 0}, {5, -0.5f, 2}},
      {"goal held 1.5 m up", kLeft, {5, 1.5f, 2}},
      {"start held 1.7 m up", {-5, 1.7f, 0}, kRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Route(c.from, c.to)) << Describe(path_);
    const auto& corners = path_.corners();
    ASSERT_GE(corners.size(), 3u) << Describe(path_);
    // Exact equality, unlike the plan distances elsewhere: a start at y = 1.7 gives a first corner
    // at y = 1.7, not one dropped to the floor.
    EXPECT_EQ(corners.front(), c.from) << Describe(path_);
    EXPECT_EQ(corners.back(), c.to) << Describe(path_);
    EXPECT_EQ(path_.end(), c.to);
    for (size_t i = 1; i + 1 < corners.size(); ++i) EXPECT_NEAR(corners[i].y, 0.f, 0.15f) << Describe(path_);
  }
}

TEST_F(RoomsTest, EndsInSightOfEachOtherGiveTwoCorners) {
  const Vec3 from{-5, 0, -3}, to{-4, 0, -3.5f};
  ASSERT_TRUE(Route(from, to));
  ASSERT_EQ(path_.corners().size(), 2u) << Describe(path_);
  EXPECT_LT(PlanDistance(path_.corners()[0], from), 0.01f);
  EXPECT_LT(PlanDistance(path_.corners()[1], to), 0.01f);
}

TEST_F(RoomsTest, QueriesWithoutAMeshFindNothing) {
  ASSERT_TRUE(Route(kLeft, kRight));
  ASSERT_EQ(engine_->scenes().LoadNow("NavNone"), "");
  EXPECT_FALSE(Route(kLeft, kRight));
  EXPECT_EQ(path_.status(), NavMeshPathStatus::Invalid);
  EXPECT_TRUE(path_.corners().empty()) << "the previous route does not linger";
}

// Counts Detour's own allocations while installed.
int detourAllocations = 0;
void* CountingAlloc(size_t size, dtAllocHint) {
  ++detourAllocations;
  return std::malloc(size);
}

TEST_F(RoomsTest, AWarmPathObjectIsReusedWithoutAllocating) {
  ASSERT_TRUE(Route(kLeft, kRight));  // warm
  const Vec3* memory = path_.corners().data();
  const size_t capacity = path_.corners().capacity();

  detourAllocations = 0;
  // The hooks are process-wide, so they go in after the warm-up and come out before the checks.
  // They count Detour's allocations alone; the corner storage is watched through its address and
  // capacity.
  dtAllocSetCustom(CountingAlloc, std::free);
  // Mixes outcomes, among them a complete route, a partial one into the closet, an invalid one
  // overhead and a snapped goal: 50 rounds of 6 make 300 queries.
  const Vec3 goals[] = {kRight, kInCloset, {5, 10, 2}, {-4, 0, -3.5f}, {9, 0, 5}, {0.05f, 0, 0}};
  for (int round = 0; round < 50; ++round)
    for (const Vec3& goal : goals) Route(kLeft, goal);
  dtAllocSetCustom(nullptr, nullptr);

  EXPECT_EQ(detourAllocations, 0);
  EXPECT_EQ(path_.corners().data(), memory);
  EXPECT_EQ(path_.corners().capacity(), capacity);
}

TEST(NavMeshPath, ReservesItsCornersOnceMade) {
  engine::NavMeshPath path;
  EXPECT_GE(path.corners().capacity(), static_cast<size_t>(engine::NavMeshPath::kReservedCorners));
  EXPECT_EQ(path.status(), NavMeshPathStatus::Invalid);
}

// NavAreas.json: the carpet of area 1 across the straight way.
class AreasTest : public NavigationTest {
 protected:
  void SetUp() override { Load("NavAreas"); }
};

// Both ends have z = -1, where the carpet spans x -1 to 1, so the straight line crosses it. Bit n
// of the mask admits area n: 0b01 leaves the bare floor and forces a detour, while 0b10 leaves the
// carpet, 3 m from either end and out of the search's reach.
TEST_F(AreasTest, TheAreaMaskSaysWhichFloorARouteMayCross) {
  constexpr Footprint kCarpet{-1.f, 1.f, -3.f, 1.5f};
  const Vec3 from{-4, 0, -1}, to{4, 0, -1};
  struct Case {
    const char* what;
    std::uint32_t mask;
    NavMeshPathStatus status;
    bool straight;
  };
  const Case cases[] = {
      {"every area", engine::Navigation::kAllAreas, NavMeshPathStatus::Complete, true},
      {"both areas", 0b11u, NavMeshPathStatus::Complete, true},
      {"area 0 only: round the carpet", 0b01u, NavMeshPathStatus::Complete, false},
      {"area 1 only: both ends too far from the carpet", 0b10u, NavMeshPathStatus::Invalid, false},
      {"no area", 0u, NavMeshPathStatus::Invalid, false},
      {"only bits above the 16 areas", 0xFFFF0000u, NavMeshPathStatus::Invalid, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Route(from, to, c.mask);
    EXPECT_EQ(path_.status(), c.status) << Describe(path_);
    if (c.status != NavMeshPathStatus::Complete) continue;
    if (c.straight) {
      EXPECT_EQ(path_.corners().size(), 2u) << Describe(path_);
    } else {
      EXPECT_GT(path_.corners().size(), 2u) << Describe(path_);
      EXPECT_EQ(FirstCrossing(path_.corners(), kCarpet.Grown(-0.15f)), -1) << Describe(path_);
    }
  }
}

}  // namespace
