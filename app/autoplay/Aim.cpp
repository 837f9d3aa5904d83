#include "app/autoplay/Aim.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/player/FirstPersonController.h"

namespace autoplay {
namespace {

float YawOf(const engine::Vec3& v) { return glm::degrees(std::atan2(v.x, v.z)); }
float PitchOf(const engine::Vec3& v) { return glm::degrees(std::atan2(v.y, std::hypot(v.x, v.z))); }

}  // namespace

Aim Aim::To(const engine::Transform& eye, const engine::Vec3& point) {
  const engine::Vec3 to = point - eye.position();
  const engine::Vec3 f = eye.forward();
  return {engine::DeltaAngle(YawOf(f), YawOf(to)), PitchOf(to) - PitchOf(f)};
}

Aim Aim::Along(const engine::Transform& eye, const engine::Vec3& heading, float pitch) {
  const engine::Vec3 f = eye.forward();
  return {engine::DeltaAngle(YawOf(f), YawOf(heading)), pitch - PitchOf(f)};
}

float Aim::size() const { return std::max(std::abs(yaw), std::abs(pitch)); }

engine::Vec2 Aim::Stick(const engine::FirstPersonController& controller, float quickness) const {
  const engine::InputSystem& input = engine::Input();
  // Degrees a full tilt turns in one frame of this length.
  const float full = input.stickLookSpeed() * engine::Time::unscaledDeltaTime() * controller.lookSensitivity;
  if (!(full > 0.f)) return engine::Vec2(0.f);
  engine::Vec2 share = engine::Vec2(yaw, controller.invertPitch ? -pitch : pitch) * (quickness / full);
  const float length = glm::length(share);
  if (length < 1e-4f) return engine::Vec2(0.f);
  if (length > 1.f) share /= length;
  // The input reads a tilt inside the dead zone as rest and scales the rest
  // of the travel up to full: tilt past it by the share wanted.
  const float dead = input.stickDeadZone();
  const float wanted = std::min(1.f, glm::length(share));
  return glm::normalize(share) * (dead + wanted * (1.f - dead));
}

}  // namespace autoplay
