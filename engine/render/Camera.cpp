#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/TypeBuilder.h"

namespace engine {

ENGINE_COMPONENT(Camera, "Camera", Component) {
  t.Field("fieldOfView", &Camera::fieldOfView);
  t.Field("nearClipPlane", &Camera::nearClipPlane);
  t.Field("farClipPlane", &Camera::farClipPlane);
  t.Field("backgroundColor", &Camera::backgroundColor);
  t.Field("cullingMask", &Camera::cullingMask);
  t.Field("depth", &Camera::depth);
}

Mat4 Camera::ViewMatrix() const {
  const Vec3 eye = transform().position();
  return glm::lookAtLH(eye, eye + transform().forward(), transform().up());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  const float fov = std::clamp(fieldOfView, 1.f, 179.f);
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
  return glm::perspectiveLH_NO(glm::radians(fov), aspect > 0.f ? aspect : 1.f, nearPlane, farPlane);
}

Camera* Camera::main() {
  for (Scene* scene : Engine::Current().scenes().loaded())
    for (Camera* c : scene->FindComponents<Camera>())
      if (c->isActiveAndEnabled() && c->object().CompareTag("MainCamera")) return c;
  return nullptr;
}

}  // namespace engine
