#pragma once
// Advances every enabled Animator of an active object once per frame, after
// the tweens (Subsystem::LateUpdate), by the frame's scaled time, in the order
// the animators were enabled. An animator switched on during that pass starts
// moving the next frame.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

class Animator;

class AnimationSystem : public Subsystem {
  Engine& engine_;
  std::vector<Ref<Animator>> animators_;  // null slots are dropped after each pass
  bool stepping_ = false;

  friend class Animator;
  void Add(Animator& animator);
  void Remove(Animator& animator);

 public:
  explicit AnimationSystem(Engine& engine) : engine_(engine) {}

  void LateUpdate() override;
  // Animators that are moving.
  size_t count() const;
};

}  // namespace engine
