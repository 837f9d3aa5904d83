#pragma once
// Delayed calls of registered operations by name (Component::Invoke) and
// delayed destruction, both on scaled time. A delayed call belongs to its
// component and is dropped when that component is destroyed.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

struct TimeState;

class DelayedCalls {
  struct Call {
    Ref<Component> target;
    std::string operation;
    double due;
    long frame;
  };
  struct Removal {
    Ref<SceneObject> object;
    double due;
    long frame;
  };
  const TimeState& time_;
  std::vector<Call> calls_;
  std::vector<Removal> removals_;

 public:
  explicit DelayedCalls(const TimeState& time);

  // Logs an error and schedules nothing when `target` has no such operation.
  void Invoke(Component& target, std::string_view operation, float seconds);
  void Cancel(Component& target);
  void DestroyLater(SceneObject& object, float seconds);
  // Frame step 6.
  void RunDue();
  size_t pending(const Component& target) const;
  // Every call and removal still waiting.
  size_t count() const { return calls_.size() + removals_.size(); }
};

}  // namespace engine
