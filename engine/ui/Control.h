#pragma once
// A UI element that pointers act on: a button, a slider, the virtual
// joystick, the look pad. A pointer pressed on a control's rect (or on a
// child of it that catches pointers) belongs to that control until it is
// lifted; the UI system delivers its moves and its release there, all in
// frame step 1 on the main thread.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

// A touch finger, or the mouse (kMousePointer).
using PointerId = std::int64_t;
inline constexpr PointerId kMousePointer = -1;

struct PointerEvent {
  PointerId pointer = 0;
  Vec2 position{0.f};  // screen pixels, origin top left
  Vec2 delta{0.f};     // since this pointer's last event
  // On release: lifted over this control. False also when the pointer was
  // taken away (the control switched off, the window lost focus).
  bool over = false;
};

class Control : public Component {
 public:
  bool interactable = true;

  // Takes presses now: interactable, enabled, active, and every enabled
  // group above accepts input.
  bool IsInteractable() const;
  void SetInteractable(bool value) { interactable = value; }

 protected:
  Control() = default;
  // Only an interactable control is pressed; drags and the release follow
  // the press whatever happens to the flags in between.
  virtual void PointerDown(const PointerEvent&) {}
  virtual void PointerDrag(const PointerEvent&) {}
  virtual void PointerUp(const PointerEvent&) {}

  friend class UiSystem;
};

}  // namespace engine
