// Models as the torch shows them: a part's texture gives it its colour, it
// casts the torch's shadow as any mesh does, and a blended part lets what is
// behind it show through.
#include "GlTestSupport.h"

#include "engine/core/Resources.h"
#include "engine/geometry/Mesh.h"
#include "engine/render/Quality.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GltfBuilder.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using gltest::BrightnessAround;

// The mean colour of the square of `half` pixels each way around `p`, 0..1.
Vec3 ColourAround(const engine::Screenshot& shot, Vec2 p, int half = 2) {
  Vec3 sum(0.f);
  int n = 0;
  for (int y = static_cast<int>(p.y) - half; y <= static_cast<int>(p.y) + half; ++y)
    for (int x = static_cast<int>(p.x) - half; x <= static_cast<int>(p.x) + half; ++x) {
      if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
      const engine::Color32 c = shot.At(x, y);
      sum += Vec3(c.r, c.g, c.b) / 255.f;
      ++n;
    }
  return n ? sum / static_cast<float>(n) : sum;
}

class ModelDrawing : public gltest::GlTest {
 protected:
  testsupport::TempDir dir;

  // A white box with a green texture, and a red half see-through pane.
  void SetUp() override {
    gltest::GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    testsupport::GltfBuilder b;
    const int green = b.AddImage(testsupport::Png(8, 8, {40, 200, 60, 255}));
    b.AddNode("Box", b.AddMesh("Box", *engine::Mesh::Primitive(engine::PrimitiveShape::Box),
                               b.AddMaterial({1, 1, 1, 1}, {0, 0, 0}, green)));
    b.AddNode("Pane", b.AddMesh("Pane", *engine::Mesh::Primitive(engine::PrimitiveShape::Plane),
                                b.AddMaterial({1, 0, 0, 0.5f}, {0, 0, 0}, -1, "BLEND")));
    b.Write(dir.path() / "models" / "crate.glb");
    engine->resources().AddRoot(dir.path());
    Load("ModelShadow");
  }
};

TEST_F(ModelDrawing, ATexturedModelShowsItsTextureAndCastsTheTorchesShadow) {
  const Vec2 top = OnScreen({0, 2.1f, 0});
  const Vec2 below = OnScreen({0, 0, 0});
  const Vec2 beside = OnScreen({1.3f, 0, 0});
  for (int level : {3, 1}) {
    engine::QualitySettings::SetLevel(level, true);
    const engine::Screenshot shot = Shot();
    const Vec3 c = ColourAround(shot, top);
    EXPECT_GT(c.g, 0.3f) << "level " << level << ": the lit top is bright";
    EXPECT_GT(c.g, 2.f * c.r) << "level " << level << ": green as its texture, not white";
    EXPECT_GT(c.g, 2.f * c.b) << "level " << level;
    const float shaded = BrightnessAround(shot, below), lit = BrightnessAround(shot, beside);
    EXPECT_GT(lit, 0.3f) << "level " << level;
    EXPECT_LT(shaded, 0.3f * lit) << "level " << level << ": the crate shadows the floor below it";
    EXPECT_TRUE(gl->stats().shadowDrawn) << "level " << level;
  }
}

TEST_F(ModelDrawing, ABlendedPartShowsTheFloorThroughIt) {
  engine::QualitySettings::SetLevel(1, true);  // no post pass: plain colours
  const Vec2 pane = OnScreen({-1.4f, 1, 0});
  const Vec3 c = ColourAround(Shot(), pane);
  // Half the pane's red over half the lit white floor.
  EXPECT_GT(c.r, c.g + 0.1f) << "the pane tints it red";
  EXPECT_GT(c.g, 0.08f) << "the floor shows through";
}

}  // namespace
