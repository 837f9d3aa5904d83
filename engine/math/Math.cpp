/*
 * Blends colours, converts between Euler degrees and quaternions, and wraps angles and integers.
 * QuatToEuler and DeltaAngle both rely on Repeat, whose floor-based wrap also handles negative
 * input. Slerp clamps t through Clamp01, while Lerp extrapolates outside 0..1.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

Color Lerp(const Color& from, const Color& to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
          from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Quat EulerToQuat(const Vec3& e) {
  const Quat qx = glm::angleAxis(glm::radians(e.x), kRight);
  const Quat qy = glm::angleAxis(glm::radians(e.y), kUp);
  const Quat qz = glm::angleAxis(glm::radians(e.z), kForward);
  return glm::normalize(qy * qx * qz);
}

Vec3 QuatToEuler(const Quat& q) {
  // R = Ry * Rx * Rz; glm matrices are column-major, m[column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push the element just past 1, where asin would give NaN.
  const float sx = std::clamp(-m[2][1], -1.f, 1.f);
  float x = std::asin(sx);
  float y;
  float z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: yaw and roll share an axis; put it all in yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  auto wrap = [](float radians) {
    float d = Repeat(glm::degrees(radians), 360.f);
    // A tiny negative angle can round to 360 when wrapped; it becomes 0.
    return d >= 359.9999f ? 0.f : d;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Quat Slerp(const Quat& from, const Quat& to, float t) {
  t = Clamp01(t);
  Quat end = to;
  // q and -q are the same rotation; flipping the sign picks the shorter arc.
  if (glm::dot(from, to) < 0.f) end = -to;
  return glm::normalize(glm::slerp(from, end, t));
}

float Repeat(float value, float length) {
  float r = value - std::floor(value / length) * length;
  return std::clamp(r, 0.f, length);
}

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.f);
  // From 10 to 350, the wrapped 340 becomes -20.
  if (d > 180.f) d -= 360.f;
  return d;
}

float Clamp01(float value) { return std::clamp(value, 0.f, 1.f); }

int WrappingAdd(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace engine
