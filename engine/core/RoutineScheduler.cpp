/*
 * Runs each started routine as a task that holds the root coroutine, the innermost one to resume,
 * and the current wait. Start runs the body to its first wait, Suspend records that wait, and the
 * two Resume passes continue the tasks whose wait is over. Tasks may start, stop or kill others
 * while a pass runs, so Kill only marks a running task and Compact removes dead ones once no pass
 * is walking the list.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Frame times are sums of float steps; a wait that is due to within this much
// counts as over, so 120 frames of 1/60 s end a 2 s wait.
constexpr double kTimeSlack = 1e-6;

std::string RunnerName(const detail::RoutineTask& task) {
  if (Component* c = task.runner.get()) return c->typeName() + " on '" + c->object().path() + "'";
  return "a destroyed component";
}
}  // namespace

RoutineScheduler::RoutineScheduler(const TimeState& time) : time_(time) {}

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Start(Component& runner, Routine routine) {
  // A routine refused here or below is destroyed with the parameter, without having run.
  if (!routine.valid() || routine.done()) return;
  if (runner.destroyed() || !runner.object().activeInHierarchy()) {
    Log::Error(fmt::format("A routine cannot start on {} on '{}': its object is inactive",
                           runner.typeName(), runner.object().path()));
    return;
  }
  auto task = std::make_unique<detail::RoutineTask>();
  task->scheduler = this;
  task->runner = &runner;
  task->epoch = runner.routineEpoch_;
  task->root = std::move(routine);
  task->leaf = task->root.handle_;
  // Only the root learns its task here; a nested routine gets it from its parent when awaited.
  task->root.handle_.promise().task = task.get();
  task->wait.frame = time_.frameCount;
  // The task is on the heap, so this reference holds even if the routine starts others and the
  // vector grows.
  detail::RoutineTask& t = *task;
  tasks_.push_back(std::move(task));
  Resume(t);
}

void RoutineScheduler::Suspend(Routine::Handle h, detail::Wait wait) {
  detail::RoutineTask* task = h.promise().task;
  wait.frame = time_.frameCount;
  wait.pass = endOfFramePass_;
  // The value arrives as a duration and is stored as a deadline: a 2 s wait begun at time 10 ends
  // at 12.
  if (wait.kind == detail::WaitKind::Seconds) wait.until = time_.time + wait.until;
  if (wait.kind == detail::WaitKind::RealSeconds) wait.until = time_.unscaledTime + wait.until;
  task->wait = std::move(wait);
  task->leaf = h;
}

bool RoutineScheduler::Stale(const detail::RoutineTask& task) const {
  Component* runner = task.runner.get();
  // StopAll raises the runner's epoch, so a task started at epoch 3 is stale once the runner
  // stands at 4, while routines started afterwards carry 4 and live.
  return !runner || runner->routineEpoch_ != task.epoch;
}

bool RoutineScheduler::Due(detail::RoutineTask& task) {
  const detail::Wait& w = task.wait;
  if (w.kind == detail::WaitKind::EndOfFrame) return false;
  // A wait begun in frame 7 is not looked at before frame 8, so even a 0 s wait yields a frame.
  if (w.frame >= time_.frameCount) return false;
  switch (w.kind) {
    case detail::WaitKind::NextFrame:
    case detail::WaitKind::Started: return true;
    case detail::WaitKind::Seconds: return time_.time + kTimeSlack >= w.until;
    case detail::WaitKind::RealSeconds: return time_.unscaledTime + kTimeSlack >= w.until;
    case detail::WaitKind::Until:
      try {
        return !w.predicate || w.predicate();
      } catch (const std::exception& e) {
        Log::Error(fmt::format("A routine of {} failed in its wait condition: {}", RunnerName(task),
                               e.what()));
        Kill(task);
        return false;
      }
    case detail::WaitKind::EndOfFrame: return false;
  }
  return false;
}

void RoutineScheduler::Resume(detail::RoutineTask& task) {
  // While this is set, Kill leaves the coroutine frame alone, since destroying a coroutine that is
  // executing is undefined.
  task.running = true;
  task.leaf.resume();
  task.running = false;
  if (task.dead) {
    task.root = Routine();  // killed while it ran
    return;
  }
  if (task.root.done()) {
    if (auto error = task.root.handle_.promise().error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        Log::Error(fmt::format("A routine of {} threw: {}", RunnerName(task), e.what()));
      } catch (...) {
        Log::Error(fmt::format("A routine of {} threw", RunnerName(task)));
      }
    }
    Kill(task);
  } else if (Stale(task)) {
    // It switched off or destroyed its own runner.
    Kill(task);
  }
}

void RoutineScheduler::Kill(detail::RoutineTask& task) {
  task.dead = true;
  if (!task.running) task.root = Routine();  // frees the frame and every nested one
}

void RoutineScheduler::ResumeDue() {
  ++depth_;
  // Walks by index and reads the size anew, because a resumed routine may append tasks. Those are
  // reached in this pass, but their wait began in this frame, so Due turns them down.
  for (size_t i = 0; i < tasks_.size(); ++i) {
    detail::RoutineTask& t = *tasks_[i];
    if (t.dead) continue;
    if (Stale(t)) {
      Kill(t);
      continue;
    }
    if (Due(t) && !t.dead) Resume(t);
  }
  --depth_;
  Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
  // Raised before the walk to tell old waits from new. When it goes from 4 to 5, waits stamped 4
  // resume; a routine that waits again during the walk is stamped 5 and stays for the next pass.
  const long pass = ++endOfFramePass_;
  ++depth_;
  for (size_t i = 0; i < tasks_.size(); ++i) {
    detail::RoutineTask& t = *tasks_[i];
    if (t.dead || t.wait.kind != detail::WaitKind::EndOfFrame || t.wait.pass >= pass) continue;
    if (Stale(t)) {
      Kill(t);
      continue;
    }
    Resume(t);
  }
  --depth_;
  Compact();
}

void RoutineScheduler::Sweep() {
  for (auto& t : tasks_)
    if (!t->dead && !t->running && Stale(*t)) Kill(*t);
  Compact();
}

void RoutineScheduler::StopAll(Component& runner) {
  ++runner.routineEpoch_;
  // A routine that stops its own runner is running and so is passed over here; Resume finds it
  // stale when it suspends and kills it then.
  Sweep();
}

void RoutineScheduler::Clear() {
  for (auto& t : tasks_) {
    t->dead = true;
    t->root = Routine();
  }
  tasks_.clear();
}

size_t RoutineScheduler::count() const {
  return static_cast<size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->dead; }));
}

void RoutineScheduler::Compact() {
  if (depth_ > 0) return;
  // A running task stays even when dead, because Resume still reads it after the coroutine
  // returns.
  std::erase_if(tasks_, [](const auto& t) { return t->dead && !t->running; });
}

}  // namespace engine
