#pragma once
// Settings for everything at and below its object, such as one of the menu's
// full-screen "screens" that a fader drives every frame. Groups nest: the
// opacities multiply, and input and pointer blocking hold only where every
// enclosing group allows them.
#include "engine/core/Component.h"

namespace engine {

class SceneObject;

class UiGroup : public Component {
 public:
  float opacity = 1.f;  // 0..1
  // Off: the controls below ignore presses, though they still catch pointers.
  bool acceptsInput = true;
  // Off: nothing below catches a pointer; it reaches whatever lies behind.
  bool blocksPointer = true;

  // The combined settings of the enabled groups at and above `object`.
  static float OpacityAt(const SceneObject& object);
  static bool InputAt(const SceneObject& object);
  static bool BlocksAt(const SceneObject& object);
};

}  // namespace engine
