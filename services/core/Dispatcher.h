#pragma once
// Main-thread delivery for the services: every answer, notification and
// message a service gives the game runs here, in frame step 1, once its delay
// has passed on real time (engine unscaled time). A paused game (time scale 0)
// therefore still gets its callbacks, exactly as from a vendor SDK.
//
// A task never runs inside the call that scheduled it: a delay of 0 runs at
// the next step 1, and a task scheduled while step 1 runs waits for the next
// frame. Tasks due together run in the order they were scheduled. A task that
// throws is logged as an error line; the others still run.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
struct TimeState;
}

namespace services {

class Dispatcher {
 public:
  using Task = std::function<void()>;
  using TaskId = std::uint64_t;

 private:
  const engine::TimeState& time_;
  std::map<std::pair<double, TaskId>, Task> queue_;  // by due time, then scheduling order
  std::map<TaskId, double> due_;
  TaskId next_ = 1;
  std::mutex postedMutex_;
  std::vector<Task> posted_;  // from other threads, taken at the next step 1

 public:
  explicit Dispatcher(const engine::TimeState& time);
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Main thread: runs `task` once `seconds` of real time have passed.
  TaskId After(double seconds, Task task);
  // A task that has not run yet never will.
  void Cancel(TaskId id);
  // Any thread (a vendor SDK's callback thread): runs `task` at the next step 1.
  void Post(Task task);
  // Frame step 1.
  void RunDue();

  // Real seconds since the engine started, as tasks are timed.
  double now() const;
  size_t pending() const { return queue_.size(); }
};

}  // namespace services
