#include "engine/ui/RectLayout.h"

#include "engine/core/TypeBuilder.h"

namespace engine {

ENGINE_COMPONENT(engine::RectLayout, "RectLayout", engine::Component) {
  t.Field("anchorMin", &RectLayout::anchorMin);
  t.Field("anchorMax", &RectLayout::anchorMax);
  t.Field("pivot", &RectLayout::pivot);
  t.Field("size", &RectLayout::size);
  t.Field("offset", &RectLayout::offset);
  t.Field("safeArea", &RectLayout::safeArea);
}

Rect RectLayout::Place(const Rect& parent) const {
  const Vec2 parentSize{parent.width, parent.height};
  const Vec2 a0 = parent.min() + parentSize * anchorMin;
  const Vec2 a1 = parent.min() + parentSize * anchorMax;
  const Vec2 extent = (a1 - a0) + size;
  const Vec2 pivotAt = a0 + (a1 - a0) * pivot + offset;
  const Vec2 corner = pivotAt - extent * pivot;
  return {corner.x, corner.y, extent.x, extent.y};
}

}  // namespace engine
