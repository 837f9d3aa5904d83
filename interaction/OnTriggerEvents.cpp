/*
 * Waits for a tagged object to enter, switches its own collider off and lets a routine invoke the
 * event after the wait.
 */
#include "interaction/OnTriggerEvents.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/Collider.h"

namespace hushaby {

void OnTriggerEvents::OnTriggerEnter(engine::Collider& other) {
  if (!other.object().CompareTag(mytag)) return;
  // Switched off before the wait begins, so a second entry during it cannot start another routine.
  // Without a collider on this object the event still runs, but nothing blocks repeats.
  if (engine::Collider* own = GetComponent<engine::Collider>()) own->SetEnabled(false);
  // Even with no wait the event runs from the routine, never inside the entry.
  StartRoutine(Delay());
}

engine::Routine OnTriggerEvents::Delay() {
  co_await engine::WaitForSeconds(wait);
  if (triggerEvent.isSet()) triggerEvent.Invoke();
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::OnTriggerEvents, "OnTriggerEvents", engine::Component) {
  using hushaby::OnTriggerEvents;
  t.Field("mytag", &OnTriggerEvents::mytag, "the tag of the objects that set it off; exact, case-sensitive");
  t.Field("wait", &OnTriggerEvents::wait, "seconds of game time between the entry and the event");
  t.Field("triggerEvent", &OnTriggerEvents::triggerEvent, "what runs when such an object enters");
}
