#pragma once
// UI coordinates: canvas units with the origin at the top left and y pointing
// down, like screen pixels; a canvas maps its units to pixels by its scale.
// Each object under a canvas is placed inside its parent's rect by its
// RectLayout (without one it fills the parent) and scaled about its pivot by
// the x and y of its local scale, children included. The Transform's position
// and rotation do not apply to UI.
#include <optional>

#include "engine/math/Math.h"

namespace engine {

class Canvas;
class RectLayout;
class SceneObject;

struct Rect {
  float x = 0.f;
  float y = 0.f;
  float width = 0.f;
  float height = 0.f;

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Left and top edges inside, right and bottom outside, so that two
  // touching rects never both hold a point.
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// How one UI object's own units map to screen pixels.
struct Placement {
  Rect local;  // the object's rect in its own units
  Vec2 origin{0.f};
  Vec2 scale{1.f};  // pixels per unit along x and y

  Vec2 ToScreen(Vec2 local) const { return origin + scale * local; }
  Rect screen() const;
  // Where `child`, a child of this object, is; `layout` is its RectLayout
  // when the caller has it at hand.
  Placement Child(const SceneObject& child) const;
  Placement Child(const SceneObject& child, const RectLayout* layout) const;
};

// Where `object` is now, whatever its active flags; none outside any canvas.
std::optional<Placement> PlacementOf(const SceneObject& object);

}  // namespace engine
