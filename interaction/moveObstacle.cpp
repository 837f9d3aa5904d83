/*
 * Turns its object about Y by speed times the frame's time, so the default 5 gives 0.1 degrees in
 * a 0.02-second frame.
 */
#include "interaction/moveObstacle.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace hushaby {

void moveObstacle::Update() { transform().Rotate(engine::Vec3(0.f, speed * engine::Time::deltaTime(), 0.f)); }

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::moveObstacle, "moveObstacle", engine::Component) {
  t.Field("speed", &hushaby::moveObstacle::speed, "degrees per second of game time about the object's Y");
}
