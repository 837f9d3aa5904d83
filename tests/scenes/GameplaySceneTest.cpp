// The gameplay scene: it loads clean and wired, starts the stored level
// behind the opening cut scene on a first run, and each level root starts
// its script (task text, player pose).
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "tests/scenes/SceneChecks.h"
#include "tests/support/FacadeFixture.h"

namespace {
using namespace facadetest;

struct GameplayScene : FacadeTest {
  void SetUp() override {
    StartEngine();
    LoadScene("Splash");  // the facade object every later scene reaches, its ads started
    e->Advance(3.5);
  }
  void Play(int level, bool cutSceneSeen = true) {
    e->prefs().SetInt("SelectedLevel", level);
    e->prefs().SetInt("StartScene", cutSceneSeen ? 1 : 0);
    LoadScene("Gameplay");
    e->Frames(3);
  }
  bool Shown(const std::string& path) { return FindObject(path)->activeInHierarchy(); }
  std::string Task() { return FindObject("Hud/General/Task/Text")->GetComponent<engine::Text>()->text; }
};

TEST_F(GameplayScene, LoadsCleanWithEveryReferenceSet) {
  Play(0);
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << log.Texts(engine::LogLevel::Error)[0];
  EXPECT_EQ(scenetest::UnsetReferences(*e), std::vector<std::string>{});
}

TEST_F(GameplayScene, EachLevelRootStartsItsScript) {
  struct Case {
    int level;
    const char* task;
  };
  for (const Case& c : {Case{0, "Find and pick the Torch"}, Case{1, "Pick Baby"}, Case{2, "Find the baby"},
                        Case{3, "Find the baby"}}) {
    Play(c.level);
    EXPECT_EQ(Task(), c.task) << "level index " << c.level;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Shown(fmt::format("Levels/Level{}", i + 1)), i == c.level) << "level index " << c.level;
    EXPECT_TRUE(Shown("PlayerController/Body/Camera"));
    EXPECT_TRUE(Shown("Hud/General"));
  }
}

TEST_F(GameplayScene, AFirstRunShowsTheOpeningCutSceneBeforeTheLevel) {
  Play(0, false);
  EXPECT_TRUE(Shown("StartingCutScene"));
  EXPECT_FALSE(Shown("Levels/Level1"));
  EXPECT_FALSE(Shown("PlayerController"));
}

TEST_F(GameplayScene, PauseFreezesTheGameAndResumeGoesOn) {
  Play(1);
  hushaby::GameManager::Instance->OnPause();
  EXPECT_TRUE(Shown("Hud/Pause"));
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  hushaby::GameManager::Instance->OnResume();
  EXPECT_FALSE(Shown("Hud/Pause"));
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

// A notch or rounded corners, given as insets: the controls a thumb needs
// move inside what is left of the screen (1280x720 at 2 pixels a dp).
TEST_F(GameplayScene, TheControlsStayInsideTheSafeArea) {
  struct Case {
    const char* name;
    engine::Insets dp;
  };
  const Case cases[] = {
      {"none", {}},
      {"notch on the left", {44.f, 0.f, 0.f, 0.f}},
      {"notch on the right, home bar at the bottom", {0.f, 0.f, 44.f, 21.f}},
      {"rounded corners all round", {60.f, 30.f, 60.f, 30.f}},
  };
  const char* const controls[] = {"Hud/PlayerUi/Joystick", "Hud/General/Action", "Hud/PlayerUi/PauseButton",
                                  "Hud/PlayerUi/Look", "Hud/General/Task"};
  for (const Case& c : cases) {
    engine::Screen::SetSafeInsets(c.dp);
    Play(1);
    const engine::Rect safe{c.dp.left * 2, c.dp.top * 2, 1280 - (c.dp.left + c.dp.right) * 2,
                            720 - (c.dp.top + c.dp.bottom) * 2};
    for (const char* path : controls) {
      const auto placement = engine::PlacementOf(*FindObject(path));
      ASSERT_TRUE(placement) << path;
      const engine::Rect r = placement->screen();
      EXPECT_TRUE(r.x >= safe.x && r.y >= safe.y && r.x + r.width <= safe.x + safe.width &&
                  r.y + r.height <= safe.y + safe.height)
          << c.name << ": " << path << " at " << r.x << ", " << r.y << ", " << r.width << " x " << r.height;
    }
  }
  // The stick still takes a thumb where it is drawn.
  const engine::Rect stick = engine::PlacementOf(*FindObject("Hud/PlayerUi/Joystick"))->screen();
  EXPECT_GE(stick.x, 120.f);
}

}  // namespace
