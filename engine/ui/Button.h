#pragma once
// A button. Besides the click it reports the press and the release, which is
// what hold-buttons (the stealth and action buttons) bind. A hold starts with
// the first finger (or its action) and ends when the last lets go, wherever:
// one press and one release per hold, and a click after the release when the
// hold ended over the button while it was interactable. Switching the button
// off while held ends the hold without a click. A key or gamepad button
// mapped to `pressAction` presses it like a finger.
#include <string>
#include <vector>

#include "engine/core/SceneEvent.h"
#include "engine/ui/Control.h"

namespace engine {

class Button : public Control {
 public:
  SceneEvent onClick;
  SceneEvent onPress;
  SceneEvent onRelease;
  // The input action that presses it too (InputSystem); empty: none.
  std::string pressAction;

  // Pressed by a pointer or by its action.
  bool held() const { return !pointers_.empty() || actionHeld_; }

 protected:
  void PointerDown(const PointerEvent& e) override;
  void PointerUp(const PointerEvent& e) override;

 private:
  std::vector<PointerId> pointers_;
  bool actionHeld_ = false;

  void ActionDown();
  // `lost`: taken away rather than released by the player; no click.
  void ActionUp(bool lost);
  friend class UiSystem;
};

}  // namespace engine
