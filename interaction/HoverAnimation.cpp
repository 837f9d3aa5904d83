/*
 * Moves the object along world Y on a sine of game time. Start fixes the centre and draws a random
 * delay, so objects sharing a speed do not bob in step; Update then sets the height from the
 * clock, not from the last height, so no error builds up.
 */
#include "interaction/HoverAnimation.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/math/Random.h"

namespace hushaby {

void HoverAnimation::Start() {
  // The offsets need not be symmetric: from height 1 with offsets 0 and 1, the centre is 1.5 and
  // the bob spans 1 to 2.
  baseY = transform().position().y + (minHeight + maxHeight) / 2.f;
  StartRoutine(StartHoverWithDelay());
}

// Only shifts the phase: the bob runs from the first frame.
engine::Routine HoverAnimation::StartHoverWithDelay() {
  delay = engine::Random::Shared().Range(1.f, 5.f);
  co_await engine::WaitForSeconds(delay);
}

void HoverAnimation::Update() {
  engine::Vec3 p = transform().position();
  const float phase = (static_cast<float>(engine::Time::time()) - delay) * hoverSpeed;
  p.y = baseY + std::sin(phase) * (maxHeight - minHeight) / 2.f;
  transform().SetPosition(p);
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::HoverAnimation, "HoverAnimation", engine::Component) {
  using hushaby::HoverAnimation;
  t.Field("hoverSpeed", &HoverAnimation::hoverSpeed, "radians per second of the bob");
  t.Field("hoverHeight", &HoverAnimation::hoverHeight, "kept for older scenes; the bob does not use it");
  t.Field("minHeight", &HoverAnimation::minHeight, "lowest offset of the bob, metres");
  t.Field("maxHeight", &HoverAnimation::maxHeight, "highest offset of the bob, metres");
}
