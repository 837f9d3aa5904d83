#include "frontend/ScreenStatusUpdate.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "frontend/UiManager.h"

namespace hushaby {

void ScreenStatusUpdate::OnEnable() { StartRoutine(wait()); }

// A controller left over from an earlier menu reads as absent once its scene
// is gone, so the hook waits for the new one.
engine::Routine ScreenStatusUpdate::wait() {
  co_await engine::WaitUntil([] { return static_cast<bool>(UiManager::instance); });
  UiManager::instance->txt_screenTitle->SetText(object().name());
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::ScreenStatusUpdate, "ScreenStatusUpdate", engine::Component) {}
