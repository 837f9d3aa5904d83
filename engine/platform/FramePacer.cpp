#include "engine/platform/FramePacer.h"

#include <algorithm>
#include <thread>

namespace engine {
namespace {
using Seconds = std::chrono::duration<double>;
}  // namespace

double FramePacer::FramePeriod(int vSyncCount, int targetFrameRate, int refreshRate) {
  const double refresh = 1.0 / std::max(1, refreshRate > 0 ? refreshRate : 60);
  if (vSyncCount > 0) return refresh * vSyncCount;
  if (targetFrameRate > 0) return 1.0 / targetFrameRate;
  return refresh;
}

FramePacer::Clock::time_point FramePacer::NextStart(Clock::time_point frameStart, Clock::time_point now,
                                                    double period, bool vSyncOn) {
  const auto due = frameStart + std::chrono::duration_cast<Clock::duration>(Seconds(period));
  // A swap that waited for the blank ends close to the period; waiting out
  // the last sliver would only miss the next blank.
  const auto slack = std::chrono::duration_cast<Clock::duration>(Seconds(vSyncOn ? period * 0.1 : 0.0));
  if (now + slack >= due) return now;
  return due;
}

double FramePacer::Pace(double period, bool vSyncOn) {
  Clock::time_point now = Clock::now();
  if (!started_) {
    started_ = true;
    start_ = now;
    return period;
  }
  const Clock::time_point next = NextStart(start_, now, period, vSyncOn);
  if (next > now) {
    // Sleep most of the wait; the scheduler may overshoot by a millisecond.
    const auto spinFrom = next - std::chrono::milliseconds(1);
    if (spinFrom > now) std::this_thread::sleep_until(spinFrom);
    while (Clock::now() < next) std::this_thread::yield();
    now = Clock::now();
  }
  const double elapsed = Seconds(now - start_).count();
  start_ = now;
  return elapsed;
}

}  // namespace engine
