/*
 * Starts tweens and steps them each frame. The functions in `tween` read the start value from the
 * target, fill a TweenState and hand it to the TweenSystem, which owns it; the handle they return
 * holds only a weak reference. Advance moves every live tween through Apply, drops those that
 * ended or were killed, and runs the completions last.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <numbers>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

enum class TweenKind { Move, Rotate, LocalRotate, Scale, Jump };

// Move, Scale and Jump use the vector pair, the two rotations the quaternion pair; `power` and
// `jumps` serve Jump alone.
struct TweenState {
  Ref<SceneObject> target;
  TweenKind kind;
  float duration = 0.f;
  float elapsed = 0.f;
  Vec3 fromVec{0.f};
  Vec3 toVec{0.f};
  Quat fromRot{1.f, 0.f, 0.f, 0.f};
  Quat toRot{1.f, 0.f, 0.f, 0.f};
  float power = 0.f;
  int jumps = 1;
  std::function<void()> onComplete;
  Ref<Component> owner;
  // Tells a completion without an owner from one whose owner is gone, as `owner` is null in both
  // cases.
  bool hasOwner = false;
  bool killed = false;
};

// Eases progress clamped to 0..1: at 0.5 OutQuad gives 0.75, and at 0.25 InOutQuad gives 0.125.
float Evaluate(Ease ease, float t) {
  t = Clamp01(t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::OutQuad: return t * (2.f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
  }
  return t;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> action) {
  if (auto s = state_.lock()) {
    // Replaces any earlier action. Even a tween of zero length waits for Advance to finish it, so
    // an action set right after the start is not missed.
    s->onComplete = std::move(action);
    s->hasOwner = false;
  }
  return *this;
}

TweenHandle& TweenHandle::OnComplete(Component& owner, std::function<void()> action) {
  if (auto s = state_.lock()) {
    s->onComplete = std::move(action);
    s->owner = &owner;
    s->hasOwner = true;
  }
  return *this;
}

bool TweenHandle::active() const {
  auto s = state_.lock();
  return s && !s->killed;
}

void TweenHandle::Kill() {
  // Only marks the tween: the next Advance drops it without another step, leaving the target where
  // it stands.
  if (auto s = state_.lock()) s->killed = true;
}

namespace {

void Apply(TweenState& s, float linear) {
  SceneObject* o = s.target.get();
  if (!o) return;
  const float e = linear >= 1.f ? 1.f : Evaluate(kDefaultEase, linear);
  Transform& t = o->transform();
  switch (s.kind) {
    case TweenKind::Move: t.SetPosition(glm::mix(s.fromVec, s.toVec, e)); break;
    case TweenKind::Scale: t.SetLocalScale(glm::mix(s.fromVec, s.toVec, e)); break;
    // The last step sets the end rotation itself, so no rounding from the interpolation remains.
    case TweenKind::Rotate: t.SetRotation(linear >= 1.f ? s.toRot : Slerp(s.fromRot, s.toRot, e)); break;
    case TweenKind::LocalRotate:
      t.SetLocalRotation(linear >= 1.f ? s.toRot : Slerp(s.fromRot, s.toRot, e));
      break;
    case TweenKind::Jump: {
      Vec3 p = glm::mix(s.fromVec, s.toVec, e);
      if (linear < 1.f) {
        // The arc follows linear time while the path below it is eased. With 2 jumps, a quarter of
        // the time gives phase 0.5, the top of the first arc, where 4 * 0.5 * 0.5 lifts by the
        // full `power`.
        float phase = linear * static_cast<float>(s.jumps);
        phase -= std::floor(phase);
        p.y += s.power * 4.f * phase * (1.f - phase);
      }
      t.SetPosition(p);
      break;
    }
  }
}

TweenHandle Start(std::shared_ptr<TweenState> s) {
  // Taken before `s` is moved away on the next line.
  TweenHandle h(s);
  Engine::Current().tweens().Add(std::move(s));
  return h;
}

std::shared_ptr<TweenState> Make(SceneObject& target, TweenKind kind, float seconds) {
  auto s = std::make_shared<TweenState>();
  s->target = &target;
  s->kind = kind;
  // A negative time counts as zero, which Advance finishes in its first step.
  s->duration = std::max(0.f, seconds);
  return s;
}

}  // namespace

namespace tween {

TweenHandle Move(SceneObject& target, const Vec3& worldEnd, float seconds) {
  auto s = Make(target, TweenKind::Move, seconds);
  s->fromVec = target.transform().position();
  s->toVec = worldEnd;
  return Start(std::move(s));
}

TweenHandle Rotate(SceneObject& target, const Vec3& worldEulerEnd, float seconds) {
  auto s = Make(target, TweenKind::Rotate, seconds);
  s->fromRot = target.transform().rotation();
  s->toRot = EulerToQuat(worldEulerEnd);
  return Start(std::move(s));
}

TweenHandle LocalRotate(SceneObject& target, const Vec3& localEulerEnd, float seconds) {
  auto s = Make(target, TweenKind::LocalRotate, seconds);
  s->fromRot = target.transform().localRotation();
  s->toRot = EulerToQuat(localEulerEnd);
  return Start(std::move(s));
}

TweenHandle Scale(SceneObject& target, const Vec3& localScaleEnd, float seconds) {
  auto s = Make(target, TweenKind::Scale, seconds);
  s->fromVec = target.transform().localScale();
  s->toVec = localScaleEnd;
  return Start(std::move(s));
}

TweenHandle Jump(SceneObject& target, const Vec3& worldEnd, float power, int jumps, float seconds) {
  auto s = Make(target, TweenKind::Jump, seconds);
  s->fromVec = target.transform().position();
  s->toVec = worldEnd;
  s->power = power;
  s->jumps = std::max(1, jumps);
  return Start(std::move(s));
}

}  // namespace tween

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

void TweenSystem::Add(std::shared_ptr<TweenState> tween) { tweens_.push_back(std::move(tween)); }

void TweenSystem::Clear() { tweens_.clear(); }

void TweenSystem::Advance(float deltaTime) {
  // Tweens started by a completion wait for the next frame.
  const size_t count = tweens_.size();
  // Keeps the finished states alive past the sweep below, and lets completions add or clear tweens
  // without disturbing the loop that runs them.
  std::vector<std::shared_ptr<TweenState>> finished;
  for (size_t i = 0; i < count; ++i) {
    TweenState& s = *tweens_[i];
    if (s.killed || !s.target) {
      s.killed = true;
      continue;
    }
    s.elapsed += deltaTime;
    // Zero length skips the division; 0.5 s into a 2 s tween gives 0.25.
    const float linear = s.duration <= 0.f ? 1.f : std::min(1.f, s.elapsed / s.duration);
    Apply(s, linear);
    if (linear >= 1.f) {
      s.killed = true;
      finished.push_back(tweens_[i]);
    }
  }
  // Swept before the completions, so they no longer find the finished tweens in count().
  std::erase_if(tweens_, [](const auto& t) { return t->killed; });
  for (auto& s : finished) {
    if (!s->onComplete || (s->hasOwner && !s->owner)) continue;
    // One completion that throws a standard exception does not keep the others from running.
    try {
      s->onComplete();
    } catch (const std::exception& e) {
      Log::Error(fmt::format("A tween's completion threw: {}", e.what()));
    }
  }
}

}  // namespace engine
