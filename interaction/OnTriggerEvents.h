#pragma once
// Runs a scene-bound event once when an object with the given tag enters this
// object's trigger volume. The entry switches this object's collider off, so
// each re-enabling of the collider allows one more firing.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"

namespace hushaby {

class OnTriggerEvents : public engine::Component {
 public:
  std::string mytag;  // exact, case-sensitive
  float wait = 0.f;   // seconds of game time between the entry and the event
  engine::SceneEvent triggerEvent;

 protected:
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine Delay();
};

}  // namespace hushaby
