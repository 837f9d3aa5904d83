#pragma once
// An engine on the manual clock with this folder's fixture scenes and
// resources, one fixed step per frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

inline const std::filesystem::path kFixtures = std::filesystem::path(HUSHABY_TEST_DIR) / "physics" / "fixtures";

inline std::unique_ptr<engine::Engine> MakeEngine(const std::filesystem::path& content = {}) {
  engine::EngineOptions options;
  if (!content.empty()) options.content = content;
  options.sceneSearchPath = {kFixtures};
  options.frameSeconds = 0.02;
  auto e = std::make_unique<engine::Engine>(options);
  e->resources().AddRoot(kFixtures / "resources");
  return e;
}

class PhysicsTest : public testing::Test {
 protected:
  std::unique_ptr<engine::Engine> engine_ = MakeEngine();

  // Before the test's own members go: shutdown may still deliver hooks.
  void TearDown() override { engine_.reset(); }
  void Load(const std::string& scene) { ASSERT_EQ(engine_->scenes().LoadNow(scene), ""); }
  engine::SceneObject& Object(const std::string& path) {
    engine::SceneObject* o = engine_->scenes().active().Find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  engine::PhysicsWorld& world() { return *engine::PhysicsWorld::Current(); }
};

}  // namespace physics_test
