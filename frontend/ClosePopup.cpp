#include "frontend/ClosePopup.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/TypeBuilder.h"

namespace hushaby {

// The popup stays on show until it goes; nothing hides it first.
void ClosePopup::Close_Popup() { engine::Destroy(*Popup, 0.25f); }

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::ClosePopup, "ClosePopup", engine::Component) {
  t.Field("Popup", &hushaby::ClosePopup::Popup, "the popup this button removes");
  t.Op("Close_Popup", &hushaby::ClosePopup::Close_Popup);
}
