#pragma once
// The gameplay scene's controller: starts the chosen level (after the opening
// cut scene on a first run), owns its outcome (complete, failed, paused) and
// leaving the scene, and holds the scene references the level scripts and
// the interaction components reach through Instance.
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "gameplay/HandsAnimsController.h"
#include "gameplay/Loading_Ombrix.h"
#include "interaction/NavmeshPathDraw.h"

namespace hushaby {

class GameManager : public engine::Component {
 public:
  static engine::Ref<GameManager> Instance;
  bool isTestMode = false;
  int testLevel = 1;  // counted from 1
  engine::Ref<engine::SceneObject> actionBtn;
  engine::Ref<engine::Text> infoTxt;
  engine::Ref<engine::Text> txt_discription;
  engine::Ref<engine::SceneObject> playerCam;
  engine::Ref<engine::SceneObject> playerController;  // its first child is the player body
  engine::Ref<engine::Animator> babyFaceAnimator;
  engine::Ref<engine::SceneObject> baby;
  engine::Ref<engine::SceneObject> playerTorch;
  engine::Ref<engine::SceneObject> torchLight;
  engine::Ref<engine::SceneObject> startingCutScene;
  engine::Ref<engine::SceneObject> playerUi;
  engine::Ref<engine::SceneObject> generalUi;
  engine::Ref<engine::SceneObject> failscreen;
  engine::Ref<engine::SceneObject> attackScreen;
  engine::Ref<engine::SceneObject> pauseScreen;
  std::vector<engine::Ref<engine::SceneObject>> ary_levels;  // by level index; first child: the baby
  engine::Ref<HandsAnimsController> handsController;
  bool isTorchPicked = false;

 private:
  bool isGameFailed = false;

 public:
  engine::Ref<engine::SceneObject> damageScreen;
  engine::Ref<engine::SceneObject> pnl_lvlComplete;

 private:
  int myLevelNo = 0;

 public:
  engine::Ref<Loading_Ombrix> loadingManager;
  engine::Ref<NavmeshPathDraw> navPath;

  // The stored "SelectedLevel".
  static int SelectedLevelPref();
  static void SelectedLevelPref(int level);

  void OnLevelComplete(float wait);
  engine::Routine co_LevelComplete(float wait);
  // Only the first failure of a scene counts.
  void OnGameFail(float wait);
  engine::Routine co_Failed(float wait);
  // Not started here: the caller runs it.
  engine::Routine PlayBabyAnim(std::string name, float wait);
  void ChangeDiscription(const std::string& Dis);
  void SetPlayerPosAndRot(engine::Transform& target);
  void PlayBabyFaceAnim(const std::string& animName);
  void TurnOnPlayerTorch();
  void OnNext();
  void OnRestart();
  void OnHome();
  void OnPause();
  void OnResume();
  void StartCutScenePref();
  void ChangeTimeScale(float val);
  void UpdateNavPath(engine::Transform& target);
  void ShowInterAd();
  void ShowMrecAd();
  void HideMrecAd();

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine Init();
  // The level root test mode plays (a testLevel that names no level plays the first).
  int TestLevelIndex() const;
};

}  // namespace hushaby
