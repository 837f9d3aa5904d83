#pragma once
// Tweens: a position, rotation, local rotation, scale or jump of a scene
// object over a duration of scaled time. They are started and not awaited;
// each belongs to its target object and dies with it (no completion then).
// Tweens of the same property run side by side: neither cancels the other,
// the later one started is applied last each frame, and each fires its own
// completion. Start values are read when the tween starts.
//
//   tween::Rotate(body, {0, 90, 0}, 1.f).OnComplete(*this, [this] { Landed(); });
#include <functional>
#include <memory>

#include "engine/math/Math.h"

namespace engine {

class Component;
class SceneObject;
struct TweenState;

enum class Ease { Linear, OutQuad, InOutQuad };

// The one ease every tween of the game uses.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);

class TweenHandle {
  std::weak_ptr<TweenState> state_;

 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<TweenState> state) : state_(std::move(state)) {}

  // Runs when the tween reaches its end value.
  TweenHandle& OnComplete(std::function<void()> action);
  // The same, skipped when `owner` is gone by then.
  TweenHandle& OnComplete(Component& owner, std::function<void()> action);
  bool active() const;
  void Kill();
};

namespace tween {
TweenHandle Move(SceneObject& target, const Vec3& worldEnd, float seconds);
// To Euler angles, the shortest way round.
TweenHandle Rotate(SceneObject& target, const Vec3& worldEulerEnd, float seconds);
TweenHandle LocalRotate(SceneObject& target, const Vec3& localEulerEnd, float seconds);
TweenHandle Scale(SceneObject& target, const Vec3& localScaleEnd, float seconds);
// Moves to `worldEnd` in `jumps` arcs rising `power` above the straight line.
TweenHandle Jump(SceneObject& target, const Vec3& worldEnd, float power, int jumps, float seconds);
}  // namespace tween

}  // namespace engine
