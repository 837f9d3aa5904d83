/*
 * Answers what the enabled groups from an object up to its scene root add up to. UiSystem combines
 * groups by the same rules as it walks down the tree, so a change to a rule here belongs in
 * UiSystem::Visit too.
 */
#include "engine/ui/UiGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/math/Math.h"

namespace engine {

ENGINE_COMPONENT(engine::UiGroup, "UiGroup", engine::Component) {
  t.Field("opacity", &UiGroup::opacity, "0..1, times the alpha of everything below");
  t.Field("acceptsInput", &UiGroup::acceptsInput,
          "off: the controls below ignore presses, though they still catch pointers");
  t.Field("blocksPointer", &UiGroup::blocksPointer,
          "off: nothing below catches a pointer; it reaches whatever lies behind");
}

float UiGroup::OpacityAt(const SceneObject& object) {
  // Each opacity is clamped before it is multiplied in, so a group at 1.5 cannot undo a fade: 1.5
  // above 0.5 gives 0.5.
  float alpha = 1.f;
  for (const SceneObject* o = &object; o; o = o->parent())
    for (const UiGroup* g : o->GetComponents<UiGroup>())
      if (g->enabled()) alpha *= Clamp01(g->opacity);
  return alpha;
}

bool UiGroup::InputAt(const SceneObject& object) {
  // One refusing group settles it, so the walk stops there.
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
