/*
 * Turns stick tilts and touches on UI objects into gamepad axis and pointer events. Press, behind
 * both Tap and Hold, files each finger under its object's path, where Release, BeforeFrame and
 * LetGo find the pointer to lift. BeforeFrame lifts taps alone, so a held finger stays down until
 * Release or LetGo.
 */
#include "app/autoplay/Controls.h"

#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Layout.h"

namespace autoplay {

void Controls::Move(engine::Vec2 stick) {
  move_ = glm::clamp(stick, engine::Vec2(-1.f), engine::Vec2(1.f));
  engine::Input().GamepadAxis("leftx", move_.x);
  engine::Input().GamepadAxis("lefty", -move_.y);  // a stick reports forward as negative y
}

void Controls::Look(engine::Vec2 stick) {
  look_ = glm::clamp(stick, engine::Vec2(-1.f), engine::Vec2(1.f));
  engine::Input().GamepadAxis("rightx", look_.x);
  engine::Input().GamepadAxis("righty", -look_.y);
}

std::optional<engine::Vec2> Controls::TouchPoint(const engine::SceneObject& ui) {
  const auto placement = engine::PlacementOf(ui);
  if (!placement) return std::nullopt;
  return placement->screen().centre();
}

bool Controls::Press(const engine::SceneObject& ui, bool tap) {
  const auto at = TouchPoint(ui);
  if (!at) return false;
  const std::string key = ui.path();
  // The first press decides the kind: a Tap on a held object leaves it held, and a Hold on a
  // tapped one is still lifted at the next BeforeFrame.
  if (touches_.count(key)) return true;  // that finger is down already
  // Each touch takes a fresh pointer number and keeps its point, so the finger lifts where it
  // landed even if the object has moved since.
  const Finger touch{nextPointer_++, *at, tap};
  touches_.emplace(key, touch);
  engine::Input().PointerDown(touch.pointer, touch.at);
  return true;
}

bool Controls::Tap(const engine::SceneObject& ui) { return Press(ui, true); }

bool Controls::Hold(const engine::SceneObject& ui) { return Press(ui, false); }

void Controls::Release(const engine::SceneObject& ui) {
  auto it = touches_.find(ui.path());
  if (it == touches_.end()) return;
  engine::Input().PointerUp(it->second.pointer, it->second.at);
  touches_.erase(it);
}

bool Controls::Holding(const engine::SceneObject& ui) const {
  auto it = touches_.find(ui.path());
  return it != touches_.end() && !it->second.tap;
}

void Controls::BeforeFrame() {
  for (auto it = touches_.begin(); it != touches_.end();) {
    if (it->second.tap) {
      engine::Input().PointerUp(it->second.pointer, it->second.at);
      it = touches_.erase(it);
    } else {
      ++it;
    }
  }
}

void Controls::LetGo() {
  for (auto& [path, touch] : touches_) engine::Input().PointerUp(touch.pointer, touch.at);
  touches_.clear();
  Move(engine::Vec2(0.f));
  Look(engine::Vec2(0.f));
}

}  // namespace autoplay
