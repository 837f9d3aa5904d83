#pragma once
// Where a UI object sits in its parent's rect (units and axes in Layout.h).
// Anchors are fractions of the parent rect: (0, 0) its top-left corner, (1, 1)
// its bottom-right. With both anchors at one point the rect has `size` and
// its pivot sits `offset` away from that point; with anchors apart the rect
// spans them, grown by `size` (negative: inset), its pivot moved by `offset`.
//   full screen:            anchorMin (0, 0), anchorMax (1, 1), size (0, 0)
//   200x80, 40 up from the bottom centre:
//                           anchors (0.5, 1), pivot (0.5, 1), size (200, 80), offset (0, -40)
// With `safeArea` the rect is cut where it reaches into the screen's unsafe
// edges (Screen::safeInsets: a notch, rounded corners), so what it holds
// stays where a finger and an eye can reach it: a full-screen HUD or menu
// root with it keeps every control inside.
#include "engine/core/Component.h"
#include "engine/ui/Layout.h"

namespace engine {

class RectLayout : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};  // the point offset and scaling refer to, as a fraction of the rect
  Vec2 size{100.f, 100.f};
  Vec2 offset{0.f, 0.f};
  bool safeArea = false;

  // This rect inside `parent`, in the parent's units.
  Rect Place(const Rect& parent) const;
};

}  // namespace engine
