/*
 * Gives the route tests an engine that finds its scenes and resources in the fixtures folder, and
 * a plan-view test of whether a route cuts through a rectangle. A test loads a scene, asks for a
 * route, which lands in the fixture's path, and checks its corners; height plays no part in the
 * rectangle checks.
 */
#pragma once
// An engine with this folder's fixture scenes and resources, and the
// geometry checks the route tests share.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/Navigation.h"

namespace navigation_test {

using engine::Vec3;

inline const std::filesystem::path kFixtures = std::filesystem::path(HUSHABY_TEST_DIR) / "navigation" / "fixtures";

// A rectangle on the floor plan (x, z).
struct Footprint {
  float minX, maxX, minZ, maxZ;
  // Moves each side out by `by`, so the width grows by twice that.
  Footprint Grown(float by) const { return {minX - by, maxX + by, minZ - by, maxZ + by}; }
  // A point on the edge is outside.
  bool Contains(const Vec3& p) const { return p.x > minX && p.x < maxX && p.z > minZ && p.z < maxZ; }
};

// Whether the segment a-b passes through `f` on the floor plan (Liang-Barsky).
inline bool Crosses(const Vec3& a, const Vec3& b, const Footprint& f) {
  // The part of the segment still inside the rectangle, as fractions of its length. From x = -1 to
  // 1 through -0.3 to 0.3 it shrinks to 0.35 to 0.65.
  float t0 = 0.f, t1 = 1.f;
  const float d[2] = {b.x - a.x, b.z - a.z};
  const float p0[2] = {a.x, a.z};
  const float lo[2] = {f.minX, f.minZ}, hi[2] = {f.maxX, f.maxZ};
  for (int i = 0; i < 2; ++i) {
    // Parallel to this pair of sides: dividing would fail, so only the position counts.
    if (d[i] == 0.f) {
      if (p0[i] <= lo[i] || p0[i] >= hi[i]) return false;
      continue;
    }
    float ta = (lo[i] - p0[i]) / d[i], tb = (hi[i] - p0[i]) / d[i];
    // A segment running backwards meets the far side first.
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    // An empty or single-point range means a miss or a mere touch, which is no crossing.
    if (t0 >= t1) return false;
  }
  return true;
}

// The first leg of `corners` that passes through `f`, or -1.
inline int FirstCrossing(const std::vector<Vec3>& corners, const Footprint& f) {
  // Written as i + 1 so that an empty list does not wrap the unsigned size.
  for (size_t i = 0; i + 1 < corners.size(); ++i)
    if (Crosses(corners[i], corners[i + 1], f)) return static_cast<int>(i);
  return -1;
}

inline float PlanDistance(const Vec3& a, const Vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

inline std::string Describe(const engine::NavMeshPath& path) {
  std::string out = path.status() == engine::NavMeshPathStatus::Complete  ? "Complete"
                    : path.status() == engine::NavMeshPathStatus::Partial ? "Partial"
                                                                           : "Invalid";
  for (const Vec3& c : path.corners()) out += fmt::format(" ({:.2f}, {:.2f}, {:.2f})", c.x, c.y, c.z);
  return out;
}

inline std::unique_ptr<engine::Engine> MakeEngine() {
  engine::EngineOptions options;
  options.sceneSearchPath = {kFixtures};
  auto e = std::make_unique<engine::Engine>(options);
  e->resources().AddRoot(kFixtures / "resources");
  return e;
}

class NavigationTest : public testing::Test {
 protected:
  // Declared before the engine, so it also catches lines logged while the engine is made.
  engine::LogCapture log_;
  std::unique_ptr<engine::Engine> engine_ = MakeEngine();
  engine::NavMeshPath path_;

  void TearDown() override { engine_.reset(); }
  void Load(const std::string& scene) { ASSERT_EQ(engine_->scenes().LoadNow(scene), ""); }
  engine::SceneObject& Object(const std::string& path) {
    engine::SceneObject* o = engine_->scenes().active().Find(path);
    // Fails the test with the missing path instead of handing back a null reference.
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  bool Route(const Vec3& from, const Vec3& to, std::uint32_t areas = engine::Navigation::kAllAreas) {
    // Overwrites path_, so its corners must be copied to compare two routes.
    return engine::Navigation::CalculatePath(from, to, areas, path_);
  }
};

}  // namespace navigation_test
