#pragma once
// A file of frame times for measuring (`--frame-times FILE`): the scene
// load's time in a comment line, then one line a frame, its milliseconds
// and the moment it ended on the system's monotonic clock (seconds, the
// clock Python's time.monotonic() reads), so that a launcher can tell how
// long after it started the process the first frame was drawn:
//
//   # load Gameplay 41.2
//   16.913 5123.402816
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace app {

class FrameTimes {
 public:
  using Clock = std::chrono::steady_clock;

  // Throws std::runtime_error when the file cannot be written.
  explicit FrameTimes(const std::filesystem::path& file);
  void Load(std::string_view scene, Clock::time_point start, Clock::time_point end);
  void Frame(Clock::time_point start, Clock::time_point end);

 private:
  std::ofstream out_;
};

}  // namespace app
