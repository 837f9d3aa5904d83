/*
 * Turns steady-clock points into text and writes each load or frame as a line on one stream that
 * stays open for the object's lifetime.
 */
#include "app/FrameTimes.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace app {
namespace {

double Milliseconds(FrameTimes::Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double Seconds(FrameTimes::Clock::time_point t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

}  // namespace

FrameTimes::FrameTimes(const std::filesystem::path& file) : out_(file) {
  if (!out_) throw std::runtime_error("the frame times file " + file.string() + " cannot be written");
}

void FrameTimes::Load(std::string_view scene, Clock::time_point start, Clock::time_point end) {
  char line[160];
  std::snprintf(line, sizeof line, "# load %.*s %.3f\n", static_cast<int>(scene.size()), scene.data(),
                Milliseconds(end - start));
  // Flushed at once, so a reader can see the load before the frames; frame lines stay in the
  // stream's buffer until it fills or closes.
  out_ << line << std::flush;
}

void FrameTimes::Frame(Clock::time_point start, Clock::time_point end) {
  char line[64];
  std::snprintf(line, sizeof line, "%.4f %.6f\n", Milliseconds(end - start), Seconds(end));
  out_ << line;
}

}  // namespace app
