// What the renderer leaves out or puts off so that a scene's first frame
// comes sooner: programs compiled when first drawn with, glyph atlases of
// only the characters shown, and the scene left undrawn under an opaque UI
// backdrop. None may change a pixel.
#include "GlTestSupport.h"

#include <cstdlib>

#include "engine/render/Quality.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using gltest::Brightness;
using gltest::LitShare;

class FirstFrame : public gltest::GlTest {};

// How many channels of `a` differ from `b`.
long Differences(const engine::Screenshot& a, const engine::Screenshot& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  long n = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) n += a.rgba[i] != b.rgba[i] ? 1 : 0;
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

// Looking away from the lit wall, the frames ready the lit variants the
// frame's lights can ask for, and the unlit program; turning to the wall as
// a mist starts before it then draws with none the driver has not made
// already, so the turn has no hitch.
TEST_F(FirstFrame, TheLitVariantsAreReadyBeforeAViewNeedsThem) {
  engine::QualitySettings::SetLevel(3, true);
  Load("Variants");
  Shot(5);
  Find("Camera").transform().SetLocalEulerAngles({0, 0, 0});
  Find("Mist").SetActive(true);
  engine::Screenshot wall;
  int unready = 0, particles = 0;
  for (int frame = 0; frame < 3; ++frame) {
    wall = Shot();
    unready += gl->stats().variantsFirstDrawn;
    particles += gl->stats().particlesDrawn;
  }
  EXPECT_GT(particles, 0);
  EXPECT_EQ(unready, 0);
  EXPECT_GT(Brightness(wall, {150, 80, 20, 20}), 0.3f) << "the torch lights the wall's middle";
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

// A size's first atlas holds only the first label's characters; a label
// that needs more makes the whole set's atlas. The same text looks the same
// from either, new characters are drawn as themselves, and what the font
// lacks is a '?' either way.
TEST_F(FirstFrame, AnAtlasOfTheFirstLabelsCharactersDrawsAsTheWholeSetDoes) {
  engine::QualitySettings::SetLevel(1, true);  // no grain: frames equal to the pixel
  Load("Label");
  auto* label = Find("Canvas/Label").GetComponent<engine::Text>();
  const engine::Screenshot fromFirst = Shot();
  EXPECT_GT(LitShare(fromFirst, {20, 20, 100, 35}, 0.3f), 0.05f) << "Hello";
  struct Case {
    const char* text;
    const char* lookalike;  // drawn the same
    bool same;
  } cases[] = {
      {"\xc3\xa9", "?", false},         // é: in the set, not in "Hello"
      {"\xe2\x80\x94", "?", false},    // an em dash
      {"\xe4\xb8\xad", "?", true},     // 中: outside the set, a '?' either way
  };
  for (const Case& c : cases) {
    label->text = c.text;
    const engine::Screenshot shown = Shot();
    label->text = c.lookalike;
    EXPECT_EQ(Differences(shown, Shot()) == 0, c.same) << c.lookalike << " against " << c.text;
  }
  label->text = "Hello";
  EXPECT_EQ(Differences(fromFirst, Shot()), 0) << "the first atlas against the whole set's";
}

}  // namespace
