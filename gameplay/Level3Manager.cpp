#include "gameplay/Level3Manager.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "frontend/SoundManager.h"
#include "gameplay/GameManager.h"

namespace hushaby {

void Level3Manager::Start() {
  GameManager& game = *GameManager::Instance;
  game.txt_discription->SetText("Find the baby");
  game.SetPlayerPosAndRot(*playerPos);
}

void Level3Manager::GhostAttack() {
  engine::Ref<engine::Animator> animator(ghost->GetComponent<engine::Animator>());
  animator.SetLabel("the Animator of Level3Manager.ghost");
  animator->SetTrigger("Attack");
  SoundManager& sound = *SoundManager::instance;
  sound.PlayGenericAudio(sound.aud_ghostAttack);
  GameManager& game = *GameManager::Instance;
  game.attackScreen->SetActive(true);
  game.playerUi->SetActive(false);
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::Level3Manager, "Level3Manager", engine::Component) {
  using hushaby::Level3Manager;
  t.Field("baby", &Level3Manager::baby);
  t.Field("feeder", &Level3Manager::feeder);
  t.Field("stealthTrigger", &Level3Manager::stealthTrigger);
  t.Field("feedingCollider", &Level3Manager::feedingCollider);
  t.Field("finalFeeding", &Level3Manager::finalFeeding);
  t.Field("ghost", &Level3Manager::ghost);
  t.Field("fakeFeeder", &Level3Manager::fakeFeeder);
  t.Field("btn_stealth", &Level3Manager::btn_stealth);
  t.Field("playerPos", &Level3Manager::playerPos);
  t.Field("babyChairPos", &Level3Manager::babyChairPos);
  t.Field("door", &Level3Manager::door);
  t.Field("ary_feederPos", &Level3Manager::ary_feederPos);
  t.Field("player", &Level3Manager::player);
  t.Op("GhostAttack", &Level3Manager::GhostAttack);
}
