// Every prefab that collides fits its colliders to what it draws: the union
// of its box colliders spans the union of its models' bounds to within 10%
// on each axis, so what the probe and the player meet is what is seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"

namespace {

struct Bounds {
  engine::Vec3 min{1e9f};
  engine::Vec3 max{-1e9f};

  bool empty() const { return min.x > max.x; }
  void Add(const engine::Mat4& toRoot, const engine::Vec3& lo, const engine::Vec3& hi) {
    for (int corner = 0; corner < 8; ++corner) {
      const engine::Vec3 local{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
      const engine::Vec3 p{toRoot * engine::Vec4(local, 1.f)};
      min = glm::min(min, p);
      max = glm::max(max, p);
    }
  }
};

// The models' and the colliders' bounds of an instance, in its root's frame.
void Measure(const engine::SceneObject& object, const engine::Mat4& rootFromWorld, Bounds& drawn, Bounds& colliders) {
  const engine::Mat4 toRoot = rootFromWorld * object.transform().localToWorld();
  for (const auto* renderer : object.GetComponents<engine::MeshRenderer>()) {
    engine::Vec3 lo, hi;
    renderer->DrawnMesh()->Bounds(lo, hi);
    drawn.Add(toRoot, lo, hi);
  }
  for (const auto* box : object.GetComponents<engine::BoxCollider>())
    colliders.Add(toRoot, box->center - box->size * 0.5f, box->center + box->size * 0.5f);
  for (const auto* child : object.children()) Measure(*child, rootFromWorld, drawn, colliders);
}

TEST(PrefabColliders, FitTheirModelsWithinATenthOnEachAxis) {
  engine::EngineOptions options;  // the real scenes folder
  engine::Engine e(options);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(options.content / "prefabs"))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  int fitted = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::ifstream in(file);
    const auto document = nlohmann::json::parse(in, nullptr, true, /*ignore_comments*/ true);
    const engine::Prefab prefab(document.at("object"), file);
    engine::SceneObject* instance = e.scenes().Instantiate(prefab);
    ASSERT_NE(instance, nullptr);
    Bounds drawn, colliders;
    Measure(*instance, instance->transform().worldToLocal(), drawn, colliders);
    if (colliders.empty() || drawn.empty()) continue;  // the hands, a marker: nothing to bump into
    ++fitted;
    const engine::Vec3 size = drawn.max - drawn.min;
    for (int axis = 0; axis < 3; ++axis) {
      const float slack = 0.1f * size[axis];
      EXPECT_NEAR(colliders.min[axis], drawn.min[axis], slack) << "axis " << axis << " low side";
      EXPECT_NEAR(colliders.max[axis], drawn.max[axis], slack) << "axis " << axis << " high side";
    }
  }
  EXPECT_GE(fitted, 10) << "the furniture, doors and props are all prefabs with colliders";
}

}  // namespace
