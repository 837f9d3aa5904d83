/*
 * Routes the enabling and disabling of a component to two events. OnEnable invokes its event
 * directly when wait is 0 and otherwise hands it to a routine; OnDisable has no delay.
 */
#include "interaction/OnEnableDisableEvents.h"

#include "engine/core/TypeBuilder.h"

namespace hushaby {
namespace {

void Run(const engine::SceneEvent& event) {
  // An event that is not set is skipped, so either one may be left out.
  if (event.isSet()) event.Invoke();
}

}  // namespace

void OnEnableDisableEvents::OnEnable() {
  // Only exactly 0 runs at once; a negative wait also goes through the routine.
  if (wait != 0.f) {
    StartRoutine(co_Enable());
  } else {
    Run(enableEvent);
  }
}

void OnEnableDisableEvents::OnDisable() { Run(disableEvent); }

engine::Routine OnEnableDisableEvents::co_Enable() {
  co_await engine::WaitForSeconds(wait);
  Run(enableEvent);
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::OnEnableDisableEvents, "OnEnableDisableEvents", engine::Component) {
  using hushaby::OnEnableDisableEvents;
  t.Field("wait", &OnEnableDisableEvents::wait,
          "seconds of game time before enableEvent; 0: within the enabling itself");
  t.Field("enableEvent", &OnEnableDisableEvents::enableEvent, "runs when the component is enabled");
  t.Field("disableEvent", &OnEnableDisableEvents::disableEvent, "runs at once when the component is disabled");
}
