/*
 * Turns its object a little every frame by three configured rates.
 */
#include "interaction/Toolkit_Rotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace hushaby {

void Toolkit_Rotate::Update() { transform().Rotate(engine::Vec3(X, Y, Z) * engine::Time::deltaTime()); }

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::Toolkit_Rotate, "Toolkit_Rotate", engine::Component) {
  using hushaby::Toolkit_Rotate;
  t.Field("X", &Toolkit_Rotate::X, "degrees per second about the object's own X");
  t.Field("Y", &Toolkit_Rotate::Y, "degrees per second about the object's own Y");
  t.Field("Z", &Toolkit_Rotate::Z, "degrees per second about the object's own Z");
}
