#include "services/core/Dispatcher.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace services {
namespace {
// Real time on the manual clock is a sum of frame lengths; a task due "now"
// must not slip a frame on rounding.
constexpr double kEpsilon = 1e-7;

void RunGuarded(const Dispatcher::Task& task) {
  try {
    task();
  } catch (const std::exception& e) {
    engine::Log::Error(fmt::format("A service callback failed: {}", e.what()));
  } catch (...) {
    engine::Log::Error("A service callback failed with an unknown exception");
  }
}
}  // namespace

Dispatcher::Dispatcher(const engine::TimeState& time) : time_(time) {}

double Dispatcher::now() const { return time_.unscaledTime; }

Dispatcher::TaskId Dispatcher::After(double seconds, Task task) {
  const TaskId id = next_++;
  const double due = now() + (seconds > 0 ? seconds : 0);
  queue_.emplace(std::pair{due, id}, std::move(task));
  due_.emplace(id, due);
  return id;
}

void Dispatcher::Cancel(TaskId id) {
  auto it = due_.find(id);
  if (it == due_.end()) return;
  queue_.erase({it->second, id});
  due_.erase(it);
}

void Dispatcher::Post(Task task) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(task));
}

void Dispatcher::RunDue() {
  {
    std::vector<Task> posted;
    {
      std::lock_guard lock(postedMutex_);
      posted.swap(posted_);
    }
    for (Task& t : posted) RunGuarded(t);
  }
  // Only what was scheduled before this step began; a task may cancel a later one.
  const TaskId cutoff = next_;
  const double limit = now() + kEpsilon;
  std::vector<std::pair<double, TaskId>> due;
  for (const auto& [key, task] : queue_) {
    if (key.first > limit) break;
    if (key.second < cutoff) due.push_back(key);
  }
  for (const auto& key : due) {
    auto it = queue_.find(key);
    if (it == queue_.end()) continue;  // cancelled by an earlier task
    Task task = std::move(it->second);
    queue_.erase(it);
    due_.erase(key.second);
    RunGuarded(task);
  }
}

}  // namespace services
