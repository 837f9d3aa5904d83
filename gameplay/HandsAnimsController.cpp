/*
 * Each method pairs one hand, or both, with a trigger name and passes them to Fire, which looks up
 * the animator on the hand and sets the trigger. No state is kept here, so what follows a trigger
 * is decided by the animators. Only BabyPick makes a choice, from the torch flag it reads in
 * GameManager.
 */
#include "gameplay/HandsAnimsController.h"

#include <fmt/format.h>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "gameplay/GameManager.h"

namespace hushaby {
namespace {

// A hand without an animator is a scene fault; the other hand still moves.
void Fire(const engine::Ref<engine::SceneObject>& hand, const char* trigger) {
  // The check below covers a missing animator only; the hand reference itself must already be
  // assigned.
  engine::Animator* animator = hand->GetComponent<engine::Animator>();
  if (!animator) {
    engine::Log::Error(fmt::format("HandsAnimsController: '{}' has no Animator for \"{}\"", hand->path(), trigger));
    return;
  }
  animator->SetTrigger(trigger);
}

}  // namespace

void HandsAnimsController::PickAnimRightHand() { Fire(RightHand, "pick"); }

void HandsAnimsController::TorchHoldAnimRightHand() { Fire(RightHand, "torchHold"); }

void HandsAnimsController::DoorOpenAnimRightHand() { Fire(RightHand, "doorOpen"); }

void HandsAnimsController::DoorOpenAnimLeftHand() { Fire(LeftHand, "doorOpen"); }

void HandsAnimsController::IdleBothHands() {
  // The torch flag is not consulted here, so the right hand goes idle too; IdleLeftHand leaves it
  // as it is.
  Fire(RightHand, "idle");
  Fire(LeftHand, "idle");
}

void HandsAnimsController::IdleLeftHand() { Fire(LeftHand, "idle"); }

// Without a gameplay controller (a scene of its own) the torch is not taken.
void HandsAnimsController::BabyPick() {
  // Instance is tested first because the flag is read through it. With the flag set, only the left
  // hand gets the trigger.
  if (!(GameManager::Instance && GameManager::Instance->isTorchPicked)) Fire(RightHand, "babyPick");
  Fire(LeftHand, "babyPick");
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::HandsAnimsController, "HandsAnimsController", engine::Component) {
  using hushaby::HandsAnimsController;
  t.Field("RightHand", &HandsAnimsController::RightHand, "the right hand; carries an animator");
  t.Field("LeftHand", &HandsAnimsController::LeftHand, "the left hand; carries an animator");
  t.Op("PickAnimRightHand", &HandsAnimsController::PickAnimRightHand);
  t.Op("TorchHoldAnimRightHand", &HandsAnimsController::TorchHoldAnimRightHand);
  t.Op("DoorOpenAnimRightHand", &HandsAnimsController::DoorOpenAnimRightHand);
  t.Op("DoorOpenAnimLeftHand", &HandsAnimsController::DoorOpenAnimLeftHand);
  t.Op("IdleBothHands", &HandsAnimsController::IdleBothHands);
  t.Op("IdleLeftHand", &HandsAnimsController::IdleLeftHand);
  t.Op("BabyPick", &HandsAnimsController::BabyPick);
}
