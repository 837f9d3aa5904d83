/*
 * Runs the bottle's escape and the ghost's arrival as a chain of steps started from outside.
 * StartFeederJumping throws the bottle to the first spot, each JumpFeeder call moves it on, and
 * the landing at the door spot starts the stealth phase by itself. From then on DoorOpenCheck lets
 * an opened door bring the ghost. The hop position in currentPos and the active flag of
 * stealthTrigger carry the progress between these calls.
 */
#include "gameplay/Level3Manager.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "frontend/SoundManager.h"
#include "gameplay/GameManager.h"
#include "interaction/BabyComponents.h"
#include "interaction/BlinkingLightEffect.h"
#include "interaction/DoorHandler.h"
#include "interaction/OnTriggerEvents.h"

namespace hushaby {
namespace {

constexpr int kLevelIndex = 2;
constexpr int kDoorSpot = 2;  // the hop to this spot opens the door; landing there ends the hunt
constexpr float kThrowSeconds = 0.5f;
constexpr float kHopSeconds = 1.f;
constexpr float kJumpPower = 1.f;
constexpr float kDoorSeconds = 1.f;
constexpr float kStealthSpeed = 1.f;
constexpr float kWalkSpeed = 4.f;

// Looked up again on each use; the body has to stay the first child of playerController.
engine::SceneObject& PlayerBody() {
  return engine::Required(GameManager::Instance->playerController->child(0), "GameManager.playerController's first child");
}

void SetCollider(engine::SceneObject& object, bool enabled) {
  engine::Required(object.GetComponent<engine::Collider>(), "the bottle's collider").SetEnabled(enabled);
}

}  // namespace

void Level3Manager::Start() {
  GameManager& game = *GameManager::Instance;
  game.txt_discription->SetText("Find the baby");
  game.SetPlayerPosAndRot(*playerPos);
}

// The hopping bottle is the baby's own, not `feeder`.
engine::SceneObject& Level3Manager::Bottle() const {
  // The path goes through GameManager.baby, not through this class's own baby field, so the
  // controller must already refer to the baby that carries the bottle.
  engine::SceneObject& babyObject = *GameManager::Instance->baby;
  return *engine::Required(babyObject.GetComponent<BabyComponents>(), "the BabyComponents of GameManager.baby").feeeder;
}

engine::Routine Level3Manager::StartFeederJumping(float wait) {
  engine::Ref<Level3Manager> self(this);  // runs on the caller's runner
  GameManager::Instance->playerUi->SetActive(false);
  co_await engine::WaitForSeconds(wait);
  // The caller's runner can outlive this script or the controller, for instance when the scene
  // changes during the wait. Both are tested before any member is touched, and the controller is
  // fetched afresh afterwards.
  if (!self || !GameManager::Instance) co_return;
  GameManager& game = *GameManager::Instance;
  // The checked at(0) throws on an empty list, before the bottle has been detached or moved.
  engine::tween::Rotate(PlayerBody(), ary_feederPos.at(0)->eulerAngles(), 1.f);
  engine::Required(GetComponent<BlinkingLightEffect>(), "the BlinkingLightEffect of Level3Manager").SetEnabled(true);
  engine::SceneObject& bottle = Bottle();
  // Under the level object the bottle no longer moves along with its former parent. Bottle() still
  // finds it, because it goes by the reference in BabyComponents and not by the hierarchy.
  bottle.SetParent(&object());
  engine::Required(bottle.child(1), "the bottle's second child").SetActive(true);
  HopTo(kThrowSeconds, false);
  engine::Required(bottle.child(0), "the bottle's marker").SetActive(true);
  game.txt_discription->SetText("Pick the Feeder Bottle");
  game.playerUi->SetActive(true);
}

void Level3Manager::HopTo(float seconds, bool landing) {
  engine::Ref<engine::SceneObject> bottle(&Bottle());
  // The destination comes from currentPos, so a caller must advance the index and check its range
  // before calling.
  const engine::Vec3 spot = ary_feederPos[static_cast<size_t>(currentPos)]->position();
  engine::tween::Jump(*bottle, spot, kJumpPower, 1, seconds).OnComplete(*this, [this, bottle, landing] {
    // After the throw the collider only arms the trigger for the first approach.
    if (landing) {
      Landed();
    } else {
      SetCollider(*bottle, true);
    }
  });
}

void Level3Manager::JumpFeeder() {
  // With three spots the index starts at 0 after the throw. The first call makes it 1 and hops;
  // the second makes it 2, opens the door and hops. Landing there calls again, the index becomes
  // 3, which is no longer below the size, and the stealth phase begins with the door closing.
  ++currentPos;
  if (currentPos < static_cast<int>(ary_feederPos.size())) {
    if (currentPos == kDoorSpot) OpenDoor();
    HopTo(kHopSeconds, true);
  } else {
    stealthTrigger->SetActive(true);
    CloseDoor();
  }
}

void Level3Manager::Landed() {
  engine::SceneObject& bottle = Bottle();
  SetCollider(bottle, true);
  if (currentPos != kDoorSpot) return;  // the next hop waits for the player to come near
  // At the door spot the bottle's trigger is switched off first, so the player's approach can no
  // longer cause a hop, and the layer change hands the bottle to the interaction side instead. The
  // direct JumpFeeder call then finishes the hunt without waiting for the player.
  engine::Required(bottle.GetComponent<OnTriggerEvents>(), "the bottle's OnTriggerEvents").SetEnabled(false);
  bottle.SetLayer(engine::Layers::NameToLayer("Interactable"));
  JumpFeeder();
}

void Level3Manager::OpenDoor() { TurnDoor(true); }

void Level3Manager::CloseDoor() { TurnDoor(false); }

void Level3Manager::TurnDoor(bool open) {
  // The handler serves only as the source of the two rotations. Both directions share this path,
  // so duration and sound timing stay the same for opening and closing.
  const DoorHandler& handler = engine::Required(door->object().GetComponent<DoorHandler>(), "the DoorHandler of Level3Manager.door");
  engine::tween::LocalRotate(door->object(), open ? handler.openRot : handler.closeRot, kDoorSeconds);
  SoundManager& sound = *SoundManager::instance;
  sound.PlayGenericAudio(open ? sound.aud_doorOpen : sound.aud_doorClose);
}

void Level3Manager::OnDoorOpen() {
  btn_stealth->SetActive(true);
  SoundManager& sound = *SoundManager::instance;
  sound.PlayGenericAudio(sound.aud_ghostAppear);
  sound.PlayGenericAudio(sound.aud_ghostVoices);
  engine::Required(PlayerBody().GetComponent<engine::AudioSource>(), "the player body's AudioSource").SetEnabled(false);
  // StartFeederJumping has already enabled this effect and nothing in this class disables it, so
  // the call matters only if it was turned off elsewhere in between.
  engine::Required(GetComponent<BlinkingLightEffect>(), "the BlinkingLightEffect of Level3Manager").SetEnabled(true);
  // At scale 0 waits in game time stop advancing, so whatever has to run during the freeze must
  // not depend on them.
  engine::Time::SetTimeScale(0.f);
}

void Level3Manager::DoorOpenCheck() {
  const GameManager& game = *GameManager::Instance;
  // The size test has to come before the index: with two levels in the list, 2 <= 2 returns here
  // and entry 2 is never read.
  if (static_cast<int>(game.ary_levels.size()) <= kLevelIndex) return;
  if (!game.ary_levels[kLevelIndex]->activeSelf() || !stealthTrigger->activeSelf()) return;
  OnDoorOpen();
  // This is the bottle on the counter, a different object from the hopping one, whose trigger
  // Landed switches off.
  engine::Required(feeder->GetComponent<OnTriggerEvents>(), "the OnTriggerEvents of Level3Manager.feeder").SetEnabled(false);
}

// The speed is assigned, not scaled, so repeated calls give the same result and switching stealth
// off yields 4 whatever the speed was before.
void Level3Manager::PlayerStealthOn() { player->walkSpeed = kStealthSpeed; }

void Level3Manager::PlayerStealthOff() { player->walkSpeed = kWalkSpeed; }

// Plays the attack and swaps the player's UI for the attack screen. It does not call OnGameFail,
// so running it alone does not fail the level.
void Level3Manager::GhostAttack() {
  engine::Required(ghost->GetComponent<engine::Animator>(), "the Animator of Level3Manager.ghost").SetTrigger("Attack");
  SoundManager& sound = *SoundManager::instance;
  sound.PlayGenericAudio(sound.aud_ghostAttack);
  GameManager& game = *GameManager::Instance;
  game.attackScreen->SetActive(true);
  game.playerUi->SetActive(false);
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::Level3Manager, "Level3Manager", engine::Component) {
  using hushaby::Level3Manager;
  t.Field("baby", &Level3Manager::baby, "the level's baby");
  t.Field("feeder", &Level3Manager::feeder,
          "the bottle on the counter; its first child is the marker shown when it is to be fetched");
  t.Field("stealthTrigger", &Level3Manager::stealthTrigger,
          "inactive until the bottle's last hop; active: the stealth phase");
  t.Field("feedingCollider", &Level3Manager::feedingCollider, "the spot where the bottle is given to the seated baby");
  t.Field("finalFeeding", &Level3Manager::finalFeeding, "the spot of the last feeding, which completes the level");
  t.Field("ghost", &Level3Manager::ghost, "the ghost; its animator takes Attack");
  t.Field("fakeFeeder", &Level3Manager::fakeFeeder, "a second bottle, shown after the last feeding");
  t.Field("btn_stealth", &Level3Manager::btn_stealth, "the stealth button, shown when the ghost arrives");
  t.Field("playerPos", &Level3Manager::playerPos, "the player's start pose");
  t.Field("babyChairPos", &Level3Manager::babyChairPos,
          "where the baby is seated; its first child is the chair's marker");
  t.Field("door", &Level3Manager::door, "the door the bottle slips behind; carries a DoorHandler");
  t.Field("ary_feederPos", &Level3Manager::ary_feederPos,
          "the bottle's spots in hop order; spot 0's rotation is the view the player turns to");
  t.Field("player", &Level3Manager::player, "the movement controller whose walk speed stealth sets");
  // DoorOpenCheck is not among the operations, and currentPos is not a field: the hop index starts
  // at 0 with each new instance.
  t.Op("StartFeederJumping", &Level3Manager::StartFeederJumping);
  t.Op("JumpFeeder", &Level3Manager::JumpFeeder);
  t.Op("OpenDoor", &Level3Manager::OpenDoor);
  t.Op("CloseDoor", &Level3Manager::CloseDoor);
  t.Op("OnDoorOpen", &Level3Manager::OnDoorOpen);
  t.Op("PlayerStealthOn", &Level3Manager::PlayerStealthOn);
  t.Op("PlayerStealthOff", &Level3Manager::PlayerStealthOff);
  t.Op("GhostAttack", &Level3Manager::GhostAttack);
}
