/*
 * Registers the base control's field and operation, and combines its own flag, its active state
 * and the groups above into one answer about input.
 */
#include "engine/ui/Control.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/UiGroup.h"

namespace engine {

ENGINE_COMPONENT(engine::Control, "Control", engine::Component) {
  t.Field("interactable", &Control::interactable, "takes presses; off: presses are ignored");
  t.Op("SetInteractable", &Control::SetInteractable);
}

bool Control::IsInteractable() const { return interactable && isActiveAndEnabled() && UiGroup::InputAt(object()); }

}  // namespace engine
