// QA console input: every line a command, on a loaded scene. Each answer
// must be one line of JSON in valid UTF-8. Commands that would only make
// time pass for long (frames or step beyond a few frames) are left out, so
// that the run measures inputs rather than frames.
#include <sstream>

#include "app/QaConsole.h"
#include "engine/core/Engine.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool Slow(std::string_view line) {
  for (std::string_view command : {"frames", "step", "press", "load"}) {
    size_t at = line.find_first_not_of(" \t");
    if (at != std::string_view::npos && line.substr(at).rfind(command, 0) == 0) {
      // A few frames, or the small scene, only.
      std::string_view arg = line.substr(at + command.size());
      if (command == "load") return arg.find("Example") == std::string_view::npos;
      if (command == "press") return false;
      return arg.find_first_not_of(" \t0123456789.-") != std::string_view::npos || arg.size() > 3;
    }
  }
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
