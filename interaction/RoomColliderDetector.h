#pragma once
// Guards a room: on a trigger volume covering it, it fails the level when the
// player moves inside without sneaking (the stealth button held), and keeps
// the player's own sounds off while sneaking there. The stealth button binds
// its press and release to IsButtonPressed and IsButtonUnPressed.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/player/FirstPersonController.h"

namespace hushaby {

class RoomColliderDetector : public engine::Component {
 private:
  bool isPressed = false;  // the stealth button is held

 public:
  engine::Ref<engine::FirstPersonController> controller;  // the player's; its object carries the footsteps

  void IsButtonPressed();
  void IsButtonUnPressed();

 protected:
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace hushaby
