/*
 * Drives the scene-wide ambient colour from a sine of game time, writing it anew in each update,
 * so a colour set elsewhere lasts only until the next one.
 */
#include "interaction/BlinkingLightEffect.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/RenderSettings.h"

namespace hushaby {

void BlinkingLightEffect::Update() {
  // Maps the sine from -1..1 to 0..1: -1 gives startColor, 0 an even mix, 1 dimColor.
  const float a = engine::Clamp01((std::sin(static_cast<float>(engine::Time::time()) * blinkSpeed) + 1.f) / 2.f);
  engine::RenderSettings::SetAmbientLight(engine::Lerp(startColor, dimColor, a));
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::BlinkingLightEffect, "BlinkingLightEffect", engine::Component) {
  using hushaby::BlinkingLightEffect;
  t.Field("blinkSpeed", &BlinkingLightEffect::blinkSpeed, "radians per second of the pulse");
  t.Field("startColor", &BlinkingLightEffect::startColor, "the ambient colour at the bright end");
  t.Field("dimColor", &BlinkingLightEffect::dimColor, "the ambient colour at the dim end");
}
