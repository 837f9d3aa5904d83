// The main menu, reached from the splash as a player reaches it and played
// through the QA console's real pointer path: it loads clean and wired, asks
// the age on the first entry, and a level button starts that level in the
// gameplay scene through the loading screen.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "frontend/UiManager.h"
#include "interaction/ScreenFader.h"
#include "tests/scenes/SceneChecks.h"
#include "tests/scenes/ConsoleFixture.h"

namespace {

struct MainMenuScene : scenetest::ConsoleTest {
  void SetUp() override { StartAtTheMenu(); }
  // A tap: down for a frame, then up, which clicks on the frame after.
  void Press(const std::string& path) {
    Do("press " + path);
    Do("frames 1");
  }
  std::string TextOf(const std::string& path) { return FindObject(path)->GetComponent<engine::Text>()->text; }
};

TEST_F(MainMenuScene, OpensFromTheSplashCleanAndWired) {
  ASSERT_EQ(e->scenes().activeSceneName(), "MainMenu");
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << log.Texts(engine::LogLevel::Error)[0];
  EXPECT_EQ(scenetest::UnsetReferences(*e), std::vector<std::string>{});
  auto* fader = FindObject("Fader")->GetComponent<hushaby::ScreenFader>();
  EXPECT_GE(fader->screens.size(), 7u);
  EXPECT_EQ(fader->screens[6].get(), FindObject("Canvas/Loading")->GetComponent<engine::UiGroup>());
  EXPECT_EQ(TextOf("Canvas/Header/Title"), "Main Menu");
  EXPECT_TRUE(Shown("Canvas/AgeSelection")) << "the very first entry asks the age";
  EXPECT_EQ(TextOf("Canvas/AgeSelection/Box/Age/Value"), "12");
  EXPECT_TRUE(Shown("Canvas/Screens/Chapters/Chapter1/Level1/Look/Unlocked"));
  EXPECT_TRUE(Shown("Canvas/Screens/Chapters/Chapter1/Level2/Look/Locked"));
  EXPECT_TRUE(Shown("Canvas/Screens/Chapters/Chapter1/Level1/Current"));
}

TEST_F(MainMenuScene, ALevelButtonStartsThatLevelThroughTheLoadingScreen) {
  e->prefs().SetInt("StartScene", 1);  // the opening cut scene seen
  if (FindObject("AdLayer/Panel") && Shown("AdLayer/Panel")) Press("AdLayer/Panel/Close");  // the app-open ad
  Press("Canvas/AgeSelection/Box/Done");
  EXPECT_FALSE(Shown("Canvas/AgeSelection"));
  Press("Canvas/Screens/Main/Play");
  Do("step 1");
  EXPECT_EQ(TextOf("Canvas/Header/Title"), "Difficulty");
  Press("Canvas/Screens/Difficulty/Normal");
  Do("step 1");
  EXPECT_EQ(TextOf("Canvas/Header/Title"), "Select Level");
  Press("Canvas/Screens/Chapters/Chapter1/Level2");
  EXPECT_FALSE(Shown("Canvas/Loading")) << "level 2 is locked";
  Press("Canvas/Screens/Chapters/Chapter1/Level1");
  EXPECT_EQ(e->prefs().GetInt("SelectedLevel"), 0);
  EXPECT_TRUE(Shown("Canvas/Loading"));
  Do("step 6.5");
  ASSERT_EQ(e->scenes().activeSceneName(), "Gameplay");
  Do("frames 3");
  EXPECT_TRUE(Shown("Levels/Level1"));
  EXPECT_EQ(TextOf("Hud/General/Task/Text"), "Find and pick the Torch");
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << log.Texts(engine::LogLevel::Error)[0];
}

}  // namespace
