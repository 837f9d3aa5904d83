#include "engine/platform/PointerCapture.h"

#include "engine/input/LookPad.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// The element a press at `p` lands on, by the UI system's hit rule: the
// front-most that catches pointers under groups that all block them.
const UiElement* HitAt(const std::vector<UiElement>& elements, Vec2 p) {
  for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    if (it->catchesPointer && it->blocksPointer && it->object && it->screenRect.Contains(p)) return &*it;
  return nullptr;
}

}  // namespace

bool PointerCaptureWanted(const UiSystem& ui) {
  const std::vector<UiElement>& elements = ui.elements();
  for (const UiElement& e : elements) {
    auto* pad = dynamic_cast<LookPad*>(e.control.get());
    if (!pad || !e.object || &pad->object() != e.object.get() || !pad->IsInteractable()) continue;
    const Rect& r = e.screenRect;
    for (Vec2 at : {Vec2{0.5f, 0.5f}, Vec2{0.2f, 0.2f}, Vec2{0.8f, 0.2f}, Vec2{0.2f, 0.8f}, Vec2{0.8f, 0.8f}}) {
      const UiElement* hit = HitAt(elements, {r.x + r.width * at.x, r.y + r.height * at.y});
      if (hit && hit->control == static_cast<Control*>(pad)) return true;
    }
  }
  return false;
}

}  // namespace engine
