/*
 * Each update works out the tilt towards the target, clamps it and turns part of the way there,
 * keeping the object's current Y and Z angles.
 */
#include "interaction/LookAtTargetX.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"

namespace hushaby {

void LookAtTargetX::Update() {
  if (!target) return;
  engine::Vec3 d = target->position() - transform().position();
  const float length = glm::length(d);
  // Dividing by a length near zero would give unusable numbers, so a target this close counts as
  // no direction.
  d = length > 0.00001f ? d / length : engine::Vec3(0.f);
  // World axes, whichever way the object faces; a target on top of the object gives 0.
  const float tilt = std::clamp(glm::degrees(std::atan2(d.y, d.z)), minX, maxX);
  const engine::Vec3 euler = transform().eulerAngles();
  const engine::Quat goal = engine::EulerToQuat({tilt, euler.y, euler.z});
  // At speed 5 a 0.02 s frame covers a tenth of the remaining turn; the clamp stops a long frame
  // from overshooting.
  const float t = engine::Clamp01(engine::Time::deltaTime() * rotationSpeed);
  transform().SetRotation(engine::Slerp(transform().rotation(), goal, t));
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::LookAtTargetX, "LookAtTargetX", engine::Component) {
  using hushaby::LookAtTargetX;
  t.Field("target", &LookAtTargetX::target, "what to tilt towards; unset: no motion");
  t.Field("minX", &LookAtTargetX::minX, "lowest tilt, degrees");
  t.Field("maxX", &LookAtTargetX::maxX, "highest tilt, degrees");
  t.Field("rotationSpeed", &LookAtTargetX::rotationSpeed, "share of the remaining turn made per second");
}
