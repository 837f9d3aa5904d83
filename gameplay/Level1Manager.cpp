/*
 * Opens the level by setting the objective text and placing the player through GameManager, and
 * offers CloseDoor to outside callers. The references other than playerPos and door are registered
 * as fields but not used by this code.
 */
#include "gameplay/Level1Manager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/Tween.h"
#include "frontend/SoundManager.h"
#include "gameplay/GameManager.h"
#include "interaction/DoorHandler.h"

namespace hushaby {

void Level1Manager::Start() {
  // Instance is dereferenced without a test, so the controller must have set it before this Start
  // runs.
  GameManager& game = *GameManager::Instance;
  game.txt_discription->SetText("Find and pick the Torch");
  game.SetPlayerPosAndRot(*playerPos);
}

void Level1Manager::CloseDoor() {
  engine::Ref<DoorHandler> handler(door->GetComponent<DoorHandler>());
  handler.SetLabel("the DoorHandler of Level1Manager.door");
  // The closed pose is a local rotation, relative to the door's parent. The tween runs on over the
  // next second, so the sound below accompanies the start of the turn, not its end.
  engine::tween::LocalRotate(*door, handler->closeRot, 1.f);
  SoundManager& sound = *SoundManager::instance;
  sound.PlayGenericAudio(sound.aud_doorClose);
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::Level1Manager, "Level1Manager", engine::Component) {
  using hushaby::Level1Manager;
  t.Field("baby", &Level1Manager::baby, "the baby on the sofa, shown once the torch is picked");
  t.Field("babyCryParticles", &Level1Manager::babyCryParticles, "the crying effect, shown while the baby cries");
  t.Field("babyCourt", &Level1Manager::babyCourt,
          "the cot; shown with its first child as a marker once the baby is carried");
  t.Field("babyCoatPos", &Level1Manager::babyCoatPos, "where the baby is laid in the cot");
  t.Field("playerPos", &Level1Manager::playerPos, "the player's start pose");
  t.Field("playerRot", &Level1Manager::playerRot, "where the view turns when the baby starts crying");
  t.Field("cutScene", &Level1Manager::cutScene, "the closing cut scene, played when the baby is in its cot");
  t.Field("door", &Level1Manager::door, "a door with a DoorHandler, closed by CloseDoor");
  t.Op("CloseDoor", &Level1Manager::CloseDoor);
}
