#pragma once
// A door the player or a level script can turn. `isOpen` is the last toggle
// by the player's press, not the door's pose: a level script that turns the
// door leaves it as it was.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace hushaby {

class DoorHandler : public engine::Component {
 public:
  bool isOpen = false;
  engine::Vec3 openRot{0.f};   // local Euler angles, degrees
  engine::Vec3 closeRot{0.f};
};

}  // namespace hushaby
