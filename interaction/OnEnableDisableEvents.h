#pragma once
// Runs scene-bound events when its object is switched on and off. A switch-off
// before the wait has ended drops that enabling's event.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"

namespace hushaby {

class OnEnableDisableEvents : public engine::Component {
 public:
  float wait = 0.f;  // seconds of game time before enableEvent; 0: within the enabling itself
  engine::SceneEvent enableEvent;
  engine::SceneEvent disableEvent;  // at once

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine co_Enable();
};

}  // namespace hushaby
