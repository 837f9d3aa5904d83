/*
 * Registers the layout component and computes its rect from anchors, pivot, size and offset, each
 * axis on its own.
 */
#include "engine/ui/RectLayout.h"

#include "engine/core/TypeBuilder.h"

namespace engine {

ENGINE_COMPONENT(engine::RectLayout, "RectLayout", engine::Component) {
  t.Field("anchorMin", &RectLayout::anchorMin, "lower-left anchor as a fraction of the parent's rect");
  t.Field("anchorMax", &RectLayout::anchorMax, "upper-right anchor; apart from anchorMin, the rect stretches");
  t.Field("pivot", &RectLayout::pivot, "the point offset and scaling refer to, as a fraction of the rect");
  t.Field("size", &RectLayout::size, "canvas units, added to the span between the anchors");
  t.Field("offset", &RectLayout::offset, "canvas units the pivot sits from its anchors");
  t.Field("safeArea", &RectLayout::safeArea, "cut where it reaches into a notch or rounded corner of the screen");
}

Rect RectLayout::Place(const Rect& parent) const {
  const Vec2 parentSize{parent.width, parent.height};
  // In an 800x600 parent at (0, 0), anchors (0.5, 1), pivot (0.5, 1), size (200, 80) and offset
  // (0, -40) give both anchors at (400, 600), the pivot at (400, 560) and the corner at (300,
  // 480).
  const Vec2 a0 = parent.min() + parentSize * anchorMin;
  const Vec2 a1 = parent.min() + parentSize * anchorMax;
  const Vec2 extent = (a1 - a0) + size;
  const Vec2 pivotAt = a0 + (a1 - a0) * pivot + offset;
  const Vec2 corner = pivotAt - extent * pivot;
  return {corner.x, corner.y, extent.x, extent.y};
}

}  // namespace engine
