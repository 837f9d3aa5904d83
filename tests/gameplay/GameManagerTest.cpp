// The gameplay controller: which level starts and when, the progression a
// completion writes, failure once, pause and the scene start's ad requests
// in their order, leaving through the loading screen, the baby's delayed
// animation and the torch.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Lifecycle.h"
#include "engine/player/FirstPersonController.h"
#include "tests/gameplay/GameplayFixture.h"
#include "tests/support/Probe.h"

namespace {
using gameplaytest::GameplayTest;
using gameplaytest::Strings;
using hushaby::GameManager;

TEST_F(GameplayTest, FirstStartPlaysTheCutSceneAndNoLevelUntilItsRootGoesOff) {
  Load();
  e->Frames(1);
  EXPECT_TRUE(Active("CutScene"));
  EXPECT_FALSE(Active("Player"));
  EXPECT_FALSE(Active("Canvas/General"));
  e->Advance(10.0);
  EXPECT_EQ(ActiveLevels(), std::vector<int>{});

  // The cut scene's end, as its scene bindings do it.
  Object("CutScene").SetActive(false);
  Game().StartCutScenePref();
  e->Frames(1);
  EXPECT_EQ(ActiveLevels(), std::vector<int>{0});
  EXPECT_EQ(Game().baby.get(), &Object("Levels/Level1/Baby"));
  EXPECT_TRUE(Active("Player"));
  EXPECT_TRUE(Active("Canvas/General"));
  EXPECT_EQ(Pref("StartScene"), 1);
  EXPECT_EQ(Errors(), Strings{});
}

// The level root that starts, on the first check of the wait, for the stored
// selection or test mode's testLevel; a stored index that names no level
// plays level 0 and is written back, a testLevel that names none plays level 1.
TEST_F(GameplayTest, TheSelectedOrTestLevelStartsOnceTheCutSceneIsOver) {
  struct Case {
    const char* what;
    bool testMode;
    int testLevel;
    int stored;
    int root;
    int storedAfter;
    std::string line;  // the information line it writes, if any
    Strings events;
  };
  const Case cases[] = {
      {"stored level 0", false, 1, 0, 0, 0, "", {"Level1Start"}},
      {"stored level 2", false, 1, 2, 2, 2, "", {"Level3Start"}},
      {"stored level 3, the last", false, 1, 3, 3, 3, "", {"Level4Start"}},
      {"stored level past the last", false, 1, 4, 0, 0,
       "GameManager: stored SelectedLevel 4 is not a level (0 to 3); playing level 0", {"Level1Start"}},
      {"stored level below 0", false, 1, -1, 0, 0,
       "GameManager: stored SelectedLevel -1 is not a level (0 to 3); playing level 0", {"Level1Start"}},
      {"test level 3", true, 3, 1, 2, 1, "", {}},
      {"test level 0", true, 0, 1, 0, 1, "GameManager: testLevel 0 is not a level (1 to 4); playing level 1", {}},
      {"test level 5", true, 5, 1, 0, 1, "GameManager: testLevel 5 is not a level (1 to 4); playing level 1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    WithFacade();
    e->prefs().SetInt("StartScene", 1);
    e->prefs().SetInt("SelectedLevel", c.stored);
    Load();
    Game().isTestMode = c.testMode;
    Game().testLevel = c.testLevel;
    log.Clear();
    e->Frames(1);
    EXPECT_EQ(ActiveLevels(), std::vector<int>{});
    e->Frames(1);
    EXPECT_EQ(ActiveLevels(), std::vector<int>{c.root});
    EXPECT_EQ(Game().baby.get(), Game().ary_levels[static_cast<size_t>(c.root)]->child(0));
    EXPECT_TRUE(Active("Player"));
    EXPECT_TRUE(Active("Canvas/General"));
    EXPECT_EQ(Pref("SelectedLevel"), c.storedAfter);
    EXPECT_EQ(LevelEvents(), c.events);
    if (!c.line.empty()) {
      EXPECT_EQ(log.Count(c.line), 1u);
    }
    EXPECT_EQ(Errors(), Strings{});
  }
}

TEST_F(GameplayTest, NoLevelRootsIsAnErrorLineAndNoLevel) {
  e->prefs().SetInt("StartScene", 1);
  Load();
  Game().ary_levels.clear();
  e->Frames(3);
  EXPECT_EQ(Errors(), Strings{"GameManager.ary_levels holds no level roots; no level starts"});
}

// Completing a level unlocks the next one when it was the highest unlocked,
// and selects the next (level 0 after the last), once the wait is over.
TEST_F(GameplayTest, CompletionUnlocksAndSelectsAfterItsWait) {
  struct Case {
    int selected, unlocked;
    int selectedAfter, unlockedAfter;
  };
  const Case cases[] = {
      {0, 0, 1, 1}, {1, 1, 2, 2}, {2, 2, 3, 3}, {3, 3, 0, 4},  // along the highest unlocked
      {1, 3, 2, 3}, {3, 1, 0, 1}, {0, 2, 1, 2},                // replaying an earlier level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("level {} with {} unlocked", c.selected, c.unlocked));
    e->prefs().SetInt("unlockLevels", c.unlocked);
    Play(c.selected);
    log.Clear();
    Game().OnLevelComplete(5);
    e->Advance(4.9);
    EXPECT_FALSE(Active("Canvas/Complete"));
    EXPECT_EQ(Pref("SelectedLevel"), c.selected);
    EXPECT_EQ(Pref("unlockLevels"), c.unlocked);
    EXPECT_EQ(log.Count("Level Complete"), 0u);

    e->Advance(0.2);
    EXPECT_EQ(log.Count("Level Complete"), 1u);
    EXPECT_TRUE(Active("Canvas/Complete"));
    EXPECT_FALSE(Game().baby->activeSelf());
    EXPECT_FALSE(Active("Canvas/PlayerUi"));
    EXPECT_EQ(engine::Time::timeScale(), 1.f) << "the scene runs on behind the panel";
    EXPECT_EQ(Pref("SelectedLevel"), c.selectedAfter);
    EXPECT_EQ(Pref("unlockLevels"), c.unlockedAfter);
    EXPECT_EQ(Errors(), Strings{});
  }
}

// Failing stops the player at once; on level index 2 the ghost attacks at
// once too. The fail panel, the events and the freeze come after the wait,
// and only the first failure counts.
TEST_F(GameplayTest, FailureStopsThePlayerAndShowsThePanelAfterItsWaitOnce) {
  WithFacade();
  Strings events;
  for (int level = 0; level < 4; ++level) {
    SCOPED_TRACE(fmt::format("level {}", level));
    const bool ghost = level == 2;
    Play(level);
    events.push_back(fmt::format("Level{}Start", level + 1));
    Audio().ClearRecord();
    auto& movement = *Object("Player/Body").GetComponent<engine::FirstPersonController>();
    ASSERT_TRUE(movement.enabled());

    Game().OnGameFail(5);
    Game().OnGameFail(0);  // a second room detector: ignored
    EXPECT_FALSE(movement.enabled());
    EXPECT_EQ(Active("Canvas/Attack"), ghost);
    EXPECT_EQ(Active("Canvas/PlayerUi"), !ghost);
    EXPECT_EQ(OneShots("audio/ghost_attack"), ghost ? 1 : 0);
    e->Frames(1);
    if (ghost) {
      EXPECT_EQ(State("Levels/Level3/Ghost"), "Attack");
    }

    e->Advance(4.8);
    EXPECT_FALSE(Active("Canvas/Fail"));
    EXPECT_TRUE(Game().baby->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_EQ(LevelEvents(), events);

    e->Advance(0.3);
    EXPECT_TRUE(Active("Canvas/Fail"));
    EXPECT_FALSE(Game().baby->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    events.push_back("GameFailed_Screen");
    events.push_back(fmt::format("Level{}Failed", level + 1));
    e->Advance(6.0);
    EXPECT_EQ(LevelEvents(), events);
    EXPECT_EQ(OneShots("audio/ghost_attack"), ghost ? 1 : 0);
    EXPECT_EQ(Pref("SelectedLevel"), level) << "a failure writes nothing";
  }
  EXPECT_EQ(Errors(), Strings{});
}

// Test mode plays testLevel's root, ghost included, but the events and the
// progression go by the stored selection.
TEST_F(GameplayTest, TestModeReportsAndAdvancesTheStoredSelection) {
  WithFacade();
  const auto playTestLevel3 = [&] {
    e->prefs().SetInt("StartScene", 1);
    Load();
    Game().isTestMode = true;
    Game().testLevel = 3;
    e->Frames(3);
  };
  e->prefs().SetInt("SelectedLevel", 1);
  playTestLevel3();
  EXPECT_EQ(ActiveLevels(), std::vector<int>{2});
  Game().OnGameFail(0);
  EXPECT_TRUE(Active("Canvas/Attack"));
  e->Frames(2);
  EXPECT_EQ(LevelEvents(), (Strings{"GameFailed_Screen", "Level2Failed"}));

  playTestLevel3();
  Game().OnLevelComplete(0);
  e->Frames(2);
  EXPECT_EQ(LevelEvents(), (Strings{"GameFailed_Screen", "Level2Failed", "GameComplete_Screen", "Level2End"}));
  EXPECT_EQ(Pref("SelectedLevel"), 2);
  EXPECT_EQ(Pref("unlockLevels"), 0) << "level 1 was not the highest unlocked";
  EXPECT_EQ(Errors(), Strings{});
}

// A facade whose analytics the start-up scene forgot is an error line per
// report; the level plays and completes all the same.
TEST_F(GameplayTest, FacadeWithoutAnalyticsDoesNotStopTheLevel) {
  WithFacade("LoneFacade");
  Play(0);
  EXPECT_EQ(ActiveLevels(), std::vector<int>{0});
  Game().OnLevelComplete(0);
  e->Frames(2);
  EXPECT_TRUE(Active("Canvas/Complete"));
  EXPECT_EQ(Pref("SelectedLevel"), 1);
  const std::string missing = "AdManager.VostrelAnalytics is not set (or its object was destroyed)";
  EXPECT_EQ(Errors(), (Strings{missing, missing})) << "the start's report and the completion's";
}

// Records, with each call to show an ad, what the scene looked like then.
class WatchingAds : public facadetest::RecordingAds {
 public:
  using RecordingAds::RecordingAds;
  std::function<void()> onShow;
  std::uint64_t Show(services::AdFormat f, std::string_view unit) override {
    if (onShow) onShow();
    return RecordingAds::Show(f, unit);
  }
};

TEST_F(GameplayTest, SceneStartUnfreezesHidesTheMrecAndAsksForAnInterstitial) {
  WithFacade();
  RecordAdCalls();
  engine::Time::SetTimeScale(0.f);  // the fail panel left the game frozen
  Play(0);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  Strings requests;
  for (const auto& c : recorded->calls)
    if (c.what.rfind("On", 0) != 0 && c.what.rfind("Load", 0) != 0) requests.push_back(c.what);
  EXPECT_EQ(requests, (Strings{"HideMRec mrec-1", "Show INTER inter-1"}));
}

TEST_F(GameplayTest, PauseAsksForTheInterstitialBeforeThePanelAndTheFreeze) {
  WithFacade();
  auto watching = std::make_unique<WatchingAds>(localAds());
  WatchingAds& ads = *watching;
  svc().Use(std::move(watching));
  Play(0);
  ASSERT_TRUE(localAds().overlay().Close()) << "the scene start's interstitial";
  e->Frames(3);
  ASSERT_TRUE(localAds().IsReady(services::AdFormat::Interstitial, "inter-1"));

  struct Seen {
    bool pausePanel;
    float timeScale;
    int clicks;
  };
  std::vector<Seen> seen;
  ads.onShow = [&] {
    seen.push_back({Active("Canvas/Pause"), engine::Time::timeScale(), OneShots("audio/button_click")});
  };
  Audio().ClearRecord();
  Game().OnPause();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].pausePanel);
  EXPECT_EQ(seen[0].timeScale, 1.f);
  EXPECT_EQ(seen[0].clicks, 0);
  EXPECT_TRUE(Active("Canvas/Pause"));
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  EXPECT_EQ(OneShots("audio/button_click"), 1);

  ASSERT_TRUE(localAds().overlay().Close());
  Game().OnResume();
  EXPECT_FALSE(Active("Canvas/Pause"));
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_EQ(OneShots("audio/button_click"), 2);
  EXPECT_EQ(seen.size(), 1u) << "resuming asks for no ad";
}

// Next, restart and home click, then show the loading screen, which loads
// once after 6 s of real time even with the game frozen. Reloading plays
// whatever the outcome left selected.
TEST_F(GameplayTest, LeavingGoesThroughTheLoadingScreen) {
  enum class Outcome { Fail, Complete, Pause };
  struct Case {
    const char* what;
    int level;
    Outcome outcome;
    void (GameManager::*leave)();
    const char* scene;
    int levelAfter;  // for the gameplay scene
  };
  const Case cases[] = {
      {"restart after a failure", 1, Outcome::Fail, &GameManager::OnRestart, "Gameplay", 1},
      {"restart after a completion", 0, Outcome::Complete, &GameManager::OnRestart, "Gameplay", 1},
      {"next after a completion", 1, Outcome::Complete, &GameManager::OnNext, "Gameplay", 2},
      {"next after the last level", 3, Outcome::Complete, &GameManager::OnNext, "Gameplay", 0},
      {"home from the pause panel", 2, Outcome::Pause, &GameManager::OnHome, "MainMenu", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Play(c.level);
    switch (c.outcome) {
      case Outcome::Fail:
        Game().OnGameFail(0);
        e->Frames(2);
        break;
      case Outcome::Complete:
        Game().OnLevelComplete(0);
        e->Frames(2);
        break;
      case Outcome::Pause: Game().OnPause(); break;
    }
    const float frozen = engine::Time::timeScale();
    Audio().ClearRecord();
    const int requests = e->scenes().loadRequests();
    (Game().*c.leave)();
    EXPECT_EQ(OneShots("audio/button_click"), 1);
    EXPECT_TRUE(Active("Canvas/Loading"));
    e->Advance(5.8);
    EXPECT_EQ(e->scenes().loadRequests(), requests);
    EXPECT_EQ(engine::Time::timeScale(), frozen);
    e->Advance(0.4);
    EXPECT_EQ(e->scenes().loadRequests(), requests + 1);
    e->Frames(1);
    EXPECT_EQ(e->scenes().activeSceneName(), c.scene);
    if (c.levelAfter >= 0) {
      e->Frames(2);
      EXPECT_EQ(ActiveLevels(), std::vector<int>{c.levelAfter});
      EXPECT_EQ(engine::Time::timeScale(), 1.f);
    }
    EXPECT_EQ(e->scenes().loadRequests(), requests + 1);
    EXPECT_EQ(Errors(), Strings{});
    engine::Time::SetTimeScale(1.f);
  }
}

// The baby's animation is a routine its caller runs: nothing before it is
// started, and even with no wait the trigger comes on a later frame.
TEST_F(GameplayTest, BabyAnimationFiresOnALaterFrameOfItsRunner) {
  Play(1);
  const std::string baby = "Levels/Level2/Baby";
  engine::Routine unstarted = Game().PlayBabyAnim("sitAngry", 0);
  e->Frames(3);
  EXPECT_EQ(State(baby), "Rest");

  // Started from an Update, as the interaction probe does: a trigger fired
  // inside the call would be taken by the animator later in that same frame.
  auto& runner = Object("Levels").AddComponent<testsupport::Probe>();
  bool started = false;
  runner.onUpdate = [&](testsupport::Probe& p) {
    if (started) return;
    started = true;
    p.StartRoutine(Game().PlayBabyAnim("SitHappy", 0));
  };
  e->Frames(1);
  ASSERT_TRUE(started);
  EXPECT_EQ(State(baby), "Rest");
  e->Frames(1);
  EXPECT_EQ(State(baby), "SitHappy");

  runner.StartRoutine(Game().PlayBabyAnim("sitAngry", 0.5f));
  e->Advance(0.4);
  EXPECT_EQ(State(baby), "SitHappy");
  e->Advance(0.2);
  EXPECT_EQ(State(baby), "SitAngry");
}

// Once the torch is on, picking the baby leaves the right hand on the torch.
TEST_F(GameplayTest, TorchTakesTheRightHandForGood) {
  Play(0);
  auto& hands = *Game().handsController;
  const std::string right = "Player/Body/Camera/RightHand", left = "Player/Body/Camera/LeftHand";
  hands.BabyPick();
  e->Frames(1);
  EXPECT_EQ(State(right), "BabyPick");
  EXPECT_EQ(State(left), "BabyPick");

  hands.IdleBothHands();
  Game().TurnOnPlayerTorch();
  e->Frames(1);
  EXPECT_TRUE(Game().isTorchPicked);
  EXPECT_TRUE(Active("Player/Body/Camera/Torch"));
  EXPECT_TRUE(Active("Player/Body/Camera/Torch/Light"));
  EXPECT_EQ(State(right), "TorchHold");
  EXPECT_EQ(State(left), "Idle");

  hands.BabyPick();
  e->Frames(1);
  EXPECT_EQ(State(right), "TorchHold");
  EXPECT_EQ(State(left), "BabyPick");
}

// A scene fault met on the way to an ending costs one error line, never the
// ending: the failure still reaches its panel (and a second one is still
// ignored), and a completion still shows its panel and writes the unlock
// and the selection.
TEST_F(GameplayTest, AnEndingGoesOnPastAMissingPiece) {
  WithFacade();
  Play(2);
  engine::Destroy(*Object("Player/Body").GetComponent<engine::FirstPersonController>());
  engine::Destroy(*Object("Levels/Level3/Ghost").GetComponent<engine::Animator>());
  e->Frames(1);
  log.Clear();
  Game().OnGameFail(5);
  Game().OnGameFail(0);
  EXPECT_EQ(Errors(), (Strings{"the player body's FirstPersonController is not set (or its object was destroyed)",
                               "the Animator of Level3Manager.ghost is not set (or its object was destroyed)"}));
  e->Advance(5.1);
  EXPECT_TRUE(Active("Canvas/Fail"));
  EXPECT_EQ(LevelEvents(), (Strings{"Level3Start", "GameFailed_Screen", "Level3Failed"}));

  engine::Time::SetTimeScale(1.f);
  e->prefs().SetInt("unlockLevels", 2);
  Play(2);
  Game().baby = nullptr;
  log.Clear();
  Game().OnLevelComplete(0);
  e->Frames(2);
  EXPECT_EQ(Errors(), (Strings{"GameManager.baby is not set (or its object was destroyed)"}));
  EXPECT_TRUE(Active("Canvas/Complete"));
  EXPECT_FALSE(Active("Canvas/PlayerUi"));
  EXPECT_EQ(Pref("unlockLevels"), 3);
  EXPECT_EQ(Pref("SelectedLevel"), 3);
}

}  // namespace
