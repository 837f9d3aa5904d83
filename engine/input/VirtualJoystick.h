#pragma once
// An on-screen stick for the first-person controller: a UI control whose
// rect is the stick's base. The pointer pressed on it, dragged away from the
// rect's centre, tilts it; its value joins the input subsystem's move vector
// while the joystick is enabled. One pointer drives it at a time; others
// pressed on it are ignored.
#include <optional>

#include "engine/core/Ref.h"
#include "engine/ui/Control.h"

namespace engine {

class RectLayout;

class VirtualJoystick : public Control {
 public:
  // Canvas units from the centre to full tilt; 0: half the rect's smaller side.
  float radius = 0.f;
  // Share of the radius around the centre that reads as rest.
  float deadZone = 0.1f;
  // Follows the pointer (its offset is set, within the joystick's rect) and
  // returns to the centre on release.
  Ref<RectLayout> thumb;

  // x right, y forward (up the screen); length at most 1.
  Vec2 value() const { return value_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void PointerDown(const PointerEvent& e) override;
  void PointerDrag(const PointerEvent& e) override;
  void PointerUp(const PointerEvent& e) override;

 private:
  std::optional<PointerId> pointer_;
  Vec2 value_{0.f};

  void Follow(Vec2 position);
  void Centre();
};

}  // namespace engine
