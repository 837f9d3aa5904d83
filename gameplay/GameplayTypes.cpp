/*
 * Hands each component class of the gameplay folder to the engine in a single call. What a class
 * exposes is described in the ENGINE_COMPONENT block of its own source file, so a new gameplay
 * component needs both that block and a line here.
 */
#include "gameplay/GameplayTypes.h"

#include "engine/core/TypeBuilder.h"
#include "gameplay/GameManager.h"
#include "gameplay/HandsAnimsController.h"
#include "gameplay/Level1Manager.h"
#include "gameplay/Level2Manager.h"
#include "gameplay/Level3Manager.h"
#include "gameplay/Level4Manager.h"
#include "gameplay/Loading_Ombrix.h"
#include "gameplay/SharedPrefs.h"
#include "gameplay/StartingSceneManager.h"

namespace hushaby {

void RegisterGameplayTypes() {
  engine::RegisterComponent<GameManager>();
  engine::RegisterComponent<Level1Manager>();
  engine::RegisterComponent<Level2Manager>();
  engine::RegisterComponent<Level3Manager>();
  engine::RegisterComponent<Level4Manager>();
  engine::RegisterComponent<StartingSceneManager>();
  engine::RegisterComponent<HandsAnimsController>();
  engine::RegisterComponent<Loading_Ombrix>();
  engine::RegisterComponent<SharedPrefs>();
}

}  // namespace hushaby
