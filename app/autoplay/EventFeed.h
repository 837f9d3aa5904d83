#pragma once
// The run as lines to read and compare: one line per task text the game
// shows and one per analytics event it logs (from the analytics service's
// local log), in the order they happened, each with the run's time.
//
//      12.35  task   Find and pick the Torch
//      12.48  event  ad_impression {"ad_format":"INTER","value":0.0025}
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace autoplay {

class EventFeed {
  std::ostream* out_;
  std::int64_t lastEvent_ = 0;  // the id of the last event written
  std::string lastTask_;

 public:
  struct Line {
    std::string kind;  // "task" or "event"
    std::string text;  // the task text, or the event's name
  };

 private:
  std::vector<Line> lines_;

 public:
  // Lines go to `out` (none when null); events logged before now are not ours.
  explicit EventFeed(std::ostream* out);

  // Writes what changed since the last call; `task` is the task line on
  // screen now (empty when there is none), `time` the run's clock.
  void Poll(const std::string& task, double time);
  // Every line so far.
  const std::vector<Line>& lines() const { return lines_; }

 private:
  void Write(const std::string& kind, const std::string& text, const std::string& extra, double time);
};

}  // namespace autoplay
