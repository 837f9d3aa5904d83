#pragma once
// Something a canvas draws: a text label or an image. What the renderer needs
// is here: where it is on screen, how opaque it is after every enclosing
// group, and its place in the draw list.
#include "engine/core/Component.h"
#include "engine/ui/Layout.h"

namespace engine {

class Widget : public Component {
 public:
  Color color;
  // Catches pointers, and so keeps them from what lies behind.
  bool raycastTarget = true;

  // In pixels, now; empty outside any canvas.
  Rect screenRect() const;
  // The colour's alpha times the opacity of every enabled group above.
  float opacity() const;
  // Back to front, as of the UI system's last refresh (every frame before
  // drawing); -1 when it is not drawn.
  int drawOrder() const { return drawOrder_; }

 protected:
  Widget() = default;

 private:
  int drawOrder_ = -1;
  friend class UiSystem;
};

}  // namespace engine
