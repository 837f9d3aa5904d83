/*
 * Each switch-on starts a new wait that ends by switching the object off; the wait runs on this
 * component, so it needs the object to stay on.
 */
#include "interaction/ObjectDisabler.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"

namespace hushaby {

void ObjectDisabler::OnEnable() { StartRoutine(Co_wait()); }

engine::Routine ObjectDisabler::Co_wait() {
  co_await engine::WaitForSecondsRealtime(wait);
  object().SetActive(false);
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::ObjectDisabler, "ObjectDisabler", engine::Component) {
  t.Field("wait", &hushaby::ObjectDisabler::wait, "seconds of real time before the object switches itself off");
}
