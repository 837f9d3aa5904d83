/*
 * Checks that local and world poses stay consistent when objects are reparented, moved or set in
 * world space, and how lookups by path and type treat inactive objects. Each test builds its own
 * engine and works in the active scene, on objects it creates or on a loaded fixture. Poses are
 * compared with a tolerance because rotations leave rounding errors.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/EngineFixture.h"

namespace {
using engine::SceneObject;
using engine::Vec3;

void ExpectNear(Vec3 a, Vec3 b) { EXPECT_LT(glm::distance(a, b), 1e-4f) << a.x << "," << a.y << "," << a.z; }

TEST(Transform, ReparentingKeepsTheWorldPose) {
  auto e = testsupport::MakeEngine("core/fixtures");
  auto& scene = e->scenes().active();
  SceneObject& parent = scene.CreateObject("Parent");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  SceneObject& child = scene.CreateObject("Child");
  child.transform().SetPosition({1, 2, 3});
  child.transform().SetEulerAngles({0, 30, 0});
  child.SetParent(&parent);
  ExpectNear(child.transform().position(), {1, 2, 3});
  EXPECT_NEAR(child.transform().eulerAngles().y, 30.f, 1e-3f);
  // The parent is scaled by 2, so a world scale of 1 needs a local scale of one half.
  ExpectNear(child.transform().lossyScale(), {1, 1, 1});
  // Moving the parent carries the child along.
  parent.transform().SetPosition({11, 0, 0});
  ExpectNear(child.transform().position(), {2, 2, 3});
  child.SetParent(nullptr);
  ExpectNear(child.transform().position(), {2, 2, 3});
  EXPECT_EQ(child.parent(), nullptr);
}

TEST(Transform, WorldSettersUnderARotatedParent) {
  auto e = testsupport::MakeEngine("core/fixtures");
  auto& scene = e->scenes().active();
  SceneObject& parent = scene.CreateObject("Parent");
  parent.transform().SetEulerAngles({0, 90, 0});
  SceneObject& child = parent.CreateChild("Child");
  child.transform().SetLocalPosition({0, 0, 1});
  // A quarter turn about y takes local +z to world +x.
  ExpectNear(child.transform().position(), {1, 0, 0});
  ExpectNear(child.transform().forward(), {1, 0, 0});
  child.transform().SetPosition({0, 0, 5});
  // The inverse turn takes world +z to local -x.
  ExpectNear(child.transform().localPosition(), {-5, 0, 0});
  child.transform().SetEulerAngles({0, 0, 0});
  // World yaw 0 under a parent yaw of 90 is a local -90, read back as 270.
  EXPECT_NEAR(child.transform().localEulerAngles().y, 270.f, 1e-3f);
}

TEST(Transform, LookupsByPathAndTypeFindInactiveObjects) {
  auto e = testsupport::MakeEngine("core/fixtures");
  ASSERT_EQ(e->scenes().LoadNow("InactiveAtLoad"), "");
  auto& scene = e->scenes().active();
  SceneObject& sleeper = *scene.Find("Sleeper");
  sleeper.CreateChild("Twin");
  SceneObject& second = sleeper.CreateChild("Twin");
  // Siblings sharing a name are told apart by an index from zero; one past the last, or not a
  // number, finds nothing.
  EXPECT_EQ(scene.Find("Sleeper/Twin[1]"), &second);
  EXPECT_EQ(second.path(), "Sleeper/Twin[1]");
  EXPECT_EQ(scene.Find("Sleeper/Twin[2]"), nullptr);
  EXPECT_EQ(scene.Find("Sleeper/Twin[x]"), nullptr);
  EXPECT_NE(sleeper.GetComponentInChildren<engine::Component>(true), nullptr);
  EXPECT_EQ(sleeper.GetComponentInChildren<engine::Component>(false), nullptr);
}

TEST(Transform, AnObjectCannotBecomeItsOwnDescendant) {
  auto e = testsupport::MakeEngine("core/fixtures");
  auto& scene = e->scenes().active();
  SceneObject& a = scene.CreateObject("A");
  SceneObject& b = a.CreateChild("B");
  engine::LogCapture log;
  // Accepting this would close a loop between A and B, so A stays a root.
  a.SetParent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
}

}  // namespace
