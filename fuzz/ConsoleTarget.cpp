// QA console input: every line a command, on a loaded scene. Each answer
// must be one line of JSON in valid UTF-8. Commands that would only make
// time pass for long (frames or step beyond a few frames) are left out, so
// that the run measures inputs rather than frames.
#include <charconv>
#include <sstream>
#include <string_view>

#include "app/QaConsole.h"
#include "engine/core/Engine.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string_view Trim(std::string_view s) {
  const size_t from = s.find_first_not_of(" \t\r");
  if (from == std::string_view::npos) return {};
  return s.substr(from, s.find_last_not_of(" \t\r") - from + 1);
}

// Frames cost time, not coverage: a command that would run more than a few
// (frames past 10, step past 0.2 s) yet within the console's limit is left
// out, and so is a load of any scene but the small one.
bool Slow(std::string_view line) {
  const std::string_view s = Trim(line);
  const struct {
    std::string_view command;
    double most;
  } kTimed[] = {{"frames", 10}, {"step", 0.2}};
  for (const auto& [command, most] : kTimed) {
    if (s.substr(0, command.size()) != command) continue;
    const std::string_view arg = Trim(s.substr(command.size()));
    double v = 0;
    const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), v);
    return ec == std::errc() && end == arg.data() + arg.size() && v > most && v <= 1e6;
  }
  if (s.substr(0, 4) == "load") return s.find("Example") == std::string_view::npos;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Engine* e = &fuzz::SharedEngine("Example");
  static app::QaConsole console(*e);
  std::string kept;
  std::istringstream lines{std::string(fuzz::Bytes(data, size))};
  for (std::string line; std::getline(lines, line);)
    if (!Slow(line)) kept += line + "\n";
  std::istringstream in(kept);
  std::ostringstream out;
  console.Run(in, out);
  std::istringstream answers(out.str());
  for (std::string answer; std::getline(answers, answer);) {
    fuzz::ExpectUtf8(answer, "an answer");
    if (!nlohmann::json::accept(answer)) std::abort();
  }
  e->time().timeScale = 1.f;
  return 0;
}
