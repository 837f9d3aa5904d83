#include "engine/render/Light.h"

#include "engine/core/TypeBuilder.h"

ENGINE_COMPONENT(engine::Light, "Light", engine::Component) {
  using engine::Light, engine::LightType;
  engine::RegisterEnum<LightType>(
      "LightType", {{"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot}});
  t.Field("lightType", &Light::lightType, "Directional, Point or Spot");
  t.Field("color", &Light::color, "the light's colour, before the intensity");
  t.Field("intensity", &Light::intensity, "times the colour");
  t.Field("range", &Light::range, "metres; point and spot lights");
  t.Field("spotAngle", &Light::spotAngle, "full cone angle of a spot light, degrees");
  t.Field("shadows", &Light::shadows, "the light casts shadows");
}
