#include "gameplay/Level1Manager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/Tween.h"
#include "frontend/SoundManager.h"
#include "gameplay/GameManager.h"
#include "interaction/DoorHandler.h"

namespace hushaby {

void Level1Manager::Start() {
  GameManager& game = *GameManager::Instance;
  game.txt_discription->SetText("Find and pick the Torch");
  game.SetPlayerPosAndRot(*playerPos);
}

void Level1Manager::CloseDoor() {
  engine::Ref<DoorHandler> handler(door->GetComponent<DoorHandler>());
  handler.SetLabel("the DoorHandler of Level1Manager.door");
  engine::tween::LocalRotate(*door, handler->closeRot, 1.f);
  SoundManager& sound = *SoundManager::instance;
  sound.PlayGenericAudio(sound.aud_doorClose);
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::Level1Manager, "Level1Manager", engine::Component) {
  using hushaby::Level1Manager;
  t.Field("baby", &Level1Manager::baby);
  t.Field("babyCryParticles", &Level1Manager::babyCryParticles);
  t.Field("babyCourt", &Level1Manager::babyCourt);
  t.Field("babyCoatPos", &Level1Manager::babyCoatPos);
  t.Field("playerPos", &Level1Manager::playerPos);
  t.Field("playerRot", &Level1Manager::playerRot);
  t.Field("cutScene", &Level1Manager::cutScene);
  t.Field("door", &Level1Manager::door);
  t.Op("CloseDoor", &Level1Manager::CloseDoor);
}
