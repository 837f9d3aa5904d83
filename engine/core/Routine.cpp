/*
 * Passes control between nested routines and hands their waits to the scheduler. Awaiting a child
 * switches straight into it, and its end switches straight back to the parent. Both switches move
 * the task's leaf, the one handle the scheduler resumes.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation) {
    // The continuation has lost its promise type, but RoutineAwaiter::await_suspend stored it from
    // a Handle, so the address converts back.
    auto parent = Handle::from_address(p.continuation.address());
    if (p.task) p.task->leaf = parent;
    return parent;
  }
  // A root routine has no parent; this returns control to whoever called resume.
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::RoutineAwaiter::await_suspend(Handle parent) noexcept {
  promise_type& c = child.promise();
  c.task = parent.promise().task;
  c.continuation = parent;
  if (c.task) c.task->leaf = child;
  return child;
}

void Routine::RoutineAwaiter::await_resume() {
  // Rethrown inside the parent at its co_await, so the parent can catch it; otherwise it climbs to
  // the next level.
  if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) {
  RoutineTask* task = h.promise().task;
  task->scheduler->Suspend(h, std::move(wait));
}
}  // namespace detail

detail::WaitAwaiter WaitForSeconds(double seconds) {
  return {{detail::WaitKind::Seconds, seconds, {}, 0, 0}};
}
detail::WaitAwaiter WaitForSecondsRealtime(double seconds) {
  return {{detail::WaitKind::RealSeconds, seconds, {}, 0, 0}};
}
detail::WaitAwaiter NextFrame() { return {{detail::WaitKind::NextFrame, 0, {}, 0, 0}}; }
detail::WaitAwaiter WaitForEndOfFrame() { return {{detail::WaitKind::EndOfFrame, 0, {}, 0, 0}}; }
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  return {{detail::WaitKind::Until, 0, std::move(predicate), 0, 0}};
}

void StartRoutine(Component& runner, Routine routine) {
  Engine::Current().routines().Start(runner, std::move(routine));
}

}  // namespace engine
