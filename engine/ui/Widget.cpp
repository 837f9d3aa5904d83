#include "engine/ui/Widget.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/UiGroup.h"

namespace engine {

ENGINE_COMPONENT(engine::Widget, "Widget", engine::Component) {
  t.Field("color", &Widget::color);
  t.Field("raycastTarget", &Widget::raycastTarget);
}

Rect Widget::screenRect() const {
  auto p = PlacementOf(object());
  return p ? p->screen() : Rect{};
}

float Widget::opacity() const { return Clamp01(color.a) * UiGroup::OpacityAt(object()); }

}  // namespace engine
