/*
 * Gives the widget's pixel rect and final opacity from its object's present place under canvas and
 * groups, worked out at each call instead of read from the UI system's element list.
 */
#include "engine/ui/Widget.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/UiGroup.h"

namespace engine {

ENGINE_COMPONENT(engine::Widget, "Widget", engine::Component) {
  t.Field("color", &Widget::color, "tint, times the picture or glyphs; alpha times the groups' opacity");
  t.Field("raycastTarget", &Widget::raycastTarget, "catches pointers, and so keeps them from what lies behind");
}

Rect Widget::screenRect() const {
  auto p = PlacementOf(object());
  return p ? p->screen() : Rect{};
}

float Widget::opacity() const { return Clamp01(color.a) * UiGroup::OpacityAt(object()); }

}  // namespace engine
