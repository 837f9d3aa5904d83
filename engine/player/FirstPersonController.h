#pragma once
// Walks and turns the player's body from the input model (Input().move()
// and look()). It sits on the body, next to the body's upright
// CapsuleCollider, which is the capsule it moves; give the body a Body as
// well, so trigger volumes see it. The camera is a child of the body.
//
// Every Update, on scaled frame time (at time scale 0 nothing turns, moves
// or changes):
//   look      the look delta turns the body about the world's up axis (yaw)
//             and `camera` about its own X axis (pitch). Both are applied
//             to the rotations the transforms hold now, so a turn tween or a
//             teleport from other code stands; no copy is written back.
//   velocity  the horizontal velocity moves towards the target (move vector,
//             length 0..1, along the body's heading, times `walkSpeed`) by
//             at most `acceleration` × dt and lands exactly on it: exactly 0
//             once the input is let go. The body moves by the exact distance
//             that constant acceleration covers in the frame, so the path does
//             not depend on the frame rate.
//   capsule   the move is swept against the colliders in `collisionMask`
//             (triggers and the body's own subtree left out, which takes in
//             what the camera carries). It slides along walls and furniture,
//             climbs steps up to `stepHeight`, walks slopes up to
//             `slopeLimit`, treats steeper ones as walls, and keeps to the
//             floor; without ground below it falls. Placed partly inside
//             something, it is pushed out (sideways, out of walls).
// It moves the body's own world position, so moving or turning a parent
// carries the body along and the next Update goes on from there. The
// velocity is what the player asks for: a wall changes where the body goes,
// not the velocity. Disabled, it does nothing and its velocity is 0.
//
// Footsteps: an AudioSource on the body (the game switches it on and off) is
// kept at `footstepVolume` times how fast the body really moves, so it is
// silent while standing, pushing against a wall or paused.
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"

namespace engine {

class FirstPersonController : public Component {
 public:
  float walkSpeed = 4.f;        // m/s at full tilt
  float acceleration = 20.f;    // m/s² towards the target; 0 or less: at once
  float lookSensitivity = 1.f;  // times the look delta's degrees
  bool invertPitch = false;     // up on the look input looks down
  float minPitch = -80.f;       // degrees above the horizon (negative: below)
  float maxPitch = 80.f;
  Ref<Transform> camera;        // pitches; unset: logged, yaw only
  LayerMask collisionMask = LayerMask::Everything();
  float stepHeight = 0.3f;      // m
  float slopeLimit = 45.f;      // degrees from level
  float gravity = 9.81f;        // m/s² while nothing holds the body up
  float footstepVolume = 1.f;   // the footsteps' volume at walking speed

  // Horizontal, world space (y is 0).
  Vec3 velocity() const { return velocity_; }
  // Standing on walkable ground after the last move.
  bool grounded() const { return grounded_; }

 protected:
  void Start() override;
  void OnDisable() override;
  void Update() override;

 private:
  Vec3 velocity_{0.f};
  float fallSpeed_ = 0.f;
  bool grounded_ = false;

  void Look(Vec2 degrees);
  Vec3 Heading() const;
  // Eases the velocity over `dt`; returns the distance covered.
  Vec3 Accelerate(const Vec3& target, float dt);

  struct Capsule {
    CapsuleShape shape;
    Vec3 offset{0.f};  // from the body's position to the capsule's centre
  };
  Capsule Shape() const;
  QueryFilter Filter() const;
  // Ground no steeper than the slope limit.
  bool Walkable(const Vec3& normal) const;
  // Walkable ground, or the top past an edge the rounded bottom rests on.
  bool Standable(const SweepHit& hit, const Vec3& center, const CapsuleShape& shape) const;
  // Moves the capsule centre along `move`, sliding along what it meets; with
  // `falling`, it stops on walkable ground and says so in `landed`.
  Vec3 Slide(const Capsule& c, Vec3 center, Vec3 move, bool falling, bool* landed) const;
  Vec3 Depenetrate(const Capsule& c, Vec3 center) const;
  Vec3 Walk(const Capsule& c, Vec3 center, const Vec3& move);
  Vec3 Fall(const Capsule& c, Vec3 center, const Vec3& move, float dt);
  void Footsteps(float speed);
};

}  // namespace engine
