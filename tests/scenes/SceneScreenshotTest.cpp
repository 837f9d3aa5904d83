// Each shipped scene drawn by the real renderer in a window of the offscreen
// video driver, as a player first sees it: the frame is not flat, its key
// texts are drawn where their labels lie, and in the nursery of the opening
// cut scene the cot and the baby in it stand out from the dark.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/PlatformSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/render_gl/GlTestSupport.h"
#include "tests/support/FacadeFixture.h"

namespace {
using namespace facadetest;

struct SceneScreenshot : FacadeTest {
  engine::GlRenderer* gl = nullptr;

  void SetUp() override {
    engine::EngineOptions options;
    options.headless = false;
    StartEngine(options);
    auto* platform = e->Get<engine::PlatformSystem>();
    if (!platform->window()) GTEST_SKIP() << "No GL context under this video driver: " << platform->windowError();
    gl = dynamic_cast<engine::GlRenderer*>(&e->Get<engine::RenderSystem>()->renderer());
    ASSERT_NE(gl, nullptr);
    LoadScene("Splash");
  }
  void CloseAd() {
    engine::SceneObject* close = FindObject("AdLayer/Panel/Close");
    if (!close || !close->activeInHierarchy()) return;
    e->Get<engine::UiSystem>()->ActionDown("Back", /*frontmostOnly=*/true);
    e->Frames(1);
    e->Get<engine::UiSystem>()->ActionUp("Back");
    e->Frames(2);
  }
  // Level 1 of the gameplay scene, after the opening cut scene or in it; its interstitial closed.
  void StartGameplay(bool cutSceneSeen) {
    e->Advance(3.5);
    e->prefs().SetInt("StartScene", cutSceneSeen ? 1 : 0);
    e->prefs().SetInt("SelectedLevel", 0);
    LoadScene("Gameplay");
    e->Frames(3);
    CloseAd();
  }
  engine::Screenshot Shot() {
    gl->RequestCapture();
    e->Frames(1);
    auto shot = gl->TakeCapture();
    EXPECT_TRUE(shot.has_value());
    return shot ? *shot : engine::Screenshot{};
  }
  engine::Rect RectOf(const std::string& path) {
    const engine::SceneObject* o = FindObject(path);
    for (const engine::UiElement& element : e->Get<engine::UiSystem>()->elements())
      if (element.object.get() == o) return element.screenRect;
    ADD_FAILURE() << path << " is not on screen";
    return {};
  }
  // Where a world point shows through the camera on `cameraPath`.
  engine::Vec2 OnScreen(engine::Vec3 world, const std::string& cameraPath) {
    const auto* camera = FindObject(cameraPath)->GetComponent<engine::Camera>();
    const auto& screen = e->screen();
    const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    const engine::Vec4 clip = camera->ProjectionMatrix(aspect) * camera->ViewMatrix() * engine::Vec4(world, 1.f);
    return {(clip.x / clip.w + 1.f) * 0.5f * static_cast<float>(screen.width),
            (1.f - clip.y / clip.w) * 0.5f * static_cast<float>(screen.height)};
  }
  // The frame holds a picture: a good share of it lies away from its mean brightness.
  static void ExpectNotFlat(const engine::Screenshot& shot) {
    const engine::Rect all{0.f, 0.f, static_cast<float>(shot.width), static_cast<float>(shot.height)};
    const float mean = gltest::Brightness(shot, all);
    EXPECT_GT(gltest::LitShare(shot, all, mean + 0.1f), 0.01f) << "a flat frame, mean brightness " << mean;
  }
  // Light text on a dark ground: some of the label's pixels are bright.
  void ExpectTextDrawn(const engine::Screenshot& shot, const std::string& path) {
    EXPECT_GT(gltest::LitShare(shot, RectOf(path), 0.5f), 0.01f) << path << " shows no text";
  }
};

TEST_F(SceneScreenshot, TheSplashShowsItsTitleAndBar) {
  e->Frames(30);
  const engine::Screenshot shot = Shot();
  ExpectNotFlat(shot);
  ExpectTextDrawn(shot, "Canvas/Title");
  EXPECT_GT(gltest::LitShare(shot, RectOf("Canvas/BarFrame/Bar"), 0.25f), 0.05f) << "the bar is filling";
}

TEST_F(SceneScreenshot, TheMenuShowsItsTitleAndButtons) {
  e->Advance(3.5);  // the bar fills and opens the menu
  e->Frames(2);
  ASSERT_EQ(e->scenes().activeSceneName(), "MainMenu");
  CloseAd();
  if (FindObject("Canvas/AgeSelection")->activeInHierarchy()) FindObject("Canvas/AgeSelection")->SetActive(false);
  e->Frames(2);
  const engine::Screenshot shot = Shot();
  ExpectNotFlat(shot);
  ExpectTextDrawn(shot, "Canvas/Header/Title");
  ExpectTextDrawn(shot, "Canvas/Screens/Main/Logo");
  ExpectTextDrawn(shot, "Canvas/Screens/Main/Play/Label");
  ExpectTextDrawn(shot, "Canvas/Screens/Main/Exit/Label");
}

TEST_F(SceneScreenshot, TheOpeningCutSceneShowsTheBabyInItsCot) {
  StartGameplay(/*cutSceneSeen=*/false);
  e->Frames(30);
  const engine::Screenshot shot = Shot();
  ExpectNotFlat(shot);
  ExpectTextDrawn(shot, "StartingCutScene/Canvas/Hint");
  const float baby = gltest::BrightnessAround(
      shot,
      OnScreen(FindObject("StartingCutScene/Baby")->transform().position() + engine::Vec3{0.f, 0.14f, 0.f},
               "StartingCutScene/Camera"),
      6);
  const float cot =
      gltest::BrightnessAround(shot, OnScreen({-4.0f, 0.62f, 4.2f}, "StartingCutScene/Camera"), 3);  // its front rail
  const float dark = gltest::Brightness(shot, {900.f, 120.f, 120.f, 120.f});  // the wall to the right
  EXPECT_GT(baby, dark + 0.05f) << "the baby stands out (" << baby << " against " << dark << ")";
  EXPECT_GT(cot, dark + 0.03f) << "the cot stands out (" << cot << " against " << dark << ")";
}

TEST_F(SceneScreenshot, TheGameShowsTheTaskAndTheControls) {
  StartGameplay(/*cutSceneSeen=*/true);
  e->Frames(10);
  const engine::Screenshot shot = Shot();
  ExpectNotFlat(shot);
  ExpectTextDrawn(shot, "Hud/General/Task/Text");
  ExpectTextDrawn(shot, "Hud/PlayerUi/PauseButton/Label");
}

}  // namespace
