// The models' contact sheet: one labelled cell per model in a grid, each
// showing its model in its colours under the torch; a model that does not
// load is named with its fault and leaves its cell black.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Resources.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GltfBuilder.h"
#include "tools/contactsheet/ContactSheet.h"

namespace {

using engine::Vec3;

// The mean colour of a rectangle of the sheet, 0..1.
Vec3 Mean(const engine::Screenshot& s, int x0, int y0, int w, int h) {
  Vec3 sum(0.f);
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const engine::Color32 c = s.At(x, y);
      sum += Vec3(c.r, c.g, c.b) / 255.f;
    }
  return sum / static_cast<float>(w * h);
}

TEST(ContactSheet, EveryModelHasALabelledCellInItsColours) {
  testsupport::TempDir dir;
  auto model = [&](const char* name, engine::Color32 colour) {
    testsupport::GltfBuilder b;
    const int material = b.AddMaterial({1, 1, 1, 1}, {0, 0, 0}, b.AddImage(testsupport::Png(4, 4, colour)));
    b.AddNode(name, b.AddMesh(name, *engine::Mesh::Primitive(engine::PrimitiveShape::Sphere), material));
    b.Write(dir.path() / "models" / (std::string(name) + ".glb"));
  };
  model("green", {40, 220, 40, 255});
  model("red", {220, 40, 40, 255});
  std::ofstream(dir.path() / "models" / "broken.glb") << "not a model";

  engine::EngineOptions options;
  options.headless = false;
  engine::Engine e(options);
  auto* platform = e.Get<engine::PlatformSystem>();
  if (!platform || !platform->window()) GTEST_SKIP() << "no GL context under this video driver";
  auto* gl = dynamic_cast<engine::GlRenderer*>(&e.Get<engine::RenderSystem>()->renderer());
  ASSERT_NE(gl, nullptr);
  e.resources().AddRoot(dir.path());
  const auto all = contactsheet::ModelPaths(e.resources());
  for (const char* p : {"models/broken", "models/green", "models/red"})
    EXPECT_NE(std::find(all.begin(), all.end(), p), all.end()) << p;

  const contactsheet::Sheet sheet =
      contactsheet::Render(e, *gl, {"models/green", "models/red", "models/broken"}, {2, 160, 90});
  const engine::Screenshot& s = sheet.picture;
  ASSERT_EQ(s.width, 320);
  ASSERT_EQ(s.height, 180);
  ASSERT_EQ(sheet.failures.size(), 1u);
  EXPECT_NE(sheet.failures[0].find("models/broken: "), std::string::npos) << sheet.failures[0];

  const Vec3 green = Mean(s, 60, 25, 40, 30), red = Mean(s, 160 + 60, 25, 40, 30);
  EXPECT_GT(green.g, 2.f * green.r) << "the first cell shows the green model";
  EXPECT_GT(red.r, 2.f * red.g) << "the second cell shows the red model";
  EXPECT_GT(green.g, 0.15f);
  // The label is light text along the bottom of its cell.
  int light = 0;
  for (int y = 75; y < 90; ++y)
    for (int x = 0; x < 160; ++x) light += s.At(x, y).r > 150 && s.At(x, y).b > 150;
  EXPECT_GT(light, 20) << "a label under the first model";
  EXPECT_EQ(Mean(s, 0, 90, 160, 90), Vec3(0.f)) << "the broken model's cell stays black";
}

}  // namespace
