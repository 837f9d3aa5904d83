#include "app/autoplay/Walker.h"

#include <cmath>

#include "app/autoplay/Aim.h"
#include "engine/core/Transform.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/player/FirstPersonController.h"

namespace autoplay {
namespace {

// A corner closer than this counts as passed.
constexpr float kCornerReach = 0.35f;
// Moving less than this in kStuckSeconds while pushing is being stuck.
constexpr float kStuckDistance = 0.15f;
constexpr double kStuckSeconds = 1.5;
// Further off than this from the way ahead, the body turns before it walks on.
constexpr float kTurnFirstDegrees = 70.f;

}  // namespace

float FlatDistance(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool Walker::Plan(const engine::Vec3& from, const engine::Vec3& goal, float stopDistance) {
  engine::NavMeshPath path;
  // The goal's floor: straight below it, at the height the walk starts from.
  const engine::Vec3 floor{goal.x, from.y, goal.z};
  // The goal itself may stand in furniture: try places round it, nearest first.
  static const float kRings[] = {0.f, 0.6f, 0.9f, 1.3f};
  for (float ring : kRings) {
    for (int i = 0; i < (ring == 0.f ? 1 : 12); ++i) {
      const float a = glm::radians(30.f * static_cast<float>(i));
      const engine::Vec3 at = floor + engine::Vec3(std::sin(a), 0.f, std::cos(a)) * ring;
      if (engine::Navigation::CalculatePath(from, at, engine::Navigation::kAllAreas, path) &&
          FlatDistance(path.end(), floor) <= ring + 0.3f) {
        Follow(path.corners(), std::max(0.f, stopDistance - ring));
        return true;
      }
    }
  }
  Stop();
  return false;
}

void Walker::Follow(std::vector<engine::Vec3> corners, float stopDistance) {
  corners_ = std::move(corners);
  next_ = corners_.size() > 1 ? 1 : 0;
  stopDistance_ = std::max(stopDistance, 0.1f);
  arrived_ = corners_.empty();
  stuck_ = false;
  lastPlaceTime_ = -1.0;
}

void Walker::DetourThrough(const engine::Vec3& point) {
  if (corners_.size() < 2) return;
  corners_.insert(corners_.end() - 1, point);
}

engine::Vec3 Walker::heading() const { return corners_.empty() ? engine::Vec3(0.f) : corners_[std::min(next_, corners_.size() - 1)]; }

engine::Vec3 Walker::end() const { return corners_.empty() ? engine::Vec3(0.f) : corners_.back(); }

engine::SceneObject* Walker::InTheWay(const engine::Transform& body, float distance) const {
  if (corners_.empty()) return nullptr;
  engine::Vec3 way = heading() - body.position();
  way.y = 0.f;
  if (glm::length(way) < 1e-3f) return nullptr;
  const engine::Vec3 from = body.position() + engine::Vec3(0.f, 1.f, 0.f);
  const engine::QueryFilter filter{engine::LayerMask::Everything(), &body.object(), engine::TriggerQuery::Ignore};
  auto hit = engine::Physics::SweepCapsule({0.05f, 0.1f}, from, from + glm::normalize(way) * distance, filter);
  return hit ? hit->object.get() : nullptr;
}

void Walker::Stop() {
  corners_.clear();
  next_ = 0;
  arrived_ = false;
  stuck_ = false;
}

Walker::Step Walker::Tick(const engine::Transform& body, const engine::Transform& eye,
                          const engine::FirstPersonController& controller, const Style& style, double now) {
  Step step;
  if (corners_.empty() || arrived_) return step;
  const engine::Vec3 at = body.position();
  // Corners passed, and the end reached.
  while (next_ + 1 < corners_.size() && FlatDistance(at, corners_[next_]) < kCornerReach) ++next_;
  if (FlatDistance(at, corners_.back()) <= stopDistance_) {
    arrived_ = true;
    return step;
  }
  const engine::Vec3 target = corners_[next_];
  engine::Vec3 way{target.x - at.x, 0.f, target.z - at.z};
  const float length = glm::length(way);
  if (length < 1e-4f) return step;
  way /= length;

  const Aim turn = Aim::Along(eye, way, style.pitch);
  step.look = turn.Stick(controller, style.quickness);

  // The stick is pushed towards the corner in the body's own frame.
  const engine::Vec3 f = body.forward();
  engine::Vec3 forward = glm::normalize(engine::Vec3(f.x, 0.f, f.z));
  const engine::Vec3 right{forward.z, 0.f, -forward.x};
  float push = style.speed;
  // Slow down on the last stretch, so the walk ends where it is meant to.
  const float left = FlatDistance(at, corners_.back());
  if (next_ + 1 == corners_.size() && left < 1.f) push *= std::max(0.35f, left);
  if (std::abs(turn.yaw) > kTurnFirstDegrees) push *= 0.3f;
  step.move = engine::Vec2(glm::dot(way, right), glm::dot(way, forward)) * push;

  // Stuck: pushing for a while without getting anywhere.
  if (lastPlaceTime_ < 0.0 || FlatDistance(at, lastPlace_) > kStuckDistance) {
    lastPlace_ = at;
    lastPlaceTime_ = now;
    stuck_ = false;
  } else if (now - lastPlaceTime_ > kStuckSeconds) {
    stuck_ = true;
  }
  return step;
}

}  // namespace autoplay
