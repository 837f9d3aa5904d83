/*
 * Holds the enabled animators and steps each of them once per frame. Animators enter and leave
 * through their OnEnable and OnDisable, which an event call can trigger in the middle of a pass.
 * While stepping_ is set, removal therefore only nulls a slot, keeping the loop's indices valid,
 * and the pass drops null slots at its end.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"

namespace engine {
void AnimationSystem::Add(Animator& animator) { animators_.emplace_back(&animator); }

void AnimationSystem::Remove(Animator& animator) {
  for (auto& a : animators_)
    if (a == &animator) a = nullptr;
  if (!stepping_) std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
}

void AnimationSystem::LateUpdate() {
  const float dt = engine_.time().deltaTime;
  stepping_ = true;
  // Animators added during the pass (an event enabling one) wait a frame.
  const size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i].get();
    if (!a) continue;
    // An exception ends only this animator's step; it is logged and the others still move.
    try {
      a->Step(dt);
    } catch (const std::exception& e) {
      Log::Error(fmt::format("Animator on '{}' failed: {}", a->object().path(), e.what()));
    }
  }
  stepping_ = false;
  std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
}

size_t AnimationSystem::count() const {
  return static_cast<size_t>(
      std::count_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& a) { return a.get() != nullptr; }));
}

}  // namespace engine
