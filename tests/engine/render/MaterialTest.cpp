/*
 * Loads materials by resource path through a real engine and checks the three ways a load can end:
 * a shared object, a silent null where the path holds nothing of that kind, and a null with one
 * logged error where the file is broken. The fixture root has to be added before the first load,
 * since the paths resolve against it. The last test reaches the same type check through a scene
 * file, where the fault comes back as text instead.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/geometry/Mesh.h"
#include "engine/render/Material.h"
#include "tests/engine/render/RenderFixtures.h"

namespace {
using engine::Color;
using engine::Material;

TEST(Material, LoadsColourEmissionAndTexture) {
  engine::Engine e;
  render_test::AddFixtureResources(e);
  auto red = e.resources().Load<Material>("material/red");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->color, (Color{1.f, 0.f, 0.f, 1.f}));
  // Hex channels are divided by 255, so 0x20 becomes 32/255, about 0.125.
  EXPECT_EQ(red->emission, (Color{0x20 / 255.f, 0x20 / 255.f, 0.f, 1.f}));
  EXPECT_EQ(red->texture, "textures/cloth");
  EXPECT_EQ(e.resources().Load<Material>("material/red"), red);  // shared
}

TEST(Material, AnotherKindOfResourceIsNoMaterial) {
  engine::Engine e;
  render_test::AddFixtureResources(e);
  engine::LogCapture log;
  EXPECT_EQ(e.resources().Load<Material>("material/not_a_material"), nullptr);
  // The same path loads as a Prefab, so the null above comes from the requested type and not from
  // an absent file.
  EXPECT_NE(e.resources().Load<engine::Prefab>("material/not_a_material"), nullptr);
  EXPECT_EQ(e.resources().Load<Material>("textures/cloth"), nullptr);
  EXPECT_EQ(e.resources().Load<Material>("material/path_mat_absent"), nullptr);
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

TEST(Material, BrokenFilesAreLoggedAndYieldNull) {
  engine::Engine e;
  render_test::AddFixtureResources(e);
  for (const char* path : {"material/missing_texture", "material/misspelt"}) {
    // A fresh capture for each path keeps one file's error out of the other's count.
    engine::LogCapture log;
    EXPECT_EQ(e.resources().Load<Material>(path), nullptr) << path;
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u) << path;
  }
}

TEST(Material, SceneRefusesAMaterialFieldThatNamesAnotherKind) {
  engine::Engine e(render_test::Options());
  render_test::AddFixtureResources(e);
  const std::string error = e.scenes().LoadNow("WrongMaterial");
  EXPECT_NE(error.find("MeshRenderer.material"), std::string::npos) << error;
  EXPECT_NE(error.find("is not a Material"), std::string::npos) << error;
}

}  // namespace
