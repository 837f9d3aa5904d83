#pragma once
// Keeps the started routines, resumes those whose wait has ended, and
// destroys those whose runner is gone. See Routine.h for the rules.
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

struct TimeState;
class RoutineScheduler;

namespace detail {
struct RoutineTask {
  RoutineScheduler* scheduler = nullptr;
  Ref<Component> runner;
  unsigned epoch = 0;
  Routine root;
  Routine::Handle leaf;
  Wait wait;
  bool running = false;
  bool dead = false;
};
}  // namespace detail

class RoutineScheduler {
  const TimeState& time_;
  std::vector<std::unique_ptr<detail::RoutineTask>> tasks_;
  long endOfFramePass_ = 0;
  int depth_ = 0;  // >0 while a pass walks tasks_; compaction waits for 0

 public:
  explicit RoutineScheduler(const TimeState& time);
  ~RoutineScheduler();

  void Start(Component& runner, Routine routine);
  // Frame step 6: every routine whose wait (other than end of frame) is over.
  void ResumeDue();
  // Frame step 8: routines waiting for the end of the frame.
  void ResumeEndOfFrame();
  // Destroys the routines of runners that are gone or were switched off.
  void Sweep();
  void StopAll(Component& runner);
  void Clear();
  size_t count() const;

  // Records on the task of `h` that it now waits for `wait`.
  void Suspend(Routine::Handle h, detail::Wait wait);

 private:
  bool Stale(const detail::RoutineTask& task) const;
  bool Due(detail::RoutineTask& task);
  void Resume(detail::RoutineTask& task);
  void Kill(detail::RoutineTask& task);
  void Compact();
};

}  // namespace engine
