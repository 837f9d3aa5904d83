// The 3D image as players see it: the torch lights what its cone holds and
// what its shadow does not hide, fog swallows what is far, the post pass
// darkens the corners, and quality levels change what is drawn at once.
#include "GlTestSupport.h"

#include "engine/render/Light.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderSettings.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using gltest::BrightnessAround;

class Lighting : public gltest::GlTest {};

// The same box inside and outside the cone; turning the torch swaps them,
// and a torch whose flicker has put it out lights neither.
TEST_F(Lighting, TheTorchLightsWhatItsConeHolds) {
  struct Case {
    const char* name;
    Vec3 aim;  // Euler angles of the torch
    float intensity;
    bool aheadLit;
    bool asideLit;
  } cases[] = {
      {"straight ahead", {0, 0, 0}, 3.f, true, false},
      {"turned to the box aside", {0, 33, 0}, 3.f, false, true},
      {"flickered out", {0, 0, 0}, 0.f, false, false},
  };
  Load("Torch");
  const Vec2 ahead = OnScreen({0, 0, 4.5f});
  const Vec2 aside = OnScreen({3.25f, 0, 4.5f});
  auto* torch = Find("Torch").GetComponent<engine::Light>();
  for (const Case& c : cases) {
    Find("Torch").transform().SetLocalEulerAngles(c.aim);
    torch->intensity = c.intensity;
    const engine::Screenshot shot = Shot();
    const float a = BrightnessAround(shot, ahead), b = BrightnessAround(shot, aside);
    // Ambient alone: 0.08 x 0.8 of the box's colour.
    const float dark = 0.12f;
    EXPECT_EQ(a > 3 * dark, c.aheadLit) << c.name << ": ahead " << a;
    EXPECT_EQ(b > 3 * dark, c.asideLit) << c.name << ": aside " << b;
    EXPECT_GT(std::min(a, b), 0.02f) << c.name << ": the ambient light shows both";
    EXPECT_LT(std::min(a, b), dark) << c.name;
  }
}

// A board between the torch and the floor: its shadow falls straight below
// it with a shadow map, and not without one (quality level 0 has none).
TEST_F(Lighting, TheTorchCastsShadowsAtLevelsThatHaveThem) {
  Load("Shadow");
  const Vec2 below = OnScreen({0, 0, 0});
  const Vec2 beside = OnScreen({1.3f, 0, 0});
  struct Case {
    int level;
    bool shadow;
  } cases[] = {{3, true}, {1, true}, {0, false}};
  for (const Case& c : cases) {
    engine::QualitySettings::SetLevel(c.level, true);
    const engine::Screenshot shot = Shot();
    const float shaded = BrightnessAround(shot, below), lit = BrightnessAround(shot, beside);
    EXPECT_GT(lit, 0.3f) << "level " << c.level;
    if (c.shadow) {
      EXPECT_LT(shaded, 0.3f * lit) << "level " << c.level;
      EXPECT_TRUE(gl->stats().shadowDrawn) << "level " << c.level;
    } else {
      EXPECT_GT(shaded, 0.85f * lit) << "level " << c.level;
      EXPECT_FALSE(gl->stats().shadowDrawn) << "level " << c.level;
    }
  }
}

// The shadow map is drawn again only when the torch or a caster in its cone
// has moved; a reused map still shadows what it did, and a moved board's
// shadow moves with it.
TEST_F(Lighting, TheShadowMapIsRedrawnOnlyWhenSomethingInTheConeMoved) {
  Load("Shadow");
  engine::QualitySettings::SetLevel(3, true);
  const Vec2 below = OnScreen({0, 0, 0});
  auto& board = Find("Board").transform();
  auto& torch = Find("Torch").transform();
  struct Case {
    const char* name;
    Vec3 board;
    Vec3 torchAim;
    bool reused;
    bool belowShaded;
  } cases[] = {
      {"nothing moved", {0, 2, 0}, {90, 0, 0}, true, true},
      {"the board moved aside", {1.5f, 2, 0}, {90, 0, 0}, false, false},
      {"still again", {1.5f, 2, 0}, {90, 0, 0}, true, false},
      {"the torch turned", {1.5f, 2, 0}, {80, 0, 0}, false, false},
  };
  const float open = BrightnessAround(Shot(), OnScreen({-1.3f, 0, 0}));
  for (const Case& c : cases) {
    board.SetLocalPosition(c.board);
    torch.SetLocalEulerAngles(c.torchAim);
    const engine::Screenshot shot = Shot();
    EXPECT_TRUE(gl->stats().shadowDrawn) << c.name;
    EXPECT_EQ(gl->stats().shadowReused, c.reused) << c.name;
    EXPECT_EQ(BrightnessAround(shot, below) < 0.5f * open, c.belowShaded) << c.name;
  }
}

// A mesh is shaded with the lights that reach it: the lamp lights the box
// alike from afar and from near by, and once the box is out of its reach the
// box is shaded with the moon alone.
TEST_F(Lighting, AMeshIsShadedWithTheLightsThatReachIt) {
  Load("Lamp");
  engine::QualitySettings::SetLevel(1, true);  // no post pass: plain colours
  auto& camera = Find("Camera").transform();
  const float distances[] = {-12.f, -3.f};
  float seen[2] = {};
  for (int i = 0; i < 2; ++i) {
    camera.SetLocalPosition({0, 0, distances[i]});
    const engine::Screenshot shot = Shot();
    seen[i] = BrightnessAround(shot, OnScreen({0, 0, -0.5f}), 1);
    EXPECT_EQ(gl->stats().objectLights, 2) << "the moon and the lamp, camera at " << distances[i];
  }
  // The lamp 0.7 m off the face, a fifth of the way to its range: about 0.4 and the ambient 0.05.
  EXPECT_NEAR(seen[0], 0.45f, 0.06f);
  EXPECT_NEAR(seen[0], seen[1], 0.03f);
  Find("Lamp").transform().SetLocalPosition({0, 0, -3});
  camera.SetLocalPosition({0, 0, -12});
  EXPECT_NEAR(BrightnessAround(Shot(), OnScreen({0, 0, -0.5f}), 1), 0.05f, 0.02f) << "out of the lamp's reach";
  EXPECT_EQ(gl->stats().objectLights, 1) << "the moon alone";
}

// Where the shadowed torch lights part of a mesh only, the mesh is drawn
// with it over that part alone: the wall, split so at level 1, is lit as
// brightly as at level 0, where the torch has no shadow map and the wall is
// drawn whole (neither level has the post pass), at its middle and out to
// the rim of the torch's cone (a degree inside its 15 degree edge), where
// no other light reaches.
TEST_F(Lighting, AWallDrawnInPartsIsLitToTheRimOfTheTorchsCone) {
  Load("Lights");
  const float rim = 0.2f + 5.9f * std::tan(glm::radians(14.f));  // metres from the torch's axis
  const struct Point {
    const char* name;
    Vec3 at;
  } points[] = {{"middle", {0.2f, 0, 5.9f}},
                {"above", {0.2f, rim - 0.2f, 5.9f}},
                {"below", {0.2f, 0.2f - rim, 5.9f}},
                {"right", {rim, 0, 5.9f}}};
  float brightness[2][std::size(points)];
  for (const int level : {0, 1}) {
    engine::QualitySettings::SetLevel(level, true);
    const engine::Screenshot shot = Shot();
    EXPECT_EQ(gl->stats().confinedMeshes, level) << "level " << level;
    for (size_t i = 0; i < std::size(points); ++i)
      brightness[level][i] = BrightnessAround(shot, OnScreen(points[i].at));
  }
  for (size_t i = 0; i < std::size(points); ++i) {
    EXPECT_GT(brightness[1][i], 0.12f) << points[i].name << ": lit by the torch";
    EXPECT_NEAR(brightness[1][i], brightness[0][i], 0.03f) << points[i].name;
  }
}

// Spot lights, the shadowed torch among them, and a lamp share one wall:
// each spot lights only what its cone holds, and the lamp lights the wall
// from the side, where no cone reaches, at every level and with the torch
// out.
TEST_F(Lighting, EachLightKeepsItsOwnShapeOnAMeshTheyShare) {
  Load("Lights");
  const Vec2 torchSpot = OnScreen({0.2f, 0, 5.9f});
  const Vec2 beamSpot = OnScreen({3.41f, 0, 5.9f});
  const Vec2 lampSide = OnScreen({-3.5f, 0, 5.9f});
  const Vec2 between = OnScreen({2.f, 0, 5.9f});  // outside both cones, beyond the lamp's range
  struct Case {
    const char* name;
    int level;
    float torch;  // its intensity
  } cases[] = {{"shadowed torch", 3, 3.f}, {"torch without a shadow map", 0, 3.f}, {"torch out", 3, 0.f}};
  auto* torch = Find("Torch").GetComponent<engine::Light>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::QualitySettings::SetLevel(c.level, true);
    torch->intensity = c.torch;
    const engine::Screenshot shot = Shot();
    EXPECT_EQ(gl->stats().objectLights, c.torch > 0.f ? 3 : 2);
    // Ambient alone: 0.08 x 0.8 of the wall's colour.
    const float dark = 0.1f;
    EXPECT_LT(BrightnessAround(shot, between), dark);
    EXPECT_GT(BrightnessAround(shot, beamSpot), 3 * dark);
    EXPECT_GT(BrightnessAround(shot, lampSide), 3 * dark);
    EXPECT_EQ(BrightnessAround(shot, torchSpot) > 3 * dark, c.torch > 0.f);
  }
}

TEST_F(Lighting, FogDarkensWithDistance) {
  Load("Fog");
  const Vec2 nearBox = OnScreen({-0.8f, 0, 3.7f});
  const Vec2 farBox = OnScreen({3.2f, 0, 14.8f});
  engine::QualitySettings::SetLevel(1, true);  // no post pass: plain colours

  engine::Screenshot shot = Shot();
  const float nearFogged = BrightnessAround(shot, nearBox), farFogged = BrightnessAround(shot, farBox);
  // Exponential squared at 0.06 per metre: about 0.95 left at 3.7 m, 0.45 at 14.8 m.
  EXPECT_NEAR(nearFogged, 0.9f * 0.95f, 0.06f);
  EXPECT_NEAR(farFogged, 0.9f * 0.45f, 0.08f);

  engine::Fog off = engine::RenderSettings::fog();
  off.enabled = false;
  engine::RenderSettings::SetFog(off);
  shot = Shot();
  EXPECT_NEAR(BrightnessAround(shot, nearBox), 0.9f, 0.03f);
  EXPECT_NEAR(BrightnessAround(shot, farBox), 0.9f, 0.03f);
}

// A flat grey screen: the higher levels' vignette darkens the corners and
// their grain varies the pixels; the lower levels leave it flat.
TEST_F(Lighting, ThePostPassDarkensTheCornersAtHigherLevels) {
  Load("Grey");
  const engine::Rect centre{150, 80, 20, 20}, corner{0, 0, 20, 20};
  for (int level = 0; level < 4; ++level) {
    engine::QualitySettings::SetLevel(level, true);
    const engine::Screenshot shot = Shot();
    const float middle = gltest::Brightness(shot, centre), edge = gltest::Brightness(shot, corner);
    const bool post = engine::QualitySettings::current().postProcessing;
    EXPECT_EQ(gl->stats().postProcessing, post) << level;
    EXPECT_NEAR(middle, 0.5f, 0.03f) << level;
    if (post) {
      EXPECT_LT(edge, 0.8f * middle) << level;
    } else {
      EXPECT_NEAR(edge, middle, 0.01f) << level;
    }
  }
}

// Setting a level resizes the scene target and the shadow map for the very
// next frame, without a scene load.
TEST_F(Lighting, AQualityLevelTakesEffectAtOnce) {
  Load("Shadow");
  struct Case {
    int level;
    engine::PixelSize scene;
    int shadowMap;
  } cases[] = {{3, {320, 180}, 2048}, {0, {160, 90}, 0}, {1, {240, 135}, 512}, {2, {320, 180}, 1024}};
  for (const Case& c : cases) {
    engine::QualitySettings::SetLevel(c.level, true);
    const engine::Screenshot shot = Shot();
    EXPECT_EQ(gl->stats().sceneSize, c.scene) << c.level;
    EXPECT_EQ(gl->stats().shadowMapSize, c.shadowMap) << c.level;
    EXPECT_EQ(shot.width, 320) << "the window keeps its size";
  }
}

// The guide line and particles show where they are; a box on a layer the
// camera leaves out does not.
TEST_F(Lighting, LinesParticlesAndTheCullingMask) {
  Load("Effects");
  engine::QualitySettings::SetLevel(1, true);
  const engine::Screenshot shot = Shot(30);
  const engine::Color32 line = shot.At(static_cast<int>(OnScreen({0.5f, 0, 4}).x),
                                       static_cast<int>(OnScreen({0.5f, 0, 4}).y));
  EXPECT_GT(line.r, 200);
  EXPECT_GT(line.g, 150);
  EXPECT_LT(line.b, 100);
  EXPECT_LT(BrightnessAround(shot, OnScreen({1.5f, 0, 4})), 0.05f) << "beside the line";
  const engine::Color32 tears = shot.At(static_cast<int>(OnScreen({-1.5f, 0.6f, 4}).x),
                                        static_cast<int>(OnScreen({-1.5f, 0.6f, 4}).y));
  EXPECT_GT(tears.b, 150);
  EXPECT_LT(tears.r, 120);
  EXPECT_GT(gl->stats().particlesDrawn, 0);
  EXPECT_LT(BrightnessAround(shot, OnScreen({1.5f, 1, 3.5f})), 0.05f) << "the hidden layer";
}

}  // namespace
