#include "interaction/BlinkingLightEffect.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/RenderSettings.h"

namespace hushaby {

void BlinkingLightEffect::Update() {
  const float a = engine::Clamp01((std::sin(static_cast<float>(engine::Time::time()) * blinkSpeed) + 1.f) / 2.f);
  engine::RenderSettings::SetAmbientLight(engine::Lerp(startColor, dimColor, a));
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::BlinkingLightEffect, "BlinkingLightEffect", engine::Component) {
  using hushaby::BlinkingLightEffect;
  t.Field("blinkSpeed", &BlinkingLightEffect::blinkSpeed);
  t.Field("startColor", &BlinkingLightEffect::startColor);
  t.Field("dimColor", &BlinkingLightEffect::dimColor);
}
