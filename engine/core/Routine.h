#pragma once
// Routines: C++20 coroutines that wait on game time, real time, frames or a
// condition. A function returning Routine does not run until
// runner.StartRoutine(routine) (or StartRoutine(runner, routine)) starts it;
// the body then runs at once up to its first wait.
//
//   engine::Routine GameManager::co_Failed(float wait) {
//     co_await engine::WaitForSeconds(wait);
//     ...
//   }
//
// Awaitables:
//   WaitForSeconds(s)          s seconds of scaled game time (stalls at time scale 0)
//   WaitForSecondsRealtime(s)  s seconds of real time
//   NextFrame()                the next frame
//   WaitForEndOfFrame()        the end of the current frame (after rendering)
//   WaitUntil(predicate)       until predicate() is true, tested once per frame
//   another Routine            runs it at once as part of this one; resumes when it ends
// No wait ends in the frame it began (a 0 s wait still yields a frame), except
// WaitForEndOfFrame, which ends at the end of that same frame. When waits end
// within a frame is in Lifecycle.h.
//
// Ownership: a started routine belongs to its runner component. When the
// runner's object is switched off or destroyed the routine is destroyed: its
// frame is freed, its locals destroyed, and it never resumes. An exception
// escaping a routine is written to the error log and ends that routine.
#include <coroutine>
#include <exception>
#include <functional>

namespace engine {

class Component;

namespace detail {
struct RoutineTask;

enum class WaitKind { Started, NextFrame, Seconds, RealSeconds, EndOfFrame, Until };

struct Wait {
  WaitKind kind = WaitKind::Started;
  double until = 0.0;
  std::function<bool()> predicate;
  long frame = 0;    // frame in which the wait began
  long pass = 0;     // end-of-frame pass counter when the wait began
};
}  // namespace detail

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

 private:
  Handle handle_;

  friend class RoutineScheduler;
  friend struct RoutineAwaiter;

 public:
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    detail::RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;  // the routine awaiting this one
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }

  // Awaiting a routine runs it inside the awaiting one.
  struct RoutineAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();
  };
  RoutineAwaiter operator co_await() && { return RoutineAwaiter{handle_}; }
  RoutineAwaiter operator co_await() & { return RoutineAwaiter{handle_}; }
};

namespace detail {
// Base of the built-in waits: records the wait on the running task.
struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace detail

detail::WaitAwaiter WaitForSeconds(double seconds);
detail::WaitAwaiter WaitForSecondsRealtime(double seconds);
detail::WaitAwaiter NextFrame();
detail::WaitAwaiter WaitForEndOfFrame();
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);

// Starts `routine` on `runner` (see the top of this file).
void StartRoutine(Component& runner, Routine routine);

}  // namespace engine
