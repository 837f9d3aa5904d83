#pragma once
// Sits on a menu screen: each time the screen is shown, the menu's title
// names it (the screen object's name is its title). Outside the menu, with no
// live menu controller, it waits for as long as its object is on and writes
// nothing.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace hushaby {

class ScreenStatusUpdate : public engine::Component {
 protected:
  void OnEnable() override;

 private:
  engine::Routine wait();
};

}  // namespace hushaby
