#pragma once
// Level 3 (level index 2), the feeding and stealth level: the baby throws its
// bottle, the bottle hops through the house as the player comes near, and
// once the door is opened after its last hop the ghost arrives; moving
// without stealth then brings its attack.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/player/FirstPersonController.h"

namespace hushaby {

class Level3Manager : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> baby;
  engine::Ref<engine::SceneObject> feeder;  // its first child is the marker
  engine::Ref<engine::SceneObject> stealthTrigger;  // inactive until the bottle's last hop; active: the stealth phase
  engine::Ref<engine::SceneObject> feedingCollider;
  engine::Ref<engine::SceneObject> finalFeeding;
  engine::Ref<engine::SceneObject> ghost;  // its animator takes "Attack"
  engine::Ref<engine::SceneObject> fakeFeeder;
  engine::Ref<engine::SceneObject> btn_stealth;  // shown when the ghost arrives
  engine::Ref<engine::Transform> playerPos;
  engine::Ref<engine::Transform> babyChairPos;  // its first child is the chair's marker
  engine::Ref<engine::Transform> door;          // carries a DoorHandler
  // The bottle's spots, in hop order. Spot 0 is where the thrown bottle lands
  // and its rotation the view the player is turned to; the stealth phase
  // needs exactly three.
  std::vector<engine::Ref<engine::Transform>> ary_feederPos;

 private:
  int currentPos = 0;  // the bottle's spot; only grows

 public:
  engine::Ref<engine::FirstPersonController> player;

  // The bottle's escape after the baby throws it: `wait` seconds of game time,
  // then the player is turned towards spot 0 and the bottle jumps there. Not
  // started here: the caller's runner owns it.
  engine::Routine StartFeederJumping(float wait);
  // The next hop; past the last spot the stealth phase begins and the door
  // shuts behind the bottle.
  void JumpFeeder();
  // Turn the door over 1 s; its DoorHandler's isOpen stays as it was.
  void OpenDoor();
  void CloseDoor();
  // The ghost arrives and the game freezes (time scale 0) until a scene
  // binding restores it.
  void OnDoorOpen();
  void PlayerStealthOn();   // walk speed 1
  void PlayerStealthOff();  // walk speed 4
  // Not guarded: the gameplay controller's failure runs it once per scene.
  void GhostAttack();
  // Run when a door's opening turn ends (the interaction table's door entry):
  // with level root 2 active and the stealth phase on, the ghost arrives and
  // the first bottle's trigger stops reacting. Otherwise nothing.
  void DoorOpenCheck();

 protected:
  void Start() override;

 private:
  engine::SceneObject& Bottle() const;
  void HopTo(float seconds, bool landing);
  void Landed();
  void TurnDoor(bool open);
};

}  // namespace hushaby
