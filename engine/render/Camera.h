#pragma once
// A view into the scene, from its object's pose looking along +Z. Cameras draw
// in ascending `depth`; each draws only the layers of its culling mask.
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/math/Math.h"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  Color backgroundColor{0.f, 0.f, 0.f, 1.f};
  LayerMask cullingMask = LayerMask::Everything();
  float depth = 0.f;

  Mat4 ViewMatrix() const;
  // Left-handed, depth -1..1; a faulty field of view or clip range is clamped.
  Mat4 ProjectionMatrix(float aspect) const;
  // The first enabled camera on an active object tagged "MainCamera", or null.
  static Camera* main();
};

}  // namespace engine
