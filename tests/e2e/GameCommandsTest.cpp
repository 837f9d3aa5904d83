// The QA console's game commands on the gameplay scene: state reads what is
// on screen, aim turns the view with the look stick until the action button
// names the object (or says why it cannot), walk goes there on the move stick.
#include <gtest/gtest.h>

#include "app/GameCommands.h"
#include "app/QaConsole.h"
#include "tests/support/FacadeFixture.h"

namespace {
using namespace facadetest;
using Json = nlohmann::json;

struct GameCommands : FacadeTest {
  std::unique_ptr<app::QaConsole> console;

  void SetUp() override {
    StartEngine();
    app::RegisterGameCommands();
    console = std::make_unique<app::QaConsole>(*e);
    LoadScene("Splash");
    e->Advance(3.5);
    e->prefs().SetInt("SelectedLevel", 3);
    e->prefs().SetInt("StartScene", 1);
    Do("load Gameplay");
    Do("frames 3");
  }
  // The interstitial the scene opens with, closed as a player closes it.
  void CloseAd() {
    engine::SceneObject* panel = FindObject("AdLayer/Panel");
    if (!panel || !panel->activeInHierarchy()) return;
    Do("press AdLayer/Panel/Close");
    Do("frames 2");
  }
  Json Do(const std::string& line) { return console->Execute(line); }
};

TEST_F(GameCommands, StateSaysWhatIsOnScreenAndWhatTheEngineHolds) {
  const Json state = Do("state");
  ASSERT_TRUE(state["ok"]) << state.dump();
  EXPECT_EQ(state["scene"], "Gameplay");
  EXPECT_EQ(state["level"], 3);
  EXPECT_EQ(state["task"], "Find the baby");
  EXPECT_EQ(state["timeScale"], 1.0);
  EXPECT_EQ(state["actionButton"]["shown"], !state["actionButton"]["label"].get<std::string>().empty());
  EXPECT_GT(state["live"]["objects"].get<int>(), 100);
  for (const char* count : {"routines", "tweens", "delayedCalls"}) EXPECT_TRUE(state["live"][count].is_number()) << count;
  EXPECT_EQ(state["prefs"]["SelectedLevel"], 3);
  EXPECT_EQ(state["prefs"]["StartScene"], 1);
}

TEST_F(GameCommands, WalkThenAimOffersTheBabyAndAPressTakesIt) {
  CloseAd();
  const Json walked = Do("walk Baby");
  ASSERT_TRUE(walked["ok"]) << walked.dump();
  EXPECT_TRUE(walked["arrived"]) << walked.dump();
  EXPECT_EQ(walked["stopped"], "arrived");
  EXPECT_LT(walked["distance"].get<double>(), 1.0);
  const Json aimed = Do("aim Baby");
  ASSERT_TRUE(aimed["ok"]) << aimed.dump();
  EXPECT_EQ(aimed["object"], "Levels/Level4/Baby");
  EXPECT_EQ(aimed["actionButton"]["label"], "Baby");
  ASSERT_TRUE(Do("press Hud/General/Action")["ok"]);
  Do("frames 2");
  EXPECT_EQ(Do("state")["task"], "Settle baby on bed.");
}

TEST_F(GameCommands, AimAndWalkSayWhyTheyCannot) {
  // The interstitial of the scene's start holds the input until it is closed.
  ASSERT_TRUE(FindObject("AdLayer/Panel") && FindObject("AdLayer/Panel")->activeInHierarchy());
  EXPECT_NE(Do("walk Baby").value("error", "").find("close it first"), std::string::npos);
  CloseAd();
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"aim", "an object name is needed"},
      {"aim Nobody", "no object named 'Nobody'"},
      {"aim Levels/Level1/Torch", "'Levels/Level1/Torch' is switched off"},
      {"aim House/Living/Armchair", "which the probe does not see"},
      {"aim Levels/Level4/BedPos", "has no collider switched on"},
      {"walk Nobody", "no object named 'Nobody'"},
  };
  for (const Case& c : cases) {
    const Json answer = Do(c.line);
    EXPECT_FALSE(answer["ok"]) << c.line;
    EXPECT_NE(answer.value("error", "").find(c.error), std::string::npos) << c.line << ": " << answer.dump();
  }
  Do("timescale 0");
  EXPECT_NE(Do("aim Baby").value("error", "").find("frozen"), std::string::npos);
}

}  // namespace
