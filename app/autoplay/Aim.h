#pragma once
// Turning the view with the look stick, as a thumb does: how far the view is
// from looking at a point, and the tilt of the stick that closes part of that
// gap in the next frame. The stick's dead zone and speed and the player's
// look settings (sensitivity, inverted pitch) are taken into account, so the
// turn lands where it is meant to whatever the settings say.
#include "engine/math/Math.h"

namespace engine {
class Transform;
class FirstPersonController;
}  // namespace engine

namespace autoplay {

struct Aim {
  float yaw = 0.f;    // degrees to turn right (negative: left)
  float pitch = 0.f;  // degrees to tilt up (negative: down)

  // From the view `eye` to looking straight at `point`.
  static Aim To(const engine::Transform& eye, const engine::Vec3& point);
  // From the view to facing `heading` (flat) with the view tilted `pitch` degrees.
  static Aim Along(const engine::Transform& eye, const engine::Vec3& heading, float pitch);

  // The look stick that turns `quickness` (0..1) of the gap this frame, or
  // as much of it as full tilt turns.
  engine::Vec2 Stick(const engine::FirstPersonController& controller, float quickness) const;

  float size() const;  // the larger of the two, in degrees
};

}  // namespace autoplay
