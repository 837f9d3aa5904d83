/*
 * Keeps two lists of waiting work, named operation calls and object removals, each entry stamped
 * with a due time on the scaled clock and the frame it was scheduled in. RunDue takes due entries
 * out of a list before acting on them. Calls run before removals, so an object with both due in
 * one frame still gets its call.
 */
#include "engine/core/DelayedCalls.h"

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
// Summed frame times can land a hair below the due time; without the slack such a call would come
// a frame late.
constexpr double kTimeSlack = 1e-6;

// Operations called by name take no arguments, so nothing is ever resolved.
class NoReferences : public Resolver {
 public:
  SceneObject& Object(std::string_view path) override {
    throw LoadError(fmt::format("no reference '@{}' here", path));
  }
  std::shared_ptr<Resource> Asset(std::string_view path) override {
    throw LoadError(fmt::format("no resource '{}' here", path));
  }
};
}  // namespace

DelayedCalls::DelayedCalls(const TimeState& time) : time_(time) {}

void DelayedCalls::Invoke(Component& target, std::string_view operation, float seconds) {
  const OperationInfo* op = target.type() ? target.type()->FindOperation(operation) : nullptr;
  // Refused here because RunDue binds an empty argument list and uses the lookup result unchecked.
  if (!op || !op->parameters.empty()) {
    Log::Error(fmt::format("{} has no operation '{}' without arguments to invoke", target.typeName(), operation));
    return;
  }
  calls_.push_back({Ref<Component>(target), std::string(operation), time_.time + seconds, time_.frameCount});
}

void DelayedCalls::Cancel(Component& target) {
  std::erase_if(calls_, [&](const Call& c) { return c.target.get() == &target; });
}

void DelayedCalls::DestroyLater(SceneObject& object, float seconds) {
  removals_.push_back({Ref<SceneObject>(object), time_.time + seconds, time_.frameCount});
}

size_t DelayedCalls::pending(const Component& target) const {
  size_t n = 0;
  for (auto& c : calls_)
    if (c.target.get() == &target) ++n;
  return n;
}

void DelayedCalls::RunDue() {
  auto due = [&](double when, long frame) {
    // The frame test keeps new entries out of the current frame: a call with 0 seconds made in
    // frame 10 is already due by time, but runs in frame 11.
    return frame < time_.frameCount && time_.time + kTimeSlack >= when;
  };
  // Calls may schedule more calls; take the due ones out first.
  std::vector<Call> ready;
  std::erase_if(calls_, [&](Call& c) {
    if (!c.target) return true;
    if (!due(c.due, c.frame)) return false;
    ready.push_back(std::move(c));
    return true;
  });
  NoReferences none;
  for (auto& c : ready) {
    Component* target = c.target.get();
    // An earlier call in this batch may have destroyed the target.
    if (!target) continue;
    // Caught per call, so one that throws does not stop the others.
    try {
      const OperationInfo* op = target->type()->FindOperation(c.operation);
      op->Bind(Json::array(), none)(OpTarget{&target->object(), target});
    } catch (const std::exception& e) {
      Log::Error(fmt::format("{}.{} (delayed) threw: {}", target->typeName(), c.operation, e.what()));
    }
  }
  std::vector<Removal> gone;
  // Scanned after the calls have run; a removal they just scheduled carries this frame's number
  // and waits.
  std::erase_if(removals_, [&](Removal& r) {
    if (!r.object) return true;
    if (!due(r.due, r.frame)) return false;
    gone.push_back(std::move(r));
    return true;
  });
  for (auto& r : gone)
    if (SceneObject* o = r.object.get()) Destroy(*o);
}

}  // namespace engine
