/*
 * Registers the light's fields and the names of its kinds with the type system; no lighting is
 * computed here.
 */
#include "engine/render/Light.h"

#include "engine/core/TypeBuilder.h"

namespace {
// The bool is there so that its initialiser makes the registration during static initialisation,
// with no call from elsewhere.
const bool lightTypes = engine::RegisterEnum<engine::LightType>(
    "LightType",
    {{"Directional", engine::LightType::Directional}, {"Point", engine::LightType::Point},
     {"Spot", engine::LightType::Spot}});
}  // namespace

namespace engine {

ENGINE_COMPONENT(Light, "Light", Component) {
  t.Field("lightType", &Light::lightType, "Directional, Point or Spot");
  t.Field("color", &Light::color, "the light's colour, before the intensity");
  t.Field("intensity", &Light::intensity, "times the colour");
  t.Field("range", &Light::range, "metres; point and spot lights");
  t.Field("spotAngle", &Light::spotAngle, "full cone angle of a spot light, degrees");
  t.Field("shadows", &Light::shadows, "the light casts shadows");
}

}  // namespace engine
