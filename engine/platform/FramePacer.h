#pragma once
// Paces the windowed main loop on the real clock. With vertical sync on
// (count n) a frame lasts n refreshes of the display; with it off, 1 /
// Time::targetFrameRate seconds, or one refresh when there is no target
// (-1: as fast as the display allows). A swap that already waited for the
// display leaves nothing to wait; one that did not (no display, a driver
// that ignores the interval) is made up here. A loop that falls behind
// starts afresh from now rather than rushing frames to catch up.
#include <chrono>

namespace engine {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Seconds one frame should last.
  static double FramePeriod(int vSyncCount, int targetFrameRate, int refreshRate);
  // When the next frame should start, given this one's start and `now`.
  static Clock::time_point NextStart(Clock::time_point frameStart, Clock::time_point now, double period,
                                     bool vSyncOn);

  // Waits until the next frame is due; returns the real seconds since the
  // last frame began (the first call: `period`).
  double Pace(double period, bool vSyncOn);

 private:
  Clock::time_point start_{};
  bool started_ = false;
};

}  // namespace engine
