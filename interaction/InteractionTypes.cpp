/*
 * Registers the folder's component classes with the engine, one call per class. The headers are
 * included because each call needs the full type. A new component in this folder needs both its
 * include and its line here.
 */
#include "interaction/InteractionTypes.h"

#include "engine/core/TypeBuilder.h"
#include "interaction/BabyComponents.h"
#include "interaction/BlinkingLightEffect.h"
#include "interaction/DoorHandler.h"
#include "interaction/HoverAnimation.h"
#include "interaction/LookAtTargetX.h"
#include "interaction/NavmeshPathDraw.h"
#include "interaction/ObjectDisabler.h"
#include "interaction/OnEnableDisableEvents.h"
#include "interaction/OnTriggerEvents.h"
#include "interaction/PlayerInteractionManager.h"
#include "interaction/RoomColliderDetector.h"
#include "interaction/ScreenFader.h"
#include "interaction/Toolkit_Rotate.h"
#include "interaction/moveObstacle.h"

namespace hushaby {

// Nothing here guards against a repeated call, so the header's promise that a second one does
// nothing rests on RegisterComponent accepting a type it already has. Keep other work with side
// effects out of this function, or give it a guard.
void RegisterInteractionTypes() {
  engine::RegisterComponent<PlayerInteractionManager>();
  engine::RegisterComponent<BabyComponents>();
  engine::RegisterComponent<DoorHandler>();
  engine::RegisterComponent<RoomColliderDetector>();
  engine::RegisterComponent<NavmeshPathDraw>();
  engine::RegisterComponent<OnTriggerEvents>();
  engine::RegisterComponent<OnEnableDisableEvents>();
  engine::RegisterComponent<ObjectDisabler>();
  engine::RegisterComponent<HoverAnimation>();
  engine::RegisterComponent<BlinkingLightEffect>();
  engine::RegisterComponent<LookAtTargetX>();
  engine::RegisterComponent<Toolkit_Rotate>();
  engine::RegisterComponent<moveObstacle>();
  engine::RegisterComponent<ScreenFader>();
}

}  // namespace hushaby
