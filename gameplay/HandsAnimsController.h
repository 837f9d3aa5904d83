#pragma once
// Turns gameplay moments into animator triggers on the player's two hands.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hushaby {

class HandsAnimsController : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> RightHand;
  engine::Ref<engine::SceneObject> LeftHand;

  void PickAnimRightHand();
  void TorchHoldAnimRightHand();
  void DoorOpenAnimRightHand();
  void DoorOpenAnimLeftHand();
  void IdleBothHands();
  void IdleLeftHand();
  // Once the torch is taken the right hand keeps holding it.
  void BabyPick();
};

}  // namespace hushaby
