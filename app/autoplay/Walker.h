#pragma once
// Walking a route with the move stick while the look stick turns the view
// along it, as a player walks: a route of corners (the navigation mesh's, or
// the guide line's points) is followed corner by corner, the body heading
// for the next one and the stick pushed towards it relative to where the
// body faces now, so the path holds while the view still turns.
//
// It notices when the body stops getting anywhere (a closed door, a
// corner of furniture) and says so; what to do about it is the caller's.
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class SceneObject;
class Transform;
class FirstPersonController;
}  // namespace engine

namespace autoplay {

// Distance across the floor, heights left out.
float FlatDistance(const engine::Vec3& a, const engine::Vec3& b);

class Walker {
 public:
  struct Style {
    float speed = 1.f;      // share of full tilt on the move stick
    float quickness = 0.4f;  // share of the view's gap turned per frame
    float pitch = -8.f;     // the view's tilt while walking, degrees
  };
  struct Step {
    engine::Vec2 move{0.f};
    engine::Vec2 look{0.f};
  };

 private:
  std::vector<engine::Vec3> corners_;
  size_t next_ = 0;
  float stopDistance_ = 0.3f;
  bool arrived_ = false;
  // Progress over the last stretch of time, to notice being stuck.
  engine::Vec3 lastPlace_{0.f};
  double lastPlaceTime_ = 0.0;
  bool stuck_ = false;

 public:
  // Plans a route on the navigation mesh from `from` to a place to stand
  // within `stopDistance` of `goal` (on its floor); false when none reaches it.
  bool Plan(const engine::Vec3& from, const engine::Vec3& goal, float stopDistance);
  // Walks the given corners (the first is where the walk starts).
  void Follow(std::vector<engine::Vec3> corners, float stopDistance);
  // Adds a corner before the last one: a small detour.
  void DetourThrough(const engine::Vec3& point);

  // The sticks for this frame, the body being where `body` is and the view `eye`.
  Step Tick(const engine::Transform& body, const engine::Transform& eye,
            const engine::FirstPersonController& controller, const Style& style, double now);

  bool arrived() const { return arrived_; }
  // Pushed for a while without getting anywhere.
  bool stuck() const { return stuck_; }
  bool walking() const { return !corners_.empty() && !arrived_; }
  // The corner the body heads for now (the last one when done).
  engine::Vec3 heading() const;
  const std::vector<engine::Vec3>& corners() const { return corners_; }
  // Where the walk ends.
  engine::Vec3 end() const;
  // What stands within `distance` ahead of the body on the way to the next
  // corner, at chest height, leaving out the player's own colliders (what
  // the hands carry); null when nothing does.
  engine::SceneObject* InTheWay(const engine::Transform& body, float distance) const;
  void Stop();
};

}  // namespace autoplay
