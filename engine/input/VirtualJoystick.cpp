/*
 * Turns one pointer's position into a tilt vector, registered with the input subsystem while the
 * joystick is enabled. Press and drag go through Follow, which measures from the rect's centre,
 * moves the thumb and stores the value. Release, disabling and a drag while not interactable go
 * through Centre, which zeroes both.
 */
#include "engine/input/VirtualJoystick.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectLayout.h"

namespace engine {

ENGINE_COMPONENT(engine::VirtualJoystick, "VirtualJoystick", engine::Control) {
  t.Field("radius", &VirtualJoystick::radius,
          "canvas units from the centre to full tilt; 0: half the rect's smaller side");
  t.Field("deadZone", &VirtualJoystick::deadZone, "share of the radius around the centre that reads as rest");
  t.Field("thumb", &VirtualJoystick::thumb, "the knob that follows the finger and springs back to the centre");
}

void VirtualJoystick::OnEnable() { Input().AddJoystick(*this); }

void VirtualJoystick::OnDisable() {
  pointer_.reset();
  Centre();
  Input().RemoveJoystick(*this);
}

void VirtualJoystick::PointerDown(const PointerEvent& e) {
  if (pointer_) return;
  pointer_ = e.pointer;
  Follow(e.position);
}

void VirtualJoystick::PointerDrag(const PointerEvent& e) {
  if (pointer_ != e.pointer) return;
  if (IsInteractable()) {
    Follow(e.position);
  } else {
    // The pointer stays owned, so the stick follows it again on the next drag once interactable.
    Centre();
  }
}

void VirtualJoystick::PointerUp(const PointerEvent& e) {
  if (pointer_ != e.pointer) return;
  pointer_.reset();
  Centre();
}

void VirtualJoystick::Follow(Vec2 position) {
  auto p = PlacementOf(object());
  if (!p || p->scale.x == 0.f || p->scale.y == 0.f) return;
  const float reach = radius > 0.f ? radius : 0.5f * std::min(p->local.width, p->local.height);
  if (!(reach > 0.f)) return;
  Vec2 tilt = (position - p->screen().centre()) / p->scale / reach;
  const float length = glm::length(tilt);
  if (length > 1.f) tilt /= length;
  if (RectLayout* t = thumb.get()) t->offset = tilt * reach;
  const float rest = std::clamp(deadZone, 0.f, 0.95f);
  const float l = std::min(length, 1.f);
  // Returning here also keeps a zero tilt from reaching the division by its length below.
  if (l <= rest) {
    value_ = Vec2{0.f};
    return;
  }
  // Screen y grows downwards; up the screen is forward.
  const Vec2 direction = tilt / glm::length(tilt);
  // Rescaled so the value grows from zero at the dead zone's edge: with rest 0.1, a length of 0.55
  // gives 0.45 / 0.9 = 0.5.
  value_ = Vec2{direction.x, -direction.y} * ((l - rest) / (1.f - rest));
}

void VirtualJoystick::Centre() {
  value_ = Vec2{0.f};
  if (RectLayout* t = thumb.get()) t->offset = Vec2{0.f};
}

}  // namespace engine
