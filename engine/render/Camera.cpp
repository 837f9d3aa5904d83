/*
 * Turns a camera's pose and lens fields into view and projection matrices, worked out afresh on
 * each call, and looks up the main camera by searching the loaded scenes.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/TypeBuilder.h"

namespace engine {

ENGINE_COMPONENT(Camera, "Camera", Component) {
  t.Field("fieldOfView", &Camera::fieldOfView, "vertical, degrees");
  t.Field("nearClipPlane", &Camera::nearClipPlane, "metres; nothing nearer is drawn");
  t.Field("farClipPlane", &Camera::farClipPlane, "metres; nothing farther is drawn");
  t.Field("backgroundColor", &Camera::backgroundColor, "what the view is cleared to");
  t.Field("cullingMask", &Camera::cullingMask, "layers this camera draws");
  t.Field("depth", &Camera::depth, "cameras draw in rising depth, the later on top");
}

Mat4 Camera::ViewMatrix() const {
  const Vec3 eye = transform().position();
  return glm::lookAtLH(eye, eye + transform().forward(), transform().up());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  // At 0 or 180 degrees the tangent of the half angle is zero or unbounded, and the matrix with
  // it.
  const float fov = std::clamp(fieldOfView, 1.f, 179.f);
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  // Depth is divided by far minus near, so the two must differ: near 0.3 with far 0.1 gives far
  // 0.3003.
  const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
  return glm::perspectiveLH_NO(glm::radians(fov), aspect > 0.f ? aspect : 1.f, nearPlane, farPlane);
}

Camera* Camera::main() {
  // The first match in scene order wins.
  for (Scene* scene : Engine::Current().scenes().loaded())
    for (Camera* c : scene->FindComponents<Camera>())
      if (c->isActiveAndEnabled() && c->object().CompareTag("MainCamera")) return c;
  return nullptr;
}

}  // namespace engine
