#include "engine/render/Light.h"

#include "engine/core/TypeBuilder.h"

namespace {
const bool lightTypes = engine::RegisterEnum<engine::LightType>(
    "LightType",
    {{"Directional", engine::LightType::Directional}, {"Point", engine::LightType::Point},
     {"Spot", engine::LightType::Spot}});
}  // namespace

namespace engine {

ENGINE_COMPONENT(Light, "Light", Component) {
  t.Field("lightType", &Light::lightType);
  t.Field("color", &Light::color);
  t.Field("intensity", &Light::intensity);
  t.Field("range", &Light::range);
  t.Field("spotAngle", &Light::spotAngle);
  t.Field("shadows", &Light::shadows);
}

}  // namespace engine
