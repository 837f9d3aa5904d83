#include "engine/ui/UiGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/math/Math.h"

namespace engine {

ENGINE_COMPONENT(engine::UiGroup, "UiGroup", engine::Component) {
  t.Field("opacity", &UiGroup::opacity);
  t.Field("acceptsInput", &UiGroup::acceptsInput);
  t.Field("blocksPointer", &UiGroup::blocksPointer);
}

float UiGroup::OpacityAt(const SceneObject& object) {
  float alpha = 1.f;
  for (const SceneObject* o = &object; o; o = o->parent())
    for (const UiGroup* g : o->GetComponents<UiGroup>())
      if (g->enabled()) alpha *= Clamp01(g->opacity);
  return alpha;
}

bool UiGroup::InputAt(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent())
    for (const UiGroup* g : o->GetComponents<UiGroup>())
      if (g->enabled() && !g->acceptsInput) return false;
  return true;
}

bool UiGroup::BlocksAt(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent())
    for (const UiGroup* g : o->GetComponents<UiGroup>())
      if (g->enabled() && !g->blocksPointer) return false;
  return true;
}

}  // namespace engine
