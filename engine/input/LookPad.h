#pragma once
// A screen area that turns the view: the drag of the pointer pressed on it
// adds to the input subsystem's look delta. One pointer drives it at a time.
#include <optional>

#include "engine/ui/Control.h"

namespace engine {

class LookPad : public Control {
 public:
  // Degrees per canvas unit dragged; measured in canvas units, a swipe
  // across the pad turns as far on every screen.
  float sensitivity = 0.25f;

 protected:
  void PointerDown(const PointerEvent& e) override;
  void PointerDrag(const PointerEvent& e) override;
  void PointerUp(const PointerEvent& e) override;

 private:
  std::optional<PointerId> pointer_;
};

}  // namespace engine
