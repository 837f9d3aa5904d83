/*
 * Opens the level with its objective text and the player's start pose, both through GameManager.
 * The other methods are independent single steps on the baby or the player body; they keep no
 * progress of their own, so the order of the level is up to their callers.
 */
#include "gameplay/Level2Manager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/Tween.h"
#include "gameplay/GameManager.h"

namespace hushaby {
namespace {

constexpr int kProbeLayer = 3;  // one of the layers the interaction probe hits

}  // namespace

void Level2Manager::Start() {
  GameManager& game = *GameManager::Instance;
  game.txt_discription->SetText("Pick Baby");
  game.SetPlayerPosAndRot(*playerPos);
}

void Level2Manager::ChangeBabyPos(engine::Transform& target) {
  // Position and rotation are copied once, while parent and scale stay as they are. The baby
  // therefore does not follow the target if that moves later.
  engine::Transform& pose = baby->transform();
  pose.SetPosition(target.position());
  pose.SetRotation(target.rotation());
}

void Level2Manager::BabyInteractable() { baby->SetLayer(kProbeLayer); }

void Level2Manager::BabyUnInteractable() { baby->SetName("babbyy"); }

void Level2Manager::ChangePlayerRot() {
  // The turn is applied to the first child, the player body, and not to the playerController
  // object itself, so the order of its children matters.
  engine::Ref<engine::SceneObject> body(GameManager::Instance->playerController->child(0));
  body.SetLabel("GameManager.playerController's first child");
  // The target angles are read when the turn starts; moving playerRot during that second does not
  // redirect it.
  engine::tween::Rotate(*body, playerRot->eulerAngles(), 1.f);
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::Level2Manager, "Level2Manager", engine::Component) {
  using hushaby::Level2Manager;
  t.Field("playerPos", &Level2Manager::playerPos, "the player's start pose");
  t.Field("babyDeskPos", &Level2Manager::babyDeskPos, "where the baby is laid on the changing desk");
  t.Field("baby", &Level2Manager::baby, "the level's baby");
  t.Field("pamperfake", &Level2Manager::pamperfake,
          "its first child marks the changing desk while the baby is carried");
  t.Field("pamper", &Level2Manager::pamper, "the clean diaper the player puts on the baby");
  t.Field("props", &Level2Manager::props, "shown when the baby is laid on the desk");
  t.Field("catchTrigger", &Level2Manager::catchTrigger, "activated when the diaper is picked up");
  t.Field("playerRot", &Level2Manager::playerRot, "the view ChangePlayerRot turns the player to");
  t.Op("ChangeBabyPos", &Level2Manager::ChangeBabyPos);
  t.Op("BabyInteractable", &Level2Manager::BabyInteractable);
  t.Op("BabyUnInteractable", &Level2Manager::BabyUnInteractable);
  t.Op("ChangePlayerRot", &Level2Manager::ChangePlayerRot);
}
