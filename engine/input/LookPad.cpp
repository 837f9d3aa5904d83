/*
 * Converts the drags of one pointer into look degrees for the input subsystem: the first pointer
 * down owns the pad until its own release, and drags from others are dropped.
 */
#include "engine/input/LookPad.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Layout.h"

namespace engine {

ENGINE_COMPONENT(engine::LookPad, "LookPad", engine::Control) {
  t.Field("sensitivity", &LookPad::sensitivity, "degrees turned per canvas unit dragged, the same on every screen");
}

void LookPad::PointerDown(const PointerEvent& e) {
  if (!pointer_) pointer_ = e.pointer;
}

void LookPad::PointerDrag(const PointerEvent& e) {
  if (pointer_ != e.pointer || !IsInteractable()) return;
  auto p = PlacementOf(object());
  if (!p || p->scale.x == 0.f || p->scale.y == 0.f) return;
  // With scale 2 and sensitivity 0.25, a 40 pixel drag is 20 units, so 5 degrees.
  const Vec2 units = e.delta / p->scale;
  // Dragging up the screen (y falling) looks up.
  Input().AddLook(Vec2{units.x, -units.y} * sensitivity);
}

void LookPad::PointerUp(const PointerEvent& e) {
  if (pointer_ == e.pointer) pointer_.reset();
}

}  // namespace engine
