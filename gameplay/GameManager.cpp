/*
 * Runs one gameplay scene from its start to its end panel. Start launches Init, which waits out
 * the opening cut scene, switches on one level root and then the player; the level ends through
 * OnLevelComplete or OnGameFail, each leaving its delayed half to a routine. The stored level
 * selection links one scene load to the next: Init reads it, a completion moves it on, and the
 * next and restart buttons reload the scene so that Init reads it again. Failure and pause set the
 * shared time scale to 0, and Start and OnResume set it back to 1.
 */
#include "gameplay/GameManager.h"

#include <fmt/format.h>

#include "analytics/VostrelAnalytics.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/player/FirstPersonController.h"
#include "frontend/SoundManager.h"
#include "gameplay/Level3Manager.h"
#include "gameplay/SharedPrefs.h"
#include "monetisation/AdManager.h"

namespace hushaby {
namespace {

constexpr float kLoadingSeconds = 6.f;
// Counted from 0, so this is the third level, the root at ary_levels[2].
constexpr int kGhostLevel = 2;

// A step of an ending that the scene may have left unwired: its fault is one
// error line, and the ending goes on, so that a level always ends in its
// panel with its records written.
template <class F>
void Step(F&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
}

// The facade lives on the start-up object, so a gameplay scene started on its
// own has none and reports nothing. A facade without its analytics is a
// fault of the start-up scene; it must not stop the level's own flow.
template <class F>
void Report(F&& event) {
  // The facade is tested first, but its analytics member is followed inside the step, so that a
  // fault there is logged by Step and does not reach the caller. Events sent in one call share one
  // step: if the first throws, the rest of that call is skipped.
  if (!AdManager::Instance) return;
  Step([&] { event(*AdManager::Instance->VostrelAnalytics); });
}

// Needs a live SoundManager whenever a menu button of this scene can be pressed.
void ButtonClick() { SoundManager::instance->PlayButtonSound(); }

}  // namespace

engine::Ref<GameManager> GameManager::Instance;

int GameManager::SelectedLevelPref() { return engine::Prefs().GetInt(SharedPrefs::selectedLevel); }

void GameManager::SelectedLevelPref(int level) { engine::Prefs().SetInt(SharedPrefs::selectedLevel, level); }

// Overwrites whatever was there, so after a reload Instance names the new scene's manager.
void GameManager::Awake() { Instance = this; }

void GameManager::Start() {
  // The fail and pause panels leave the game frozen when the scene is left.
  engine::Time::SetTimeScale(1.f);
  StartRoutine(Init());
  HideMrecAd();
  ShowInterAd();
}

// Brings the level up in a fixed order: cut scene, level root, baby, then player and overlay. The
// player comes last, so that it does not become active before the level around it and the baby
// reference are in place.
engine::Routine GameManager::Init() {
  // 0 means that StartCutScenePref has not run yet. Once it has stored 1, this block is skipped,
  // and with the cut scene's root off the wait below is already satisfied.
  if (engine::Prefs().GetInt(SharedPrefs::startScene) == 0) {
    playerController->SetActive(false);
    generalUi->SetActive(false);
    startingCutScene->SetActive(true);
  }
  // The cut scene's end switches its root off; nothing else starts a level.
  co_await engine::WaitUntil([this] { return !startingCutScene->activeSelf(); });

  const int count = static_cast<int>(ary_levels.size());
  // Both branches below fall back to index 0, which exists only if the list has at least one root,
  // so an empty list has to end the routine here.
  if (count == 0) {
    engine::Log::Error("GameManager.ary_levels holds no level roots; no level starts");
    co_return;
  }
  if (isTestMode) {
    const int index = TestLevelIndex();
    // The index differs from testLevel - 1 only when TestLevelIndex fell back. For example,
    // testLevel 3 of 5 gives 2 and logs nothing, while testLevel 0 gives 0 instead of -1 and is
    // logged.
    if (index != testLevel - 1)
      engine::Log::Info(fmt::format("GameManager: testLevel {} is not a level (1 to {}); playing level 1",
                                    testLevel, count));
    engine::SceneObject& root = *ary_levels[static_cast<size_t>(index)];
    root.SetActive(true);
    baby = root.child(0);
  } else {
    // With 5 levels, a stored 4 is played as it is, while 5 or -1 becomes 0. The log line comes
    // before the reset because it prints the rejected value.
    int index = SelectedLevelPref();
    if (index < 0 || index >= count) {
      // Written back, so that everything else reading the selection (the
      // interaction table, the level events) agrees with the level played.
      engine::Log::Info(fmt::format("GameManager: stored SelectedLevel {} is not a level (0 to {}); playing level 0",
                                    index, count - 1));
      index = 0;
      SelectedLevelPref(index);
    }
    engine::SceneObject& root = *ary_levels[static_cast<size_t>(index)];
    root.SetActive(true);
    baby = root.child(0);
    Report([index](VostrelAnalytics& a) { a.Modes_Start_Level_Event(index); });
  }
  playerController->SetActive(true);
  generalUi->SetActive(true);
}

// Turns testLevel, counted from 1, into an index into ary_levels, and gives 0 for anything out of
// range. With 5 levels, 5 gives 4 and 6 gives 0. An empty list gives 0 too, so a caller must check
// the size before using the result as an index.
int GameManager::TestLevelIndex() const {
  const int index = testLevel - 1;
  return index >= 0 && index < static_cast<int>(ary_levels.size()) ? index : 0;
}

void GameManager::OnLevelComplete(float wait) { StartRoutine(co_LevelComplete(wait)); }

engine::Routine GameManager::co_LevelComplete(float wait) {
  engine::Ref<GameManager> self(this);  // the routine may run on another component
  // The manager may be destroyed during the wait, for instance when the scene is left, so self is
  // tested before any member is touched.
  co_await engine::WaitForSeconds(wait);
  if (!self) co_return;
  engine::Log::Info("Level Complete");
  // Reported before the selection moves on below, so that the end event carries the level just
  // played and not the next one.
  Report([](VostrelAnalytics& a) {
    a.GameComplete_Screen_Event();
    a.Modes_End_Level_Event(SelectedLevelPref());
  });
  Step([this] { baby->SetActive(false); });
  Step([this] { playerUi->SetActive(false); });
  Step([this] { pnl_lvlComplete->SetActive(true); });

  // Progress grows only when the level played is the newest unlocked one. With 5 levels, selection
  // 2 and unlockLevels 2, both become 3; replaying level 1 at that point leaves unlockLevels alone
  // and moves the selection to 2. Finishing the last level, 4, takes the selection back to 0.
  const int current = SelectedLevelPref();
  if (current == engine::Prefs().GetInt(SharedPrefs::unlockLevels))
    SharedPrefs::AddIntegerValue(SharedPrefs::unlockLevels, 1);
  if (SelectedLevelPref() == static_cast<int>(ary_levels.size()) - 1) {
    SelectedLevelPref(0);
  } else {
    SharedPrefs::AddIntegerValue(SharedPrefs::selectedLevel, 1);
  }
}

void GameManager::OnGameFail(float wait) {
  // Several causes may report a failure in the same level, and the first one wins: a repeat would
  // start a second co_Failed and report the failure twice. Nothing in this file clears the flag,
  // so it holds for the life of this manager.
  if (isGameFailed) return;
  isGameFailed = true;
  // Movement stops at once, while the panel and the freeze wait for co_Failed. The controller sits
  // on the rig's first child, not on the rig itself.
  Step([this] {
    engine::SceneObject& body =
        engine::Required(playerController->child(0), "GameManager.playerController's first child");
    engine::Required(body.GetComponent<engine::FirstPersonController>(), "the player body's FirstPersonController")
        .SetEnabled(false);
  });
  // Test mode leaves the stored selection alone, so the level being played has to come from
  // testLevel there.
  myLevelNo = isTestMode ? TestLevelIndex() : SelectedLevelPref();
  // The size is checked as well because the stored number can equal kGhostLevel in a scene with
  // fewer roots, and the root is then indexed directly.
  if (myLevelNo == kGhostLevel && myLevelNo < static_cast<int>(ary_levels.size())) {
    Step([this] {
      engine::SceneObject& root = *ary_levels[kGhostLevel];
      engine::Required(root.GetComponent<Level3Manager>(), "the Level3Manager of GameManager.ary_levels[2]")
          .GhostAttack();
    });
  }
  StartRoutine(co_Failed(wait));
}

// The delayed half of OnGameFail. It leaves the stored selection as it is, which is why a restart
// plays the same level again.
engine::Routine GameManager::co_Failed(float wait) {
  engine::Ref<GameManager> self(this);
  co_await engine::WaitForSeconds(wait);
  if (!self) co_return;
  Report([](VostrelAnalytics& a) {
    a.GameFailed_Screen_Event();
    a.Level_Failed(SelectedLevelPref());
  });
  // Stays at 0 while the panel is up; leaving through a button reloads a scene, and this manager's
  // Start sets it back to 1.
  engine::Time::SetTimeScale(0.f);
  Step([this] { baby->SetActive(false); });
  Step([this] { failscreen->SetActive(true); });
}

// The name is taken by value because the coroutine outlives the call: a reference to the caller's
// string could dangle once the wait suspends it. The baby is looked up after the wait, so it is
// the one set at that moment.
engine::Routine GameManager::PlayBabyAnim(std::string name, float wait) {
  engine::Ref<GameManager> self(this);
  co_await engine::WaitForSeconds(wait);
  if (!self) co_return;
  engine::Required(baby->GetComponent<engine::Animator>(), "the Animator of GameManager.baby").SetTrigger(name);
}

void GameManager::ChangeDiscription(const std::string& Dis) { txt_discription->SetText(Dis); }

// Moves the whole rig, so the body, its first child, keeps its own offset from the target.
void GameManager::SetPlayerPosAndRot(engine::Transform& target) {
  engine::Transform& rig = playerController->transform();
  rig.SetPosition(target.position());
  rig.SetRotation(target.rotation());
}

void GameManager::PlayBabyFaceAnim(const std::string& animName) { babyFaceAnimator->SetTrigger(animName); }

// The torch model, its light and the hand pose change together with isTorchPicked, so code that
// reads the flag can count on all three having been asked for.
void GameManager::TurnOnPlayerTorch() {
  playerTorch->SetActive(true);
  torchLight->SetActive(true);
  handsController->TorchHoldAnimRightHand();
  isTorchPicked = true;
}

// After a completion the selection already names the next level; after a
// failure it still names the same one. Reloading is therefore both.
void GameManager::OnNext() {
  ButtonClick();
  loadingManager->LoadScene(engine::Scenes().activeSceneName(), kLoadingSeconds);
}

void GameManager::OnRestart() {
  ButtonClick();
  loadingManager->LoadScene(engine::Scenes().activeSceneName(), kLoadingSeconds);
}

void GameManager::OnHome() {
  ButtonClick();
  loadingManager->LoadScene("MainMenu", kLoadingSeconds);
}

void GameManager::OnPause() {
  ShowInterAd();
  ButtonClick();
  pauseScreen->SetActive(true);
  engine::Time::SetTimeScale(0.f);
}

// Returns to normal speed, not to the scale in force before the pause, so a value set through
// ChangeTimeScale is not restored.
void GameManager::OnResume() {
  ButtonClick();
  pauseScreen->SetActive(false);
  engine::Time::SetTimeScale(1.f);
}

// Marks the opening cut scene as done, so that Init skips it at later starts.
void GameManager::StartCutScenePref() { engine::Prefs().SetInt(SharedPrefs::startScene, 1); }

// Takes the value as given, and the scale is shared: the next pause, resume, failure or scene
// start overwrites it.
void GameManager::ChangeTimeScale(float val) { engine::Time::SetTimeScale(val); }

// Shown at the line's next refresh.
void GameManager::UpdateNavPath(engine::Transform& target) { navPath->destination = target; }

void GameManager::ShowInterAd() {
  if (AdManager::Instance) AdManager::Instance->Applovin_Show_Intertial_Ad();
}

void GameManager::ShowMrecAd() {
  if (AdManager::Instance) AdManager::Instance->Applovin_Show_MREC_Ad();
}

void GameManager::HideMrecAd() {
  if (AdManager::Instance) AdManager::Instance->Applovin_Hide_MREC_Ad();
}

}  // namespace hushaby

// Registers the fields and operations under string names that are separate from the C++
// identifiers, so renaming a member leaves its registered name as it was. The routines are
// registered beside the plain methods and can be started from outside, which is why each holds its
// own reference to the manager.
ENGINE_COMPONENT(hushaby::GameManager, "GameManager", engine::Component) {
  using hushaby::GameManager;
  t.Field("isTestMode", &GameManager::isTestMode,
          "plays level testLevel instead of the stored choice and sends no level-start event; for QA runs");
  t.Field("testLevel", &GameManager::testLevel, "the level test mode plays, counted from 1");
  t.Field("actionBtn", &GameManager::actionBtn,
          "the on-screen action button, shown while something usable is aimed at");
  t.Field("infoTxt", &GameManager::infoTxt, "the name of the aimed object, beside the action button");
  t.Field("txt_discription", &GameManager::txt_discription, "the one-line task of the current level");
  t.Field("playerCam", &GameManager::playerCam, "the player's camera; carried objects are parented to it");
  t.Field("playerController", &GameManager::playerController,
          "the player rig; its first child, the body, carries the movement controller");
  t.Field("babyFaceAnimator", &GameManager::babyFaceAnimator, "the baby's face animator");
  t.Field("baby", &GameManager::baby, "the current level's baby; set at start-up from the level root");
  t.Field("playerTorch", &GameManager::playerTorch, "the torch in the player's hand, shown once picked");
  t.Field("torchLight", &GameManager::torchLight, "the torch's light, switched on once picked");
  t.Field("startingCutScene", &GameManager::startingCutScene,
          "root of the opening cut scene, played before the first level");
  t.Field("playerUi", &GameManager::playerUi, "the in-play controls, hidden when a level ends");
  t.Field("generalUi", &GameManager::generalUi, "the gameplay overlay, hidden during the cut scene");
  t.Field("failscreen", &GameManager::failscreen, "the level-failed panel");
  t.Field("attackScreen", &GameManager::attackScreen, "the ghost-attack overlay");
  t.Field("pauseScreen", &GameManager::pauseScreen, "the pause panel");
  t.Field("ary_levels", &GameManager::ary_levels,
          "the level roots by level index; each root's first child is its baby");
  t.Field("handsController", &GameManager::handsController, "the player's hands");
  t.Field("isTorchPicked", &GameManager::isTorchPicked, "the torch is on; true from the moment it is picked up");
  t.Field("damageScreen", &GameManager::damageScreen,
          "the overlay shown while the player moves in a guarded room without sneaking");
  t.Field("pnl_lvlComplete", &GameManager::pnl_lvlComplete, "the level-complete panel");
  t.Field("loadingManager", &GameManager::loadingManager, "the loading screen that loads the next scene");
  t.Field("navPath", &GameManager::navPath, "the guide line towards the current goal");
  t.Op("OnLevelComplete", &GameManager::OnLevelComplete);
  t.Op("co_LevelComplete", &GameManager::co_LevelComplete);
  t.Op("OnGameFail", &GameManager::OnGameFail);
  t.Op("co_Failed", &GameManager::co_Failed);
  t.Op("PlayBabyAnim", &GameManager::PlayBabyAnim);
  t.Op("ChangeDiscription", &GameManager::ChangeDiscription);
  t.Op("SetPlayerPosAndRot", &GameManager::SetPlayerPosAndRot);
  t.Op("PlayBabyFaceAnim", &GameManager::PlayBabyFaceAnim);
  t.Op("TurnOnPlayerTorch", &GameManager::TurnOnPlayerTorch);
  t.Op("OnNext", &GameManager::OnNext);
  t.Op("OnRestart", &GameManager::OnRestart);
  t.Op("OnHome", &GameManager::OnHome);
  t.Op("OnPause", &GameManager::OnPause);
  t.Op("OnResume", &GameManager::OnResume);
  t.Op("StartCutScenePref", &GameManager::StartCutScenePref);
  t.Op("ChangeTimeScale", &GameManager::ChangeTimeScale);
  t.Op("UpdateNavPath", &GameManager::UpdateNavPath);
  t.Op("ShowInterAd", &GameManager::ShowInterAd);
  t.Op("ShowMrecAd", &GameManager::ShowMrecAd);
  t.Op("HideMrecAd", &GameManager::HideMrecAd);
}
