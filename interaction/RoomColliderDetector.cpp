/*
 * Checks the player's speed and the stealth flag on each trigger-stay call. Moving without the
 * button shows the damage screen, disables this component and fails the level; standing still with
 * the button held clears the screen, and so does leaving the volume.
 */
#include "interaction/RoomColliderDetector.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "gameplay/GameManager.h"

namespace hushaby {
namespace {

constexpr float kFailWait = 5.f;

bool IsPlayer(const engine::Collider& collider) { return collider.object().CompareTag("Player"); }

}  // namespace

void RoomColliderDetector::IsButtonPressed() { isPressed = true; }

void RoomColliderDetector::IsButtonUnPressed() { isPressed = false; }

void RoomColliderDetector::OnTriggerStay(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  // The whole horizontal speed: strafing along x moves the player as much as
  // walking along z. The controller lands exactly on 0 when standing.
  const engine::Vec3 velocity = controller->velocity();
  // Vertical speed is left out: a velocity of (3, 9, 4) gives 5.
  const float speed = std::hypot(velocity.x, velocity.z);
  GameManager& game = *GameManager::Instance;
  if (isPressed) {
    // Sneaking while still moving leaves the damage screen as it is; only a standstill clears it.
    if (speed == 0.f) game.damageScreen->SetActive(false);
  } else if (speed != 0.f && !std::isnan(speed)) {
    game.damageScreen->SetActive(true);
    SetEnabled(false);  // reported once
    game.OnGameFail(kFailWait);
  }
  engine::Ref<engine::AudioSource> footsteps(controller->GetComponent<engine::AudioSource>());
  footsteps.SetLabel("the AudioSource on RoomColliderDetector.controller's object");
  // Also reached in the call that fails the level, where the button is up and the footsteps are
  // therefore left on.
  footsteps->SetEnabled(!isPressed);
}

void RoomColliderDetector::OnTriggerExit(engine::Collider& other) {
  if (IsPlayer(other)) GameManager::Instance->damageScreen->SetActive(false);
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::RoomColliderDetector, "RoomColliderDetector", engine::Component) {
  using hushaby::RoomColliderDetector;
  t.Field("controller", &RoomColliderDetector::controller,
          "the player's movement controller, whose walking is heard unless sneaking");
  t.Op("IsButtonPressed", &RoomColliderDetector::IsButtonPressed);
  t.Op("IsButtonUnPressed", &RoomColliderDetector::IsButtonUnPressed);
}
