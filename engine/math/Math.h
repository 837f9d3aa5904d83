#pragma once
// Coordinates, stated once for the whole engine and game:
//   left-handed; +X right, +Y up, +Z forward (a camera looks along +Z).
//   Angles are degrees wherever a scene or the game names them.
//   Euler angles (x, y, z) mean: turn z about Z, then x about X, then y about
//   Y, all about the parent's axes; as quaternions q = qY * qX * qZ.
//   A positive turn about Y (yaw) takes +Z towards +X: the view turns right.
//   Eulers read back from a rotation are each in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kUp{0.f, 1.f, 0.f};
inline constexpr Vec3 kRight{1.f, 0.f, 0.f};
inline constexpr Vec3 kForward{0.f, 0.f, 1.f};

// Linear colour with alpha, channels 0..1.
struct Color {
  float r = 1.f;
  float g = 1.f;
  float b = 1.f;
  float a = 1.f;

  friend bool operator==(const Color&, const Color&) = default;
  Vec4 ToVec4() const { return {r, g, b, a}; }
};

// An 8-bit channel colour as scenes sometimes give them; ToColor divides by 255.
struct Color32 {
  unsigned char r = 255;
  unsigned char g = 255;
  unsigned char b = 255;
  unsigned char a = 255;

  friend bool operator==(const Color32&, const Color32&) = default;
  Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

Color Lerp(const Color& from, const Color& to, float t);

Quat EulerToQuat(const Vec3& eulerDegrees);
Vec3 QuatToEuler(const Quat& rotation);

// Spherical interpolation the short way round; t is clamped to 0..1.
Quat Slerp(const Quat& from, const Quat& to, float t);

// Signed shortest turn from `current` to `target`, in (-180, 180].
float DeltaAngle(float currentDegrees, float targetDegrees);

// `value` wrapped into [0, length).
float Repeat(float value, float length);

float Clamp01(float value);

// Two's-complement wrap on overflow, never undefined behaviour:
// INT_MAX + 1 gives INT_MIN.
int WrappingAdd(int a, int b);

}  // namespace engine
