#pragma once
// Lets a close button remove its popup: the popup stays on show a quarter of
// a second (game time) and then goes, with all its children.
#include "engine/core/Component.h"

namespace hushaby {

class ClosePopup : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> Popup;

  void Close_Popup();
};

}  // namespace hushaby
