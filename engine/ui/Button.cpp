/*
 * Merges presses from several pointers and one input action into a single hold. The first press
 * fires onPress, and only the last release fires onRelease and perhaps onClick: with two fingers
 * down, lifting one fires nothing.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/TypeBuilder.h"

namespace engine {

ENGINE_COMPONENT(engine::Button, "Button", engine::Control) {
  t.Field("onClick", &Button::onClick, "runs when a press is let go over the button");
  t.Field("onPress", &Button::onPress, "runs when a pointer or the action presses it");
  t.Field("onRelease", &Button::onRelease, "runs when the last press lets go, wherever");
  t.Field("pressAction", &Button::pressAction, "the input action that presses it too; empty: none");
}

// The hold is recorded before the handlers run, so a handler that cancels
// input finds it.
void Button::PointerDown(const PointerEvent& e) {
  const bool first = !held();
  pointers_.push_back(e.pointer);
  if (first) onPress.Invoke();
}

void Button::PointerUp(const PointerEvent& e) {
  auto it = std::find(pointers_.begin(), pointers_.end(), e.pointer);
  if (it == pointers_.end()) return;
  // Removed before held() is asked, so that it sees only the presses that remain.
  pointers_.erase(it);
  if (held()) return;
  onRelease.Invoke();
  // Asked after onRelease, whose handlers may have switched the button off.
  if (e.over && IsInteractable()) onClick.Invoke();
}

void Button::ActionDown() {
  if (actionHeld_) return;
  const bool first = !held();
  actionHeld_ = true;
  if (first) onPress.Invoke();
}

void Button::ActionUp(bool lost) {
  if (!actionHeld_) return;
  actionHeld_ = false;
  if (held()) return;
  onRelease.Invoke();
  if (!lost && IsInteractable()) onClick.Invoke();
}

}  // namespace engine
