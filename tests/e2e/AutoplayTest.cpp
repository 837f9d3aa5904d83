// The whole game played by the autoplay, headless on the manual clock, from
// an empty data folder: the progress it stores, the analytics it sends, what
// a level 3 played without sneaking does, a start without network, a second
// start after a completion, and many runs in one process.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "app/GameCommands.h"
#include "app/QaConsole.h"
#include "app/autoplay/Autoplay.h"
#include "app/autoplay/Census.h"
#include "app/autoplay/Controls.h"
#include "app/autoplay/GameView.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "tests/support/FacadeFixture.h"

namespace {
using namespace facadetest;
using autoplay::Autoplay;
using autoplay::GameView;

struct Progress {
  int level;
  int unlockLevels;
  int selectedLevel;
  friend bool operator==(const Progress&, const Progress&) = default;
};

std::ostream& operator<<(std::ostream& out, const Progress& p) {
  return out << "{level " << p.level << ": unlockLevels " << p.unlockLevels << ", SelectedLevel " << p.selectedLevel
             << "}";
}

Autoplay::Options Seeded(std::uint32_t seed, std::optional<int> firstLevel = std::nullopt) {
  Autoplay::Options options;
  options.seed = seed;
  options.firstLevel = firstLevel;
  return options;
}

struct AutoplayRun : FacadeTest {
  testsupport::TempDir data;
  autoplay::Controls hands;  // the test's own presses, through the same input path

  // The game as installed: its own scenes, the data folder empty at first.
  void Install() {
    engine::EngineOptions options;
    options.dataDir = data.path();
    StartEngine(options);
  }
  void Launch() { LoadScene("Splash"); }

  // Ticks the autoplay before each frame until `until` holds after a frame
  // or the run ends; at most `seconds` of game time. True when `until` held.
  bool Play(Autoplay& play, double seconds, const std::function<bool()>& until = {},
            const std::function<void()>& everyFrame = {}) {
    const double end = e->time().unscaledTime + seconds;
    while (play.outcome() == Autoplay::Outcome::Playing && e->time().unscaledTime < end) {
      play.Tick();
      e->Frames(1);
      if (everyFrame) everyFrame();
      if (until && until()) return true;
    }
    return false;
  }
  // Frames with only the test's hands on the controls.
  bool Wait(double seconds, const std::function<bool()>& until) {
    const double end = e->time().unscaledTime + seconds;
    while (e->time().unscaledTime < end) {
      hands.BeforeFrame();
      e->Frames(1);
      if (until()) return true;
    }
    return false;
  }
  bool Shown(const std::string& path) { return GameView::Shown(FindObject(path)); }
  int Pref(const char* key) { return e->prefs().GetInt(key); }

  // The level and screen events of the analytics log, in order.
  Strings LevelAndScreenEvents() {
    static const std::regex kind("Level[0-9]+(Start|End)|.*_Screen");
    Strings out;
    for (const std::string& name : EventNames())
      if (std::regex_match(name, kind)) out.push_back(name);
    return out;
  }
};

TEST_F(AutoplayRun, CompletesAllFourLevelsFromAFreshInstall) {
  Install();
  Launch();
  Autoplay play(*e, Seeded(11));
  std::vector<Progress> progress;
  bool complete = false;
  Play(play, 4 * 600, {}, [&] {
    const GameView view = GameView::Now();
    if (view.levelComplete && !complete)
      progress.push_back({*view.level, Pref("unlockLevels"), Pref("SelectedLevel")});
    complete = view.levelComplete;
  });
  ASSERT_EQ(play.outcome(), Autoplay::Outcome::Completed) << play.failure();
  EXPECT_EQ(progress, (std::vector<Progress>{{0, 1, 1}, {1, 2, 2}, {2, 3, 3}, {3, 4, 0}}));
  // Each level: the gameplay screen at the load, the start, then the
  // completion (the routine's event, the panel's own screen event) and the
  // end; after the opening cut scene of the first start the gameplay screen
  // shows again with the level.
  Strings levels;
  for (int n = 1; n <= 4; ++n) {
    const std::string number = std::to_string(n);
    levels.push_back("Gameplay_Screen");
    levels.push_back("Level" + number + "Start");
    if (n == 1) levels.push_back("Gameplay_Screen");
    for (const std::string& name : {std::string("GameComplete_Screen"), "Level" + number + "End", std::string("GameComplete_Screen")})
      levels.push_back(name);
  }
  Strings expected = {"Main_Menu_Screen", "Difficulity_Screen", "LevelSelection_Screen"};
  expected.insert(expected.end(), levels.begin(), levels.end());
  EXPECT_EQ(LevelAndScreenEvents(), expected);
  EXPECT_EQ(Pref("StartScene"), 1) << "the opening cut scene was seen";
}

// From level 3's stealth phase: the ghost has come, the player walks in the
// kitchen without the stealth button.
TEST_F(AutoplayRun, Level3FailsWhenAGuardedRoomIsWalkedWithoutSneaking) {
  Install();
  Launch();
  e->prefs().SetInt("unlockLevels", 2);
  e->prefs().SetInt("StartScene", 1);
  {
    Autoplay play(*e, Seeded(5, 2));
    ASSERT_TRUE(Play(play, 600, [&] { return Shown("Hud/PlayerUi/Stealth"); })) << play.failure();
  }
  ASSERT_EQ(engine::Time::timeScale(), 0.f) << "the ghost's arrival freezes the game";
  app::RegisterGameCommands();
  app::QaConsole console(*e);
  engine::SceneObject& stealth = *FindObject("Hud/PlayerUi/Stealth");
  // Sneaking into the kitchen is safe.
  hands.Hold(stealth);
  Wait(0.05, [] { return false; });
  ASSERT_EQ(engine::Time::timeScale(), 1.f);
  const auto walked = console.Execute("walk Levels/Level3/Chair");
  ASSERT_TRUE(walked.value("arrived", false)) << walked.dump();
  EXPECT_FALSE(Shown("Hud/Attack"));
  // Standing still without it is safe too.
  hands.Release(stealth);
  Wait(1.0, [] { return false; });
  EXPECT_FALSE(Shown("Hud/Attack"));
  // One step without it: the ghost attacks at once, the fail panel follows 5 s later.
  hands.Move({0.7f, 0.7f});
  const double moved = e->time().time;
  ASSERT_TRUE(Wait(2.0, [&] { return Shown("Hud/Attack"); }));
  const double attacked = e->time().time;
  EXPECT_LT(attacked - moved, 0.15);
  EXPECT_FALSE(Shown("Hud/Fail"));
  hands.Move({0.f, 0.f});
  ASSERT_TRUE(Wait(10.0, [&] { return Shown("Hud/Fail"); }));
  EXPECT_NEAR(e->time().time - attacked, 5.0, 0.1);
  EXPECT_EQ(Pref("SelectedLevel"), 2);
  // Restart plays level 3 again.
  hands.Tap(*FindObject("Hud/Fail/Box/Restart"));
  ASSERT_TRUE(Wait(10.0, [&] { return GameView::Now().level == 2 && !Shown("Hud/Fail"); }));
  e->Frames(2);
  EXPECT_EQ(GameView::Now().task, "Find the baby");
}

TEST_F(AutoplayRun, AnOfflineStartWaitsOnTheSplashUntilTheNetworkComes) {
  Install();
  SetOnline(false);
  Launch();
  Autoplay play(*e, Seeded(3));
  Play(play, 60);
  EXPECT_EQ(e->scenes().activeSceneName(), "Splash");
  EXPECT_TRUE(Shown("Canvas/NoInternet")) << "the no-internet popup";
  EXPECT_EQ(Query("SELECT COUNT(*) FROM attribution_starts WHERE step = 'initialise'"), (Rows{{"0"}}));
  EXPECT_EQ(EventNames(), Strings{});
  SetOnline(true);
  ASSERT_TRUE(Play(play, 30, [&] { return e->scenes().activeSceneName() == "MainMenu"; })) << play.failure();
  Play(play, 3);
  EXPECT_FALSE(Shown("Canvas/NoInternet"));
  EXPECT_EQ(Query("SELECT COUNT(*) FROM attribution_starts WHERE step = 'initialise'"), (Rows{{"1"}})) << "one start-up";
  EXPECT_EQ(Count("Main_Menu_Screen"), 1u);
}

TEST_F(AutoplayRun, ASecondStartAfterACompletionPlaysTheNextLevelWithoutTheCutScene) {
  Install();
  Launch();
  bool cutScene = false;
  {
    Autoplay play(*e, Seeded(8));
    ASSERT_TRUE(Play(
        play, 600, [&] { return GameView::Now().levelComplete; },
        [&] { cutScene = cutScene || Shown("StartingCutScene"); }))
        << play.failure();
  }
  EXPECT_TRUE(cutScene) << "the first start plays the opening cut scene";
  // The game is closed and started again on the same data.
  e.reset();
  Install();
  Launch();
  cutScene = false;
  Autoplay play(*e, Seeded(9));
  ASSERT_TRUE(Play(
      play, 600, [&] { return GameView::Now().level.has_value(); },
      [&] { cutScene = cutScene || Shown("StartingCutScene"); }))
      << play.failure();
  EXPECT_EQ(GameView::Now().level, 1) << "the menu offers the level after the completed one";
  EXPECT_FALSE(cutScene);
}

// After each run the player goes home to the menu; what the engine holds
// there must not grow from run to run.
TEST_F(AutoplayRun, TenRunsInOneProcessLeaveNothingBehind) {
  Install();
  Launch();
  std::vector<autoplay::Census> atTheMenu;
  for (std::uint32_t seed = 1; seed <= 10; ++seed) {
    Autoplay play(*e, Seeded(seed));
    Play(play, 4 * 600 + 120);
    ASSERT_EQ(play.outcome(), Autoplay::Outcome::Completed) << "seed " << seed << ": " << play.failure();
    hands.Tap(*FindObject("Hud/Complete/Box/Home"));
    ASSERT_TRUE(Wait(10.0, [&] { return e->scenes().activeSceneName() == "MainMenu"; })) << "seed " << seed;
    e->Advance(2.0);
    atTheMenu.push_back(autoplay::Census::Of(*e));
  }
  for (size_t i = 1; i < atTheMenu.size(); ++i) {
    EXPECT_EQ(atTheMenu[i].objects, atTheMenu[0].objects) << "after run " << i + 1;
    EXPECT_EQ(atTheMenu[i].routines, atTheMenu[0].routines) << "after run " << i + 1;
    EXPECT_EQ(atTheMenu[i].tweens, atTheMenu[0].tweens) << "after run " << i + 1;
    EXPECT_EQ(atTheMenu[i].delayedCalls, atTheMenu[0].delayedCalls) << "after run " << i + 1;
  }
}

}  // namespace
