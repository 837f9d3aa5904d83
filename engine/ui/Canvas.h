#pragma once
// The root of a UI tree: it covers the whole screen, wherever it sits in the
// hierarchy, and maps its units to pixels so that a layout made for one
// screen fits any other. Canvases are drawn and hit in order of `sortOrder`
// (higher on top), then by scene (the persistent scene below the active one),
// then in hierarchy order. A canvas below another canvas starts a tree of
// its own; the groups above it still apply.
#include "engine/core/Component.h"
#include "engine/ui/Layout.h"

namespace engine {

enum class CanvasScaling {
  ConstantPixelSize,    // `scaleFactor` pixels per unit on every screen
  ScaleWithScreenSize,  // the reference size fills the screen, blended by `match`
};

class Canvas : public Component {
 public:
  int sortOrder = 0;
  CanvasScaling scaling = CanvasScaling::ScaleWithScreenSize;
  Vec2 referenceSize{1280.f, 720.f};
  // 0 fits the reference width, 1 its height; between, a geometric blend of
  // the two, so a wider or taller screen than the reference shares the
  // difference.
  float match = 0.5f;
  float scaleFactor = 1.f;

  // Pixels per canvas unit on the current screen.
  float scale() const;
  // The screen in canvas units.
  Vec2 size() const;
  Placement placement() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
