// What the renderer leaves out or puts off so that a scene's first frame
// comes sooner: programs compiled when first drawn with, and the scene
// left undrawn under an opaque UI backdrop. Neither may change a pixel.
#include "GlTestSupport.h"

#include <cstdlib>

#include "engine/render/Quality.h"
#include "engine/ui/Image.h"

namespace {

using gltest::Brightness;

class FirstFrame : public gltest::GlTest {};

long Differences(const engine::Screenshot& a, const engine::Screenshot& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  long n = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) n += std::abs(int{a.rgba[i]} - int{b.rgba[i]}) > 0 ? 1 : 0;
  return n;
}

// The very first frame of a fresh renderer compiles its programs as it
// draws; it must show what the frames after it show, once every program is
// made. The levels without the post pass have no grain: equal to the pixel.
TEST_F(FirstFrame, ProgramsCompiledOnFirstUseDrawTheSameFrame) {
  for (int level : {0, 1}) {
    engine::QualitySettings::SetLevel(level, true);
    ASSERT_EQ(engine->scenes().LoadNow("Lamp"), "");
    const engine::Screenshot first = Shot();
    EXPECT_GT(gl->stats().meshesDrawn, 0) << level;
    EXPECT_GT(Brightness(first, {150, 80, 20, 20}), 0.1f) << "the lamp lights the box, level " << level;
    const engine::Screenshot later = Shot(30);
    EXPECT_EQ(Differences(first, later), 0) << level;
  }
}

// A level switched to in the middle of the frames picks a composite that may
// not be made yet: the frame still shows the scene, with the level's post pass.
TEST_F(FirstFrame, EveryQualityLevelDrawsItsFirstFrame) {
  Load("Grey");
  for (int level : {3, 0, 2, 1}) {
    engine::QualitySettings::SetLevel(level, true);
    const engine::Screenshot shot = Shot();
    EXPECT_NEAR(Brightness(shot, {150, 80, 20, 20}), 0.5f, 0.03f) << level;
    EXPECT_EQ(gl->stats().postProcessing, engine::QualitySettings::current().postProcessing) << level;
  }
}

// An opaque backdrop over the whole window hides the scene: it is not drawn
// and the window shows the backdrop alone. Anything short of that (see-
// through, short of an edge, partly filled, switched off) draws the scene.
TEST_F(FirstFrame, TheSceneIsDrawnOnlyWhereTheUiLetsItShow) {
  Load("Backdrop");
  auto& backdrop = Find("Canvas/Backdrop");
  auto* image = backdrop.GetComponent<engine::Image>();
  struct Case {
    const char* name;
    float alpha;
    engine::FillDirection fill;
    bool shown;
    bool sceneDrawn;
    float corner;  // the top right corner's brightness at least, where the background is
  } cases[] = {
      {"opaque", 1.f, engine::FillDirection::None, true, false, 0.f},
      {"nearly opaque", 0.99f, engine::FillDirection::None, true, true, 0.f},
      {"see-through", 0.5f, engine::FillDirection::None, true, true, 0.25f},
      {"partly filled", 1.f, engine::FillDirection::LeftToRight, true, true, 0.35f},
      {"switched off", 1.f, engine::FillDirection::None, false, true, 0.35f},
  };
  image->SetFillAmount(0.5f);
  for (const Case& c : cases) {
    image->color.a = c.alpha;
    image->fillDirection = c.fill;
    image->SetEnabled(c.shown);
    const engine::Screenshot shot = Shot();
    EXPECT_EQ(gl->stats().views > 0, c.sceneDrawn) << c.name;
    EXPECT_EQ(gl->stats().meshesDrawn > 0, c.sceneDrawn) << c.name;
    if (!c.sceneDrawn) {
      // Exactly the backdrop's colour, in every pixel.
      const int blue = static_cast<int>(0.4f * 255.f + 0.5f);
      long off = 0;
      for (size_t i = 0; i < shot.rgba.size(); i += 4) off += std::abs(int{shot.rgba[i + 2]} - blue) > 1 ? 1 : 0;
      EXPECT_EQ(off, 0) << c.name;
    }
    EXPECT_GE(Brightness(shot, {300, 0, 20, 20}), c.corner) << c.name;
  }
  // Hidden from its first frame on, the scene still comes back whole.
  image->SetEnabled(true);
  image->color.a = 1.f;
  image->fillDirection = engine::FillDirection::None;
  Shot();
  image->SetEnabled(false);
  EXPECT_GT(Brightness(Shot(), {300, 0, 20, 20}), 0.35f) << "the background, vignetted";
}

}  // namespace
